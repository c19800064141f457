// The tournament's stored run on the shipped templates: the wait on the UTC clock, the bracket,
// the record across a restart, crowns and avatars, and the bad records it must survive.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/tournament/TournamentData.h"
#include "economy/AchievementsData.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Resources.h"
#include "platform/time/WallClock.h"
#include "tests/support/BattleFixture.h"

namespace {

using platform::Prefs;
using Type = Personality::Type;
using State = TournamentData::STATE;

constexpr double kNoon = 1767268800.0;  // 2026-01-01 12:00:00 UTC

// The tournament's state is static, so tests share it through TournamentData itself. Restart
// throws that state away and loads again, which leaves only what was written to the prefs.
class TournamentDataTest : public testing_support::BattleTest {
protected:
    // Declared before useClock, which refers to it: members are destroyed in reverse order, so the
    // clock outlives the scope that uses it.
    platform::ManualWallClock clock{kNoon};
    platform::ScopedWallClock useClock{clock};

    // As a new start of the game: the statics back to their start values, then a load.
    void Restart() {
        TournamentData::ResetForTests();
        TournamentData::Load();
    }
};

TEST_F(TournamentDataTest, TheWaitRunsThreeHoursOnTheUtcClock) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    TournamentData::FinishTournament();
    // While this flag is set, a finished tournament reports WIN_LOSS. It is cleared so that the
    // waiting state shows.
    TournamentData::shouldShowWinLoss = false;
    struct Case {
        double at;
        State state;
        std::int64_t wait;
        int gems;
    } cases[] = {
        {kNoon, State::WAITING, 10800, 180},
        {kNoon + 10800 - 119, State::WAITING, 119, 1},
        {kNoon + 10800 - 59, State::WAITING, 59, 0},
        {kNoon + 10799, State::WAITING, 1, 0},
        {kNoon + 10800, State::READY_TO_START, 0, 0},
    };
    // Skipping costs one gem for each full minute left: 10800 s cost 180, 119 s cost 1, and 59 s
    // cost nothing although the wait is not over. READY_TO_START comes at exactly 10800 s.
    for (const Case& c : cases) {
        clock.Set(c.at);
        EXPECT_EQ(TournamentData::GetTournamentState(), c.state) << c.at - kNoon;
        EXPECT_EQ(TournamentData::SecondsToWait(), c.wait) << c.at - kNoon;
        EXPECT_EQ(TournamentData::GemCostToSkip(), c.gems) << c.at - kNoon;
    }
}

// A clock moved back before the stored finish held the state at WAITING for as long as the
// clock was behind, while the timer read 3 h: the finish time is clamped to now on load.
TEST_F(TournamentDataTest, AClockSetBackNeverWaitsMoreThanThreeHours) {
    TournamentData::Load();
    // A finish 24 hours ahead of the clock would mean a wait of 27 hours if it were taken as
    // stored.
    TournamentData::lastTournamentFinishTime = static_cast<std::int64_t>(kNoon) + 24 * 3600;
    TournamentData::Save();
    Restart();
    EXPECT_EQ(TournamentData::lastTournamentFinishTime, static_cast<std::int64_t>(kNoon));
    EXPECT_EQ(TournamentData::SecondsToWait(), 10800);
    // The wait counts from the clamped time, so three hours after the load the next tournament is
    // open.
    clock.Set(kNoon + 10800);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::READY_TO_START);
    EXPECT_TRUE(log.Contains("in the future"));
}

