// The scene "Tournament": the screen its state asks for, the bracket's cards and their
// animations after a won round, the next round's launch, the avatar choice and the win/loss
// screen's buttons.
#include <gtest/gtest.h>

#include <string>

#include "battle/Game.h"
#include "battle/tournament/TournamentData.h"
#include "economy/ShopData.h"
#include "frontend/tournament/TournamentScreens.h"
#include "platform/animator/Animator.h"
#include "platform/time/WallClock.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

class TournamentSceneTest : public testing_support::FrontEndTest {
protected:
    // Wall time stands still unless a test advances it, so a wait timer read twice within a test
    // gives the same value however long the frames take.
    platform::ManualWallClock clock{1767268800.0};
    // Declared after the clock it refers to: members are destroyed in reverse order, so the guard
    // goes first and does not outlive its clock.
    platform::ScopedWallClock useClock{clock};

    TournamentMenu& Menu() { return *TournamentMenu::instance(); }
    // Null while the menu holds no ladder screen, which is why the tests assert the pointer before
    // reading cards.
    TournamentLadder* Ladder() {
        GameObject* screen = Menu().tournamentScreen.get();
        return screen ? screen->GetComponent<TournamentLadder>() : nullptr;
    }
    // A missing card or animator gives "none", so a failed lookup shows up as a mismatch with the
    // expected state instead of a crash.
    std::string State(TournamentCard* card) {
        auto* a = card ? card->GetComponent<platform::Animator>() : nullptr;
        return a ? a->currentState() : std::string("none");
    }
    // Counts 60 frames to a second and drops any fraction of a frame: 0.5 becomes 30 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
};

TEST_F(TournamentSceneTest, ANewPlayerSeesTheStartScreenAndStartingShowsTheDrawnBracket) {
    Open("Tournament");
    ASSERT_NE(TournamentMenu::instance(), nullptr);
    EXPECT_EQ(Menu().shownScreen, "start");
    ASSERT_TRUE(platform::UI::Click("Canvas/StartScreen/StartTournamentHardButton"));
    Frames(2);
    EXPECT_EQ(Menu().shownScreen, "ladder");
    EXPECT_EQ(TournamentData::difficulty, 1);
    TournamentLadder* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    const auto cards = ladder->Cards();
    // A knockout tree of 16 players has 16 + 8 + 4 + 2 + 1 = 31 cards. The first round takes the
    // last sixteen, 15 to 30, and the rounds after it fill 0 to 14.
    ASSERT_EQ(cards.size(), 31u);
    // First round: every first-round card is named, later rounds are still blank; only the
    // pairing lights up, nothing is struck out.
    for (std::size_t i = 15; i < 31; ++i) EXPECT_FALSE(cards[i]->label->text.empty()) << i;
    for (std::size_t i = 0; i < 15; ++i) EXPECT_TRUE(cards[i]->label->text.empty()) << i;
    ASSERT_TRUE(ladder->playerCard);
    ASSERT_TRUE(ladder->opponentCard);
    EXPECT_FALSE(ladder->previousRoundCard);
    EXPECT_TRUE(ladder->playerCard->star->activeSelf());
    EXPECT_EQ(ladder->opponentName->text, TournamentData::GetOpponent(0)->name);
    Seconds(3.4f);
    EXPECT_EQ(State(ladder->playerCard.get()), "Highlight");
    EXPECT_EQ(State(ladder->opponentCard.get()), "Highlight");
    // The player's card shows the chosen avatar's portrait (there is no "Player" portrait).
    ASSERT_NE(ladder->playerCard->portrait, nullptr);
    EXPECT_EQ(ladder->playerCard->portrait->path(), "Tournament/Profiles/Miner");
}

TEST_F(TournamentSceneTest, AWonRoundStrikesOutTheLoserMovesThePlayerOnAndPlaysTheNext) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    // Taken before the round advances: GetOpponent(0) follows the current round, and below the
    // same call yields the next opponent.
    const Personality* beaten = TournamentData::GetOpponent(0);
    TournamentData::ProgressToNextRound();  // as the battle's win does
    Open("Tournament");
    Frames(1);  // the cards take their first triggers
    ASSERT_EQ(Menu().shownScreen, "ladder");
    TournamentLadder* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    ASSERT_TRUE(ladder->previousRoundOpponentCard);
    EXPECT_EQ(ladder->previousRoundOpponentCard->label->text, beaten->name);
    EXPECT_EQ(State(ladder->playerCard.get()), "ToBeRevealed");
    // The waits add up: the loser is checked 0.6 s after the first frame, the player's old card at
    // 1.1 s and the new card at 3.5 s. Shortening one wait shifts the checks after it.
    Seconds(0.6f);
    EXPECT_EQ(State(ladder->previousRoundOpponentCard.get()), "Eliminated");
    Seconds(0.5f);
    EXPECT_EQ(State(ladder->previousRoundCard.get()), "Progress");
    Seconds(2.4f);
    EXPECT_EQ(State(ladder->playerCard.get()), "Highlight");
    // The next round: its level and opponent are handed to the battle.
    const Personality* next = TournamentData::GetOpponent(0);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(platform::UI::Click("Canvas/TournamentLadder/NextRound/PlayNextRoundButton"));
    // One win into a tournament of difficulty 0, the battle gets entry 3 of roundLevels and
    // campaign level 12.
    EXPECT_EQ(Game::levelToLoad, "Tournament/" + TournamentData::roundLevels[3]);
    EXPECT_EQ(Game::personalityToLoad, TournamentData::PersonalityPath(next->type));
    EXPECT_TRUE(CampaignData::IsInTournamentMode());
    EXPECT_EQ(CampaignData::level, 12);
    Seconds(1.0f);
    EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(TournamentSceneTest, FromTheMainMenuARunningTournamentShowsTheResumeBoard) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    // Read when the scene picks its screen, so it has to be set before Open: a running tournament
    // reached from the main menu asks first instead of going straight to the ladder.
    LoadingScreen::previousLevel = "MainMenu";
    Open("Tournament");
    EXPECT_EQ(Menu().shownScreen, "resume");
    EXPECT_EQ(platform::UI::Find("Canvas/ResumeScreen/Round") != nullptr, true);
    ASSERT_TRUE(platform::UI::Click("Canvas/ResumeScreen/ResumeTournamentButton"));
    EXPECT_EQ(Menu().shownScreen, "ladder");
}

