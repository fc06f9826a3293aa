// Text ciphers, the RSA key pair of an install, MD5 and Base64.
#include <gtest/gtest.h>

#include "crypto/Cryptography.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"

using namespace corvel;

namespace {

// The parameter takes exactly eight characters plus the terminator, so a literal of another length
// does not compile. The terminator is not copied into the block.
DES::Block B(const char (&t)[9]) {
    DES::Block b{};
    for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(t[i]);
    return b;
}

TEST(Base64, EncodesAndRefusesWhatIsNotBase64) {
    // The lengths cover both kinds of padding and none. The last entry holds a zero byte, so its
    // length is given; built from the pointer alone, the string would stop after two bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\0", 3), "//4A"},
    };
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Base64::Encode(plain), b64);
        EXPECT_EQ(Base64::Decode(b64), plain) << b64;
    }
    EXPECT_EQ(Base64::Decode("Zm9v\nYg=="), "foob");  // line breaks are skipped
    for (const char* bad : {"Zg=", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v", "_%_A"})
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST(AES, KnownAnswersAndRoundTrips) {
    AES aes("0123456789abcdef");
    // Made with: printf 'Hello, Corvel!' | openssl enc -aes-128-ecb -K <hex of the key> -base64
    EXPECT_EQ(aes.Encode("Hello, Corvel!"), "LKCVaAGtI9QKnXq1NNwuqg==");
    EXPECT_EQ(aes.Encode("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"), "lHnqxR6wbhO/W8SSQNP6iw==");
    EXPECT_EQ(aes.Decode("LKCVaAGtI9QKnXq1NNwuqg=="), "Hello, Corvel!");
    // AES refuses an empty text in both directions, whereas DES below turns one into a block of
    // padding and back.
    EXPECT_FALSE(aes.Encode(""));
    EXPECT_FALSE(aes.Decode(""));
    EXPECT_FALSE(aes.Decode("not base64!"));
    EXPECT_FALSE(aes.Decode("AKCVaAGtI9QKnXq1NNwuqg=="));  // one byte changed: the padding fails
    AES built;                                             // the build's key
    // The texts cover a single byte, exactly one 16-byte block, many blocks and multi-byte
    // characters. The exact block matters because the padding then has no room left in it.
    for (const std::string& text :
         {std::string("a"), std::string("exactly16bytes!!"), std::string("Salamat po / Terima kasih"),
          std::string(1000, 'x'), std::string("\xe4\xbd\xa0\xe5\xa5\xbd")}) {
        auto enc = built.Encode(text);
        ASSERT_TRUE(enc);
        EXPECT_EQ(built.Decode(*enc), text);
    }
}

TEST(DES, KnownAnswersAndTheSlashStandIn) {
    DES des(B("Cv7pQ2xL"), B("Ib5nK1sE"));
    // Made with: openssl enc -des-cbc -provider legacy -provider default -K .. -iv .. -base64
    EXPECT_EQ(des.Encode("Hello, Corvel!"), "pqnuWGCJExjzgVzcZ/kq7A==");
    EXPECT_EQ(des.Decode("pqnuWGCJExjzgVzcZ/kq7A=="), "Hello, Corvel!");
    // The same ciphertext as above with its slash written as _%_; Decode takes either spelling,
    // while Encode writes the plain slash.
    EXPECT_EQ(des.Decode("pqnuWGCJExjzgVzcZ_%_kq7A=="), "Hello, Corvel!");
    DES other(B("12345678"), B("abcdefgh"));
    EXPECT_EQ(other.Encode(""), "WCm8Y3ZhCYk=");  // an empty text is one block of padding
    // One byte and its padding still fit a single 8-byte block, so this answer is 12 Base64
    // characters long, like the one for the empty text.
    EXPECT_EQ(other.Encode("x"), "pVzWACAfTtE=");
    EXPECT_EQ(other.Decode("WCm8Y3ZhCYk="), "");
    EXPECT_FALSE(other.Decode("not base64"));
    EXPECT_FALSE(other.Decode("pqnuWGCJExjzgVzcZ/kq7A=="));  // another key: the padding fails
}

TEST(GPCCryptography, ThreeCiphersEachWithItsOwnKey) {
    // Valid indexes run from 0 to 2, and the neighbours on both sides give null. The test uses the
    // returned pointers without deleting them.
    ICryptography* aes = GPCCryptography::Take(0);
    ICryptography* des1 = GPCCryptography::Take(1);
    ICryptography* des2 = GPCCryptography::Take(2);
    ASSERT_TRUE(aes && des1 && des2);
    EXPECT_EQ(GPCCryptography::Take(3), nullptr);
    EXPECT_EQ(GPCCryptography::Take(-1), nullptr);
    // Making a DES with the second key leaves entry 1 on the default pair.
    const auto before = des1->Encode("same text");
    // The result in before has to be taken ahead of this line. If DES objects shared their key, a
    // later first encoding would already use the second key and the comparison would prove
    // nothing.
    DES second(DES::KEY2, DES::IV);
    EXPECT_EQ(des1->Encode("same text"), before);
    EXPECT_EQ(des1->Encode("same text"), DES().Encode("same text"));
    EXPECT_EQ(des2->Encode("same text"), second.Encode("same text"));
    EXPECT_NE(des1->Encode("same text"), des2->Encode("same text"));
    EXPECT_EQ(des2->Decode(*des2->Encode("round trip")), "round trip");
    EXPECT_EQ(aes->Decode(*aes->Encode("round trip")), "round trip");
}

TEST(Utf16, RoundTripsAndReplacesBrokenSequences) {
    // U+0041 becomes 41 00 and U+00E9 becomes e9 00, low byte first. The expected length is
    // spelled out because of the zero bytes.
    EXPECT_EQ(Utf8ToUtf16Le("A\xc3\xa9"), std::string("A\0\xe9\0", 4));
    // U+1F600 less 0x10000 is 0xF600: its upper bits give D800 + 3D = D83D and its low ten bits
    // DC00 + 200 = DE00, each stored low byte first.
    EXPECT_EQ(Utf8ToUtf16Le("\xf0\x9f\x98\x80"), std::string("\x3d\xd8\x00\xde", 4));  // a surrogate pair
    // A byte that cannot start a UTF-8 sequence becomes U+FFFD, the replacement character, as does
    // the lone surrogate in the other direction below.
    EXPECT_EQ(Utf8ToUtf16Le("\xff"), std::string("\xfd\xff", 2));
    for (const std::string& s :
         {std::string(), std::string("abc"), std::string("\xe2\x82\xac 5"), std::string("\xf0\x9f\x98\x80!")})
        EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(s)), s);
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xd8", 2)), "\xef\xbf\xbd");  // a lone surrogate
}

