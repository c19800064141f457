/*
 * Loads the upgrade config through a backend function and spreads its members over the static
 * fields and level tables of several services. LoadConfig parks the caller's callback in a static
 * slot, runs the function and hands a non-empty answer to Apply, whose completed flag goes to the
 * callback. Members that are found take effect even when others are missing, so a load reported as
 * not completed may still have changed state.
 */
#include "modes/online/UpgradeConfigRecord.h"

#include <string>

#include "modes/online/UpgradeData.h"
#include "platform/backend/Backend.h"
#include "platform/log/Log.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"

namespace {

constexpr const char* kLog = "upgrade";

struct LevelMember {
    const char* member;
    UnitTypes::Type type;
};

// The required level members, in the order they are applied.
constexpr LevelMember kLevels[] = {
    {UpConfig::Minion_Lv, UnitTypes::MINION},   {UpConfig::Zeduvuduri_Lv, UnitTypes::ZEDUVUDURI},
    {UpConfig::Archer_Lv, UnitTypes::ARCHER},   {UpConfig::Vezuzida_Lv, UnitTypes::VEZUZIDA},
    {UpConfig::VoraKel_Lv, UnitTypes::VORAKEL}, {UpConfig::Giant_Lv, UnitTypes::GIANT},
};

}  // namespace

UpgradeConfigRecord::Applied UpgradeConfigRecord::Apply(std::string_view text) {
    Applied applied;
    std::optional<platform::JsonValue> parsed = platform::Json::Parse(text, "LoadConfigUpgradeV2");
    if (parsed && parsed->IsObject()) {
        const platform::JsonValue& doc = *parsed;
        // Gold is the one member that raises the flag, and each later required member can only
        // lower it. A record without gold therefore ends as not completed even when everything
        // else is there.
        bool flag = false;
        if (const platform::JsonValue* gold = doc.Find(UpConfig::Gold)) {
            UpgradeConfig::Gold = gold->AsInt(UpgradeConfig::Gold);
            flag = true;
        }
        // ParseData returns nothing, so the flag records that the member was present, not what its
        // text held.
        if (const platform::JsonValue* units = doc.Find(UpgradeData::cfUnitsData))
            UpgradeData::ParseData(units->StringRef());
        else
            flag = false;
        // Each level found here raises OnLevelChanged once, so listeners run several times during
        // one Apply, before the thresholds below are set.
        for (const LevelMember& level : kLevels) {
            if (const platform::JsonValue* v = doc.Find(level.member))
                UpgradeData::SetPlayerLevel(level.type, v->AsInt(1));
            else
                flag = false;
        }
        // Kept out of kLevels because a missing entry in that table clears the flag, and this
        // level is optional.
        if (const platform::JsonValue* v = doc.Find(UpConfig::Zeus_Lv)) UpgradeData::SetPlayerLevel(UnitTypes::ZEUS, v->AsInt(1));
        if (const platform::JsonValue* v = doc.Find(CfBattleData::GoldStart))
            UpgradeConfig::GoldStart = v->AsInt(UpgradeConfig::GoldStart);
        else
            flag = false;
        if (const platform::JsonValue* v = doc.Find(CfBattleData::GoldCheck))
            UpgradeConfig::GoldCheck = v->AsInt(UpgradeConfig::GoldCheck);
        else
            flag = false;
        if (const platform::JsonValue* v = doc.Find(CfBattleData::floor)) ShadowTowerConfig::floor = v->AsInt(ShadowTowerConfig::floor);
        if (const platform::JsonValue* v = doc.Find(CfBattleData::survival))
            SurvivalConFig::survival = v->AsInt(SurvivalConFig::survival);
        if (const platform::JsonValue* v = doc.Find("playerID")) CfBattleData::playerId = v->AsString();
        // Copied into the result, since the parsed document that teams points into is destroyed
        // when this function returns.
        if (const platform::JsonValue* teams = doc.Find(CfBattleData::Teams); teams && teams->IsObject()) applied.teams = *teams;
        applied.completed = flag;
    } else {
        platform::Log::Error(kLog, "the upgrade-config record is not a JSON object");
    }
    if (CoreUser* user = CoreUser::ins.get()) user->ReLoadInfo(text);
    return applied;
}

void UpgradeConfig::LoadConfig(std::function<void(bool)> onCompleted) {
    _onCompleted = std::move(onCompleted);
    // The slot is emptied before the callback runs. A callback that starts another LoadConfig
    // fills the slot again, and clearing it afterwards would wipe that new callback.
    auto finish = [](bool completed) {
        std::function<void(bool)> callback = std::move(_onCompleted);
        _onCompleted = nullptr;
        if (callback) callback(completed);
    };
    BackendGM* backend = BackendGM::instance();
    // On this path the callback runs before LoadConfig returns.
    if (!backend) {
        platform::Log::Error(kLog, "no backend client to load the upgrade config with");
        finish(false);
        return;
    }
    backend->RunFunction(
        "LoadConfigUpgradeV2", platform::JsonValue::MakeObject(),
        [finish](BackendGM&, const std::string& result) {
            // An answer without a function result is a failed load.
            bool completed = !result.empty() && UpgradeConfigRecord::Apply(result).completed;
            finish(completed);
        },
        [finish](BackendGM&, const platform::BackendError& error) {
            platform::Log::Error(kLog, "LoadConfigUpgradeV2 failed");
            platform::Log::Info(kLog, "%s", error.report.c_str());
            finish(false);
        });
}
