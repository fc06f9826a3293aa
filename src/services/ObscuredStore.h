#pragma once
// The obscured (tamper-resistant) store: typed int, bool, float, text and 64-bit slots kept
// inside the engine key-value store. Neither key names nor values can be read in the file:
// a slot's stored key is a keyed hash of its name, its value is sealed with AES-256-GCM and
// bound to that stored key, so an edited value, or another slot's value copied over it, fails
// authentication. Such a slot reads as the caller's default, is logged, and raises the tamper
// signal. The per-install key lives in the desktop's secret service when one can be reached, else
// in the store wrapped with the build's store secret (InstallKeyCustody.h); a key the store kept
// moves to the secret service when one appears.
//
// Every sealed value carries its write sequence, and a sealed manifest lists each slot with the
// sequence of its last write (written in the same transaction). An older value copied back over
// a slot, a slot deleted from the file, or a value the record never wrote reads as the default
// and raises the tamper signal. Such a slot stays untrusted (marked so in the manifest, across
// restarts) until the record writes it again; a lost manifest leaves every slot untrusted, its
// value readable but not vouched for. Callers read their safe side for untrusted claim slots
// (docs/SECURITY.md). A whole data folder copied back cannot be told from the real
// one on the device (docs/SECURITY.md). Nothing unreadable is overwritten: a broken install key
// or a value that fails its check is kept aside under "<key>.broken" (numbered when taken).
//
// Main thread only. Decoded values are cached; the cache follows the shared key-value store
// (reopen, wipe).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/InstallKeyCustody.h"
#include "services/Sealing.h"

namespace corvel {

class ObscuredStore {
  public:
    static constexpr const char* kInstallKeyName = "vexoObscuredKey";
    static constexpr const char* kManifestKey = "~manifest";

    // The decoded contents of a sealed value or of the manifest (after authentication); public
    // for the fuzz targets. Nullopt when the bytes do not have the form.
    struct Decoded {
        std::uint8_t slot = 0;
        std::uint64_t sequence = 0;  // 0: written before sequences existed
        std::int64_t number = 0;
        float real = 0.0f;
        std::string text;
    };
    static std::optional<Decoded> DecodeValue(std::string_view plain, bool withSequence);
    struct Manifest {
        std::uint64_t next = 1;
        std::map<std::string, std::uint64_t, std::less<>> sequences;  // storage key -> last write
    };
    static std::optional<Manifest> DecodeManifest(std::string_view plain);
    static std::string EncodeManifest(const Manifest& manifest);

    static ObscuredStore& shared();

    // Where install keys go besides the data folder: the secret service (null: none, the
    // default). The key is looked up again at the next access.
    void useSecretService(std::unique_ptr<InstallKeyCustody> custody);
    // False, with what to tell the player, when the record's key cannot be had now (kept in a
    // secret service that cannot be reached); nothing is read or written then.
    bool keyAvailable(std::string& why);

    int getInt(std::string_view key, int defaultValue = 0);
    bool getBool(std::string_view key, bool defaultValue = false);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = {});
    std::int64_t getLong(std::string_view key, std::int64_t defaultValue = 0);

    // Present and authentic with the asked type; nullopt otherwise (a broken slot also signals).
    std::optional<int> tryGetInt(std::string_view key);
    std::optional<std::string> tryGetString(std::string_view key);

    // False (logged, old value kept) when sealing or the disk write failed.
    bool setInt(std::string_view key, int value);
    bool setBool(std::string_view key, bool value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool setLong(std::string_view key, std::int64_t value);

    // A slot that exists counts, even when its value no longer authenticates.
    bool hasKey(std::string_view key);
    // False for a slot that was edited, replayed, deleted, or cannot be vouched for since the
    // manifest was lost, until it is written again. A slot never written is trusted (absent).
    bool trusted(std::string_view key);
    bool deleteKey(std::string_view key);

    // Tamper signal: called with the slot name whose stored value failed authentication or was
    // deleted (once, when it is first found: the manifest remembers it), with kManifestKey when
    // the manifest was lost, or with kInstallKeyName when the install key was broken.
    using TamperListener = std::function<void(std::string_view key)>;
    int addTamperListener(TamperListener listener);
    void removeTamperListener(int id);
    int tamperCount() const { return tamperCount_; }
    // The slots signalled so far (the first few), for a listener that came later.
    const std::vector<std::string>& tamperedSlots() const { return tampered_; }

    // The key under which a slot lives in the key-value store (tests inspect the file).
    std::string storageKeyOf(std::string_view key);

    ObscuredStore(const ObscuredStore&) = delete;
    ObscuredStore& operator=(const ObscuredStore&) = delete;
    ~ObscuredStore();

  private:
    ObscuredStore();

    enum class Slot : std::uint8_t { Int = 1, Bool = 2, Float = 3, Text = 4, Long = 5 };
    // Unverified: authentic, but listed as untrusted (the manifest was lost). Deleted: listed,
    // and gone from the file.
    enum class State : std::uint8_t { Unloaded, Absent, Valid, Broken, Unverified, Deleted };
    // A manifest sequence with this bit marks its slot untrusted.
    static constexpr std::uint64_t kUntrusted = 1ull << 63;
    // Listed (untrusted) once a manifest was lost: a row missing since cannot be vouched for
    // either. Not a storage key (those begin with '~').
    static constexpr const char* kManifestLost = "!lost";
    struct Entry {
        std::string storageKey;
        State state = State::Unloaded;
        Slot slot = Slot::Int;
        std::int64_t number = 0;
        float real = 0.0f;
        std::string text;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    void sync();
    bool loadInstallKey();
    void loadManifest();
    bool writeManifest();
    bool writeHeldManifest();
    void keepAside(const std::string& storageKey, std::string_view bytes);
    Entry& entry(std::string_view key);
    const Entry* valid(std::string_view key, Slot slot);
    bool store(std::string_view key, Slot slot, std::int64_t number, float real, std::string_view text);
    static bool holds(const Entry& e, std::int64_t number, float real, std::string_view text);
    void signalTamper(std::string_view key);
    // Marks a slot untrusted in the manifest (kept at once); false when it already was.
    bool distrust(const std::string& storageKey);

    std::uint64_t generation_ = 0;
    bool loaded_ = false;
    bool ready_ = false;
    std::unique_ptr<InstallKeyCustody> secret_;
    std::string keyProblem_;
    unsigned char valueKey_[32] = {};
    sealing::Sealer sealer_;  // under valueKey_
    unsigned char nameKey_[32] = {};
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
    std::vector<std::pair<int, TamperListener>> listeners_;
    int nextListenerId_ = 1;
    int tamperCount_ = 0;
    std::vector<std::string> tampered_;
    Manifest manifest_;
    bool manifestExpected_ = false;  // the install key says a manifest was kept
    // The manifest has changed since it was last written; it is written once, as the store's
    // batch commits (a move's many writes re-seal it once).
    bool manifestHeld_ = false;
};

}  // namespace corvel
