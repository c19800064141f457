// The boards and the profile popups in process, against the local backend with its seeded
// players: what the rows show, the cache, the own row, the league boards' sets, the late
// answers and unrelated upload errors that must not reach a board, and the name rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/CfData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/boards/BoardKit.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/boards/LeagueBoards.h"
#include "frontend/boards/ProfilePopups.h"
#include "frontend/menus/MenuKit.h"
#include "platform/backend/LocalBackend.h"
#include "platform/object/GameObject.h"
#include "platform/sdk/Device.h"
#include "platform/time/WallClock.h"
#include "platform/ui/UI.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/ProfileName.h"
#include "services/UpgradeConfig.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

// What a label shows, without the zero-width marks that keep a "<" from opening a tag.
std::string Shown(const platform::Text& label) {
    std::string shown = label.PlainText();
    // The mark takes three bytes in UTF-8, hence the erase of 3. Each pass searches from the start
    // again until find returns npos.
    for (std::size_t at; (at = shown.find("\xE2\x80\x8C")) != std::string::npos;) shown.erase(at, 3);
    return shown;
}

// The next answer of an operation waits until released.
platform::LocalBackend::Fault HoldOnce() {
    platform::LocalBackend::Fault f;
    f.hold = true;
    // Only the first matching answer is held; later reads of the same operation pass, so a test
    // can overtake the held one.
    f.times = 1;
    return f;
}

// Runs the client services against a local backend in the same process. Answers come on later
// frames, so a test acts, settles and then checks.
class BoardsTest : public testing_support::FrontEndTest {
protected:
    BoardsTest() {
        // Device and backend are installed before CoreUser and BackendGM exist, because the
        // services log in through them; the four frames at the end let that login finish, and the
        // tests start logged in.
        platform::Device::Install(&device);
        device.SetUniqueIdentifier("boards-device");
        // The backend takes its time from the manual clock, so advancing the clock moves the
        // server's time as well. The cast drops fractions of a second.
        local = std::make_unique<platform::LocalBackend>(platform::LocalServer::ShippedConfig(
            (dataDir.path() / "backend.db").string(), [this] { return static_cast<std::int64_t>(clock.UtcSeconds()); }));
        platform::Backend::Install(local.get());
        menukit::Camera();
        canvas = menukit::MenuCanvas();
        FrontEnd::EnsurePersistentObjects();
        GameObject* services = GameObject::Create("Services");
        user = services->AddComponent<CoreUser>();
        gm = services->AddComponent<BackendGM>();
        Frames(4);
    }
    ~BoardsTest() override {
        // Install was given raw pointers to members. This body runs before the members are
        // destroyed, so clearing both here keeps the platform from holding dangling ones.
        platform::Backend::Install(nullptr);
        platform::Device::Install(nullptr);
    }

    LeaderBoard* ClassicBoard() {
        LeaderBoard* board = AddLeaderBoard(*canvas, {0, 300});
        Frames(1);
        return board;
    }
    // Reads settle: answers arrive on later frames.
    void Settle() { Frames(4); }
    LeaderBoardItem* Row(int index) {
        // Indexes count from 0, ranks from 1: item-3 is fourth place. The result is null when the
        // list has no such row.
        GameObject* go = platform::UI::Find("Canvas/LeaderBoardPopup/Panel/List/Content/item-" + std::to_string(index));
        return go ? go->GetComponent<LeaderBoardItem>() : nullptr;
    }
    // The own row is a separate object next to the numbered ones, so it exists also for a player
    // who is not in the list. Needs a live LeaderBoard.
    LeaderBoardItem* MineRow() { return LeaderBoard::instance()->leaderBoardUI->myItem.get(); }
    // The player's statistics as the client uploads them.
    void Upload(int kills, int gems) {
        // Kills and gems are what the tests vary; the other four statistics stay 1. Settling lets
        // the backend take the upload before a board is read.
        gm->SendLeaderboard(kills, gems, 1, 1, 1, 1);
        Settle();
    }

    platform::ManualWallClock clock{1767225600.0, 3600};
    platform::ScopedWallClock clockGuard{clock};
    platform::EmbeddedDevice device;
    // Declared after the clock, so it is destroyed first: its time callback reads the clock
    // through this fixture.
    std::unique_ptr<platform::LocalBackend> local;
    platform::Transform* canvas = nullptr;
    CoreUser* user = nullptr;
    BackendGM* gm = nullptr;
};

