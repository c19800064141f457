#pragma once
// The level generator of the campaign levels past the last authored one (CampaignData::genLevel):
// both armies of such a level are drawn against point budgets that grow with the level number.
//
// GenLevelConfig: the settings, from the remote key "levelConfig" (built-in default in
// RemoteData). GenerateLevelData: one side of one level, generated at construction or read back
// from the store ("friendly_data_level_" / "enemy_data_level_" + level) while the settings'
// version is the one the side was generated under. UnitGenBase: the soldier draw.
//
// Numbers: the budgets and the wave split are computed in single precision, one rounding per
// operation, ties to even. Remote settings are clamped before use (at least one wave, budgets
// and wave counts under a ceiling) and every clamp is logged.
//
// Each stored side carries the version it was generated under ("version" in the record), so a
// new settings version regenerates every level, not only the first one generated after the
// change. The per-side keys "version_friend_level_config" / "version_enemy_level_config" are
// still written (older records without a version of their own are judged by them). A stored
// side that does not parse is logged ("ex saveTeams: ..."), kept aside under its key +
// "_damaged", regenerated and written again.
#include <string>
#include <utility>
#include <vector>

#include "battle/Level.h"
#include "core/UnitType.h"

namespace platform {
class FieldVisitor;
class JsonValue;
}  // namespace platform

struct GenLevelConfig {
    bool isTest = false;
    int version = 1;
    int targetLevel = 1;
    int baseStartPoint = 40;
    int baseSpawnPoint = 200;
    int baseWave = 5;
    int timeSpawn = 30;
    float percenTageEachWave = 0;
    float reductionPercent = 0;
    float increaseRate = 0.01f;
    float percentspawnGold = 0.6f;
    float percentstartGold = 0.8f;
    void VisitFields(platform::FieldVisitor& v);

    // The settings in a JSON object, member by member; absent members keep the values above.
    static GenLevelConfig FromValue(const platform::JsonValue& value);
    // The settings a generated level is built from: the remote configuration's parsed settings
    // when they exist, otherwise those of the current (cached or built-in) "levelConfig" text.
    static GenLevelConfig Current();
};

// The same shape as the level's build target; declared beside the generator, not used by it.
struct AiBuildTarget {
    UnitTypes::Type unitType = UnitTypes::MINION;
    int numberOfUnit = 0;
};

class UnitGenBase {
public:
    static constexpr int MAX_QUANTITY_UNIT = 10;  // most soldiers of one kind in one draw
    struct Entry {
        UnitTypes::Type type;
        int points;
        int gold;
    };
    // Point cost and gold value per kind; the order is the pool order of the draw.
    static const std::vector<Entry>& dicStatUnits();
    static const std::vector<UnitTypes::Type> listRangeUnits;
    static const std::vector<UnitTypes::Type> listBossUnits;
    static const std::vector<UnitTypes::Type> listTankUnits;

    virtual ~UnitGenBase() = default;
    static int Points(UnitTypes::Type type);
    static int Gold(UnitTypes::Type type);

    // Soldiers worth exactly `totalPoints` points for wave `wave` of `totalWave`.
    std::vector<std::pair<UnitTypes::Type, int>> GetRandomUnitsAndQuantities(int totalPoints, int wave, int totalWave);
    std::vector<UnitTypes::Type> GetListRandomUnits(int totalPoints, int wave, int totalWave);
    std::vector<UnitTypes::Type> GetArrayRandomUnits(int totalPoints, int wave, int totalWave) {
        return GetListRandomUnits(totalPoints, wave, totalWave);
    }
    // The sum of the gold values of every soldier in the groups.
    int GenStartingGold(const std::vector<Level::SpawnGroup>& groups) const;
    int GenStartingPoint(const Level::SpawnGroup& group) const;
};

class UnitGenNormal : public UnitGenBase {};

class GenerateLevelData {
public:
    static constexpr const char* FRIENDLY_SAVE_LEVEL_DATA = "friendly_data_level_{0}";
    static constexpr const char* ENEMY_SAVE_LEVEL_DATA = "enemy_data_level_{0}";
    static constexpr const char* VERSION_FRIEND_LEVEL_CONFIG = "version_friend_level_config";
    static constexpr const char* VERSION_ENEMY_LEVEL_CONFIG = "version_enemy_level_config";
    // Ceilings for remote settings: budgets in points, waves per side.
    static constexpr int MAX_POINTS = 20000;
    static constexpr int MAX_WAVES = 100;

    GenerateLevelData(const GenLevelConfig& levelConfig, bool isFriend);

    GenLevelConfig levelConfig;
    int waves = 5;
    int startPoint = 40;
    int spawnPoint = 200;
    // Set when the side came from the store instead of being drawn now.
    bool fromStore = false;

    // Copies the generated unit kinds, starting units, spawn groups and starting gold into
    // `target`; the template's other settings stay.
    Level::TeamVariables GetTeamVariables(Level::TeamVariables target) const;
    const Level::TeamVariables& teamVariables() const { return _teamVariables; }

    static std::string GetStrLevel(bool isFriendly, int level);
    static std::string VersionKey(bool isFriendly);

    // Splits `total` points over `waves` waves, moving percent p of each wave's points to the
    // later waves (p shrinking by r percent from wave to wave); the waves add up to `total`.
    static std::vector<int> SplitWaves(int total, int waves, float p, float r);
    // The three budgets of a side at `config.targetLevel` (clamped, each clamp logged).
    static void Budgets(const GenLevelConfig& config, bool isFriendly, int& startPoint, int& spawnPoint, int& waves);

private:
    void Generate();
    bool ReadStored();
    void SaveData();

    Level::TeamVariables _teamVariables;
    UnitGenNormal _unitGenBase;
    int _countUnits = 0;
    bool _isFriendly = false;
};
