// The way from start-up to the menus, run as a player's game: the start-up timeline ends in the
// main menu with its home bar, and --input walks the menus, the guide, the credits, the intro
// and the developer's level launcher.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

// Runs the game executable with options and timed input scripts, then judges each run by its exit
// code, its printed text and, where asked for, the scene dump it wrote. Walk starts a run on the
// fixture's data directory, so progress and settings stored by one run are there for the next run
// of the same test. SceneObject reads the dump from disk, so it belongs after a Walk whose
// arguments held --dump with the path from Dump. The README test stands apart, with its script and
// options cut from the README and a directory of its own.
class MenuWalkTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;
    std::string Dump() const { return data.Dump(); }
    GameRun Walk(const std::string& args, const std::string& script = {}) { return data.Run(args, script); }
    // Where each text first appears in the output; npos when missing.
    static std::vector<std::size_t> Positions(const std::string& output, const std::vector<std::string>& texts) {
        // Each search starts at the beginning of the output, so the result follows the order of
        // texts, not of events. A missing text gives npos, the largest size_t, which would pass as
        // "later"; callers rule it out before they compare.
        std::vector<std::size_t> at;
        for (const std::string& t : texts) at.push_back(output.find(t));
        return at;
    }
    // The object of that name in the dump's scene of that name, searched depth first.
    static const platform::JsonValue* Find(const platform::JsonValue& objects, const std::string& name) {
        for (const auto& o : objects.Elements()) {
            if (o.Get("name").AsString() == name) return &o;
            // An object's whole subtree is searched before its next sibling, so with duplicate
            // names the first in that order wins.
            if (const platform::JsonValue* inner = Find(o.Get("children"), name)) return inner;
        }
        return nullptr;
    }
    // Owns the tree that the pointers from SceneObject point into. The next SceneObject call
    // replaces it, so use a pointer before asking for another.
    std::optional<platform::JsonValue> dump;
    const platform::JsonValue* SceneObject(const std::string& scene, const std::string& name) {
        // Read afresh on each call, because a later Walk may have rewritten the file. A null
        // result can mean an unreadable dump, an absent scene or an absent object, so a check for
        // absence needs a successful lookup in the same dump beside it.
        dump = testing_support::ReadJsonFile(Dump());
        if (!dump) return nullptr;
        for (const auto& s : dump->Get("scenes").Elements())
            if (s.Get("name").AsString() == scene) return Find(s.Get("objects"), name);
        return nullptr;
    }
};

TEST_F(MenuWalkTest, AStartRunsTheStartUpStepsInOrderAndEndsInTheMainMenuWithItsHomeBar) {
    GameRun run = Walk("--seconds 10 --dump " + Dump());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto at = Positions(run.output, {"scene: Loading", "start-up 20%", "start-up 25%", "start-up 35%", "start-up 40%",
                                     "scene: MainMenu", "Number of times opened app: 0"});
    for (std::size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i << "\n" << run.output;
        // The first text has no predecessor; comparing each of the others with the one before it
        // proves the whole chain.
        if (i) {
            EXPECT_LT(at[i - 1], at[i]) << i << "\n" << run.output;
        }
    }
    EXPECT_NE(run.output.find("logged in"), std::string::npos) << run.output;
    EXPECT_NE(SceneObject("MainMenu", "HomeUI"), nullptr);
    EXPECT_NE(SceneObject("MainMenu", "BtnBuyGem_Click"), nullptr);
    // The start-up scene is gone; its services stay.
    EXPECT_EQ(SceneObject("Loading", "LoadingScene"), nullptr);
}

