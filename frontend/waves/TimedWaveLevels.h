#pragma once
// The timed-wave levels: the shadow tower (ShadowTowerLv, "Battle/ShadowTower", scene
// "ShadowTower") and survival (SurvivalLv, "Battle/Survival", scene "Survival"). The enemy builds
// no army of its own: it arrives in the waves of one entry of the server's batch, each wave after
// its second of the spawn timer; the battle is won once the last wave's second + 1 has passed
// and no enemy soldier is left, lost when the friendly statue falls. The friendly army starts
// with the entry's gold and no passive income; the HUD shows the summon allowance and the
// seconds to the next wave.
//
// An entry without waves (an empty list, or no entry at all for the counter, which a restart
// after the last authored level reaches) is not played: the level logs it and leaves for the
// mode's menu, where the tile shows the lock and the countdown to midnight.
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/LevelLightning.h"
#include "services/FloorBatch.h"

namespace platform {
class ComponentRegistry;
class Scene;
class Transform;
}  // namespace platform

class TimedWaveLevel : public Level {
public:
    LevelDataST _levelDatas;             // the entry being played
    std::vector<FloorData> _floorDatas;  // its waves
    int _indexFloor = 0;                 // the next wave
    float timeForSunToSet = 10;          // the spawn-timer second after which the battle can be won
    std::vector<std::string> endlessLevelMusic;  // clip names
    LevelLightning lightning;
    bool isNotPlayable = false;  // the entry had no waves

    void LoadBackground() override;
    void DestroyBackground() override;
    // Once a side has won the camera stays where it is.
    void EndOfGameCheeringAndStatueFall() override {}
    // The enemy has no commander of its own: its waves keep the attack stance.
    void LoadAi() override;
    void OnUpdateSpawnGroups() override;
    void UpdateWinCondition() override;

    void Begin();
    void InitData();
    void BuildUnit(UnitTypes::Type type, int level);
    void Win();

    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    // The entry to play (and, for survival, what comes with it).
    virtual LevelDataST LoadEntry() = 0;
    // Called as each wave arrives, before its units.
    virtual void OnWave() {}
    // Where the player goes when the entry cannot be played.
    virtual std::string MenuScene() const = 0;
};

class ShadowTowerLv : public TimedWaveLevel {
public:
    GAME_TYPE GetGameType() override { return GAME_TYPE::SHADOW_TOWER; }
    std::string TypeName() const override { return "ShadowTowerLv"; }

protected:
    LevelDataST LoadEntry() override;
    std::string MenuScene() const override;
};

class SurvivalLv : public TimedWaveLevel {
public:
    GAME_TYPE GetGameType() override { return GAME_TYPE::SURVIVAL; }
    std::string TypeName() const override { return "SurvivalLv"; }

protected:
    LevelDataST LoadEntry() override;
    void OnWave() override;
    // Once a side has won no further offer comes.
    void EndOfGameCheeringAndStatueFall() override;
    std::string MenuScene() const override;
};

// The scene where the shadow tower's tile lives: the army editor "Battle" once it exists, else
// the tile's own scene (ShadowTowerTile.h).
std::string ShadowTowerMenuScene();

// The army battles' HUD add-ons (BattleGameUI: wave clock, summon counter, speed button, shown
// only in a PvP battle) under the battle HUD; the PvP scene can use it too.
void AddBattleGameUI(platform::Transform* hud);
void BuildShadowTowerScene(platform::Scene& scene);
void BuildSurvivalScene(platform::Scene& scene);
void RegisterTimedWaveComponents(platform::ComponentRegistry& registry);
