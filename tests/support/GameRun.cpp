/*
 * Starts the game through a shell, gathers what it prints and its exit code, and reads back JSON
 * files.
 */
#include "tests/support/GameRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testing_support {

GameRun RunGame(const std::string& args, const std::string& env) {
    GameRun run;
    std::string command = (env.empty() ? std::string() : "env " + env + " ") + GAME_BINARY + " " +
                          args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    // The pipe is read to its end before this wait; otherwise a game printing more than the pipe
    // holds would block.
    int status = pclose(pipe);
    // -1 means the shell did not exit normally, or, as the field's default, that popen failed.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::optional<platform::JsonValue> ReadJsonFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return platform::Json::Parse(text.str());
}

}  // namespace testing_support
