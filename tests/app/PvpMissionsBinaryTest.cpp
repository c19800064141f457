// The PvP missions in the executable, driven by --input against the local backend: a new player
// saves a first army on the army screen, which then shows the missions' button, claims the login
// mission from the popup, and after a restart the row still shows it claimed, because the rows
// show the server's count, not what the device stored.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;
using testing_support::ReadJsonFile;

class PvpMissionsBinaryTest : public services_test::ServicesTest {
protected:
    PvpMissionsBinaryTest() {
        // A player past campaign level 5, so the play menu offers PvP.
        platform::Prefs::SetString("campaign0", R"({"level":6,"difficulty":0})");
    }
    // From the play menu to the PvP army screen, then the steps of `script`.
    GameRun Run(const std::string& args, const std::string& script) {
        platform::Prefs::Save();
        GameRun run = game.Run("--scene PlayMenu " + args, "0.5 tap PvPButton\n" + script);
        Restart();
        return run;
    }
    std::string Dump() const { return game.Dump(); }
    testing_support::GameDataDir game{dataDir};
    // The active flag of the object at that path (names joined by "/"), or nothing.
    static std::optional<bool> Active(const platform::JsonValue& dump, const std::string& path) {
        std::optional<bool> found;
        std::function<void(const platform::JsonValue&, const std::string&)> walk = [&](const platform::JsonValue& o,
                                                                                      const std::string& at) {
            const std::string here = at.empty() ? o.Get("name").AsString() : at + "/" + o.Get("name").AsString();
            if (here == path) found = o.Get("active").AsBool();
            if (const platform::JsonValue* ch = o.Find("children"))
                for (const platform::JsonValue& c : ch->Elements()) walk(c, here);
        };
        for (const platform::JsonValue& s : dump.Get("scenes").Elements())
            for (const platform::JsonValue& o : s.Get("objects").Elements()) walk(o, "");
        return found;
    }
};

constexpr const char* kRow = "Canvas/BtMissionPopup/Window/List/Content/item-0";

TEST_F(PvpMissionsBinaryTest, TheLoginMissionIsClaimedOnceAndStaysClaimedByTheServersWord) {
    // The missions' button shows once the player has an army: 26 swordsmen, a giant and an
    // archer, saved.
    std::ostringstream claim;
    double t = 2.0;
    claim << testing_support::SaveFirstArmySteps(t);
    claim << (t += 1.0) << " tap ShowMissionButton\n";
    claim << (t += 1.0) << " tap item-0/ClaimMissionButton\n";
    GameRun run = Run("--seconds " + std::to_string(t + 1.5) + " --dump " + Dump(), claim.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<platform::JsonValue> dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/Clear"), std::optional<bool>(true)) << run.output;
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/ClaimMissionButton"), std::optional<bool>(false));
    EXPECT_EQ(Active(*dump, "Canvas/BattleEditorUI/ShowMissionButton/Dot"), std::optional<bool>(false));  // nothing left
    EXPECT_EQ(platform::Prefs::GetInt("cfBt_LOGIN", 0), -1);

    // The device forgets the claim; the server does not, so nothing can be claimed twice.
    platform::Prefs::SetInt("cfBt_LOGIN", 1);
    run = Run("--seconds 4 --dump " + Dump(), "2.5 tap ShowMissionButton\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/Clear"), std::optional<bool>(true)) << run.output;
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/ClaimMissionButton"), std::optional<bool>(false));
    EXPECT_EQ(platform::Prefs::GetInt("cfBt_LOGIN", 0), -1);
}

}  // namespace
