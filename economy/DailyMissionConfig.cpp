/*
 * Counts daily feats in Prefs, starts a new day once the stored reset time has passed, and pays
 * out missions whose goal is reached. DailyMissionConfig works directly on the stored keys, while
 * DailyMissionGM holds the mission list and copies progress into it in CheckData. The list is thus
 * a snapshot: progress counted through SetProcess shows in it only after the next CheckData. A
 * claim credits the reward first and then writes the claimed mark, counts towards COMPLETE and
 * refreshes the snapshot.
 */
#include "economy/DailyMissionConfig.h"

#include <array>

#include "core/GameType.h"
#include "core/TimeData.h"
#include "core/EnumText.h"
#include "economy/RewardClaim.h"
#include "platform/json/Fields.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/time/DateTime.h"

using platform::Prefs;

namespace {
// Entries stand in the numeric order of DailyMissionType, so PLAY_TOWER = 5 is the sixth. The
// texts become part of the stored keys, so changing one abandons the progress saved under it.
constexpr std::array<const char*, 16> kNames = {
    "LOGIN",           "KILL",          "WIN",            "COMPLETE",       "PLAY_PVP",          "PLAY_TOWER",
    "PLAY_CAMPAIGN",   "PLAY_TOURNAMENT", "PLAY_ENDLESS_DEADS", "WIN_PVP",  "WIN_CAMPAIGN",      "WIN_TOURNAMENT",
    "WIN_ENDLESS_DEADS", "WIN_TOWER",   "WIN_SURVIVAL",   "PLAY_SURVIVAL",
};
}  // namespace

const char* DailyMissionTypeNames::Name(DailyMissionType type) { return enum_text::Name(kNames, type); }

void DailyMissionData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("type", type);
    v.Visit("description", description);
    v.Visit("total", total);
    v.Visit("rewardData", rewardData);
    v.Visit("process", process);
    v.Visit("icon", icon);
}

void DailyMission::VisitFields(platform::FieldVisitor& v) {
    v.Visit("spGem", spGem);
    v.Visit("spGold", spGold);
    v.Visit("spBlindBox", spBlindBox);
    v.Visit("datas", datas);
}

// ---- DailyMissionConfig ----

std::string DailyMissionConfig::ProcessKey(DailyMissionType type) {
    return std::string(cfSysbol) + "_" + DailyMissionTypeNames::Name(type);
}

// The goal is part of the key so that missions of one type can be claimed separately while sharing
// their progress. KILL with goals 10 and 50 uses "cfDailyMission_KILL_10" and
// "cfDailyMission_KILL_50" for the marks, and "cfDailyMission_KILL" for the count.
std::string DailyMissionConfig::CompleteKey(DailyMissionType type, int total) {
    return ProcessKey(type) + "_" + std::to_string(total);
}

void DailyMissionConfig::CheckPlayMode(bool isWin) {
    const std::optional<GAME_TYPE> loaded = CurrentLevel::GameType();
    if (!loaded) return;
    using G = GAME_TYPE;
    using D = DailyMissionType;
    D play, win;
    switch (*loaded) {
        case G::CAMPAIGN: play = D::PLAY_CAMPAIGN; win = D::WIN_CAMPAIGN; break;
        case G::TOURNAMENT: play = D::PLAY_TOURNAMENT; win = D::WIN_TOURNAMENT; break;
        case G::ENDLESS_DEADS: play = D::PLAY_ENDLESS_DEADS; win = D::WIN_ENDLESS_DEADS; break;
        case G::BATTLE: play = D::PLAY_PVP; win = D::WIN_PVP; break;
        case G::SHADOW_TOWER: play = D::PLAY_TOWER; win = D::WIN_TOWER; break;
        case G::SURVIVAL: play = D::PLAY_SURVIVAL; win = D::WIN_SURVIVAL; break;
        default: return;
    }
    // A won battle counts twice, once as played and once as won. The goal passed is 0 because
    // SetProcess reads it only on a reset.
    SetProcess(play, 0, false);
    if (isWin) SetProcess(win, 0, false);
}

void DailyMissionConfig::SetProcess(DailyMissionType type, int total, bool isReset) {
    if (isReset) {
        Prefs::SetInt(ProcessKey(type), 0);
        Prefs::SetInt(CompleteKey(type, total), 0);
        return;
    }
    Prefs::SetInt(ProcessKey(type), Prefs::GetInt(ProcessKey(type), 0) + 1);
}

int DailyMissionConfig::GetProcess(DailyMissionType type, int total) {
    // The claimed mark takes precedence over the count, which stays in the store and may go on
    // rising after the claim.
    if (Prefs::GetInt(CompleteKey(type, total), 0) == -1) return -1;
    return Prefs::GetInt(ProcessKey(type), 0);
}

void DailyMissionConfig::SetComplete(DailyMissionType type, int total) { Prefs::SetInt(CompleteKey(type, total), -1); }

