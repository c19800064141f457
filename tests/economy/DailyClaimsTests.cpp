// The claims of the daily features: each pays once, marks itself only once its reward is
// credited (gold claimed while logged out is never shown as received and stays claimable), and
// is flushed, so it survives a restart. The day rules follow the injected wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "battle/Level.h"
#include "core/JsonHelper.h"
#include "core/TimeData.h"
#include "economy/AchievementsData.h"
#include "economy/AdsPassUltils.h"
#include "economy/DailyMissionConfig.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/ServicesBootstrap.h"
#include "services/UpgradeConfig.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

// Tests here run logged out unless they call LoggedIn. That is what makes a gold claim fail at
// once, while a gem claim is still credited inside the call.
class DailyClaimsTest : public services_test::ServicesTest {
protected:
    BackendGM* LoggedIn() {
        platform::BackendLoginResult login;
        login.playerId = "P1";
        backend.ScriptLogin(login);
        auto* gm = platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
        // One frame for the start that sends the login and one for its answer.
        Frames(2);
        EXPECT_TRUE(gm->IsLogin());
        return gm;
    }
    Callback<bool> Recorder(std::vector<bool>& calls) {
        return Callback<bool>::WithTarget(this, [&calls](bool ok) { calls.push_back(ok); });
    }
    // Local midnight after the clock's local now, in UTC seconds of the injected clock.
    double SecondsToMidnight() { return HiddenBoxConfig::EndOfToday() + 1e-7 - TimeData::Now(); }
};

// ---------------------------------------------------------------- hidden box

std::vector<HiddenBoxData> Board(std::initializer_list<HiddenBoxType> types) {
    // Each slot starts with 10 gems, so after a deal a reward of 100 can only have come from the
    // pool.
    std::vector<HiddenBoxData> board;
    for (HiddenBoxType t : types) board.push_back({0, t, {Currency::GEM, 10}});  // every ID 0, as authored badly
    return board;
}

TEST_F(DailyClaimsTest, EverySlotOfADealHasItsOwnOpenFlagEvenWhenItsPoolRunsDry) {
    RemoteData::HiddenBoxRw = R"({"Datas":[{"ID":0,"type":0,"reward":{"currency":0,"reward":100}}]})";
    auto board = Board({HiddenBoxType::COMMON, HiddenBoxType::COMMON, HiddenBoxType::EPIC});
    // Deals twice from the same board, so the IDs are checked on a repeated deal as well as on the
    // first.
    for (int deal = 0; deal < 2; ++deal) {
        HiddenBoxConfig::GenData(board);
        std::set<int> ids;
        int hundreds = 0;
        for (const HiddenBoxData& slot : HiddenBoxConfig::GetData()) {
            ids.insert(slot.ID);
            hundreds += slot.reward.reward == 100;
        }
        // The open flag is stored under the slot's ID (ID 4 uses HIDDEN_BOX_4 further down). If
        // all three slots kept their authored 0, opening one would open the others.
        EXPECT_EQ(ids, (std::set<int>{0, 1, 2})) << "deal " << deal;
        // One pool entry for two common slots: the other keeps the reward it had.
        if (deal == 0) {
            // Checked on the first deal only, when no slot can still hold a 100 from an earlier
            // one.
            EXPECT_EQ(hundreds, 1);
        }
    }
    // This is a copy taken before the claim, yet IsReceived sees the claim afterwards: the mark is
    // looked up by ID and not held in the slot.
    const auto stored = HiddenBoxConfig::GetData();
    HiddenBoxConfig::Claim(stored[0].ID);
    EXPECT_TRUE(stored[0].IsReceived());
    EXPECT_FALSE(stored[1].IsReceived());
    EXPECT_FALSE(stored[2].IsReceived());
}

