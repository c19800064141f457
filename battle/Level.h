#pragma once
// The base of every battle level: a template (an object with a Level component) loaded by the
// battle controller from "Levels/" + Game::levelToLoad. It places the statues and walls, builds
// the backgrounds, creates the enemy commander, advances the reinforcement timer, tests the win
// condition every frame and shows the stance tips. Game modes derive from it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameType.h"
#include "battle/tournament/PersonalityType.h"
#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {
class FieldVisitor;
class GameObject;
}  // namespace platform

struct EndlessMode;
class Personality;
class Team;
class TeamAi;
class Unit;

class Level : public platform::Component {
public:
    using GAME_TYPE = ::GAME_TYPE;
    enum class LEVEL_TYPE : int {
        STANDARD = 0,
        DEFENCE = 1,
        ATTACK = 2,
        ARENA = 3,
        LAST_MAN_STANDING = 4,
        BATTLE = 5,
        SHADOW_TOWER = 6,
    };
    enum class GOLD_DISTRIBUTION_TYPE : int { STANDARD = 0, NONE = 1, GOLD_RUSH = 2, LIMITED = 3 };

    // Per-kind changes for the enemy side, applied when such a unit is built.
    struct UnitOverrides {
        UnitTypes::Type unit = UnitTypes::MINION;
        std::string slot_helm, slot_weapon, slot_quiver, slot_bag, slot_arrow;
        float damageMultiplier = 1, healthMultiplier = 1, minerBagSizeMultiplier = 1, minerMiningRateMultiplier = 1;
        void VisitFields(platform::FieldVisitor& v);
    };
    struct AiBuildTarget {
        UnitTypes::Type unitType = UnitTypes::MINION;
        int numberOfUnit = 0;
        void VisitFields(platform::FieldVisitor& v);
    };
    // Timed reinforcements: after `time` seconds of the spawn timer.
    struct SpawnGroup {
        bool hasSpawned = false;
        float time = 0;
        std::vector<UnitTypes::Type> units;
        void VisitFields(platform::FieldVisitor& v);
    };
    // One side's set-up.
    struct TeamVariables {
        std::string statue;  // statue template path
        int statueHealth = 0;
        int startingGold = 0;
        int aiAttackMilitaryPopulationTarget = 0;
        std::vector<UnitTypes::Type> unitTypes;      // kinds this side may build
        std::vector<UnitTypes::Type> startingUnits;  // built at the start
        std::vector<UnitOverrides> customUnits;
        std::vector<AiBuildTarget> buildTargets;
        std::vector<SpawnGroup> spawnGroups;
        void VisitFields(platform::FieldVisitor& v);
    };

    // Default commander build targets.
    static constexpr int MINER_BUILD_TARGET = 5;
    static constexpr int ZEDUVUDURI_BUILD_TARGET = 3;
    static constexpr int PELTHAR_BUILD_TARGET = 3;
    static constexpr int VEZUZIDA_BUILD_TARGET = 3;
    static constexpr int GIANT_BUILD_TARGET = 3;
    static constexpr int VORAKEL_BUILD_TARGET = 3;

    static Level* instance() { return instance_.get(); }
    // Tests: forget the registration (each test has a fresh engine).
    static void ResetForTests() { instance_ = nullptr; }


    Level();
    ~Level() override;

    // Settings (template data).
    std::string title, description, toWin, tip, winMessage;
    LEVEL_TYPE levelType = LEVEL_TYPE::STANDARD;
    GOLD_DISTRIBUTION_TYPE goldDistrubtionType = GOLD_DISTRIBUTION_TYPE::STANDARD;
    TeamVariables friendlyTeam;
    TeamVariables enemyTeam;
    std::string backgroundMusic;
    std::string backgroundPrefab, foregroundPrefab, middlegroundPrefab;  // template paths
    bool isDebugLevel = false;    // every queued unit is built on the next physics step
    bool hasInstantBuild = false;  // queues count down five times faster
    bool hasBarricades = false;
    SpawnGroup desperationSpawnGroup;
    float castleHealthPercentageToSpawnDesperationSpawnGroup = 0.3f;
    float scalingFactor = 1.5f;
    int scalingPeriod = 4;
    int currentDay = 0;
    std::string clubManSprite, retinaUV, retinaUVBackground;
    // The tournament opponent of this battle (set by the tournament level), or none.
    platform::Ref<Personality> personality;

    // Run-time state.
    std::unique_ptr<TeamAi> enemyAi;
    std::unique_ptr<TeamAi> friendlyAi;
    float spawnGroupTimer = 0;
    bool pauseSpawnGroups = false;
    bool isInRailsTutorial = false;
    std::string currentMessage;
    platform::Ref<platform::GameObject> backgroundObject, middlegroundObject, foregroundObject;
    platform::Rect foregroundBounds;     // x extent only
    platform::Rect middlegroundBounds;   // x extent only
    platform::Rect middlegroundMovingArea;
    bool hasForegroundBounds = false;
    bool hasMiddlegroundBounds = false;

    // Virtual operations.
    virtual GAME_TYPE GetGameType() { return GAME_TYPE::CAMPAIGN; }
    // The endless mode whose run this level plays; null for every other level.
    virtual const EndlessMode* GetEndlessMode() { return nullptr; }
    virtual bool ShouldRunHome(Unit* unit);
    virtual bool ShouldUnitCheer(Unit* unit);
    virtual bool ShouldUnitStandStill(Unit*) { return false; }
    virtual void LoadedLevel() {}
    virtual void LoadBackground();
    virtual void DestroyBackground();
    virtual void LoadAi();
    virtual void EndOfGameCheeringAndStatueFall();
    virtual void UpdateSpawnGroups();
    virtual void OnUpdateSpawnGroups() {}
    virtual void UpdateWinCondition();

    void LoadLevel();
    Unit* SpawnUnit(UnitTypes::Type type, Team* team, int level);
    Unit* SpawnUnit(UnitTypes::Type type);
    static int GetTeamAiBuildTargetForUnit(Team* team, UnitTypes::Type unitType);
    bool ShouldUnitBeDepressedForLosing(Unit* unit);
    // A personality is set and has that type.
    bool IsPersonalityType(PersonalityType type) const;
    // A tournament whose opponent personality steers its units like a pro.
    bool HasProOpponent();
    void FixCameraToPosition(float targetX);
    // Control locks of the scripted levels: the three stance toggles, every build button and
    // the battle-item toggle.
    void DisableAllInteractions();
    void EnableAllInteractions();
    // Tips and tutorial messages in the battle's message box (the key itself stands in for an
    // empty translation).
    // The larger screen side is at least 2048 pixels (the high-resolution art would load).
    static bool ShouldLoadRetina();
    // Shows the text of the term on the battle's tutorial line.
    void ShowTutorialMessage(const std::string& key);
    void HideTutorialMessage();
    void DelayedHideTutorialMessage();
    void ShowAttackTip();
    void ShowDefendTip();
    void ShowReinforcementsTip();
    void ShowPoisonTip();
    void HideTips();
    void CheckForStanceTips();
    void UpdateBackgroundParallax();
    // The day scaling of reinforcements: 1 up to day 4, then scalingFactor^((day-4) div period).
    float DayScaling() const;

    std::string TypeName() const override { return "Level"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // The base per-frame step; a mode that adds frame work runs it once from its own Update.
    void BaseUpdate();

private:
    void SpawnGroupUnits(const SpawnGroup& group, Team* team);
    static inline platform::Ref<Level> instance_;
};