TEST_F(BoardsTest, ABoardListsTheTopRowsWithMedalsAndTheOwnRowWaitsAt50PlusUntilItsPlaceIsKnown) {
    ASSERT_TRUE(gm->IsLogin());
    LeaderBoard* board = ClassicBoard();
    board->leaderBoardUI->ShowBoard();
    Settle();
    EXPECT_EQ(board->globalList.size(), static_cast<std::size_t>(CfData::maxRank));
    ASSERT_NE(Row(0), nullptr);
    // Row 0 shows a medal in place of its number, while row 3, the fourth place, shows the number.
    EXPECT_TRUE(Row(0)->iconRank->gameObject()->activeSelf());
    EXPECT_EQ(Row(0)->iconRank->sprite, "Medal_1");
    EXPECT_FALSE(Row(0)->txtRank->gameObject()->activeSelf());
    ASSERT_NE(Row(3), nullptr);
    EXPECT_EQ(Row(3)->txtRank->text, "4");
    EXPECT_TRUE(Row(3)->txtRank->gameObject()->activeSelf());
    EXPECT_TRUE(Row(3)->killObj->activeSelf());
    EXPECT_FALSE(Row(3)->gemObj->activeSelf());
    EXPECT_EQ(Row(3)->icon->sprite, LeaderBoard::Icon(board->globalList[3].idIcon));
    // Never uploaded: no place on the board, the own row stays at 50 followed by "+ ".
    ASSERT_TRUE(MineRow()->gameObject()->activeSelf());
    EXPECT_EQ(MineRow()->txtRank->text, "50+ ");

    // The player beats the 49th on gems; a new controller life finds the place in the list.
    LeaderBoardUI::SelectBoard(BOARD_TYPE::GEM);
    Settle();
    // One gem more than the last listed row is just enough to push the player into the list.
    const int beat = board->globalList.back().gem + 1;
    EXPECT_EQ(MineRow()->txtRank->text, "50+ ");
    Upload(0, beat);
    // The board keeps its lists and ranks per controller, so a fresh one has to ask the backend
    // again. The frame lets the destruction take effect before the new board is added.
    GameObject::Destroy(board->gameObject());
    Frames(1);
    LeaderBoard* again = ClassicBoard();
    LeaderBoardUI::SelectBoard(BOARD_TYPE::GEM);
    Settle();
    // Asserted first because the rank is turned into an index below: rank 49 is globalList[48].
    ASSERT_LE(again->mineEntry.rank, CfData::maxRank);
    const auto at = static_cast<std::size_t>(again->mineEntry.rank - 1);
    EXPECT_TRUE(again->globalList[at].isMine);
    EXPECT_EQ(again->globalList[at].gem, beat);
}

TEST_F(BoardsTest, APlayerBelowTheListGetsItsPlaceFromTheBackendAndAReselectedBoardComesFromTheCache) {
    Upload(60, 1);  // far below the top 49 of both boards
    LeaderBoard* board = ClassicBoard();
    board->leaderBoardUI->ShowBoard();
    Settle();
    EXPECT_GT(board->mineEntry.rank, CfData::maxRank);
    EXPECT_EQ(MineRow()->txtRank->text, std::to_string(board->mineEntry.rank));  // the place, no "+"
    ASSERT_EQ(board->dicMyRank.count(BOARD_TYPE::KILL_ENEMY), 1u);

    // Another tab, then back: the cached list and the learnt place, nothing asked.
    LeaderBoardUI::SelectBoard(BOARD_TYPE::CAMP_HARD);
    Settle();
    // Both reads are made to fail from here on, so rows and rank on the board can only come from
    // its cache.
    local->ScriptFault("GetLeaderboard", {platform::BackendError{"ServiceUnavailable", "down", "r"}});
    local->ScriptFault("GetLeaderboardAroundPlayer", {platform::BackendError{"ServiceUnavailable", "down", "r"}});
    LeaderBoardUI::SelectBoard(BOARD_TYPE::KILL_ENEMY);
    Settle();
    EXPECT_EQ(board->globalList.size(), static_cast<std::size_t>(CfData::maxRank));
    EXPECT_EQ(MineRow()->txtRank->text, std::to_string(board->dicMyRank[BOARD_TYPE::KILL_ENEMY]));
    // The same tab again: nothing reloads.
    const std::string before = Row(0)->txtName->text;
    LeaderBoardUI::SelectBoard(BOARD_TYPE::KILL_ENEMY);
    // Checked at once, without settling, because a loading sign from a reload could be gone again
    // some frames later.
    EXPECT_FALSE(board->leaderBoardUI->loading->activeSelf());
    EXPECT_EQ(Row(0)->txtName->text, before);
}

