// Sound in the executable: a windowed run on SDL's dummy drivers opens the sound card and plays
// the battle's sounds on it; a headless run opens none, whatever driver is offered.
#include <gtest/gtest.h>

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
    // The soldiers' steps are the first sounds of a battle.
    EXPECT_NE(run.output.find("sounds played on the 'dummy' driver: FootstepGrass_"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no sound named"), std::string::npos) << run.output;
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
