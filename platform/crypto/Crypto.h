#pragma once
// Cryptographic helpers over OpenSSL's libcrypto (which stays private to this module): digests
// as raw bytes or lowercase hexadecimal, Base64, and AES-256 in ECB mode with PKCS7 padding. Byte strings are carried in std::string
// (any byte value, embedded zeros included); text is hashed or encoded as its UTF-8 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace Crypto {

// ---- digests ----
using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(std::string_view bytes);
// 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1(std::string_view bytes);
// 40 lowercase hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

// Two lowercase hexadecimal digits per byte.
std::string ToHex(const std::uint8_t* bytes, std::size_t count);
template <std::size_t N>
std::string ToHex(const std::array<std::uint8_t, N>& bytes) {
    return ToHex(bytes.data(), N);
}

// ---- Base64 (standard alphabet, "=" padding) ----
std::string Base64Encode(std::string_view bytes);
// Blanks (space, tab, CR, LF) anywhere are skipped. nullopt for a character outside the
// alphabet, misplaced padding or a length that is not a multiple of four.
std::optional<std::string> Base64Decode(std::string_view text);

// ---- AES-256, ECB mode (no initialisation vector), PKCS7 padding ----
// `key` must be exactly 32 bytes. ECB encrypts equal blocks alike: it hides a record from a
// casual reader, nothing more; callers that need integrity must add it themselves.
inline constexpr std::size_t kAes256KeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

// The cipher bytes: always a whole number of blocks, one full padding block for an input that
// is already a multiple of 16 (the empty input included). nullopt only for a key of the wrong
// size or a failure inside the library (logged, without the key).
std::optional<std::string> Aes256EcbEncrypt(std::string_view key, std::string_view plain);
// nullopt for a key of the wrong size, a length that is not a whole number of blocks (zero
// included) or bad padding (the wrong key, or damaged bytes, almost always show as that).
std::optional<std::string> Aes256EcbDecrypt(std::string_view key, std::string_view cipher);

}  // namespace Crypto

}  // namespace platform