TEST_F(TournamentDataTest, TheDrawPutsThePlayerInEveryRoundAgainstTheTiersOfItsRounds) {
    TournamentData::Load();
    ASSERT_TRUE(TournamentData::canDraw) << TournamentData::ValidateTemplates();
    for (int draw = 0; draw < 5; ++draw) {
        TournamentData::StartTournament(1);
        const auto& tree = TournamentData::tournamentTree;
        ASSERT_EQ(tree.size(), 5u);
        for (std::size_t k = 0; k < tree.size(); ++k) {
            // Round k has 2^k places: 16 in the first round at index 4, down to one at index 0.
            // The player stands once in each, so the whole bracket is drawn in advance as if the
            // player won every match.
            ASSERT_EQ(tree[k].size(), std::size_t{1} << k);
            EXPECT_EQ(std::count(tree[k].begin(), tree[k].end(), Type::PLAYER), 1) << k;
        }
        const std::set<Type> field(tree[4].begin(), tree[4].end());
        EXPECT_EQ(field.size(), 16u);  // sixteen different players
        EXPECT_EQ(TournamentData::roundLevels.size(), 5u);
        // Indexed by tier, so it reads backwards from the order of play: BOTTOM at 4, MID at 3 and
        // 2, TOP at 1. The entry at 0 only fills the place, as no opponent is left there.
        const Personality::Tier wanted[] = {Personality::Tier::TOP, Personality::Tier::TOP, Personality::Tier::MID,
                                            Personality::Tier::MID, Personality::Tier::BOTTOM};
        for (int tier = 4; tier >= 1; --tier) {
            // Set directly to look at each round's opponent without playing through the bracket.
            TournamentData::tier = tier;
            Personality* o = TournamentData::GetOpponent(0);
            ASSERT_NE(o, nullptr) << tier;
            EXPECT_EQ(o->tier, wanted[tier]) << tier;
            EXPECT_FALSE(Personality::IsFiller(o->type));
            EXPECT_FALSE(TournamentData::PersonalityPath(o->type).empty());
        }
        TournamentData::tier = 0;
        EXPECT_EQ(TournamentData::GetOpponent(0), nullptr);
    }
}

// After a restart the run resumes at its round against the same opponent on the same level.
TEST_F(TournamentDataTest, ARestartResumesTheRunAtItsRound) {
    TournamentData::Load();
    TournamentData::StartTournament(2);
    TournamentData::ProgressToNextRound();
    TournamentData::ProgressToNextRound();
    // Copies and not references, because Restart resets the statics they come from.
    const auto tree = TournamentData::tournamentTree;
    const auto levels = TournamentData::roundLevels;
    const Type opponent = TournamentData::GetOpponent(0)->type;
    Restart();
    EXPECT_TRUE(TournamentData::hasStarted);
    // A run starts at tier 4 and each round won takes one off, so two rounds leave 2.
    EXPECT_EQ(TournamentData::tier, 2);
    EXPECT_EQ(TournamentData::difficulty, 2);
    EXPECT_EQ(TournamentData::tournamentTree, tree);
    EXPECT_EQ(TournamentData::roundLevels, levels);
    EXPECT_EQ(TournamentData::GetOpponent(0)->type, opponent);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::IN_PROGRESS);
    // A second load of the same record changes nothing.
    TournamentData::Load();
    EXPECT_EQ(TournamentData::tournamentTree, tree);
}

TEST_F(TournamentDataTest, ARecordWithoutItsLevelsDrawsAgainButKeepsTheCrowns) {
    // This record has crowns, an avatar and a tier but neither bracket nor levels. The tier means
    // nothing without them and is dropped, while the crowns and the avatar do not depend on the
    // run and are kept.
    Prefs::SetString("tournament", R"({"tier":2,"crownsNormal":3,"crownsHard":1,"avatar":"Giant","hasStarted":true})");
    TournamentData::Load();
    EXPECT_EQ(TournamentData::crownsNormal, 3);
    EXPECT_EQ(TournamentData::crownsHard, 1);
    EXPECT_EQ(TournamentData::avatar, "Giant");
    EXPECT_EQ(TournamentData::tier, 4);  // a new bracket starts at the first round
    EXPECT_EQ(TournamentData::tournamentTree.size(), 5u);
}

