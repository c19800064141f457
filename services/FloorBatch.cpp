/*
 * Turns a title-data batch text into level entries and picks the one for a given progress. Parse
 * reads the whole batch, building each wave's groups through ParseGroup, and Pick then copies out
 * a single entry. Nothing is kept between calls, so the caller holds the parsed list.
 */
#include "services/FloorBatch.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* kLog = "floors";
using platform::JsonValue;

std::vector<std::string> Texts(const JsonValue* list) {
    std::vector<std::string> out;
    if (!list || !list->IsArray()) return out;
    for (const JsonValue& v : list->Elements()) out.push_back(v.AsString());
    return out;
}

// The kind can come as a number or a name, and a name that parses wins. With an unknown name the
// number counts, and a number outside the range leaves MINION.
UnitTitleData ParseGroup(const JsonValue& g) {
    UnitTitleData group;
    const int number = g.Get("type").AsInt(0);
    if (number >= 0 && number < UnitTypes::Count) group.type = static_cast<UnitTypes::Type>(number);
    group.typeStr = g.Get("typeStr").AsString();
    UnitTypes::Type named;
    if (!group.typeStr.empty() && UnitTypes::Parse(group.typeStr, named)) group.type = named;
    group.level = g.Get("level").AsInt(0);
    group.total = g.Get("total").AsInt(0);
    return group;
}

}  // namespace

std::vector<LevelDataST> FloorBatch::Parse(std::string_view text, bool survival) {
    std::vector<LevelDataST> out;
    // An empty text returns quietly; only a text with the wrong shape is logged as an error.
    if (text.empty()) return out;
    std::optional<JsonValue> doc = platform::Json::Parse(text, "floor batch");
    // datas points into doc, so doc must stay alive until the loop ends.
    const JsonValue* datas = doc && doc->IsObject() ? doc->Find("Datas") : nullptr;
    if (!datas || !datas->IsArray()) {
        platform::Log::Error(kLog, "the batch is not {\"Datas\": [...]}: it holds no level");
        return out;
    }
    for (const JsonValue& e : datas->Elements()) {
        LevelDataST entry;
        entry.gold = e.Get("gold").AsInt(0);
        entry.power = e.Get("power").AsFloat(0);
        // The struct's own default is 0, so 5 is set here for entries without "summon"; an
        // explicit 0 stays 0.
        entry.summon = 5;
        if (const JsonValue* s = e.Find("summon")) entry.summon = s->AsInt(5);
        if (survival) {
            if (const JsonValue* s = e.Find("startLevel")) entry.startLevel = s->AsInt(0);
            entry.friendPercents = Texts(e.Find("friendPercents"));
            entry.enemyPercents = Texts(e.Find("enemyPercents"));
        }
        if (const JsonValue* waves = e.Find("floorDatas"); waves && waves->IsArray()) {
            for (const JsonValue& w : waves->Elements()) {
                FloorData wave;
                wave.power = w.Get("power").AsFloat(0);
                wave.time = w.Get("time").AsFloat(0);
                if (const JsonValue* groups = w.Find("unitDatas"); groups && groups->IsArray())
                    for (const JsonValue& g : groups->Elements()) wave.unitDatas.push_back(ParseGroup(g));
                entry.floorDatas.push_back(std::move(wave));
            }
        }
        // Added even without waves, so an entry's index keeps matching its level's place in the
        // batch.
        out.push_back(std::move(entry));
    }
    return out;
}

// Progress 67 picks index 7 (67 mod 30). A negative progress gives a negative remainder and so,
// like a short batch, the empty entry, whose summon is 0 rather than 5.
LevelDataST FloorBatch::Pick(const std::vector<LevelDataST>& batch, int progress) {
    const int index = progress % kEntries;
    if (index >= 0 && index < static_cast<int>(batch.size())) return batch[static_cast<std::size_t>(index)];
    return LevelDataST{};
}