// Opens a store in a new folder for each test, so none inherits a key pair from another. TearDown
// closes the store before the folder member is destroyed.
class RSATest : public ::testing::Test {
  protected:
    void SetUp() override { KeyValueStore::open(dir.path() / "prefs.db"); }
    void TearDown() override { KeyValueStore::closeShared(); }
    corvel::testing::TempDir dir;
};

TEST_F(RSATest, TheKeyPairIsMadeOncePerInstall) {
    auto& store = KeyValueStore::shared();
    EXPECT_FALSE(store.hasKey(RSA::kPublicKey));
    auto a = RSA().Encode("cash-out account 0917 555 0101");
    ASSERT_TRUE(a) << a.error;
    const std::string pub = store.getString(RSA::kPublicKey), priv = store.getString(RSA::kPrivateKey);
    EXPECT_EQ(store.getInt(RSA::InstalledFlagKey()), 1);
    EXPECT_EQ(RSA::InstalledFlagKey(), "packetcom.corvel.puzzle");
    // The halves are kept DES-enciphered with the second key, in the key-value XML form.
    auto pubXml = DES(DES::KEY2, DES::IV).Decode(pub);
    ASSERT_TRUE(pubXml);
    EXPECT_EQ(pubXml->rfind("<RSAKeyValue><Modulus>", 0), 0u);
    // The private exponent must not appear in the public half; the private half is recognised
    // below by one of its CRT values.
    EXPECT_EQ(pubXml->find("<D>"), std::string::npos);
    auto privXml = DES(DES::KEY2, DES::IV).Decode(priv);
    ASSERT_TRUE(privXml);
    EXPECT_NE(privXml->find("<InverseQ>"), std::string::npos);

    // A second RSA object encodes here, so the unchanged store entries below show that it took up
    // the existing pair.
    auto b = RSA().Encode("\xe4\xbd\xa0\xe5\xa5\xbd");
    ASSERT_TRUE(b);
    EXPECT_EQ(store.getString(RSA::kPublicKey), pub);  // reused, not made again
    EXPECT_EQ(store.getString(RSA::kPrivateKey), priv);
    EXPECT_NE(*a.text, *b.text);
    EXPECT_EQ(RSA().Decode(*a.text).text, "cash-out account 0917 555 0101");
    EXPECT_EQ(RSA().Decode(*b.text).text, "\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_EQ(Base64::Decode(*a.text)->size(), 256u);  // one 2048-bit block
}

TEST_F(RSATest, FailuresAreAnsweredAsErrors) {
    RSA rsa;
    EXPECT_FALSE(rsa.Decode("AAAA"));  // no key pair yet
    ASSERT_TRUE(rsa.Encode("x"));
    EXPECT_FALSE(rsa.Decode("not base64!"));
    // The right length for one 2048-bit block but not something Encode produced, so size alone
    // does not make a ciphertext acceptable.
    EXPECT_FALSE(rsa.Decode(Base64::Encode(std::string(256, '\1'))));
    // PKCS #1 v1.5 padding takes at least 11 of the 256 bytes, leaving 245. At two bytes a letter,
    // 123 letters need 246 and fail, while 122 need 244 and pass.
    auto tooLong = rsa.Encode(std::string(123, 'a'));  // 246 bytes of UTF-16
    EXPECT_FALSE(tooLong);
    EXPECT_NE(tooLong.error, "");
    EXPECT_TRUE(rsa.Encode(std::string(122, 'a')));
    // Encoded while the pair is still good, so the failure below comes from the damaged private
    // half and not from the ciphertext.
    const std::string enc = *rsa.Encode("x").text;
    KeyValueStore::shared().setString(RSA::kPrivateKey, "garbage");
    auto r = RSA().Decode(enc);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error, "");
}

