#pragma once
// Daily missions: small goals that reset at the device's local midnight. Progress is one
// integer per mission type, "cfDailyMission_" + type member name; the claimed mark of one
// mission is -1 under "cfDailyMission_" + type + "_" + goal; the next reset time is
// "cfTimeDailyMission" (TimeData::TimeFreeDailyMission).
#include <string>
#include <string_view>
#include <vector>

#include <set>

#include "core/DelegateExtensions.h"
#include "core/Singleton.h"
#include "core/Currency.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

enum class DailyMissionType {
    LOGIN = 0,
    KILL = 1,
    WIN = 2,
    COMPLETE = 3,
    PLAY_PVP = 4,
    PLAY_TOWER = 5,
    PLAY_CAMPAIGN = 6,
    PLAY_TOURNAMENT = 7,
    PLAY_ENDLESS_DEADS = 8,
    WIN_PVP = 9,
    WIN_CAMPAIGN = 10,
    WIN_TOURNAMENT = 11,
    WIN_ENDLESS_DEADS = 12,
    WIN_TOWER = 13,
    WIN_SURVIVAL = 14,
    PLAY_SURVIVAL = 15,
};

struct DailyMissionTypeNames {
    static const char* Name(DailyMissionType type);
};

// One mission of the editor-made list.
struct DailyMissionData {
    DailyMissionType type = DailyMissionType::LOGIN;
    std::string description;
    int total = 0;
    RewardData rewardData;
    int process = 0;  // progress at run time; -1 means received
    std::string icon;

    bool IsReceived() const { return process == -1; }
    bool IsCanReceive() const { return process >= total; }
    void VisitFields(platform::FieldVisitor& v);
};

// The editor-made list with its reward icons.
struct DailyMission {
    std::string spGem;
    std::string spGold;
    std::string spBlindBox;
    std::vector<DailyMissionData> datas;
    void VisitFields(platform::FieldVisitor& v);
};

struct DailyMissionConfig {
    static constexpr std::string_view cfSysbol = "cfDailyMission";
    // The list in use, set by DailyMissionGM at its creation; null before.
    static inline DailyMission* missionData = nullptr;

    static std::string ProcessKey(DailyMissionType type);
    static std::string CompleteKey(DailyMissionType type, int total);

    // Counts a finished battle of the loaded level's game type (and, on a win, the win); nothing
    // without a level or for the game types without daily missions.
    static void CheckPlayMode(bool isWin);
    // isReset: the type's progress and the mission's claimed mark back to 0; otherwise one more.
    static void SetProcess(DailyMissionType type, int total, bool isReset);
    // -1 when claimed, else the type's progress.
    static int GetProcess(DailyMissionType type, int total);
    static void SetComplete(DailyMissionType type, int total);
    // Every mission of the list back to 0, then the login counts.
    static void ResetMission();
    static void CheckLogin();
    static void SetMissionData(DailyMission* data) { missionData = data; }
    static void ResetForTests() { missionData = nullptr; }
};

// The daily missions' manager: holds the list, starts a new day when the stored reset time
// has passed, and tells the home bar whether a reward waits.
class DailyMissionGM : public Singleton<DailyMissionGM> {
public:
    DailyMission missionDatas;

    void VisitFields(platform::FieldVisitor& v) override;

    // The day check, then every mission's progress from the store.
    void CheckData();
    // Some mission's progress has reached its goal.
    bool IsHasClaimMission() const;
    // spGem for GEM, spBlindBox for KEY, spGold for every other currency.
    const std::string& GetSpReward(const RewardData& rewardData) const;
    // Claims the mission at that index of the list: its reward is credited first, with the
    // received popup; only once it is credited is the mission marked received, COMPLETE counted
    // and the store flushed (a gold reward claimed while logged out used to be marked received
    // and lost; it now stays claimable). False when it is not claimable or already on its way;
    // `done(credited)` otherwise.
    bool ClaimMission(int index, Callback<bool> done);
    // The list in screen order: claimable, then in progress, then received, each in list order.
    std::vector<int> SortedIndices() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::set<int> claiming_;
};

void RegisterDailyMissionComponents(platform::ComponentRegistry& registry);