// The stored avatar becomes part of a resource path: only a known avatar name is kept.
TEST_F(TournamentDataTest, AnUnknownOrPathLikeAvatarFallsBackToTheDefault) {
    struct Case {
        const char* stored;
        const char* kept;
    } cases[] = {{"Pelthar", "Pelthar"}, {"../../Config/secure_prefs", "Miner"}, {"Units/Giant", "Miner"},
                 {"Nobody", "Miner"},    {"", "Miner"}};
    for (const Case& c : cases) {
        Prefs::SetString("tournament", std::string(R"({"avatar":")") + c.stored + "\"}");
        Restart();
        EXPECT_EQ(TournamentData::avatar, c.kept) << c.stored;
        // A message is expected only where the stored name was replaced. The name is part of the
        // text searched for, so one case's message cannot answer for another's.
        EXPECT_EQ(log.Contains(std::string("unknown avatar '") + c.stored + "'"), std::string(c.stored) != c.kept) << c.stored;
    }
}

TEST_F(TournamentDataTest, ARecordThatIsNotJsonIsKeptAsideAndTheRunStartsFresh) {
    Prefs::SetString("tournament", "{not json");
    TournamentData::Load();
    EXPECT_EQ(TournamentData::tournamentTree.size(), 5u);
    // The search text stops inside the key on purpose, so it matches whatever follows this
    // beginning.
    EXPECT_TRUE(log.Contains("kept under 'tournament"));
}

// Too few opponents crashed the draw: the load says what is missing and no bracket is drawn.
TEST_F(TournamentDataTest, TooFewOpponentsAreRefusedWithAClearError) {
    TournamentData::Load();
    auto& all = TournamentData::data->personalities;
    // erase returns the next element, so the iterator is advanced only when nothing was removed.
    for (auto it = all.begin(); it != all.end();)
        it = it->second->tier == Personality::Tier::TOP ? all.erase(it) : std::next(it);
    const std::string problem = TournamentData::ValidateTemplates();
    EXPECT_NE(problem.find("0 TOP opponents (needs 2)"), std::string::npos) << problem;
    // Load judged the full set of templates before the loop above thinned it out, so the flag is
    // set to match the reduced set.
    TournamentData::canDraw = false;
    TournamentData::StartTournament(0);
    // The refusal leaves an empty tree instead of a partial bracket, and GetOpponent must answer
    // null for it.
    EXPECT_TRUE(TournamentData::tournamentTree.empty());
    EXPECT_EQ(TournamentData::GetOpponent(0), nullptr);
    EXPECT_TRUE(log.Contains("no bracket drawn"));
}

