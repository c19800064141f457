/*
 * Checks the path of a reward from the grant call to the player's balances and back to the
 * caller's callback. Gems, spins, keys and meat are credited inside the call, and the callback has
 * run by the time it returns. Gold is sent to the backend instead, so its callback waits for the
 * answer, which also sets UpgradeConfig::Gold; without a login the grant answers false at once.
 * The tests script the backend first, then grant through CurrencyConfig or SupportFunc, and run
 * frames where an answer has to arrive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/CurrencyConfig.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "modes/online/UpgradeConfig.h"
#include "platform/object/GameObject.h"
#include "services/BackendGM.h"
#include "tests/services/ServicesFixture.h"

namespace {

class CurrencyConfigTest : public services_test::ServicesTest {
protected:
    // A logged-in backend client.
    BackendGM* LoggedIn() {
        // The answer is scripted before the component exists, because BackendGM logs in as soon as
        // it starts. With nothing scripted the login fails, which the logged-out test below relies
        // on.
        platform::BackendLoginResult login;
        login.playerId = "P1";
        backend.ScriptLogin(login);
        auto* gm = platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
        Frames(2);  // Start logs in; the answer runs the next frame
        EXPECT_TRUE(gm->IsLogin());
        // Drops what the login recorded, so a test's checks on backend calls see only what the
        // test itself caused.
        backend.ClearCalls();
        return gm;
    }
    // A list shows both how often and with what the callback ran: {false} is one failed
    // completion, {} is none at all. It is captured by reference, so it must outlive any answer
    // that can still arrive.
    Callback<bool> Recorder(std::vector<bool>& calls) {
        return Callback<bool>::WithTarget(this, [&calls](bool ok) { calls.push_back(ok); });
    }
};

TEST_F(CurrencyConfigTest, LocalCurrenciesAreCreditedAtOnceAndComplete) {
    ShopData::Load();
    struct Case {
        Currency currency;
        int amount;
        // False means that the callback is never called, not that it is called with false; the
        // expected list is then empty.
        bool completes;
    } cases[] = {{Currency::GEM, 50, true},
                 {Currency::SPIN, 2, true},
                 {Currency::KEY, 3, true},
                 {Currency::MEAT, 400, true},
                 {Currency::THE_ELITE, 1, false},
                 {Currency::CHEST, 1, false}};
    for (const Case& c : cases) {
        std::vector<bool> calls;
        CurrencyConfig::AddCurrency(c.currency, c.amount, LocalType::FREE_REWARD, Recorder(calls));
        EXPECT_EQ(calls, c.completes ? std::vector<bool>{true} : std::vector<bool>{}) << CurrencyNames::Name(c.currency);
    }
    EXPECT_EQ(ShopData::gems, 50);
    EXPECT_EQ(ShopData::gemsToDisplay, 0.0f);  // a grant through this route leaves the counter alone
    EXPECT_EQ(PickerWheelData::Energy(), 2);
    EXPECT_EQ(HiddenBoxConfig::Key(), 3);
    // The grant adds 400, so 900 includes the 500 meat the player starts with after Load. Gems
    // start at 0, hence exactly 50 above.
    EXPECT_EQ(ShopData::meats, 900);
    // This route does not put the item in the inventory; ReceiveAdward, tested further down, does.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::THE_ELITE), 0);
    // Read from the reopened store, so a grant that changed only the values in memory would fail
    // here.
    EXPECT_NE(ReopenedStore()->GetString("items").find("\"gems\":50"), std::string::npos);
}

// Gold granted while logged out is not credited: the grant says so at once (false), so the
// caller keeps the reward unclaimed, and the screens are told that it needs the connection.
TEST_F(CurrencyConfigTest, GoldWhileLoggedOutCompletesWithFalseAndAsksForTheConnection) {
    int told = 0;
    auto connection = CurrencyConfig::goldNeedsConnection.Connect([&told] { ++told; });
    // The first pass has no client at all, the second has one that is not logged in. Both must
    // behave alike, with one signal each, so told ends at 2.
    for (bool withClient : {false, true}) {
        if (withClient) {
            platform::GameObject::Create("Backend")->AddComponent<BackendGM>();  // its login fails
            Frames(2);
        }
        std::vector<bool> calls;
        CurrencyConfig::AddCurrency(Currency::GOLD, 500, LocalType::FREE_REWARD, Recorder(calls));
        // Gives a late second completion the chance to show up; the list must still hold a single
        // false.
        Frames(2);
        EXPECT_EQ(calls, std::vector<bool>{false});
    }
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(backend.CallsOf("AddGold").empty());
    EXPECT_TRUE(log.Contains("needs the connection", platform::LogLevel::Warning));

    // The received popup of a gold reward never shows for gold that was not credited.
    std::vector<std::pair<std::string, int>> shown;
    SupportFunc::links.effReceiveCurrency = [&](const std::string& icon, int amount) { shown.emplace_back(icon, amount); };
    std::vector<bool> calls;
    SupportFunc::ReceiveAdward("gold", RewardData{Currency::GOLD, 100}, LocalType::HIDDEN_BOX, Recorder(calls));
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(shown.empty());
}

TEST_F(CurrencyConfigTest, GoldGoesToTheServerAndItsAnswerSetsTheServerGold) {
    LoggedIn();
    backend.ScriptFunctionResult("AddGold", R"({"Gold":1700})");
    std::vector<bool> calls;
    CurrencyConfig::AddCurrency(Currency::GOLD, 500, LocalType::FREE_REWARD, Recorder(calls));
    ASSERT_EQ(backend.CallsOf("AddGold").size(), 1u);
    // The exact text is compared, so key order and spacing matter, and the LocalType travels as
    // its name rather than as a number.
    EXPECT_EQ(backend.CallsOf("AddGold")[0].arguments, R"({"amount":500,"local":"FREE_REWARD"})");
    EXPECT_TRUE(calls.empty());  // the answer comes later
    Frames(1);
    EXPECT_EQ(calls, std::vector<bool>{true});
    // The answer's total replaces the local value: 500 was granted, yet the gold becomes 1700.
    EXPECT_EQ(UpgradeConfig::Gold, 1700);
}

TEST_F(CurrencyConfigTest, AServerErrorCompletesWithFalseAndKeepsTheGold) {
    LoggedIn();
    // A known value other than zero tells an untouched balance from one that was cleared or raised
    // to 310.
    UpgradeConfig::Gold = 300;
    backend.ScriptFunctionError("AddGold", {"InternalServerError", "boom", "report"});
    std::vector<bool> calls;
    CurrencyConfig::AddCurrency(Currency::GOLD, 10, LocalType::DAILY_MISSION, Recorder(calls));
    Frames(1);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(UpgradeConfig::Gold, 300);
}

// Each gold grant's answer completes that grant, not whichever one is pending when it arrives.
TEST_F(CurrencyConfigTest, EachGoldGrantIsCompletedByItsOwnAnswer) {
    LoggedIn();
    int call = 0;
    // The answer depends on the order of the requests: the first gets an error, each later one a
    // total of 7.
    backend.ScriptFunction("AddGold", [&call](const std::string&) {
        return ++call == 1 ? platform::BackendFunctionAnswer{{}, platform::BackendError{"LimitExceeded", "used up", "r"}}
                           : platform::BackendFunctionAnswer{R"({"Gold":7})", {}};
    });
    // Keeps both grants waiting until the release, so the two callbacks are pending together when
    // the first answer comes in.
    backend.HoldAnswers(true);
    std::vector<bool> first, second;
    CurrencyConfig::AddCurrency(Currency::GOLD, 1, LocalType::ADS_PASS, Recorder(first));
    CurrencyConfig::AddCurrency(Currency::GOLD, 2, LocalType::ADS_PASS, Recorder(second));
    backend.ReleaseAnswers();
    Frames(1);
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(UpgradeConfig::Gold, 7);
}

TEST_F(CurrencyConfigTest, ACallbackWhoseOwnerIsGoneIsDropped) {
    ShopData::Load();
    auto* owner = platform::GameObject::Create("Screen");
    int calls = 0;
    Callback<bool> cb(owner, [&calls](bool) { ++calls; });
    platform::Object::DestroyImmediate(owner);
    CurrencyConfig::AddCurrency(Currency::GEM, 5, LocalType::BUY_GEM, cb);
    EXPECT_EQ(calls, 0);
    // The credit does not depend on the callback: the 5 gems arrive although nobody is told.
    EXPECT_EQ(ShopData::gems, 5);
}

TEST_F(CurrencyConfigTest, ReceiveAdwardRoutesEveryCurrency) {
    ShopData::Load();
    std::vector<std::pair<std::string, int>> shown;
    int chestPopups = 0;
    SupportFunc::links.effReceiveCurrency = [&](const std::string& icon, int amount) { shown.emplace_back(icon, amount); };
    SupportFunc::links.awardedChest = [&](bool) { ++chestPopups; };
    struct Case {
        Currency currency;
        int amount;
        bool completes;
    } cases[] = {{Currency::GEM, 100, true},       {Currency::SPIN, 1, true}, {Currency::KEY, 2, true},
                 {Currency::THE_ELITE, 1, false},  {Currency::BASIC_LOOT_BOX, 2, false},
                 {Currency::CHEST, 2, false}};
    for (const Case& c : cases) {
        std::vector<bool> calls;
        SupportFunc::ReceiveAdward("icon", RewardData{c.currency, c.amount}, LocalType::HIDDEN_BOX, Recorder(calls));
        EXPECT_EQ(calls.size(), c.completes ? 1u : 0u) << CurrencyNames::Name(c.currency);
    }
    EXPECT_EQ(ShopData::gems, 100);
    EXPECT_EQ(PickerWheelData::Energy(), 1);
    EXPECT_EQ(HiddenBoxConfig::Key(), 2);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::THE_ELITE), 1);
    // The CHEST reward is paid in basic loot boxes too, so the count is 2 from BASIC_LOOT_BOX plus
    // 2 from CHEST.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), 4);
    EXPECT_EQ(chestPopups, 1);  // only the CHEST reward shows the chest popup
    // One popup for each of the six rewards, including the three whose callback is never called.
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.back(), std::make_pair(std::string("icon"), 2));

    SupportFunc::ReceiveAdward("", RewardData{Currency::GEM, 1}, LocalType::HIDDEN_BOX);
    EXPECT_EQ(shown.size(), 6u);  // no icon, no popup
}

}  // namespace
