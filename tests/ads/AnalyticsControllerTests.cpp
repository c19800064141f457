/*
 * Checks what the analytics calls send: event names, parameters, order and the running counters. A
 * test puts ServicesBootstrap::servicesStatus in the state it needs, makes static calls on
 * AnalyticsController or AnalyticHelper, and reads back what the fixture's analytics recorded.
 * Each of the two classes has its own queue for events raised while the services are not ready. A
 * queue is emptied by a later logging call, not by the change of status. Logging a scene also
 * reaches the banner, which the last test follows through the mediation adapter.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AnalyticHelper.h"
#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

namespace {

class AnalyticsControllerTest : public services_test::ServicesTest {};

TEST_F(AnalyticsControllerTest, EventNamesOfScreensLevelsAndButtons) {
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    AnalyticsController::LogLoadLevel("Level3");
    AnalyticsController::LogWinLevel("Level3");
    AnalyticsController::LogLoseLevel("Level4");
    AnalyticsController::LogFinishLevel("12");
    AnalyticsController::LogGameType("Play Classic");
    AnalyticsController::LogButtonClick(StringConfig::Btn_PlayButton);
    AnalyticsController::LogClaimAds("5");
    AnalyticsController::FN_START();
    AnalyticsController::ShowLoginV2();
    AnalyticsController::LogScene(StringConfig::Scene_EndOfDeads);
    AnalyticsController::LoginError("AccountBanned");
    // The whole list is compared, so an extra event or a changed order fails too. Most calls join
    // a prefix and their argument, as "Level3" becomes "PLAY_Level3"; LoginError keeps a fixed
    // name and carries its text in the "error" parameter.
    EXPECT_EQ(analytics.EventNames(),
              (std::vector<std::string>{"PLAY_Level3", "WIN_Level3", "LOSE_Level4", "Finish_12", "GAME_Play Classic",
                                        "BUTTON_PlayButton", "CLAIM_ADS_5", "FN_START", "SHOW_LOGIN_V2",
                                        "SCENE_EndOfDeads", "LoginError"}));
    EXPECT_EQ(analytics.Events().back().Find("error")->text, "AccountBanned");
    EXPECT_EQ(analytics.Events()[0].parameters.size(), 0u);
}

TEST_F(AnalyticsControllerTest, EventsWaitForTheServicesAndGoOutInOrder) {
    AnalyticsController::LogScene("MainMenu");
    AnalyticsController::LogScene("Game");
    EXPECT_EQ(analytics.Events().size(), 0u);
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    EXPECT_EQ(analytics.Events().size(), 0u);  // nothing goes out on its own
    // This call sends the two waiting events before its own, which gives MainMenu, Game, Shop.
    AnalyticsController::LogScene("Shop");
    EXPECT_EQ(analytics.EventNames(), (std::vector<std::string>{"SCENE_MainMenu", "SCENE_Game", "SCENE_Shop"}));
}

TEST_F(AnalyticsControllerTest, FailedServicesDropControllerEventsButTheAdvertQueueKeepsFifty) {
    ServicesBootstrap::servicesStatus = ServicesStatus::FAILED;
    AnalyticsController::LogScene("MainMenu");
    EXPECT_EQ(AnalyticsController::QueuedCount(), 0u);
    // Sixty events meet a limit of fifty: e0 to e49 stay and e50 to e59 are lost, so a full queue
    // refuses the newest and does not push out the oldest.
    for (int i = 0; i < 60; ++i) AnalyticHelper::FireString("e" + std::to_string(i));
    EXPECT_EQ(AnalyticHelper::QueuedCount(), 50u);
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    AnalyticHelper::FireString("last");  // finds the queue full: dropped, but it sends the queue
    auto names = analytics.EventNames();
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "e0");
    EXPECT_EQ(names.back(), "e49");
    // The previous call emptied the queue, so this event is accepted and goes out at once.
    AnalyticHelper::FireString("after");
    EXPECT_EQ(analytics.EventNames().back(), "after");
}

TEST_F(AnalyticsControllerTest, ParametersAreTypedAndEmptyOnesAreDropped) {
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    // Of seven parameters four survive: the empty text, the null and the one without a name are
    // left out. 4000000000 is above the 32-bit signed maximum of 2147483647, so it shows that
    // integers are not cut short, and 0.5 converts from float to double without rounding.
    AnalyticHelper::LogEvent("helper", AnalyticParams{{"f", 0.5f}, {"i", 3}, {"l", 4000000000LL}, {"s", "x"},
                                                      {"empty", ""}, {"null", nullptr}, {"", 1}});
    AnalyticsController::LogEvent("controller", AnalyticParams{{"empty", ""}, {"null", nullptr}});
    auto events = analytics.Events();
    ASSERT_EQ(events.size(), 2u);
    const auto& h = events[0].parameters;
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0], platform::AnalyticsParameter::Double("f", 0.5));
    EXPECT_EQ(h[1], platform::AnalyticsParameter::Int("i", 3));
    EXPECT_EQ(h[2], platform::AnalyticsParameter::Int("l", 4000000000LL));
    EXPECT_EQ(h[3], platform::AnalyticsParameter::Text("s", "x"));
    ASSERT_EQ(events[1].parameters.size(), 1u);  // the controller keeps an empty text
    EXPECT_EQ(events[1].parameters[0].name, "empty");
}

TEST_F(AnalyticsControllerTest, AdvertStepsCountPerState) {
    // The advert events take their "screen" and "location" from the current scene, so one must be
    // loaded, with a frame to take effect, before the first call.
    engine().scenes().Register("Menu", [](platform::Scene&) {});
    engine().scenes().LoadScene("Menu");
    Frames(1);
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    AnalyticHelper::VideoAds(AD_STATE::show, LogRewarded::SpinAds);
    AnalyticHelper::VideoAds(AD_STATE::show, LogRewarded::SpinAds);
    AnalyticHelper::FullAds(AD_STATE::click);
    AnalyticHelper::BannerAds(AD_STATE::request_failed);
    auto events = analytics.Events();
    ASSERT_EQ(events.size(), 4u);
    // The second show carries 2 because the count goes up with each call. It is stored under
    // "videoads_show", one key for the format and state together, so the fullads click and the
    // bannerads failure leave it alone.
    EXPECT_EQ(events[1].Find("accumulated_count")->integer, 2);
    EXPECT_EQ(events[1].Find("connection")->text, "online");
    EXPECT_EQ(events[2].name, "fullads_click");
    ASSERT_NE(events[2].Find("screen"), nullptr);
    EXPECT_EQ(events[2].Find("screen")->text, "Menu");
    EXPECT_EQ(events[0].Find("location")->text, "Menu");
    EXPECT_EQ(events[3].name, "bannerads_request_failed");
    EXPECT_EQ(events[3].parameters.size(), 1u);
    EXPECT_EQ(platform::Prefs::GetInt("videoads_show"), 2);
}

TEST_F(AnalyticsControllerTest, MenuScreensKeepTheBannerOtherScreensHideIt) {
    platform::GameObject* go = platform::GameObject::Create("Ads");
    go->AddComponent<AdMediation>();
    go->AddComponent<AdsManager>();
    struct Case {
        std::string_view scene;
        int hides;
    } cases[] = {{StringConfig::Scene_MainMenu, 0},   {StringConfig::Scene_PlayMenu, 0}, {StringConfig::Scene_Game, 1},
                 {StringConfig::Scene_EndOfGame, 1}, {StringConfig::Scene_Shop, 2}};
    // The hides add up over the loop, so the order of the cases matters: the two menus leave 0,
    // Game makes it 1, EndOfGame adds nothing and Shop makes it 2.
    for (const Case& c : cases) {
        AnalyticsController::LogScene(c.scene);
        EXPECT_EQ(mediation.bannerHides(), c.hides) << c.scene;
    }
}

}  // namespace
