// The ball-drop board: alternating drops, the soldier queue that joins the battle one a second,
// the cannon's timing, and the board feeding a running battle in the game itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "battle/Unit.h"
#include "frontend/balldrop/BallDrop.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/GameRun.h"

namespace {

using platform::GameObject;

class BallDropTest : public testing_support::BattleTest {
protected:
    // Two frames run before the checks so that the scene and its two managers are in place; the
    // battle starts only after that.
    void LoadBoard() {
        engine().scenes().LoadScene("BallDropBoard");
        Frames(2);
        ASSERT_NE(DropResourcesGM::instance(), nullptr);
        ASSERT_NE(ShootManager::instance(), nullptr);
        StartBattle();
    }
    // The board without drops of its own: the balls in play go back to the pool.
    void StopDrops() {
        // Dropping is switched off first, so no new ball appears while the old ones are returned.
        // Balls() hands back its own list, so returning balls to the pool does not disturb the
        // loop. Clearing the queue last removes soldiers still waiting from earlier drops.
        drops()._isStart = false;
        for (RdBullet* b : Balls()) ShootManager::instance()->DeSpawm(b->transform());
        drops().teamBases.clear();
    }
    DropResourcesGM& drops() { return *DropResourcesGM::instance(); }
    // The balls in play, in the order the pool's copies were made.
    std::vector<RdBullet*> Balls() {
        std::vector<RdBullet*> balls;
        for (RdBullet* b : platform::FindObjectsOfType<RdBullet>(false)) balls.push_back(b);
        return balls;
    }
    std::size_t Units(Team& team, UnitTypes::Type type) {
        std::size_t n = 0;
        // Entries in the team's list can be null and are skipped.
        for (const auto& u : team.units)
            if (u && u->type == type) ++n;
        return n;
    }
};

TEST_F(BallDropTest, ColoursAlternateStrictlyAfterTheFirstDraw) {
    LoadBoard();
    std::vector<TeamColor> dropped;
    bool wasRed = drops()._isDropRed;
    // Nine seconds at 60 frames each. The flag is sampled after every frame: when it flips, its
    // old value is the colour of the ball just dropped.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        Frames(1);
        if (drops()._isDropRed != wasRed) {
            dropped.push_back(wasRed ? TeamColor::RED : TeamColor::BLUE);
            wasRed = drops()._isDropRed;
        }
    }
    // Alternation says little about one or two drops, so at least four are required.
    ASSERT_GE(dropped.size(), 4u);
    for (std::size_t i = 1; i < dropped.size(); ++i) EXPECT_NE(dropped[i], dropped[i - 1]) << i;
}

TEST_F(BallDropTest, ABlueBallOfFiveBecomesFiveSoldiersOneASecondWithTheCounterRising) {
    LoadBoard();
    StopDrops();
    // The battle may already have such soldiers on the field, so the counts below are relative to
    // this one.
    const std::size_t before = Units(friendly(), UnitTypes::ZEDUVUDURI);
    TeamBase ball{TeamColor::BLUE, platform::Color::white, 5, UnitTypes::ZEDUVUDURI};
    // The first soldier joins within this call, before a frame has run, which is why the loop
    // expects one more at second 0.
    drops().AddUnit(ball);
    std::vector<std::string> counter;
    for (int second = 0; second < 5; ++second) {
        EXPECT_EQ(Units(friendly(), UnitTypes::ZEDUVUDURI), before + second + 1) << second;
        counter.push_back(drops().uiTeams[TeamColor::BLUE].txtUnit->text);
        Frames(60);
        // One frame beyond the full second, so the next soldier is not missed if the timer falls
        // just short of the boundary.
        Frames(1);
    }
    EXPECT_EQ(Units(friendly(), UnitTypes::ZEDUVUDURI), before + 5);
    EXPECT_EQ(counter, (std::vector<std::string>{"Blue: 1", "Blue: 2", "Blue: 3", "Blue: 4", "Blue: 5"}));
    EXPECT_TRUE(drops().teamBases.empty());
}

