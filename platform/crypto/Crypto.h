#pragma once
// Cryptographic helpers over OpenSSL's libcrypto (which stays private to this module): digests
// as raw bytes or lowercase hexadecimal, and Base64. Byte strings are carried in std::string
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

}  // namespace Crypto

}  // namespace platform
