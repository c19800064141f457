#pragma once
// EndlessDeads: the level of the endless nights ("Zizodud Uduvo/EndlessDeads"). One battle is
// one night: the undead arrive in waves from the right for `nightTime` game seconds; a night
// survived stores the surviving soldiers, their wounds, the gold and the statue's damage, and
// the next battle is the next night with the same army. The run ends when the statue falls.
//
// EndlessSpartas is the same level on the second endless mode's descriptor (its own keys, slot
// and template); its waves skip the rating log line. Which run a level plays is its
// GetEndlessMode, and the shared battle code routes by it.
//
// The night's steps run one per frame in Update before the base frame work, then the weather.
// The waves: GetWaveRating grows with the night index; StandardWave picks the kinds from the
// wave pools; BuildWave splits the rating over them; SpawnWave spreads the wave in random
// groups over the first half of the night, each undead its own delayed routine.
#include <string>
#include <vector>

#include "battle/Level.h"
#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"

namespace platform {
class GameObject;
class SpriteRenderer;
}  // namespace platform

struct EndlessMode;
class EndlessDeadsData;

class EndlessDeads : public Level {
public:
    using State = void (EndlessDeads::*)();

    struct WaveUnit {
        UnitTypes::Type unitType = UnitTypes::ZOMBIE;
        int value = 1;  // rating cost of one unit of the kind; positive
        int levelBeforeCanBeSeen = 0;
        int maxNumber = 0;
        void VisitFields(platform::FieldVisitor& v);
    };

    // The wave pools, in order.
    static const std::vector<UnitTypes::Type>& DEADS_BASIC();
    static const std::vector<UnitTypes::Type>& DEADS_WITH_CRAWLER();
    static const std::vector<UnitTypes::Type>& DEADS_WITH_RUNNER();
    static const std::vector<UnitTypes::Type>& DEADS_WITH_TANK();
    static const std::vector<UnitTypes::Type>& DEAD_LEADERS();
    static const std::vector<UnitTypes::Type>& DEADS_ALL();
    static const std::vector<UnitTypes::Type>& DEADS_LATE();

    EndlessDeads();
    ~EndlessDeads() override;

    // ---- settings (template) ----
    float lightIntensityNormal = 1;
    float lightIntensityPeak = 2;
    float sunriseCameraPosition = 2;
    platform::Vector3 sunPositionBeforeRising{6, -3, 20};
    platform::Vector3 sunPositionEnd{6, 3, 20};
    float nightTime = 180;  // game seconds
    float sunSetPositionY = -1.85f;
    std::vector<WaveUnit> waveUnits;
    std::vector<std::string> endlessLevelMusic;  // one clip per night, by night index

    // ---- run-time ----
    platform::Ref<platform::GameObject> moon, sun;
    platform::Vector3 originalSunPosition{0, 0, 19.5f};
    State state = nullptr;
    float timeInState = 0;
    float timeElapsed = 0;
    float lightIntensity = 1;  // the scene light's intensity (drawn by the presenter's tint)
    int numUnitsToSpawn = 0;
    int numUnitsSpawned = 0;
    float nextLightningStrike = 0;
    float timeOfLastLightningStrike = 0;
    platform::Vector3 lightningTop{0, 0, 0}, lightningBottom{0, 0, 0};
    platform::Color backgroundColor{1, 1, 1, 1};  // the background's tint
    bool rainStopped = false;
    bool hasRun = false;  // the start step ran

    // The run's kills when this night started.
    static int zombiesKilledBefore();

    const EndlessMode* GetEndlessMode() override { return mode_; }
    GAME_TYPE GetGameType() override { return GAME_TYPE::ENDLESS_DEADS; }
    void LoadBackground() override;
    void DestroyBackground() override;
    void EndOfGameCheeringAndStatueFall() override {}
    void UpdateWinCondition() override;

    // The night is survived: its outcome is stored and the battle is won. Nothing once the
    // battle has ended (a statue that fell late in the night has lost it).
    void Win();
    void Transition(State next);
    std::string StateName() const;

    // The steps.
    void Begin();
    void SpawnWaves();
    void Night();
    void WaitForWin();
    void Sunrise();
    void End();

    // ---- waves ----
    static int GetWaveRating(int night);
    std::vector<UnitTypes::Type> PickWaveToSpawn(int night);
    std::vector<UnitTypes::Type> StandardWave(int rating, int night);
    std::vector<UnitTypes::Type> PickUnseen(const std::vector<UnitTypes::Type>& pool);
    static std::vector<UnitTypes::Type> PickN(const std::vector<UnitTypes::Type>& pool, int n);
    std::vector<UnitTypes::Type> BuildWave(int rating, const std::vector<UnitTypes::Type>& kinds,
                                           bool shouldThrowInAFewDeads);
    std::vector<WaveUnit> GetWaveUnitsFromTypes(const std::vector<UnitTypes::Type>& kinds) const;
    virtual void SpawnWave(float timeToSpawnOver, float delay, bool isNight);
    platform::Routine BuildUnitDelayed(UnitTypes::Type kind, float delay);
    Unit* BuildUnit(UnitTypes::Type kind);
    Unit* DelayedRiserSpawn();
    static bool PossibleToIntroduceEnemy() { return false; }
    static std::vector<UnitTypes::Type> IntroduceEnemyWave(int) { return {}; }

    // ---- weather ----
    void LightningUpdate();
    void LightningMultipleStrikes();
    void LightningStrike();

    std::string TypeName() const override { return "EndlessDeads"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    explicit EndlessDeads(const EndlessMode& mode);
    void Start() override;
    void Update() override;
    EndlessDeadsData Data() const;
    // The wave of the night, with or without the rating line.
    std::vector<UnitTypes::Type> WaveOfTheNight(int night);

private:
    void StartNight();
    void RebuildSurvivors(int night);
    void PlaceFirstNightArmy();
    void PlaceFallenMage(const platform::Vector3& at);
    void ApplyBackgroundColor();
    const EndlessMode* mode_;
    std::vector<platform::Ref<platform::SpriteRenderer>> backgroundRenderers_;
    std::vector<platform::Color> backgroundOriginals_;
    std::vector<platform::Ref<platform::SpriteRenderer>> starRenderers_;
    platform::Ref<platform::GameObject> rain_;
};

class EndlessSpartas : public EndlessDeads {
public:
    EndlessSpartas();
    std::string TypeName() const override { return "EndlessSpartas"; }
};

// The star holder of the night background.
class EndlessDeadsNightBackground : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> stars;
    std::string TypeName() const override { return "EndlessDeadsNightBackground"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

namespace platform {
class ComponentRegistry;
}
void RegisterEndlessLevelComponents(platform::ComponentRegistry& registry);
