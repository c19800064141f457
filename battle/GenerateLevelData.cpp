/*
 * Draws one side's army for a generated level from point budgets, or reads it back from the
 * preference store. Constructing a GenerateLevelData runs the whole path: Generate tries
 * ReadStored and, if that yields nothing usable, computes Budgets, divides the spawn budget with
 * SplitWaves, lets UnitGenBase turn each share into soldiers and finishes in SaveData.
 * GetTeamVariables then hands the result out. The unit table feeds the cost lookup, the gold
 * lookup and the draw alike, so an edit to it shifts all three.
 */
#include "battle/GenerateLevelData.h"

#include <algorithm>
#include <cmath>

#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"

using T = UnitTypes::Type;

namespace {

constexpr const char* kLog = "levelgen";

// Ties to even (the default rounding mode); the callers keep the value in int range.
int RoundEven(float x) { return static_cast<int>(std::nearbyint(x)); }

// floor(x) as a budget in [0, ceiling]; NaN reads as 0. Logs a clamp.
int ClampedFloor(float x, int floorValue, int ceiling, const char* what, int level) {
    const float f = std::floor(x);
    // The negated comparison also catches NaN, which fails every ordered comparison. Both limits
    // are tested before the cast, because converting a float outside int range is undefined.
    if (!(f >= static_cast<float>(floorValue))) {
        platform::Log::Warning(kLog, "levelConfig: %s at level %d is %g, clamped to %d", what, level,
                               static_cast<double>(x), floorValue);
        return floorValue;
    }
    if (f > static_cast<float>(ceiling)) {
        platform::Log::Warning(kLog, "levelConfig: %s at level %d is %g, clamped to %d", what, level,
                               static_cast<double>(x), ceiling);
        return ceiling;
    }
    return static_cast<int>(f);
}

float ClampedPercent(float v, const char* what) {
    if (v >= 0.0f && v <= 100.0f) return v;
    const float c = v > 100.0f ? 100.0f : 0.0f;  // NaN and negatives: 0
    platform::Log::Warning(kLog, "levelConfig: %s %g clamped to %g", what, static_cast<double>(v), static_cast<double>(c));
    return c;
}

std::string Format(const char* pattern, int level) {
    std::string s = pattern;
    // Only the first {0} is replaced. A pattern without one comes back unchanged, which would put
    // all levels under one store key.
    const std::size_t at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(level));
    return s;
}

}  // namespace

void GenLevelConfig::VisitFields(platform::FieldVisitor& v) {
    // The strings are the JSON member names, so their spelling has to match the settings record,
    // odd capitals included.
    v.Visit("isTest", isTest);
    v.Visit("version", version);
    v.Visit("targetLevel", targetLevel);
    v.Visit("baseStartPoint", baseStartPoint);
    v.Visit("baseSpawnPoint", baseSpawnPoint);
    v.Visit("baseWave", baseWave);
    v.Visit("timeSpawn", timeSpawn);
    v.Visit("percenTageEachWave", percenTageEachWave);
    v.Visit("reductionPercent", reductionPercent);
    v.Visit("increaseRate", increaseRate);
    v.Visit("percentspawnGold", percentspawnGold);
    v.Visit("percentstartGold", percentstartGold);
}

GenLevelConfig GenLevelConfig::FromValue(const platform::JsonValue& value) {
    GenLevelConfig config;
    platform::Json::FromValue(value, config);
    return config;
}

GenLevelConfig GenLevelConfig::Current() {
    // Sources in falling priority: settings already parsed by RemoteConfig, then the RemoteData
    // text if it parses to an object, then the built-in text, and last the defaults in the struct.
    if (RemoteConfig* rc = RemoteConfig::instance.get(); rc && rc->genLevelConfig) return FromValue(*rc->genLevelConfig);
    if (std::optional<platform::JsonValue> v = platform::Json::Parse(RemoteData::levelConfig, "levelConfig");
        v && v->IsObject())
        return FromValue(*v);
    if (std::optional<platform::JsonValue> v = platform::Json::Parse(RemoteData::DefaultLevelConfig(), "levelConfig"))
        return FromValue(*v);
    return {};
}