TEST_F(BoardsTest, ALateAnswerAfterATabSwitchAndAFailedUploadNeverReachTheBoardOnShow) {
    LeaderBoard* board = ClassicBoard();
    board->leaderBoardUI->ShowBoard();  // kills
    Settle();
    // The gem read is held; the player goes back to the cached kills board; the gem answer then
    // arrives and must not land under kills.
    local->ScriptFault("GetLeaderboard", HoldOnce());
    LeaderBoardUI::SelectBoard(BOARD_TYPE::GEM);
    // The frames let the gem request go out and be held before the player switches back.
    Frames(2);
    LeaderBoardUI::SelectBoard(BOARD_TYPE::KILL_ENEMY);
    // A copy, not a reference: the board's own list could be overwritten by the late answer, and
    // the comparison would then prove nothing.
    const std::vector<UserEntry> kills = board->globalList;
    local->ReleaseHeld();
    Settle();
    EXPECT_EQ(board->boardType, BOARD_TYPE::KILL_ENEMY);
    ASSERT_EQ(board->globalList.size(), kills.size());
    EXPECT_EQ(board->globalList[0].auId, kills[0].auId);
    // The dropped answer is not cached either, so choosing gems later asks the backend again.
    EXPECT_EQ(board->dicCacheLeaderBoard.count(BOARD_TYPE::GEM), 0u);

    // A pending read and a failing name upload: the board still gets its rows.
    local->ScriptFault("GetLeaderboard", HoldOnce());
    local->ScriptFault("UpdateDisplayName", {platform::BackendError{"InvalidParams", "no", "r"}});
    LeaderBoardUI::SelectBoard(BOARD_TYPE::ENDLESS);
    gm->SubmitName("Valid Name");
    // Lets the failed name upload come back while the board's read is still held. An error handler
    // shared between the two would end the board's wait here with no data.
    Settle();
    local->ReleaseHeld();
    Settle();
    EXPECT_EQ(board->boardType, BOARD_TYPE::ENDLESS);
    EXPECT_EQ(board->globalList.size(), static_cast<std::size_t>(CfData::maxRank));
    EXPECT_FALSE(board->leaderBoardUI->noData->activeSelf());
}

TEST_F(BoardsTest, ARowShowsItsBoardsScoreFormAndAnEmptyNameAndAStrangeAvatar) {
    ClassicBoard();
    GameObject* go = GameObject::Create("Row");
    go->AddComponent<platform::RectTransform>();
    auto* item = go->AddComponent<LeaderBoardItem>();
    // Only score, name and icon are linked in this handmade row, which is enough for Init to fill
    // it.
    item->txtScore.Set(go->AddComponent<platform::Text>());
    GameObject* nameObject = GameObject::Create("Name");
    item->txtName.Set(nameObject->AddComponent<platform::Text>());
    GameObject* iconObject = GameObject::Create("Icon");
    item->icon.Set(iconObject->AddComponent<platform::Image>());
    struct Case {
        BOARD_TYPE board;
        const char* score;
    } cases[] = {{BOARD_TYPE::KILL_ENEMY, "12K"}, {BOARD_TYPE::GEM, "12K"}, {BOARD_TYPE::SHADOW_TOWER, "12500"},
                 {BOARD_TYPE::SURVIVAL, "12500"}};
    UserEntry e;
    e.rank = 9;
    e.idIcon = 999;
    // The same number in all four scores leaves the board type as the only cause of a different
    // text: 12500 is cut to 12K for kills and gems and written out for tower and survival.
    e.gem = e.killEnemy = e.floor = e.survival = 12500;
    for (const Case& c : cases) {
        // Init reads the board type from this static, so it is set before each call.
        LeaderBoard::curBoard = c.board;
        item->txtScore->text.clear();
        item->Init(e, false);
        // Compares only the beginning, so text after the number does not matter.
        EXPECT_EQ(item->txtScore->text.substr(0, std::string(c.score).size()), c.score) << BoardTypeNames::Name(c.board);
    }
    // The entry was given no name and icon 999, which the avatar table lacks; the row falls back
    // to dashes and to avatar 0.
    EXPECT_EQ(item->txtName->text, "---");
    EXPECT_EQ(item->icon->sprite, UnitDataCache::Avatars().avatars.at(0));
    // Another player's name with markup shows as typed, not as markup.
    e.name = "<b>Mallory</b>";
    item->Init(e, false);
    EXPECT_EQ(item->txtName->PlainText(), item->txtName->text);  // nothing read as markup
    EXPECT_EQ(Shown(*item->txtName.get()), "<b>Mallory</b>");
}