TEST_F(BallDropTest, TwoGatesShareOneQueueAndStillSendOneSoldierASecond) {
    LoadBoard();
    StopDrops();
    const std::size_t archers = Units(enemy(), UnitTypes::ARCHER);
    const std::size_t swords = Units(friendly(), UnitTypes::ZEDUVUDURI);
    drops().AddUnit({TeamColor::BLUE, platform::Color::white, 2, UnitTypes::ZEDUVUDURI});
    drops().AddUnit({TeamColor::RED, platform::Color::white, 2, UnitTypes::ARCHER});
    // Sums the new soldiers of both colours, because the rate of one a second applies to the
    // shared queue and not to each gate.
    auto sent = [&] {
        return Units(enemy(), UnitTypes::ARCHER) - archers + Units(friendly(), UnitTypes::ZEDUVUDURI) - swords;
    };
    EXPECT_EQ(sent(), 1u);
    // Half a second after the first soldier nothing more has come; at 61 frames the second is out,
    // and at 183 frames all four are.
    Frames(30);
    EXPECT_EQ(sent(), 1u);
    Frames(31);
    EXPECT_EQ(sent(), 2u);
    Frames(122);
    EXPECT_EQ(sent(), 4u);
    EXPECT_EQ(Units(enemy(), UnitTypes::ARCHER) - archers, 2u) << "red balls feed the enemy";
}

// Three swallowed balls come out 0.5 s after the first arrival and then every 0.8 s; without a
// reset each keeps its count, with one each counts 1; a shot ball is a miner until a gate says.
TEST_F(BallDropTest, ACannonShootsWhatItSwallowedOnItsTimes) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        LoadBoard();
        StopDrops();
        auto* cannon = GameObject::Find("Cannon")->GetComponent<Cannon>();
        cannon->isReset = reset;
        // Put straight into the cannon's list, without balls passing a gate. The counts 3, 4 and 5
        // differ so that the order of the shots shows in the result.
        for (int count : {3, 4, 5}) cannon->teamBases.push_back({TeamColor::RED, platform::Color::white, count, UnitTypes::ARCHER});
        // Starts the timing. At 60 frames a second the shots are due near frames 30, 78 and 126,
        // and the checks sit on either side of each: 29 and 31, 76 and 80, 124 and 128.
        cannon->Check();
        auto waiting = [&] { return cannon->teamBases.size(); };
        // The ball just shot: the one beside the cannon's mouth.
        std::vector<int> counts;
        auto justShot = [&] {
            const platform::Vector3 mouth = cannon->transShoot_start->position();
            // Has to run within a few frames of the shot, while the ball is still within 0.5 of
            // the mouth. The balls were queued as ARCHER but leave as MINER.
            for (RdBullet* b : Balls())
                if ((b->transform()->position() - mouth).magnitude() < 0.5f) {
                    counts.push_back(b->team.numBullet);
                    EXPECT_EQ(b->team.unit, UnitTypes::MINER);
                }
        };
        Frames(29);
        EXPECT_EQ(waiting(), 3u);
        Frames(2);
        EXPECT_EQ(waiting(), 2u);
        justShot();
        Frames(45);
        EXPECT_EQ(waiting(), 2u);
        Frames(4);
        EXPECT_EQ(waiting(), 1u);
        justShot();
        Frames(44);
        EXPECT_EQ(waiting(), 1u);
        Frames(4);
        EXPECT_EQ(waiting(), 0u);
        justShot();
        EXPECT_EQ(counts, reset ? (std::vector<int>{1, 1, 1}) : (std::vector<int>{3, 4, 5}));
    }
}

// The game itself: the board's scene drops balls through its gates and both armies receive
// soldiers while the battle runs.
TEST(BallDropGameTest, TheBoardFeedsBothArmiesOfARunningBattle) {
    testing_support::TempDir data;
    const std::string script = (data.path() / "start.txt").string();
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game reads it.
    std::ofstream(script) << "0.5 tap StartOfGameScroll\n";
    const std::string dump = (data.path() / "dump.json").string();
    testing_support::GameRun run = testing_support::RunGame("--headless --scene BallDropBoard --seconds 30 --input " +
                                                            script + " --dump " + dump + " --data-dir " + data.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<platform::JsonValue> scene = testing_support::ReadJsonFile(dump);
    ASSERT_TRUE(scene);
    // Starting at -1 makes the final checks fail if the dump holds no DropResourcesGM at all.
    int blue = -1, red = -1;
    // A std::function, because the lambda has to call itself by name to descend into the children
    // of each object.
    std::function<void(const platform::JsonValue&)> walk = [&](const platform::JsonValue& objects) {
        for (const platform::JsonValue& o : objects.Elements()) {
            for (const platform::JsonValue& c : o.Get("components").Elements())
                if (c.Get("type").AsString() == "DropResourcesGM") {
                    blue = c.Get("fields").Get("blueSent").AsInt();
                    red = c.Get("fields").Get("redSent").AsInt();
                }
            walk(o.Get("children"));
        }
    };
    for (const platform::JsonValue& s : scene->Get("scenes").Elements()) walk(s.Get("objects"));
    EXPECT_GT(blue, 0);
    EXPECT_GT(red, 0);
}

}  // namespace
