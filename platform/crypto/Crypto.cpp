/*
 * Wraps OpenSSL's digests, AES-256-ECB and Base64 block functions behind calls on byte strings.
 * Both cipher directions run through one helper, which checks the key size, feeds in the whole
 * input and then finishes the padding. The cipher and Base64 functions take int lengths, so large
 * inputs are refused or, when encoding, cut into chunks. Digests report a failure only through the
 * log and zeroed bytes, while the cipher and decoding calls return nullopt.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "platform/log/Log.h"

namespace platform {
namespace Crypto {

Md5Digest Md5(std::string_view bytes) {
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        Log::Error("crypto", "MD5 digest failed");
        // The caller sees the failure only as an all-zero digest, and the caller of Md5Hex as 32
        // zeros.
        digest.fill(0);
    }
    return digest;
}

std::string Md5Hex(std::string_view bytes) { return ToHex(Md5(bytes)); }

Sha1Digest Sha1(std::string_view bytes) {
    Sha1Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1 ||
        length != digest.size()) {
        Log::Error("crypto", "SHA-1 digest failed");
        digest.fill(0);
    }
    return digest;
}

std::string Sha1Hex(std::string_view bytes) { return ToHex(Sha1(bytes)); }

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One AES-256-ECB pass with PKCS7 padding (OpenSSL's default). A decryption that fails on its
// padding is bad data, not a fault, so it is not logged here; the caller says what it was.
std::optional<std::string> RunAes256Ecb(std::string_view key, std::string_view input, bool encrypt) {
    // OpenSSL reads 32 bytes from the key pointer without knowing its length, so a shorter key
    // would be read past its end.
    if (key.size() != kAes256KeySize) {
        Log::Error("crypto", "AES-256 needs a %zu-byte key, got %zu bytes", kAes256KeySize, key.size());
        return std::nullopt;
    }
    // EVP_CipherUpdate takes an int length.
    if (input.size() > (1u << 30)) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()), nullptr, encrypt ? 1 : 0) != 1) {
        Log::Error("crypto", "AES-256-ECB set-up failed");
        return std::nullopt;
    }
    // Padding can add up to one block: 20 bytes encrypt to 32, and 16 bytes also to 32.
    std::string out(input.size() + kAesBlockSize, '\0');
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    // When encrypting, this writes the padded last block; when decrypting, it checks and strips
    // the padding. Its output goes right after the update's: for 20 plain bytes, 16 come from the
    // update and 16 from here.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

std::optional<std::string> Aes256EcbEncrypt(std::string_view key, std::string_view plain) {
    return RunAes256Ecb(key, plain, true);
}

std::optional<std::string> Aes256EcbDecrypt(std::string_view key, std::string_view cipher) {
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
    return RunAes256Ecb(key, cipher, false);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // Four characters per started group of three bytes: 4 bytes make (4 + 2) / 3 = 2 groups, so 8
    // characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; feed it in whole 3-byte groups below that limit.
    constexpr std::size_t kChunk = 3 * (1u << 28);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - offset);
        // EVP_EncodeBlock also writes a zero after its characters; the next chunk overwrites it,
        // and the last one lands on the string's own terminator. Whole groups keep padding out of
        // all chunks but the last.
        int made = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                   reinterpret_cast<const unsigned char*>(bytes.data() + offset), static_cast<int>(n));
        written += static_cast<std::size_t>(made);
    }
    out.resize(written);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    // Empty or all-blank text stands for no bytes and is not an error.
    if (clean.empty()) return std::string();
    if (clean.size() % 4 != 0) return std::nullopt;
    // Padding only at the very end, at most two characters.
    std::size_t padding = 0;
    while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    // The first "=" must lie in the trailing run: "QQ==" has it at 2, where the run starts, but
    // "Q=Q=" has it at 1 while the run starts at 3.
    if (padding > 2 || clean.find('=') < clean.size() - padding) return std::nullopt;
    if (clean.size() > (1u << 30)) return std::nullopt;  // beyond EVP_DecodeBlock's int length
    std::string out(clean.size() / 4 * 3, '\0');
    // For "QQ==" this makes 3 bytes, and taking off the 2 padding characters leaves 1.
    int made = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (made < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(made) - padding);
    return out;
}

}  // namespace Crypto
}  // namespace platform
