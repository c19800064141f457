// The upgrade-config record ("LoadConfigUpgradeV2") applied in its order, the completion flag
// of partial records, and UpgradeConfig::LoadConfig's one pending callback.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "modes/online/UpgradeConfigRecord.h"
#include "modes/online/UpgradeData.h"
#include "platform/backend/LocalBackend.h"
#include "platform/object/GameObject.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Json = nlohmann::json;
using Type = UnitTypes::Type;

class UpgradeConfigRecordTest : public services_test::ServicesTest {
protected:
    // Puts an in-memory server with a fixed clock behind the static Backend, so answers do not
    // depend on a network, a file or the time of day. CoreUser is created here because the
    // record's Elo is stored on it.
    UpgradeConfigRecordTest() {
        local = std::make_unique<platform::LocalBackend>(
            platform::LocalServer::ShippedConfig(":memory:", [] { return std::int64_t{1767225600}; }));
        platform::Backend::Install(local.get());
        user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
    }
    // Backend was given a raw pointer. The destructor's body runs before the members are
    // destroyed, so the pointer is withdrawn while the backend still exists.
    ~UpgradeConfigRecordTest() override { platform::Backend::Install(nullptr); }

    // Creates the login component and gives it four frames to finish; the tests that go through
    // the server need the login first.
    BackendGM* LoggedIn() {
        auto* gm = platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
        Frames(4);
        EXPECT_TRUE(gm->IsLogin());
        return gm;
    }
    // The server's record for a player with levels, as the shipped rules write it.
    static Json Record() {
        // unitsData is JSON inside a string and has to be parsed a second time. It names ARCHER
        // and GIANT, while the record carries levels for further kinds too, and Giant_Lv is 0 on
        // purpose to reach the lower limit.
        return {{"Gold", 640},
                {"unitsData", R"({"Datas":[{"type":2,"typeStr":"ARCHER","healthUp":0.03,"damageUp":0.04,"rangeUp":0.005,"goldUp":80,"goldBonusUp":0.3},)"
                              R"({"type":5,"typeStr":"GIANT","healthUp":0.05,"damageUp":0.04,"rangeUp":0,"goldUp":200,"goldBonusUp":0.3}]})"},
                {"Minion_Lv", 2}, {"Zeduvuduri_Lv", 3}, {"Archer_Lv", 7}, {"Vezuzida_Lv", 1}, {"VoraKel_Lv", 1}, {"Giant_Lv", 0},
                {"Zeus_Lv", 4}, {"GoldStart", 9000}, {"GoldCheck", 6500}, {"floor", 12}, {"survival", 3},
                {"playerID", "ABC"}, {"Elo", 40}, {"Teams", {{"Datas", Json::array({{{"unitType", "GIANT"}}})}}}};
    }

    // Owns the backend that the static Backend points to, so it has to live as long as it is
    // installed.
    std::unique_ptr<platform::LocalBackend> local;
    CoreUser* user = nullptr;
};

TEST_F(UpgradeConfigRecordTest, AFullRecordIsAppliedAndCompletes) {
    UpgradeConfigRecord::Applied applied = UpgradeConfigRecord::Apply(Record().dump());
    EXPECT_TRUE(applied.completed);
    EXPECT_EQ(UpgradeConfig::Gold, 640);
    EXPECT_EQ(UpgradeConfig::GoldStart, 9000);
    EXPECT_EQ(UpgradeConfig::GoldCheck, 6500);
    EXPECT_EQ(ShadowTowerConfig::floor, 12);
    EXPECT_EQ(SurvivalConFig::survival, 3);
    EXPECT_EQ(CfBattleData::playerId, "ABC");
    EXPECT_EQ(user->GetElo(), 40);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::ARCHER), 7);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::GIANT), 1);  // below 1 is stored as 1
    // Kinds the growth table did not name keep no level.
    EXPECT_FALSE(UpgradeData::dicLevelPlayers.contains(Type::MINION));
    // The teams are handed back to the caller as an optional value; the test stops here if they
    // are absent, since the next line reads through it.
    ASSERT_TRUE(applied.teams.has_value());
    EXPECT_EQ(applied.teams->Get("Datas").Size(), 1u);
}

