/*
 * Builds default configuration texts as JSON and gives uniform access to the members of
 * RemoteData. The key list in RemoteDataKeys.inc is expanded twice with different meanings of
 * REMOTE_KEY: VisitMembers hands each entry's name and variable to a visitor, and ResetToDefaults
 * assigns each entry its default. The loader's cache reading, cache writing and merging all go
 * through VisitMembers, so a listed key takes part in all three without code of its own.
 */
#include "services/RemoteData.h"

#include <utility>
#include <vector>

#include "core/Currency.h"
#include "platform/json/Json.h"

using platform::JsonValue;

namespace {

// The currency is written as its enum number, so renumbering Currency changes the meaning of texts
// already cached or served.
JsonValue Reward(Currency currency, int amount) {
    JsonValue r = JsonValue::MakeObject();
    r.AddMember("currency", static_cast<int>(currency));
    r.AddMember("reward", amount);
    return r;
}

// Puts the array under "Datas" in an object. The hidden box, adverts pass and meat texts use this
// shape; the missions and daily rewards are bare arrays, and Mission::ParseList rejects anything
// but an array.
JsonValue Wrapped(JsonValue array) {
    JsonValue doc = JsonValue::MakeObject();
    doc.AddMember("Datas", std::move(array));
    return doc;
}

struct Grant {
    Currency currency;
    int amount;
};

}  // namespace

// Flattens the pool into one list of 35 entries, 7, 9, 10 and 9 by rarity. Repeated grants, such
// as the two of 100 gems under COMMON, stay separate entries.
std::string RemoteData::DefaultHiddenBoxRw() {
    using C = Currency;
    // By rarity: COMMON 0, RACE 1, EPIC 2, LEGENDARY 3.
    const std::vector<std::vector<Grant>> pool = {
        {{C::GEM, 100}, {C::GOLD, 250}, {C::MINER_GOLD_RUSH, 1}, {C::THE_ELITE, 1}, {C::ZEDUVUDURI_RAGE, 1},
         {C::GEM, 100}, {C::GOLD, 250}},
        {{C::GEM, 250}, {C::SPIN, 1}, {C::GOLD, 500}, {C::MINER_GOLD_RUSH, 2}, {C::MINER_GOLD_RUSH, 2},
         {C::ZEDUVUDURI_RAGE, 2}, {C::PELTHAR_RAIN, 1}, {C::VEZUZIDA_MADNESS, 2}, {C::SPAWN_OLMIRA, 1}},
        {{C::SPIN, 4}, {C::GEM, 1200}, {C::GEM, 1300}, {C::GOLD, 2000}, {C::THE_ANCIENT_GIANT, 4},
         {C::THANOS_GIANT, 4}, {C::ZOMBIE_TANK_SUMMON, 4}, {C::ZOMBIE_RIDER, 4}, {C::GOLD, 2200}, {C::GOLD, 2300}},
        {{C::GEM, 2200}, {C::THANOS_GIANT, 6}, {C::THE_ANCIENT_GIANT, 6}, {C::ZOMBIE_TANK_SUMMON, 6},
         {C::SPAWN_OLMIRA, 8}, {C::ZOMBIE_RIDER, 6}, {C::GOLD, 6000}, {C::GOLD, 6200}, {C::GOLD, 6600}},
    };
    JsonValue list = JsonValue::MakeArray();
    // The position in the pool becomes the "type" number, so inserting or moving an inner list
    // changes the rarity of those after it.
    for (std::size_t rarity = 0; rarity < pool.size(); ++rarity) {
        for (const Grant& g : pool[rarity]) {
            JsonValue entry = JsonValue::MakeObject();
            entry.AddMember("ID", 0);
            entry.AddMember("type", static_cast<int>(rarity));
            entry.AddMember("reward", Reward(g.currency, g.amount));
            list.Append(std::move(entry));
        }
    }
    return platform::Json::Dump(Wrapped(std::move(list)));
}

// Produces the form that Mission::ParseList reads: ids spelled as in its name table and positive
// amounts. Each pair of id and amount occurs once, because the claimed flag is stored per pair and
// two equal ones would share it.
std::string RemoteData::DefaultMissions() {
    JsonValue list = JsonValue::MakeArray();
    auto add = [&list](const char* id, const char* title, int amount, int reward) {
        JsonValue m = JsonValue::MakeObject();
        m.AddMember("id", id);
        m.AddMember("title", title);
        m.AddMember("amount", amount);
        m.AddMember("reward", reward);
        list.Append(std::move(m));
    };
    // Pairs of goal and reward: {5, 2} means 2 gems for 5 kills.
    const std::pair<int, int> kills[] = {{5, 2},     {20, 10},   {50, 15},     {100, 30},    {300, 35},
                                         {500, 50},  {1000, 75}, {5000, 150},  {20000, 300}, {50000, 500}};
    for (auto [amount, reward] : kills) add("KILL_ENEMY", "Kill {0} Enemy", amount, reward);
    // Every odd level 1 .. 265: 30 gems up to level 11, then 15 more every ten levels.
    for (int level = 1; level <= 265; level += 2) {
        // The division drops the remainder: levels 13 to 21 give 30 + 15 * 1 = 45, level 23 gives
        // 60, and level 265 gives 30 + 15 * 26 = 420.
        int reward = level <= 11 ? 30 : 30 + 15 * ((level - 3) / 10);
        add("LEVEL_NORMAL_COMPLETE", "Complete level {0} on Normal mode", level, reward);
    }
    return platform::Json::Dump(list);
}

