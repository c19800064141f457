#pragma once
// A data folder for runs of the executable: the preference file and the local backend's
// database live there, and so do a test's input scripts and dumps. Every run on it starts with
// "--headless --data-dir DIR", so runs on one folder see what the earlier ones stored.
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace testing_support {

class GameDataDir {
public:
    // A fresh temporary folder, removed with this object.
    GameDataDir();
    // A folder the test already has (its fixture's), left to its owner.
    explicit GameDataDir(const TempDir& folder);
    GameDataDir(const GameDataDir&) = delete;
    GameDataDir& operator=(const GameDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Where a run writes its --dump.
    std::string Dump() const { return str() + "/dump.json"; }

    // Writes an input script into the folder; gives its path.
    std::string Script(const std::string& text, const std::string& name = "input.txt") const;
    // The preference file the next run starts from: `values` are the members of its "values"
    // object, as the store writes them ("key": {"int": 1}, "key": {"text": "..."}).
    void Prefs(const std::string& values) const;
    // A player whose campaign in `slot` stands at `level` of `difficulty` (level 6 and on: the
    // play menu offers the army modes).
    void CampaignAt(int level, int slot = 0, int difficulty = 0) const;

    // Runs the game on the folder: "--headless --data-dir DIR " + args, with " --input FILE"
    // when a script is given (written to input.txt).
    GameRun Run(const std::string& args, const std::string& script = {}, const std::string& env = {}) const;

private:
    std::optional<TempDir> owned_;
    std::filesystem::path path_;
};

// Input steps on the army screen from `at` seconds: Edit, 26 swordsmen, a giant and an archer
// (7500 of a first army's 8000 gold), Save. `at` becomes the time of the last step.
std::string SaveFirstArmySteps(double& at);

}  // namespace testing_support
