/*
 * Pins the built-in values of RemoteData and of the older tuning component, with no server values
 * set. A recording visitor walks the RemoteData members and turns them into pairs of name and
 * typed value, which are compared by position with a written-out table. The table marks JSON
 * members merely as "text", so a second test parses those and checks their form and entry counts.
 * The last tests cover the tuning defaults, which must survive an update without remote values,
 * and the listeners of that update.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"
#include "tests/services/ServicesFixture.h"

namespace {

// Every member as "type value", in the order the loader visits them; JSON texts as "text".
struct Recorder : RemoteDataVisitor {
    std::vector<std::pair<std::string, std::string>> members;
    // The overload chosen by the compiler follows the member's declared type, so the recorded text
    // also catches a member that changes from int to float with the same value.
    void Member(const char* name, int& value) override { members.emplace_back(name, "int " + std::to_string(value)); }
    void Member(const char* name, float& value) override {
        char text[32];
        // %g prints six significant digits without trailing zeros, so 0.2f is recorded as "float
        // 0.2" and 10.0f as "float 10".
        std::snprintf(text, sizeof text, "float %g", static_cast<double>(value));
        members.emplace_back(name, text);
    }
    void Member(const char* name, bool& value) override { members.emplace_back(name, value ? "bool true" : "bool false"); }
    // The content is left out because the JSON texts are long; their form is checked in a test of
    // its own.
    void Member(const char* name, std::string&) override { members.emplace_back(name, "text"); }
    // An optional member without a value is recorded as "absent", which differs from one that
    // holds an empty text.
    void Member(const char* name, std::optional<std::string>& value) override {
        members.emplace_back(name, value ? "text" : "absent");
    }
};

class RemoteDataDefaultsTest : public services_test::ServicesTest {};

// Rows are compared by index, so the order matters as much as the values. A key added in the
// middle shifts the ones after it and needs its row at the same place in this table.
TEST_F(RemoteDataDefaultsTest, EveryKeyHasItsBuiltInDefaultInDeclarationOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Ad_DelayBeforeFirstFS", "int 30"},       {"Ad_DelayBetweenFS", "int 30"},
        {"Ad_MaxGamesBetweenFS", "int 10"},        {"Ad_DelayBetweenRVAndFS", "int 10"},
        {"Ad_IsWaitRV", "bool true"},              {"Ad_WaitMaxTime", "float 10"},
        {"Ad_WaitMaxTimeSinceStartUp", "float 120"}, {"Ad_WaitMaxAllowUnlock", "bool true"},
        {"HiddenBoxRw", "text"},                   {"PvPMaxPopulation", "int 30"},
        {"EnableNotification", "bool true"},       {"UserDayNetworkRequest", "int 3"},
        {"isShowMrec", "bool true"},               {"timeShowMrec", "int 7"},
        {"adsShowFailToReward", "int 3"},          {"minGemsPerLevel", "int 40"},
        {"maxGemsPerFinishedLevel", "int 80"},     {"gemsForWatchingAd", "int 200"},
        {"rateValue", "int 4"},                    {"increaseMiningRate", "float 0.2"},
        {"increaseBagSize", "float 0"},            {"startItem", "int 1"},
        {"isShowBanner", "bool false"},            {"missions", "text"},
        {"dailyReward_1", "text"},                 {"mails", "absent"},
        {"passLevelShowAdsInBattle", "int 1"},     {"passLevelUnlockPvP", "int 5"},
        {"enableShadowTower", "bool true"},        {"passLevelUnlockShadowTower", "int 5"},
        {"enableSurvival", "bool true"},           {"passLevelUnlockSurvival", "int 5"},
        {"totalSummonInShadowTower", "int 5"},     {"forceShowAdsReward", "bool false"},
        {"forceShowAdsReward_Min", "int 3"},       {"levelConfig", "text"},
        {"UserDay1PassLoseGame", "int 1"},         {"UserDay3PassLoseGame", "int 1"},
        {"UserDay7PassLoseGame", "int 1"},         {"UserDay14PassLoseGame", "int 1"},
        {"AOA_Enable", "bool true"},               {"AOA_ShowUserDay", "int 4"},
        {"AOA_IsFirstOpenShow", "bool false"},     {"AOA_IsResumeShow", "bool true"},
        {"AOA_FirstOpenTimeOut", "float 0"},       {"AOA_TimeDelayShow", "int 45"},
        {"Inter_NotShowAdsLevel", "int 2"},        {"AdsPass_Enable", "bool true"},
        {"AdsPass_1", "text"},                     {"CheckInternet_Enable", "bool true"},
        {"CheckInternet_UserDay", "int 3"},        {"CheckInternet_WaitTime", "int 30"},
        {"MeatData", "text"},                      {"MeatStart", "int 500"},
        {"MeatGemWaitGem", "int 5"},               {"MeatGemWaitAds", "int 5"},
    };
    // Guards the table itself: a new key needs a new row and a new count here.
    ASSERT_EQ(expected.size(), 56u);
    Recorder recorder;
    RemoteData::VisitMembers(recorder);
    // This has to be an ASSERT, since the loop below indexes both lists with the size of one.
    ASSERT_EQ(recorder.members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(recorder.members[i], expected[i]) << "member " << i;
}

TEST_F(RemoteDataDefaultsTest, TheJsonDefaultsHaveTheirFormAndSize) {
    // Text that does not parse fails the test but yields a default value, so the checks after it
    // still have something to read. The message shows the first 60 characters, enough to tell
    // which text it was.
    auto parse = [](const std::string& text) {
        std::optional<platform::JsonValue> doc = platform::Json::Parse(text);
        EXPECT_TRUE(doc.has_value()) << text.substr(0, 60);
        return doc.value_or(platform::JsonValue());
    };
    platform::JsonValue hidden = parse(RemoteData::HiddenBoxRw);
    // The size is asserted before At(0) is dereferenced in the next line. The same order is used
    // for the other lists.
    ASSERT_EQ(hidden.Get("Datas").Size(), 35u);
    for (const char* member : {"ID", "type", "reward"}) EXPECT_TRUE(hidden.Get("Datas").At(0)->Contains(member));

    platform::JsonValue missions = parse(RemoteData::missions);
    ASSERT_EQ(missions.Size(), 143u);
    int kills = 0, levels = 0;
    for (std::size_t i = 0; i < missions.Size(); ++i) {
        std::string id = missions.At(i)->Get("id").AsString();
        // A comparison adds 1 or 0. The two expected counts, 10 and 133, sum to the 143 entries,
        // so a mission with any other id would break one of them.
        kills += id == "KILL_ENEMY";
        levels += id == "LEVEL_NORMAL_COMPLETE";
    }
    EXPECT_EQ(kills, 10);
    EXPECT_EQ(levels, 133);

    platform::JsonValue daily = parse(RemoteData::dailyReward_1);
    ASSERT_EQ(daily.Size(), 10u);
    EXPECT_TRUE(daily.At(0)->Contains("type") && daily.At(0)->Contains("reward"));

    platform::JsonValue tiers = parse(RemoteData::AdsPass_1);
    ASSERT_EQ(tiers.Get("Datas").Size(), 43u);
    EXPECT_TRUE(tiers.Get("Datas").At(0)->Contains("AdsTimeToClaimable"));
    EXPECT_TRUE(tiers.Get("Datas").At(0)->Get("rewardData").Contains("currency"));

    // Here just the form is fixed: Datas must be an array, of whatever length.
    EXPECT_TRUE(parse(RemoteData::MeatData).Get("Datas").IsArray());

    std::vector<std::string> names;
    platform::JsonValue level = parse(RemoteData::levelConfig);
    // The names are collected in the order Members() gives them, so the comparison covers their
    // order and also fails on an extra or missing member.
    for (const platform::JsonMember& m : level.Members()) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"version", "targetLevel", "baseStartPoint", "baseSpawnPoint", "baseWave",
                                               "timeSpawn", "percenTageEachWave", "reductionPercent", "increaseRate",
                                               "percentstartGold", "percentspawnGold"}));
}

TEST_F(RemoteDataDefaultsTest, TheLegacyTuningValuesStartAtTheirDefaults) {
    // No frame is run and no update is made before these checks, so they read the component's
    // initial values.
    auto* tuning = platform::GameObject::Create("Tuning")->AddComponent<RemoteTuningVariables>();
    EXPECT_EQ(tuning->endessDeadsAdFrequency, 2);
    EXPECT_FALSE(tuning->isChristmas);
    EXPECT_FALSE(tuning->deadsThemeOnMainMenu);
    EXPECT_FALSE(tuning->isShowingQuillhavenFullScreenAd);
    EXPECT_FALSE(tuning->isShowingQuillhavenPopupAd);
    EXPECT_TRUE(tuning->isForcingsUsersThroughShopInCampaign);
    EXPECT_EQ(tuning->amazonLink, "None");

    // With no remote values the update reads the same defaults and logs each one.
    tuning->RemoteSettingsUpdated();
    EXPECT_EQ(tuning->endessDeadsAdFrequency, 2);
    EXPECT_TRUE(tuning->isForcingsUsersThroughShopInCampaign);
    EXPECT_TRUE(log.Contains("endessDeadsAdFrequency: 2"));
    EXPECT_TRUE(log.Contains("amazonLink: None"));
}

TEST_F(RemoteDataDefaultsTest, AListenerHearsOnlyTheUpdatesWhileItIsRegistered) {
    auto* tuning = platform::GameObject::Create("Tuning")->AddComponent<RemoteTuningVariables>();
    std::vector<int> heard;
    int first = RemoteTuningVariables::AddListener([&] { heard.push_back(1); });
    tuning->RemoteSettingsUpdated();
    // The second listener joins after the first update and the first one leaves before the second
    // update, so the result is {1, 2}. A failed removal would give {1, 1, 2}, and a replay of the
    // past update on joining would add another 2.
    RemoteTuningVariables::AddListener([&] { heard.push_back(2); });  // after that update
    RemoteTuningVariables::RemoveListener(first);
    tuning->RemoteSettingsUpdated();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

}  // namespace
