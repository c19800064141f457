// An encrypted preference value as found in the file: any text. Decrypting never crashes; a
// value that does not decrypt falls back to the plain copy and is kept aside byte for byte;
// any text encrypts and decrypts back to itself.
#include <cstdint>

#include "economy/SecurePrefs.h"
#include "platform/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::Prefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::InstallScratchStore("encrypted", true);
    const std::string input(fuzz::AsText(data, size));

    std::optional<std::string> cipher = Cryptor::TryEncrypt(input);
    FUZZ_CHECK(cipher.has_value(), input);
    FUZZ_CHECK(Cryptor::TryDecrypt(*cipher) == input, input);

    Prefs::DeleteAll();
    const std::string plain = "the plain copy";
    ProtectedPlayerPrefs::SetString("items", plain);
    const std::string entry = Cryptor::Hash(SecurePrefsSettings::Current()->STRING_SALT + "items");
    Prefs::SetString(entry, input);
    const std::optional<std::string> decrypted = Cryptor::TryDecrypt(input);
    const std::string read = ProtectedPlayerPrefs::GetString("items");
    if (decrypted) {
        FUZZ_CHECK(read == *decrypted, input);
    } else {
        FUZZ_CHECK(read == plain, input);
        FUZZ_CHECK(Prefs::GetString(std::string("items") + std::string(ProtectedPlayerPrefs::kDamagedSuffix)) == input,
                   input);
    }
    SPrefs::GetInt("items");
    SPrefs::GetFloat("items");
    SPrefs::GetBool("items");
    return 0;
}
