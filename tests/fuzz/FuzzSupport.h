#pragma once
// What the fuzz targets share: a scratch data folder, a quiet log, an engine, and the check
// that stops the run with the input that broke a promise.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace fuzz {

// This process's scratch folder, made once (under /dev/shm when it exists, so the many saves
// of a run cost no disk) and emptied at exit.
const std::filesystem::path& ScratchFolder();
// Logging off, the game's data folder the shipped assets, the save folder the scratch folder,
// and an engine for the stores that need one. Call first in every input; cheap after the first.
platform::Engine& Setup();
// A preference store in the scratch folder's `name` folder, made and installed on the first
// call (later calls do nothing). With `secureSettings` the protected store gets test keys and
// salts, so fuzz runs never need the shipped settings file.
void InstallScratchStore(const char* name, bool secureSettings = false);
// Prints what failed and the detail, then aborts (libFuzzer keeps the input as a crash).
[[noreturn]] void Fail(const char* what, std::string_view detail);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail) \
    do {                              \
        if (!(condition)) ::fuzz::Fail(#condition, (detail)); \
    } while (false)
