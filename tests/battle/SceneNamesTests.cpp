/*
 * Checks that the scene name constants have one exact spelling and that scenes are found by it
 * alone. One table fixes both the text of each constant and its place in All(), and a second
 * checks IsSceneName against near misses. The fixture test registers every listed name with the
 * engine and then loads by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/SceneNames.h"
#include "platform/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(SceneNamesTest, NamesAreWrittenExactly) {
    const std::pair<const std::string&, const char*> cases[] = {
        {SCENE_NAME::Battle, "Battle"},       {SCENE_NAME::Tournament, "Tournament"},
        {SCENE_NAME::Armory, "Armory"},       {SCENE_NAME::EndOfDeads, "EndOfDeads"},
        {SCENE_NAME::MainMenu, "MainMenu"},   {SCENE_NAME::Game, "Game"},
        {SCENE_NAME::PvP, "PvP"},             {SCENE_NAME::ShadowTower, "ShadowTower"},
        {SCENE_NAME::PlayMenu, "PlayMenu"},   {SCENE_NAME::PickerWheel, "PickerWheel"},
        {SCENE_NAME::Survival, "Survival"},   {SCENE_NAME::SandBox, "SandBox"},
    };
    // Must stop the test on a mismatch, because the loop below indexes All() by the table's
    // positions.
    ASSERT_EQ(SCENE_NAME::All().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].first, cases[i].second);
        EXPECT_EQ(SCENE_NAME::All()[i], cases[i].second);
    }
}

TEST(SceneNamesTest, ComparisonIsCaseSensitive) {
    const std::pair<const char*, bool> cases[] = {
        {"MainMenu", true}, {"mainmenu", false}, {"MAINMENU", false}, {"Mainmenu", false},
        {"PvP", true},      {"PVP", false},      {"Pvp", false},      {"SandBox", true},
        {"Sandbox", false}, {"Game ", false},    {"", false},
    };
    for (const auto& [name, known] : cases) EXPECT_EQ(SCENE_NAME::IsSceneName(name), known) << name;
}

class SceneNamesLoadTest : public testing_support::EngineTest {};

TEST_F(SceneNamesLoadTest, ScenesLoadOnlyByTheirExactName) {
    for (std::string_view name : SCENE_NAME::All())
        engine().scenes().Register(std::string(name), [](platform::Scene&) {});
    // Differs from a registered name only in case, so the load is refused.
    EXPECT_FALSE(engine().scenes().LoadScene("mainmenu"));
    EXPECT_FALSE(engine().scenes().LoadScene("Shadowtower"));
    EXPECT_TRUE(engine().scenes().LoadScene(SCENE_NAME::ShadowTower));
    // The accepted load is given a frame before the active scene is read.
    Frames(1);
    ASSERT_NE(engine().scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(engine().scenes().GetActiveScene()->name(), "ShadowTower");
}

}  // namespace