TEST_F(UpgradeConfigRecordTest, PartialRecordsApplyWhatTheyHoldAndReportIncomplete) {
    struct Case {
        const char* without;
        bool completed;
    };
    // Not every missing key makes a record incomplete: without Zeus_Lv, floor or Teams it still
    // counts as complete, while GoldCheck, Giant_Lv, Gold and unitsData are required.
    for (const Case& c : {Case{"Zeus_Lv", true}, Case{"floor", true}, Case{"Teams", true}, Case{"GoldCheck", false},
                          Case{"Giant_Lv", false}, Case{"Gold", false}, Case{"unitsData", false}}) {
        // The values applied are static. Without the reset, a level or gold amount from the
        // previous case could satisfy the checks of this one.
        ResetStores();
        user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
        Json record = Record();
        record.erase(c.without);
        UpgradeConfigRecord::Applied applied = UpgradeConfigRecord::Apply(record.dump());
        EXPECT_EQ(applied.completed, c.completed) << c.without;
        // The profile sets the gold again from the same text: absent means 0.
        EXPECT_EQ(UpgradeConfig::Gold, std::string(c.without) == "Gold" ? 0 : 640) << c.without;
        // Levels are kept for kinds that the growth table has named. Without unitsData the table
        // is empty, so Archer_Lv 7 finds no kind to belong to and is dropped.
        if (std::string(c.without) != "unitsData")
            EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::ARCHER), 7) << c.without;
        else
            EXPECT_FALSE(UpgradeData::dicLevelPlayers.contains(Type::ARCHER));
    }
    // Valid JSON that is not an object is reported as incomplete and does not throw.
    EXPECT_FALSE(UpgradeConfigRecord::Apply("[1,2]").completed);
}

TEST_F(UpgradeConfigRecordTest, LoadConfigReportsToTheLatestCallbackOnce) {
    LoggedIn();
    std::vector<std::string> calls;
    // There is one place for a pending callback, so the second call overwrites the first before an
    // answer has arrived, and the first is never told.
    UpgradeConfig::LoadConfig([&](bool ok) { calls.push_back(ok ? "first true" : "first false"); });
    UpgradeConfig::LoadConfig([&](bool ok) { calls.push_back(ok ? "second true" : "second false"); });
    Deliver(4);
    // The first answer reports to the second callback and clears it; the second reports to nobody.
    EXPECT_EQ(calls, (std::vector<std::string>{"second true"}));
    // Gold is -1 before any record, so 0 shows that the server's answer for a new player was
    // applied.
    EXPECT_EQ(UpgradeConfig::Gold, 0);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::GIANT), 1);
    // ZEUS is absent from the table in Record(), so this one came from the server's own rules.
    EXPECT_TRUE(UpgradeData::dicAttPowers.contains(Type::ZEUS));

    UpgradeConfig::LoadConfig([&](bool ok) { calls.push_back(ok ? "gone true" : "gone false"); });
    // Drops the pending callback while its request is still on the way. The answer arrives and
    // reports to nobody, which matters when whatever the callback refers to may be gone by then.
    UpgradeConfig::DestroyAction();
    Deliver(4);
    EXPECT_EQ(calls.size(), 1u);

    // Makes the server function answer with an error. The callback is still called, with false, so
    // a caller waiting for it is not left hanging.
    local->ScriptFault("LoadConfigUpgradeV2", {platform::BackendError{"ServiceUnavailable", "down", "r"}, 0, false, 1});
    UpgradeConfig::LoadConfig([&](bool ok) { calls.push_back(ok ? "error true" : "error false"); });
    Deliver(4);
    EXPECT_EQ(calls.back(), "error false");
}

}  // namespace
