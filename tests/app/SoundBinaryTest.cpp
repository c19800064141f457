// Sound in the executable: a windowed run on SDL's dummy drivers opens the sound card and plays
// the battle's sounds on it; a headless run opens none, whatever driver is offered.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

TEST(SoundBinaryTest, AWindowedBattleIsHeardOnTheDummyAudioDriver) {
    testing_support::TempDir dir;
    testing_support::GameRun run = testing_support::RunGame(
        "--scene Game --level Level1 --autoplay --seed 7 --frames 60 --data-dir " + dir.str(),
        "DISPLAY=:dummy SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    if (run.output.find("running headless") != std::string::npos) GTEST_SKIP() << "no dummy video driver: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sound output open (driver dummy"), std::string::npos) << run.output;
    // The battle's music and the soldiers' steps are its first sounds.
    const std::size_t line = run.output.find("sounds played on the 'dummy' driver: ");
    ASSERT_NE(line, std::string::npos) << run.output;
    const std::string heard = run.output.substr(line, run.output.find('\n', line) - line);
    EXPECT_NE(heard.find("BattleMusic x1"), std::string::npos) << heard;
    EXPECT_NE(heard.find("FootstepGrass_"), std::string::npos) << heard;
    EXPECT_EQ(run.output.find("no sound named"), std::string::npos) << run.output;
}

// The menus' sounds: the menu music, and for each tap on a menu button "click" from its file
// through the interface channels; the sound card is given them.
TEST(SoundBinaryTest, AWindowedMenuWalkIsHeardOnTheDummyAudioDriver) {
    testing_support::TempDir dir;
    const std::string input = dir.str() + "/walk.txt";
    std::ofstream(input) << "0.5 tap PlayMenuButton\n1.5 tap-text Back\n";
    testing_support::GameRun run = testing_support::RunGame(
        "--scene MainMenu --input " + input + " --seconds 2.5 --data-dir " + dir.str(),
        "DISPLAY=:dummy SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    if (run.output.find("running headless") != std::string::npos) GTEST_SKIP() << "no dummy video driver: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sound output open (driver dummy"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: PlayMenu"), std::string::npos) << run.output;
    const std::size_t line = run.output.find("sounds played on the 'dummy' driver: ");
    ASSERT_NE(line, std::string::npos) << run.output;
    const std::string heard = run.output.substr(line, run.output.find('\n', line) - line);
    EXPECT_NE(heard.find("click x2"), std::string::npos) << heard;
    EXPECT_NE(heard.find("MenuMusic x1"), std::string::npos) << heard;  // plays on into the mode picker
}

TEST(SoundBinaryTest, AHeadlessRunOpensNoSoundCard) {
    testing_support::TempDir dir;
    testing_support::GameRun run = testing_support::RunGame(
        "--headless --scene Game --level Level1 --autoplay --seed 7 --frames 60 --data-dir " + dir.str(),
        "DISPLAY=:dummy SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("sound output open"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("sounds played"), std::string::npos) << run.output;
}

}  // namespace
