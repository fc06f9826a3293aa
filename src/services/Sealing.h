#pragma once
// AES-256-GCM sealing and HMAC-SHA256 shared by the obscured store and its key custodians.
// A sealed blob is format (1) | nonce (12) | ciphertext | tag (16), with the associated data
// authenticated alongside.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_cipher_ctx_st;  // OpenSSL's EVP_CIPHER_CTX

namespace corvel::sealing {

constexpr std::size_t kKeyLen = 32;
// 2: the value carries its write sequence. 1 (none) is still read, from older records.
constexpr unsigned char kFormat = 2;
constexpr unsigned char kFormatV1 = 1;

bool Hmac(const unsigned char* key, std::size_t keyLen, std::string_view data, unsigned char out[32]);
bool Seal(const unsigned char key[kKeyLen], std::string_view aad, std::string_view plain, std::string& out);

// Seals under one key many times: the cipher and its key schedule are set up once, each seal
// only takes a fresh nonce (setting them up was most of what sealing a small value cost).
class Sealer {
  public:
    // False when the cipher could not be set up; Seal then fails.
    bool setKey(const unsigned char key[kKeyLen]);
    void clear() { ctx_.reset(); }
    bool Seal(std::string_view aad, std::string_view plain, std::string& out);

  private:
    struct ContextFree {
        void operator()(evp_cipher_ctx_st* c) const;  // also clears the key schedule
    };
    std::unique_ptr<evp_cipher_ctx_st, ContextFree> ctx_;
};
// Nullopt when the blob is not of a known format or does not authenticate.
std::optional<std::string> Open(const unsigned char key[kKeyLen], std::string_view aad, std::string_view blob,
                                unsigned char* format = nullptr);

}  // namespace corvel::sealing
