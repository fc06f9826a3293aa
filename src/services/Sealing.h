#pragma once
// AES-256-GCM sealing and HMAC-SHA256 shared by the obscured store and its key custodians.
// A sealed blob is format (1) | nonce (12) | ciphertext | tag (16), with the associated data
// authenticated alongside.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::sealing {

constexpr std::size_t kKeyLen = 32;
// 2: the value carries its write sequence. 1 (none) is still read, from older records.
constexpr unsigned char kFormat = 2;
constexpr unsigned char kFormatV1 = 1;

bool Hmac(const unsigned char* key, std::size_t keyLen, std::string_view data, unsigned char out[32]);
bool Seal(const unsigned char key[kKeyLen], std::string_view aad, std::string_view plain, std::string& out);
// Nullopt when the blob is not of a known format or does not authenticate.
std::optional<std::string> Open(const unsigned char key[kKeyLen], std::string_view aad, std::string_view blob,
                                unsigned char* format = nullptr);

}  // namespace corvel::sealing
