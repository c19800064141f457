// Running, drag, the battlefield's bounds, walls, barricades, healing over time and the
// animation events of a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/units/UnitTestSupport.h"
#include "tests/support/BattleSpies.h"
#include "battle/Barricade.h"

namespace {

using testing_support::UnitTest;
using Type = Unit::Type;
using platform::Vector2;
using platform::Vector3;

// Hands units their physics and frame steps the way their army does, with an optional command
// given at each physics step before the unit's own step.
class Stepper : public platform::Component {
public:
    Stepper() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate); }
    std::vector<platform::Ref<Unit>> units;
    std::function<void()> command;

protected:
    void FixedUpdate() override {
        if (command) command();
        for (auto& r : units)
            if (Unit* u = r.get()) u->DoFixedUpdate();
    }
    void Update() override {
        for (auto& r : units)
            if (Unit* u = r.get()) u->DoUpdate();
    }
};

// Counts the swings' hits and the damage they deal.
class CountingUnit : public Unit {
public:
    int hits = 0;
    int damages = 0;
    std::vector<float> hitTimes;
    void Hit() override {
        ++hits;
        hitTimes.push_back(platform::Time::time());
        Unit::Hit();
    }
    Unit* HitWithDamage(float) override {
        ++damages;
        return nullptr;
    }
};

struct SoundCall {
    std::string sound;
    float volume;
    int priority;
    std::string group;
    bool operator==(const SoundCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SoundCall& c) {
    return os << c.sound << " (" << c.volume << ", " << c.priority << ", " << c.group << ")";
}

class UnitMovementTest : public UnitTest {
protected:
    Unit* Soldier(Team* team, float x, float y = -3.5f, const char* path = "Units/Zeduvuduri") {
        Unit* u = Spawn(path, {x, y, 0.0f});
        u->Init(team);
        return u;
    }
    Stepper* Steps(std::initializer_list<Unit*> units) {
        Stepper* s = platform::GameObject::Create("Stepper")->AddComponent<Stepper>();
        for (Unit* u : units) s->units.emplace_back(u);
        return s;
    }
    void RecordSoundCalls() {
        recording = SoundManager::requested.Connect([this](const SoundManager::SoundRequest& r) {
            calls.push_back({std::string(r.sound), r.volume, r.priority, testing_support::MixerName(r.mixerGroup)});
        });
    }
    float X(Unit* u) { return u->transform()->position().x; }
    std::vector<SoundCall> calls;
    platform::ScopedConnection recording;
};

// ---------------------------------------------------------------- running and drag

// Each physics step the body takes v' = (v + F/m h) / (1 + h c) (force, then Box2D's linear
// damping), so under a steady run command it approaches F / (m c) geometrically with ratio
// q = 1 / (1 + h c) and never passes it.
TEST_F(UnitMovementTest, ARunningUnitApproachesForceOverMassTimesRunningDrag) {
    MakeBattle();
    Unit* u = Soldier(friendly(), -10.0f);
    Stepper* s = Steps({u});
    std::vector<float> vx;
    s->command = [u, &vx] {
        vx.push_back(u->rigidbody2d->velocity().x);
        u->Run(1000.0f, 0.0f, true);  // clamped to runPower
    };
    Frames(150);  // 2.5 s

    const float m = u->rigidbody2d->mass;
    const float c = u->runningDrag;
    const float h = 0.02f;
    const float terminal = u->runPower / (m * c);
    EXPECT_NEAR(terminal, 60.0f / (100.0f * 0.3f), 1e-5f);
    EXPECT_FLOAT_EQ(u->rigidbody2d->drag, c);

    ASSERT_GT(vx.size(), 70u);
    const float q = 1.0f / (1.0f + h * c);
    const std::size_t from = 30;
    for (std::size_t k : {1u, 10u, 50u}) {
        const float predicted = terminal + (vx[from] - terminal) * std::pow(q, static_cast<float>(k));
        EXPECT_NEAR(vx[from + k], predicted, 1e-3f) << k << " steps on";
    }
    for (float v : vx) EXPECT_LE(v, terminal + 1e-4f);
    EXPECT_GT(vx.back(), vx[from]);
    EXPECT_FLOAT_EQ(u->intendedRunDirection, 1.0f);
}

TEST_F(UnitMovementTest, ARunCommandIsClampedToRunPowerAndDepthMovesAtTwoThirds) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 0.0f);
    const Vector2 before = u->rigidbody2d->velocity();
    u->Run(-500.0f, 500.0f, true);
    Frames(3);  // the force acts in the first physics step
    const Vector2 dv = u->rigidbody2d->velocity() - before;
    ASSERT_NE(dv.x, 0.0f);
    EXPECT_NEAR(dv.y / dv.x, -1.0f / 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(u->intendedRunDirection, -1.0f);
}

