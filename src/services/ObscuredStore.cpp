/*
 * Stores typed values in KeyValueStore as sealed rows and notices rows that were changed, copied
 * back or deleted from outside. A per-install key yields one key for sealing values and one for
 * hashing key names into row names, while a sealed manifest lists the sequence number each row
 * should carry. Reads and writes go through entry, which first has sync reload key and manifest if
 * the underlying store was replaced, then judges the row once and caches the verdict. A write
 * updates the manifest in memory and marks it held; the before-commit hook then stores it in the
 * same transaction as the value.
 */
#include "services/ObscuredStore.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/KeyValueStore.h"
#include "services/Sealing.h"

namespace corvel {
namespace {

using sealing::kFormat;
using sealing::kFormatV1;
using sealing::kKeyLen;
// Only 16 of the 32 MAC bytes name a row. They encode to 22 characters, so a row name has 23 with
// its leading tilde.
constexpr std::size_t kStorageHashBytes = 16;

using sealing::Hmac;
using sealing::Open;

// Encodes without padding. The single byte FF gives 6 bits for "_", then the 2 bits left are
// shifted up by 4 for "w". The alphabet has no dot, and loadManifest relies on that to tell slot
// rows from rows kept aside.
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

// Writes the low bytes first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00
// 00. Bits beyond the given width are dropped.
void putLE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller must have checked that the bytes are there. Each goes through unsigned char, since a
// signed 0x80 would spread its sign over the higher bytes.
std::uint64_t getLE(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

// Each thread gets its own instance, so cached entries, the manifest in memory and the listeners
// are not shared between threads.
ObscuredStore& ObscuredStore::shared() {
    static thread_local ObscuredStore store;
    return store;
}

ObscuredStore::ObscuredStore() {
    // The hook captures this, which is why the destructor has to take it out again.
    KeyValueStore::setBeforeCommit([this] { return writeHeldManifest(); });
}

ObscuredStore::~ObscuredStore() {
    KeyValueStore::setBeforeCommit({});
}

void ObscuredStore::useSecretService(std::unique_ptr<InstallKeyCustody> custody) {
    secret_ = std::move(custody);
    loaded_ = false;  // the key is looked up again at the next access
}

// why is written only when the answer is false.
bool ObscuredStore::keyAvailable(std::string& why) {
    sync();
    if (!ready_) why = keyProblem_.empty() ? "the install key could not be made" : keyProblem_;
    return ready_;
}

void ObscuredStore::sync() {
    KeyValueStore& kv = KeyValueStore::shared();
    // The generation tells whether the store was reopened or rolled back; what was cached from the
    // former contents, including a held manifest, is then dropped.
    if (loaded_ && kv.generation() == generation_) return;
    entries_.clear();
    manifestHeld_ = false;
    generation_ = kv.generation();
    // Set whatever loadInstallKey returns, so a failed load is not repeated at each access but
    // waits for another generation or another custody.
    loaded_ = true;
    ready_ = loadInstallKey();
}

// The key row decides the course. A recovered key is used; one that is out of reach for now
// returns false with nothing written; one that is lost or of the wrong kind is moved aside and
// replaced by a new random key; with no row a new key is made without a tamper signal. True means
// that this run can seal and open values, even if the key could not be stored.
bool ObscuredStore::loadInstallKey() {
    using Outcome = InstallKeyCustody::Outcome;
    KeyValueStore& kv = KeyValueStore::shared();
    sealer_.clear();
    WrappedInstallKey wrapped;
    NoSecretService none;
    InstallKeyCustody& secret = secret_ ? *secret_ : none;
    keyProblem_.clear();
    manifestExpected_ = false;
    InstallKeyCustody::Key install{};
    bool have = false, olderForm = false, inSecret = false;
    if (const std::string* row = kv.findString(kInstallKeyName)) {
        inSecret = InstallKeyCustody::IsSecretServiceRow(*row);
        // The row's own form picks the custody that reads it, whichever one is set now.
        auto found = (inSecret ? secret : wrapped).Recover(*row);
        if (found.outcome == Outcome::Found) {
            install = found.key;
            OPENSSL_cleanse(found.key.data(), found.key.size());
            have = true;
            olderForm = found.olderForm;
            // A key row of the current form is stored together with a manifest, so a missing
            // manifest is then tampering. A record of the older form has none to miss.
            manifestExpected_ = !olderForm;
        } else if (found.outcome == Outcome::Unreachable) {
            // Nothing is written: the record stays whole for when its key can be had again.
            keyProblem_ =
                "the player record's key is kept in the desktop's secret service, which cannot give it now "
                "(" +
                found.why + ")";
            Debug::LogError("obscured store: " + keyProblem_);
            return false;
        } else {
            // Everything sealed with the old key is unreadable now; its bytes are kept, never written over.
            Debug::LogError("obscured store: the install key cannot be recovered (" + found.why +
                            "); it is kept aside and a new record is started");
            keepAside(kInstallKeyName, *row);
            signalTamper(kInstallKeyName);
            // The key made below is a new one and not in the secret service yet, so the placing
            // step must run for it.
            inSecret = false;
        }
    } else if (kv.hasKey(kInstallKeyName)) {
        Debug::LogError(
            "obscured store: the install key has the wrong kind; it is kept aside and a new record is "
            "started");
        // The row is no string, and which number kind it holds is not known here, so both readings
        // are saved.
        keepAside(kInstallKeyName, "int " + std::to_string(kv.getInt(kInstallKeyName)) + " float " +
                                       std::to_string(kv.getFloat(kInstallKeyName)));
        signalTamper(kInstallKeyName);
    }
    const bool fresh = !have;
    // RAND_bytes reports success only as 1; its failures are 0 or -1, so testing for non-zero
    // would let one through.
    if (fresh && RAND_bytes(install.data(), static_cast<int>(install.size())) != 1) {
        Debug::LogError("obscured store: no random bytes for an install key");
        return false;
    }
    sealer_.clear();
    // Sealing and naming each get their own key under their own label. Changing a label would
    // change its key: existing values could no longer be opened, or their rows no longer found.
    if (!Hmac(install.data(), kKeyLen, "value v1", valueKey_) ||
        !Hmac(install.data(), kKeyLen, "name v1", nameKey_) || !sealer_.setKey(valueKey_)) {
        OPENSSL_cleanse(install.data(), install.size());
        Debug::LogError("obscured store: key derivation failed");
        return false;
    }
    // The key row to write (empty: it stays). A key the data folder keeps goes to the secret
    // service when one can be reached; it is the same key, so nothing sealed changes.
    std::string row;
    if (!inSecret) {
        std::string why;
        if (secret.Reachable(why)) {
            row = secret.Keep(install, why);
            if (!row.empty()) {
                // The key is read back before the row is relied on. If the service returned a
                // different key, replacing the old row would leave the record without a key that
                // opens it.
                auto check = secret.Recover(row);
                if (check.outcome != Outcome::Found || check.key != install) {
                    why = check.why.empty() ? "it gave back another key" : check.why;
                    row.clear();
                }
                OPENSSL_cleanse(check.key.data(), check.key.size());
            }
        }
        if (!row.empty()) {
            Debug::Log(fresh ? "obscured store: the install key is kept in the desktop's secret service"
                             : "obscured store: the install key moved to the desktop's secret service");
        } else {
            Debug::LogWarning("obscured store: no secret service for the install key (" + why +
                              "); it stays in the data folder, wrapped with the build secret");
            // A key already wrapped in the current form keeps its row; only a new key or one of
            // the older form is wrapped again.
            if (fresh || olderForm) row = wrapped.Keep(install, why);
            if ((fresh || olderForm) && row.empty()) {
                OPENSSL_cleanse(install.data(), install.size());
                Debug::LogError("obscured store: " + why);
                return false;
            }
        }
    }
    OPENSSL_cleanse(install.data(), install.size());
    if (fresh || olderForm) {
        // A new record starts with an empty manifest; an older one gets one for what it holds.
        manifest_ = {};
        if (olderForm) loadManifest();
        // Key row and manifest share a batch, because a key row of the current form without its
        // manifest would look like tampering at the next start.
        KeyValueStore::Batch batch(kv);
        if (!kv.setString(kInstallKeyName, row) || !writeManifest() || !batch.commit())
            Debug::LogError(
                "obscured store: the install key could not be stored; this run's values will not "
                "be readable after a restart");
        // True even after a failed store: the keys are in memory, so the values work until the run
        // ends.
        manifestExpected_ = true;
        return true;
    }
    loadManifest();
    // Failing here leaves the wrapped key in its row; the next start moves it again, to the same item.
    if (!row.empty() && !kv.setString(kInstallKeyName, row))
        Debug::LogError(
            "obscured store: the install key's new place could not be noted; the data folder keeps it");
    return true;
}

// Copies the bytes under the first free name: "x.broken", then "x.broken-2", "x.broken-3". An
// earlier copy is not overwritten, and the original row stays for the caller to replace.
void ObscuredStore::keepAside(const std::string& storageKey, std::string_view bytes) {
    KeyValueStore& kv = KeyValueStore::shared();
    std::string aside = storageKey + ".broken";
    for (int n = 2; kv.hasKey(aside); ++n) aside = storageKey + ".broken-" + std::to_string(n);
    if (!kv.setString(aside, bytes)) Debug::LogError("obscured store: cannot keep " + storageKey + " aside");
}

// The manifest as stored, or one rebuilt from the values that authenticate (an older record, or
// one whose manifest is gone or broken: the latter two are tampering).
void ObscuredStore::loadManifest() {
    KeyValueStore& kv = KeyValueStore::shared();
    if (const std::string* blob = kv.findString(kManifestKey)) {
        if (auto plain = Open(valueKey_, kManifestKey, *blob)) {
            if (auto m = DecodeManifest(*plain)) {
                manifest_ = std::move(*m);
                return;
            }
        }
        Debug::LogError("obscured store: the manifest does not authenticate; it is kept aside and rebuilt");
        keepAside(kManifestKey, *blob);
        signalTamper(kManifestKey);
    } else if (manifestExpected_) {
        Debug::LogError("obscured store: the manifest is missing; it is rebuilt from the values present");
        signalTamper(kManifestKey);
    }
    // An older record's values are vouched for by their seals alone; after a lost manifest none
    // of them can be (any of them may be an older copy), so all are listed untrusted.
    const std::uint64_t flag = manifestExpected_ ? kUntrusted : 0;
    // Rebuilding starts from nothing, so rows that do not open below stay unlisted, and entry
    // later reports them as broken.
    manifest_ = {};
    // Nor is a row missing now (it may have been deleted with the manifest).
    if (flag) manifest_.sequences[kManifestLost] = kUntrusted;
    for (const std::string& key : kv.keys()) {
        // Slot rows start with a tilde and contain no dot; this passes over the other rows, the
        // manifest and the copies made by keepAside.
        if (key.empty() || key[0] != '~' || key == kManifestKey || key.find('.') != std::string::npos)
            continue;
        const std::string* blob = kv.findString(key);
        unsigned char format = 0;
        auto plain = blob ? Open(valueKey_, key, *blob, &format) : std::nullopt;
        if (!plain) continue;
        // Only the current format carries a sequence number inside the sealed bytes, so the format
        // found by Open decides how they are split.
        if (auto d = DecodeValue(*plain, format == kFormat)) {
            manifest_.sequences[key] = d->sequence | flag;
            // Keeps the next number above those found: with values at 4 and 9 it becomes at least
            // 10, so a later write cannot share a number with either.
            manifest_.next = std::max(manifest_.next, d->sequence + 1);
        }
    }
    if (!writeManifest()) Debug::LogError("obscured store: the rebuilt manifest could not be stored");
}

// Seals the whole manifest as it stands in memory, so changes to manifest_ must be made before
// this runs.
bool ObscuredStore::writeManifest() {
    std::string blob;
    const std::string plain = EncodeManifest(manifest_);
    if (!sealer_.Seal(kManifestKey, plain, blob)) return false;
    return KeyValueStore::shared().setString(kManifestKey, blob);
}

// Every slot write opens a batch, so the manifest that lists it is written before that batch, or
// the one around it, commits: value and manifest still land in one transaction.
bool ObscuredStore::writeHeldManifest() {
    // Commits that touched no slot pass through here without a manifest write.
    if (!manifestHeld_) return true;
    // Cleared before writing, so a commit set off by the manifest's own row would find nothing
    // held and not come round again.
    manifestHeld_ = false;
    // A store replaced since (reopened, or rolled back) holds another manifest: nothing of ours.
    if (!loaded_ || generation_ != KeyValueStore::shared().generation()) return true;
    return writeManifest();
}

// The bytes are the slot kind, the sequence (8, current format only) and the payload. An Int 5
// with sequence 3 is 13 bytes: the kind, 03 and seven zeros, then 05 00 00 00. Numeric payloads
// must have their exact length; Text takes whatever remains, so it may be empty.
std::optional<ObscuredStore::Decoded> ObscuredStore::DecodeValue(std::string_view plain, bool withSequence) {
    if (plain.empty()) return std::nullopt;
    Decoded d;
    d.slot = static_cast<std::uint8_t>(plain[0]);
    std::string_view payload = plain.substr(1);
    if (withSequence) {
        if (payload.size() < 8) return std::nullopt;
        d.sequence = getLE(payload, 0, 8);
        payload.remove_prefix(8);
    }
    switch (static_cast<Slot>(d.slot)) {
        case Slot::Int:
            if (payload.size() != 4) return std::nullopt;
            // Narrowing to 32 bits before widening restores the sign: FF FF FF FF reads as -1 and
            // not as 4294967295.
            d.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(payload, 0, 4)));
            return d;
        case Slot::Bool:
            if (payload.size() != 1) return std::nullopt;
            d.number = payload[0] != 0;
            return d;
        case Slot::Float: {
            if (payload.size() != 4) return std::nullopt;
            const auto bits = static_cast<std::uint32_t>(getLE(payload, 0, 4));
            std::memcpy(&d.real, &bits, sizeof bits);
            return d;
        }
        case Slot::Long:
            if (payload.size() != 8) return std::nullopt;
            d.number = static_cast<std::int64_t>(getLE(payload, 0, 8));
            return d;
        case Slot::Text:
            d.text.assign(payload);
            return d;
    }
    // Reached when the kind byte matches none of the cases; the value is refused.
    return std::nullopt;
}

// 'M' | next (8) | count (4) | count x (key length (1) | key | sequence (8)), keys ascending.
std::string ObscuredStore::EncodeManifest(const Manifest& manifest) {
    std::string out = "M";
    putLE(out, manifest.next, 8);
    putLE(out, manifest.sequences.size(), 4);
    for (const auto& [key, seq] : manifest.sequences) {
        out.push_back(static_cast<char>(key.size()));
        out += key;
        putLE(out, seq, 8);
    }
    return out;
}

// Refuses the whole manifest at the first thing out of place, and loadManifest then treats it as
// broken and rebuilds it.
std::optional<ObscuredStore::Manifest> ObscuredStore::DecodeManifest(std::string_view plain) {
    if (plain.size() < 13 || plain[0] != 'M') return std::nullopt;
    Manifest m;
    m.next = getLE(plain, 1, 8);
    const std::uint64_t count = getLE(plain, 9, 4);
    std::size_t at = 13;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at >= plain.size()) return std::nullopt;
        const auto len = static_cast<unsigned char>(plain[at++]);
        // The length byte has been passed, so at is no greater than the size and the subtraction
        // cannot wrap. The key and its 8 sequence bytes must both fit.
        if (len == 0 || plain.size() - at < len + 8u) return std::nullopt;
        std::string key(plain.substr(at, len));
        at += len;
        const std::uint64_t seq = getLE(plain, at, 8);
        at += 8;
        // next is the number for the coming write, so a listed one must be lower: with next 10, 9
        // passes and 10 does not. The flag is masked off before comparing, and a key listed twice
        // is refused as well.
        if ((seq & ~kUntrusted) >= m.next || !m.sequences.emplace(std::move(key), seq).second)
            return std::nullopt;
    }
    // Bytes left after the counted entries mean that count and content disagree.
    if (at != plain.size()) return std::nullopt;
    return m;
}