TEST_F(DailyClaimsTest, TheBoardIsDealtAgainAfterLocalMidnightWithEveryBoxClosedAndTheKeysUnchanged) {
    HiddenBoxConfig::SetKey(3);
    auto board = Board({HiddenBoxType::COMMON, HiddenBoxType::RACE, HiddenBoxType::EPIC, HiddenBoxType::LEGENDARY});
    // CheckData returns true when it has dealt a new board and false when it keeps the current
    // one.
    ASSERT_TRUE(HiddenBoxConfig::CheckData(board));  // first use: dealt
    const std::string first = HiddenBoxConfig::Rewards();
    for (const HiddenBoxData& slot : HiddenBoxConfig::GetData())
        if (slot.reward.currency != Currency::GOLD) {
            // A gold box would not do here, because the test is logged out and the box would stay
            // closed. One gem or other local reward is opened, taking the keys from 3 to 2.
            ASSERT_EQ(HiddenBoxConfig::OpenBox(slot, "", {}), HiddenBoxConfig::OpenResult::OPENING);
            break;
        }
    EXPECT_EQ(HiddenBoxConfig::Key(), 2);

    // One second before midnight the board must stay as it is; two more seconds reach 00:00:01,
    // where the next check deals again.
    clock.Advance(SecondsToMidnight() - 1);  // 23:59:59 local
    EXPECT_FALSE(HiddenBoxConfig::CheckData(board));
    EXPECT_EQ(HiddenBoxConfig::Rewards(), first);
    clock.Advance(2);
    EXPECT_TRUE(HiddenBoxConfig::CheckData(board));
    // One of the boxes was opened the day before, so the new deal must clear its mark as well as
    // change the rewards. The two keys left are carried over.
    for (const HiddenBoxData& slot : HiddenBoxConfig::GetData()) EXPECT_FALSE(slot.IsReceived()) << slot.ID;
    EXPECT_EQ(HiddenBoxConfig::Key(), 2);
    EXPECT_EQ(ReopenedStore()->GetInt("HIDDEN_BOX_KEY"), 2);
}

TEST_F(DailyClaimsTest, ABoxOpensAndSpendsItsKeyOnlyOnceItsRewardIsCredited) {
    HiddenBoxConfig::SetKey(1);
    // The box is built by hand, without a dealt board: OpenBox works from the slot it is given,
    // and ID 4 decides the key under which the mark is stored.
    const HiddenBoxData gold{4, HiddenBoxType::COMMON, {Currency::GOLD, 250}};
    std::vector<bool> calls;
    // Logged out: the gold cannot be credited, so the box stays closed and the key stays.
    EXPECT_EQ(HiddenBoxConfig::OpenBox(gold, "Gold", Recorder(calls)), HiddenBoxConfig::OpenResult::OPENING);
    // OPENING only says that the claim was started. Whether it paid is told by the callback, which
    // here has already run with false.
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(gold.IsReceived());
    EXPECT_EQ(HiddenBoxConfig::Key(), 1);

    LoggedIn();
    backend.ScriptFunctionResult("AddGold", R"({"Gold":250})");
    calls.clear();
    EXPECT_EQ(HiddenBoxConfig::OpenBox(gold, "Gold", Recorder(calls)), HiddenBoxConfig::OpenResult::OPENING);
    const HiddenBoxData gem{5, HiddenBoxType::RACE, {Currency::GEM, 250}};
    // The first claim still waits for the server, so the same box is BUSY. Another box finds no
    // key to use: one held, one promised, none free.
    EXPECT_EQ(HiddenBoxConfig::OpenBox(gold, "Gold", {}), HiddenBoxConfig::OpenResult::BUSY);
    EXPECT_EQ(HiddenBoxConfig::OpenBox(gem, "Gem", {}), HiddenBoxConfig::OpenResult::NO_KEY);  // the key is promised
    EXPECT_FALSE(gold.IsReceived());
    // The answer arrives in this frame, and only now is the box marked and the key taken.
    Frames(1);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(gold.IsReceived());
    EXPECT_EQ(HiddenBoxConfig::Key(), 0);
    // No key is left either, so this also fixes the order of the checks: an open box is reported
    // before a missing key.
    EXPECT_EQ(HiddenBoxConfig::OpenBox(gold, "Gold", {}), HiddenBoxConfig::OpenResult::ALREADY_OPEN);
    EXPECT_EQ(ReopenedStore()->GetInt("HIDDEN_BOX_4"), 1);
    EXPECT_EQ(ReopenedStore()->GetInt("HIDDEN_BOX_KEY"), 0);
}

// ---------------------------------------------------------------- daily missions

