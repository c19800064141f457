#pragma once
// The key-value preference store: int, float and text values under string keys, kept in one
// file (`prefs.json`) in the data folder.
//
// - The file is read once, when the store is opened (first use opens it too).
// - Writes stay in memory until a flush (`Flush`/`Save`), which writes the whole current state;
//   a write never flushed is lost at a crash.
// - A flush replaces the file atomically (temp file in the same folder, fsync, rename, fsync of
//   the folder), so a crash at any moment leaves either the old or the new file, whole.
// - A corrupt file is logged, read as empty and kept aside as `prefs.json.corrupt-<n>`; it is
//   never overwritten.
// - An entry that cannot be read (a damaged type tag, a value not of its type) is logged, reads
//   as absent and is written back unchanged at every flush. Setting or deleting its key keeps
//   the old entry under `<key>.damaged-<n>`, so only DeleteAll ever drops it.
//
// Every operation takes the store's mutex; the game uses it from the main thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace platform {

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.json";

    explicit PreferenceStore(std::filesystem::path directory);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Loads the file. A missing file is an empty store; true when nothing was lost (false when a
    // corrupt or unreadable file was set aside). Later calls do nothing and return the same.
    bool Open();
    bool IsOpen() const;
    // The file: <directory>/prefs.json.
    const std::filesystem::path& Path() const { return path_; }

    // A key holds one type; reading it as another type gives the default.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    float GetFloat(std::string_view key, float def = 0.0f);
    std::string GetString(std::string_view key, std::string_view def = {});

    // Setting a key replaces its value and its type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the whole current state if anything changed since the last good flush. False (with
    // an error logged) when the file could not be replaced: the previous file and the values in
    // memory are kept, and the next flush tries again.
    bool Flush();
    bool Save() { return Flush(); }

private:
    enum class Kind { Int, Float, Text };
    struct Entry {
        Kind kind = Kind::Int;
        std::int32_t i = 0;
        float f = 0.0f;
        std::string text;
    };

    void EnsureOpenLocked();
    bool LoadLocked();
    void KeepAsideLocked(const char* reason);
    // Renames the unreadable entry of `key`, if any, to a free "<key>.damaged-<n>".
    void KeepUnreadableAsideLocked(std::string_view key);
    std::string SerializeLocked() const;
    const Entry* FindLocked(std::string_view key) const;
    void PutLocked(std::string_view key, Entry entry);

    std::filesystem::path directory_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    bool opened_ = false;
    bool openResult_ = true;
    // Set when a bad file could not be moved aside: flushing would overwrite it, so we don't.
    bool flushBlocked_ = false;
    bool dirty_ = false;
    std::map<std::string, Entry, std::less<>> values_;
    // Entries of the file that could not be read, as they stood; never in values_ too.
    std::map<std::string, JsonValue, std::less<>> unreadable_;
    // Top-level members other than "version" and "values" (a later file version's), in order.
    std::vector<JsonMember> otherMembers_;
};

// The game's access to the store of this run. With no store installed, reads give the defaults
// and writes are dropped (with one warning until a store is installed).
class Prefs {
public:
    // nullptr uninstalls. The store must outlive its installation.
    static void Install(PreferenceStore* store);
    static PreferenceStore* Installed();

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    // Keeps `text` under `baseKey` (or "<baseKey>-2", "-3"... when that holds another text) and
    // flushes; returns the key that holds it. A text already kept under one of them is not
    // written again. For damaged records, so a fresh record saved later cannot destroy them.
    static std::string KeepAside(std::string_view baseKey, std::string_view text);
};

}  // namespace platform
