#pragma once
// Whole-file replacement that a crash cannot tear: the data goes to a temp file next to the
// target, is synced, and is renamed over the target; then the folder is synced so the rename
// itself is durable.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::detail {

// Temp files are named <target>.tmp-XXXXXX.
std::string TempPrefix(const std::filesystem::path& target);

// False with `error` set when the target was not replaced (the old file, if any, is untouched
// and the temp file is removed).
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string& error);

// Removes temp files a crashed writer left behind. Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& target);

// Reads a whole file. Returns false with `error` set when it cannot be read; `missing` tells
// that the file (or its folder) simply does not exist.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, bool& missing, std::string& error);

// Renames `path` to the first free `<path><suffix><n>` (n = 1, 2, ...), never replacing a file.
// Returns the new path, or an empty path with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view suffix, std::string& error);

}  // namespace platform::detail
