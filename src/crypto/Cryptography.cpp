/*
 * Enciphers and deciphers text with AES, DES and RSA through OpenSSL, carrying the binary results
 * as Base64, and makes MD5 hex strings. AES and DES share runCipher and are handed out by index
 * from GPCCryptography::Take. RSA keeps its key pair in the key-value store as XML enciphered with
 * DES; RSA::Encode makes the pair when it is missing, while RSA::Decode needs it to be there
 * already. RSA text travels as UTF-16, so it passes through the converters here. Failures come
 * back as nullopt, an empty string or a reason in words, and callers have to check for them.
 */
#include "crypto/Cryptography.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/KeyValueStore.h"

namespace corvel {

namespace {

// The parameter type accepts just arrays of nine chars, eight plus the terminator, so a key
// literal of another length does not compile. The terminator is dropped.
DES::Block block(const char (&text)[9]) {
    DES::Block b{};
    for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(text[i]);
    return b;
}

// Owns the context and frees it on each way out of runCipher. It must not be copied, as both
// copies would free the same pointer.
struct CipherCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

// A whole buffer through a PKCS#7-padded cipher; nullopt when OpenSSL refuses (bad padding).
std::optional<std::string> runCipher(const EVP_CIPHER* cipher, const unsigned char* key,
                                     const unsigned char* iv, bool encrypt, std::string_view in) {
    if (!cipher) return std::nullopt;
    CipherCtx ctx;
    if (!ctx.p || EVP_CipherInit_ex(ctx.p, cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding makes the output longer than the input, by up to a whole block: 16 bytes of text
    // become 32 with AES. The buffer leaves room for that and is cut to the written length
    // afterwards.
    std::string out(in.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher)) + 16, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* i = reinterpret_cast<const unsigned char*>(in.data());
    // The final call writes the last block behind the n bytes already there. When deciphering it
    // also checks the padding, so a wrong key usually shows up here, though padding can come out
    // right by chance.
    if (EVP_CipherUpdate(ctx.p, o, &n, i, static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.p, o + n, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// OpenSSL 3 keeps single DES in its legacy provider; loading one provider explicitly means the
// default one must be loaded too.
const EVP_CIPHER* desCbc() {
    // Runs once, with the providers loaded before the fetch that searches them. The cipher is kept
    // for the life of the process. A failure is kept too: the null pointer stays, and runCipher
    // then answers nullopt for each DES call.
    static EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        if (!OSSL_PROVIDER_load(nullptr, "legacy"))
            Debug::LogError("DES: OpenSSL's legacy provider is missing");
        EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
        if (!c) Debug::LogError("DES: DES-CBC is not available");
        return c;
    }();
    return cipher;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, as that would match at each position without end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- RSA keys in the key-value XML form

struct PKey {
    EVP_PKEY* p = nullptr;
    ~PKey() { EVP_PKEY_free(p); }
};
struct PKeyCtx {
    EVP_PKEY_CTX* p = nullptr;
    ~PKeyCtx() { EVP_PKEY_CTX_free(p); }
};
struct Bn {
    BIGNUM* p = nullptr;
    Bn() = default;
    Bn(Bn&& o) noexcept : p(o.p) { o.p = nullptr; }
    Bn(const Bn&) = delete;
    ~Bn() { BN_free(p); }
};

// Ties an XML tag to the name OpenSSL has for the same number, so that keyToXml and keyFromXml can
// walk one table and agree on the parts and their order.
struct XmlPart {
    const char* tag;
    const char* param;
    int widthDivisor;  // bytes = modulus bytes / divisor; 0: as few as the value needs
};
// The public half is the first two.
constexpr XmlPart kParts[] = {
    {"Modulus", OSSL_PKEY_PARAM_RSA_N, 1},
    {"Exponent", OSSL_PKEY_PARAM_RSA_E, 0},
    {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, 2},
    {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, 2},
    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, 2},
    {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, 2},
    {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, 2},
    {"D", OSSL_PKEY_PARAM_RSA_D, 1},
};

std::optional<std::string> keyToXml(EVP_PKEY* key, bool withPrivate) {
    Bn n;
    if (!EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n.p)) return std::nullopt;
    const int modBytes = BN_num_bytes(n.p);
    std::string xml = "<RSAKeyValue>";
    for (std::size_t i = 0; i < std::size(kParts); ++i) {
        const XmlPart& part = kParts[i];
        if (i >= 2 && !withPrivate) break;
        Bn v;
        if (!EVP_PKEY_get_bn_param(key, part.param, &v.p)) return std::nullopt;
        // Fixed widths keep leading zero bytes, which a plain number would lose. With a 2048-bit
        // key the modulus and D take 256 bytes and the primes 128, while an exponent of 65537
        // takes 3. A value too big for its width makes the padding call fail, and with it the
        // export.
        const int width = part.widthDivisor ? modBytes / part.widthDivisor : BN_num_bytes(v.p);
        std::string bytes(static_cast<std::size_t>(width), '\0');
        if (BN_bn2binpad(v.p, reinterpret_cast<unsigned char*>(bytes.data()), width) != width)
            return std::nullopt;
        xml += std::string("<") + part.tag + ">" + Base64::Encode(bytes) + "</" + part.tag + ">";
    }
    return xml + "</RSAKeyValue>";
}

// Finds the first element whose tag is written exactly so, without spaces or attributes. The
// brackets belong to the search, so "D" does not match "<DP>". An empty element gives an empty
// string, which keyFromXml refuses.
std::optional<std::string> tagText(const std::string& xml, const char* tag) {
    const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
    const auto a = xml.find(open);
    if (a == std::string::npos) return std::nullopt;
    const auto b = xml.find(close, a + open.size());
    if (b == std::string::npos) return std::nullopt;
    return xml.substr(a + open.size(), b - a - open.size());
}

bool keyFromXml(const std::string& xml, bool withPrivate, PKey& out, std::string& error) {
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    // The builder keeps pointers to the pushed numbers until the parameters are made from it, so
    // the numbers have to live at least that long.
    std::vector<Bn> values(std::size(kParts));
    bool ok = bld != nullptr;
    for (std::size_t i = 0; ok && i < std::size(kParts); ++i) {
        if (i >= 2 && !withPrivate) break;
        auto text = tagText(xml, kParts[i].tag);
        auto bytes = text ? Base64::Decode(*text) : std::nullopt;
        if (!bytes || bytes->empty()) {
            error = std::string("the key has no readable ") + kParts[i].tag;
            ok = false;
            break;
        }
        values[i].p = BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes->data()),
                                static_cast<int>(bytes->size()), nullptr);
        ok = values[i].p && OSSL_PARAM_BLD_push_BN(bld, kParts[i].param, values[i].p);
    }
    // After a failure above, params and then ctx.p stay null and the later steps are skipped,
    // while the two frees below still run and accept null.
    OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(bld) : nullptr;
    PKeyCtx ctx;
    ctx.p = params ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
    ok = ctx.p && EVP_PKEY_fromdata_init(ctx.p) == 1 &&
         EVP_PKEY_fromdata(ctx.p, &out.p, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) == 1;
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    if (!ok && error.empty()) error = "the key does not load";
    return ok;
}

// One RSA operation (PKCS#1 v1.5) with the key.
std::optional<std::string> rsaRun(EVP_PKEY* key, bool encrypt, std::string_view in) {
    PKeyCtx ctx;
    ctx.p = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    if (!ctx.p || (encrypt ? EVP_PKEY_encrypt_init(ctx.p) : EVP_PKEY_decrypt_init(ctx.p)) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.p, RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    const auto* i = reinterpret_cast<const unsigned char*>(in.data());
    std::size_t n = 0;
    // Called twice: with a null buffer it puts the largest possible size into n, then it writes
    // the data and sets n to the true length, which is often shorter when deciphering.
    auto step = [&](unsigned char* o) {
        return encrypt ? EVP_PKEY_encrypt(ctx.p, o, &n, i, in.size())
                       : EVP_PKEY_decrypt(ctx.p, o, &n, i, in.size());
    };
    if (step(nullptr) != 1) return std::nullopt;
    std::string out(n, '\0');
    if (step(reinterpret_cast<unsigned char*>(out.data())) != 1) return std::nullopt;
    out.resize(n);
    return out;
}

}  // namespace

// ---- Base64

namespace Base64 {

std::string Encode(std::string_view bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over gives two characters and "==", two bytes give three and "=". The single
    // byte "M" is 0x4D0000 here, which yields 19 and 16 and so "TQ==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = at(i) << 16;
        if (rest == 2) v |= at(i + 1) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        std::uint32_t n = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            int v = 0;
            // Padding counts in the last two places of the last group alone. Anywhere else '=' has
            // no value and the text is refused, as is "TQ=A", where data follows padding.
            if (c == '=' && last && k >= 2) {
                ++pad;
            } else {
                if (pad > 0) return std::nullopt;  // data after padding
                v = value(c);
                if (v < 0) return std::nullopt;
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        // The four characters make 24 bits, so the top byte needs no mask. Bits left over under
        // the padding are ignored: "TR==" decodes to "M" just as "TQ==" does.
        out += static_cast<char>(n >> 16);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

}  // namespace Base64

// ---- UTF-16

std::string Utf8ToUtf16Le(std::string_view s) {
    std::string out;
    auto unit = [&out](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The replacement character and a step of one byte are the defaults, so a stray
        // continuation byte or an impossible lead byte costs one mark and the loop still moves on.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xF5) {
            const std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            std::uint32_t v = c & (need == 2 ? 0x1Fu : need == 3 ? 0x0Fu : 0x07u);
            std::size_t k = 1;
            for (; k < need && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; ++k)
                v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
            const bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
            if (k == need && !overlong && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
            // Just the bytes that belonged to the sequence are consumed, so a good character after
            // a broken one survives: E2 82 41 gives one replacement mark and then "A".
            len = k;
        }
        i += len;
        if (cp >= 0x10000) {
            // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            cp -= 0x10000;
            unit(0xD800 | (cp >> 10));
            unit(0xDC00 | (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view s) {
    std::string out;
    const std::size_t units = s.size() / 2;
    auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[2 * i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2 * i + 1])) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = at(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (at(i + 1) - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    // A lone last byte cannot form a unit and shows as a replacement mark.
    if (s.size() % 2) appendUtf8(out, 0xFFFD);
    return out;
}

// ---- AES

const std::string AES::kDefaultKey = CORVEL_AES_KEY;

AES::AES(std::string k) : key(std::move(k)) {
    // The cipher reads 16 bytes from the key pointer whatever the string's length, so a shorter
    // key would be read past its end. An empty key marks the object as unusable, which Encode and
    // Decode both test.
    if (key.size() != 16) {
        Debug::LogError("AES: the key is not 16 bytes; this cipher refuses every text");
        key.clear();
    }
}

std::optional<std::string> AES::Encode(std::string_view text) {
    if (text.empty() || key.empty()) return std::nullopt;
    auto out =
        runCipher(EVP_aes_128_ecb(), reinterpret_cast<const unsigned char*>(key.data()), nullptr, true, text);
    return out ? std::optional(Base64::Encode(*out)) : std::nullopt;
}

std::optional<std::string> AES::Decode(std::string_view text) {
    if (text.empty() || key.empty()) return std::nullopt;
    auto bytes = Base64::Decode(text);
    if (!bytes) return std::nullopt;
    return runCipher(EVP_aes_128_ecb(), reinterpret_cast<const unsigned char*>(key.data()), nullptr, false,
                     *bytes);
}

// ---- DES

const DES::Block DES::KEY = block(CORVEL_DES_KEY);
const DES::Block DES::KEY2 = block(CORVEL_DES_KEY2);
const DES::Block DES::IV = block(CORVEL_DES_IV);

std::optional<std::string> DES::Encode(std::string_view text) {
    auto out = runCipher(desCbc(), key_.data(), iv_.data(), true, text);
    return out ? std::optional(Base64::Encode(*out)) : std::nullopt;
}

std::optional<std::string> DES::Decode(std::string_view text) {
    const std::string b64 = replaceAll(replaceAll(std::string(text), "_%_", "/"), "-%-", "#");
    auto bytes = Base64::Decode(b64);
    if (!bytes) return std::nullopt;
    return runCipher(desCbc(), key_.data(), iv_.data(), false, *bytes);
}

// ---- the registry

ICryptography* GPCCryptography::Take(int index) {
    // The ciphers belong to the calling thread and live as long as it does, so callers must not
    // delete the pointer or keep it beyond the thread. An index out of range gives null.
    static thread_local AES aes;
    static thread_local DES des1;
    static thread_local DES des2{DES::KEY2, DES::IV};
    ICryptography* table[] = {&aes, &des1, &des2};
    if (index < 0 || index >= 3) {
        Debug::LogError("GPCCryptography: no cipher " + std::to_string(index));
        return nullptr;
    }
    return table[index];
}

// ---- RSA

std::string RSA::InstalledFlagKey() {
    return "packet" + Platform::instance().app().packageId;
}

std::optional<std::string> RSA::NewKeyPairXml() {
    PKey key;
    // The key size goes through a variable argument list that is read as size_t, so a plain int
    // here would have the wrong type.
    key.p = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
    if (!key.p) return std::nullopt;
    return keyToXml(key.p, true);
}

std::optional<std::string> RSA::PublicXmlOf(const std::string& privateXml) {
    PKey key;
    std::string error;
    if (!keyFromXml(privateXml, true, key, error)) return std::nullopt;
    return keyToXml(key.p, false);
}

void RSA::SetUpKeys() {
    auto& store = KeyValueStore::shared();
    const std::string flag = InstalledFlagKey();
    const bool hasPublic = store.hasKey(kPublicKey), hasPrivate = store.hasKey(kPrivateKey);
    // The quick way out looks at presence alone; nothing is deciphered here, so a damaged stored
    // key shows up when it is loaded.
    if (store.hasKey(flag) && hasPublic && hasPrivate) return;
    // A private half that still reads is never replaced: what it enciphered stays readable.
    std::optional<std::string> privateXml;
    if (hasPrivate) {
        privateXml = eS.Decode(store.getString(kPrivateKey));
        if (privateXml && !PublicXmlOf(*privateXml)) privateXml.reset();
    }
    if (!privateXml) privateXml = NewKeyPairXml();
    // The public half is derived from the private one even when another is stored, so the two
    // written below match. It is also what mends a store that has lost its public half.
    auto publicXml = privateXml ? PublicXmlOf(*privateXml) : std::nullopt;
    auto encPublic = publicXml ? eS.Encode(*publicXml) : std::nullopt;
    auto encPrivate = privateXml ? eS.Encode(*privateXml) : std::nullopt;
    if (!encPublic || !encPrivate) {
        Debug::LogError("RSA: no key pair could be made");
        return;
    }
    // The halves first, the flag last: a crash in between makes the pair again next time.
    if (store.setString(kPrivateKey, *encPrivate) && store.setString(kPublicKey, *encPublic))
        store.setInt(flag, 1);
}

namespace {
// Loads a stored half; the reason when it cannot.
std::string loadStored(DES& eS, bool privateHalf, PKey& key) {
    // An empty string means success. That works because keyFromXml leaves a reason in error
    // whenever it fails.
    auto& store = KeyValueStore::shared();
    const char* name = privateHalf ? RSA::kPrivateKey : RSA::kPublicKey;
    const std::string what = privateHalf ? "private" : "public";
    if (!store.hasKey(name)) return "no " + what + " key stored";
    auto xml = eS.Decode(store.getString(name));
    if (!xml) return "the stored " + what + " key does not decipher";
    std::string error;
    if (!keyFromXml(*xml, privateHalf, key, error)) return error;
    return {};
}
}  // namespace

RsaResult RSA::Encode(std::string_view text) {
    // The first use makes the keys. If that fails it is just logged there, and the caller gets the
    // reason from loadStored instead.
    SetUpKeys();
    PKey key;
    if (auto error = loadStored(eS, false, key); !error.empty()) return {std::nullopt, error};
    // The padding takes 11 bytes of the 256 in a 2048-bit block, leaving 245, so 122 units of two
    // bytes fit. A character outside the 16-bit range uses two of them.
    auto out = rsaRun(key.p, true, Utf8ToUtf16Le(text));
    if (!out) return {std::nullopt, "the text is too long for one RSA block (at most 122 UTF-16 units)"};
    return {Base64::Encode(*out), {}};
}

RsaResult RSA::Decode(std::string_view text) {
    // No keys are made here: a fresh pair could not read a text enciphered with an earlier one.
    PKey key;
    if (auto error = loadStored(eS, true, key); !error.empty()) return {std::nullopt, error};
    auto bytes = Base64::Decode(text);
    if (!bytes) return {std::nullopt, "not Base64"};
    auto out = rsaRun(key.p, false, *bytes);
    if (!out) return {std::nullopt, "the text was not enciphered with this key"};
    return {Utf16LeToUtf8(*out), {}};
}

// ---- MD5

const std::string Md5Mgr::kSalt = CORVEL_MD5_SALT;

Md5Mgr& Md5Mgr::Ins() {
    static thread_local Md5Mgr m;
    return m;
}

std::string Md5Mgr::Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // n comes back as 16 for MD5, so a good result has 32 hex digits; an empty string means the
    // digest failed.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr) != 1) return {};
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

void Md5Mgr::Init() {
    // The salt follows the package id; another order would give a different key.
    CommonKey = Md5Hex(Platform::instance().app().packageId + kSalt);
}

}  // namespace corvel
