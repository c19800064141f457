/*
 * Checks the encrypted preferences and their plain twin. SPrefs stores each value encrypted under
 * a hashed, salted name, with one salt per type, and ProtectedPlayerPrefs keeps a second, readable
 * copy under the bare name. On reading, the encrypted copy wins, and the plain one serves when the
 * other is absent, cannot be decrypted or has no settings to decrypt it with. The settings come
 * from an override in the first fixture and from files in the second, which checks their form and
 * that refused values stay out of the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/SecurePrefs.h"
#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

// Settings of the tests' own, so the expected entries can be checked with the command line:
// names with `printf '%s' SALTKEY | sha1sum`, values with
// `printf '%s' TEXT | openssl enc -aes-256-ecb -K <hex of the key> -nosalt | base64 -w0`.
SecurePrefsSettings KnownSettings() {
    SecurePrefsSettings s;
    // The lengths follow the shipped form: 32 characters for the key, which is the 256 bits that
    // AES-256 takes, and salts of 13, 14, 11 and 14.
    s.ENCRYPTION_KEY = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    s.STRING_SALT = "StringSalt123";
    s.INT_SALT = "IntegerSalt456";
    s.FLOAT_SALT = "FloatSalt78";
    s.BOOL_SALT = "BooleanSalt901";
    return s;
}

class SecurePrefsTest : public services_test::ServicesTest {
protected:
    SecurePrefsTest() { SecurePrefsSettings::OverrideForTests(KnownSettings()); }
    // The SHA-1 of salt and name in hex, so a test can reach the encrypted entry directly to read
    // or damage it.
    static constexpr const char* kItemsEntry = "f6e713fce658ed607c125cd78e76d14751f7d0ac";  // "StringSalt123items"
};

TEST_F(SecurePrefsTest, EntriesAreTheHashedSaltedNameAndTheBase64Cipher) {
    ProtectedPlayerPrefs::SetString("items", "hello");
    auto reopened = ReopenedStore();  // both copies are flushed
    EXPECT_EQ(reopened->GetString(kItemsEntry), "duYyWVAYSq3wr+ro/ZBQiQ==");
    EXPECT_EQ(reopened->GetString("items"), "hello");

    // The int takes the same name as the string above but another salt, so it gets an entry of its
    // own.
    SPrefs::SetInt("items", 1);  // "IntegerSalt456items"
    EXPECT_EQ(Prefs::GetString("41f29d14177b7cd147c375a2c149bd3ea07ab42a"), "QeCiAEy1h2JwMOrf798Utw==");
    SPrefs::SetBool("flag", true);  // "BooleanSalt901flag", stored as "1"
    // The same cipher text as the int 1: both are stored as the text 1, and with one key and no
    // initialisation vector equal texts encrypt equally. Only the entry names differ.
    EXPECT_EQ(Prefs::GetString("0fad1c0dd9487366b63a7fc742d17ae9357cce2e"), "QeCiAEy1h2JwMOrf798Utw==");
}

TEST_F(SecurePrefsTest, CryptorEdgeCases) {
    EXPECT_EQ(Cryptor::Hash(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // Empty text passes through both ways as empty, without the padding block that other text
    // gets.
    EXPECT_EQ(Cryptor::Encrypt(""), "");
    EXPECT_EQ(Cryptor::Decrypt(""), "");
    std::string sixteen = Cryptor::Encrypt("0123456789abcdef");
    // 16 bytes fill a block, so padding adds another 16; 32 bytes in base64 take 11 groups of 4
    // characters, which is 44.
    EXPECT_EQ(sixteen.size(), 44u);  // 32 cipher bytes: one whole padding block
    EXPECT_EQ(Cryptor::Encrypt("0123456789abcdef"), sixteen) << "no initialisation vector";
    EXPECT_EQ(Cryptor::Decrypt(sixteen), "0123456789abcdef");
    // The first is not base64 at all, the second is valid but gives 3 bytes and not a whole block
    // of 16, and the third has a character after its padding.
    for (const char* bad : {"not base64!", "Zm9v", "CQn4xvGQZowMxVoOB67giw=x"})
        EXPECT_FALSE(Cryptor::TryDecrypt(bad).has_value()) << bad;
}

TEST_F(SecurePrefsTest, TypedValuesLiveUnderTheirOwnSalt) {
    SPrefs::SetInt("n", -42);
    SPrefs::SetFloat("f", 0.1f);
    SPrefs::SetBool("b", true);
    SPrefs::SetString("s", "text");
    EXPECT_EQ(SPrefs::GetInt("n"), -42);
    // Compared exactly and not within a tolerance: the float must survive being stored as text.
    EXPECT_EQ(SPrefs::GetFloat("f"), 0.1f);
    EXPECT_TRUE(SPrefs::GetBool("b"));
    EXPECT_EQ(SPrefs::GetString("s"), "text");

    // A name stored under one type is absent for the others, so the default of 7 comes back. The
    // bool row cannot carry a 7, so it asks with a default of false and maps that to 7; reading
    // the stored -42 as true would give 1.
    struct Case {
        const char* what;
        int value;
    } wrongType[] = {
        {"a bool read as int", SPrefs::GetInt("b", 7)},
        {"a string read as int", SPrefs::GetInt("s", 7)},
        {"an int read as bool", SPrefs::GetBool("n", false) ? 1 : 7},
        {"absent", SPrefs::GetInt("missing", 7)},
    };
    for (const Case& c : wrongType) EXPECT_EQ(c.value, 7) << c.what;
    EXPECT_EQ(SPrefs::GetString("n", "def"), "def");
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("n"), "") << "only under another type's salt";

    // HasKey takes no type and finds a name under whichever salt it was stored.
    for (const char* key : {"n", "f", "b", "s"}) EXPECT_TRUE(SPrefs::HasKey(key)) << key;
    SPrefs::DeleteKey("b");
    EXPECT_FALSE(SPrefs::HasKey("b"));
    EXPECT_FALSE(SPrefs::GetBool("b"));
}

TEST_F(SecurePrefsTest, TheEncryptedCopyWinsOverAnEditedPlainCopy) {
    ProtectedPlayerPrefs::SetString("items", R"({"gems":7})");
    // Changes only the readable copy, as an edit of the preferences file would; the value read
    // stays at 7 gems.
    Prefs::SetString("items", R"({"gems":99999})");
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), R"({"gems":7})");
}

TEST_F(SecurePrefsTest, WithoutAnEncryptedCopyThePlainCopyIsRead) {
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), "");
    Prefs::SetString("items", "plain");
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), "plain");
    // ProtectedPlayerPrefs counts either copy as present, while SPrefs looks only for the
    // encrypted one.
    EXPECT_TRUE(ProtectedPlayerPrefs::HasKey("items"));
    EXPECT_FALSE(SPrefs::HasKey("items"));
}

TEST_F(SecurePrefsTest, AnUndecryptableEncryptedCopyFallsBackToThePlainCopyAndIsKeptAside) {
    ProtectedPlayerPrefs::SetString("items", R"({"gems":7})");
    // Still valid base64 of one whole block, so it is the decryption that fails and not the
    // decoding.
    const std::string damaged = "CQn4xvGQZowMxVoOB67gig==";  // last byte changed
    Prefs::SetString(kItemsEntry, damaged);
    EXPECT_EQ(SPrefs::GetString("items", "def"), "def");
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), R"({"gems":7})");
    // The damaged text is saved under the name with a suffix, so it is not lost when the entry
    // itself is written again.
    EXPECT_EQ(ReopenedStore()->GetString("items_damaged_encrypted"), damaged);

    // Encrypted with another key: the same fall-back.
    SecurePrefsSettings other = KnownSettings();
    // The salts stay the same, so the entry keeps its hashed name: it is found, but the known key
    // cannot decrypt it.
    other.ENCRYPTION_KEY = "ZYXWVUTSRQPONMLKJIHGFEDCBA987654";
    SecurePrefsSettings::OverrideForTests(other);
    ProtectedPlayerPrefs::SetString("items", R"({"gems":8})");
    SecurePrefsSettings::OverrideForTests(KnownSettings());
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), R"({"gems":8})");
}

TEST_F(SecurePrefsTest, WithoutSettingsOnlyThePlainCopyIsWrittenAndRead) {
    // An empty override stands for having no settings: no encrypted entry can be written or looked
    // up, and the plain copy carries the value alone.
    SecurePrefsSettings::OverrideForTests(std::nullopt);
    ProtectedPlayerPrefs::SetString("items", "plain");
    EXPECT_FALSE(Prefs::HasKey(kItemsEntry));
    EXPECT_EQ(ProtectedPlayerPrefs::GetString("items"), "plain");
    EXPECT_FALSE(SPrefs::HasKey("items"));
}

class SecurePrefsSettingsTest : public services_test::ServicesTest {
protected:
    // Uses one file name, so each call replaces the file of the case before.
    std::string Write(const std::string& json) {
        std::filesystem::path file = dataDir.path() / "secure_prefs.json";
        std::ofstream(file) << json;
        return file.string();
    }
};

TEST_F(SecurePrefsSettingsTest, TheShippedFileHasTheForm) {
    // Pointed at the assets folder, so Current reads the shipped file and no override. Only
    // lengths are compared, which keeps the values out of the test.
    platform::Application::SetDataPath(ASSETS_DIR);
    const SecurePrefsSettings* s = SecurePrefsSettings::Current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ENCRYPTION_KEY.size(), 32u);
    EXPECT_EQ(s->STRING_SALT.size(), 13u);
    EXPECT_EQ(s->INT_SALT.size(), 14u);
    EXPECT_EQ(s->FLOAT_SALT.size(), 11u);
    EXPECT_EQ(s->BOOL_SALT.size(), 14u);
}

TEST_F(SecurePrefsSettingsTest, AFileOutOfFormIsRefusedWithoutLoggingItsValues) {
    // The four valid salts without an opening brace, so that each case can put its own key in
    // front.
    const std::string good = R"("STRING_SALT":"StringSalt123","INT_SALT":"IntegerSalt456","FLOAT_SALT":"FloatSalt78","BOOL_SALT":"BooleanSalt901")";
    // The same salts with a good key must pass first; otherwise the refusals below could come from
    // the salts.
    ASSERT_TRUE(SecurePrefsSettings::ReadFile(Write(R"({"ENCRYPTION_KEY":"0123456789ABCDEFGHIJKLMNOPQRSTUV",)" + good + "}")));
    // The short key has 31 characters. The one with a hyphen has the full 32, so only the rule on
    // characters can refuse it.
    struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        {"short key", R"({"ENCRYPTION_KEY":"SecretKeyOf31Characters00000000",)" + good + "}"},
        {"not letters and digits", R"({"ENCRYPTION_KEY":"SecretKeyWithAHyphen-0000000000x",)" + good + "}"},
        {"a salt missing", R"({"ENCRYPTION_KEY":"0123456789ABCDEFGHIJKLMNOPQRSTUV"})"},
        {"not JSON", R"({"ENCRYPTION_KEY":"SecretKeyInBrokenJson00000000000" oops})"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(SecurePrefsSettings::ReadFile(Write(c.json)).has_value()) << c.what;
        // Each case's key begins with one of these two texts, so finding neither shows that no
        // line quotes the key from its start.
        for (const char* secret : {"SecretKey", "0123456789ABCDEF"})
            EXPECT_FALSE(log.Contains(secret)) << c.what;
    }
    // A missing file gives an empty result as well, not an exception.
    EXPECT_FALSE(SecurePrefsSettings::ReadFile((dataDir.path() / "none.json").string()).has_value());
}

}  // namespace
