#pragma once
// Protected preferences: values kept in the preference store under a hashed entry name and
// encrypted, so a player editing the preference file cannot read or set them by name.
//
//   entry name  = lowercase hex SHA-1 of the UTF-8 bytes of (salt of the value type + key name)
//   entry value = Base64 of AES-256-ECB with PKCS7 padding over the UTF-8 text of the value
//
// Numbers are stored as culture-invariant decimal text, booleans as "1" or "0" under their own
// salt. There is no integrity check beyond the padding check of decryption.
//
// The AES key and the four salts are settings of the build, read from
// `<dataPath>/Config/secure_prefs.json` (shipped in assets/). Records written with one set can
// be read only with the same key and salt. They are never logged. Without usable settings the
// encrypted layer is off: nothing is written under a hashed name and nothing reads from one
// (logged once per data folder); `ProtectedPlayerPrefs` then works on its plain copies alone.
//
// Main thread only, like the preference store's other game users.
#include <optional>
#include <string>
#include <string_view>

struct SecurePrefsSettings {
    std::string ENCRYPTION_KEY;  // 32 letters and digits; its bytes are the AES-256 key
    std::string STRING_SALT;     // 13 letters and digits
    std::string INT_SALT;        // 14
    std::string FLOAT_SALT;      // 11
    std::string BOOL_SALT;       // 14

    // Relative to Application::dataPath().
    static constexpr std::string_view kConfigFile = "Config/secure_prefs.json";

    // nullopt, logged with the file and the member at fault (never its value), when the file is
    // missing, is not a JSON object, or a member is absent or not of its form.
    static std::optional<SecurePrefsSettings> ReadFile(const std::string& path);
    // The settings of the current data folder, read once per folder; null when unusable.
    static const SecurePrefsSettings* Current();
    // Uses `settings` instead of the file until the next reset (nullopt: the layer is off).
    static void OverrideForTests(std::optional<SecurePrefsSettings> settings);
    static void ResetForTests();
};

// Hashing and symmetric encryption of text with the configured key.
struct Cryptor {
    // 40 lowercase hexadecimal digits.
    static std::string Hash(std::string_view value);
    // Empty for the empty text. nullopt when there is no usable key.
    static std::optional<std::string> TryEncrypt(std::string_view value);
    // Empty for the empty text. nullopt for text that is not Base64, does not decrypt with the
    // key (bad padding) or when there is no usable key.
    static std::optional<std::string> TryDecrypt(std::string_view value);
    // The quiet forms: the empty text on any failure.
    static std::string Encrypt(std::string_view value) { return TryEncrypt(value).value_or(std::string()); }
    static std::string Decrypt(std::string_view value) { return TryDecrypt(value).value_or(std::string()); }
};

// A typed, encrypted layer over the preference store.
struct SPrefs {
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // The string entry's decrypted text; nullopt when the entry is absent or does not decrypt.
    static std::optional<std::string> TryGetString(std::string_view key);

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    // The integer under `salt` + key; `defaultValue` when absent, empty or not an integer.
    static int GetIntCustomSalt(std::string_view salt, std::string_view key, int defaultValue);

    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue = false);

    // Any of the four typed entries of the key (string, int, float, bool) exists.
    static bool HasKey(std::string_view key);
    // Deletes the four typed entries of the key.
    static void DeleteKey(std::string_view key);
    // Clears the whole preference store, plain entries included.
    static void DeleteAll();
    static void Save();

    // The entry of an already salted name.
    static void SecureSetString(std::string_view name, std::string_view value);
    static std::string SecureGetString(std::string_view name);
    static bool SecureHasKey(std::string_view name);
    static void SecureDeleteKey(std::string_view name);
};

// What the economy store calls: every value written twice, encrypted and plain, and read from
// the encrypted copy first, so editing the plain copy does not change the value.
struct ProtectedPlayerPrefs {
    // Where an encrypted copy that does not decrypt is kept aside (plain entry key + this), so
    // the fresh record written over it later does not destroy it.
    static constexpr std::string_view kDamagedSuffix = "_damaged_encrypted";
    // A plain int 1 under (plain entry key + this) marks a plain copy saved while the encrypted
    // layer was off: it is newer than the encrypted copy, which is then not read. The next save
    // with the layer on writes both copies and clears the mark.
    static constexpr std::string_view kPlainNewerSuffix = "_plain_newer";

    // The plain copy when it is marked newer (see kPlainNewerSuffix), logged when an encrypted
    // copy exists. Otherwise the encrypted copy when it exists. When it exists but does not decrypt, the plain copy
    // (logged, and the encrypted value kept aside) rather than the empty text, so a damaged
    // encrypted copy never wipes a record that still has its plain copy. Otherwise the plain
    // copy, or the empty text.
    static std::string GetString(std::string_view key);
    // Encrypted copy (clearing the newer-plain mark), flush, plain copy, flush. Without usable
    // settings: the plain copy and the newer-plain mark, one flush.
    static void SetString(std::string_view key, std::string_view value);
    // Either copy exists.
    static bool HasKey(std::string_view key);
};
