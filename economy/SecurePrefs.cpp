/*
 * Stores preference values encrypted under hashed names, and adds a layer that pairs each such
 * value with a plain copy. Typed setters turn a value into text, put the salt of its type before
 * the key and pass both to one hash-and-encrypt step; the getters go the same way back and fall to
 * their default. All of this depends on one cached set of settings, read on first use. When there
 * is none, typed writes are skipped and the paired layer marks its plain copy as newer, so later
 * reads know which copy to take.
 */
#include "economy/SecurePrefs.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "core/StringExtensions.h"
#include "platform/app/App.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "secureprefs";

// While overridden is set, neither the file nor the data folder is looked at. A set read flag with
// empty settings means that the read failed, and that result is kept too.
struct SettingsCache {
    bool overridden = false;
    bool read = false;
    std::string path;  // the file the cached settings came from
    std::optional<SecurePrefsSettings> settings;
};

// Built on the first call. Current hands out a pointer into this object, so that pointer must not
// be kept across an override, a reset or a change of data folder.
SettingsCache& Cache() {
    static SettingsCache cache;
    return cache;
}

// The cast to unsigned char is needed because isalnum is undefined for negative char values.
bool IsLettersAndDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

const SecurePrefsSettings* Settings() { return SecurePrefsSettings::Current(); }

// Joined with no separator: salt "ab" and key "gold" give "abgold". Any change to the order or the
// joining changes the hash, and entries already stored would no longer be found.
std::string SaltedName(std::string_view salt, std::string_view key) {
    std::string name(salt);
    name += key;
    return name;
}


}  // namespace

// ---- settings ----

std::optional<SecurePrefsSettings> SecurePrefsSettings::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error(kLog, "no protected-preference settings at %s; the encrypted store is off", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Parsed quietly: the parser's messages quote the text around a fault, which may be the key.
    std::optional<platform::JsonValue> doc = platform::Json::ParseQuiet(text.str());
    if (!doc || !doc->IsObject()) {
        Log::Error(kLog, "%s is not a JSON object; the encrypted store is off", path.c_str());
        return std::nullopt;
    }
    SecurePrefsSettings settings;
    // Each row ties a JSON member to the field it fills and its exact length, so one loop checks
    // them all and a new setting needs just one more row.
    struct Member {
        const char* name;
        std::string* value;
        std::size_t length;
    } members[] = {
        {"ENCRYPTION_KEY", &settings.ENCRYPTION_KEY, platform::Crypto::kAes256KeySize},
        {"STRING_SALT", &settings.STRING_SALT, 13},
        {"INT_SALT", &settings.INT_SALT, 14},
        {"FLOAT_SALT", &settings.FLOAT_SALT, 11},
        {"BOOL_SALT", &settings.BOOL_SALT, 14},
    };
    // All or nothing: the first bad member ends the read. A STRING_SALT of 12 characters fails the
    // length test against 13, and the key already copied is dropped with the local settings.
    for (const Member& m : members) {
        const platform::JsonValue* value = doc->Find(m.name);
        // Only the member's name and the expected form are logged, never what it holds.
        if (!value || !value->IsString() || value->AsString().size() != m.length ||
            !IsLettersAndDigits(value->AsString())) {
            Log::Error(kLog, "%s: \"%s\" must be %zu letters and digits; the encrypted store is off", path.c_str(),
                       m.name, m.length);
            return std::nullopt;
        }
        *m.value = value->AsString();
    }
    return settings;
}

const SecurePrefsSettings* SecurePrefsSettings::Current() {
    SettingsCache& cache = Cache();
    if (!cache.overridden) {
        std::string path = platform::Application::dataPath() + "/" + std::string(kConfigFile);
        // The path is compared on each call, so a new data folder causes a new read. A failed read
        // also sets the flag, which keeps the error from being logged again for the same folder.
        if (!cache.read || cache.path != path) {
            cache.settings = ReadFile(path);
            cache.path = std::move(path);
            cache.read = true;
        }
    }
    return cache.settings ? &*cache.settings : nullptr;
}

void SecurePrefsSettings::OverrideForTests(std::optional<SecurePrefsSettings> settings) {
    SettingsCache& cache = Cache();
    cache.overridden = true;
    cache.settings = std::move(settings);
}

// Drops the override and the remembered path together, so the next Current reads the file again
// even in the same folder.
void SecurePrefsSettings::ResetForTests() { Cache() = SettingsCache{}; }

// ---- Cryptor ----

std::string Cryptor::Hash(std::string_view value) { return platform::Crypto::Sha1Hex(value); }