TEST_F(UnitMovementTest, NoUnitLeavesTheStripBetweenTopAndBottom) {
    MakeBattle();
    for (float dy : {1.0f, -1.0f}) {
        Unit* u = Soldier(friendly(), 0.0f);
        Stepper* s = Steps({u});
        s->command = [u, dy] { u->Run(0.0f, dy * 1000.0f, false); };
        for (int i = 0; i < 300; ++i) {
            Frames(1);
            const float y = u->transform()->position().y;
            ASSERT_LE(y, Game::BATTLEFIELD_TOP) << dy << " frame " << i;
            ASSERT_GE(y, Game::BATTLEFIELD_BOTTOM) << dy << " frame " << i;
        }
        EXPECT_FLOAT_EQ(u->transform()->position().y, dy > 0 ? Game::BATTLEFIELD_TOP : Game::BATTLEFIELD_BOTTOM);
        EXPECT_FALSE(u->collider2d->enabled());  // units never collide with each other
        s->gameObject()->SetActive(false);
    }
}

// The drag follows the skeleton's time scale (capped at 1); at a time scale of nearly 0 it is
// multiplied by 100000.
TEST_F(UnitMovementTest, DragScalesWithTheSkeletonTimeScale) {
    MakeBattle();
    // The spearman keeps the base drag rule (the swordsman has its own).
    Unit* u = Soldier(friendly(), 0.0f, -3.5f, "Units/Vezuzida");
    u->lastRunCommand = -10.0f;  // standing: static drag
    const struct {
        float timeScale, factor;
    } cases[] = {{1.0f, 1.0f}, {1.5f, 1.0f}, {0.75f, 1.0f / 0.75f}, {0.5f, 2.0f}, {0.00001f, 100000.0f},
                 {0.000001f, 100000.0f}, {0.0f, 100000.0f}};
    for (const auto& c : cases) {
        u->skeletonAnimation->timeScale = c.timeScale;
        u->UpdateDrag();
        EXPECT_NEAR(u->rigidbody2d->drag, u->staticDrag * c.factor, u->staticDrag * c.factor * 1e-5f) << c.timeScale;
    }
}

TEST_F(UnitMovementTest, DragFollowsTheLastRunCommand) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 0.0f);
    Frames(1);
    const float now = platform::Time::time();
    const struct {
        float age;
        float Unit::*drag;
    } cases[] = {{0.05f, &Unit::runningDrag}, {0.15f, &Unit::stoppingDrag}, {0.9f, &Unit::stoppingDrag},
                 {1.1f, &Unit::staticDrag}};
    for (const auto& c : cases) {
        u->lastRunCommand = now - c.age;
        u->UpdateDrag();
        EXPECT_FLOAT_EQ(u->rigidbody2d->drag, u->*c.drag) << c.age;
    }
}

TEST_F(UnitMovementTest, AFrozenUnitStopsAtOnceAndStaysStill) {
    MakeBattle();
    // The spearman keeps the base drag rule (the swordsman has its own).
    Unit* u = Soldier(friendly(), 0.0f, -3.5f, "Units/Vezuzida");
    u->Freeze();
    u->skeletonAnimation->timeScale = 0.0f;  // the freeze has eased the animation to a halt
    u->lastRunCommand = -10.0f;
    u->UpdateDrag();
    EXPECT_FLOAT_EQ(u->rigidbody2d->drag, u->staticDrag * 100000.0f);

    Steps({u});
    u->rigidbody2d->SetVelocity({5.0f, 1.0f});
    Frames(2);
    const Vector3 settled = u->transform()->position();
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const Vector2 v = u->rigidbody2d->velocity();
        const Vector3 p = u->transform()->position();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(p.x) && std::isfinite(p.y));
        ASSERT_LT(v.magnitude(), 1e-3f);
        ASSERT_NEAR(p.x, settled.x, 1e-4f);
        ASSERT_NEAR(p.y, settled.y, 1e-4f);
    }
}

