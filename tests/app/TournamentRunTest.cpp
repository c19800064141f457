// The tournament played by the executable: from the mode picker by scripted taps into round one
// against a named opponent, a run resumed after a restart, and a whole tournament under
// --autoplay.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/GameDataDir.h"

namespace {


// The large portrait the ladder shows names the current opponent.
std::string OpponentShown(const std::string& output) {
    // Each match overwrites the previous one, so a log that shows several portraits yields the
    // latest. The captured word is what stands between the folder and "Full":
    // "Tournament/Characters/AbcFull" gives "Abc". With no portrait in the log the result is
    // empty, which a caller has to rule out before comparing two runs.
    std::smatch m;
    const std::regex full(R"(Tournament/Characters/(\w+)Full)");
    std::string last;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), full); it != std::sregex_iterator(); ++it)
        last = (*it)[1].str();
    return last;
}

TEST(TournamentRunTest, FromThePlayMenuRoundOneStartsAgainstANamedOpponentWhoSteersCastsAndTaunts) {
    testing_support::GameDataDir data;
    // A player who has not seen the tutorial confirms the way into the tournament first.
    const testing_support::GameRun run = data.Run("--scene PlayMenu --seconds 150 --seed 3",
                                                  "0.5 tap PlayTournamentButton\n"
                                                  "1 tap ContinueToTournament\n"
                                                  "2.5 tap StartTournamentNormalButton\n"
                                                  "7.5 tap PlayNextRoundButton\n",
                                                  testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The expected texts are searched one by one, so their order in the log is not checked; each
    // failure prints the whole log.
    EXPECT_NE(run.output.find("scene: Tournament"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Show ladder screen"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("round First Round against"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: Game"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Load personality: "), std::string::npos) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex(" steers ")));
    EXPECT_TRUE(std::regex_search(run.output, std::regex(" casts [A-Z_]+")));
    EXPECT_TRUE(std::regex_search(run.output, std::regex(" says: ")));
    // Here the search has to fail: npos means the complaint appears nowhere in the log.
    EXPECT_EQ(run.output.find("no active UI object"), std::string::npos) << run.output;
}

TEST(TournamentRunTest, AfterARestartTheRunResumesAtItsRound) {
    // Both runs share this one data directory. That is what lets the second process find the
    // tournament the first one left behind.
    testing_support::GameDataDir data;
    const testing_support::GameRun first = data.Run("--scene Tournament --seconds 2 --seed 5",
                                                    "0.5 tap StartTournamentInsaneButton\n", testing_support::kNoDisplay);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string opponent = OpponentShown(first.output);
    // Two empty names would compare equal below, so the first run must really have shown an
    // opponent.
    ASSERT_FALSE(opponent.empty()) << first.output;
    // The seed differs from the first run's and nothing is tapped. The same opponent can therefore
    // not come from repeating the same random draw, and the ladder has to open without a start
    // button.
    const testing_support::GameRun second = data.Run("--scene Tournament --seconds 1 --seed 9", {}, testing_support::kNoDisplay);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Show ladder screen"), std::string::npos) << second.output;
    EXPECT_EQ(OpponentShown(second.output), opponent) << second.output;
    // The only difficulty chosen in either run was the Insane button's, so this value shows that
    // the choice outlived the restart.
    EXPECT_NE(second.output.find(R"("difficulty":2)"), std::string::npos) << second.output;
}

TEST(TournamentRunTest, AutoplayPlaysAWholeTournamentToItsEnd) {
    testing_support::GameDataDir data;
    // Without --seconds or a script, the run has to reach its end and exit by itself.
    const testing_support::GameRun run = data.Run("--scene Tournament --autoplay --seed 3", {}, testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("round First Round against"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("battle over: "), std::string::npos) << run.output;
    // Winning and losing both pass, since the test is about reaching the end and not about the
    // result.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("tournament over: (won|lost), crowns [01]"))) << run.output;
    EXPECT_NE(run.output.find("Show win loss screen"), std::string::npos) << run.output;
}

}  // namespace
