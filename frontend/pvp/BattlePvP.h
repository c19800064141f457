#pragma once
// The asynchronous PvP battle: the level class of the template "Battle/PvP" in the scene
// "PvP". The player's castle stands on the left and the opponent's saved army, read from the
// backend before the scene loaded (CfBattleData::enemyTeams), on the right at the opponent's
// unit levels (UpgradeData's enemy table). The player starts with gold worth that army plus
// 100, and a storm of lightning plays over the battle. A world-boss fight also spawns the
// player's own saved army and gives no gold.
#include <string>
#include <string_view>
#include <vector>

#include "battle/Level.h"
#include "battle/LevelLightning.h"
#include "core/UnitType.h"

namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

class BattlePvP : public Level {
public:
    // Gold the player gets beyond the opponent army's price, and beyond that for an empty army.
    static constexpr int kBaseGold = 100;
    static constexpr int kEmptyArmyGold = 500;

    std::vector<std::string> endlessLevelMusic;  // clip names
    LevelLightning lightning;

    BattlePvP() { lightning.fixedTopHeight = true; }

    GAME_TYPE GetGameType() override { return GAME_TYPE::BATTLE; }
    void LoadBackground() override;
    void DestroyBackground() override;
    // The camera stays where it is when the battle ends.
    void EndOfGameCheeringAndStatueFall() override {}

    void Begin();
    void SpawnWave();
    void SpawnFriend();
    Unit* BuildUnit(UnitTypes::Type type, Team* team) { return SpawnUnit(type, team, -1); }
    void Win();

    // The kinds of a saved army text, in order: at most RemoteData::PvPMaxPopulation elements
    // are taken, and an element naming no kind is skipped. Empty or unreadable text: none.
    static std::vector<UnitTypes::Type> ReadArmy(std::string_view teams);
    // 100 + the catalogue price of every kind (a kind the catalogue lacks costs nothing).
    static int ArmyBudget(const std::vector<UnitTypes::Type>& army);
    // The player's start gold for an army: 0 in a world-boss fight, the budget otherwise, plus
    // 500 when the army is empty.
    static int StartGold(const std::vector<UnitTypes::Type>& army, bool worldBoss);

    std::string TypeName() const override { return "BattlePvP"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override { Begin(); }
    void Update() override;

private:
    int spawnedEnemies_ = 0;
};

// The "PvP" scene: the battle on the level set before the load (Battle/PvP unless told
// otherwise), with the army-battle HUD.
void BuildPvPScene(platform::Scene& scene);
void RegisterBattlePvPComponents(platform::ComponentRegistry& registry);