// ---------------------------------------------------------------- walls and barricades

// The own wall pushes a unit forward with its run power when it stands up to 0.6 in front of
// the wall (left army) or more than 0.6 behind it (right army: the 0.6 is not turned with the
// direction), moves backwards (0 counts as forwards for the left army) or is the player's unit.
TEST_F(UnitMovementTest, TheOwnWallPushesOutAsDescribed) {
    MakeBattle();
    const struct {
        bool friendlySide;
        float x;  // walls at -18.3 (left army) and 18.3 (right army)
        float vx;
        bool garrisoned, steered, pushed;
    } cases[] = {
        {true, -18.0f, -1.0f, false, false, true},   // 0.3 in front, going back
        {true, -18.0f, 1.0f, false, false, false},   // already going out
        {true, -18.0f, 0.0f, false, false, false},   // still counts as forwards
        {true, -17.6f, -1.0f, false, false, false},  // 0.7 in front: free
        {true, -19.0f, -1.0f, true, false, false},   // garrisoned
        {true, -19.0f, 1.0f, true, true, true},      // the player's unit is always pushed
        {false, 18.6f, 1.0f, false, false, false},   // 0.3 behind its wall: not pushed
        {false, 19.0f, 1.0f, false, false, true},    // 0.7 behind, going back
        {false, 19.0f, 0.0f, false, false, true},    // 0 counts as +1, against its direction
        {false, 19.0f, -1.0f, false, false, false},  // already going out
    };
    for (const auto& c : cases) {
        Unit* u = Soldier(c.friendlySide ? friendly() : enemy(), c.x);
        testing_support::Steer(c.steered ? u : nullptr);
        if (c.garrisoned) u->Garrison();
        u->rigidbody2d->SetVelocity({c.vx, 0.0f});
        u->lastRunCommand = -10.0f;
        u->intendedRunDirection = c.friendlySide ? -1.0f : 1.0f;

        u->DoFixedUpdate();

        EXPECT_EQ(u->lastRunCommand == platform::Time::time(), c.pushed) << c.x << " " << c.vx;
        if (c.pushed) {
            EXPECT_FLOAT_EQ(u->intendedRunDirection, c.friendlySide ? 1.0f : -1.0f) << c.x;
        }
        u->RemoveWithoutKilling();
    }
}

TEST_F(UnitMovementTest, TheEnemyWallStopsAUnitOnePointTwoInFrontOfIt) {
    MakeBattle();
    const struct {
        bool friendlySide;
        float x, expected;
        bool stopped;
    } cases[] = {{true, 17.5f, 17.1f, true}, {true, 17.0f, 17.0f, false},
                 {false, -17.5f, -17.1f, true}, {false, -17.0f, -17.0f, false}};
    for (const auto& c : cases) {
        Unit* u = Soldier(c.friendlySide ? friendly() : enemy(), c.x);
        u->rigidbody2d->SetVelocity({c.friendlySide ? 2.0f : -2.0f, 0.5f});
        u->DoFixedUpdate();
        EXPECT_FLOAT_EQ(X(u), c.expected) << c.x;
        if (c.stopped) {
            EXPECT_EQ(u->rigidbody2d->velocity(), Vector2(0.0f, 0.0f)) << c.x;
        }
        EXPECT_FLOAT_EQ(u->transform()->position().y, -3.5f);
        u->RemoveWithoutKilling();
    }
}

TEST_F(UnitMovementTest, ABarricadeHoldsUnitsOfBothArmiesOneAndAHalfAway) {
    MakeBattle();
    Barricade* b = Spawn<Barricade>("Units/Barricade", {5.0f, -3.5f, 0.0f});
    b->Init(nullptr);
    game->barricades.emplace_back(b);
    const struct {
        bool friendlySide;
        float x, expected;
    } cases[] = {{true, 3.6f, 3.5f}, {true, 6.4f, 6.5f}, {true, 3.5f, 3.5f}, {true, 6.5f, 6.5f},
                 {false, 3.6f, 3.5f}, {false, 6.4f, 6.5f}, {false, 5.0f, 6.5f}};
    for (const auto& c : cases) {
        Unit* u = Soldier(c.friendlySide ? friendly() : enemy(), c.x);
        u->rigidbody2d->SetVelocity({1.0f, 0.0f});
        u->DoFixedUpdate();
        EXPECT_FLOAT_EQ(X(u), c.expected) << c.friendlySide << " " << c.x;
        if (c.expected != c.x) {
            EXPECT_EQ(u->rigidbody2d->velocity(), Vector2(0.0f, 0.0f));
        }
        u->RemoveWithoutKilling();
    }
}