std::optional<std::string> Cryptor::TryEncrypt(std::string_view value) {
    // Empty text succeeds before the settings are asked for, so it is stored as empty text and
    // TryDecrypt returns it as such.
    if (value.empty()) return std::string();
    const SecurePrefsSettings* settings = Settings();
    if (!settings) return std::nullopt;
    std::optional<std::string> cipher = platform::Crypto::Aes256EcbEncrypt(settings->ENCRYPTION_KEY, value);
    if (!cipher) return std::nullopt;
    // The cipher is raw bytes while the preference store takes text, hence Base64 as the last step
    // here and the first one in TryDecrypt.
    return platform::Crypto::Base64Encode(*cipher);
}

std::optional<std::string> Cryptor::TryDecrypt(std::string_view value) {
    if (value.empty()) return std::string();
    const SecurePrefsSettings* settings = Settings();
    if (!settings) return std::nullopt;
    std::optional<std::string> cipher = platform::Crypto::Base64Decode(value);
    if (!cipher) return std::nullopt;
    return platform::Crypto::Aes256EcbDecrypt(settings->ENCRYPTION_KEY, *cipher);
}

// ---- SPrefs ----

void SPrefs::SecureSetString(std::string_view name, std::string_view value) {
    // The name arrives salted and is hashed just before the write. When encryption fails, the
    // entry stored earlier stays as it was.
    std::optional<std::string> cipher = Cryptor::TryEncrypt(value);
    if (!cipher) return;  // no usable key: logged when the settings were read
    Prefs::SetString(Cryptor::Hash(name), *cipher);
}

std::string SPrefs::SecureGetString(std::string_view name) {
    return Cryptor::Decrypt(Prefs::GetString(Cryptor::Hash(name)));
}

bool SPrefs::SecureHasKey(std::string_view name) { return Prefs::HasKey(Cryptor::Hash(name)); }

void SPrefs::SecureDeleteKey(std::string_view name) { Prefs::DeleteKey(Cryptor::Hash(name)); }

void SPrefs::SetString(std::string_view key, std::string_view value) {
    if (const SecurePrefsSettings* s = Settings()) SecureSetString(SaltedName(s->STRING_SALT, key), value);
}

std::optional<std::string> SPrefs::TryGetString(std::string_view key) {
    const SecurePrefsSettings* s = Settings();
    if (!s) return std::nullopt;
    // Hashed once for both the test and the read. The raw entry goes through TryDecrypt, not
    // SecureGetString, which would turn a failed decryption into empty text.
    std::string name = Cryptor::Hash(SaltedName(s->STRING_SALT, key));
    if (!Prefs::HasKey(name)) return std::nullopt;
    return Cryptor::TryDecrypt(Prefs::GetString(name));
}

std::string SPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default also stands in for an entry that does not decrypt, but a stored empty text is
    // returned as empty.
    return TryGetString(key).value_or(std::string(defaultValue));
}

void SPrefs::SetInt(std::string_view key, int value) {
    if (const SecurePrefsSettings* s = Settings()) SecureSetString(SaltedName(s->INT_SALT, key), std::to_string(value));
}

int SPrefs::GetIntCustomSalt(std::string_view salt, std::string_view key, int defaultValue) {
    // This name is salted but not hashed: SecureHasKey hashes it itself, while the direct read
    // below has to do so explicitly.
    std::string name = SaltedName(salt, key);
    if (!SecureHasKey(name)) return defaultValue;
    std::optional<std::string> text = Cryptor::TryDecrypt(Prefs::GetString(Cryptor::Hash(name)));
    if (!text || text->empty()) return defaultValue;
    return StringExtensions::ParseInt(*text).value_or(defaultValue);
}

int SPrefs::GetInt(std::string_view key, int defaultValue) {
    const SecurePrefsSettings* s = Settings();
    return s ? GetIntCustomSalt(s->INT_SALT, key, defaultValue) : defaultValue;
}

