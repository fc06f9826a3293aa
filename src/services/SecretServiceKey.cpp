/*
 * Keeps an install key as a hex password in the desktop's secret service and finds it again by an
 * id derived from the key itself. Keep returns a row, a fixed prefix plus that id, which Recover
 * and Forget later take to name the item. Recover separates a key that cannot be had now from one
 * that is gone or wrong, so a locked keyring is not mistaken for a lost key. The calls are
 * synchronous and block until the service answers.
 */
#include "services/SecretServiceKey.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace corvel {
namespace {

const SecretSchema* Schema() {
    // Built once and kept for the life of the process, so the returned pointer stays valid. The
    // entry with the null name ends the attribute list.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "com.corvel.Puzzle.InstallKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"record", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// Takes a null error too, since libsecret can return nothing without setting one; the fallback
// text then serves as the reason.
std::string Reason(const GError* e, const char* fallback) {
    return e && e->message ? std::string(e->message) : std::string(fallback);
}

// Without a session bus GIO would try to start one through X11; a game must not do that.
bool SessionBusKnown() {
    // An address that is set but empty counts as unset, and the runtime directory is then tried
    // for its bus socket.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return run && *run && std::filesystem::exists(std::filesystem::path(run) / "bus", ec);
}

// High nibble first, in lower case: the byte 0x3f becomes "3f".
std::string Hex(const unsigned char* data, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kHex[data[i] >> 4]);
        out.push_back(kHex[data[i] & 15]);
    }
    return out;
}

// Accepts only what Hex writes: exactly 2 * n lower-case digits. On a bad digit, out may already
// be partly filled.
bool FromHex(std::string_view text, unsigned char* out, std::size_t n) {
    if (text.size() != 2 * n) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

// The row must start with the prefix. It is not checked here, and substr throws when the row is
// shorter than the prefix.
std::string_view IdOf(std::string_view row) {
    return row.substr(InstallKeyCustody::kSecretServiceRow.size());
}

}  // namespace

bool SecretServiceKey::Reachable(std::string& why) {
    if (!SessionBusKnown()) {
        why = "no session bus";
        return false;
    }
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    Error error(raw);
    if (!service) {
        why = Reason(error.get(), "the secret service does not answer");
        return false;
    }
    // Only the answer matters here; the reference is dropped and later calls obtain the service
    // themselves.
    g_object_unref(service);
    return true;
}

// Returns the row to store, or an empty string with the reason in why. The item is filed under the
// key's own id, which is what lets Recover check the key it gets back.
std::string SecretServiceKey::Keep(const Key& key, std::string& why) {
    const std::string id = RecordIdOf(key);
    if (id.empty()) {
        why = "no item name for the key";
        return {};
    }
    std::string secret = Hex(key.data(), key.size());
    GError* raw = nullptr;
    const gboolean ok =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Corvel Puzzle player record key",
                                   secret.c_str(), nullptr, &raw, "record", id.c_str(), nullptr);
    // Wipes the hex copy of the key before either return, whether or not the store succeeded.
    OPENSSL_cleanse(secret.data(), secret.size());
    Error error(raw);
    if (!ok) {
        why = Reason(error.get(), "the secret service did not keep the key");
        return {};
    }
    return std::string(kSecretServiceRow) + id;
}

// Returns early with the outcome left at its default when the row is malformed, the item is absent
// or its content does not match. Unreachable is set when the service could not give a definite
// answer.
InstallKeyCustody::Recovered SecretServiceKey::Recover(std::string_view row) {
    Recovered r;
    const std::string id(IdOf(row));
    // An id is 32 lower-case hex digits. Anything else is turned down before the bus is touched.
    if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) {
        r.why = "the row does not name an item";
        return r;
    }
    if (!SessionBusKnown()) {
        r.outcome = Outcome::Unreachable;
        r.why = "no session bus";
        return r;
    }
    GError* raw = nullptr;
    gchar* secret =
        secret_password_lookup_nonpageable_sync(Schema(), nullptr, &raw, "record", id.c_str(), nullptr);
    Error error(raw);
    // An error says nothing about whether the item exists, so it must not be reported as a missing
    // key.
    if (error) {
        r.outcome = Outcome::Unreachable;
        r.why = Reason(error.get(), "the secret service refused the key");
        return r;
    }
    if (!secret) {
        // A locked item is not answered; only an item that is not there at all is gone.
        GError* searchRaw = nullptr;
        // Asks for matching items without requesting an unlock or their secrets, so a locked item
        // still shows up in the list.
        GList* items = secret_password_search_sync(Schema(), SECRET_SEARCH_ALL, nullptr, &searchRaw, "record",
                                                   id.c_str(), nullptr);
        Error searchError(searchRaw);
        const bool present = items != nullptr;
        g_list_free_full(items, g_object_unref);
        if (searchError || present) {
            r.outcome = Outcome::Unreachable;
            r.why = searchError ? Reason(searchError.get(), "the secret service cannot be searched")
                                : "the key's item is locked";
        } else {
            r.why = "the secret service has no item " + id;
        }
        return r;
    }
    const bool parsed = FromHex(secret, r.key.data(), r.key.size());
    secret_password_free(secret);
    // The id is computed again from the recovered key. A well-formed secret that belongs to
    // another record is therefore refused and wiped.
    if (!parsed || RecordIdOf(r.key) != id) {
        OPENSSL_cleanse(r.key.data(), r.key.size());
        r.why = "the secret service's item " + id + " holds another key";
        return r;
    }
    r.outcome = Outcome::Found;
    return r;
}

// Success means no error was raised: an item that was already absent also gives true, so the call
// can be repeated.
bool SecretServiceKey::Forget(std::string_view row, std::string& why) {
    if (!IsSecretServiceRow(row)) {
        why = "not a secret-service row";
        return false;
    }
    const std::string id(IdOf(row));
    GError* raw = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &raw, "record", id.c_str(), nullptr);
    Error error(raw);
    if (error) {
        why = Reason(error.get(), "the item could not be removed");
        return false;
    }
    return true;
}

}  // namespace corvel
