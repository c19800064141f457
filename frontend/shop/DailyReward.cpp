/*
 * Runs two separate gifts whose progress is kept in Prefs: a calendar of daily rewards and a timed
 * chest. The calendar rests on two counters, days unlocked and days received; a day is waiting
 * while the first is ahead. CheckDailyGift moves the unlocked counter on a new local day, Claim
 * moves the received one, and both end in LoadData, which turns the counters into day statuses and
 * redraws the panel. The panel's buttons call back into the manager. The chest goes through
 * WAITING, READY, UNLOCKING and COLLECT, and its Update checks the UTC clock every frame.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/DailyReward.h"

#include <cmath>
#include <charconv>
#include <cstdio>

#include "ads/AdsManager.h"
#include "core/TimeData.h"
#include "economy/LootBoxData.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "frontend/UISupport.h"
#include "frontend/shop/LootBoxScreens.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"

using platform::DateTime;
using platform::GameObject;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "daily";
// The player's progress is stored under these names, so renaming one makes existing progress read
// as its default.
constexpr const char* kReceivedKey = "DailyGiftReceived";
constexpr const char* kUnlockKey = "DailyGiftUnlock";
constexpr const char* kCheckTimeKey = "CheckDailyGiftTime";

// The time of day is cut off before the conversion, so every moment of one local day gives the
// same number.
double LocalMidnightSeconds(const DateTime& localNow) { return SupportFunc::DTimeToUTime(localNow.Date()); }

// Decimal text with "." whatever the device's locale.
std::string Decimal(double value) {
    // to_chars writes the shortest text that reads back as the same double, 24 characters at most,
    // so the buffer cannot run out. That text may be in exponent form: 1700000000 gives 1.7e+09.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* StatusName(DAILYREWARD_STATUS s) {
    switch (s) {
        case DAILYREWARD_STATUS::LOCK: return "LOCK";
        case DAILYREWARD_STATUS::UNLOCK: return "UNLOCK";
        case DAILYREWARD_STATUS::RECEIVED: return "RECEIVED";
    }
    return "?";
}

}  // namespace

// ---------------------------------------------------------------- DailyRewardGM

std::vector<DailyRewardData> DailyRewardGM::ParseCalendar(const std::string& json) {
    // A day's number is its place in the array, so an unreadable entry ends the list instead of
    // being skipped, which would move later rewards to earlier days. Good, bad, good gives a
    // calendar of one day. Text that is not a JSON array gives an empty one.
    std::vector<DailyRewardData> list;
    std::optional<platform::JsonValue> parsed = platform::Json::Parse(json, "dailyReward_1");
    if (!parsed || !parsed->IsArray()) {
        Log::Error(kLog, "the daily-reward calendar is no JSON array; no gift days");
        return list;
    }
    for (const platform::JsonValue& e : parsed->Elements()) {
        const platform::JsonValue* type = e.IsObject() ? e.Find("type") : nullptr;
        const platform::JsonValue* reward = e.IsObject() ? e.Find("reward") : nullptr;
        Currency currency;
        if (!type || !type->IsString() || !CurrencyNames::Parse(type->AsString(), currency) || !reward ||
            !reward->IsInteger()) {
            Log::Error(kLog, "day %zu of the daily-reward calendar cannot be read; the calendar stops there",
                       list.size() + 1);
            break;
        }
        DailyRewardData day;
        day.type = currency;
        day.reward = reward->AsInt();
        day.day = static_cast<int>(list.size()) + 1;
        list.push_back(day);
    }
    return list;
}

void DailyRewardGM::BuildCalendar() {
    // With a RemoteConfig the RemoteData text always replaces the one held here. Without it, a
    // text already set in dailyRewardJson is kept, and RemoteData only fills an empty one.
    if (RemoteConfig::instance) dailyRewardJson = RemoteData::dailyReward_1;
    if (dailyRewardJson.empty()) dailyRewardJson = RemoteData::dailyReward_1;
    listRewards = ParseCalendar(dailyRewardJson);
    totalDayRewards = static_cast<int>(listRewards.size());
}

void DailyRewardGM::Awake() {
    Singleton<DailyRewardGM>::Awake();
    // Only the instance that holds the singleton place builds a calendar.
    if (instance() != this) return;
    BuildCalendar();
}

// Needs the calendar from Awake, since LoadData compares the counters with totalDayRewards.
void DailyRewardGM::Start() { CheckDailyGift(); }

// Rereads all three values from Prefs, so the stored progress wins over what is in memory. Runs at
// start and again whenever the countdown reaches zero.
void DailyRewardGM::CheckDailyGift() {
    DailyGiftReceived = Prefs::GetInt(kReceivedKey, 0);
    DailyGiftUnlock = Prefs::GetInt(kUnlockKey, 0);
    CheckDailyGiftTime = TimeData::ReadTime(kCheckTimeKey, 0);
    const DateTime stored = SupportFunc::UTimeToDTime(CheckDailyGiftTime);
    const DateTime today = DateTime::Now();
    // Only the date counts, not the hours passed. An earlier day of the same month is treated as
    // the same day too: with the 14th stored and the clock on the 13th, nothing unlocks.
    const bool sameDay = stored.Year() == today.Year() && stored.Month() == today.Month() && stored.Day() >= today.Day();
    // However many days were missed, one is unlocked: 3 received and 3 unlocked becomes 3 and 4
    // after a night or after a week. Counters of 0 and 0 unlock day 1.
    if (!sameDay && DailyGiftReceived == DailyGiftUnlock) {
        // A new day with everything claimed unlocks one more day; a day still waiting keeps it.
        SetIntValue(kUnlockKey, DailyGiftReceived + 1);
        // Written only on an unlock or a reset, so it holds the date of the last one and not of
        // the last check.
        SetStringValue(kCheckTimeKey, Decimal(LocalMidnightSeconds(today)));
        Prefs::Save();
    }
    LoadData();
}

// Makes no progress by itself, except for the reset at the end of a cycle, so it can be called
// whenever the panel needs a refresh.
void DailyRewardGM::LoadData() {
    if (DailyGiftReceived < 0 || DailyGiftReceived > totalDayRewards) {
        isShowClock = false;
    } else {
        const DateTime now = DateTime::Now();
        // The clock runs to the next local midnight: at 22:30:00 there are 5400 seconds left.
        targetClock = LocalMidnightSeconds(now) + 86400.0;
        countDown = static_cast<int>(TimeData::WholeSeconds(targetClock - SupportFunc::DTimeToUTime(now)));
        isShowClock = true;
        ShowCountDown();
    }
    // With 2 received and 3 unlocked, days 1 and 2 become RECEIVED, day 3 becomes UNLOCK and the
    // loop ends. Later days keep the status they had, so ResetData has to lock them for a new
    // cycle.
    for (int i = 0; i < totalDayRewards && i < DailyGiftUnlock; ++i) {
        DailyRewardData& day = listRewards[static_cast<std::size_t>(i)];
        if (i < DailyGiftReceived) {
            day.status = DAILYREWARD_STATUS::RECEIVED;
        } else if (DailyGiftReceived < DailyGiftUnlock) {
            day.status = DAILYREWARD_STATUS::UNLOCK;
            break;
        }
    }
    if (DailyRewardUI* panel = ui.get()) {
        panel->ShowBtnClaim(DailyGiftReceived != DailyGiftUnlock);
        panel->SetData(listRewards);
    }
    // Comes after the panel is drawn, so the player still sees the last day as received; the
    // locked days show on the next LoadData. The check for more than 0 days keeps an empty
    // calendar, where 0 >= 0 holds, from resetting on every call.
    if (DailyGiftReceived >= totalDayRewards && totalDayRewards > 0) ResetData();
}

// Pays the first day marked UNLOCK, so the statuses must be up to date from LoadData. With nothing
// waiting it only refreshes the panel.
void DailyRewardGM::Claim(bool isX2) {
    if (DailyGiftReceived < DailyGiftUnlock) {
        for (const DailyRewardData& day : listRewards) {
            if (day.status != DAILYREWARD_STATUS::UNLOCK) continue;
            RewardData reward;
            reward.currency = day.type;
            reward.reward = isX2 ? day.reward * 2 : day.reward;
            std::string icon;
            if (ResourceAssetManager* assets = ResourceAssetManager::instance()) icon = assets->GetSpCurrency(day.type);
            if (day.type == Currency::GOLD) {
                // Gold is the server's: the day counts as claimed once the server credited it,
                // and stays waiting when it could not (no connection, a server error).
                platform::Ref<DailyRewardGM> self(this);
                // Copied now because the answer may come later: it then marks the day that was
                // waiting when the claim was made, whatever the counter says by that time.
                const int unlocked = DailyGiftUnlock;
                SupportFunc::ReceiveAdward(icon, reward, LocalType::DAILY_REWARD,
                                           Callback<bool>([self, unlocked](bool credited) {
                                               DailyRewardGM* gm = self.get();
                                               if (!gm || !credited) return;
                                               gm->SetIntValue(kReceivedKey, unlocked);
                                               Prefs::Save();
                                               gm->LoadData();
                                           }));
                // LoadData below still shows the day as waiting; the callback calls it again once
                // the server has credited the gold.
                break;
            }
            // Stored before the gift is handed out: if the game stops in between, the day is spent
            // and cannot be paid a second time.
            SetIntValue(kReceivedKey, DailyGiftUnlock);
            Prefs::Save();
            SupportFunc::ReceiveAdward(icon, reward, LocalType::DAILY_REWARD);
            // The gem counters show the gift (the received popup shows the amount).
            if (day.type == Currency::GEM) ShopData::gemsToDisplay = static_cast<float>(ShopData::gems);
            break;
        }
    }
    LoadData();
}

void DailyRewardGM::ResetData() {
    SetIntValue(kReceivedKey, 0);
    SetIntValue(kUnlockKey, 0);
    // Today's date makes the rest of this day count as already checked, so day 1 of the new cycle
    // unlocks on the next day and not right after the last claim.
    SetStringValue(kCheckTimeKey, Decimal(LocalMidnightSeconds(DateTime::Now())));
    Prefs::Save();
    // The next cycle starts over: every day locked again.
    for (DailyRewardData& day : listRewards) day.status = DAILYREWARD_STATUS::LOCK;
}

// Pads each part to two digits; 35999 is 9:59:59, the last value with a one-digit hour. 3725 gives
// "01 : 02 : 05". Expects a count of 0 or more.
std::string DailyRewardGM::CountDownText(int countDown) {
    auto two = [](int v, bool pad) { return (pad ? "0" : "") + std::to_string(v); };
    const int h = countDown / 3600;
    const int m = countDown % 3600 / 60;
    const int s = countDown % 60;
    return two(h, countDown <= 35999) + " : " + two(m, m <= 9) + " : " + two(s, s <= 9);
}

void DailyRewardGM::ShowCountDown() {
    if (DailyRewardUI* panel = ui.get()) panel->ShowCountDown(CountDownText(countDown));
}

// Takes one off the count per second of game time instead of asking the clock; LoadData sets the
// count from the clock again. At zero the day has changed, and CheckDailyGift unlocks the next
// gift and restarts the count.
void DailyRewardGM::Update() {
    if (!isShowClock) return;
    timer += platform::Time::deltaTime();
    if (timer < 1.0f) return;
    timer = 0;
    if (countDown <= 0) {
        CheckDailyGift();
    } else {
        --countDown;
        ShowCountDown();
    }
}

// Keeps the field and its stored value in step, so the counters should be changed through here.
// Other keys are ignored. Prefs::Save is left to the caller, which can then write several values
// at once.
void DailyRewardGM::SetIntValue(const std::string& key, int value) {
    if (key != kReceivedKey && key != kUnlockKey) return;
    Log::Info(kLog, "SetIntValue %s %d", key.c_str(), value);
    (key == kReceivedKey ? DailyGiftReceived : DailyGiftUnlock) = value;
    Prefs::SetInt(key, value);
}

void DailyRewardGM::SetStringValue(const std::string& key, const std::string& value) {
    if (key != kCheckTimeKey) return;
    Prefs::SetString(key, value);
    // Read back through ReadTime, so the field holds just what a later start will load.
    CheckDailyGiftTime = TimeData::ReadTime(kCheckTimeKey, 0);
}

void DailyRewardGM::VisitState(platform::FieldVisitor& v) {
    v.Field("DailyGiftReceived", DailyGiftReceived);
    v.Field("DailyGiftUnlock", DailyGiftUnlock);
    v.Field("countDown", countDown);
    v.Field("totalDayRewards", totalDayRewards);
    std::string statuses;
    // One text for the whole calendar, such as "RECEIVED,UNLOCK,LOCK".
    for (const DailyRewardData& d : listRewards) statuses += std::string(statuses.empty() ? "" : ",") + StatusName(d.status);
    v.Field("statuses", statuses);
}

// ---------------------------------------------------------------- DailyRewardUI

void DailyRewardUI::SetData(const std::vector<DailyRewardData>& list) {
    platform::Transform* parent = transItem.get();
    if (!parent) return;
    // Cards are kept and reused between calls. Hiding them all first means a shorter list leaves
    // no old cards on show.
    for (auto& card : listRewardItems)
        if (GameObject* c = card.get()) c->SetActive(false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DailyRewardData& d = list[i];
        if (i >= listRewardItems.size() || !listRewardItems[i]) {
            // Five columns 240 apart in two rows: index 0 is at (-480, 90), index 4 at (480, 90)
            // and index 7 at (0, -90). That makes ten distinct places.
            const float x = -480.0f + static_cast<float>(i % 5) * 240.0f;
            const float y = i < 5 ? 90.0f : -90.0f;
            const std::string name = "Day" + std::to_string(d.day);
            platform::Image* box = hudui::Box(name.c_str(), parent, {0.5f, 0.5f}, {x, y}, {220, 160}, menukit::kCard);
            menukit::Label("Day", box->transform(), {0, 55}, {200, 40}, "", 24);
            menukit::Label("Reward", box->transform(), {0, 0}, {200, 40}, "", 26);
            hudui::NoHit(hudui::Box("Icon", box->transform(), {0.5f, 0.5f}, {0, -50}, {48, 48}, menukit::kWhite));
            if (i >= listRewardItems.size()) listRewardItems.resize(i + 1);
            listRewardItems[i] = platform::Ref<GameObject>(box->gameObject());
        }
        GameObject* card = listRewardItems[i].get();
        card->SetActive(true);
        const platform::Color color = d.status == DAILYREWARD_STATUS::UNLOCK   ? platform::Color(0.85f, 0.6f, 0.15f, 1)
                                      : d.status == DAILYREWARD_STATUS::RECEIVED ? platform::Color(0.2f, 0.45f, 0.25f, 1)
                                                                                 : menukit::kCard;
        if (auto* img = card->GetComponent<platform::Image>()) img->color = color;
        // The children are found by the names given when the card was built, so "Day", "Reward"
        // and "Icon" must stay the same in both places.
        if (auto* t = card->transform()->Find("Day")) t->gameObject()->GetComponent<platform::Text>()->text = "DAY " + std::to_string(d.day);
        if (auto* t = card->transform()->Find("Reward"))
            t->gameObject()->GetComponent<platform::Text>()->text =
                "+" + std::to_string(d.reward) + " " + CurrencyNames::Name(d.type);
        if (auto* t = card->transform()->Find("Icon")) {
            std::string icon;
            if (ResourceAssetManager* assets = ResourceAssetManager::instance()) icon = assets->GetSpCurrency(d.type);
            t->gameObject()->GetComponent<platform::Image>()->sprite = icon;
        }
    }
}

// The claim buttons and the countdown take turns: one side shows while a gift waits, the other
// when there is none. The x2 button also needs a rewarded video loaded at the moment of this call;
// one that loads later shows it only at the next LoadData.
void DailyRewardUI::ShowBtnClaim(bool isShow) {
    if (auto* b = btnClaim.get()) b->gameObject()->SetActive(isShow);
    AdsManager* ads = AdsManager::instance();
    if (auto* b = btnClaimX2.get()) b->gameObject()->SetActive(isShow && ads && ads->IsLoadedVideo());
    if (GameObject* dot = checkDot.get()) dot->SetActive(isShow);
    if (auto* t = txtCountDown.get()) t->gameObject()->SetActive(!isShow);
}

void DailyRewardUI::ShowCountDown(const std::string& text) {
    if (auto* t = txtCountDown.get()) t->text = text;
}

void DailyRewardUI::BtnDailyReward_Click() {
    if (AdsManager* ads = AdsManager::instance()) ads->HideBanner();
    if (GameObject* p = popupDailyReward.get()) p->SetActive(true);
    // LoadData and not CheckDailyGift: opening the popup redraws the days but never unlocks one.
    if (DailyRewardGM* gm = DailyRewardGM::instance()) gm->LoadData();
}

void DailyRewardUI::BtnClaim_Click() {
    if (DailyRewardGM* gm = DailyRewardGM::instance()) gm->Claim(false);
}

void DailyRewardUI::BtnClaimX2_Click() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    // The ad's answer can come after this panel is gone, so the callback holds a Ref and checks it
    // instead of using this.
    platform::Ref<DailyRewardUI> self(this);
    ads->ShowRewardedAd(Callback<bool>([self](bool ok) {
                            if (DailyRewardUI* ui = self.get()) ui->ClaimX2(ok);
                        }),
                        LogRewarded::DaiLyReward);
}

// An ad that was not completed pays nothing, and the day stays waiting for either button.
void DailyRewardUI::ClaimX2(bool isComplete) {
    if (!isComplete) return;
    if (DailyRewardGM* gm = DailyRewardGM::instance()) gm->Claim(true);
}

void DailyRewardUI::BtnClose_Click() {
    if (GameObject* p = popupDailyReward.get()) p->SetActive(false);
}

DailyRewardUI* DailyRewardUI::Build(platform::Transform* parent, platform::Vector2 buttonPosition) {
    GameObject* root = hudui::Rect("DailyReward", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* ui = root->AddComponent<DailyRewardUI>();
    menukit::Button("BtnDailyReward", root->transform(), buttonPosition, {200, 70}, "Daily reward", menukit::kButton, ui,
                   [](DailyRewardUI& u) { u.BtnDailyReward_Click(); });
    platform::Image* dot = hudui::NoHit(hudui::Box("CheckDot", root->transform(), {0.5f, 0.5f},
                                                   {buttonPosition.x + 95, buttonPosition.y + 30}, {22, 22},
                                                   platform::Color(1, 0.2f, 0.2f, 1)));
    ui->checkDot = platform::Ref<GameObject>(dot->gameObject());
    platform::Image* window = hudui::Box("PopupDailyReward", root->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720},
                                         menukit::kPanel);
    ui->popupDailyReward = platform::Ref<GameObject>(window->gameObject());
    menukit::Label("Title", window->transform(), {0, 300}, {800, 60}, "Daily reward", 40);
    GameObject* items = hudui::Rect("Items", window->transform(), {0.5f, 0.5f}, {0, 20}, {1280, 400});
    ui->transItem = platform::Ref<platform::Transform>(items->transform());
    ui->btnClaim = platform::Ref<platform::Button>(menukit::Button(
        "BtnClaim", window->transform(), {-150, -250}, {260, 80}, "Claim", menukit::kConfirm, ui,
        [](DailyRewardUI& u) { u.BtnClaim_Click(); }));
    ui->btnClaimX2 = platform::Ref<platform::Button>(menukit::Button(
        "BtnClaimX2", window->transform(), {150, -250}, {260, 80}, "Claim x2", menukit::kButton, ui,
        [](DailyRewardUI& u) { u.BtnClaimX2_Click(); }));
    ui->txtCountDown = platform::Ref<platform::Text>(
        menukit::Label("CountDown", window->transform(), {0, -180}, {600, 50}, "", 30));
    menukit::Button("BtnCloseDailyReward", window->transform(), {560, 300}, {80, 80}, "X", platform::Color(0.8f, 0.25f, 0.2f, 1),
                   ui, [](DailyRewardUI& u) { u.BtnClose_Click(); });
    // Only the window is hidden. The root stays active, so the opening button and the dot, which
    // are its other children, remain on the screen.
    window->gameObject()->SetActive(false);
    return ui;
}

// ---------------------------------------------------------------- DailyChest

namespace {

constexpr const char* kChestOpenedKey = "hasBeenOpened";
constexpr const char* kChestStateKey = "currentState";
constexpr const char* kChestLastUnlockKey = "timeOfLastUnlock";
constexpr const char* kChestStartedKey = "timeStartedUnlocking";

// The platform's 64-bit date encoding: the kind in the top two bits, ticks below.
std::int64_t Encode(const DateTime& t) {
    // The kind takes bits 62 and 63, so the ticks must stay below 2^62. Local is 2 and sets the
    // top bit, which is why a local date is stored as a negative number.
    const std::uint64_t kind = t.Kind() == platform::DateTimeKind::Utc ? 1u : t.Kind() == platform::DateTimeKind::Local ? 2u : 0u;
    return static_cast<std::int64_t>((kind << 62) | static_cast<std::uint64_t>(t.Ticks()));
}

std::optional<DateTime> Decode(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Empty text or anything left after the number gives no date, and the caller keeps its
    // default.
    if (text.empty() || !end || *end != '\0') return std::nullopt;
    // Unsigned, so that the shift brings in zeros: a negative number, which is a local date, then
    // gives kind 2 and not a negative kind.
    const std::uint64_t bits = static_cast<std::uint64_t>(v);
    const std::uint64_t kind = bits >> 62;
    const std::int64_t ticks = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1));
    return DateTime(ticks, kind == 1 ? platform::DateTimeKind::Utc
                           : kind == 2 ? platform::DateTimeKind::Local
                                       : platform::DateTimeKind::Unspecified);
}

}  // namespace

// Save writes these names and Load looks for them, so changing one loses the state of a chest
// stored under the old name.
const char* DailyChest::StateName(DailyChestData::DAILY_CHEST_STATE state) {
    using S = DailyChestData::DAILY_CHEST_STATE;
    switch (state) {
        case S::WAITING: return "WAITING";
        case S::READY: return "READY";
        case S::UNLOCKING: return "UNLOCKING";
        case S::COLLECT: return "COLLECT";
    }
    return "WAITING";
}

DailyChest::DailyChestData DailyChest::DailyChestData::Load() {
    DailyChestData d;
    // Missing or unreadable times count as two days ago. If the waiting time is shorter than that,
    // a WAITING chest without stored times becomes ready at the first check.
    const DateTime old = DateTime::UtcNow().AddDays(-2);
    d.timeOfLastUnlock = old;
    d.timeStartedUnlocking = old;
    if (Prefs::HasKey(kChestOpenedKey)) d.hasBeenOpened = Prefs::GetInt(kChestOpenedKey) == 1;
    if (Prefs::HasKey(kChestStateKey)) {
        const std::string name = Prefs::GetString(kChestStateKey);
        // Tries each state's name; an unknown name leaves the default state. The 4 has to grow
        // with the enum.
        for (int s = 0; s < 4; ++s)
            if (name == StateName(static_cast<DAILY_CHEST_STATE>(s))) d.currentState = static_cast<DAILY_CHEST_STATE>(s);
    }
    if (auto t = Decode(Prefs::GetString(kChestLastUnlockKey))) d.timeOfLastUnlock = *t;
    if (auto t = Decode(Prefs::GetString(kChestStartedKey))) d.timeStartedUnlocking = *t;
    Log::Info(kLog, "daily chest: last unlock %s, unlocking since %s", d.timeOfLastUnlock.ToString().c_str(),
              d.timeStartedUnlocking.ToString().c_str());
    return d;
}

void DailyChest::DailyChestData::Save() const {
    Prefs::SetInt(kChestOpenedKey, hasBeenOpened ? 1 : 0);
    Prefs::SetString(kChestStateKey, StateName(currentState));
    Prefs::SetString(kChestLastUnlockKey, std::to_string(Encode(timeOfLastUnlock)));
    Prefs::SetString(kChestStartedKey, std::to_string(Encode(timeStartedUnlocking)));
    Prefs::Save();
}

// Makes the two steps that depend on time; the other two come from StartUnlocking and Collect. It
// runs every frame but saves only when the state changes. UTC keeps a change of time zone from
// shortening or stretching a wait.
void DailyChest::DailyChestData::UpdateState() {
    const DateTime now = DateTime::UtcNow();
    if (currentState == DAILY_CHEST_STATE::WAITING && now - timeOfLastUnlock > TIME_UNTIL_NEXT) {
        Log::Info(kLog, "Chest now ready");
        currentState = DAILY_CHEST_STATE::READY;
        Save();
    } else if (currentState == DAILY_CHEST_STATE::UNLOCKING && now - timeStartedUnlocking > TIME_TO_UNLOCK) {
        Log::Info(kLog, "Chest now ready to collect");
        currentState = DAILY_CHEST_STATE::COLLECT;
        Save();
    }
}

// More than a getter: it can move the state on and write it to Prefs.
DailyChest::DailyChestData::DAILY_CHEST_STATE DailyChest::DailyChestData::GetCurrentState() {
    UpdateState();
    return currentState;
}

// Falls below zero once the wait is over.
double DailyChest::DailyChestData::TimeLeftToWait() const {
    return TIME_UNTIL_NEXT - (DateTime::UtcNow() - timeOfLastUnlock);
}

double DailyChest::DailyChestData::TimeLeftToUnlock() const {
    return TIME_TO_UNLOCK - (DateTime::UtcNow() - timeStartedUnlocking);
}

// One gem for every 10 seconds begun: 95 seconds left give 9.5, rounded up to 10 gems.
int DailyChest::DailyChestData::GetGemCostToSkip() const {
    // A negative cost handed to SpendGems would add gems: nothing left to wait costs nothing.
    return std::max(0, static_cast<int>(std::ceil(TimeLeftToUnlock() / 10.0)));
}

void DailyChest::DailyChestData::StartUnlocking() {
    timeStartedUnlocking = DateTime::UtcNow();
    currentState = DAILY_CHEST_STATE::UNLOCKING;
    Save();
}

bool DailyChest::DailyChestData::SkipUnlocking() {
    const int cost = GetGemCostToSkip();
    // The balance is loaded again before the comparison. With too few gems nothing is spent and
    // the chest goes on unlocking.
    ShopData::Load();
    if (ShopData::gems < cost) return false;
    ShopData::SpendGems(cost);
    // The state stays UNLOCKING here. The start is moved back two days, and the next UpdateState
    // finds the time passed and switches to COLLECT, as it does after a normal wait.
    timeStartedUnlocking = DateTime::UtcNow().AddDays(-2);
    Save();
    return true;
}

void DailyChest::DailyChestData::Collect() {
    hasBeenOpened = true;
    currentState = DAILY_CHEST_STATE::WAITING;
    // The next wait counts from the moment of collecting, not from when the chest was unlocked.
    timeOfLastUnlock = DateTime::UtcNow();
    ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
    AwardedChestPopup::AwardedChest(false);
    Save();
}

// Shows hours alone or minutes alone, rounded down: 5400 seconds give "1 Hours", 2700 give "45
// Minutes" and anything under a minute "0 Minutes". Whole days are cut off by % 24, so it suits
// spans shorter than a day.
std::string DailyChest::FormatTimeSpan(double seconds) {
    const long long whole = static_cast<long long>(seconds);
    const long long hours = whole / 3600 % 24;
    const long long minutes = whole / 60 % 60;
    if (hours > 0) return std::to_string(hours) + " Hours";
    return std::to_string(minutes) + " Minutes";
}

void DailyChest::Collect() { dailyChestData.Collect(); }

void DailyChest::Start() { dailyChestData = DailyChestData::Load(); }

void DailyChest::Update() {
    using S = DailyChestData::DAILY_CHEST_STATE;
    // Asked once per frame, so the buttons and the label agree on one state.
    const S state = dailyChestData.GetCurrentState();
    // Each button belongs to one state, so no two are on together; Build can put all three in the
    // same place. In WAITING none shows.
    if (GameObject* b = startUnlockingButton.get()) b->SetActive(state == S::READY);
    if (GameObject* b = skipUnlockingButton.get()) b->SetActive(state == S::UNLOCKING);
    if (GameObject* b = collectButton.get()) b->SetActive(state == S::COLLECT);
    platform::Text* text = label.get();
    if (!text) return;
    std::string shown;
    if (state == S::UNLOCKING)
        shown = FormatTimeSpan(dailyChestData.TimeLeftToUnlock()) + " until Chest unlocked (skip: " +
                std::to_string(dailyChestData.GetGemCostToSkip()) + " gems)";
    else if (state == S::WAITING)
        shown = FormatTimeSpan(dailyChestData.TimeLeftToWait()) + " until next Chest available";
    else if (state == S::READY)
        shown = "Daily chest ready";
    else
        shown = "Daily chest unlocked";
    // The label is written only when its words change, not on every frame.
    if (text->text != shown) text->text = shown;
}

void DailyChest::VisitState(platform::FieldVisitor& v) {
    // Reads the field directly, because GetCurrentState could change and save the state while it
    // is only being looked at.
    std::string state = StateName(dailyChestData.currentState);
    v.Field("currentState", state);
}

DailyChest* DailyChest::Build(platform::Transform* parent, platform::Vector2 position) {
    platform::Image* box = hudui::Box("DailyChest", parent, {0.5f, 0.5f}, position, {560, 200}, menukit::kCard);
    auto* chest = box->gameObject()->AddComponent<DailyChest>();
    chest->label = platform::Ref<platform::Text>(menukit::Label("State", box->transform(), {0, 50}, {540, 50}, "", 22));
    chest->startUnlockingButton = platform::Ref<GameObject>(
        menukit::Button("StartUnlocking", box->transform(), {0, -40}, {260, 70}, "Start unlocking", menukit::kConfirm, chest,
                       [](DailyChest& c) { c.StartUnlocking(); })
            ->gameObject());
    chest->skipUnlockingButton = platform::Ref<GameObject>(
        menukit::Button("SkipUnlocking", box->transform(), {0, -40}, {260, 70}, "Skip for gems", menukit::kGem, chest,
                       [](DailyChest& c) { c.SkipUnlocking(); })
            ->gameObject());
    chest->collectButton = platform::Ref<GameObject>(
        menukit::Button("Collect", box->transform(), {0, -40}, {260, 70}, "Collect", menukit::kButton, chest,
                       [](DailyChest& c) { c.Collect(); })
            ->gameObject());
    return chest;
}

void RegisterDailyRewardComponents(platform::ComponentRegistry& registry) {
    registry.Register<DailyRewardGM>("DailyRewardGM");
    registry.Register<DailyRewardUI>("DailyRewardUI");
    registry.Register<DailyChest>("DailyChest");
}
