#pragma once
// The upgrade-config record ("LoadConfigUpgradeV2") as the tower and survival tiles need it:
// it sets the server-held floor and survival counters (and the PvP gold and thresholds). Each
// member missing from the record keeps its default (or the value already known); only an
// answer that is not a record, or an error, counts as a failed load.
//
// The army editor's own record loader takes this over where it runs; the tiles use this one.
#include <functional>
#include <string_view>

struct ProgressRecord {
    // Asks the server; `done(true)` once the record is applied, `done(false)` on an error or a
    // malformed answer. Not logged in: done(false) at once.
    static void Load(std::function<void(bool)> done);
    // Applies a record text; false when it is not a JSON object.
    static bool Apply(std::string_view result);
};