// ---------------------------------------------------------------- the draw

const std::vector<UnitGenBase::Entry>& UnitGenBase::dicStatUnits() {
    // Built on the first call, so it does not depend on the initialization order of other globals.
    // Each cost must be above zero because the draw divides by it, and at least one kind must cost
    // 1 so that any remainder can be spent.
    static const std::vector<Entry> table = {
        {T::MINION, 1, 100},
        {T::ZEDUVUDURI, 2, 125},
        {T::ARCHER, 4, 250},
        {T::VEZUZIDA, 8, 350},
        {T::VORAKEL, 14, 650},
        {T::GIANT, 18, 800},
        {T::ZEDUVUDURI_GENERAL, 5, 310},
        {T::GIANT_BOSS, 80, 3500},
        {T::GIANT_LEADER, 35, 1550},
        {T::VEZUZIDA_GOLD, 12, 525},
        {T::VEZUZIDA_ELITE, 5, 220},
        {T::ARCHER_ELITE, 4, 250},
        {T::ZOMBIE, 1, 100},
        {T::ZOMBIE_RISER, 3, 180},
        {T::ZOMBIE_TANK, 7, 430},
        {T::ZOMBIE_THROWER, 3, 180},
        {T::ZOMBIE_RUNNER, 3, 180},
        {T::ZOMBIE_RISER_CRAWLER, 2, 130},
        {T::ZOMBIE_KAI, 12, 560},
        {T::OLMIRA, 8, 500},
        {T::ZOMBIE_LEADER, 20, 1250},
        {T::ZOMBIE_TANK_LEADER, 22, 1375},
        {T::VEZUZIDA_KELDRIN, 12, 525},
        {T::ZEDUVUDURI_ENDLESS_DEADS, 10, 625},
        {T::THANOS_LEADER, 80, 3500},
        {T::ZOMBIE_TANK_SUMMON, 60, 2800},
        {T::ZOMBIE_RIDER, 80, 3000},
        {T::ZEUS, 6, 375},
    };
    return table;
}

// Kinds in this list and in listBossUnits need an entry in dicStatUnits: the draw can pick them
// directly, and a missing one would have cost 0 and cause a division by zero.
const std::vector<T> UnitGenBase::listRangeUnits = {T::ARCHER, T::ZEUS};
const std::vector<T> UnitGenBase::listBossUnits = {T::GIANT_BOSS, T::GIANT_LEADER, T::VORAKEL, T::ZOMBIE_KAI,
                                                   T::ZOMBIE_RIDER};
const std::vector<T> UnitGenBase::listTankUnits = {};

int UnitGenBase::Points(T type) {
    for (const Entry& e : dicStatUnits())
        if (e.type == type) return e.points;
    // Kinds outside the table, such as MINER, count as 0 points.
    return 0;
}

int UnitGenBase::Gold(T type) {
    for (const Entry& e : dicStatUnits())
        if (e.type == type) return e.gold;
    return 0;
}

