#pragma once
// Runs the built executable the way a person would: its exit code and everything it printed.
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace testing_support {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game binary with `args`, under `env` when given (arguments of env(1), such as
// "-u DISPLAY" or "SDL_VIDEODRIVER=dummy").
GameRun RunGame(const std::string& args, const std::string& env = {});

// Arguments of env(1) that clear the display, so the offscreen path is taken even where a
// display exists.
inline constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY";

// Reads a JSON file; nothing when it is missing or does not parse.
std::optional<platform::JsonValue> ReadJsonFile(const std::string& file);

}  // namespace testing_support