// A unit pressing on against the enemy wall over many steps stays at the limit.
TEST_F(UnitMovementTest, RunningIntoTheEnemyWallEndsAtTheWall) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 14.0f);
    Stepper* s = Steps({u});
    s->command = [u] { u->Run(1000.0f, 0.0f, true); };
    Frames(60 * 5);
    // Put back before each world step, it gains at most one step's push (F/m h^2) past the limit.
    EXPECT_LE(X(u), 17.1f + 1e-3f);
    EXPECT_GT(X(u), 17.0f);
}

// ---------------------------------------------------------------- healing over time

std::vector<float> HealTimes(const std::vector<std::pair<float, float>>& samples) {
    std::vector<float> times;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].second > samples[i - 1].second) times.push_back(samples[i].first);
    return times;
}

// A team's steered unit regains 10 every 5 s; the timer is shared, so with both armies' steered
// units hurt the first one in the step order takes every heal.
TEST_F(UnitMovementTest, SteeredUnitsRegenerateTenEveryFiveSecondsOnOneSharedTimer) {
    MakeBattle();
    Unit* mine = Soldier(friendly(), -5.0f);
    Unit* theirs = Soldier(enemy(), 5.0f);
    Unit* plain = Soldier(friendly(), -3.0f);
    friendly()->SetUnitSelected(mine);
    enemy()->SetUnitSelected(theirs);
    for (Unit* u : {mine, theirs, plain}) u->health = 40.0f;
    Stepper* s = Steps({mine, theirs, plain});
    std::vector<std::pair<float, float>> samples;
    s->command = [&] { samples.emplace_back(platform::Time::time(), mine->health); };

    Frames(60 * 16);

    EXPECT_FLOAT_EQ(mine->health, 70.0f);
    EXPECT_FLOAT_EQ(theirs->health, 40.0f);
    EXPECT_FLOAT_EQ(plain->health, 40.0f);
    const std::vector<float> times = HealTimes(samples);
    ASSERT_EQ(times.size(), 3u);
    // Periods of 5 s, each ending at the first physics step past it.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 5.01f, 0.011f);

    // Once the player's unit is whole, the opponent's takes the next period.
    mine->health = mine->maxHealth;
    Frames(60 * 5 + 5);
    EXPECT_FLOAT_EQ(theirs->health, 50.0f);
}

TEST_F(UnitMovementTest, AGarrisonedFriendlyUnitHealsEightEveryTwoSecondsAndIsCured) {
    MakeBattle();
    Unit* u = Soldier(friendly(), -19.0f);  // behind its wall at -18.3
    Unit* out = Soldier(friendly(), -15.0f);
    Unit* foe = Soldier(enemy(), 19.0f);
    for (Unit* x : {u, out, foe}) {
        x->Garrison();
        x->health = 50.0f;
    }
    u->Poison(5);
    ASSERT_TRUE(u->IsPoisoned());
    Stepper* s = Steps({u, out, foe});
    std::vector<std::pair<float, float>> samples;
    s->command = [&] { samples.emplace_back(platform::Time::time(), u->health); };

    Frames(60 * 7);

    EXPECT_FLOAT_EQ(u->health, 74.0f);  // at 2, 4 and 6 s
    EXPECT_FALSE(u->IsPoisoned());
    EXPECT_FLOAT_EQ(out->health, 50.0f);  // in front of its wall: not in the garrison
    EXPECT_FLOAT_EQ(foe->health, 50.0f);  // only the friendly army heals there
    const std::vector<float> times = HealTimes(samples);
    ASSERT_EQ(times.size(), 3u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 2.01f, 0.011f);

    // Steered by the player the same unit is no longer garrisoned and heals no more.
    testing_support::Steer(u);
    const float health = u->health;
    Frames(60 * 5);
    EXPECT_FLOAT_EQ(u->health, health);
}