std::vector<std::pair<T, int>> UnitGenBase::GetRandomUnitsAndQuantities(int totalPoints, int wave, int totalWave) {
    std::vector<T> all;
    for (const Entry& e : dicStatUnits()) all.push_back(e.type);
    std::vector<T> pool = all;
    // Later waves are likelier to open with a ranged or boss kind. For wave 2 of 5 the ratio is
    // 0.4, so the ranged chance is drawn between 0.32 and 0.4 and the boss chance between 0.2 and
    // 0.4.
    const float ratio = totalWave > 0 ? static_cast<float>(wave) / static_cast<float>(totalWave) : 1.0f;
    const float rangeChance = platform::Random::Range(0.8f * ratio, ratio);
    const float bossChance = platform::Random::Range(0.5f * ratio, ratio);
    std::vector<T> first;
    if (platform::Random::value() < rangeChance)
        first.push_back(listRangeUnits[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(listRangeUnits.size())))]);
    if (platform::Random::value() < bossChance)
        first.push_back(listBossUnits[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(listBossUnits.size())))]);

    std::vector<std::pair<T, int>> counts;
    int spent = 0;
    // Purchases never exceed what is left, so the loop ends with the budget spent exactly. A total
    // of zero or less skips it and gives an empty list.
    while (spent < totalPoints) {
        const int at = platform::Random::Range(0, static_cast<int>(pool.size()));
        T kind = pool[static_cast<std::size_t>(at)];
        // Preselected kinds go ahead of the random pick, ranged before boss. One that is too
        // expensive is dropped without a retry.
        if (!first.empty()) {
            kind = first.front();
            first.erase(first.begin());
        }
        const int cost = Points(kind);
        const int affordable = (totalPoints - spent) / cost;
        const int most = std::min(affordable, MAX_QUANTITY_UNIT);
        if (most >= 1) {
            const bool boss = std::find(listBossUnits.begin(), listBossUnits.end(), kind) != listBossUnits.end();
            // With 40 points left, ARCHER at 4 is affordable 10 times, giving 4 to 10 soldiers;
            // VORAKEL at 14 is affordable twice, giving exactly 2. The minimum cannot pass the
            // maximum, since each raised minimum requires at least that many to be affordable.
            const int least = boss && affordable >= 2 ? 2 : (affordable >= 4 ? 4 : 1);
            const int n = platform::Random::Range(least, most + 1);  // in [least, most]
            // A kind can return after the pool is refilled, so its count is merged here and may
            // exceed MAX_QUANTITY_UNIT in total.
            auto it = std::find_if(counts.begin(), counts.end(), [kind](const auto& c) { return c.first == kind; });
            if (it == counts.end())
                counts.emplace_back(kind, n);
            else
                it->second += n;
            spent += n * cost;
        }
        // The kind leaves the pool even when nothing was bought. This guarantees progress:
        // unaffordable kinds run out and the cost-1 kinds get their turn before the refill.
        pool.erase(std::remove(pool.begin(), pool.end(), kind), pool.end());
        if (pool.empty()) pool = all;
    }
    return counts;
}

std::vector<T> UnitGenBase::GetListRandomUnits(int totalPoints, int wave, int totalWave) {
    std::vector<T> out;
    for (const auto& [kind, count] : GetRandomUnitsAndQuantities(totalPoints, wave, totalWave))
        out.insert(out.end(), static_cast<std::size_t>(count), kind);
    return out;
}

int UnitGenBase::GenStartingGold(const std::vector<Level::SpawnGroup>& groups) const {
    int gold = 0;
    for (const Level::SpawnGroup& g : groups)
        for (T t : g.units) gold += Gold(t);
    return gold;
}

int UnitGenBase::GenStartingPoint(const Level::SpawnGroup& group) const {
    int points = 0;
    for (T t : group.units) points += Points(t);
    return points;
}

// ---------------------------------------------------------------- one side

GenerateLevelData::GenerateLevelData(const GenLevelConfig& config, bool isFriend)
    : levelConfig(config), _isFriendly(isFriend) {
    // Runs after the member initializers, since Generate needs both levelConfig and _isFriendly.
    // Construction therefore reads the preferences and may write them.
    Generate();
}

std::string GenerateLevelData::GetStrLevel(bool isFriendly, int level) {
    return Format(isFriendly ? FRIENDLY_SAVE_LEVEL_DATA : ENEMY_SAVE_LEVEL_DATA, level);
}

std::string GenerateLevelData::VersionKey(bool isFriendly) {
    return isFriendly ? VERSION_FRIEND_LEVEL_CONFIG : VERSION_ENEMY_LEVEL_CONFIG;
}

