#include <openssl/crypto.h>

#include <cstring>

#include "services/InstallKeyCustody.h"
#include "services/Sealing.h"

#ifndef CORVEL_STORE_SECRET
#error "CORVEL_STORE_SECRET must come from the build (CMake cache variable of the same name)"
#endif

namespace corvel {
namespace {

// The wrapped key's binding when the record keeps a manifest; the bare row name: older records.
constexpr std::string_view kAad = "vexoObscuredKey/2";
constexpr std::string_view kAadV1 = "vexoObscuredKey";

// The same secret and label give the same wrapping key each time. Changing either one makes rows
// sealed earlier impossible to open.
bool wrapKey(unsigned char out[sealing::kKeyLen]) {
    static constexpr std::string_view kSecret = CORVEL_STORE_SECRET;
    return sealing::Hmac(reinterpret_cast<const unsigned char*>(kSecret.data()), kSecret.size(),
                         "corvel obscured wrap v1", out);
}

}  // namespace

// Hex of the first 16 MAC bytes, so 32 characters; a byte 0x3f becomes "3f". Empty when the HMAC
// fails.
std::string InstallKeyCustody::RecordIdOf(const Key& key) {
    unsigned char mac[32];
    if (!sealing::Hmac(key.data(), key.size(), "corvel record id v1", mac)) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        id.push_back(kHex[mac[i] >> 4]);
        id.push_back(kHex[mac[i] & 15]);
    }
    return id;
}

std::string WrappedInstallKey::Keep(const Key& key, std::string& why) {
    unsigned char wrap[sealing::kKeyLen];
    std::string row;
    const bool ok =
        wrapKey(wrap) &&
        sealing::Seal(wrap, kAad, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                      row);
    // Wiped before the result is looked at, so the failure path clears it too.
    OPENSSL_cleanse(wrap, sizeof wrap);
    if (!ok) {
        why = "the key could not be wrapped";
        return {};
    }
    return row;
}

InstallKeyCustody::Recovered WrappedInstallKey::Recover(std::string_view row) {
    Recovered r;
    unsigned char wrap[sealing::kKeyLen];
    if (!wrapKey(wrap)) {
        r.outcome = Outcome::Unreachable;
        r.why = "the wrapping key cannot be derived";
        return r;
    }
    auto plain = sealing::Open(wrap, kAad, row);
    // A row that opens only under the older binding is still accepted, and olderForm tells the
    // caller.
    if (!plain && (plain = sealing::Open(wrap, kAadV1, row))) r.olderForm = true;
    OPENSSL_cleanse(wrap, sizeof wrap);
    // The size must match before the copy into the fixed-size key.
    if (!plain || plain->size() != r.key.size()) {
        r.why = "the wrapped key does not authenticate";
        return r;
    }
    std::memcpy(r.key.data(), plain->data(), r.key.size());
    OPENSSL_cleanse(plain->data(), plain->size());
    r.outcome = Outcome::Found;
    return r;
}

bool NoSecretService::Reachable(std::string& why) {
    why = "none in this run";
    return false;
}

std::string NoSecretService::Keep(const Key&, std::string& why) {
    why = "none in this run";
    return {};
}

InstallKeyCustody::Recovered NoSecretService::Recover(std::string_view) {
    return {Outcome::Unreachable, {}, false, "no secret service in this run"};
}

}  // namespace corvel