class DailyMissionDayTest : public DailyClaimsTest {
protected:
    // Lets a test choose the game mode, because CheckPlayMode is told only whether the battle was
    // won and takes the mode from the loaded level.
    class TypedLevel : public Level {
    public:
        GAME_TYPE type = GAME_TYPE::CAMPAIGN;
        GAME_TYPE GetGameType() override { return type; }
    };
    DailyMissionGM* Manager(std::vector<DailyMissionData> datas) {
        platform::GameObject* go = platform::GameObject::Create("DailyMission");
        // Kept inactive while it is filled: activation wakes the manager, and its first day check
        // needs the mission list in place.
        go->SetActive(false);
        auto* gm = go->AddComponent<DailyMissionGM>();
        gm->missionDatas.datas = std::move(datas);
        go->SetActive(true);
        return gm;
    }
    static DailyMissionData Mission(DailyMissionType type, int total, RewardData reward) {
        DailyMissionData d;
        d.type = type;
        d.total = total;
        d.rewardData = reward;
        return d;
    }
    // Plays one battle result from start to end. The level must be loaded before CheckPlayMode,
    // and it is destroyed right after so that it is not left behind for the next result.
    void Finish(Level::GAME_TYPE type, bool win) {
        auto* level = platform::GameObject::Create("Level")->AddComponent<TypedLevel>();
        level->type = type;
        level->LoadLevel();
        DailyMissionConfig::CheckPlayMode(win);
        platform::Object::DestroyImmediate(level->gameObject());
    }
};

TEST_F(DailyMissionDayTest, MissionsCountPlaysAndWinsByModeAndResetAtLocalMidnight) {
    using D = DailyMissionType;
    using G = Level::GAME_TYPE;
    DailyMissionGM* gm = Manager({Mission(D::PLAY_CAMPAIGN, 2, {Currency::GEM, 5}), Mission(D::WIN_CAMPAIGN, 1, {Currency::GEM, 5}),
                                  Mission(D::PLAY_PVP, 1, {Currency::GEM, 5}), Mission(D::WIN_TOURNAMENT, 1, {Currency::GEM, 5})});
    // One win and one loss in the campaign give 2 plays and 1 win. The sandbox win moves none of
    // these four missions.
    Finish(G::CAMPAIGN, true);
    Finish(G::CAMPAIGN, false);
    Finish(G::TOURNAMENT, false);
    Finish(G::SAND_BOX, true);
    gm->CheckData();
    // A reference, so the checks below see what each later CheckData writes into the list.
    const auto& m = gm->missionDatas.datas;
    EXPECT_EQ(m[0].process, 2);
    EXPECT_EQ(m[1].process, 1);
    EXPECT_EQ(m[2].process, 0);
    EXPECT_EQ(m[3].process, 0);  // a lost tournament counts its play, not a win

    clock.Advance(SecondsToMidnight() - 1);  // 23:59:59 local: the same day
    gm->CheckData();
    EXPECT_EQ(m[0].process, 2);
    clock.Advance(2);  // 00:00:01 local
    gm->CheckData();
    EXPECT_EQ(m[0].process, 0);
    EXPECT_EQ(m[1].process, 0);
    // The clock stands at 00:00:01, so Now() - 1 is the midnight just passed and a day of 86400
    // seconds more is the next one.
    EXPECT_DOUBLE_EQ(TimeData::TimeFreeDailyMission(), TimeData::Now() - 1 + 86400);
}

