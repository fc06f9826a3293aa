#include "services/ObscuredStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "services/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#ifndef CORVEL_STORE_SECRET
#error "CORVEL_STORE_SECRET must come from the build (CMake cache variable of the same name)"
#endif

namespace corvel {
namespace {

constexpr std::size_t kKeyLen = 32;
constexpr std::size_t kNonceLen = 12;
constexpr std::size_t kTagLen = 16;
constexpr unsigned char kFormat = 1;
constexpr std::size_t kStorageHashBytes = 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

bool hmac(const unsigned char* key, std::size_t keyLen, std::string_view data, unsigned char out[32]) {
    unsigned int len = 0;
    return HMAC(EVP_sha256(), key, static_cast<int>(keyLen),
                reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len) != nullptr &&
           len == 32;
}

// format | nonce | ciphertext | tag, with `aad` authenticated alongside.
bool seal(const unsigned char key[kKeyLen], std::string_view aad, std::string_view plain, std::string& out) {
    unsigned char nonce[kNonceLen];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    out.assign(1 + kNonceLen + plain.size() + kTagLen, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    o[0] = kFormat;
    std::memcpy(o + 1, nonce, kNonceLen);
    int len = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1) return false;
    if (!aad.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size())) != 1)
        return false;
    unsigned char* ct = o + 1 + kNonceLen;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), ct, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return false;
    if (EVP_EncryptFinal_ex(ctx.get(), ct + plain.size(), &len) != 1) return false;
    return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen),
                               ct + plain.size()) == 1;
}

std::optional<std::string> open(const unsigned char key[kKeyLen], std::string_view aad,
                                std::string_view blob) {
    if (blob.size() < 1 + kNonceLen + kTagLen || static_cast<unsigned char>(blob[0]) != kFormat)
        return std::nullopt;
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
    if (EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    return plain;
}

std::string base64Url(const unsigned char* data, std::size_t n) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        acc = (acc << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 0x3f]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 0x3f]);
    return out;
}

void putLE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint64_t getLE(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

// Wrapping key for the per-install key, from the build's secret.
bool wrapKey(unsigned char out[kKeyLen]) {
    static constexpr std::string_view kSecret = CORVEL_STORE_SECRET;
    return hmac(reinterpret_cast<const unsigned char*>(kSecret.data()), kSecret.size(),
                "corvel obscured wrap v1", out);
}

}  // namespace

ObscuredStore& ObscuredStore::shared() {
    static thread_local ObscuredStore store;
    return store;
}

void ObscuredStore::sync() {
    KeyValueStore& kv = KeyValueStore::shared();
    if (ready_ && kv.generation() == generation_) return;
    entries_.clear();
    generation_ = kv.generation();
    ready_ = loadInstallKey();
}

bool ObscuredStore::loadInstallKey() {
    KeyValueStore& kv = KeyValueStore::shared();
    unsigned char wrap[kKeyLen];
    if (!wrapKey(wrap)) {
        Debug::LogError("obscured store: cannot derive the wrapping key");
        return false;
    }
    unsigned char install[kKeyLen];
    bool have = false;
    if (const std::string* blob = kv.findString(kInstallKeyName)) {
        auto plain = open(wrap, kInstallKeyName, *blob);
        if (plain && plain->size() == kKeyLen) {
            std::memcpy(install, plain->data(), kKeyLen);
            have = true;
        } else {
            // Everything sealed with the old key is lost; keep its bytes for a post-mortem and start anew.
            const std::string keep = std::string(kInstallKeyName) + ".broken";
            Debug::LogError("obscured store: the install key does not authenticate; it is kept as " + keep +
                            " and a new record is started");
            kv.setString(keep, *blob);
            signalTamper(kInstallKeyName);
        }
    } else if (kv.hasKey(kInstallKeyName)) {
        Debug::LogError("obscured store: the install key has the wrong kind; a new record is started");
        signalTamper(kInstallKeyName);
    }
    if (!have) {
        if (RAND_bytes(install, sizeof install) != 1) {
            Debug::LogError("obscured store: no random bytes for an install key");
            return false;
        }
        std::string blob;
        if (!seal(wrap, kInstallKeyName, std::string_view(reinterpret_cast<const char*>(install), kKeyLen),
                  blob) ||
            !kv.setString(kInstallKeyName, blob))
            Debug::LogError(
                "obscured store: the new install key could not be stored; this run's values will not "
                "be readable after a restart");
    }
    const bool ok =
        hmac(install, kKeyLen, "value v1", valueKey_) && hmac(install, kKeyLen, "name v1", nameKey_);
    OPENSSL_cleanse(install, sizeof install);
    OPENSSL_cleanse(wrap, sizeof wrap);
    if (!ok) Debug::LogError("obscured store: key derivation failed");
    return ok;
}

