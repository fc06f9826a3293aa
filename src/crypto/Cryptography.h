#pragma once
// Text ciphers and hashes beside the persistence: AES-128-ECB and single DES-CBC text ciphers
// (PKCS#7, Base64 text), an RSA-2048 cipher whose key pair is made on the device and kept
// DES-enciphered in the key-value store, and the MD5 app key. Every fixed key and salt is a
// build setting. No call throws; a failure answers nullopt (RSA: with an error text).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// Standard Base64 with padding. Decoding skips white space and refuses anything else that is
// not Base64.
namespace Base64 {
std::string Encode(std::string_view bytes);
std::optional<std::string> Decode(std::string_view text);
}  // namespace Base64

class ICryptography {
  public:
    virtual ~ICryptography() = default;
    virtual std::optional<std::string> Encode(std::string_view text) = 0;
    virtual std::optional<std::string> Decode(std::string_view text) = 0;
};

class AES final : public ICryptography {
  public:
    static const std::string kDefaultKey;  // 16 characters, a build setting
    explicit AES(std::string key = kDefaultKey);
    // UTF-8 -> AES-128-ECB, PKCS#7 -> Base64; an empty text gives nullopt.
    std::optional<std::string> Encode(std::string_view text) override;
    std::optional<std::string> Decode(std::string_view text) override;

  private:
    std::string key;
};

class DES final : public ICryptography {
  public:
    using Block = std::array<unsigned char, 8>;
    static const Block KEY, IV;  // the default pair, build settings
    static const Block KEY2;     // the second fixed key
    DES() : DES(KEY, IV) {}
    // Each cipher keeps the pair it was made with.
    DES(const Block& key, const Block& iv) : key_(key), iv_(iv) {}
    // UTF-8 -> DES-CBC, PKCS#7 -> Base64.
    std::optional<std::string> Encode(std::string_view text) override;
    // "_%_" reads as "/" and "-%-" as "#" before the Base64 is decoded.
    std::optional<std::string> Decode(std::string_view text) override;

  private:
    Block key_, iv_;
};

class GPCCryptography {
  public:
    // 0: AES with its key; 1: DES with the default pair; 2: DES with the second key and the IV.
    // Null outside 0..2.
    static ICryptography* Take(int index);
};

struct RsaResult {
    std::optional<std::string> text;
    std::string error;  // why, when there is no text
    explicit operator bool() const { return text.has_value(); }
};

class RSA {
  public:
    static constexpr const char* kPublicKey = "ADEONNNMPA";
    static constexpr const char* kPrivateKey = "ADEONONMPC";
    static std::string InstalledFlagKey();  // "packet" + package id

    // Encrypts the text's UTF-16LE bytes with the stored public half (PKCS#1 v1.5) -> Base64.
    // Makes the key pair first when this install has none.
    RsaResult Encode(std::string_view text);
    // Base64 -> decrypt with the stored private half -> UTF-16LE text.
    RsaResult Decode(std::string_view text);

    // The key-value XML forms ("<RSAKeyValue><Modulus>..."), as the halves are stored.
    static std::optional<std::string> NewKeyPairXml();
    static std::optional<std::string> PublicXmlOf(const std::string& privateXml);

  private:
    void SetUpKeys();
    DES eS{DES::KEY2, DES::IV};
};

class Md5Mgr {
  public:
    static Md5Mgr& Ins();
    std::string CommonKey;
    // CommonKey = lowercase hex MD5 of (package id + the fixed salt).
    void Init();
    std::string EncryptPackage(std::string data) const { return data; }
    std::string DecryptString(std::string value) const { return value; }

    static std::string Md5Hex(std::string_view bytes);
    static const std::string kSalt;  // 32 hex digits, a build setting
};

// UTF-8 <-> UTF-16LE; broken sequences become U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);
std::string Utf16LeToUtf8(std::string_view utf16le);

}  // namespace corvel
