#pragma once
// The upgrade-config record: the answer of the server function "LoadConfigUpgradeV2", one JSON
// object carrying the player's PvP gold, the unit growth table ("unitsData", a text), the
// player's unit levels, the army thresholds, the shadow-tower and survival counters, the
// player's backend id, the battle profile and the saved army ("Teams", an object).
#include <optional>
#include <string_view>

#include "platform/json/Json.h"

struct UpgradeConfigRecord {
    struct Applied {
        // Every required member was present ("Zeus_Lv", "floor", "survival", "playerID" and
        // "Teams" are optional).
        bool completed = false;
        // The saved army, when the record carried one as an object.
        std::optional<platform::JsonValue> teams;
    };

    // Applies the record in its fixed order: gold, the growth table (before the levels, so a
    // level of a kind the table has not named is dropped), the levels, the thresholds, the
    // counters and the id, then the whole text to the profile (CoreUser::ReLoadInfo). A text
    // that is not an object applies nothing but the profile's defaults and is not completed.
    static Applied Apply(std::string_view text);
};
