#pragma once
// One army of a battle: its units (the statue among them), formations, gold, population, the
// build queue that turns bought units into soldiers, and the stance that moves the whole army.
// A plain object owned by the battle controller, which hands it every frame, after-frame and
// physics step.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "battle/Formation.h"
#include "battle/Level.h"
#include "core/UnitType.h"
#include "battle/spells/Spell.h"
#include "platform/handles/Ref.h"

namespace platform {
class GameObject;
}


// The army's wall archers as the army steps them; their kind lives with the soldiers (units/),
// whose registration installs Team::makeCastleArchers.
class TeamWallArchers {
public:
    virtual ~TeamWallArchers() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    virtual void FixedUpdate() = 0;
};
class Game;
class Statue;
class Unit;

class Team {
public:
    enum class Stance : int { GARRISON = 0, DEFEND = 1, ATTACK = 2 };

    // One queue entry; the build time lives here, never on the kind's shared template.
    struct UnitBuildQueue {
        UnitTypes::Type type = UnitTypes::MINION;
        float timeRemaining = 0;  // s
        float buildTime = 0;      // s, the total
    };

    Team(platform::GameObject* castle, platform::GameObject* wall, int direction, Statue* statue,
         const Level::TeamVariables& teamVariables);
    ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // Steps, called by the controller (friendly army first).
    void Update();
    void LateUpdate();
    void FixedUpdate();

    void QueueUnit(UnitTypes::Type type);
    void DeQueueUnit(UnitTypes::Type type);
    // A unit joins the army at once. `isSummon` does not change what is built.
    Unit* BuildUnit(UnitTypes::Type unitType, bool includePopulation, bool isSummon, int cfLevel);
    void RemoveUnit(Unit* unit);

    bool Attack();
    bool Defend();
    bool Garrison();
    bool IsStanceAttack() const { return stance == Stance::ATTACK; }

    void UpdateFormation();
    float GetFormationPositionX();
    float GetDefendPositionX();
    void MoveInFormation(float goalX, bool garrison, bool isFollowTheLeader = false);
    // How far a body at height y stands ahead of one at the bottom edge (the slant of lines).
    float GetXOffsetFromY(float x, float y) const;
    static float GetYPositionFromRow(int row, int unitsInColumn);

    // The army's running spell of an item, or null.
    // Inline for an army with no running spell, the common case a soldier's every step asks.
    Spell* GetSpell(ShopItem item) const { return spells.empty() ? nullptr : FindSpell(item); }
    bool IsSpellActive(ShopItem item) const { return GetSpell(item) != nullptr; }
    // GetSpell as the spell's own class (MinerGoldRush, ...), or null.
    template <typename S>
    S* GetSpellAs(ShopItem item) const { return dynamic_cast<S*>(GetSpell(item)); }

    bool IsStatueDead() const;
    int NumberOfUnitsOfType(UnitTypes::Type type) const;
    int GetPopulation() const { return population; }
    void SetEnemy(Team* enemy) { enemyTeam = enemy; }
    float AverageMilitaryPositionX() const { return averageMilitaryPositionX; }
    Unit* UnitSelected() const;
    void SetUnitSelected(Unit* unit);
    bool IsFriendly() const;
    // The army's statue leaves play (a defence level's enemy): every reference is cleared.
    void ForgetStatue();

    void SetWallRenderOrders();
    void UpdateAverageMilitaryUnitPosition();
    void UpdateBuildQueues();

    platform::Ref<platform::GameObject> castle;
    platform::Ref<platform::GameObject> wall;
    int direction = 1;  // +1 friendly (faces right), -1 enemy
    std::vector<platform::Ref<Unit>> units;  // the statue among them; sorted by kind after builds
    std::map<Formation::Group, Formation> formations;
    int population = 0;
    int militaryPopulation = 0;
    int unitsLost = 0;
    int gold = 0;
    Team* enemyTeam = nullptr;
    platform::Ref<Statue> statue;
    platform::Ref<Unit> unitStatue;
    float timeOfStanceChange = 0;
    float lastProjectileLaunchTime = 0;
    float lastTeamDamagedTime = 0;
    std::vector<UnitBuildQueue> buildQueue;
    std::map<UnitTypes::Type, int> numberOfUnitsInBuildQueues;
    std::map<ShopItem, platform::Ref<Spell>> spells;  // running spells by item
    Stance stance = Stance::DEFEND;
    Level::TeamVariables teamVariables;
    platform::Ref<Unit> mostForwardUnit;
    // While FixedUpdate steps the army's brains (valid): what every brain's step asks alike, read
    // once before the first. A brain's step moves no wall and changes neither the battle, its
    // level nor the opponent's personality, so each would read the same again within the loop.
    struct BrainLoop {
        bool valid = false;
        bool hasWall = false;
        float wallX = 0.0f;        // the wall's x, with hasWall
        bool proOpponent = false;  // the level's HasProOpponent
        Game* game = nullptr;      // Game::instance()
    };
    BrainLoop brainLoop;
    std::array<platform::Ref<Unit>, Formation::UNITS_PER_COLUMN> rowLeaders;
    platform::Ref<platform::GameObject> dropOffGoldCanvas;
    float lastFormationUpdate = 0;
    float nextFormationUpdateDelay = 1;
    float lastAttackX = 0;
    float averageMilitaryPositionX = 0;
    // The wall archers, stepped with the army's units (empty without the archer template; none
    // until the soldiers' kinds are registered).
    std::unique_ptr<TeamWallArchers> castleArchers;
    static inline std::unique_ptr<TeamWallArchers> (*makeCastleArchers)(Team* team) = nullptr;

private:
    Spell* FindSpell(ShopItem item) const;
    platform::Ref<Unit> unitSelected_;
    // NumberOfUnitsOfType's index: the ids `units` held when it was made and, per kind, the span
    // of places where that kind's units stood then. It is exact while `units` holds the same ids
    // (compared on every ask, so any edit of the list remakes it): a handle that read null then
    // reads null for good, and a unit's kind never changes, so no unit of a kind stands outside
    // its span. Dead units stay counted out by the ask itself.
    struct KindSpan {
        int begin = 0;
        int end = 0;
    };
    mutable std::vector<platform::ObjectId> kindIndexIds_;
    mutable std::array<KindSpan, UnitTypes::Count> kindSpans_{};
    void IndexKinds() const;
};