// ---------------------------------------------------------------- league boards

class LeagueBoardsTest : public BoardsTest {
protected:
    void Build(bool pvp) {
        // The mode decides which of the two sets shows its button, so it is set before they are
        // built.
        UpgradeConfig::IsPvPMode = pvp;
        AddLeagueBoardButton(*canvas);
        Frames(1);
    }
};

TEST_F(LeagueBoardsTest, OnlyTheSetOfTheScenesModeOpensAndItOpensOnTheOwnLeague) {
    Build(true);
    GameObject* bt = BT_LeaderDoardGM::instance()->boardUI->btnLeaderBoard->gameObject();
    GameObject* st = ST_LeaderDoardGM::instance()->boardUI->btnLeaderBoard->gameObject();
    EXPECT_TRUE(bt->activeSelf());
    EXPECT_FALSE(st->activeSelf());
    Tap(ScreenOf("Canvas/BT_LeaderDoardUI.BtnShowLeaderBoard_Click"));
    Settle();
    BT_LeaderDoardGM* gm = BT_LeaderDoardGM::instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->_rankType, RANK_TYPE::NEWBIE);  // a new player
    ASSERT_FALSE(gm->globalList.empty());
    for (const UserEntry& row : gm->globalList) EXPECT_EQ(EloSupport::GetRankByElo(row.elo), RANK_TYPE::NEWBIE);
    EXPECT_EQ(ST_LeaderDoardGM::instance()->_dicCacheBattle.size(), 0u);  // the sets share nothing
    GameObject* tab = platform::UI::Find("Canvas/BT_LeaderDoardPopup/Panel/BT_SelectBoard_NEWBIE/selected");
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->activeSelf());
}

TEST_F(LeagueBoardsTest, ALateLeagueAnswerIsDroppedAndTheOwnRowShowsOnlyOnTheOwnLeague) {
    Build(false);
    ST_LeaderDoardGM* gm = ST_LeaderDoardGM::instance();
    // NEWBIE is the new player's own league, so its late answer would bring rows and the own row
    // onto the KING board if it were applied.
    local->ScriptFault("GetLeaderboard", HoldOnce());
    ST_LeaderDoardUI::SelectBoard(RANK_TYPE::NEWBIE);
    Frames(2);
    ST_LeaderDoardUI::SelectBoard(RANK_TYPE::KING);
    Settle();
    ASSERT_FALSE(gm->globalList.empty());
    local->ReleaseHeld();  // the NEWBIE answer, late
    Settle();
    EXPECT_EQ(gm->_rankType, RANK_TYPE::KING);
    for (const UserEntry& row : gm->globalList) EXPECT_EQ(EloSupport::GetRankByElo(row.elo), RANK_TYPE::KING);
    EXPECT_EQ(gm->_dicCacheBattle.count(RANK_TYPE::NEWBIE), 0u);
    // Not the player's league: no own row.
    EXPECT_FALSE(gm->boardUI->myItem->gameObject()->activeSelf());
    EXPECT_EQ(gm->boardUI->rectScrollView->sizeDelta.y, 570.0f);
    // A row: victories, defeats, Elo, league; places 1-3 show medals.
    GameObject* first = platform::UI::Find("Canvas/ST_LeaderDoardPopup/Panel/rectScrollView/List/Content/item-0");
    ASSERT_NE(first, nullptr);
    auto* item = first->GetComponent<LeagueBoardItem>();
    EXPECT_TRUE(item->iconRank->gameObject()->activeSelf());
    EXPECT_EQ(item->txtRankName->text, "KING");
    EXPECT_EQ(item->txtElo->text, "Elo: " + std::to_string(gm->globalList[0].elo));
}

// ---------------------------------------------------------------- world-boss ranking board