void DailyMissionConfig::ResetMission() {
    // Missions of the same type clear the shared count repeatedly, but each clears its own claimed
    // mark. The login is counted after the loop, since the loop would otherwise wipe it.
    if (missionData)
        for (const DailyMissionData& m : missionData->datas) SetProcess(m.type, m.total, true);
    CheckLogin();
}

void DailyMissionConfig::CheckLogin() { SetProcess(DailyMissionType::LOGIN, 0, false); }

// ---- DailyMissionGM ----

void DailyMissionGM::VisitFields(platform::FieldVisitor& v) {
    Singleton<DailyMissionGM>::VisitFields(v);
    v.Visit("missionDatas", missionDatas);
}

void DailyMissionGM::Awake() {
    Singleton<DailyMissionGM>::Awake();
    if (instance() != this) return;  // a duplicate, removing itself
    // Set before CheckData, because a new day resets the missions through this pointer.
    DailyMissionConfig::missionData = &missionDatas;
    CheckData();
}

void DailyMissionGM::OnDestroy() {
    // Cleared only by the manager that owns the list, so a duplicate being destroyed does not take
    // the list away from the live one.
    if (DailyMissionConfig::missionData == &missionDatas) DailyMissionConfig::missionData = nullptr;
    Singleton<DailyMissionGM>::OnDestroy();
}

void DailyMissionGM::CheckData() {
    double next = TimeData::TimeFreeDailyMission();
    double now = TimeData::DTimeToUTime(platform::DateTime::Now());
    if (next == -1 || next < now) {
        // The next reset is the coming local midnight, whatever the hour of this check. A check at
        // 15:00 stores 00:00 of the following day, and several days without a check lead to a
        // single reset.
        TimeData::SetTimeFreeDailyMission(TimeData::DTimeToUTime(platform::DateTime::Now().Date().AddDays(1)));
        DailyMissionConfig::ResetMission();
        DailyMissionConfig::CheckLogin();
    }
    int count = static_cast<int>(missionDatas.datas.size());
    for (DailyMissionData& m : missionDatas.datas) {
        // COMPLETE asks for every other mission: a list of 8 gives it a goal of 7. The goal has to
        // be set before GetProcess, which uses it in the key of the claimed mark.
        if (m.type == DailyMissionType::COMPLETE) m.total = count - 1;
        m.process = DailyMissionConfig::GetProcess(m.type, m.total);
    }
}

bool DailyMissionGM::IsHasClaimMission() const {
    for (const DailyMissionData& m : missionDatas.datas)
        if (m.IsCanReceive()) return true;
    return false;
}

const std::string& DailyMissionGM::GetSpReward(const RewardData& rewardData) const {
    if (rewardData.currency == Currency::GEM) return missionDatas.spGem;
    if (rewardData.currency == Currency::KEY) return missionDatas.spBlindBox;
    return missionDatas.spGold;
}

bool DailyMissionGM::ClaimMission(int index, Callback<bool> done) {
    if (index < 0 || index >= static_cast<int>(missionDatas.datas.size())) return false;
    const DailyMissionData& data = missionDatas.datas[static_cast<std::size_t>(index)];
    if (!data.IsCanReceive() || claiming_.count(index)) return false;
    claiming_.insert(index);
    // Type and goal are copied so that the callback marks the mission that was claimed without
    // reading the list again, by which time the manager may be gone.
    const DailyMissionType type = data.type;
    const int total = data.total;
    platform::Ref<DailyMissionGM> self(this);
    RewardClaim::Credit(GetSpReward(data.rewardData), data.rewardData, LocalType::DAILY_MISSION,
                        Callback<bool>([self, index, type, total, done](bool credited) {
                            // These writes need only the store, so a credited mission is marked
                            // even if the manager no longer exists.
                            if (credited) {
                                DailyMissionConfig::SetComplete(type, total);
                                DailyMissionConfig::SetProcess(DailyMissionType::COMPLETE, 0, false);
                                Prefs::Save();
                            }
                            if (DailyMissionGM* gm = self.get()) {
                                // Released and refreshed before `done` runs, so the caller sees
                                // the mission as received, or as claimable again after a failed
                                // credit.
                                gm->claiming_.erase(index);
                                gm->CheckData();
                            }
                            done.Invoke(credited);
                        }));
    return true;
}

std::vector<int> DailyMissionGM::SortedIndices() const {
    std::vector<int> order;
    const auto& list = missionDatas.datas;
    // One pass per group keeps the list order within each group. If mission 0 is in progress, 1 is
    // received and 2 is claimable, the result is 2, 0, 1.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            const DailyMissionData& m = list[static_cast<std::size_t>(i)];
            const int group = m.IsReceived() ? 2 : (m.IsCanReceive() ? 0 : 1);
            if (group == pass) order.push_back(i);
        }
    return order;
}

void RegisterDailyMissionComponents(platform::ComponentRegistry& registry) {
    registry.Register<DailyMissionGM>("DailyMissionGM");
}