void GenerateLevelData::Budgets(const GenLevelConfig& c, bool isFriendly, int& start, int& spawn, int& waveCount) {
    const float level = static_cast<float>(c.targetLevel);
    const float rate = c.increaseRate;
    const float baseStart = static_cast<float>(c.baseStartPoint);
    const float baseSpawn = static_cast<float>(c.baseSpawnPoint);
    const float baseWave = static_cast<float>(c.baseWave);
    // One rounding per operation, left to right, as written.
    float s = rate * baseStart;
    s = s * level;
    s = s + baseStart;
    float p = rate * baseSpawn;
    p = p * level;
    p = p + baseSpawn;
    float w = rate * baseWave;
    w = w * 0.1f;
    w = w * level;
    w = w + baseWave;
    start = ClampedFloor(s, 0, MAX_POINTS, "startPoint", c.targetLevel);
    spawn = ClampedFloor(p, 0, MAX_POINTS, "spawnPoint", c.targetLevel);
    waveCount = ClampedFloor(w, 1, MAX_WAVES, "waves", c.targetLevel);
    if (isFriendly) {
        // Despite its name this setting scales points, and it is a fraction, not a percentage: 0.6
        // of 302 is 181.2, so 181. A share out of range or NaN goes through ClampedFloor instead,
        // which keeps RoundEven within int range.
        const float share = c.percentspawnGold * static_cast<float>(spawn);
        if (share >= 0.0f && share <= static_cast<float>(MAX_POINTS))
            spawn = RoundEven(share);
        else
            spawn = ClampedFloor(share, 0, MAX_POINTS, "spawnPoint", c.targetLevel);
    }
}

std::vector<int> GenerateLevelData::SplitWaves(int total, int waveCount, float p, float r) {
    // Guards the division below and the call to back() at the end.
    if (waveCount < 1) waveCount = 1;
    std::vector<int> wave(static_cast<std::size_t>(waveCount), total / waveCount);
    auto sum = [&wave] {
        int s = 0;
        for (int x : wave) s += x;
        return s;
    };
    for (int k = 0; k < waveCount; ++k) {
        const std::size_t ks = static_cast<std::size_t>(k);
        float part = p / 100.0f;
        // Measures what the total leaves for this wave given the others as they stand, so earlier
        // rounding drift is taken into account. For total 100, 4 waves, p 20 and r 50, the waves
        // start at 25 each and the first cut is 5.
        part = part * static_cast<float>(total - sum() + wave[ks]);
        const int cut = RoundEven(part);
        wave[ks] -= cut;
        if (k != waveCount - 1) {
            // Rounding the share can overshoot: a cut of 5 over three later waves adds 2 to each,
            // making the sum 101.
            const int share = RoundEven(static_cast<float>(cut) / static_cast<float>(waveCount - k - 1));
            for (std::size_t j = ks + 1; j < wave.size(); ++j) wave[j] += share;
            float keep = r / 100.0f;
            keep = 1.0f - keep;
            p = p * keep;
        } else {
            const int add = (total - sum()) / waveCount;
            for (int& x : wave) x += add;
        }
    }
    // The last wave absorbs the remaining difference, making the sum exact. The example above ends
    // as 20, 24, 28, 28; with p at 0, 302 over 5 waves gives 60 four times and then 62.
    wave.back() += total - sum();
    return wave;
}

bool GenerateLevelData::ReadStored() {
    const std::string key = GetStrLevel(_isFriendly, levelConfig.targetLevel);
    if (!platform::Prefs::HasKey(key)) return false;
    const std::string text = platform::Prefs::GetString(key);
    std::string error;
    std::optional<platform::JsonValue> value = platform::Json::ParseQuiet(text, &error);
    std::vector<std::string> problems;
    Level::TeamVariables stored;
    if (!value || !value->IsObject() || !platform::Json::FromValue(*value, stored, &problems) || !problems.empty()) {
        if (error.empty()) error = !value || !value->IsObject() ? "not a JSON object" : problems.front();
        platform::Log::Warning(kLog, "ex saveTeams: %s (%s); kept aside as %s_damaged, generated again", error.c_str(),
                               key.c_str(), key.c_str());
        // Not flushed here; the Save at the end of SaveData covers it, as Generate goes on to a
        // new draw. A later damaged record for the same key replaces this copy.
        platform::Prefs::SetString(key + "_damaged", text);
        return false;
    }
    // The version the side was generated under; records without one go by the side's key.
    const platform::JsonValue* own = value->Find("version");
    const int version = own && own->IsNumber() ? own->AsInt() : platform::Prefs::GetInt(VersionKey(_isFriendly), 0);
    // An outdated version or an empty list leads to a new draw without a warning or a kept copy.
    if (version != levelConfig.version || stored.spawnGroups.empty() || stored.unitTypes.empty()) return false;
    // The member is replaced only once all checks have passed. On this path startPoint and
    // spawnPoint keep their initial values; only waves is brought in line with the stored groups.
    _teamVariables = std::move(stored);
    waves = static_cast<int>(_teamVariables.spawnGroups.size());
    return true;
}