// Finds the cached entry for a key, or makes one and judges its row. The state is settled at the
// first access and answered from the cache until sync clears it or a write changes it. Even a
// plain read can therefore write the manifest and call listeners, when it is the first to meet a
// bad row.
ObscuredStore::Entry& ObscuredStore::entry(std::string_view key) {
    sync();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        unsigned char mac[32];
        // Without a usable key the row name stays empty: the entry reads as absent, and store and
        // deleteKey refuse it.
        if (ready_ && Hmac(nameKey_, kKeyLen, key, mac)) {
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
    // The listed number is what exposes an old copy. A slot written at 5 and again at 8 is listed
    // as 8; putting the first row back still opens, but it decodes to 5 and is judged broken.
    const auto listed = manifest_.sequences.find(e.storageKey);
    const bool isListed = listed != manifest_.sequences.end();
    const bool distrusted = isListed && (listed->second & kUntrusted) != 0;
    unsigned char format = 0;
    std::optional<Decoded> d;
    if (blob) {
        if (auto plain = Open(valueKey_, e.storageKey, *blob, &format))
            d = DecodeValue(*plain, format == kFormat);
    }
    if (!blob && kv.hasKey(e.storageKey)) {
        e.state = State::Broken;  // another kind of row in its place
    } else if (!blob) {
        // The marker left by loadManifest after a lost manifest. While it is listed, a missing row
        // cannot be told from one deleted along with the manifest, so it counts as deleted and not
        // as never written.
        const bool lost = manifest_.sequences.count(kManifestLost) != 0;
        e.state = isListed || lost ? State::Deleted : State::Absent;
    } else if (!d) {
        e.state = State::Broken;
    } else if (distrusted) {
        // The value the rebuilt manifest listed, not vouched for; anything else is not it.
        e.state = (listed->second & ~kUntrusted) == d->sequence ? State::Unverified : State::Broken;
    } else if (!isListed || listed->second != d->sequence) {
        // An older value copied back, or one this record never wrote.
        e.state = State::Broken;
    } else {
        e.state = State::Valid;
    }
    // A broken row leaves no value in the entry, even if it could be decoded.
    if (d && (e.state == State::Valid || e.state == State::Unverified)) {
        e.slot = static_cast<Slot>(d->slot);
        e.number = d->number;
        e.real = d->real;
        e.text = std::move(d->text);
    }
    // Found the first time: logged, signalled and remembered in the manifest.
    // (A row missing since the manifest was lost was signalled with the manifest.)
    if ((e.state == State::Broken || (e.state == State::Deleted && isListed)) && distrust(e.storageKey)) {
        Debug::LogError("obscured store: the stored value of " + std::string(key) +
                        (e.state == State::Deleted ? " was deleted" : " does not authenticate") +
                        "; it reads as its default");
        // Signalled last, when the state is cached and the manifest has noted it, so a listener
        // that reads the same key gets the settled answer and sets off no second signal.
        signalTamper(key);
    }
    return e;
}

// Returns true only the first time a slot is flagged. The flag is stored with the manifest, so the
// same bad row is not reported again at each start. The number beside it is kept: if a slot listed
// as 8 gets its row 8 back, a later load reads it as unverified and not as valid.
bool ObscuredStore::distrust(const std::string& storageKey) {
    auto it = manifest_.sequences.find(storageKey);
    if (it != manifest_.sequences.end() && (it->second & kUntrusted) != 0) return false;
    if (it == manifest_.sequences.end())
        manifest_.sequences[storageKey] = kUntrusted;
    else
        it->second |= kUntrusted;
    if (!writeManifest()) Debug::LogError("obscured store: the manifest could not note an untrusted slot");
    return true;
}

// The entry's own kind picks the field to compare, so the caller must have checked that both kinds
// agree.
bool ObscuredStore::holds(const Entry& e, std::int64_t number, float real, std::string_view text) {
    switch (e.slot) {
        case Slot::Float:
            return std::memcmp(&e.real, &real, sizeof real) == 0;  // bits: -0 and NaN are values too
        case Slot::Text:
            return e.text == text;
        default:
            return e.number == number;
    }
}

// Unverified values are handed out like valid ones; a caller that cares has to ask trusted.
// Reading a slot as another type is only a warning and not a tamper signal. Null makes the getters
// fall back to their default.
const ObscuredStore::Entry* ObscuredStore::valid(std::string_view key, Slot slot) {
    const Entry& e = entry(key);
    if (e.state != State::Valid && e.state != State::Unverified) return nullptr;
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

// Lets a caller tell a stored value from a missing one where any number could be real. Broken,
// deleted and differently typed slots give nothing as well.
std::optional<int> ObscuredStore::tryGetInt(std::string_view key) {
    const Entry* e = valid(key, Slot::Int);
    return e ? std::optional<int>(static_cast<int>(e->number)) : std::nullopt;
}

std::optional<std::string> ObscuredStore::tryGetString(std::string_view key) {
    const Entry* e = valid(key, Slot::Text);
    return e ? std::optional<std::string>(e->text) : std::nullopt;
}

// Seals the value under the next sequence number and commits it along with the manifest that lists
// this number. The cached entry changes only after the commit, so a failed write leaves reads as
// they were.
bool ObscuredStore::store(std::string_view key, Slot slot, std::int64_t number, float real,
                          std::string_view text) {
    Entry& e = entry(key);
    if (!ready_ || e.storageKey.empty()) {
        Debug::LogError("obscured store: no key to seal " + std::string(key) + "; not written");
        return false;
    }
    // An unverified entry is not skipped even if it holds the same value: writing it again gives
    // it a number without the flag and makes it valid.
    if (e.state == State::Valid && e.slot == slot && holds(e, number, real, text)) {
        // Already sound and sealed with its sequence: writing it again would change nothing a
        // read or a restart sees (a move sets several rows to what they already hold).
        const auto listed = manifest_.sequences.find(e.storageKey);
        if (listed != manifest_.sequences.end() && listed->second != 0) return true;
    }
    const std::uint64_t sequence = manifest_.next;
    std::string plain;
    plain.push_back(static_cast<char>(slot));
    // The number goes inside the sealed bytes, so it cannot be altered apart from the value; entry
    // compares it with the manifest.
    putLE(plain, sequence, 8);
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
    if (!sealer_.Seal(e.storageKey, plain, blob)) {
        Debug::LogError("obscured store: sealing " + std::string(key) + " failed; not written");
        return false;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    KeyValueStore& kv = KeyValueStore::shared();
    // The value that failed its check is kept, not replaced; the new value and the manifest that
    // lists it land together.
    const std::uint64_t nextBefore = manifest_.next;
    const auto listed = manifest_.sequences.find(e.storageKey);
    // A flag and a value rather than an optional: gcc's release build warns falsely on the latter.
    const bool wasListed = listed != manifest_.sequences.end();
    const std::uint64_t listedBefore = wasListed ? listed->second : 0;
    KeyValueStore::Batch batch(kv);
    if (e.state == State::Broken) {
        if (const std::string* old = kv.findString(e.storageKey)) keepAside(e.storageKey, *old);
    }
    // Has to precede the commit, because the hook seals manifest_ as it stands then. With next at
    // 12, the value is sealed and listed as 12 and next becomes 13.
    manifest_.next = sequence + 1;
    manifest_.sequences[e.storageKey] = sequence;
    manifestHeld_ = true;
    if (!kv.setString(e.storageKey, blob) || !batch.commit()) {
        // Puts the manifest in memory back. A slot that was not listed before is erased and not
        // set to 0, since a listed slot without a row would later be judged deleted.
        manifest_.next = nextBefore;
        if (wasListed)
            manifest_.sequences[e.storageKey] = listedBefore;
        else
            manifest_.sequences.erase(e.storageKey);
        return false;
    }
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

// A broken row counts as present although its getters return the default; a deleted one does not.
bool ObscuredStore::hasKey(std::string_view key) {
    const Entry& e = entry(key);
    return e.state == State::Valid || e.state == State::Broken || e.state == State::Unverified;
}

// Absent counts as trusted, since the default is then the expected answer. Unverified, broken and
// deleted slots do not.
bool ObscuredStore::trusted(std::string_view key) {
    const Entry& e = entry(key);
    return e.state == State::Valid || e.state == State::Absent;
}

bool ObscuredStore::deleteKey(std::string_view key) {
    Entry& e = entry(key);
    if (e.storageKey.empty()) return false;
    KeyValueStore& kv = KeyValueStore::shared();
    const auto listed = manifest_.sequences.find(e.storageKey);
    const bool wasListed = listed != manifest_.sequences.end();
    const std::uint64_t listedBefore = wasListed ? listed->second : 0;
    KeyValueStore::Batch batch(kv);
    // Taken off the list in the same batch as the row, or the missing row would be judged a
    // deletion from outside. next is not lowered, and an old copy put back later is unlisted and
    // reads as broken.
    manifest_.sequences.erase(e.storageKey);
    manifestHeld_ = true;
    if (!kv.deleteKey(e.storageKey) || !batch.commit()) {
        if (wasListed) manifest_.sequences[e.storageKey] = listedBefore;
        return false;
    }
    e.state = State::Absent;
    e.text.clear();
    return true;
}

// Goes through entry, so asking for the name also judges the row. The result is empty while there
// is no usable key.
std::string ObscuredStore::storageKeyOf(std::string_view key) {
    return entry(key).storageKey;
}

// Ids only go up, so a removed listener's id is not given to another one.
int ObscuredStore::addTamperListener(TamperListener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

// An unknown id removes nothing.
void ObscuredStore::removeTamperListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

void ObscuredStore::signalTamper(std::string_view key) {
    ++tamperCount_;
    // The count covers all signals but only the first 32 names are kept: after 40 signals the
    // count is 40 and the list holds 32. The name is the caller's key for a slot, and the row's
    // own name for the install key or the manifest.
    if (tampered_.size() < 32) tampered_.emplace_back(key);
    // A listener may add or remove listeners; run over a copy.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners)
        if (fn) fn(key);
}

}  // namespace corvel
