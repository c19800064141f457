/*
 * Checks the shipped unit templates by making a live copy of each and reading its components, so
 * bad data shows up here and not in a battle. SpawnFolder supplies the copies, and each test
 * spawns its own set and walks through it. Structures are left out of the checks on price,
 * animation and pace. Where later lines dereference a result, a fatal assertion comes first; the
 * other expectations let the walk go on, so one run reports many faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/units/UnitTestSupport.h"

namespace {

using Type = Unit::Type;

// The base fixture registers the component types before any test body runs; the templates need
// them to be instantiated with their Unit and physics parts.
class UnitTemplatesTest : public testing_support::UnitTest {
protected:
    // A template without a Unit is reported and left out, so callers need no null check. The check
    // is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    std::vector<Unit*> SpawnFolder(std::string_view folder) {
        std::vector<Unit*> out;
        for (const platform::Template* t : platform::Resources::LoadAll(folder)) {
            platform::GameObject* go = platform::Resources::Instantiate(t);
            Unit* u = go->GetComponent<Unit>();
            EXPECT_NE(u, nullptr) << t->path() << " has no Unit";
            if (u) out.push_back(u);
        }
        return out;
    }
};

// One matching event is enough. Names are compared exactly, which is why callers list both "Hit"
// and "hit" where either will do.
bool HasEvent(const platform::Animation& a, std::initializer_list<const char*> names) {
    return std::any_of(a.events().begin(), a.events().end(), [&](const platform::SkeletonEvent& e) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return e.name() == n; });
    });
}

// One template per kind (the asset cache keys its pools by kind), the soldiers of the shop among
// them, each priced and sized.
TEST_F(UnitTemplatesTest, EveryKindHasOnePricedTemplate) {
    std::set<int> kinds;
    for (Unit* u : SpawnFolder("Units")) {
        // insert reports false when the kind is already in the set, which means a second template.
        // This runs before structures are skipped, so they count toward uniqueness too.
        EXPECT_TRUE(kinds.insert(u->type).second) << "second template of " << UnitTypes::Name(u->type);
        if (u->IsStructure()) continue;
        EXPECT_GT(u->cost, 0) << u->name();
        EXPECT_GT(u->buildTime, 0) << u->name();
        EXPECT_GT(u->population, 0) << u->name();
        EXPECT_EQ(u->prefabType, u->type) << u->name();
        // The group must lie from 0 to GroupCount - 1 to be usable as an index.
        EXPECT_GE(static_cast<int>(u->formationGroup), 0);
        EXPECT_LT(static_cast<int>(u->formationGroup), Formation::GroupCount);
        ASSERT_TRUE(u->rigidbody2d || u->GetComponent<platform::Rigidbody2D>()) << u->name();
        // With a scale of 0 the world's gravity does not act on a soldier.
        EXPECT_EQ(u->GetComponent<platform::Rigidbody2D>()->gravityScale, 0.0f) << u->name();
    }
    for (Type t : {Type::MINER, Type::ZEDUVUDURI, Type::ARCHER, Type::VEZUZIDA, Type::VORAKEL, Type::GIANT,
                   Type::BARRICADE})
        EXPECT_EQ(kinds.count(t), 1u) << UnitTypes::Name(t);
    // Statues are placed by the level, never pooled with the soldiers.
    EXPECT_EQ(kinds.count(Type::STATUE), 0u);
    std::vector<Unit*> statues = SpawnFolder("Statues");
    // Without this, an empty folder would let the loop below pass with nothing checked.
    ASSERT_FALSE(statues.empty());
    for (Unit* s : statues) EXPECT_EQ(s->type, Type::STATUE);
}

// Every animation a soldier template names is in its skeleton, every swing strikes ("Hit",
// "hit" or "Cast") before it is 85 % through, and the skins and the star attachments exist.
TEST_F(UnitTemplatesTest, SkeletonsHoldEverythingTheTemplatesName) {
    for (Unit* u : SpawnFolder("Units")) {
        auto* sa = u->gameObject()->GetComponentInChildren<platform::SkeletonAnimation>(true);
        if (u->IsStructure()) continue;
        // Fatal, since everything below reads the skeleton through this pointer.
        ASSERT_NE(sa, nullptr) << u->name();
        ASSERT_TRUE(sa->valid()) << u->name() << ": skeleton " << sa->skeletonDataName;
        const platform::SkeletonData& data = sa->skeleton()->data();
        const std::string who = u->name() + " (" + sa->skeletonDataName + "): ";

        // These four names are required of every soldier. The one after blocking is optional and
        // joins only when it is set.
        std::vector<std::string> named{u->cheeringAnimation, u->unitSelectedAnimation, u->headShotFrontDeathAnimation,
                                       u->headShotSpearFrontDeathAnimation};
        if (!u->neutralAnimationAfterBlocking.empty()) named.push_back(u->neutralAnimationAfterBlocking);
        // The attack lists are missing here on purpose: their loop below looks up each animation
        // and also checks its strike.
        for (const auto* set : {&u->runAnimations, &u->runWhileBlockingAnimations, &u->standAnimations,
                                &u->standWhileBlockingAnimations, &u->deathAnimations, &u->headShotDeathAnimations,
                                &u->headShotSpearDeathAnimations, &u->blockAnimations, &u->idleAnimations,
                                &u->fallAnimations})
            named.insert(named.end(), set->begin(), set->end());
        for (const std::string& n : named) EXPECT_NE(data.FindAnimation(n), nullptr) << who << n;

        // The loops over names pass silently on an empty list, so the four lists a soldier can't
        // do without are checked for content. The others may be empty.
        EXPECT_FALSE(u->runAnimations.empty()) << who;
        EXPECT_FALSE(u->standAnimations.empty()) << who;
        EXPECT_FALSE(u->attackAnimations.empty()) << who;
        EXPECT_FALSE(u->deathAnimations.empty()) << who;
        for (const auto* set : {&u->attackAnimations, &u->attackAnimationsSecondLine, &u->attackWhileBlockingAnimations})
            for (const std::string& n : *set) {
                const platform::Animation* a = data.FindAnimation(n);
                ASSERT_NE(a, nullptr) << who << n;
                // Finds the first strike in the animation's event order. In a swing of 2 s it has
                // to come before 0.85 * 2 = 1.7 s.
                auto hit = std::find_if(a->events().begin(), a->events().end(), [](const platform::SkeletonEvent& e) {
                    return e.name() == "Hit" || e.name() == "hit" || e.name() == "Cast";
                });
                ASSERT_NE(hit, a->events().end()) << who << n << " never strikes";
                EXPECT_LT(hit->time, 0.85f * a->duration()) << who << n;
            }

        for (const std::string& s : {u->skin, u->enemySkin}) {
            // A template may leave a skin unset, and only a named one has to exist.
            if (!s.empty()) {
                EXPECT_NE(data.FindSkin(s), nullptr) << who << "skin " << s;
            }
        }
        for (const char* star : {"Starwdropshadow", "StarEnemy"})
            EXPECT_NE(sa->skeleton()->GetAttachment("root", star), nullptr) << who << star;
        // A slot that is found has an index of 0 or more.
        EXPECT_GE(data.FindSlotIndex("Swoosh"), 0) << who;
        for (std::string_view slot : {Unit::SLOT_ARROW, Unit::SLOT_HELMET, Unit::SLOT_WEAPON, Unit::SLOT_BAG,
                                      Unit::SLOT_QUIVER})
            EXPECT_GE(data.FindSlotIndex(slot), 0) << who << slot;
        // It is enough that one animation of the skeleton raises the event; which one is left
        // open.
        if (u->type == Type::MINER) {
            const bool mines = std::any_of(data.animations().begin(), data.animations().end(),
                                           [](const platform::Animation& a) { return HasEvent(a, {"Mine"}); });
            EXPECT_TRUE(mines) << who << "no swing raises \"Mine\"";
        }
        // An empty list was already reported above without ending the test, so the first element
        // may be read only after this check.
        if (!u->runAnimations.empty()) {
            const platform::Animation* run = data.FindAnimation(u->runAnimations[0]);
            ASSERT_NE(run, nullptr);
            EXPECT_TRUE(HasEvent(*run, {"Sound"})) << who << "silent run";
        }
    }
}

// A soldier walks at a sensible pace: the run force against its running drag gives between 0.5
// and 3 world units per second.
TEST_F(UnitTemplatesTest, RunForceAndDragGiveAWalkingPace) {
    for (Unit* u : SpawnFolder("Units")) {
        if (u->IsStructure()) continue;
        auto* body = u->GetComponent<platform::Rigidbody2D>();
        // At a steady pace drag balances the force: runPower = mass * drag * speed. A force of 40
        // on a mass of 2 with a drag of 10 would give 2 units per second, inside the limits.
        const float pace = u->runPower / (body->mass * u->runningDrag);
        EXPECT_GT(pace, 0.5f) << u->name();
        EXPECT_LT(pace, 3.0f) << u->name();
    }
}

}  // namespace
