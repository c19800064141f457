// What a person sees: an autoplay battle drawn offscreen and written as a PNG shows both statues
// and soldiers of both armies where the camera puts them; and the executable's --screenshot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/present/Png.h"
#include "platform/present/Presenter.h"
#include "platform/present/TextRenderer.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/GameRun.h"
#include "battle/Statue.h"

using namespace platform;

namespace {

int DistinctColours(const FrameBuffer& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            Pixel p = image.At(x, y);
            colours.insert(static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b);
        }
    return static_cast<int>(colours.size());
}

bool Close(Pixel p, const Color& c, int tolerance = 6) {
    Pixel e = ToPixel(c);
    return std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance && std::abs(p.b - e.b) <= tolerance;
}

class BattleScreenshotTest : public testing_support::BattleTest {
protected:
    BattleScreenshotTest() { Game::autoplay = true; }
    ~BattleScreenshotTest() override { Game::autoplay = false; }

    // The buffer pixel of a world point as the main camera sees it.
    static std::array<int, 2> PixelOf(const Vector3& world, const FrameBuffer& frame) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        float scale = static_cast<float>(frame.width()) / Screen::width();
        return {static_cast<int>(std::floor(s.x * scale)), static_cast<int>(std::floor(frame.height() - s.y * scale))};
    }

    // Whether some pixel within `radius` of the point has the colour.
    static bool FoundNear(const FrameBuffer& frame, std::array<int, 2> at, const Color& colour, int radius,
                          Pixel* found = nullptr) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                Pixel p = frame.At(at[0] + dx, at[1] + dy);
                if (Close(p, colour)) {
                    if (found) *found = p;
                    return true;
                }
            }
        return false;
    }

    // The soldiers of the team whose torso, coloured as its skin says, shows at its place.
    // `seen` receives the colour of one of them.
    int SoldiersSeen(Team& team, const FrameBuffer& frame, const SpriteLooks& looks, int* alive, Pixel* seen) {
        int count = 0;
        *alive = 0;
        for (const Ref<Unit>& ref : team.units) {
            Unit* u = ref.get();
            if (!u || u->IsStructure() || u->IsDead() || !u->gameObject()->activeInHierarchy()) continue;
            SkeletonAnimation* sa = u->skeletonAnimation.get();
            Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
            Slot* torso = skeleton ? skeleton->FindSlot("torso") : nullptr;
            if (!torso || !torso->attachment()) continue;
            ++*alive;
            const Attachment& a = *torso->attachment();
            Vector2 local = torso->bone().LocalToWorld({a.x, a.y});
            Vector3 world = sa->transform()->TransformPoint(Vector3(local.x, local.y, 0));
            Color tint = a.color;
            tint.r *= torso->color.r * skeleton->color.r;
            tint.g *= torso->color.g * skeleton->color.g;
            tint.b *= torso->color.b * skeleton->color.b;
            Color expected = looks.Find(a.sprite).DrawColor(tint);
            if (FoundNear(frame, PixelOf(world, frame), expected, 2, seen)) ++count;
        }
        return count;
    }
};

