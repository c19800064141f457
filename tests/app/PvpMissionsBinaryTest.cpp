// The PvP missions in the executable, driven by --input against the local backend: a new player
// checks in, claims the login mission from the popup, and after a restart the row still shows
// it claimed, because the rows show the server's count, not what the device stored.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::ReadJsonFile;
using testing_support::RunGame;

class PvpMissionsBinaryTest : public services_test::ServicesTest {
protected:
    std::string Script(const std::string& name, const std::string& text) {
        const std::string file = dataDir.str() + "/" + name;
        std::ofstream(file) << text;
        return file;
    }
    GameRun Run(const std::string& args) {
        platform::Prefs::Save();
        GameRun run = RunGame("--headless --data-dir " + dataDir.str() + " " + args);
        Restart();
        return run;
    }
    std::string Dump() const { return dataDir.str() + "/dump.json"; }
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

constexpr const char* kRow = "PvpMissionsCanvas/BtMissionPopup/Window/List/Content/item-0";

TEST_F(PvpMissionsBinaryTest, TheLoginMissionIsClaimedOnceAndStaysClaimedByTheServersWord) {
    GameRun run = Run("--scene PvpMissions --seconds 4 --dump " + Dump() + " --input " +
                      Script("claim.txt",
                             "1.5 tap ShowMissionButton\n"
                             "2.5 tap item-0/ClaimMissionButton\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<platform::JsonValue> dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/Clear"), std::optional<bool>(true)) << run.output;
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/ClaimMissionButton"), std::optional<bool>(false));
    EXPECT_EQ(Active(*dump, "PvpMissionsCanvas/ShowMissionButton/Dot"), std::optional<bool>(false));  // nothing left
    EXPECT_EQ(platform::Prefs::GetInt("cfBt_LOGIN", 0), -1);

    // The device forgets the claim; the server does not, so nothing can be claimed twice.
    platform::Prefs::SetInt("cfBt_LOGIN", 1);
    run = Run("--scene PvpMissions --seconds 3 --dump " + Dump() + " --input " +
              Script("again.txt", "1.5 tap ShowMissionButton\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/Clear"), std::optional<bool>(true)) << run.output;
    EXPECT_EQ(Active(*dump, std::string(kRow) + "/ClaimMissionButton"), std::optional<bool>(false));
    EXPECT_EQ(platform::Prefs::GetInt("cfBt_LOGIN", 0), -1);
}

}  // namespace
