#pragma once
// The obscured (tamper-resistant) store: typed int, bool, float, text and 64-bit slots kept
// inside the engine key-value store. Neither key names nor values can be read in the file:
// a slot's stored key is a keyed hash of its name, its value is sealed with AES-256-GCM and
// bound to that stored key, so an edited value, or another slot's value copied over it, fails
// authentication. Such a slot reads as the caller's default, is logged, and raises the tamper
// signal. The per-install key lives in the store, wrapped with the build's store secret.
//
// Main thread only. Decoded values are cached; the cache follows the shared key-value store
// (reopen, wipe).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvel {

class ObscuredStore {
  public:
    static constexpr const char* kInstallKeyName = "vexoObscuredKey";

    static ObscuredStore& shared();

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
    bool deleteKey(std::string_view key);

    // Tamper signal: called with the slot name whose stored value failed authentication
    // (once per slot per load), or with kInstallKeyName when the install key was broken.
    using TamperListener = std::function<void(std::string_view key)>;
    int addTamperListener(TamperListener listener);
    void removeTamperListener(int id);
    int tamperCount() const { return tamperCount_; }

    // The key under which a slot lives in the key-value store (tests inspect the file).
    std::string storageKeyOf(std::string_view key);

    ObscuredStore(const ObscuredStore&) = delete;
    ObscuredStore& operator=(const ObscuredStore&) = delete;

  private:
    ObscuredStore() = default;

    enum class Slot : std::uint8_t { Int = 1, Bool = 2, Float = 3, Text = 4, Long = 5 };
    enum class State : std::uint8_t { Unloaded, Absent, Valid, Broken };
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
    Entry& entry(std::string_view key);
    const Entry* valid(std::string_view key, Slot slot);
    bool store(std::string_view key, Slot slot, std::int64_t number, float real, std::string_view text);
    void signalTamper(std::string_view key);

    std::uint64_t generation_ = 0;
    bool ready_ = false;
    unsigned char valueKey_[32] = {};
    unsigned char nameKey_[32] = {};
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
    std::vector<std::pair<int, TamperListener>> listeners_;
    int nextListenerId_ = 1;
    int tamperCount_ = 0;
};

}  // namespace corvel