TEST_F(TournamentDataTest, AWonTournamentGivesTheCrownOfItsDifficultyAndUnlocksAvatars) {
    TournamentData::Load();
    using A = AchievementsData::AchievementType;
    EXPECT_TRUE(TournamentData::IsAvatarUnlocked("Miner"));
    EXPECT_FALSE(TournamentData::IsAvatarUnlocked("Zeduvuduri"));
    TournamentData::StartTournament(1);
    // Four rounds won take the tier from 4 to 0, which counts as having won.
    for (int i = 0; i < 4; ++i) TournamentData::ProgressToNextRound();
    EXPECT_TRUE(TournamentData::HasWonTournament());
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::crownsHard, 1);
    EXPECT_EQ(TournamentData::TotalCrowns(), 1);
    EXPECT_TRUE(AchievementsData::IsUnlocked("WIN_HARD_CROWN"));
    // One crown opens this avatar and Pelthar needs two. Crowns of different difficulties are
    // added together, so the later win on normal supplies the second.
    EXPECT_TRUE(TournamentData::IsAvatarUnlocked("Zeduvuduri"));
    EXPECT_FALSE(TournamentData::IsAvatarUnlocked("Pelthar"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("UNLOCK_PELTHAR_AVATAR"));
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WIN_LOSS);
    // A second win on normal: two crowns open the archer avatar and its achievement.
    TournamentData::StartTournament(0);
    for (int i = 0; i < 4; ++i) TournamentData::ProgressToNextRound();
    TournamentData::FinishTournament();
    EXPECT_TRUE(TournamentData::IsAvatarUnlocked("Pelthar"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("UNLOCK_PELTHAR_AVATAR"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("UNLOCK_ALL_AVATARS"));
    (void)A::WIN_HARD_CROWN;
    // Setting a locked or unknown avatar does nothing; an open one is stored.
    TournamentData::SetAvatar("Nobody");
    // The avatar is still the default, since the refused name must not replace it.
    EXPECT_EQ(TournamentData::avatar, "Miner");
    TournamentData::SetAvatar("Pelthar");
    EXPECT_EQ(TournamentData::GetAvatarType(), TournamentData::AvatarType::PELTHAR);
}

TEST_F(TournamentDataTest, ALostFinalGivesNoCrownAndContinuingReplaysIt) {
    TournamentData::Load();
    TournamentData::StartTournament(0);
    // Three wins lead to tier 1, the final. Finishing there, without a fourth win, counts as a
    // loss.
    for (int i = 0; i < 3; ++i) TournamentData::ProgressToNextRound();
    ASSERT_EQ(TournamentData::tier, 1);
    const Type finalist = TournamentData::GetOpponent(0)->type;
    const std::string level = TournamentData::roundLevels[1];
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::TotalCrowns(), 0);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WIN_LOSS);
    TournamentData::ContinueTournament();
    EXPECT_EQ(TournamentData::GetTournamentState(), State::IN_PROGRESS);
    // Continuing goes back to the same round with its opponent and level unchanged; nothing is
    // drawn again.
    EXPECT_EQ(TournamentData::GetOpponent(0)->type, finalist);
    EXPECT_EQ(TournamentData::roundLevels[1], level);
}

TEST_F(TournamentDataTest, RoundNamesAndTypeNames) {
    // Indexed by tier. These texts are the keys handed to Translate, so they must match the code's
    // own letter for letter.
    const char* names[] = {"Finished", "Finals", "Semi Finals", "Quater Finals", "First Round"};
    for (int tier = 0; tier <= 4; ++tier) {
        TournamentData::tier = tier;
        EXPECT_EQ(TournamentData::GetTournamentRound(), platform::Localization::Translate(names[tier]));
    }
    TournamentData::tier = -1;
    // A tier outside 0 to 4 gives an empty name, not a read past the table.
    EXPECT_EQ(TournamentData::GetTournamentRound(), "");
    EXPECT_EQ(TournamentData::personalityTypeFromString("VELTRIX"), Type::VELTRIX);
    // The lookup is case-sensitive, and a name it does not know becomes FILLER instead of an
    // error.
    EXPECT_EQ(TournamentData::personalityTypeFromString("veltrix"), Type::FILLER);
    EXPECT_EQ(Personality::PortraitName(Type::FILLER12), "Filler12");
    EXPECT_EQ(Personality::PortraitName(Type::PLAYER), "Player");
}

// The ladder looks up "Player" first: a portrait of that name would hide the chosen avatar.
TEST_F(TournamentDataTest, NoPortraitIsNamedPlayerAndEveryOpponentAndAvatarHasOne) {
    EXPECT_FALSE(platform::Resources::Exists("Tournament/Profiles/Player"));
    TournamentData::Load();
    // The portrait is found by a name built from the type, while the statue is stored as a
    // complete resource path.
    for (const auto& [type, p] : TournamentData::data->personalities) {
        EXPECT_TRUE(platform::Resources::Exists("Tournament/Profiles/" + Personality::PortraitName(type))) << p->name;
        EXPECT_TRUE(platform::Resources::Exists(p->statue)) << p->name;
    }
    for (const auto& a : TournamentData::data->avatars)
        EXPECT_TRUE(platform::Resources::Exists("Tournament/Profiles/" + a.name)) << a.name;
    for (const auto& l : TournamentData::data->levels)
        EXPECT_TRUE(platform::Resources::Exists("Levels/Tournament/" + l.levelName)) << l.levelName;
}

}  // namespace