// Ten entries in day order. Here the currency is written by name, as in "GEM", not by number as in
// Reward.
std::string RemoteData::DefaultDailyReward() {
    const std::pair<const char*, int> days[] = {{"GEM", 300},         {"MEAT", 500},         {"GEM", 550},
                                                {"MEAT", 1000},       {"THANOS_GIANT", 3},   {"SPAWN_OLMIRA", 7},
                                                {"GEM", 800},         {"MEAT", 1400},        {"GEM", 1400},
                                                {"GEM", 2000}};
    JsonValue list = JsonValue::MakeArray();
    for (auto [type, reward] : days) {
        JsonValue d = JsonValue::MakeObject();
        d.AddMember("type", type);
        d.AddMember("reward", reward);
        list.Append(std::move(d));
    }
    return platform::Json::Dump(list);
}

// The adjacent literals join with nothing between them, so each piece but the last must end with
// its own comma. The result must remain a JSON object, or RemoteConfig::ParseLevelConfig ignores
// it.
std::string RemoteData::DefaultLevelConfig() {
    return R"({"version":8,"targetLevel":400,"baseStartPoint":10,"baseSpawnPoint":120,"baseWave":5,"timeSpawn":45,)"
           R"("percenTageEachWave":15,"reductionPercent":20,"increaseRate":0.01,"percentstartGold":0.8,)"
           R"("percentspawnGold":0.7})";
}

std::string RemoteData::DefaultAdsPass() {
    using C = Currency;
    // Each tier pairs an advert count with its grant. The counts rise by 1 up to 10, then by 5
    // from 15 to 175, which makes 43 tiers with no count used twice.
    const std::pair<int, Grant> tiers[] = {
        {1, {C::GEM, 200}},          {2, {C::MINER_GOLD_RUSH, 1}},    {3, {C::VEZUZIDA_MADNESS, 1}},
        {4, {C::MEAT, 400}},         {5, {C::GEM, 500}},              {6, {C::SPIN, 1}},
        {7, {C::GOLD, 5000}},        {8, {C::KEY, 2}},                {9, {C::GEM, 250}},
        {10, {C::GOLDEN_VEZUZIDA, 2}},
        {15, {C::GOLD, 1500}},       {20, {C::MEAT, 1000}},           {25, {C::THANOS_GIANT, 2}},
        {30, {C::ZOMBIE_RIDER, 2}},  {35, {C::SPIN, 2}},              {40, {C::KEY, 2}},
        {45, {C::GEM, 2000}},        {50, {C::GOLD, 10000}},          {55, {C::MEAT, 1500}},
        {60, {C::THE_ELITE, 3}},
        {65, {C::MINER_GOLD_RUSH, 5}}, {70, {C::PELTHAR_RAIN, 2}},    {75, {C::GEM, 800}},
        {80, {C::GOLD, 15000}},      {85, {C::THE_ANCIENT_GIANT, 3}}, {90, {C::KEY, 5}},
        {95, {C::GEM, 1000}},        {100, {C::GOLD, 20000}},         {105, {C::MEAT, 2000}},
        {110, {C::PELTHAR_RAIN, 6}},
        {115, {C::ZOMBIE_TANK_SUMMON, 4}}, {120, {C::GEM, 3000}},     {125, {C::GOLD, 25000}},
        {130, {C::SPIN, 5}},         {135, {C::KEY, 9}},              {140, {C::GOLD, 30000}},
        {145, {C::MEAT, 6000}},      {150, {C::THANOS_GIANT, 5}},     {155, {C::ZOMBIE_TANK_SUMMON, 5}},
        {160, {C::ZOMBIE_RIDER, 5}}, {165, {C::STATUE_TURRET, 8}},    {170, {C::GEM, 5000}},
        {175, {C::GOLD, 50000}},
    };
    JsonValue list = JsonValue::MakeArray();
    for (const auto& [ads, grant] : tiers) {
        JsonValue t = JsonValue::MakeObject();
        t.AddMember("AdsTimeToClaimable", ads);
        t.AddMember("rewardData", Reward(grant.currency, grant.amount));
        list.Append(std::move(t));
    }
    return platform::Json::Dump(Wrapped(std::move(list)));
}

std::string RemoteData::DefaultMeatData() {
    // Card kinds: ADS 0 (meat for a rewarded advert), GEM 1 (meat for gems).
    JsonValue list = JsonValue::MakeArray();
    // Takes three plain ints, so swapped arguments would still compile: add(1, 900, 600) is 900
    // meat for 600 gems. The advert card carries a gem price of 0.
    auto add = [&list](int iap, int meat, int gem) {
        JsonValue c = JsonValue::MakeObject();
        c.AddMember("iap", iap);
        c.AddMember("meat", meat);
        c.AddMember("gem", gem);
        list.Append(std::move(c));
    };
    add(0, 400, 0);
    add(1, 900, 600);
    return platform::Json::Dump(Wrapped(std::move(list)));
}

// Passes each variable by reference, so a visitor can read or overwrite it; its C++ type picks the
// Member overload.
void RemoteData::VisitMembers(RemoteDataVisitor& visitor) {
// #name turns the identifier itself into the text used for the cache entry and the remote key.
// Renaming a member therefore cuts it off from its stored value and from the remote value of the
// old name.
#define REMOTE_KEY(type, name, def) visitor.Member(#name, name);
#include "services/RemoteDataKeys.inc"
#undef REMOTE_KEY
}

// Changes only the variables in memory; entries in the preference store stay and would be read
// again by RemoteConfig::LoadFromPrefs.
void RemoteData::ResetToDefaults() {
#define REMOTE_KEY(type, name, def) name = def;
#include "services/RemoteDataKeys.inc"
#undef REMOTE_KEY
}
