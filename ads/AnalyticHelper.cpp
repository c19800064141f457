/*
 * Turns advert steps into named analytics events and hands them to the analytics service. The
 * public calls build a name and parameters and end in LogEvent, which prints the event when
 * display is on, stores it in the static queue and, once ServicesBootstrap is ready, sends what is
 * queued. Nothing here reacts to the services becoming ready, so waiting events need a further
 * LogEvent call to leave. The video and full-screen steps also raise a counter in Prefs before
 * they are logged.
 */
#include "ads/AnalyticHelper.h"

#include <array>
#include <exception>

#include "ads/AdsManager.h"
#include "core/EnumText.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/Ads.h"
#include "services/ServicesBootstrap.h"

using platform::Log;

namespace {

constexpr const char* kLog = "analytics";

// Kept in the order of FIRE_EVENT, since Name looks a value up by its position: ad_impression is
// entry 59 in both lists. A name added to or moved in one list must be changed in the other too,
// or events go out under a neighbour's name.
constexpr std::array<const char*, 62> kFireEventNames = {
    "Start", "Play", "Continue", "Finish", "Button_Menu", "Button_FreeVideo", "Button_Share", "Button_Tips",
    "Button_Replay", "Button_DailyReward", "Button_Shop", "Button_Settings", "Button_Rate_Us", "Button_Remove_Ads",
    "Wrong_Play", "Wrong_Play_Fixed", "First_Open_Game", "DailyReward_1", "DailyReward_2", "DailyReward_3",
    "DailyReward_4", "DailyReward_5", "Change_Language", "Change_Theme", "Change_Ball", "VideoNoneSkipable_Attempt",
    "VideoNoneSkipable_Play", "VideoNoneSkipable_Finish", "VideoNoneSkipable_Loaded", "VideoNoneSkipable_LoadFailed",
    "VideoSkipable_Attempt", "VideoSkipable_Play", "VideoSkipable_Finish", "PreviewSong", "Facebook_Login",
    "Facebook_Share", "Twitter_Share", "Friend_Rank_View", "Global_Rank_View", "Notifications_Click",
    "Join_Easter_Event", "Change_Adn", "FreeVideo_AutoOpen", "FreeVideo_Click_Normal", "FreeVideo_Click_Force",
    "BannerAds_Show", "BannerAds_Loaded", "BannerAds_LoadFailed", "LocalSong_Click", "LocalSong_AskPermission",
    "LocalSong_RequestPermission", "LocalSong_PermissionDenied", "LocalSong_FileSelector", "LocalSong_SelectFile",
    "LocalSong_ConfirmFile", "LocalSong_AddedFile", "LocalSong_SongClick", "LocalSong_SongPlay", "LocalSong_Remove",
    "ad_impression", "ad_impression_ama", "AB_test_join",
};

// The SDK accepts at most this many parameters per event.
constexpr std::size_t kMaxParameters = 25;

// Gives an empty string when there is no engine or no active scene, so an event logged that early
// carries an empty location.
std::string ActiveSceneName() {
    platform::Engine* engine = platform::Engine::Current();
    platform::Scene* scene = engine ? engine->scenes().GetActiveScene() : nullptr;
    return scene ? scene->name() : std::string();
}

// The name held by the live AdsManager wins; the service's own name is used while no manager
// exists.
std::string MediationName() {
    if (AdsManager* manager = AdsManager::instance()) return manager->mediation;
    return platform::AdMediationService::Current().NetworkName();
}

}  // namespace

const char* AnalyticHelper::Name(FIRE_EVENT type) { return enum_text::Name(kFireEventNames, type); }

