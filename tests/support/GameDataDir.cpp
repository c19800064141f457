/*
 * Prepares a folder of preference and script files and runs the executable on it. The writers
 * leave plain files under one path, which Run passes on the command line, so they have to be
 * called before the run that should read them.
 */
#include "tests/support/GameDataDir.h"

#include <fstream>
#include <sstream>

namespace testing_support {

// owned_ is declared before path_, so the folder exists when its path is copied. The other
// constructor leaves owned_ empty and removes nothing.
GameDataDir::GameDataDir() : owned_(std::in_place), path_(owned_->path()) {}

GameDataDir::GameDataDir(const TempDir& folder) : path_(folder.path()) {}

std::string GameDataDir::Script(const std::string& text, const std::string& name) const {
    const std::string file = (path_ / name).string();
    std::ofstream(file) << text;
    return file;
}

void GameDataDir::Prefs(const std::string& values) const {
    std::ofstream(path_ / "prefs.json") << R"({"version": 1, "values": {)" << values << "}}";
}

void GameDataDir::CampaignAt(int level, int slot, int difficulty) const {
    // The record is JSON inside a JSON string, so the raw literals keep the backslashes: level 6
    // in slot 0 gives "campaign0": {"text": "{\"level\":6,\"difficulty\":0}"}.
    Prefs("\"campaign" + std::to_string(slot) + R"(": {"text": "{\"level\":)" + std::to_string(level) +
          R"(,\"difficulty\":)" + std::to_string(difficulty) + R"(}"})");
}

GameRun GameDataDir::Run(const std::string& args, const std::string& script, const std::string& env) const {
    std::string line = "--headless --data-dir " + str() + " " + args;
    // Each run with a script overwrites the input.txt of the one before.
    if (!script.empty()) line += " --input " + Script(script);
    return RunGame(line, env);
}

std::string SaveFirstArmySteps(double& at) {
    std::ostringstream steps;
    steps << at << " tap BtnEdit_Click\n";
    at += 0.2;
    // From at = 1 these taps run from 1.2 to 3.7 and leave at = 3.8; then GIANT comes at 3.9,
    // ARCHER at 4.0 and Save at 4.3.
    for (int i = 0; i < 26; ++i, at += 0.1) steps << at << " tap AddUnit_MINION\n";
    for (const char* kind : {"GIANT", "ARCHER"}) steps << (at += 0.1) << " tap AddUnit_" << kind << "\n";
    steps << (at += 0.3) << " tap BtnSave_Click\n";
    return steps.str();
}

}  // namespace testing_support
