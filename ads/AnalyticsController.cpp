/*
 * Puts a fixed prefix before a screen, button, level or tier name and passes the result to the
 * inherited LogEvent. LogScene also drives the banner through AdsManager, so it has to be called
 * on each scene change for the banner to follow. The counter pair at the end works on Prefs alone
 * and logs nothing.
 */
#include "ads/AnalyticsController.h"

#include "ads/AdsManager.h"
#include "ads/StringConfig.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

void AnalyticsController::LogScene(std::string_view scene) {
    static constexpr std::string_view kBannerScenes[] = {
        StringConfig::Scene_MainMenu,       StringConfig::Scene_CampaignMenu, StringConfig::Scene_PlayMenu,
        StringConfig::Scene_Tournament,     StringConfig::Scene_EndlessDeadsPlay, StringConfig::Scene_EndOfGame,
        StringConfig::Scene_EndOfDeads,
    };
    // The match is exact and case-sensitive; a name not in the list counts as a non-menu screen
    // and hides the banner.
    bool menu = false;
    for (std::string_view s : kBannerScenes) menu = menu || s == scene;
    // Without a manager the banner is left alone, but the scene event is still logged.
    if (AdsManager* manager = AdsManager::instance()) {
        if (menu)
            manager->ShowBanner();
        else
            manager->HideBanner();
    }
    LogEvent(std::string("SCENE_") + std::string(scene));
}

void AnalyticsController::LogButtonClick(std::string_view button) { LogEvent("BUTTON_" + std::string(button)); }
void AnalyticsController::LogLoadLevel(std::string_view level) { LogEvent("PLAY_" + std::string(level)); }
void AnalyticsController::LogGameType(std::string_view text) { LogEvent("GAME_" + std::string(text)); }
void AnalyticsController::LogWinLevel(std::string_view level) { LogEvent("WIN_" + std::string(level)); }
void AnalyticsController::LogLoseLevel(std::string_view level) { LogEvent("LOSE_" + std::string(level)); }
void AnalyticsController::LogFinishLevel(std::string_view level) { LogEvent("Finish_" + std::string(level)); }
void AnalyticsController::LogClaimAds(std::string_view tier) { LogEvent("CLAIM_ADS_" + std::string(tier)); }
void AnalyticsController::FN_START() { LogEvent("FN_START"); }
void AnalyticsController::ShowLoginV2() { LogEvent("SHOW_LOGIN_V2"); }

int AnalyticsController::SetAnalystic(std::string_view key) {
    int value = platform::Prefs::GetInt(key, 0) + 1;
    platform::Prefs::SetInt(key, value);
    platform::Prefs::Save();
    return value;
}

int AnalyticsController::GetAnalystic(std::string_view key) { return platform::Prefs::GetInt(key, 0); }

// The base call must stay qualified: this method hides the inherited one, and a plain call would
// recurse without end.
void AnalyticsController::ResetForTests() {
    analyticsInitialized = false;
    AnalyticsQueue::ResetForTests();
}
