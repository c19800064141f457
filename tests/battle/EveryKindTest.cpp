// Every soldier kind the army can field: built from its template by Team.BuildUnit it is of its
// class, has its kind, its health and its AI; and one of each on both sides fight a battle
// without a warning in the log and with blows landing on both sides.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/CaseNames.h"
#include "battle/Ai.h"
#include "units/Miner.h"
#include "units/Olmira.h"
#include "units/Vezuzida.h"
#include "units/Vorakel.h"
#include "units/Zeduvuduri.h"
#include "units/ZombieAi.h"
#include "battle/TeamAi.h"
#include "units/Zeus.h"

namespace {

using Type = UnitTypes::Type;

template <typename T>
bool AiIs(const Ai* ai) {
    return dynamic_cast<const T*>(ai) != nullptr;
}

struct KindCase {
    Type type;
    const char* className;            // the unit component's class (TypeName)
    bool (*aiFits)(const Ai*) = nullptr;  // the kind's own AI class; null: any AI
};

// Every kind but the structures (the statue and the barricade are placed by the level).
const KindCase kKinds[] = {
    {Type::MINION, "Minion"},
    {Type::ZEDUVUDURI, "Zeduvuduri", AiIs<ZeduvuduriAi>},
    {Type::ARCHER, "Archer"},
    {Type::VEZUZIDA, "Vezuzida", AiIs<VezuzidaAi>},
    {Type::VORAKEL, "Vorakel", AiIs<VorakelAi>},
    {Type::GIANT, "Giant"},
    {Type::MINER, "Miner", AiIs<MinerAi>},
    {Type::ZEDUVUDURI_GENERAL, "Zeduvuduri", AiIs<ZeduvuduriAi>},
    {Type::GIANT_BOSS, "GiantBoss"},
    {Type::GIANT_LEADER, "Giant"},
    {Type::VEZUZIDA_GOLD, "Vezuzida", AiIs<VezuzidaAi>},
    {Type::VEZUZIDA_ELITE, "Vezuzida", AiIs<VezuzidaAi>},
    {Type::ARCHER_ELITE, "Archer"},
    {Type::ZOMBIE, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_RISER, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_TANK, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_THROWER, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_RUNNER, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_RISER_CRAWLER, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_KAI, "Zombie", AiIs<ZombieAi>},
    {Type::OLMIRA, "Olmira", AiIs<OlmiraAi>},
    {Type::ZOMBIE_LEADER, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_TANK_LEADER, "Zombie", AiIs<ZombieAi>},
    {Type::VEZUZIDA_KELDRIN, "Vezuzida", AiIs<VezuzidaAi>},
    {Type::ZEDUVUDURI_ENDLESS_DEADS, "Zeduvuduri", AiIs<ZeduvuduriAi>},
    {Type::THANOS_LEADER, "Giant"},
    {Type::ZOMBIE_TANK_SUMMON, "Zombie", AiIs<ZombieAi>},
    {Type::ZOMBIE_RIDER, "Zombie", AiIs<ZombieAi>},
    {Type::ZEUS, "Zeus", AiIs<ZeusAi>},
};

class EveryKindTest : public testing_support::BattleTest {
protected:
    // A battle with no commander buying: only what the test builds (and the starting miners)
    // is on the field.
    void LoadQuietBattle() {
        platform::Random::InitState(11);
        LoadBattle("Test/NoGold");
        StartBattle();
        Level::instance()->enemyAi.reset();
    }
};

// The table holds every kind of the enumeration except the two structures, once each.
TEST_F(EveryKindTest, TableCoversEverySoldierKind) {
    std::set<int> listed;
    for (const KindCase& c : kKinds) EXPECT_TRUE(listed.insert(c.type).second) << UnitTypes::Name(c.type);
    for (int k = 0; k < UnitTypes::Count; ++k) {
        const Type t = static_cast<Type>(k);
        const bool structure = t == Type::STATUE || t == Type::BARRICADE;
        EXPECT_EQ(listed.count(k), structure ? 0u : 1u) << UnitTypes::Name(t);
    }
}

class EveryKindBuildTest : public EveryKindTest, public testing::WithParamInterface<KindCase> {};

TEST_P(EveryKindBuildTest, BuildsFromItsTemplateForEitherArmy) {
    const KindCase& c = GetParam();
    LoadQuietBattle();
    const Unit* data = Unit::GetUnitData(c.type);
    ASSERT_NE(data, nullptr) << "no template of kind " << UnitTypes::Name(c.type);
    for (Team* team : {&friendly(), &enemy()}) {
        SCOPED_TRACE(team == &friendly() ? "friendly" : "enemy");
        log.Clear();
        Unit* u = team->BuildUnit(c.type, true, false, -1);
        ASSERT_NE(u, nullptr) << UnitTypes::Name(c.type);
        EXPECT_EQ(u->TypeName(), c.className);
        EXPECT_EQ(u->type, c.type);
        EXPECT_EQ(u->prefabType, c.type);
        EXPECT_EQ(u->team, team);
        EXPECT_TRUE(u->gameObject()->activeInHierarchy());
        bool inArmy = false;
        for (auto& r : team->units) inArmy |= r.get() == u;
        EXPECT_TRUE(inArmy);
        // No upgrades are stored, so the template's health is the unit's, and it starts full.
        EXPECT_GT(u->maxHealth, 0.0f);
        EXPECT_FLOAT_EQ(u->maxHealth, data->maxHealth);
        EXPECT_FLOAT_EQ(u->health, u->maxHealth);
        EXPECT_FALSE(u->IsDead());
        ASSERT_NE(u->ai, nullptr);
        if (c.aiFits) {
            EXPECT_TRUE(c.aiFits(u->ai.get())) << "the kind's class did not give it its own AI";
        }
        for (const platform::LogLine& line : log.Lines())
            if (line.level >= platform::LogLevel::Warning)
                ADD_FAILURE() << platform::LogLevelName(line.level) << " [" << line.category << "] " << line.message;
        Frames(2);
        EXPECT_FALSE(u->IsDead());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindBuildTest, testing::ValuesIn(kKinds), testing_support::CaseIndexName());

// The swordsman and spearman kinds: their class's own moves work on each kind's skeleton (the
// leap's animations; the throwing hand, the thrown spear and the sword drawn after it), and only
// the gold spearman takes its spear back in the field 10 s after the throw.
struct InfantryCase {
    Type type;
    bool spearman;
    bool spearBackInTheField = false;
};

class EveryKindInfantryTest : public EveryKindTest, public testing::WithParamInterface<InfantryCase> {};

TEST_P(EveryKindInfantryTest, ClassMovesWorkOnTheKindsSkeleton) {
    const InfantryCase& c = GetParam();
    LoadQuietBattle();
    Unit* u = friendly().BuildUnit(c.type, true, false, -1);
    ASSERT_NE(u, nullptr) << UnitTypes::Name(c.type);
    u->SetPosition({-10.0f, -3.5f, 0.0f});  // in the field, in front of its wall
    u->directionFacing = static_cast<float>(friendly().direction);
    Frames(1);
    log.Clear();
    if (c.spearman) {
        auto* v = dynamic_cast<Vezuzida*>(u);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->ThrowSpear());
        for (int i = 0; i < 120 && !v->hasThrownSpear; ++i) Frames(1);
        ASSERT_TRUE(v->hasThrownSpear) << "the throw never released the spear";
        Frames(30);
        EXPECT_TRUE(v->IsHoldingSword());
        EXPECT_NE(v->swordToAttach, nullptr);
        u->SetPosition({-10.0f, -3.5f, 0.0f});
        Frames(60 * 10);
        u->SetPosition({-10.0f, -3.5f, 0.0f});
        Frames(60);
        EXPECT_EQ(!v->hasThrownSpear, c.spearBackInTheField);
    } else {
        auto* z = dynamic_cast<Zeduvuduri*>(u);
        ASSERT_NE(z, nullptr);
        z->JumpAttack();
        Frames(1);
        EXPECT_TRUE(z->IsInJumpAttack()) << "no leap animation played";
        Frames(90);
        EXPECT_FALSE(z->IsInJumpAttack());
    }
    for (const platform::LogLine& line : log.Lines())
        if (line.level >= platform::LogLevel::Warning)
            ADD_FAILURE() << platform::LogLevelName(line.level) << " [" << line.category << "] " << line.message;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindInfantryTest,
                         testing::Values(InfantryCase{Type::ZEDUVUDURI, false}, InfantryCase{Type::ZEDUVUDURI_GENERAL, false},
                                         InfantryCase{Type::ZEDUVUDURI_ENDLESS_DEADS, false},
                                         InfantryCase{Type::VEZUZIDA, true}, InfantryCase{Type::VEZUZIDA_GOLD, true, true},
                                         InfantryCase{Type::VEZUZIDA_ELITE, true},
                                         InfantryCase{Type::VEZUZIDA_KELDRIN, true}),
                         testing_support::CaseIndexName());

// Blood drawn from an army's soldiers, frame by frame (a healed or risen unit does not undo it).
class DamageTally {
public:
    void Watch(Unit* u) { watched_.push_back({u, u->team, u->health}); }
    void Sample() {
        for (Watched& w : watched_) {
            if (w.unit->health < w.last) dealt_[w.team] += w.last - w.unit->health;
            w.last = w.unit->health;
        }
    }
    float On(const Team* team) const {
        auto it = dealt_.find(team);
        return it == dealt_.end() ? 0.0f : it->second;
    }

private:
    struct Watched {
        Unit* unit;
        const Team* team;  // its army when the battle began
        float last;
    };
    std::vector<Watched> watched_;
    std::map<const Team*, float> dealt_;
};

// One of every kind on each side, both armies attacking: they meet, fight, and nothing warns.
TEST_F(EveryKindTest, OneOfEveryKindOnEachSideFightsCleanly) {
    LoadQuietBattle();
    std::vector<Unit*> friendlies, enemies;
    for (const KindCase& c : kKinds) {
        Unit* f = friendly().BuildUnit(c.type, true, false, -1);
        Unit* e = enemy().BuildUnit(c.type, true, false, -1);
        if (!f || !e) {
            // Reported here; the battle is still fought by every kind that has a template.
            ADD_FAILURE() << "no unit of kind " << UnitTypes::Name(c.type) << " could be built";
            continue;
        }
        friendlies.push_back(f);
        enemies.push_back(e);
    }
    ASSERT_FALSE(friendlies.empty());
    log.Clear();
    friendly().Attack();
    enemy().Attack();

    DamageTally tally;
    for (Unit* u : friendlies) tally.Watch(u);
    for (Unit* u : enemies) tally.Watch(u);
    const int frames = 60 * 30;
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        tally.Sample();
    }

    std::ostringstream warnings;
    int count = 0;
    for (const platform::LogLine& line : log.Lines()) {
        if (line.level < platform::LogLevel::Warning) continue;
        if (++count <= 20) warnings << "\n  [" << line.category << "] " << line.message;
    }
    EXPECT_EQ(count, 0) << count << " warnings or errors during the battle:" << warnings.str();
    EXPECT_GT(tally.On(&friendly()), 0.0f) << "no blow landed on the player's army";
    EXPECT_GT(tally.On(&enemy()), 0.0f) << "no blow landed on the computer's army";
}

}  // namespace
