// The army editor as a player reaches it: from the play menu a logged-in player opens the army
// screen, builds an army within the gold and population limits and saves it; the next start on
// the same data folder shows that army, read from the backend, and a level bought in the
// upgrade popup costs the server's price.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;

class ArmyEditorRunTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;
    std::string Dump() const { return data.Dump(); }
    GameRun Walk(const std::string& args, const std::string& script) { return data.Run("--dump " + Dump() + " " + args, script); }
    static const platform::JsonValue* Find(const platform::JsonValue& objects, const std::string& name) {
        for (const auto& o : objects.Elements()) {
            if (o.Get("name").AsString() == name) return &o;
            if (const platform::JsonValue* inner = Find(o.Get("children"), name)) return inner;
        }
        return nullptr;
    }
    // The fields of the named component on the named object of the scene "Battle".
    platform::JsonValue Fields(const std::string& object, const std::string& component) {
        std::optional<platform::JsonValue> dump = testing_support::ReadJsonFile(Dump());
        if (!dump) return {};
        for (const auto& s : dump->Get("scenes").Elements()) {
            if (s.Get("name").AsString() != "Battle") continue;
            if (const platform::JsonValue* o = Find(s.Get("objects"), object))
                for (const auto& c : o->Get("components").Elements())
                    if (c.Get("type").AsString() == component) return c.Get("fields");
        }
        return {};
    }
    static std::string Units(const platform::JsonValue& editor) {
        std::string out;
        for (const auto& u : editor.Get("units").Elements()) out += u.AsString() + " ";
        return out;
    }
};

TEST_F(ArmyEditorRunTest, AnArmyBuiltWithinTheLimitsIsSavedAndComesBackFromTheBackend) {
    // A player past campaign level 5, so the play menu offers the army battles.
    data.CampaignAt(6);
    // 31 minions: the 31st meets the population cap; five go back, then a giant,
    // an archer and a swordsman: 28 units worth 7150 of the 8000 start gold.
    std::ostringstream script;
    script << "0.5 tap PvPButton\n2.0 tap BtnEdit_Click\n";
    double t = 2.2;
    for (int i = 0; i < 31; ++i, t += 0.1) script << t << " tap AddUnit_MINION\n";
    for (int i = 0; i < 5; ++i, t += 0.1) script << t << " tap DropUnit_MINION\n";
    for (const char* kind : {"GIANT", "ARCHER", "ZEDUVUDURI"}) script << (t += 0.1) << " tap AddUnit_" << kind << "\n";
    script << (t += 0.3) << " tap BtnSave_Click\n";
    GameRun first = Walk("--scene PlayMenu --seconds " + std::to_string(t + 1.5), script.str());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("scene: Battle"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("the army is full (30 units)"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("isUpgrade: True"), std::string::npos) << first.output;
    platform::JsonValue editor = Fields("BattleEditorGM", "BattleEditorGM");
    const std::string army = "ARCHER ZEDUVUDURI GIANT " + [] {
        std::string m;
        for (int i = 0; i < 25; ++i) m += "MINION ";
        return m;
    }();
    EXPECT_EQ(Units(editor), army);
    EXPECT_EQ(editor.Get("gold").AsInt(), 850);
    EXPECT_FALSE(editor.Get("isEditTeam").AsBool(true));

    // A second start: the same army, read from the backend; one minion level for its price.
    GameRun second = Walk("--scene PlayMenu --seconds 4",
                          "0.5 tap PvPButton\n2.0 tap BtnShow_Click\n2.3 tap ChooseUnit_MINION\n2.6 tap BtnUpgrade_Click\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    editor = Fields("BattleEditorGM", "BattleEditorGM");
    EXPECT_EQ(Units(editor), army);
    EXPECT_TRUE(editor.Get("hasArmy").AsBool());
    platform::JsonValue popup = Fields("UpgradeUnitUI", "UpgradeUnitUI");
    EXPECT_EQ(popup.Get("_curUnit").AsString(), "MINION");
    EXPECT_EQ(popup.Get("_level").AsInt(), 2);
    // 850 - round(0.3 x 40 x 1 + 40) = 798, the server's gold after the upgrade.
    EXPECT_EQ(editor.Get("gold").AsInt(), 798);
}

}  // namespace
