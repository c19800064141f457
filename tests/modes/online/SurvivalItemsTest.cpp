// The survival manager's item offers: weighted lists from the rarity percents, the batch's
// percent texts, the rounds and their end, the advert item's five-minute cooldown; and the army
// battles' wave clock and speed button.
#include <gtest/gtest.h>

#include "core/TimeData.h"
#include "modes/online/BattleGameUI.h"
#include "modes/online/SurvivalGM.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/services/ServicesFixture.h"

namespace {

using platform::GameObject;

class SurvivalItemsTest : public services_test::ServicesTest {
protected:
    // A manager with `rounds` rounds of `offers` offers, ten items per rarity pool.
    SurvivalGM* Manager(int rounds = 4, int offers = 1) {
        GameObject* go = GameObject::Create("Survival");
        // The object stays inactive while the lists are filled, so the manager starts up at
        // SetActive(true) with its rounds and percents already in place.
        go->SetActive(false);
        auto* gm = go->AddComponent<SurvivalGM>();
        for (int r = 0; r < rounds; ++r) {
            SurvivalItemSO round;
            round.timeCountdown = 3;
            round.totalItem = offers;
            for (int i = 0; i < 10; ++i) {
                SurvivalItemData item;
                // A round's ten items share one rarity, taken from the round's index. With the
                // default four rounds all four rarities have a pool of ten; with two rounds just
                // the first two have one.
                item.rarity = static_cast<RARITY>(r);
                item.type = SurvivalItemType::CURRENCY;
                item.amount = r * 100 + i;  // distinct items
                // Items 8 and 9 of a round are kept from the enemy, which leaves it eight.
                item.isNotEnemy = i >= 8;
                round.items.push_back(item);
            }
            gm->dicItems.push_back(round);
            gm->percents.push_back("100,0,0,0");
            gm->enemyPercents.push_back("100,0,0,0");
        }
        go->SetActive(true);
        return gm;
    }
    // Gives, per rarity, the number of entries and their weight. The weight is that of the last
    // entry seen, which is enough as long as entries of one rarity weigh the same.
    static std::map<RARITY, std::pair<int, int>> CountsAndWeights(WeightedRandomList<SurvivalItemData>& list) {
        std::map<RARITY, std::pair<int, int>> out;
        for (const auto& e : list.Entries()) {
            out[e.item.rarity].first += 1;
            out[e.item.rarity].second = e.weight;
        }
        return out;
    }
};

TEST_F(SurvivalItemsTest, APercentTextGivesEachRarityItsShareOfMaxItemRoundedHalfToEven) {
    SurvivalGM* gm = Manager();
    gm->percents[0] = "50,30,15,5";
    // Round 0 is current, so its text is used. A percent serves twice: as the share of ten items
    // and as the weight of an entry, so 50 gives 5 items of weight 50. The flag picks the friend's
    // texts when true and the enemy's when false.
    WeightedRandomList<SurvivalItemData> list = gm->GetListRdITems(true);
    auto counts = CountsAndWeights(list);
    EXPECT_EQ(counts[RARITY::COMMON], std::make_pair(5, 50));
    EXPECT_EQ(counts[RARITY::RARE], std::make_pair(3, 30));
    EXPECT_EQ(counts[RARITY::EPIC], std::make_pair(2, 15));  // 1.5 -> 2
    // Asked with count, since operator[] would insert an empty pair for the missing rarity.
    EXPECT_EQ(counts.count(RARITY::LEGENDARY), 0u);           // 0.5 -> 0
    gm->percents[0] = "0,0,0,100";
    list = gm->GetListRdITems(true);
    EXPECT_EQ(CountsAndWeights(list)[RARITY::LEGENDARY].first, 10);
    // The enemy never draws the items kept from it: eight of the ten.
    gm->enemyPercents[0] = "0,0,0,100";
    // The full share would be ten items, but the pool has eight the enemy may draw, so the list is
    // shorter and nothing is repeated to fill it.
    list = gm->GetListRdITems(false);
    EXPECT_EQ(list.Count(), 8);
}

TEST_F(SurvivalItemsTest, OnlyFourPartTextsInsideTheListReplaceARound) {
    SurvivalGM* gm = Manager();
    // Of these calls two take effect. Index 1 with four parts is stored; "10,20,70" has three
    // parts, and 4 and -1 lie outside the rounds 0 to 3, so those three leave the lists unchanged.
    gm->SetPercentFriend(1, "10,20,30,40");
    gm->SetPercentFriend(2, "10,20,70");
    gm->SetPercentFriend(4, "10,20,30,40");
    gm->SetPercentEnemy(-1, "10,20,30,40");
    gm->SetPercentEnemy(3, "1,2,3,94");
    EXPECT_EQ(gm->percents, (std::vector<std::string>{"100,0,0,0", "10,20,30,40", "100,0,0,0", "100,0,0,0"}));
    EXPECT_EQ(gm->enemyPercents[3], "1,2,3,94");
}

TEST_F(SurvivalItemsTest, TwoRoundsOfTwoOffersMakeFourOffersThenComplete) {
    SurvivalGM* gm = Manager(2, 2);
    auto* ui = GameObject::Create("Countdown")->AddComponent<SurvivalUI>();
    gm->ui.Set(ui);
    std::vector<std::pair<int, int>> offers;
    for (int i = 0; i < 4; ++i) {
        // The position is noted before the choice, because ChooseItem moves on: indexItem goes 0,
        // 1 and then back to 0 while indexRound rises.
        offers.emplace_back(gm->indexRound, gm->indexItem);
        // Cleared just before the last choice, so that a countdown begun by that choice would show
        // as true again.
        if (i == 3) ui->isCountDown = false;
        gm->ChooseItem(gm->dicItems[0].items[0], false);
    }
    EXPECT_EQ(offers, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(log.Contains("Complete"));
    EXPECT_TRUE(gm->_isComplete);
    EXPECT_EQ(gm->_amountItemFriend, 4);
    // The last choice started no countdown.
    Frames(5 * 60);
    // The five seconds of frames outlast the round's timeCountdown of 3, so a countdown that began
    // late would have been caught too.
    EXPECT_FALSE(ui->isCountDown);
}

TEST_F(SurvivalItemsTest, TheAdvertItemWaitsMoreThanFiveMinutesAfterItWasTaken) {
    SurvivalGM* gm = Manager();
    EXPECT_TRUE(gm->IsAdsCooldownOver());  // never taken
    gm->SaveTimeGetItem();
    // The fixture's clock is moved by hand, in seconds. At exactly 300 the wait still holds and at
    // 301 it is over, so the comparison is strict.
    clock.Advance(300);
    EXPECT_FALSE(gm->IsAdsCooldownOver());
    clock.Advance(1);
    EXPECT_TRUE(gm->IsAdsCooldownOver());
    // Taking it through the advert card stores the time again.
    gm->ChooseItem(gm->dicItems[0].items[0], true);
    // The clock has not moved since the wait was found over, so the false here comes from the time
    // stored by ChooseItem with its advert flag set.
    EXPECT_FALSE(gm->IsAdsCooldownOver());
}

TEST_F(SurvivalItemsTest, TheWaveClockRoundsHalvesToEvenAndHidesAtZero) {
    GameObject* panel = GameObject::Create("Clock");
    auto* label = GameObject::Create("Seconds")->AddComponent<platform::Text>();
    auto* clockUI = GameObject::Create("ClockUI")->AddComponent<ClockUI>();
    clockUI->objClock.Set(panel);
    clockUI->txtCountDow.Set(label);
    // Halves go to the even neighbour: 59.5 becomes 60, and 2.5 becomes 2 rather than 3.
    clockUI->SetData(59.5f);
    EXPECT_EQ(label->text, "60");
    EXPECT_TRUE(panel->activeSelf());
    clockUI->SetData(2.5f);
    EXPECT_EQ(label->text, "2");
    // 200 frames are about 3.3 s, enough for 2.5 s but not for 59.5 s, so this also shows that the
    // second SetData replaced the first time.
    Frames(200);
    EXPECT_FALSE(clockUI->_isCount);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SurvivalItemsTest, InSurvivalEverySpeedPressGivesTwice) {
    // Needed for its side effect: an active manager turns survival mode on, which BtnSpeed_Click
    // depends on.
    Manager();
    auto* hud = GameObject::Create("Hud")->AddComponent<BattleGameUI>();
    hud->BtnSpeed_Click();
    hud->BtnSpeed_Click();
    // Two presses end at 2, so in survival the button sets the speed and does not switch it back
    // and forth.
    EXPECT_EQ(hud->speed, 2);
    EXPECT_EQ(platform::Time::timeScale(), 2);
}

}  // namespace
