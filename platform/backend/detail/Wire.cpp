/*
 * Turns backend requests and results into JSON text and back. Encoders build an ordered document,
 * so members come out in the order written, and dump it. Decoders parse the text into an object
 * and read it through shared helpers, which replace an absent or wrongly typed text, integer or
 * list with an empty or zero value. A decoder reports false when the text is not an object or the
 * member its result depends on is unusable.
 */
#include "platform/backend/detail/Wire.h"

#include <nlohmann/json.hpp>

namespace platform::backend_detail {

using nlohmann::ordered_json;

namespace {

std::optional<ordered_json> ParseObject(std::string_view text) {
    // The last argument turns parse exceptions off; bad text then comes back as a discarded value,
    // which the check below catches.
    ordered_json doc = ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

std::string TextOf(const ordered_json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number written as 2.0 is not an integer to this check and gives 0.
int IntOf(const ordered_json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::vector<BackendStatistic> StatisticsOf(const ordered_json& o, const char* key) {
    std::vector<BackendStatistic> out;
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return out;
    for (const ordered_json& s : *it) {
        // Entries that are not objects are dropped, but an object without a Name is kept, with an
        // empty name.
        if (!s.is_object()) continue;
        out.push_back({TextOf(s, "Name"), IntOf(s, "Value")});
    }
    return out;
}

}  // namespace

std::string EncodeLogin(const BackendLoginRequest& request) {
    ordered_json o;
    o["CustomId"] = request.customId;
    o["CreateAccount"] = request.createAccount;
    o["GetProfile"] = request.wantProfile;
    o["GetStatistics"] = request.wantStatistics;
    return o.dump();
}

bool DecodeLogin(std::string_view text, BackendLoginResult& out) {
    std::optional<ordered_json> doc = ParseObject(text);
    if (!doc) return false;
    // Text that is not an object leaves the caller's result as it was; from here on the old
    // content is gone, even if a missing id then makes the call fail.
    out = BackendLoginResult{};
    out.playerId = TextOf(*doc, "PlayFabId");
    if (out.playerId.empty()) return false;
    out.newlyCreated = doc->value("NewlyCreated", false);
    auto profile = doc->find("Profile");
    if (profile != doc->end() && profile->is_object())
        out.profile = BackendProfile{TextOf(*profile, "PlayerId"), TextOf(*profile, "DisplayName"),
                                     TextOf(*profile, "AvatarUrl")};
    out.statistics = StatisticsOf(*doc, "Statistics");
    return true;
}

std::string EncodeStatistics(const std::vector<BackendStatistic>& statistics) {
    ordered_json list = ordered_json::array();
    // One statistic A of 5 becomes {"Statistics":[{"Name":"A","Value":5}]}; no statistics give an
    // empty array.
    for (const BackendStatistic& s : statistics) list.push_back({{"Name", s.name}, {"Value", s.value}});
    return ordered_json{{"Statistics", list}}.dump();
}

std::string EncodeBoardRequest(std::string_view statistic, int startPosition, int maxCount) {
    return ordered_json{{"StatisticName", statistic}, {"StartPosition", startPosition}, {"MaxResultsCount", maxCount}}
        .dump();
}

std::string EncodeAroundRequest(std::string_view statistic, int maxCount) {
    return ordered_json{{"StatisticName", statistic}, {"MaxResultsCount", maxCount}}.dump();
}

bool DecodeBoard(std::string_view text, std::vector<BackendLeaderboardEntry>& out) {
    std::optional<ordered_json> doc = ParseObject(text);
    if (!doc) return false;
    out.clear();
    auto rows = doc->find("Leaderboard");
    // An empty array is a valid board and gives true with no entries; a missing one gives false.
    if (rows == doc->end() || !rows->is_array()) return false;
    for (const ordered_json& row : *rows) {
        if (!row.is_object()) continue;
        BackendLeaderboardEntry e;
        e.playerId = TextOf(row, "PlayFabId");
        e.displayName = TextOf(row, "DisplayName");
        e.avatarUrl = TextOf(row, "AvatarUrl");
        e.position = IntOf(row, "Position");
        e.statValue = IntOf(row, "StatValue");
        auto profile = row.find("Profile");
        if (profile != row.end() && profile->is_object()) e.statistics = StatisticsOf(*profile, "Statistics");
        out.push_back(std::move(e));
    }
    return true;
}

std::string EncodeText(std::string_view member, std::string_view value) {
    return ordered_json{{std::string(member), value}}.dump();
}

std::string EncodeUserDataRequest(const std::optional<std::string>& playerId) {
    // Starting from an object matters when no id is given: the text is then {}, while an untouched
    // document would dump as null, which ParseObject refuses.
    ordered_json o = ordered_json::object();
    if (playerId) o["PlayFabId"] = *playerId;
    return o.dump();
}

std::string EncodeData(const BackendData& data) {
    // Empty data still gives {"Data":{}}, which DecodeData accepts.
    ordered_json o = ordered_json::object();
    for (const auto& [key, value] : data) o[key] = value;
    return ordered_json{{"Data", o}}.dump();
}

std::string EncodeKeys(const std::vector<std::string>& keys) { return ordered_json{{"Keys", keys}}.dump(); }

bool DecodeData(std::string_view text, BackendData& out) {
    std::optional<ordered_json> doc = ParseObject(text);
    if (!doc) return false;
    out.clear();
    auto data = doc->find("Data");
    if (data == doc->end() || !data->is_object()) return false;
    // Values that are not strings are left out without failing the call.
    for (auto it = data->begin(); it != data->end(); ++it)
        if (it->is_string()) out[it.key()] = it->get<std::string>();
    return true;
}

}  // namespace platform::backend_detail