// ---------------------------------------------------------------- animation

TEST_F(UnitMovementTest, RunningPlaysTheRunAnimationAtTheRunModifierAndStandingStartsNothing) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 0.0f);
    Stepper* s = Steps({u});
    int starts = 0;
    platform::Connection counting = u->skeletonAnimation->state()->Start.Connect(u, [&starts](platform::TrackEntry&) { ++starts; });
    bool running = true;
    s->command = [u, &running] {
        if (running) u->Run(1000.0f, 0.0f, true);
    };
    Frames(60);
    platform::TrackEntry* e = u->skeletonAnimation->state()->GetCurrent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animation().name(), "Zeduvuduri-Run");
    EXPECT_FLOAT_EQ(e->timeScale, u->GetRunModifier());
    EXPECT_TRUE(u->IsRunning());
    EXPECT_EQ(starts, 1);

    running = false;
    Frames(60 * 3);
    EXPECT_TRUE(u->IsInStandAnimation());
    const int afterStop = starts;
    Frames(120);
    EXPECT_EQ(starts, afterStop);  // a standing unit starts no animation
    counting.Disconnect();
}

// At the end of a defence level the beaten enemy runs home; nobody runs home or cheers before
// somebody has won, and the winners cheer instead.
TEST_F(UnitMovementTest, TheBeatenEnemyOfADefenceLevelRunsHomeOnceThePlayerHasWon) {
    MakeBattle();
    Level* level = platform::GameObject::Create("Level")->AddComponent<Level>();
    level->LoadLevel();
    ASSERT_EQ(Level::instance(), level);
    enum class Winner { NONE, FRIENDLY, ENEMY };
    enum class Takes { NOTHING, RUN_HOME, CHEER };
    const struct {
        Level::LEVEL_TYPE levelType;
        Winner winner;
        bool enemySide;
        Takes takes;
    } cases[] = {
        {Level::LEVEL_TYPE::DEFENCE, Winner::NONE, true, Takes::NOTHING},
        {Level::LEVEL_TYPE::DEFENCE, Winner::NONE, false, Takes::NOTHING},
        {Level::LEVEL_TYPE::DEFENCE, Winner::FRIENDLY, true, Takes::RUN_HOME},
        {Level::LEVEL_TYPE::DEFENCE, Winner::FRIENDLY, false, Takes::CHEER},
        {Level::LEVEL_TYPE::DEFENCE, Winner::ENEMY, true, Takes::CHEER},
        {Level::LEVEL_TYPE::DEFENCE, Winner::ENEMY, false, Takes::NOTHING},
        {Level::LEVEL_TYPE::STANDARD, Winner::FRIENDLY, true, Takes::NOTHING},
        {Level::LEVEL_TYPE::STANDARD, Winner::FRIENDLY, false, Takes::CHEER},
    };
    for (const auto& c : cases) {
        level->levelType = c.levelType;
        game->winningTeam = c.winner == Winner::FRIENDLY ? friendly() : c.winner == Winner::ENEMY ? enemy() : nullptr;
        Unit* u = Soldier(c.enemySide ? enemy() : friendly(), 0.0f);
        const std::string before = u->skeletonAnimation->state()->GetCurrent(0)
                                       ? u->skeletonAnimation->state()->GetCurrent(0)->animation().name()
                                       : std::string();
        u->rigidbody2d->drag = -1.0f;
        u->skeletonAnimation->skeleton()->SetFlipX(true);

        const bool taken = u->EndOfGameAnimationUpdate();

        const platform::TrackEntry* e = u->skeletonAnimation->state()->GetCurrent(0);
        const std::string playing = e ? e->animation().name() : std::string();
        const std::string where = std::to_string(static_cast<int>(c.levelType)) + " " +
                                  std::to_string(static_cast<int>(c.winner)) + " " + (c.enemySide ? "enemy" : "friend");
        EXPECT_EQ(taken, c.takes != Takes::NOTHING) << where;
        switch (c.takes) {
            case Takes::NOTHING:
                EXPECT_EQ(playing, before) << where;
                EXPECT_FLOAT_EQ(u->rigidbody2d->drag, -1.0f) << where;
                break;
            case Takes::RUN_HOME:
                EXPECT_EQ(playing, u->runAnimations.at(0)) << where;
                EXPECT_FLOAT_EQ(u->rigidbody2d->drag, u->runningDrag) << where;
                EXPECT_FALSE(u->skeletonAnimation->skeleton()->flipX()) << where;  // facing right, home
                break;
            case Takes::CHEER:
                EXPECT_EQ(playing, u->cheeringAnimation) << where;
                EXPECT_FLOAT_EQ(u->rigidbody2d->drag, u->staticDrag) << where;
                break;
        }
        u->RemoveWithoutKilling();
    }
    game->winningTeam = nullptr;
}