void AnalyticHelper::LogEvent(std::string_view name, const std::optional<AnalyticParams>& param) {
    try {
        // Running in the editor switches printing on, and the flag then stays on until
        // ResetForTests.
        if (platform::Application::isEditor()) isShowAnalyticsEvent = true;
        if (isShowAnalyticsEvent) {
            std::string line = "[analytics] " + std::string(name);
            if (param) {
                line += " {";
                for (const auto& [key, value] : *param) line += key + " : \"" + value.Text() + "\";";
                line += "}";
                // Checked only while printing is on. With 27 parameters the message reports 2 over
                // the limit.
                if (param->size() > kMaxParameters)
                    Log::Error(kLog, "%.*s has %zu parameters: %zu will not be sent", static_cast<int>(name.size()),
                               name.data(), param->size(), param->size() - kMaxParameters);
            }
            Log::Debug(kLog, "%s", line.c_str());
        }
        // A full queue drops the new event and keeps the older ones.
        if (queueAnaData.size() < kMaxQueued) {
            std::vector<platform::AnalyticsParameter> parameters;
            if (param)
                for (const auto& [key, value] : *param) {
                    // A parameter without a key, or one that ToParameter gives no result for, is
                    // left out; the event itself still goes.
                    if (key.empty()) continue;
                    if (auto p = value.ToParameter(key, true)) parameters.push_back(std::move(*p));
                }
            queueAnaData.emplace_back(std::string(name), std::move(parameters));
        }
        if (ServicesBootstrap::IsReady()) {
            // The queue is moved to a local before sending, so the shared one is already empty
            // while the service runs. The explicit clear is needed because a moved-from container
            // has no guaranteed content.
            auto queued = std::move(queueAnaData);
            queueAnaData.clear();
            for (const auto& [event, parameters] : queued) platform::AnalyticsService::Current().LogEvent(event, parameters);
        }
    } catch (const std::exception& e) {
        // Exceptions stop here, so a failing report does not interrupt the game code that logged
        // it.
        Log::Debug(kLog, "event %.*s lost: %s", static_cast<int>(name.size()), name.data(), e.what());
    }
}

void AnalyticHelper::FireEvent(FIRE_EVENT type, const std::optional<AnalyticParams>& data) { LogEvent(Name(type), data); }

void AnalyticHelper::FireString(std::string_view name, const std::optional<AnalyticParams>& param) {
    LogEvent(name, param);
}

// An absent key reads as 0, so the first call returns 1. The new value is stored before it is
// returned; no Save is called here.
int AnalyticHelper::NextCount(const std::string& key) {
    int count = platform::Prefs::GetInt(key, 0) + 1;
    platform::Prefs::SetInt(key, count);
    return count;
}

// The event name doubles as the counter key, so each state counts separately: the third call with
// one state sends accumulated_count 3. The count rises even when LogEvent then drops the event.
void AnalyticHelper::VideoAds(AD_STATE state, LogRewarded rewardType) {
    std::string event = std::string("videoads_") + AdNames::Name(state);
    std::string location = ActiveSceneName();
    AnalyticParams p = {
        {"location", location},
        {"accumulated_count", NextCount(event)},
        {"connection", "online"},
        {"reward", AdNames::Name(rewardType)},
        {"mediation", MediationName()},
    };
    LogEvent(event, p);
}

void AnalyticHelper::FullAds(AD_STATE state) {
    std::string event = std::string("fullads_") + AdNames::Name(state);
    std::string location = ActiveSceneName();
    AnalyticParams p = {
        {"location", location},
        {"accumulated_count", NextCount(event)},
        {"connection", "online"},
        {"screen", location},
        {"mediation", MediationName()},
    };
    LogEvent(event, p);
}

void AnalyticHelper::BannerAds(AD_STATE state) {
    LogEvent(std::string("bannerads_") + AdNames::Name(state), AnalyticParams{{"mediation", MediationName()}});
}

void AnalyticHelper::AdsTime(std::string_view adsType, float seconds) {
    LogEvent("ads_time", AnalyticParams{{"ads_type", adsType}, {"time", seconds}});
}

// Clears the static state that would carry over from one test to the next. The counters in Prefs
// are left as they are.
void AnalyticHelper::ResetForTests() {
    isShowAnalyticsEvent = false;
    queueAnaData.clear();
}