TEST_F(BattleScreenshotTest, TheBattleDrawnToAPngShowsBothStatuesAndBothArmies) {
    LoadBattle("Level1");
    Frames(4 * 60);
    ASSERT_GT(friendly().units.size(), 1u);
    ASSERT_GT(enemy().units.size(), 1u);

    // Widen the main camera over the whole field so both sides are in one frame.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Vector3 at = camera->transform()->position();
    camera->transform()->SetPosition({0, at.y - 6, at.z});
    camera->orthographicSize = 17;

    testing_support::TempDir dir;
    std::string file = dir.str() + "/battle.png";
    SpriteLooks looks = SpriteLooks::Load(SpriteLooks::DefaultPath());
    {
        Presenter presenter(SpriteLooks::Load(SpriteLooks::DefaultPath()), std::make_unique<TextRenderer>());
        FrameBuffer frame(Screen::width(), Screen::height());
        presenter.Render(frame);
        ASSERT_TRUE(WritePng(frame, file));
    }
    auto image = ReadPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), Screen::width());
    EXPECT_EQ(image->height(), Screen::height());
    EXPECT_GT(DistinctColours(*image), 20) << "the frame is nearly blank";

    for (Team* team : {&friendly(), &enemy()}) {
        Statue* statue = team->statue.get();
        ASSERT_NE(statue, nullptr);
        auto* picture = dynamic_cast<SpriteRenderer*>(statue->renderer.get());
        ASSERT_NE(picture, nullptr);
        // Most of a 3 x 3 grid over the statue's picture is its colour (soldiers may stand in front).
        auto corners = picture->WorldCorners();
        int hits = 0;
        for (float u : {0.25f, 0.5f, 0.75f})
            for (float v : {0.25f, 0.5f, 0.75f}) {
                Vector3 p = corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[0]) * v;
                if (FoundNear(*image, PixelOf(p, *image), looks.Find(picture->sprite).DrawColor(picture->color), 0))
                    ++hits;
            }
        EXPECT_GE(hits, 5) << (team == &friendly() ? "friendly" : "enemy") << " statue";
    }

    int friendlyAlive = 0, enemyAlive = 0;
    Pixel friendlyColour, enemyColour;
    int friendlySeen = SoldiersSeen(friendly(), *image, looks, &friendlyAlive, &friendlyColour);
    int enemySeen = SoldiersSeen(enemy(), *image, looks, &enemyAlive, &enemyColour);
    ASSERT_GT(friendlyAlive, 0);
    ASSERT_GT(enemyAlive, 0);
    EXPECT_GE(friendlySeen * 2, friendlyAlive) << friendlySeen << " of " << friendlyAlive << " friendly soldiers seen";
    EXPECT_GE(enemySeen * 2, enemyAlive) << enemySeen << " of " << enemyAlive << " enemy soldiers seen";
    // The armies read apart: the player's soldiers bluish, the enemy's red.
    if (friendlySeen > 0 && enemySeen > 0) {
        EXPECT_GE(friendlyColour.b, friendlyColour.r);
        EXPECT_GT(enemyColour.r, enemyColour.b + 30);
    }
}

// --- the executable ---

// Runs the game with no display, so the offscreen path is the one taken.
testing_support::GameRun RunGame(const std::string& args) { return testing_support::RunGame(args, testing_support::kNoDisplay); }

TEST(ScreenshotBinaryTest, AnAutoplayBattleWritesAPngOfTheScreen) {
    testing_support::TempDir dir;
    std::string file = dir.str() + "/shot.png";
    testing_support::GameRun run = RunGame("--headless --scene Game --level Level1 --autoplay --seed 7 --seconds 5 --data-dir " + dir.str() +
                      " --screenshot " + file);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto image = ReadPng(file);
    ASSERT_TRUE(image.has_value()) << run.output;
    EXPECT_EQ(image->width(), 1280);
    EXPECT_EQ(image->height(), 720);
    EXPECT_GT(DistinctColours(*image), 20);
    EXPECT_NE(run.output.find("screenshot: " + file), std::string::npos) << run.output;
}

// SDL's dummy video driver stands in for a display: the windowed loop runs, paced by the wall
// clock, and the screenshot is the window's last frame.
TEST(ScreenshotBinaryTest, AWindowedRunStepsFramesAndWritesItsLastFrame) {
    testing_support::TempDir dir;
    std::string file = dir.str() + "/window.png";
    testing_support::GameRun run = testing_support::RunGame(
        "--scene Game --level Level1 --autoplay --seed 7 --frames 20 --data-dir " + dir.str() + " --screenshot " + file,
        "DISPLAY=:dummy SDL_VIDEODRIVER=dummy");
    if (run.output.find("running headless") != std::string::npos) GTEST_SKIP() << "no dummy video driver: " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("stopped at frame 20"), std::string::npos) << run.output;
    auto image = ReadPng(file);
    ASSERT_TRUE(image.has_value()) << run.output;
    EXPECT_EQ(image->width(), 1280);
    EXPECT_GT(DistinctColours(*image), 20);
}

TEST(ScreenshotBinaryTest, WithoutADisplayTheGameRunsHeadlessAndAFailedScreenshotIsAnError) {
    testing_support::TempDir dir;
    // No --headless: with no display the game still runs, headless.
    testing_support::GameRun plain = RunGame("--frames 3 --data-dir " + dir.str());
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("stopped at frame 3"), std::string::npos) << plain.output;
    // A screenshot that cannot be written fails the run, with the reason.
    testing_support::GameRun bad = RunGame("--headless --frames 2 --data-dir " + dir.str() + " --screenshot " + dir.str() + "/no/such/dir/x.png");
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find("x.png"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/no/such/dir/x.png"));
    testing_support::GameRun missing = RunGame("--headless --frames 1 --screenshot");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}

}  // namespace
