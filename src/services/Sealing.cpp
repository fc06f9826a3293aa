/*
 * Wraps OpenSSL's cipher, HMAC and random calls. The one-shot Seal runs through a temporary
 * Sealer, so both ways of sealing write the same layout, and Open takes it apart by the same
 * length constants. A Sealer needs a successful setKey before Seal; its cipher context then holds
 * the key and is changed by every Seal, so one object must not be used from two threads at once.
 * Failures come back as false or nullopt without a reason.
 */
#include "services/Sealing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace corvel::sealing {
namespace {

constexpr std::size_t kNonceLen = 12;
constexpr std::size_t kTagLen = 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

}  // namespace

bool Hmac(const unsigned char* key, std::size_t keyLen, std::string_view data, unsigned char out[32]) {
    unsigned int len = 0;
    return HMAC(EVP_sha256(), key, static_cast<int>(keyLen),
                reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len) != nullptr &&
           len == 32;
}

bool Seal(const unsigned char key[kKeyLen], std::string_view aad, std::string_view plain, std::string& out) {
    Sealer sealer;
    return sealer.setKey(key) && sealer.Seal(aad, plain, out);
}

void Sealer::ContextFree::operator()(evp_cipher_ctx_st* c) const {
    EVP_CIPHER_CTX_free(c);
}

bool Sealer::setKey(const unsigned char key[kKeyLen]) {
    ctx_.reset(EVP_CIPHER_CTX_new());
    // Sets cipher and key only; Seal supplies the nonce. GCM expects 12 bytes of nonce by default,
    // so kNonceLen needs no extra call.
    if (ctx_ && EVP_EncryptInit_ex(ctx_.get(), EVP_aes_256_gcm(), nullptr, key, nullptr) == 1) return true;
    // Dropping the half-set context makes later Seal calls stop at their null check.
    ctx_.reset();
    return false;
}

bool Sealer::Seal(std::string_view aad, std::string_view plain, std::string& out) {
    if (!ctx_) return false;
    EVP_CIPHER_CTX* ctx = ctx_.get();
    unsigned char nonce[kNonceLen];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return false;
    // Sized up front: 5 plain bytes give 1 + 12 + 5 + 16 = 34. This overwrites out before the
    // inputs are read, so aad and plain must not view its buffer. After a later failure out holds
    // a partial blob.
    out.assign(1 + kNonceLen + plain.size() + kTagLen, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    o[0] = kFormat;
    std::memcpy(o + 1, nonce, kNonceLen);
    int len = 0;
    // The key stays; only the nonce is new.
    if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1) return false;
    // A null output pointer marks the bytes as associated data, which must go in before any
    // plaintext.
    if (!aad.empty() &&
        EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size())) != 1)
        return false;
    unsigned char* ct = o + 1 + kNonceLen;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx, ct, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return false;
    // GCM adds no padding, so this writes nothing but completes the tag, which can be fetched only
    // afterwards.
    if (EVP_EncryptFinal_ex(ctx, ct + plain.size(), &len) != 1) return false;
    return EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), ct + plain.size()) == 1;
}

std::optional<std::string> Open(const unsigned char key[kKeyLen], std::string_view aad, std::string_view blob,
                                unsigned char* format) {
    // The shortest blob, sealing an empty text, has 29 bytes; the check also keeps the ctLen
    // subtraction from wrapping.
    if (blob.size() < 1 + kNonceLen + kTagLen) return std::nullopt;
    const auto f = static_cast<unsigned char>(blob[0]);
    if (f != kFormat && f != kFormatV1) return std::nullopt;
    // Set before authentication, so it means something only when a value is returned.
    if (format) *format = f;
    const auto* b = reinterpret_cast<const unsigned char*>(blob.data());
    const std::size_t ctLen = blob.size() - 1 - kNonceLen - kTagLen;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    std::string plain(ctLen, '\0');
    int len = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, b + 1) != 1) return std::nullopt;
    if (!aad.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (ctLen > 0 && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                                       b + 1 + kNonceLen, static_cast<int>(ctLen)) != 1)
        return std::nullopt;
    unsigned char tag[kTagLen];
    std::memcpy(tag, b + 1 + kNonceLen + ctLen, kTagLen);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag) != 1)
        return std::nullopt;
    // The tag is compared here; until this succeeds, plain holds unauthenticated bytes and must
    // not leave the function.
    if (EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    return plain;
}

}  // namespace corvel::sealing