void SPrefs::SetFloat(std::string_view key, float value) {
    const SecurePrefsSettings* s = Settings();
    if (!s) return;
    // The shortest text that reads back as the same float, "." as decimal point.
    char buffer[32];
    // to_chars writes no terminating zero, so the length comes from the end pointer: 0.5f gives
    // "0.5" and a length of 3.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return;
    SecureSetString(SaltedName(s->FLOAT_SALT, key), std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

float SPrefs::GetFloat(std::string_view key, float defaultValue) {
    const SecurePrefsSettings* s = Settings();
    if (!s) return defaultValue;
    std::string name = SaltedName(s->FLOAT_SALT, key);
    if (!SecureHasKey(name)) return defaultValue;
    std::optional<std::string> text = Cryptor::TryDecrypt(Prefs::GetString(Cryptor::Hash(name)));
    if (!text || text->empty()) return defaultValue;
    return StringExtensions::TryToFloat(*text).value_or(defaultValue);
}

void SPrefs::SetBool(std::string_view key, bool value) {
    if (const SecurePrefsSettings* s = Settings()) SecureSetString(SaltedName(s->BOOL_SALT, key), value ? "1" : "0");
}

bool SPrefs::GetBool(std::string_view key, bool defaultValue) {
    const SecurePrefsSettings* s = Settings();
    if (!s) return defaultValue;
    // Booleans share the integer reader, with the default passed as 1 or 0. Stored "1" gives true
    // and "0" gives false.
    return GetIntCustomSalt(s->BOOL_SALT, key, defaultValue ? 1 : 0) != 0;
}

bool SPrefs::HasKey(std::string_view key) {
    const SecurePrefsSettings* s = Settings();
    if (!s) return false;
    // One key can have an entry under each salt, so true here does not mean that the getter of a
    // given type will find a value.
    for (const std::string* salt : {&s->STRING_SALT, &s->INT_SALT, &s->FLOAT_SALT, &s->BOOL_SALT})
        if (SecureHasKey(SaltedName(*salt, key))) return true;
    return false;
}

void SPrefs::DeleteKey(std::string_view key) {
    const SecurePrefsSettings* s = Settings();
    // The entry names cannot be formed without the salts, so nothing is deleted then.
    if (!s) return;
    for (const std::string* salt : {&s->STRING_SALT, &s->INT_SALT, &s->FLOAT_SALT, &s->BOOL_SALT})
        SecureDeleteKey(SaltedName(*salt, key));
}

void SPrefs::DeleteAll() { Prefs::DeleteAll(); }

void SPrefs::Save() { Prefs::Save(); }

// ---- ProtectedPlayerPrefs ----

std::string ProtectedPlayerPrefs::GetString(std::string_view key) {
    const std::string name(key);
    Log::Debug(kLog, "Attempt to pull %s", name.c_str());
    const std::string marker = name + std::string(kPlainNewerSuffix);
    // Both parts are needed: a mark without a plain copy falls through to the encrypted one.
    if (Prefs::GetInt(marker, 0) == 1 && Prefs::HasKey(key)) {
        if (SPrefs::HasKey(key))
            Log::Warning(kLog, "\"%s\" was last saved while the encrypted store was off; its newer plain copy is read",
                         name.c_str());
        return Prefs::GetString(key);
    }
    if (SPrefs::HasKey(key)) {
        Log::Debug(kLog, "Pull %s from encrypted store", name.c_str());
        const SecurePrefsSettings* s = Settings();
        // The settings are usable here, since SPrefs::HasKey gives true in no other case. The
        // entry name is rebuilt because the raw cipher text is needed if it has to be kept aside.
        std::string entry = Cryptor::Hash(SaltedName(s->STRING_SALT, key));
        // Only under another type's salt: the text reader has nothing to read.
        if (!Prefs::HasKey(entry)) return std::string();
        std::string stored = Prefs::GetString(entry);
        if (std::optional<std::string> text = Cryptor::TryDecrypt(stored)) return *text;
        const std::string aside = Prefs::KeepAside(name + std::string(kDamagedSuffix), stored);
        Log::Error(kLog, "the encrypted copy of \"%s\" does not decrypt (kept as \"%s\"); reading its plain copy",
                   name.c_str(), aside.c_str());
    }
    // Reached with no encrypted entry, with the layer off, or after a failed decryption.
    return Prefs::GetString(key);
}

void ProtectedPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    const std::string marker = std::string(key) + std::string(kPlainNewerSuffix);
    if (!Settings()) {
        // Only the plain copy can advance: mark it newer in the same flush, so the stale
        // encrypted copy never wins once the settings are usable again.
        Prefs::SetString(key, value);
        Prefs::SetInt(marker, 1);
        Prefs::Save();
        return;
    }
    // The encrypted copy and the removal of the mark go out in the first flush, before the plain
    // copy. If the program stops between the flushes, the plain copy is old but unmarked, so
    // GetString still returns the new value.
    SPrefs::SetString(key, value);
    Prefs::DeleteKey(marker);
    Prefs::Save();
    Prefs::SetString(key, value);
    Prefs::Save();
}

bool ProtectedPlayerPrefs::HasKey(std::string_view key) { return SPrefs::HasKey(key) || Prefs::HasKey(key); }