TEST_F(BoardsTest, AWorldBossBoardListsTheTimeHeldOfItsPlace) {
    // Places count from 0 here: index 0 is first place and index 9 is the tenth. The statistic's
    // name keeps the index unchanged.
    const struct {
        int index;
        const char* title;
    } titles[] = {{0, "Top: 1ST"}, {1, "Top: 2ND"}, {2, "Top: 3RD"}, {3, "Top: 4TH"}, {9, "Top: 10TH"}};
    for (const auto& t : titles) EXPECT_EQ(LeaderBoardV2::GetTitle(t.index), t.title);
    EXPECT_EQ(LeaderBoardV2::Statistic(7), "Rank_Boss_Boss_7");

    // The player takes place 0 and leaves it 5400 s later for place 4: place 0's board then
    // holds the seeded holder's time and the player's 1 h 30 min.
    gm->RunFunction("SetBossData", [] { platform::JsonValue a = platform::JsonValue::MakeObject(); a.AddMember("indexBoss", 0); return a; }(),
                    [](BackendGM&, const std::string&) {}, [](BackendGM&, const platform::BackendError&) {});
    Settle();
    // The clock moves between the two calls because the time held is the difference between taking
    // the place and leaving it.
    clock.Advance(5400);
    gm->RunFunction("SetBossData", [] { platform::JsonValue a = platform::JsonValue::MakeObject(); a.AddMember("indexBoss", 4); return a; }(),
                    [](BackendGM&, const std::string&) {}, [](BackendGM&, const platform::BackendError&) {});
    Settle();
    LeaderBoardServices::Ensure();
    LeaderBoardV2* popup = OpenWorldBossBoard(0);
    ASSERT_NE(popup, nullptr);
    Settle();
    EXPECT_EQ(popup->title->text, "Top: 1ST");
    ASSERT_EQ(popup->globalList.size(), 2u);
    // Searched by the own-row flag, so the test does not depend on how the seeded holder's time
    // compares with 5400 s.
    const auto mine = std::find_if(popup->globalList.begin(), popup->globalList.end(), [](const UserEntry& e) { return e.isMine; });
    ASSERT_NE(mine, popup->globalList.end());
    EXPECT_EQ(mine->score, 5400);
    EXPECT_EQ(popup->mineEntry.rank, mine->rank);
    // 5400 s are 90 minutes, shown as hours and minutes with two digits each.
    EXPECT_EQ(popup->myRank->txtScore->text, "01h : 30m");
    EXPECT_TRUE(popup->myRank->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- profile

TEST(ProfileNameTest, TheEntryRuleKeepsLengthAndCharactersAndTheDisplayDropsMarkup) {
    // Which problem is reported matters: three blanks count as a blank at the end, not as an empty
    // name. 26 letters are too long. The override string is split before "evil" because the e is a
    // hex digit and would be read into the escape.
    struct Case {
        const char* name;
        ProfileName::Problem problem;
    } cases[] = {
        {"", ProfileName::Problem::EMPTY},
        {"Al", ProfileName::Problem::TOO_SHORT},
        {"Ada Lovelace", ProfileName::Problem::NONE},
        {"O'Neil_2.0-x", ProfileName::Problem::NONE},
        {"Jos\xC3\xA9", ProfileName::Problem::NONE},
        {"   ", ProfileName::Problem::BLANK_AT_END},
        {" Ada", ProfileName::Problem::BLANK_AT_END},
        {"<b>Ada</b>", ProfileName::Problem::BAD_CHARACTER},
        {"Ada\nX", ProfileName::Problem::BAD_CHARACTER},
        {"Ada\xE2\x80\xAE" "evil", ProfileName::Problem::BAD_CHARACTER},  // right-to-left override
        {"Ada\xC3", ProfileName::Problem::BAD_CHARACTER},                  // cut UTF-8
        {"abcdefghijklmnopqrstuvwxyz", ProfileName::Problem::TOO_LONG},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileName::Check(c.name), c.problem) << c.name;
    platform::Text label;
    label.text = ProfileName::ForDisplay("<b>X</b>");
    EXPECT_EQ(label.PlainText(), label.text);  // nothing read as markup
    EXPECT_EQ(Shown(label), "<b>X</b>");
    EXPECT_EQ(label.text, platform::Text::EscapeMarkup("<b>X</b>"));
    EXPECT_EQ(ProfileName::ForDisplay("a\x01\x7f" "b"), "ab");
    // 80 characters are cut to at most 25 bytes.
    EXPECT_LE(ProfileName::ForDisplay(std::string(80, 'x')).size(), 25u);
}

TEST_F(BoardsTest, TheNameEntryRefusesANameOutsideTheRuleAndStoresAndUploadsAGoodOne) {
    EnterNameUI* entry = AddProfileWidgets(*canvas);
    Frames(1);
    int completions = 0;
    // The counter must reach 1 only with the third, valid name; the two refused submits before it
    // would raise it if they completed.
    entry->Show(true, [&] { ++completions; });
    entry->inputName->SetText("<i>Bob</i>");
    entry->BtnSubmit_Click();
    EXPECT_EQ(entry->txtMessage->text, ProfileName::Message(ProfileName::Problem::BAD_CHARACTER));
    EXPECT_EQ(CoreUser::Name(), "");
    entry->inputName->SetText("");
    entry->BtnSubmit_Click();
    EXPECT_EQ(entry->txtMessage->text, "Username cannot be empty!!!");
    entry->inputName->SetText("Bobby Tables");
    entry->BtnSubmit_Click();
    Frames(30);  // the 0.3 s hide
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(entry->popup->activeSelf());
    EXPECT_EQ(CoreUser::Name(), "Bobby Tables");
    // The backend holds it: the next login reads it back.
    gm->Login();
    Settle();
    EXPECT_EQ(gm->displayName, "Bobby Tables");
}

TEST_F(BoardsTest, TheAvatarChooserMarksTheStoredAvatarAndItsSubmitStoresTheChoice) {
    CoreUser::SetIdIcon(3);
    AddProfileWidgets(*canvas);
    Frames(2);
    auto* chooser = platform::UI::Find("Canvas/AvatarUI")->GetComponent<AvatarUI>();
    chooser->BtnEditIcon_Click();
    Frames(1);
    auto* third = platform::UI::Find("Canvas/AvatarPopup/Panel/Items/AvatarItem_3")->GetComponent<AvatarItem>();
    auto* fifth = platform::UI::Find("Canvas/AvatarPopup/Panel/Items/AvatarItem_5")->GetComponent<AvatarItem>();
    EXPECT_TRUE(third->tick->activeSelf());
    EXPECT_FALSE(fifth->tick->activeSelf());
    // Tapping moves the tick from the old item to the new one; the stored icon is checked only
    // after the submit.
    Tap(ScreenOf("Canvas/AvatarPopup/Panel/Items/AvatarItem_5"));
    EXPECT_TRUE(fifth->tick->activeSelf());
    EXPECT_FALSE(third->tick->activeSelf());
    chooser->BtnSubmit_Click();
    Settle();
    EXPECT_EQ(CoreUser::IdIcon(), 5);
    auto* widget = platform::UI::Find("Canvas/UserUI")->GetComponent<UserUI>();
    EXPECT_EQ(widget->icon->sprite, "Avatar_5");
    gm->Login();
    Settle();
    EXPECT_EQ(CoreUser::IdIcon(), 5);  // read back from the backend's avatar
}

TEST_F(BoardsTest, TheLoginPopupShowsTheServicesAnswer) {
    // The fixture has already logged in, so the flag is reset to give the popup a login to offer.
    gm->_isLogin = false;
    UISupport::instance()->LoginV2();
    Frames(2);
    LoginV2* popup = LoginV2::instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->_objLogin->activeSelf());
    local->ScriptFault("Login", {platform::BackendError{"ServiceUnavailable", "The service is down", "r"}});
    popup->BtnLogin_Click();
    // Before the answer arrives the loading sign is on; it is checked ahead of Settle, which
    // delivers the answer.
    EXPECT_TRUE(popup->_objLoading->activeSelf());
    Settle();
    EXPECT_FALSE(popup->_objLoading->activeSelf());
    EXPECT_TRUE(popup->_objMessage->activeSelf());
    EXPECT_EQ(popup->_txtMess->text, "The service is down");
    // Removes the scripted failure, so the second try reaches the normal answer.
    local->ClearFaults();
    popup->BtnLogin_Click();
    Settle();
    // rfind with position 0 looks only at the start, so this tests for the prefix; the name after
    // it is left open.
    EXPECT_EQ(popup->_txtMess->text.rfind("Hi, ", 0), 0u);
}

// ---------------------------------------------------------------- results without an opponent

TEST_F(BoardsTest, AResultWithoutAnOpponentReportsOnlyTheOwnSide) {
    CfBattleData::enemyId.clear();
    gm->Lose();
    Settle();
    EXPECT_FALSE(log.Contains("server function UpdatePlayerStatistics failed"));
    EXPECT_EQ(user->GetDefeat(), 1);  // the own report was answered and applied
    // An empty id is refused before anything is sent.
    gm->UpdatePlayerStatistics("", "Victory", [](const std::string&) { ADD_FAILURE() << "answered"; });
    Settle();
    EXPECT_TRUE(log.Contains("a result without a player id is not reported"));
    EXPECT_FALSE(log.Contains("server function UpdatePlayerStatistics failed"));
}

}  // namespace