TEST_F(MenuWalkTest, ThePlayMenuKeepsLockedModesLockedAndEscapeGoesBack) {
    GameRun run = Walk("--scene MainMenu --seconds 4 --dump " + Dump(),
                       "0.5 tap PlayMenuButton\n1.5 tap ShadowButton\n1.8 tap SurvivalButton\n2.5 key Escape\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto at = Positions(run.output, {"scene: PlayMenu", "the shadow tower is locked", "survival is locked"});
    for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << "\n" << run.output;
    EXPECT_LT(at[0], at[1]);
    // Escape leads back to the main menu (the second time it comes up).
    EXPECT_LT(at[2], run.output.rfind("scene: MainMenu ("));
    // The first and last positions differ only if the line was printed at least twice: once for
    // the --scene start and once for the return.
    EXPECT_NE(run.output.find("scene: MainMenu ("), run.output.rfind("scene: MainMenu ("));
    EXPECT_NE(SceneObject("MainMenu", "HomeUI"), nullptr);
}

// Every main-menu button that leaves the menu reaches its built scene, none through the
// loader's "does not exist".
TEST_F(MenuWalkTest, EveryMainMenuButtonReachesItsScene) {
    const std::pair<const char*, const char*> buttons[] = {
        {"PlayButton", "CampaignMenu"},     {"LoadArmory", "Armory"},  {"MissionsButton", "Missions"},
        {"AchievementsButton", "Achievements"}, {"StoreButton", "Shop"},  {"EncylopediaButton", "GameGuide"},
        {"CreditsButton", "Credits"},      {"PlayMenuButton", "PlayMenu"},
    };
    for (const auto& [button, scene] : buttons) {
        SCOPED_TRACE(button);
        // Every button gets its own run from the main menu, since a tap that works leaves that
        // scene. The run goes on for one second after the tap.
        GameRun run = Walk("--scene MainMenu --seconds 1.5", std::string("0.5 tap ") + button + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("scene: ") + scene), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("does not exist"), std::string::npos) << run.output;
    }
}

TEST_F(MenuWalkTest, TheCampaignAndArmoryButtonsOpenTheirScenes) {
    GameRun campaign = Walk("--scene MainMenu --seconds 1.5", "0.5 tap PlayButton\n");
    ASSERT_EQ(campaign.exitCode, 0) << campaign.output;
    EXPECT_NE(campaign.output.find("scene: CampaignMenu"), std::string::npos) << campaign.output;
    GameRun armory = Walk("--scene MainMenu --seconds 1.5", "0.5 tap LoadArmory\n");
    ASSERT_EQ(armory.exitCode, 0) << armory.output;
    EXPECT_NE(armory.output.find("scene: Armory"), std::string::npos) << armory.output;
}

TEST_F(MenuWalkTest, TheLanguageSwitchReTranslatesTheMenu) {
    GameRun run = Walk("--scene MainMenu --seconds 2 --dump " + Dump(), "0.5 tap ShowPopupLanguage\n1.0 tap Spanish\n1.5 tap HidePopupLanguage\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const platform::JsonValue* button = SceneObject("MainMenu", "PlayButton");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(platform::Json::Dump(*dump).find("Campaña"), std::string::npos);
    // The next run keeps the language.
    GameRun again = Walk("--scene MainMenu --seconds 0.5 --dump " + Dump());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // Called for its effect: it loads the second run's dump. Without it the next check would
    // search the tree of the first run again.
    SceneObject("MainMenu", "PlayButton");
    EXPECT_NE(platform::Json::Dump(*dump).find("Campaña"), std::string::npos);
}

TEST_F(MenuWalkTest, TheRatingPromptShowsOnTheFifthOpenThenNever) {
    // A player with campaign progress 6.
    data.CampaignAt(6);
    // Each run counts as one open, and the count carries over in the shared data directory. Runs 1
    // to 4 must stay silent, run 5 must show the prompt and run 6 must be silent again.
    for (int open = 1; open <= 6; ++open) {
        GameRun run = Walk("--scene MainMenu --frames 3");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("the rating prompt shows") != std::string::npos, open == 5) << open << "\n" << run.output;
    }
}

TEST_F(MenuWalkTest, TheHomeBarsSandboxOpensOnlyPastThePvPGate) {
    GameRun locked = Walk("--scene MainMenu --seconds 1.5", "0.5 tap BtnSandBox_Click\n");
    ASSERT_EQ(locked.exitCode, 0) << locked.output;
    EXPECT_EQ(locked.output.find("scene: SandBox"), std::string::npos) << locked.output;
    // The tap is the same in both runs; only the stored progress changes between them.
    data.CampaignAt(6);
    GameRun open = Walk("--scene MainMenu --seconds 1.5", "0.5 tap BtnSandBox_Click\n");
    ASSERT_EQ(open.exitCode, 0) << open.output;
    EXPECT_NE(open.output.find("scene: SandBox"), std::string::npos) << open.output;
}

