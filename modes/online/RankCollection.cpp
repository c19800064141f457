/*
 * Reads league tables from templates, keeps one per path and answers icon lookups from them. Load
 * finds or builds a table in a shared map, and GetIcon searches that table's ranks. References
 * into a loaded table stay good until ResetForTests clears the map, so nothing may hold one across
 * that call.
 */
#include "modes/online/RankCollection.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"

using platform::Log;

namespace {

constexpr const char* kLog = "leagues";

// std::less<> lets Load search with a string_view without first building a std::string.
std::map<std::string, std::unique_ptr<RankCollection>, std::less<>>& Loaded() {
    static std::map<std::string, std::unique_ptr<RankCollection>, std::less<>> loaded;
    return loaded;
}

}  // namespace

void RankData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("name", name);
    v.Visit("icon", icon);
}

void RankCollection::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("ranks", ranks);
}

const std::string& RankCollection::GetIcon(RANK_TYPE rank) const {
    // Static because the function returns a reference, which must outlive the call even when the
    // league has no entry.
    static const std::string kNone;
    auto it = ranks.find(rank);
    if (it == ranks.end()) {
        Log::Error(kLog, "the league asset has no entry for %s", RankTypeNames::Name(rank));
        return kNone;
    }
    return it->second.icon;
}

const RankCollection& RankCollection::Load(std::string_view path) {
    auto& loaded = Loaded();
    if (auto it = loaded.find(path); it != loaded.end()) return *it->second;
    auto table = std::make_unique<RankCollection>();
    const std::string name(path);
    const platform::Template* source =
        platform::Engine::Current() && platform::Resources::Exists(name) ? platform::Resources::Load(name) : nullptr;
    const platform::JsonValue* fields = source ? source->ComponentFields("RankCollection") : nullptr;
    // A failed read still stores its empty table below, so the path is neither tried nor logged
    // again until ResetForTests.
    if (!fields) {
        Log::Error(kLog, "the league asset '%s' is missing or holds no RankCollection; leagues show no icon",
                   name.c_str());
    } else {
        std::vector<std::string> problems;
        platform::Json::FromValue(*fields, *table, &problems);
        for (const std::string& p : problems) Log::Warning(kLog, "league asset '%s': %s", name.c_str(), p.c_str());
    }
    return *loaded.emplace(name, std::move(table)).first->second;
}

void RankCollection::ResetForTests() { Loaded().clear(); }

void RegisterRankCollectionComponents(platform::ComponentRegistry& registry) {
    registry.Register<RankCollection>("RankCollection");
}