void GenerateLevelData::Generate() {
    // Test mode skips reading but not saving, so each test run overwrites the stored side.
    if (!levelConfig.isTest && ReadStored()) {
        fromStore = true;
        return;
    }
    // Must follow ReadStored, which falls back on this key for a record without its own version;
    // written earlier, it would make such a record look current.
    platform::Prefs::SetInt(VersionKey(_isFriendly), levelConfig.version);
    _countUnits = 0;
    _teamVariables = Level::TeamVariables{};

    Budgets(levelConfig, _isFriendly, startPoint, spawnPoint, waves);
    _teamVariables.unitTypes = {T::MINER, T::ZEDUVUDURI, T::ARCHER, T::VEZUZIDA, T::GIANT, T::VORAKEL, T::ZEUS};
    // Wave 1 of 1 gives a ratio of 1, so the starting army has the highest odds of a ranged or
    // boss kind.
    _teamVariables.startingUnits = _unitGenBase.GetArrayRandomUnits(startPoint, 1, 1);
    // The five miners come on top of the budget and cost no points.
    if (_isFriendly) _teamVariables.startingUnits.insert(_teamVariables.startingUnits.end(), 5, T::MINER);

    const std::vector<int> split =
        SplitWaves(spawnPoint, waves, ClampedPercent(levelConfig.percenTageEachWave, "percenTageEachWave"),
                   ClampedPercent(levelConfig.reductionPercent, "reductionPercent"));
    for (int i = 1; i <= waves; ++i) {
        Level::SpawnGroup group;
        group.hasSpawned = false;
        // Times count from the first interval: with timeSpawn 30 the groups get 30, 60, 90 and so
        // on.
        group.time = static_cast<float>(i * levelConfig.timeSpawn);
        group.units = _unitGenBase.GetArrayRandomUnits(split[static_cast<std::size_t>(i - 1)], i, waves);
        _countUnits += static_cast<int>(group.units.size());
        _teamVariables.spawnGroups.push_back(std::move(group));
    }
    // Needs the finished spawn groups, as the gold is a fraction of their value and ignores the
    // starting units. Ten MINION at 100 each with percentstartGold 0.8 give 800.
    _teamVariables.startingGold =
        _isFriendly ? RoundEven(levelConfig.percentstartGold * static_cast<float>(_unitGenBase.GenStartingGold(_teamVariables.spawnGroups)))
                    : 0;
    SaveData();
}

void GenerateLevelData::SaveData() {
    platform::JsonValue record = platform::Json::ToValue(_teamVariables);
    // ReadStored looks for this member to decide whether the record still fits the settings.
    record.Set("version", levelConfig.version);
    platform::Prefs::SetString(GetStrLevel(_isFriendly, levelConfig.targetLevel), platform::Json::Dump(record));
    platform::Prefs::Save();
}

Level::TeamVariables GenerateLevelData::GetTeamVariables(Level::TeamVariables target) const {
    // A generated field added to TeamVariables has to be copied here too, or callers keep the
    // template's value.
    target.unitTypes = _teamVariables.unitTypes;
    target.startingUnits = _teamVariables.startingUnits;
    target.spawnGroups = _teamVariables.spawnGroups;
    target.startingGold = _teamVariables.startingGold;
    return target;
}
