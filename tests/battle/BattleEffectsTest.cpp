/*
 * Instantiates effect templates and steps the engine at 60 frames a second to check health bars,
 * damage and healing numbers, pooled blood, stone chips, spear choice and weighted skeleton
 * animations. Templates are loaded by resource name and then asked for their components, so the
 * fixture registers the platform's and the game's components first. Tests of the numbers set a
 * fresh copy up with init and read its text, colour, size and velocity at once or after some
 * frames. Timed checks sit a little before and after each deadline.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/HealthBar.h"
#include "battle/HealthTick.h"
#include "frontend/GameScenes.h"
#include "platform/json/Json.h"
#include "platform/render/Particles.h"
#include "platform/resources/AssetChecker.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CaseNames.h"

namespace {

void RegisterAll(platform::ComponentRegistry& registry) {
    platform::RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
}

class BattleEffectsTest : public testing_support::EngineTest {
protected:
    // Runs before the test body, so both sets of components are in the global registry by the time
    // a template is instantiated.
    BattleEffectsTest() { RegisterAll(platform::ComponentRegistry::Global()); }

    // Takes the name without its "Effects/" folder. A missing template is recorded as a failure
    // under that name, but null is still returned, because a fatal gtest assertion cannot be used
    // in a function that returns a value.
    const platform::Template* Effect(const std::string& name) {
        const platform::Template* t = platform::Resources::Load("Effects/" + name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    HealthTick* MakeTick() { return platform::Resources::Instantiate(Effect("HealthTick"))->GetComponent<HealthTick>(); }

    // Frames of 1/60 s until `seconds` have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(BattleEffectsTest, HealthBarTakesTheArmyColour) {
    HealthBar* bar = platform::Resources::Instantiate(platform::Resources::Load("HealthBarCanvas"))->GetComponent<HealthBar>();
    ASSERT_NE(bar->bar.get(), nullptr);
    bar->SetGood(true);
    EXPECT_EQ(bar->bar->color, bar->goodColor);
    bar->SetGood(false);
    EXPECT_EQ(bar->bar->color, bar->badColor);
    // The fill is shown by the bar's horizontal scale, so a quarter of health gives a local x
    // scale of 0.25.
    bar->SetBarAmount(0.25f, 1);
    EXPECT_FLOAT_EQ(bar->bar->transform()->localScale().x, 0.25f);
}

// The display type is a plain int so that the table can also pass values such as 9 and -1, which
// come out black with the message unchanged.
struct TickCase {
    int type;
    std::string message;
    std::string text;
    platform::Color color;
};

class HealthTickTextTest : public BattleEffectsTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(HealthTickTextTest, TextAndColourFollowTheDisplayType) {
    const TickCase c = GetParam();
    HealthTick* tick = MakeTick();
    tick->init(1, {2, 3, 0}, c.message, c.type, false, 0);
    EXPECT_EQ(tick->text->text, c.text);
    EXPECT_EQ(tick->text->color, c.color);
    // x and y are taken as given, but the z of 0 passed to init ends up as -5.
    EXPECT_EQ(tick->transform()->position(), (platform::Vector3{2, 3, -5}));
    EXPECT_EQ(tick->text->fontSize, 30);  // the template's size
}

// Type 4 is the one case whose text differs from its message: "12" gets a plus sign in front.
// Types 2 and 4 share the same green, so the sign is what tells them apart here.
INSTANTIATE_TEST_SUITE_P(
    HealthTick, HealthTickTextTest,
    ::testing::Values(TickCase{0, "7", "7", {1, 0, 0, 1}}, TickCase{1, "7", "7", {1, 0.64705884f, 0, 1}},
                      TickCase{2, "7", "7", {0, 1, 0, 1}}, TickCase{3, "7", "7", {1, 0.92156863f, 0.015686275f, 1}},
                      TickCase{4, "12", "+12", {0, 1, 0, 1}}, TickCase{9, "7", "7", {0, 0, 0, 1}},
                      TickCase{-1, "Miss", "Miss", {0, 0, 0, 1}}), testing_support::CaseIndexName());

// The share is a fraction of the total, 0.25 for a quarter, and feeds the font size; the amount
// also decides the text.
struct SizeCase {
    int amount;
    bool isCrit;
    float percentOfTotal;
    std::string text;
    int fontSize;
};

class HealthTickSizeTest : public BattleEffectsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HealthTickSizeTest, NumberFormGroupsDigitsAndSizesByShare) {
    const SizeCase c = GetParam();
    HealthTick* tick = MakeTick();
    tick->init(-1, {0, 0, 0}, c.amount, HealthTick::DisplayType::NORMAL, c.isCrit, c.percentOfTotal);
    EXPECT_EQ(tick->text->text, c.text);
    EXPECT_EQ(tick->text->fontSize, c.fontSize);
}

// The sum noted for the first case is 34.5 and comes out as 34, not 35. At the same amount and
// share a critical hit is 5 larger, 55 against 50. An amount of 0 gives empty text but is still
// sized.
INSTANTIATE_TEST_SUITE_P(HealthTick, HealthTickSizeTest,
                         ::testing::Values(SizeCase{150, false, 0.25f, "150", 34},  // 25 + 15 * 0.5 + 2
                                           SizeCase{150, false, 0.6f, "150", 50}, SizeCase{150, true, 0.6f, "150", 55},
                                           SizeCase{1234567, false, 0, "1,234,567", 30},  // no share: template size
                                           SizeCase{0, false, 0.1f, "", 28}), testing_support::CaseIndexName());

// A damage number rises at 4.8 to 5.6, falls back, fades from 80 % of its life on, and its
// template returns it to the pool after its life.
TEST_F(BattleEffectsTest, DamageNumberRisesFallsFadesAndLeaves) {
    HealthTick* tick = MakeTick();
    tick->init(1, {0, 0, 0}, 40, HealthTick::DisplayType::CRIT, false, 0);
    // The starting velocity varies from copy to copy, so the test checks bounds. With direction 1
    // the sideways part is never negative.
    EXPECT_GE(tick->velocity.y, 4.8f);
    EXPECT_LE(tick->velocity.y, 5.6f);
    EXPECT_GE(tick->velocity.x, 0.0f);
    EXPECT_LE(tick->velocity.x, 1.2f);

    // 30 frames bring it to 0.5 s, just short of the fade at 0.56 s, which is 80 % of the 0.7 s
    // life.
    Seconds(0.5f);
    EXPECT_GT(tick->transform()->position().y, 1.0f);
    EXPECT_FLOAT_EQ(tick->text->color.a, 1.0f);  // not yet faded
    Seconds(0.1f);                               // past 0.56 s
    EXPECT_LT(tick->text->color.a, 1.0f);
    EXPECT_GT(tick->text->color.a, 0.5f);
    EXPECT_EQ(tick->text->color.r, 1.0f);  // only the alpha fades
    EXPECT_TRUE(tick->gameObject()->activeSelf());
    // It started at 4.8 or more, so a speed below 2 after 0.6 s shows that the rise has been
    // slowed.
    EXPECT_LT(tick->velocity.y, 2.0f);

    Seconds(0.1f);  // 0.7 s: its life is over but it stays until the template's 0.75 s
    EXPECT_TRUE(tick->gameObject()->activeSelf());
    // This makes 0.8 s in all, past the template's 0.75 s.
    Seconds(0.1f);
    EXPECT_FALSE(tick->gameObject()->activeSelf());
}

TEST_F(BattleEffectsTest, HealingNumberRisesWithoutFalling) {
    HealthTick* tick = MakeTick();
    tick->init(1, {0, 0, 0}, 12, HealthTick::DisplayType::HEALING, false, 0);
    EXPECT_EQ(tick->text->text, "+12");
    float lastY = tick->transform()->position().y;
    // 40 frames are about 0.67 s, which ends before the 0.7 s life of a number is over. Each frame
    // must gain height, so even one frame at rest would fail.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const float y = tick->transform()->position().y;
        EXPECT_GT(y, lastY);
        lastY = y;
    }
}

// Blood leaves 2.5 s of real time after each enable, paused or not, and its copy is reused.
TEST_F(BattleEffectsTest, BloodReturnsToItsPoolAfterRealSeconds) {
    // With a single copy in the pool, getting the same pointer again later proves reuse, and a
    // size still at 1 proves that nothing was added.
    ObjectPool pool(Effect("Blood"), 1);
    platform::GameObject* blood = pool.Get();
    ASSERT_NE(blood, nullptr);
    // Stopped game time would never reach a deadline, so the copy can leave only if its timer
    // counts real time. 2.5 s are 150 frames: after 149 it is still there, after 151 it is gone.
    platform::Time::SetTimeScale(0);
    Frames(149);
    EXPECT_TRUE(blood->activeSelf());
    Frames(2);
    EXPECT_FALSE(blood->activeSelf());

    platform::Time::SetTimeScale(1);
    EXPECT_EQ(pool.Get(), blood);
    EXPECT_EQ(pool.size(), 1);
    // The second stay lasts its full length again, so the timer has to restart on each enable and
    // not just once when the copy is created.
    Frames(151);
    EXPECT_FALSE(blood->activeSelf());
}

TEST_F(BattleEffectsTest, StoneChipsRegisterOneInstanceAndBurst) {
    platform::GameObject* first = platform::Resources::Instantiate(Effect("StoneParticleSystem"));
    platform::GameObject* second = platform::Resources::Instantiate(Effect("StoneParticleSystem"));
    Frames(1);
    StoneParticleSystem* stones = StoneParticleSystem::instance();
    ASSERT_NE(stones, nullptr);
    // Both copies register themselves in the same static slot, and the later one wins.
    EXPECT_EQ(stones->gameObject(), second);

    stones->particleSystem->Play();
    EXPECT_EQ(stones->particleSystem->particleCount(), 12);
    Seconds(0.9f);  // past their 0.8 s
    EXPECT_EQ(stones->particleSystem->particleCount(), 0);

    // The first copy is not the registered one, yet removing it empties the slot, so callers have
    // to expect null even while another copy is alive.
    platform::Object::Destroy(first);
    Frames(1);
    EXPECT_EQ(StoneParticleSystem::instance(), nullptr);
}

TEST_F(BattleEffectsTest, SpearPickerShowsOnlyTheLevelsSpear) {
    platform::GameObject* root = platform::GameObject::Create("Spear");
    auto* picker = root->AddComponent<SpearUpgradePicker>();
    std::vector<platform::GameObject*> spears;
    for (int i = 0; i < 3; ++i) {
        spears.push_back(platform::GameObject::Create("Level" + std::to_string(i)));
        picker->spears.emplace_back();
        picker->spears.back().Set(spears.back());
    }
    picker->SetSpear(1);
    EXPECT_FALSE(spears[0]->activeSelf());
    EXPECT_TRUE(spears[1]->activeSelf());
    EXPECT_FALSE(spears[2]->activeSelf());
    // The list holds indexes 0 to 2, so 3 matches no spear and every one is switched off.
    picker->SetSpear(3);
    for (platform::GameObject* spear : spears) EXPECT_FALSE(spear->activeSelf());
}

}  // namespace

namespace {

// Weights 1, 0, 3: the first for draws below 1, the third for the rest, never the second.
TEST(SkeletonAnimationRandomatorTest, PicksByRunningSumOfWeights) {
    SkeletonAnimationRandomator randomator;
    randomator.animations = {{"idle", 1}, {"never", 0}, {"look", 3}};
    // A draw picks the first entry whose running sum is greater than it. The sums are 1, 1 and 4:
    // a draw of 1.0 passes the first two and lands on index 2, while 4.0 equals the total and
    // finds nothing, which gives -1.
    const struct {
        float r;
        int expected;
    } cases[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 2}, {3.99f, 2}, {4.0f, -1}};
    for (const auto& c : cases) EXPECT_EQ(randomator.Pick(c.r), c.expected) << c.r;
    randomator.animations = {};
    EXPECT_EQ(randomator.Pick(0.0f), -1);
}

}  // namespace

namespace {

// The UI branch: each completed animation of a skeleton on a canvas draws the next looping one
// by weight (never one of weight 0) and a time scale in [0.9, 1.05].
TEST_F(BattleEffectsTest, RandomatorPicksTheUiSkeletonsNextAnimationByWeight) {
    // The canvas above the soldier is what makes this the UI case, with a SkeletonGraphic in place
    // of a skeleton in the world.
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* soldier = platform::GameObject::Create("Soldier");
    soldier->transform()->SetParent(canvas->transform(), false);
    soldier->AddComponent<platform::RectTransform>();
    auto* graphic = soldier->AddComponent<platform::SkeletonGraphic>();
    graphic->skeletonDataName = "Zeduvuduri";
    graphic->animationName = "Zeduvuduri-Stand";
    // The data and animation names have to be set before this call, which builds the skeleton from
    // them.
    graphic->Initialize(true);
    ASSERT_TRUE(graphic->valid());
    auto* randomator = soldier->AddComponent<SkeletonAnimationRandomator>();
    randomator->animations = {{"Zeduvuduri-Idle", 1}, {"Zeduvuduri-Run", 0}, {"Cheering", 3}};
    randomator->skeletonGraphic.Set(graphic);
    Frames(1);  // the randomator starts

    std::map<std::string, int> picks;
    // Both start outside the allowed range so that the first completion replaces them. With no
    // completions at all they would still pass the range checks, which is why the number of picks
    // is asserted first.
    float lowest = 2, highest = 0;
    graphic->Complete.Connect(soldier, [&](platform::TrackEntry&) {
        ++picks[graphic->state()->GetCurrent(0)->animation().name()];
        lowest = std::min(lowest, graphic->state()->timeScale);
        highest = std::max(highest, graphic->state()->timeScale);
    });
    // Ten minutes of frames, so that well over a hundred animations complete and chance cannot
    // easily turn the order of the counts around.
    Frames(60 * 600);
    const int idle = picks["Zeduvuduri-Idle"], cheering = picks["Cheering"];
    // Uses count because operator[] would insert the missing key.
    EXPECT_EQ(picks.count("Zeduvuduri-Run"), 0u);
    ASSERT_GT(idle + cheering, 100);
    // Three to one by weight; the longer of the two repeats fewer times a minute, so only
    // the order of the counts is sure.
    EXPECT_GT(cheering, idle) << idle << " idle, " << cheering << " cheering";
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LE(highest, 1.05f);
}

}  // namespace