TEST_F(DailyMissionDayTest, AClaimPaysOnceAndGoldWhileLoggedOutStaysClaimable) {
    using D = DailyMissionType;
    ShopData::Load();
    const int gems = ShopData::gems;
    // The first day check counts the login as 2, so the goals 1 and 2 are both reached without
    // playing.
    DailyMissionGM* gm = Manager({Mission(D::LOGIN, 1, {Currency::GEM, 20}), Mission(D::LOGIN, 2, {Currency::GOLD, 500})});
    std::vector<bool> calls;
    EXPECT_TRUE(gm->ClaimMission(1, Recorder(calls)));  // gold, logged out
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(gm->missionDatas.datas[1].IsReceived());
    EXPECT_TRUE(gm->missionDatas.datas[1].IsCanReceive());
    // The COMPLETE mission counts claimed missions, so a claim that was not credited must not
    // raise it. The paid claim below brings it to 1.
    EXPECT_EQ(Prefs::GetInt(DailyMissionConfig::ProcessKey(D::COMPLETE)), 0);

    calls.clear();
    EXPECT_TRUE(gm->ClaimMission(0, Recorder(calls)));
    // A claim that is refused returns false and does not call the callback, so the list keeps its
    // single true.
    EXPECT_FALSE(gm->ClaimMission(0, Recorder(calls)));
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(ShopData::gems, gems + 20);
    EXPECT_TRUE(gm->missionDatas.datas[0].IsReceived());
    // -1 is the claimed mark, stored for the type together with its goal, here LOGIN with goal 1.
    EXPECT_EQ(ReopenedStore()->GetInt("cfDailyMission_LOGIN_1"), -1);
    EXPECT_EQ(ReopenedStore()->GetInt("cfDailyMission_COMPLETE"), 1);
    EXPECT_EQ(gm->SortedIndices(), (std::vector<int>{1, 0}));  // claimable first, received last
}

// ---------------------------------------------------------------- wheel and free rewards

TEST_F(DailyClaimsTest, AnItemPrizeGivesOneItemAndSaysOne) {
    ShopData::Load();
    WheelPiece piece;
    piece.rewardType = RewardType::ITEM;
    piece.item = ShopItem::THE_ELITE;
    // The amount has no effect on an item prize: one item is given and 1 is returned. The gem
    // prize below does use its amount.
    piece.Amount = 3;
    EXPECT_EQ(PickerWheelGM::GetReward(piece), 1);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::THE_ELITE), 1);
    piece.rewardType = RewardType::GEM;
    piece.Amount = 150;
    const int gems = ShopData::gems;
    EXPECT_EQ(PickerWheelGM::GetReward(piece), 150);
    EXPECT_EQ(ShopData::gems, gems + 150);
}

TEST_F(DailyClaimsTest, AGoldPrizeThatCannotBeCreditedGivesTheSpinBack) {
    ASSERT_TRUE(PickerWheelGM::IsEnergy());  // the first check ever grants the free spin
    ASSERT_TRUE(PickerWheelGM::UseSpin());
    EXPECT_EQ(PickerWheelData::Energy(), 0);
    WheelPiece piece;
    piece.rewardType = RewardType::GOLD;
    piece.Amount = 500;
    std::vector<bool> calls;
    // The spin was already spent, 1 to 0, before the prize was paid out. The failed credit puts it
    // back, so the energy ends at 1.
    PickerWheelGM::GetReward(piece, Recorder(calls));
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(PickerWheelData::Energy(), 1);
}

TEST_F(DailyClaimsTest, ASpinUsesItsEnergyAndTheNextFreeSpinComesTwelveHoursLaterOnce) {
    ASSERT_TRUE(PickerWheelGM::UseSpin());  // the first free spin
    EXPECT_FALSE(PickerWheelGM::UseSpin());
    const double due = PickerWheelGM::StartFreeWheelTimer();
    // Twelve hours are 12 * 3600 = 43200 seconds, counted from the moment the timer starts.
    EXPECT_DOUBLE_EQ(due, TimeData::Now() + 43200);
    EXPECT_DOUBLE_EQ(PickerWheelGM::StartFreeWheelTimer(), due);  // a running timer is not restarted
    // Stops one second short of the due time, then steps exactly onto it: the spin can be
    // collected at that instant, with no extra second needed.
    clock.Advance(43199);
    EXPECT_FALSE(PickerWheelGM::CollectFreeSpin());
    EXPECT_FALSE(PickerWheelGM::IsEnergy());
    clock.Advance(1);
    // The wheel screen's countdown and the home bar's end together: one spin.
    EXPECT_TRUE(PickerWheelGM::CollectFreeSpin());
    // Whoever collects second gets nothing, so the energy is 1 and not 2.
    EXPECT_FALSE(PickerWheelGM::CollectFreeSpin());
    EXPECT_TRUE(PickerWheelGM::IsEnergy());
    EXPECT_EQ(PickerWheelData::Energy(), 1);
    EXPECT_EQ(ReopenedStore()->GetInt("cfEnergy"), 1);
    // With energy no timer starts.
    EXPECT_EQ(PickerWheelGM::StartFreeWheelTimer(), 0);
}