ObscuredStore::Entry& ObscuredStore::entry(std::string_view key) {
    sync();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        unsigned char mac[32];
        if (ready_ && hmac(nameKey_, kKeyLen, key, mac)) {
            e.storageKey.push_back('~');
            e.storageKey += base64Url(mac, kStorageHashBytes);
        }
        it = entries_.emplace(std::string(key), std::move(e)).first;
    }
    Entry& e = it->second;
    if (e.state != State::Unloaded) return e;
    if (e.storageKey.empty()) {
        e.state = State::Absent;
        return e;
    }
    KeyValueStore& kv = KeyValueStore::shared();
    const std::string* blob = kv.findString(e.storageKey);
    if (!blob) {
        e.state = kv.hasKey(e.storageKey) ? State::Broken : State::Absent;
    } else if (auto plain = open(valueKey_, e.storageKey, *blob); !plain || plain->empty()) {
        e.state = State::Broken;
    } else {
        const auto slot = static_cast<Slot>(static_cast<unsigned char>((*plain)[0]));
        const std::string_view payload = std::string_view(*plain).substr(1);
        e.slot = slot;
        e.state = State::Valid;
        switch (slot) {
            case Slot::Int:
                if (payload.size() != 4)
                    e.state = State::Broken;
                else
                    e.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(payload, 0, 4)));
                break;
            case Slot::Bool:
                if (payload.size() != 1)
                    e.state = State::Broken;
                else
                    e.number = payload[0] != 0;
                break;
            case Slot::Float: {
                if (payload.size() != 4) {
                    e.state = State::Broken;
                    break;
                }
                const auto bits = static_cast<std::uint32_t>(getLE(payload, 0, 4));
                std::memcpy(&e.real, &bits, sizeof bits);
                break;
            }
            case Slot::Long:
                if (payload.size() != 8)
                    e.state = State::Broken;
                else
                    e.number = static_cast<std::int64_t>(getLE(payload, 0, 8));
                break;
            case Slot::Text:
                e.text.assign(payload);
                break;
            default:
                e.state = State::Broken;
        }
    }
    if (e.state == State::Broken) {
        Debug::LogError("obscured store: the stored value of " + std::string(key) +
                        " does not authenticate; it reads as its default");
        signalTamper(key);
    }
    return e;
}

const ObscuredStore::Entry* ObscuredStore::valid(std::string_view key, Slot slot) {
    const Entry& e = entry(key);
    if (e.state != State::Valid) return nullptr;
    if (e.slot != slot) {
        Debug::LogWarning("obscured store: " + std::string(key) + " holds another type; read as default");
        return nullptr;
    }
    return &e;
}

int ObscuredStore::getInt(std::string_view key, int defaultValue) {
    const Entry* e = valid(key, Slot::Int);
    return e ? static_cast<int>(e->number) : defaultValue;
}

bool ObscuredStore::getBool(std::string_view key, bool defaultValue) {
    const Entry* e = valid(key, Slot::Bool);
    return e ? e->number != 0 : defaultValue;
}