TEST_F(RSATest, AMissingPublicHalfIsMadeAgainFromThePrivateOne) {
    // The flag alone does not count as a key pair, and a readable private half is never replaced.
    auto enc = RSA().Encode("kept");
    ASSERT_TRUE(enc);
    auto& store = KeyValueStore::shared();
    const std::string priv = store.getString(RSA::kPrivateKey);
    // Only the public half goes; the installed flag and the private half stay. Encode has to
    // restore it to match the old private half, or the text enciphered earlier could no longer be
    // read.
    store.deleteKey(RSA::kPublicKey);
    EXPECT_TRUE(RSA().Encode("again"));
    EXPECT_TRUE(store.hasKey(RSA::kPublicKey));
    EXPECT_EQ(store.getString(RSA::kPrivateKey), priv);
    EXPECT_EQ(RSA().Decode(*enc.text).text, "kept");
}

TEST(Md5Mgr, CommonKeyIsTheHexMd5OfPackageAndSalt) {
    EXPECT_EQ(Md5Mgr::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Mgr::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Mgr::kSalt.size(), 32u);
    Md5Mgr& m = Md5Mgr::Ins();
    // The key is empty until Init runs. Ins() hands out a shared object, so this holds only if
    // nothing earlier in the same process has called Init.
    EXPECT_EQ(m.CommonKey, "");
    m.Init();
    EXPECT_EQ(m.CommonKey, Md5Mgr::Md5Hex("com.corvel.puzzle" + Md5Mgr::kSalt));
    EXPECT_EQ(m.CommonKey.size(), 32u);
    EXPECT_EQ(m.EncryptPackage("data"), "data");
    EXPECT_EQ(m.DecryptString("value"), "value");
}

}  // namespace