// The requirement shown is that of the avatar being chosen; a locked one keeps the stored
// avatar and disables OK.
TEST_F(TournamentSceneTest, ChoosingALockedAvatarShowsTheCrownsItNeeds) {
    Open("Tournament");
    ASSERT_TRUE(platform::UI::Click("Canvas/TopRightMenu/OpenAvatarSelectionButton"));
    Frames(1);
    auto* select = Menu().avatarSelection->GetComponent<AvatarSelectMenu>();
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->requiredCrownsText->gameObject()->activeSelf());  // the miner needs none
    ASSERT_TRUE(platform::UI::Click("Canvas/AvatarSelection/SelectAvatarGiantButton"));
    EXPECT_EQ(select->avatarToSelect, "Giant");
    EXPECT_EQ(TournamentData::avatar, "Miner");
    EXPECT_TRUE(select->requiredCrownsText->gameObject()->activeSelf());
    EXPECT_EQ(select->requiredCrownsText->text, "0/8");
    EXPECT_FALSE(select->okButton->interactable);
    // Its large portrait shows, the others do not.
    for (platform::Transform* child : select->largeProfiles->transform()->children())
        EXPECT_EQ(child->gameObject()->activeSelf(), child->gameObject()->name == "Giant");
    // With the crowns it is chosen and stored.
    TournamentData::crownsNormal = 8;
    // The click judges the avatar anew against the crowns now held; 8 of 8 is already enough.
    ASSERT_TRUE(platform::UI::Click("Canvas/AvatarSelection/SelectAvatarGiantButton"));
    EXPECT_EQ(TournamentData::avatar, "Giant");
    EXPECT_FALSE(select->requiredCrownsText->gameObject()->activeSelf());
    EXPECT_TRUE(select->okButton->interactable);
}

TEST_F(TournamentSceneTest, ALostRunShowsTheLossScreenAndContinuingCostsItsGems) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    TournamentData::FinishTournament();
    // 99 gems are one short of the price of 100: the click takes nothing and the run stays over.
    // Exactly 100 is enough and leaves 0.
    struct Case {
        int gems;
        int left;
        bool continues;
    } cases[] = {{99, 99, false}, {100, 0, true}};
    for (const Case& c : cases) {
        // Puts the flags of a lost run back before each case, so neither depends on what the other
        // one left.
        TournamentData::hasStarted = false;
        TournamentData::shouldShowWinLoss = true;
        ShopData::gems = c.gems;
        Open("Tournament");
        ASSERT_EQ(Menu().shownScreen, "winloss");
        auto* screen = Menu().winLossCanvas->GetComponent<TournamentWinLossScreen>();
        EXPECT_TRUE(screen->lossScreen->activeSelf());
        EXPECT_FALSE(screen->winScreen->activeSelf());
        EXPECT_EQ(screen->gemsToContinueText->text, "100");
        ASSERT_TRUE(platform::UI::Click("Canvas/WinLossCanvas/LossScreen/ContinueAfterLosingButton"));
        EXPECT_EQ(ShopData::gems, c.left);
        EXPECT_EQ(TournamentData::GetTournamentState() == TournamentData::STATE::IN_PROGRESS, c.continues);
        Seconds(1.0f);
    }
}

TEST_F(TournamentSceneTest, TheWaitTimerCountsDownAndSkippingCostsAGemAMinute) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    TournamentData::FinishTournament();
    // With this flag set the win/loss screen would come first, as in the test above, and the timer
    // would not show.
    TournamentData::shouldShowWinLoss = false;
    TournamentData::Save();
    Open("Tournament");
    ASSERT_EQ(Menu().shownScreen, "timer");
    auto* timer = Menu().timerScreen->GetComponent<TournamentWaitTimer>();
    // The full wait is 10800 s, 3 h 0 min, and at a gem a minute skipping costs 3 * 60 = 180.
    EXPECT_EQ(timer->hoursText->text, "3");
    EXPECT_EQ(timer->minutesText->text, "0");
    EXPECT_EQ(timer->gemsToSkipText->text, "180");
    // Leaves 59 s. Whole minutes are counted, so hours, minutes and price all read 0.
    clock.Advance(10800 - 59);
    Frames(1);
    EXPECT_EQ(timer->hoursText->text, "0");
    EXPECT_EQ(timer->minutesText->text, "0");
    EXPECT_EQ(timer->gemsToSkipText->text, "0");
    ShopData::gems = 5;
    // At a price of 0 the skip takes no gems, yet it still ends the wait and leads to the start
    // screen.
    ASSERT_TRUE(platform::UI::Click("Canvas/TimerScreen/WaitBoard/SkipTimerButton"));
    EXPECT_EQ(Menu().shownScreen, "start");
    EXPECT_EQ(ShopData::gems, 5);
}

}  // namespace