float ObscuredStore::getFloat(std::string_view key, float defaultValue) {
    const Entry* e = valid(key, Slot::Float);
    return e ? e->real : defaultValue;
}

std::string ObscuredStore::getString(std::string_view key, std::string_view defaultValue) {
    const Entry* e = valid(key, Slot::Text);
    return e ? e->text : std::string(defaultValue);
}

std::int64_t ObscuredStore::getLong(std::string_view key, std::int64_t defaultValue) {
    const Entry* e = valid(key, Slot::Long);
    return e ? e->number : defaultValue;
}

std::optional<int> ObscuredStore::tryGetInt(std::string_view key) {
    const Entry* e = valid(key, Slot::Int);
    return e ? std::optional<int>(static_cast<int>(e->number)) : std::nullopt;
}

std::optional<std::string> ObscuredStore::tryGetString(std::string_view key) {
    const Entry* e = valid(key, Slot::Text);
    return e ? std::optional<std::string>(e->text) : std::nullopt;
}

bool ObscuredStore::store(std::string_view key, Slot slot, std::int64_t number, float real,
                          std::string_view text) {
    Entry& e = entry(key);
    if (!ready_ || e.storageKey.empty()) {
        Debug::LogError("obscured store: no key to seal " + std::string(key) + "; not written");
        return false;
    }
    std::string plain;
    plain.push_back(static_cast<char>(slot));
    switch (slot) {
        case Slot::Int:
            putLE(plain, static_cast<std::uint32_t>(static_cast<std::int32_t>(number)), 4);
            break;
        case Slot::Bool:
            plain.push_back(number ? 1 : 0);
            break;
        case Slot::Float: {
            std::uint32_t bits;
            std::memcpy(&bits, &real, sizeof bits);
            putLE(plain, bits, 4);
            break;
        }
        case Slot::Long:
            putLE(plain, static_cast<std::uint64_t>(number), 8);
            break;
        case Slot::Text:
            plain.append(text);
            break;
    }
    std::string blob;
    if (!seal(valueKey_, e.storageKey, plain, blob)) {
        Debug::LogError("obscured store: sealing " + std::string(key) + " failed; not written");
        return false;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!KeyValueStore::shared().setString(e.storageKey, blob)) return false;
    e.state = State::Valid;
    e.slot = slot;
    e.number = number;
    e.real = real;
    e.text.assign(text);
    return true;
}

bool ObscuredStore::setInt(std::string_view key, int value) {
    return store(key, Slot::Int, value, 0.0f, {});
}
bool ObscuredStore::setBool(std::string_view key, bool value) {
    return store(key, Slot::Bool, value, 0.0f, {});
}
bool ObscuredStore::setFloat(std::string_view key, float value) {
    return store(key, Slot::Float, 0, value, {});
}
bool ObscuredStore::setString(std::string_view key, std::string_view value) {
    return store(key, Slot::Text, 0, 0.0f, value);
}
bool ObscuredStore::setLong(std::string_view key, std::int64_t value) {
    return store(key, Slot::Long, value, 0.0f, {});
}

bool ObscuredStore::hasKey(std::string_view key) {
    const Entry& e = entry(key);
    return e.state == State::Valid || e.state == State::Broken;
}

bool ObscuredStore::deleteKey(std::string_view key) {
    Entry& e = entry(key);
    if (e.storageKey.empty() || !KeyValueStore::shared().deleteKey(e.storageKey)) return false;
    e.state = State::Absent;
    e.text.clear();
    return true;
}

std::string ObscuredStore::storageKeyOf(std::string_view key) {
    return entry(key).storageKey;
}

int ObscuredStore::addTamperListener(TamperListener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ObscuredStore::removeTamperListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

void ObscuredStore::signalTamper(std::string_view key) {
    ++tamperCount_;
    // A listener may add or remove listeners; run over a copy.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners)
        if (fn) fn(key);
}

}  // namespace corvel
