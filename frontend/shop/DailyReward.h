#pragma once
// The daily reward: a calendar of gift days (remote key "dailyReward_1", ten days by default).
// Each local calendar day on which the player comes back with the previous gift claimed unlocks
// the next day, claimed once, or doubled for a rewarded advert. After the last day both counters
// return to 0 and day 1 comes back the next local day.
//
// Stored: "DailyGiftReceived" (int), "DailyGiftUnlock" (int, Received or one more) and
// "CheckDailyGiftTime" (decimal text: local midnight of the day of the last unlock, local epoch
// seconds). Times come from the injectable wall clock.
//
// The daily chest (DailyChest) is the older timer panel: a chest is ready 12 h after the last
// one was collected, unlocks in 6 h (skippable for gems) and gives one chest item. Its record is
// written when its state changes, not every frame.
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/Singleton.h"
#include "platform/handles/Ref.h"
#include "platform/resources/Registry.h"
#include "platform/time/DateTime.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

enum class DAILYREWARD_STATUS { LOCK = 0, UNLOCK = 1, RECEIVED = 2 };

struct DailyRewardData {
    Currency type = Currency::GEM;
    DAILYREWARD_STATUS status = DAILYREWARD_STATUS::LOCK;
    int day = 1;
    int reward = 0;
};

class DailyRewardUI;

class DailyRewardGM : public Singleton<DailyRewardGM> {
public:
    DailyRewardGM() { UseSteps(platform::kStepUpdate); }

    platform::Ref<DailyRewardUI> ui;
    std::string dailyRewardJson;  // the calendar without a remote-configuration loader
    int DailyGiftReceived = -1;
    int DailyGiftUnlock = 0;
    double CheckDailyGiftTime = 0;
    bool isShowClock = false;
    double targetClock = 0;
    int countDown = 0;
    float timer = 0;
    std::vector<DailyRewardData> listRewards;
    int totalDayRewards = 0;

    // Parses a calendar ([{"type":"GEM","reward":300},...]); stops at the first bad entry.
    static std::vector<DailyRewardData> ParseCalendar(const std::string& json);
    void BuildCalendar();
    void CheckDailyGift();
    void LoadData();
    // Grants the waiting day (twice with isX2) through the reward route; then LoadData.
    void Claim(bool isX2);
    void ResetData();
    void ShowCountDown();
    static std::string CountDownText(int countDown);
    void SetIntValue(const std::string& key, int value);
    void SetStringValue(const std::string& key, const std::string& value);
    bool HasGiftToClaim() const { return DailyGiftReceived < DailyGiftUnlock; }

    std::string TypeName() const override { return "DailyRewardGM"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

// The calendar's panel: one card per day, the claim buttons and the countdown.
class DailyRewardUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> popupDailyReward;
    platform::Ref<platform::Button> btnClaim;
    platform::Ref<platform::Button> btnClaimX2;
    platform::Ref<platform::Text> txtCountDown;
    platform::Ref<platform::GameObject> checkDot;
    platform::Ref<platform::Transform> transItem;
    std::vector<platform::Ref<platform::GameObject>> listRewardItems;

    void SetData(const std::vector<DailyRewardData>& list);
    void ShowBtnClaim(bool isShow);
    void ShowCountDown(const std::string& text);
    void BtnDailyReward_Click();
    void BtnClaim_Click();
    void BtnClaimX2_Click();
    void BtnClose_Click();
    void ClaimX2(bool isComplete);

    // The panel under `parent`, closed; its opening button "BtnDailyReward" at `buttonPosition`.
    static DailyRewardUI* Build(platform::Transform* parent, platform::Vector2 buttonPosition);

    std::string TypeName() const override { return "DailyRewardUI"; }
};

// ---------------------------------------------------------------- the daily chest

class DailyChest : public platform::Component {
public:
    struct DailyChestData {
        enum class DAILY_CHEST_STATE { WAITING = 0, READY = 1, UNLOCKING = 2, COLLECT = 3 };
        static constexpr double TIME_TO_UNLOCK = 6 * 3600.0;
        static constexpr double TIME_UNTIL_NEXT = 12 * 3600.0;

        platform::DateTime timeOfLastUnlock;
        platform::DateTime timeStartedUnlocking;
        bool hasBeenOpened = true;
        DAILY_CHEST_STATE currentState = DAILY_CHEST_STATE::WAITING;

        static DailyChestData Load();
        void Save() const;
        // Moves on when its time has come; writes the record only when the state changed.
        void UpdateState();
        DAILY_CHEST_STATE GetCurrentState();
        // One gem per started 10 s left to unlock; never below 0.
        int GetGemCostToSkip() const;
        double TimeLeftToWait() const;
        double TimeLeftToUnlock() const;
        void StartUnlocking();
        bool SkipUnlocking();
        void Collect();
    };

    DailyChest() { UseSteps(platform::kStepUpdate); }

    DailyChestData dailyChestData;
    platform::Ref<platform::Text> label;
    platform::Ref<platform::GameObject> startUnlockingButton;
    platform::Ref<platform::GameObject> skipUnlockingButton;
    platform::Ref<platform::GameObject> collectButton;

    void StartUnlocking() { dailyChestData.StartUnlocking(); }
    void SkipUnlocking() { dailyChestData.SkipUnlocking(); }
    void Collect();
    static std::string FormatTimeSpan(double seconds);
    static const char* StateName(DailyChestData::DAILY_CHEST_STATE state);

    static DailyChest* Build(platform::Transform* parent, platform::Vector2 position);

    std::string TypeName() const override { return "DailyChest"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

void RegisterDailyRewardComponents(platform::ComponentRegistry& registry);