TEST_F(UnitMovementTest, RunWithOnlyArmsHoldsTheArmTimelinesOfTheFirstRunAnimation) {
    MakeBattle();
    Unit* u = Spawn("Units/Giant");
    Unit* none = Spawn("Units/Miner");
    none->runAnimations.clear();
    Frames(1);
    ASSERT_NE(u->basicRunWithOnlyArms, nullptr);
    const platform::SkeletonData& data = u->skeletonAnimation->skeleton()->data();
    const platform::Animation* run = data.FindAnimation("Giant-Run");
    EXPECT_EQ(u->basicRunWithOnlyArms->name(), "RunWithOnlyArms");
    EXPECT_FLOAT_EQ(u->basicRunWithOnlyArms->duration(), run->duration());
    std::vector<std::string> bones;
    for (const platform::BoneTimeline& t : u->basicRunWithOnlyArms->timelines())
        bones.push_back(data.bones()[static_cast<std::size_t>(t.boneIndex)].name);
    std::sort(bones.begin(), bones.end());
    EXPECT_EQ(bones, (std::vector<std::string>{"arm_back", "arm_front"}));
    EXPECT_EQ(none->basicRunWithOnlyArms, nullptr);
}

TEST_F(UnitMovementTest, PlayAnimationNeitherRestartsNorQueuesTwice) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 0.0f);
    platform::TrackEntry* first = u->PlayAnimation("Zeduvuduri-Run", true, 1.7f, 0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(u->PlayAnimation("Zeduvuduri-Run", true, 1.7f, 0, false), nullptr);
    EXPECT_NE(u->PlayAnimation("Zeduvuduri-Run", true, 1.0f, 0, false), nullptr);  // another time scale
    platform::TrackEntry* queued = u->PlayAnimation("Zeduvuduri-Stand", true, 0.5f, 0, true);
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(queued->timeScale, 0.5f);
    EXPECT_EQ(u->PlayAnimation("Zeduvuduri-Stand", true, 0.5f, 0, true), nullptr);
    EXPECT_EQ(u->PlayAnimation("", true, 1.0f, 0, true), nullptr);
    EXPECT_EQ(u->PlayAnimation("", true, 1.0f, 0, false), nullptr);
    EXPECT_EQ(u->skeletonAnimation->state()->GetCurrent(0), nullptr);
}