TEST_F(MenuWalkTest, TheGuidePagesTheCreditsAndTheIntroPlay) {
    GameRun guide = Walk("--scene GameGuide --seconds 3 --dump " + Dump(),
                         "0.3 tap NextPage\n0.6 tap NextPage\n0.9 tap NextPage\n");
    ASSERT_EQ(guide.exitCode, 0) << guide.output;
    const platform::JsonValue* pages = SceneObject("GameGuide", "UnitsPanel");
    ASSERT_NE(pages, nullptr);
    // Three taps, yet page 2 is expected: counted from 0, the third tap must not move past it.
    EXPECT_NE(platform::Json::Dump(*pages).find("\"currentPage\":2"), std::string::npos) << platform::Json::Dump(*pages);

    GameRun credits = Walk("--scene GameGuide --seconds 3", "0.3 tap OpenCredits\n1.5 key Escape\n");
    ASSERT_EQ(credits.exitCode, 0) << credits.output;
    const std::size_t c = credits.output.find("scene: Credits");
    ASSERT_NE(c, std::string::npos) << credits.output;
    // Searching from the credits onward skips the GameGuide line of the start, so only a return
    // counts.
    EXPECT_NE(credits.output.find("scene: GameGuide", c), std::string::npos) << credits.output;

    GameRun intro = Walk("--scene Intro --seconds 7.5");
    ASSERT_EQ(intro.exitCode, 0) << intro.output;
    // The space after "Game" keeps "scene: GameGuide" from matching.
    EXPECT_NE(intro.output.find("scene: Game "), std::string::npos) << intro.output;
}

TEST_F(MenuWalkTest, TheDebugLauncherStartsAChosenLevelOnlyUnderTheDeveloperSetting) {
    GameRun player = Walk("--scene Debug --frames 1");
    EXPECT_EQ(player.exitCode, 2) << player.output;

    GameRun developer = Walk("--developer --scene Debug --seconds 2 --dump " + Dump(), "0.5 tap LoadLevel Level2\n");
    ASSERT_EQ(developer.exitCode, 0) << developer.output;
    EXPECT_NE(developer.output.find("launching the level Level2"), std::string::npos) << developer.output;
    EXPECT_NE(developer.output.find("scene: Game "), std::string::npos) << developer.output;

    // The settings file opens the tools as the option does.
    std::ofstream(data.str() + "/developer.json") << R"({"developer": true})";
    // No --developer here, so only the file can open the scene. The temporary stream closes at the
    // end of its statement, which puts the file on disk before the run.
    GameRun file = Walk("--scene Debug --frames 2");
    EXPECT_EQ(file.exitCode, 0) << file.output;
}

}  // namespace

namespace {

// The README's walk from start-up into a battle is what the game does.
TEST(MenuWalkReadmeTest, TheReadmesWalkFromStartUpReachesABattle) {
    std::ifstream in(std::string(TESTS_DIR) + "/../README.md");
    ASSERT_TRUE(in);
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = readme.find("tap DebugButton");
    ASSERT_NE(at, std::string::npos);
    // Searches backwards from the tap to the nearest opening of a here-document; 8 is the length
    // of the marker with its newline, so the script begins on the line after it.
    const std::size_t begin = readme.rfind("<<'END'\n", at) + 8;
    const std::size_t end = readme.find("END\n", at);
    const std::string script = readme.substr(begin, end - begin);
    const std::size_t command = readme.find("build/game ", end);
    // 11 is the length of "build/game ". With the command at 100 and the line's end at 150, the
    // options are the 39 characters from 111.
    const std::string args = readme.substr(command + 11, readme.find('\n', command) - command - 11);
    testing_support::TempDir data;
    std::ofstream(data.str() + "/walk.txt") << script;
    std::string line = args;
    // The README names the script by its bare file name; the 8 characters of "walk.txt" give way
    // to the full path of the copy just written.
    line.replace(line.find("walk.txt"), 8, data.str() + "/walk.txt");
    GameRun run = RunGame(line + " --data-dir " + data.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t last = 0;
    for (const char* step : {"scene: MainMenu", "scene: Debug", "scene: Game", "battle started"}) {
        // Each search starts where the previous step was found, so the steps must appear in this
        // order, whatever is printed between them.
        const std::size_t found = run.output.find(step, last);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.output;
        last = found;
    }
}

}  // namespace
