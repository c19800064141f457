// The start-up scene: its count runs on real time and reaches the main menu; the consent form,
// the notification permission and the economy store come at their counts; a consent form that
// never answers gives up after 10 s of real time.
#include <gtest/gtest.h>

#include "ads/CMPWrapper.h"
#include "ads/InitController.h"

#include <algorithm>
#include "economy/ShopData.h"
#include "frontend/GameScenes.h"
#include "frontend/GameSetup.h"
#include "frontend/menus/LoadingScene.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/PhoneBridge.h"
#include "platform/time/Time.h"
#include "tests/services/ServicesFixture.h"

namespace {

using platform::ConsentStatus;
using platform::Prefs;

class StartupSceneTest : public services_test::ServicesTest {
protected:
    StartupSceneTest() {
        platform::PhoneBridge::Install(&bridge);
        RegisterGameComponents(platform::ComponentRegistry::Global());
        RegisterGameScenes(engine().scenes());
        SetUpGame();
    }
    ~StartupSceneTest() override { platform::PhoneBridge::Install(nullptr); }

    LoadingScene* Start() {
        engine().scenes().LoadScene(kStartupScene);
        Frames(1);
        return static_cast<LoadingScene*>(platform::GameObject::Find("LoadingScene")->GetComponent<LoadingScene>());
    }
    std::string Active() {
        platform::Scene* s = engine().scenes().GetActiveScene();
        return s ? s->name() : std::string();
    }
    // Runs frames (answers of the services delivered) until the count reaches `num` or the
    // frames run out; the frames it took.
    int RunTo(LoadingScene* scene, int num, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            if (scene->num >= num) return f;
            Deliver(1);
        }
        return maxFrames;
    }

    platform::EmbeddedPhoneBridge bridge;
};

TEST_F(StartupSceneTest, TheCountRunsOnRealTimeThroughItsStepsIntoTheMainMenu) {
    LoadingScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(GameServicesObject(), nullptr);
    // A paused game does not stop the start-up: its clock is the real one.
    platform::Time::SetTimeScale(0.0f);
    RunTo(scene, 34, 1000);
    EXPECT_EQ(scene->num, 34);
    EXPECT_FALSE(ShopData::isLoaded);
    RunTo(scene, 35, 100);
    EXPECT_TRUE(ShopData::isLoaded);  // the economy store at 35
    EXPECT_EQ(bridge.requests().size(), 1u);  // the permission at 25, on a first start
    EXPECT_EQ(Prefs::GetInt(LoadingScene::kCountRequestNoti), 0);
    int frames = 0;
    while (Active() != "MainMenu" && frames < 200) {
        Deliver(1);
        ++frames;
    }
    EXPECT_EQ(Active(), "MainMenu");
    // About 8 s of real time in all (40 steps of 0.2 s and the frames between them).
    EXPECT_GT(engine().time().unscaledTime, 8.0);
    EXPECT_LT(engine().time().unscaledTime, 9.5);
    EXPECT_TRUE(log.Contains("start-up 20%"));
    EXPECT_TRUE(log.Contains("start-up 40%: loading MainMenu"));
    // The services outlive the start-up scene.
    EXPECT_NE(GameServicesObject(), nullptr);
    EXPECT_TRUE(CMPWrapper::Instance);
}

TEST_F(StartupSceneTest, AConsentFormThatNeverAnswersGivesUpAfterTenSecondsOfRealTime) {
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    consent.HoldForm(true);
    LoadingScene* scene = Start();
    RunTo(scene, 20, 1000);
    ASSERT_EQ(scene->num, 20);
    Deliver(2);
    EXPECT_EQ(consent.formShows(), 1);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    const double asked = engine().time().unscaledTime;
    // The count holds while the form is open...
    Deliver(9 * 60);
    EXPECT_EQ(scene->num, 20);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    // ...for 10 s of real time at most; then the game goes on without consent.
    Deliver(80);
    EXPECT_GE(engine().time().unscaledTime - asked, 10.0);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_GT(scene->num, 20);
    EXPECT_TRUE(CMPWrapper::Instance->TimedOut());
    EXPECT_FALSE(mediation.consent());  // no personalised adverts
    EXPECT_NE(Prefs::GetInt("attPolicyCMP"), 1);  // the next start asks again
    EXPECT_TRUE(log.Contains("[CMP] The consent form did not answer in 10 s"));
    // A late answer is recorded but leaves the time scale alone.
    platform::Time::SetTimeScale(0.0f);
    consent.DismissForm();
    Deliver(2);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 1);
}

TEST_F(StartupSceneTest, ConsentPassedInAnEarlierStartSkipsTheForm) {
    Prefs::SetInt("attPolicyCMP", 1);
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    LoadingScene* scene = Start();
    RunTo(scene, 22, 1000);
    EXPECT_EQ(consent.formLoads(), 0);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(StartupSceneTest, AnUngrantedPermissionIsAskedOnTheFirstStartAndThenEveryTwentySecond) {
    bridge.SetGrantOnRequest(false);
    LoadingScene* scene = Start();
    std::vector<int> askedAt;
    for (int start = 1; start <= 45; ++start) {
        const std::size_t before = bridge.requests().size();
        scene->RequestNotificationPermission();
        if (bridge.requests().size() > before) askedAt.push_back(start);
    }
    EXPECT_EQ(askedAt, (std::vector<int>{1, 23, 45}));
    // Once granted it is never asked again and the counter stays.
    bridge.SetGrantOnRequest(true);
    Prefs::SetInt(LoadingScene::kCountRequestNoti, 21);
    scene->RequestNotificationPermission();
    const std::size_t asked = bridge.requests().size();
    scene->RequestNotificationPermission();
    EXPECT_EQ(bridge.requests().size(), asked);
}

TEST_F(StartupSceneTest, TheLabelNeverShowsMoreThanNinetyNine) {
    LoadingScene* scene = Start();
    scene->IsFakeLoading = false;
    scene->num = 98;
    scene->FakeLoading();
    scene->FakeLoading();
    EXPECT_EQ(scene->num, 99);
    EXPECT_EQ(scene->txtLoading->text, "LOADING...99%");
}

}  // namespace

namespace {

TEST_F(StartupSceneTest, TheFirstStartEventIsLoggedOnlyWithoutCampaignProgress) {
    struct Case {
        int level;
        bool firstStart;
    } cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        ResetStores();
        Prefs::DeleteAll();
        Prefs::SetString("campaign0", "{\"level\":" + std::to_string(c.level) + ",\"difficulty\":0}");
        auto starts = [this] {
            const auto names = analytics.EventNames();
            return std::count(names.begin(), names.end(), "FN_START");
        };
        const auto before = starts();
        LoadingScene* scene = Start();
        RunTo(scene, 40, 1000);
        Deliver(40);
        EXPECT_EQ(starts() - before == 1, c.firstStart) << c.level;
        EXPECT_EQ(InitController::IsFirstPlay(), c.firstStart) << c.level;
    }
}

}  // namespace