// Each swing's data event calls Hit() once at its time; the damage is dealt once per swing.
TEST_F(UnitMovementTest, AHitEventAtItsDataTimeCallsHitOncePerSwing) {
    MakeBattle();
    RecordSoundCalls();
    const struct {
        const char* skeleton;
        Type type;
        const char* attack;
        float hitTime;
        bool thump;
    } cases[] = {{"Zeduvuduri", Type::ZEDUVUDURI, "Zeduvuduri-Attack1", 0.4f, false},
                 {"Vorakel", Type::VORAKEL, "Vorakel-Cast", 0.9f, false},
                 {"Giant", Type::GIANT, "Giant-Attack", 0.9f, true}};
    for (const auto& c : cases) {
        calls.clear();
        platform::GameObject* go = platform::GameObject::Create("Counting");
        platform::GameObject* body = platform::GameObject::Create("Body");
        body->transform()->SetParent(go->transform(), false);
        auto* sa = body->AddComponent<platform::SkeletonAnimation>();
        sa->skeletonDataName = c.skeleton;
        sa->Initialize(true);
        auto* u = go->AddComponent<CountingUnit>();
        u->type = c.type;
        u->attackAnimations = {c.attack};
        u->standAnimations = {std::string(c.skeleton) + "-Stand"};
        u->Init(friendly());
        Steps({u});

        for (int swing = 1; swing <= 2; ++swing) {
            const float start = platform::Time::time();
            u->Attack();
            const platform::Animation& a = sa->state()->GetCurrent(0)->animation();
            ASSERT_EQ(a.name(), c.attack);
            for (int i = 0; i < 300 && u->IsAttacking(false); ++i) Frames(1);
            Frames(1);  // the frame step goes back to standing
            EXPECT_TRUE(u->IsInStandAnimation()) << c.attack;
            EXPECT_EQ(u->hits, swing) << c.attack;
            EXPECT_EQ(u->damages, swing) << c.attack;
            ASSERT_EQ(u->hitTimes.size(), static_cast<std::size_t>(swing));
            EXPECT_NEAR(u->hitTimes.back() - start, c.hitTime, 1.0f / 60.0f + 1e-4f) << c.attack;
        }
        const bool thumped = std::find(calls.begin(), calls.end(), SoundCall{"GiantThump", 0.6f, 100, "DUCK1"}) != calls.end();
        EXPECT_EQ(thumped, c.thump) << c.attack;
    }
}

TEST_F(UnitMovementTest, SoundEventsGoToTheSoundHookWithVolumePriorityAndGroup) {
    MakeBattle();
    RecordSoundCalls();
    const struct {
        Type type;
        const char* text;
        float volume;
        std::vector<SoundCall> expected;
    } cases[] = {
        {Type::ZEDUVUDURI, "SwordSwing", 0.0f, {{"SwordSwing", 1.0f, 200, "DUCK2"}}},
        {Type::ZEDUVUDURI, "Sword\nSwing\r", 0.4f, {{"SwordSwing", 0.4f, 200, "DUCK2"}}},
        {Type::ZEDUVUDURI, "", 0.5f, {}},
        {Type::ZEDUVUDURI, "Step", 0.7f, {{"FootstepGrass", 0.7f, 200, "DUCK2"}}},
        {Type::GIANT, "Step", 0.0f, {{"FootstepGiant", 1.0f, 255, "DUCK3"}, {"FootstepGrass", 1.0f, 200, "DUCK2"}}},
        {Type::GIANT_BOSS, "Step", 0.5f,
         {{"FootstepBossGiant", 0.5f, 255, "DUCK1"}, {"FootstepGrass", 0.5f, 200, "DUCK2"}}},
        {Type::THANOS_LEADER, "Step", 1.0f,
         {{"FootstepBossGiant", 1.0f, 255, "DUCK1"}, {"FootstepGrass", 1.0f, 200, "DUCK2"}}},
    };
    Unit* u = Soldier(friendly(), 0.0f);
    platform::SkeletonAnimation* sa = u->skeletonAnimation.get();
    platform::TrackEntry* entry = sa->state()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    platform::SkeletonEventData sound, other;
    sound.name = "Sound";
    other.name = "Footstep";
    for (const auto& c : cases) {
        calls.clear();
        u->type = c.type;
        platform::SkeletonEvent e;
        e.data = &sound;
        e.stringValue = c.text;
        e.floatValue = c.volume;
        sa->AnimationEvent.Emit(*entry, e);
        EXPECT_EQ(calls, c.expected) << c.text;
    }
    calls.clear();
    platform::SkeletonEvent ignored;
    ignored.data = &other;
    ignored.stringValue = "Step";
    sa->AnimationEvent.Emit(*entry, ignored);
    EXPECT_TRUE(calls.empty());
}

// The run animations' footsteps reach the hook from the data at their times.
TEST_F(UnitMovementTest, ARunningGiantStepsTwicePerStride) {
    MakeBattle();
    Unit* u = Soldier(friendly(), 0.0f, -3.5f, "Units/Giant");
    RecordSoundCalls();
    u->PlayAnimation("Giant-Run", true, 1.0f, 0, false);
    Frames(72);  // one stride of 1.2 s
    const auto n = std::count(calls.begin(), calls.end(), SoundCall{"FootstepGiant", 1.0f, 255, "DUCK3"});
    EXPECT_EQ(n, 2);
}

}  // namespace
