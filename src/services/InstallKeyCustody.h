#pragma once
// Who keeps the obscured store's per-install key. The store keeps one row, "vexoObscuredKey",
// that says how to get the key back: the key itself wrapped with the build secret (the data
// folder keeps it: `WrappedInstallKey`), or the name of an item in the desktop's secret service
// (`SecretServiceKey`), which keeps the key out of the data folder and the binary.
//
// Main thread only; the secret service answers synchronously at the store's load.
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace corvel {

class InstallKeyCustody {
  public:
    using Key = std::array<unsigned char, 32>;
    // A row of this form names an item in the secret service; any other row is a wrapped key.
    static constexpr std::string_view kSecretServiceRow = "secret-service:";

    enum class Outcome {
        Found,
        Missing,      // the row is unreadable, or the key it names is gone for good
        Unreachable,  // the key may be there but cannot be had now (no service, locked, refused)
    };
    struct Recovered {
        Outcome outcome = Outcome::Missing;
        Key key{};
        bool olderForm = false;  // a row written before the record kept a manifest
        std::string why;         // when not found; never holds key material
    };

    virtual ~InstallKeyCustody() = default;
    // Can keys be kept and fetched now? `why` says why not.
    virtual bool Reachable(std::string& why) = 0;
    // Keeps the key; the row the store keeps to find it again, or empty (and `why`) on failure.
    virtual std::string Keep(const Key& key, std::string& why) = 0;
    virtual Recovered Recover(std::string_view row) = 0;

    static bool IsSecretServiceRow(std::string_view row) { return row.starts_with(kSecretServiceRow); }
    // The item name a key is kept under: a keyed hash of the key, so keeping it again after a
    // crash mid-way lands on the same item and a fetched key can be checked against its name.
    static std::string RecordIdOf(const Key& key);
};

// The data folder keeps the key, wrapped with a key derived from the build setting
// CORVEL_STORE_SECRET (anyone with the binary and the folder can unwrap it: docs/SECURITY.md).
class WrappedInstallKey final : public InstallKeyCustody {
  public:
    bool Reachable(std::string&) override { return true; }
    std::string Keep(const Key& key, std::string& why) override;
    Recovered Recover(std::string_view row) override;
};

// No secret service in this run (tests, tools, --key-store file): nothing is kept there, and a
// record whose key is there cannot be opened.
class NoSecretService final : public InstallKeyCustody {
  public:
    bool Reachable(std::string& why) override;
    std::string Keep(const Key& key, std::string& why) override;
    Recovered Recover(std::string_view row) override;
};

}  // namespace corvel