TEST_F(DailyClaimsTest, AFreeGoldClaimWhileLoggedOutStartsNoWaitAndAFreeGemClaimDoes) {
    // A balance left over from an earlier session must not be taken for a login.
    UpgradeConfig::Gold = 100;  // the server gold was known, then the connection went
    std::vector<bool> calls;
    FreeRewardConfig::Claim(FreeRewardConfig::keyFreeGold, {Currency::GOLD, 500}, "Gold", Recorder(calls));
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGold));
    // A reward with no stored time counts as free. The failed claim must therefore write nothing,
    // or the player would wait for gold that never came.
    EXPECT_FALSE(Prefs::HasKey("cf_fr_Get_Free_Gold"));

    calls.clear();
    FreeRewardConfig::Claim(FreeRewardConfig::keyFreeGem, {Currency::GEM, 20}, "Gem", Recorder(calls));
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGem));
    // The wait runs for 3600 seconds from the claim, so one hour and one second later the reward
    // is free again.
    EXPECT_DOUBLE_EQ(FreeRewardConfig::GetNextTime(FreeRewardConfig::keyFreeGem), TimeData::Now() + 3600);
    EXPECT_TRUE(ReopenedStore()->HasKey("cf_fr_Get_Free_Gem"));
    clock.Advance(3601);
    EXPECT_TRUE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGem));
}

// ---------------------------------------------------------------- ads pass

TEST_F(DailyClaimsTest, WatchedInterstitialsUnlockTiersAndEachTierIsClaimedOnce) {
    ServicesBootstrap::servicesStatus = ServicesStatus::READY;
    platform::GameObject* go = platform::GameObject::Create("Ads");
    go->AddComponent<AdMediation>();
    AdsManager* ads = go->AddComponent<AdsManager>();
    Frames(1);
    const std::vector<AdsPassData> tiers = AdsPassUltils::ParseList(RemoteData::AdsPass_1);
    ASSERT_EQ(tiers.size(), 43u);
    EXPECT_FALSE(AdsPassUltils::IsHasFreeReward(tiers));
    // Each round readies, shows and closes one ad, with Deliver after each network event so that
    // AdsManager has heard of it before the next step.
    for (int watched = 0; watched < 7; ++watched) {
        mediation.MakeInterstitialReady();
        Deliver();
        ads->ShowInterstitial();
        mediation.CloseInterstitial();
        Deliver();
    }
    ASSERT_EQ(AdsPassUltils::CountAdsInter(), 7);
    // Tiers open by the number of ads watched: 7 ads reach tier 7 but not tier 8.
    EXPECT_TRUE(AdsPassUltils::IsCanReceive(7));
    EXPECT_FALSE(AdsPassUltils::IsCanReceive(8));

    ShopData::Load();
    const int gems = ShopData::gems;
    std::vector<bool> calls;
    // The list counts from 0 and the tiers from 1, so tiers[0] is stored under the key ending in
    // _1 and tiers[6] is tier 7.
    EXPECT_TRUE(AdsPassUltils::Claim(tiers[0], "Gem", Recorder(calls)));  // GEM 200
    EXPECT_FALSE(AdsPassUltils::Claim(tiers[0], "Gem", Recorder(calls)));
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(ShopData::gems, gems + 200);
    EXPECT_EQ(ReopenedStore()->GetInt("KEY_CLAIM_SHOW_INTER_ADS_1"), 1);

    calls.clear();
    EXPECT_TRUE(AdsPassUltils::Claim(tiers[6], "Gold", Recorder(calls)));  // GOLD 5000, logged out
    EXPECT_EQ(calls, std::vector<bool>{false});
    // The claim was started but the gold was not credited, so the tier stays open for another try.
    EXPECT_TRUE(AdsPassUltils::IsCanReceive(7));
    EXPECT_FALSE(AdsPassUltils::Claim(tiers[7], "Key", {}));  // 8: not reached

}

}  // namespace
