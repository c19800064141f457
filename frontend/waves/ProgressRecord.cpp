/*
 * Turns the server's upgrade-config answer into the shared counters that other screens read. Load
 * sends the request and hands the text to Apply, which writes straight into static config fields,
 * so the result outlives the screen that asked for it.
 */
#include "frontend/waves/ProgressRecord.h"

#include "platform/backend/Backend.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "services/BackendGM.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"

namespace {
constexpr const char* kLog = "waves";
}

bool ProgressRecord::Apply(std::string_view result) {
    std::optional<platform::JsonValue> doc = platform::Json::Parse(result, "upgrade config");
    // Leaving before the first read keeps a malformed answer from changing some counters and not
    // others.
    if (!doc || !doc->IsObject()) {
        platform::Log::Error(kLog, "the upgrade-config record is not an object: the counters stay as they are");
        return false;
    }
    // The present value doubles as the fallback for AsInt. With {"floor": 7}, floor becomes 7 and
    // the other four members each log a warning.
    auto read = [&doc](std::string_view key, int& value) {
        if (const platform::JsonValue* v = doc->Find(key)) value = v->AsInt(value);
        else platform::Log::Warning(kLog, "the upgrade-config record lacks \"%.*s\": it keeps %d",
                                    static_cast<int>(key.size()), key.data(), value);
    };
    read("floor", ShadowTowerConfig::floor);
    read("survival", SurvivalConFig::survival);
    read("Gold", UpgradeConfig::Gold);
    read("GoldStart", UpgradeConfig::GoldStart);
    read("GoldCheck", UpgradeConfig::GoldCheck);
    return true;
}

void ProgressRecord::Load(std::function<void(bool)> done) {
    BackendGM* backend = BackendGM::instance();
    if (!backend || !backend->IsLogin()) {
        if (done) done(false);
        return;
    }
    backend->RunFunction(
        "LoadConfigUpgradeV2", platform::JsonValue::MakeObject(),
        [done](BackendGM&, const std::string& result) {
            // Apply runs before done, so the callback already sees the new counters.
            const bool ok = Apply(result);
            if (done) done(ok);
        },
        [done](BackendGM&, const platform::BackendError& error) {
            platform::Log::Error(kLog, "the upgrade-config record did not load: %s", error.code.c_str());
            if (done) done(false);
        });
}
