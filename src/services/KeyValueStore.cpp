/*
 * Keeps typed values in a SQLite table and mirrors every readable row in cache_, so lookups are
 * answered from memory while changes go to the database first and to the cache only once SQLite
 * accepts them. Opening sorts a file into usable, broken or unavailable: a broken one is renamed
 * and replaced, and the last resort is an in-memory database. Single writes share the prepared
 * upsert and the retry loop in step(). Batches wrap the same writes in one transaction and record
 * each key's earlier value, so a rollback can put the cache back in line with the file.
 */
#include "services/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {
namespace {

// Another program holding the file must not stall a frame for long; a refused write is retried.
constexpr int kBusyTimeoutMs = 250;
// With the busy timeout above, a single write against a file that stays locked can wait about 3 x
// 250 = 750 ms before it is given up.
constexpr int kWriteAttempts = 3;

// One listener for all threads, unlike the commit hook below, which is per thread. Both live
// outside the store object, so they survive closing and reopening it.
KeyValueStore::FailureListener& failureListener() {
    static KeyValueStore::FailureListener listener;
    return listener;
}

KeyValueStore::BeforeCommit& beforeCommit() {
    thread_local KeyValueStore::BeforeCommit hook;
    return hook;
}

// The counter outlives any one store, so a reopened store cannot repeat a number a cache has
// already seen on this thread: first open gives 1, a deleteAll() 2, a reopen 3.
std::uint64_t nextGeneration() {
    thread_local std::uint64_t counter = 0;
    return ++counter;
}

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT. Codes outside these three, such as busy or cannot open, say nothing
// against the contents, so the file stays where it is.
bool isBrokenCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs a statement that yields at most one text row; nullopt on error (code in `code`).
std::optional<std::string> queryText(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return std::nullopt;
    std::string out;
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(t);
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
        code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (code != SQLITE_OK) return std::nullopt;
    return out;
}

// Gives eight date digits, a hyphen and six time digits, so names built from it sort by time. With
// a four-digit year that is 15 characters plus the terminator, well within the buffer.
std::string stamp() {
    const LocalDateTime now = Platform::instance().clock().now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    return buf;
}

}  // namespace

// The slot is thread_local, so each thread that asks gets a store and a connection of its own.
std::unique_ptr<KeyValueStore>& KeyValueStore::sharedSlot() {
    static thread_local std::unique_ptr<KeyValueStore> slot;
    return slot;
}

KeyValueStore& KeyValueStore::shared() {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<KeyValueStore>(Token{}, Platform::instance().dataDir() / kDefaultFileName);
    return *slot;
}

// Destroys the current store, so references and findString() pointers taken from it are dead
// afterwards. Without the reset, make_unique would build the new store while the old connection
// was still open.
KeyValueStore& KeyValueStore::open(const std::filesystem::path& file) {
    auto& slot = sharedSlot();
    slot.reset();  // one connection per process: close the old one first
    slot = std::make_unique<KeyValueStore>(Token{}, file);
    return *slot;
}

void KeyValueStore::closeShared() {
    sharedSlot().reset();
}

bool KeyValueStore::isSharedOpen() {
    return sharedSlot() != nullptr;
}

// Construction does not fail on a bad file: it ends with the file open, a fresh file in its place,
// or a memory database with persistent_ false. Only a Broken result moves the file; an Unavailable
// one may be sound but locked or unreadable, so it is left alone.
KeyValueStore::KeyValueStore(Token, std::filesystem::path file)
    : file_(std::move(file)), generation_(nextGeneration()) {
    // The error is not examined here; if the folder could not be made, opening the file fails next
    // and gives the reason.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string why;
    OpenResult result = tryOpen(file_, why);
    if (result == OpenResult::Broken) {
        closeDb();
        moveAside(file_);
        Debug::LogError("key-value store " + file_.string() + " is not a sound database (" + why +
                        "); it was moved to " +
                        (movedAside_ ? movedAside_->string() : std::string("nowhere")) +
                        " and a fresh store was started");
        // Retried only if the rename worked. Otherwise the broken file is still at that path,
        // result stays Broken, and the store falls through to memory without writing over it.
        if (movedAside_) result = tryOpen(file_, why);
    }
    if (result != OpenResult::Ok) {
        // tryOpen() overwrites db_ and the statements, so whatever a failed attempt left behind
        // has to be released first.
        closeDb();
        Debug::LogError("cannot open key-value store " + file_.string() + " (" + why +
                        "); running on memory, nothing will be kept after this run");
        persistent_ = false;
        openError_ = why;
        cache_.clear();
        if (tryOpen(":memory:", why) != OpenResult::Ok) Debug::LogError("in-memory store failed too: " + why);
    }
}

KeyValueStore::~KeyValueStore() {
    closeDb();
}

KeyValueStore::OpenResult KeyValueStore::tryOpen(const std::filesystem::path& path, std::string& why) {
    // An earlier attempt may have loaded some rows before failing; they must not mix with those of
    // the next database.
    cache_.clear();
    // NOMUTEX drops SQLite's own locking on the connection, so two threads must not use it at the
    // same time.
    int code = sqlite3_open_v2(path.c_str(), &db_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, which is where the message comes
    // from. It still has to be closed, and the constructor does that.
    if (code != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // SQLite reads the file lazily, so a file that is no database often passes the open call and
    // is first noticed by the queries below. This turns their codes into Broken or Unavailable.
    auto fail = [&](int c) {
        why = std::string(sqlite3_errstr(c)) + ": " + sqlite3_errmsg(db_);
        return isBrokenCode(c) ? OpenResult::Broken : OpenResult::Unavailable;
    };

    // Look before touching: a broken or foreign file must be moved aside exactly as it was.
    auto check = queryText(db_, "PRAGMA quick_check", code);
    if (!check) return fail(code);
    if (*check != "ok") {
        why = "integrity check: " + *check;
        return OpenResult::Broken;
    }
    // Three cases follow. No kv table and an empty schema is a new file; no kv table but other
    // schema entries is someone else's database; a kv table must have the expected columns.
    auto ours =
        queryText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", code);
    if (!ours) return fail(code);
    if (*ours == "0") {
        auto tables = queryText(db_, "SELECT count(*) FROM sqlite_master", code);
        if (!tables) return fail(code);
        if (*tables != "0") {
            why = "a database of something else";
            return OpenResult::Broken;
        }
    } else {
        sqlite3_stmt* probe = nullptr;
        // Preparing is enough to check the column names, since SQLite resolves them at that point;
        // the statement is never stepped.
        const int c = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv LIMIT 0", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (c != SQLITE_OK) {
            why = "a kv table of another layout";
            return OpenResult::Broken;
        }
    }

    // Small pages keep each committed write small; only takes effect on a new file.
    if (!queryText(db_, "PRAGMA page_size=1024", code)) return fail(code);
    // SQLite answers with the mode actually in force, which may differ from the one asked for. A
    // memory database cannot use WAL, so it is spared the warning.
    auto mode = queryText(db_, "PRAGMA journal_mode=WAL", code);
    if (!mode) return fail(code);
    if (*mode != "wal" && path != ":memory:")
        Debug::LogWarning("key-value store journal mode is " + *mode + ", not wal");
    // With WAL, NORMAL commits survive a killed process; save() syncs for power loss.
    if (!queryText(db_, "PRAGMA synchronous=NORMAL", code)) return fail(code);
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                     "value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_extended_errcode(db_));
    // Must follow CREATE TABLE, because preparing a statement fails when its table does not exist.
    if (!prepareAll(why) || !loadAll(why)) return OpenResult::Broken;
    return OpenResult::Ok;
}

bool KeyValueStore::prepareAll(std::string& why) {
    const auto prep = [&](const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK)
            return true;
        why = std::string("prepare: ") + sqlite3_errmsg(db_);
        return false;
    };
    // The chain stops at the first failure. Statements prepared before it stay in their members
    // until closeDb() finalizes them.
    return prep(
               "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               &upsert_) &&
           prep("DELETE FROM kv WHERE key = ?1", &remove_) && prep("DELETE FROM kv", &removeAll_);
}

bool KeyValueStore::loadAll(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK) {
        why = std::string("read: ") + sqlite3_errmsg(db_);
        return false;
    }
    int code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Text is fetched before its byte count, so the count refers to the UTF-8 form just
        // returned. Using the count keeps keys that contain zero bytes whole.
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!k) continue;
        std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (static_cast<Kind>(sqlite3_column_int(stmt, 1))) {
            case Kind::Int:
                cache_[key] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 2));
                break;
            case Kind::Float:
                cache_[key] = sqlite3_column_double(stmt, 2);
                break;
            case Kind::Text: {
                const void* blob = sqlite3_column_blob(stmt, 2);
                const int n = sqlite3_column_bytes(stmt, 2);
                // SQLite returns a null pointer for a zero-length blob, so null here becomes an
                // empty string and the key still counts as present.
                cache_[key] = blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(n))
                                   : std::string();
                break;
            }
            default:
                // The row stays in the file but not in the cache, so hasKey() denies it until a
                // write to the same key replaces it.
                Debug::LogWarning("key-value store: entry " + key + " has an unknown kind; ignored");
        }
    }
    sqlite3_finalize(stmt);
    // Leaving the loop with anything but SQLITE_DONE means the read broke off part-way. A partial
    // cache would make existing keys look absent, so the load fails as a whole.
    if (code != SQLITE_DONE) {
        why = std::string("read: ") + sqlite3_errstr(code);
        return false;
    }
    return true;
}

// Can run twice in a row, as in the constructor's fallback: finalizing null does nothing and every
// pointer is nulled after release. Statements go before the connection they belong to.
void KeyValueStore::closeDb() {
    for (sqlite3_stmt** s : {&upsert_, &remove_, &removeAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::moveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".broken-" + stamp();
    std::string target = base;
    std::error_code ec;
    // Looks for a free name so an earlier broken file is not overwritten: the plain stamped name
    // first, then the same with -2, -3 and so on.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Debug::LogError("cannot move " + path.string() + " aside: " + ec.message());
        return;
    }
    // Set only after the rename succeeded; the constructor reads it to decide whether the path is
    // free for a fresh file.
    movedAside_ = target;
    // The journal belongs to the broken file; left in place it would be replayed into the new one.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = path.string() + side;
        if (std::filesystem::exists(from, ec)) {
            // The side files take the new name plus their suffix, which is where SQLite looks for
            // them if the moved database is opened again.
            std::filesystem::rename(from, target + side, ec);
            if (ec) {
                Debug::LogError("cannot move " + from.string() + " aside: " + ec.message());
                std::filesystem::remove(from, ec);
            }
        }
    }
}

void KeyValueStore::logSqlError(std::string_view what) const {
    Debug::LogError("key-value store: " + std::string(what) +
                    " failed: " + (db_ ? sqlite3_errmsg(db_) : "no database"));
}

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

// Integers are held as 64 bits, so a row in the file can exceed int. A stored 3000000000 yields
// the default instead of a wrapped number.
int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
    const Value* v = find(key);
    if (!v) return defaultValue;
    const auto* i = std::get_if<std::int64_t>(v);
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*i);
}

// Types are not converted: a key written with setInt() gives the default here. Floats are stored
// as double, which holds each float value exactly.
float KeyValueStore::getFloat(std::string_view key, float defaultValue) const {
    const Value* v = find(key);
    const auto* d = v ? std::get_if<double>(v) : nullptr;
    return d ? static_cast<float>(*d) : defaultValue;
}

// The pointer leads into the cache. It must not be kept across a write or delete of that key,
// deleteAll(), a batch rollback or a reopen.
const std::string* KeyValueStore::findString(std::string_view key) const {
    const Value* v = find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* s = findString(key);
    return s ? *s : std::string(defaultValue);
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

bool KeyValueStore::write(std::string_view key, Kind kind, const Value& value) {
    if (!db_ || !upsert_) {
        Debug::LogError("key-value store: write of " + std::string(key) + " with no database");
        return false;
    }
    // A batch that already failed takes no more writes, so it stays all or nothing.
    if (inBatch() && batchFailed_) return false;
    // Has to come before the cache changes, while the old value is still there to record. If the
    // write then fails, the undo entry equals the current value and does no harm.
    remember(key);
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying. That holds because step()
    // runs the statement and clears the bindings before key and value can go away.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        sqlite3_bind_double(upsert_, 3, *d);
    } else {
        const auto& s = std::get<std::string>(value);
        // A null pointer would bind SQL NULL; an empty text is still a text.
        sqlite3_bind_blob(upsert_, 3, s.empty() ? "" : s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int code = step(upsert_, key);
    if (code != SQLITE_DONE) {
        // Outside a batch the flag stays as it was; inside one, a single refused write dooms the
        // whole transaction.
        batchFailed_ = batchFailed_ || inBatch();
        return false;
    }
    stepTaken();
    auto it = cache_.find(key);
    if (it == cache_.end())
        cache_.emplace(std::string(key), value);
    else
        it->second = value;
    return true;
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    return write(key, Kind::Int, Value(static_cast<std::int64_t>(value)));
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    return write(key, Kind::Float, Value(static_cast<double>(value)));
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    return write(key, Kind::Text, Value(std::string(value)));
}

bool KeyValueStore::deleteKey(std::string_view key) {
    // Deleting an absent key succeeds without touching the disk. It also guarantees that the
    // find() at the end of this method has an entry to erase.
    if (!hasKey(key)) return true;
    if (!db_ || !remove_) {
        logSqlError("delete of " + std::string(key));
        return false;
    }
    if (inBatch() && batchFailed_) return false;
    remember(key);
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int code = step(remove_, key);
    if (code != SQLITE_DONE) {
        batchFailed_ = batchFailed_ || inBatch();
        return false;
    }
    stepTaken();
    cache_.erase(cache_.find(key));
    return true;
}

bool KeyValueStore::deleteAll() {
    // Undo is recorded key by key through remember(), which this method does not call, so a
    // rollback could not bring the cleared cache back.
    if (inBatch()) {
        Debug::LogError("key-value store: delete all inside a batch; refused");
        return false;
    }
    if (!db_ || !removeAll_) {
        logSqlError("delete all");
        return false;
    }
    const int code = sqlite3_step(removeAll_);
    if (code != SQLITE_DONE) logSqlError("delete all");
    sqlite3_reset(removeAll_);
    if (code != SQLITE_DONE) return false;
    cache_.clear();
    // Tells caches built over the store that everything they remember is gone.
    generation_ = nextGeneration();
    return true;
}

// Runs a bound write, retried a few times; a write that keeps failing is reported once.
int KeyValueStore::step(sqlite3_stmt* stmt, std::string_view key) {
    int code = SQLITE_OK;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        code = sqlite3_step(stmt);
        // A statement has to be reset before it can be stepped again, whether for the next attempt
        // or the next write; the bindings survive the reset, so retries reuse them.
        sqlite3_reset(stmt);
        if (code == SQLITE_DONE) break;
        // Inside a transaction a failed statement may have ended it: retrying would write
        // outside it, so the batch fails as a whole instead.
        if (inBatch()) break;
    }
    sqlite3_clear_bindings(stmt);
    if (code == SQLITE_DONE) {
        // Success inside a batch proves little, since the transaction can still fail to commit, so
        // only a write on its own clears the flag.
        if (!inBatch()) failing_ = false;
        return code;
    }
    reportFailure("write of " + std::string(key) + " failed: " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    return code;
}

void KeyValueStore::reportFailure(const std::string& why) {
    failing_ = true;
    // Reads the connection's latest error, so call this before any other SQLite call replaces it.
    // SQLITE_BUSY_SNAPSHOT, 517, masks to 5 and counts as Locked.
    const int primary = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_ERROR;
    lastFailure_ = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Failure::Locked
                   : primary == SQLITE_FULL                           ? Failure::DiskFull
                                                                      : Failure::Other;
    Debug::LogError("key-value store " + file_.string() + ": " + why);
    if (reported_) return;
    // Set before the listener runs, so a listener that itself writes and fails is not called again
    // from within its own call.
    reported_ = true;
    if (failureListener()) failureListener()(why);
}

void KeyValueStore::setFailureListener(FailureListener listener) {
    failureListener() = std::move(listener);
}

void KeyValueStore::setBeforeCommit(BeforeCommit hook) {
    beforeCommit() = std::move(hook);
}

// Still inside the batch: what the hook writes lands with the rest, or fails it.
bool KeyValueStore::runBeforeCommit() {
    // A batch that has already failed skips the hook and answers false; with no hook installed the
    // answer is true.
    if (batchFailed_ || !beforeCommit()) return !batchFailed_;
    if (!beforeCommit()()) batchFailed_ = true;
    // The flag is returned rather than the hook's own answer, because a write refused inside the
    // hook also sets it.
    return !batchFailed_;
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> out;
    out.reserve(cache_.size());
    for (const auto& entry : cache_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

// Call it outside a batch, as SQLite transactions do not nest. The row bypasses write(), so the
// cache, step count and failure flags stay untouched; the next open loads it like any other.
bool KeyValueStore::checkWritable(std::string& why) {
    if (!persistent_) {
        why = "the store file " + file_.string() + " cannot be opened (" + openError_ + ")";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so another program's lock shows up here and not
    // halfway through.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_bind_text(upsert_, 1, "vexoStoreCheck", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int64(upsert_, 3, 1);
        code = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        code = code == SQLITE_DONE ? sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)
                                   : sqlite3_extended_errcode(db_);
    }
    if (code == SQLITE_OK) return true;
    const int primary = code & 0xff;
    why = primary == SQLITE_BUSY || primary == SQLITE_LOCKED
              ? std::string("the store file is locked by another program")
          : primary == SQLITE_FULL     ? std::string("the disk is full")
          : primary == SQLITE_READONLY ? std::string("the store file is read-only")
                                       : std::string(sqlite3_errmsg(db_));
    // Autocommit is off only while a transaction is open. Some errors make SQLite roll back by
    // itself, and then there is nothing left to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void KeyValueStore::stepTaken() {
    ++steps_;
    // A kill test's SIGKILL: nothing after this step reaches the file.
    if (killAt_ != 0 && steps_ >= killAt_) ::raise(SIGKILL);
}

// ---- batches

void KeyValueStore::remember(std::string_view key) {
    // Only the first change of a key is recorded. If a key holds 1 and the batch writes 2 and then
    // 3, the entry keeps 1, which is what a rollback must restore.
    if (!inBatch() || batchUndo_.find(key) != batchUndo_.end()) return;
    const Value* before = find(key);
    batchUndo_.emplace(std::string(key), before ? std::optional<Value>(*before) : std::nullopt);
}

bool KeyValueStore::beginBatch() {
    // The depth rises even when BEGIN fails, so every call needs its endBatch(). For two nested
    // batches it goes 1, 2, 1, 0, with BEGIN on reaching 1 and COMMIT on reaching 0.
    if (batchDepth_++ > 0) return true;
    batchFailed_ = false;
    batchUndo_.clear();
    if (!db_ || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportFailure(std::string("cannot begin a batch: ") + (db_ ? sqlite3_errmsg(db_) : "no database"));
        batchFailed_ = true;
    }
    return !batchFailed_;
}

bool KeyValueStore::flush() {
    if (!inBatch()) return true;
    if (batchFailed_ || !db_ || !runBeforeCommit()) return false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportFailure(std::string("commit failed: ") + sqlite3_errmsg(db_));
        batchFailed_ = true;  // rolled back when the batch ends
        return false;
    }
    // What was committed can no longer be undone, so a later rollback goes back only as far as
    // this flush.
    batchUndo_.clear();
    stepTaken();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportFailure(std::string("cannot begin a batch: ") + sqlite3_errmsg(db_));
        // The answer is still true, since the earlier writes are on file. The failed flag makes
        // the rest of the batch refuse its writes.
        batchFailed_ = true;
    }
    return true;
}

bool KeyValueStore::endBatch(bool commit) {
    if (batchDepth_ == 0) return false;
    // An inner batch abandoned without commit fails the outer one too, as they share a single
    // transaction.
    if (!commit) batchFailed_ = true;
    // Runs before the depth drops, so the hook's writes still count as inside the batch and are
    // recorded for undo.
    if (batchDepth_ == 1 && db_) runBeforeCommit();
    if (--batchDepth_ > 0) return !batchFailed_;
    bool committed = false;
    if (!batchFailed_ && db_) {
        // A COMMIT refused as busy leaves the transaction open, so it can simply be tried again.
        for (int attempt = 0; attempt < kWriteAttempts && !committed; ++attempt)
            committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!committed) reportFailure(std::string("commit of a batch failed: ") + sqlite3_errmsg(db_));
        if (committed) stepTaken();
    }
    if (!committed) {
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The file has returned to its state before the transaction, and this does the same for
        // the cache: changed keys get their old value, added ones disappear.
        for (auto& [key, before] : batchUndo_) {
            if (before)
                cache_[key] = *before;
            else if (auto it = cache_.find(key); it != cache_.end())
                cache_.erase(it);
        }
        // Caches over the store (the obscured record) drop what they remember of the batch.
        generation_ = nextGeneration();
    }
    batchUndo_.clear();
    batchFailed_ = false;
    return committed;
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    store_.beginBatch();
    // True even if the transaction could not begin, because the depth was raised and must be
    // lowered again. The failure surfaces when commit() answers false.
    open_ = true;
}

KeyValueStore::Batch::~Batch() {
    if (open_) store_.endBatch(false);
}

bool KeyValueStore::Batch::commit() {
    if (!open_) return false;
    // Cleared first so the destructor does not end the batch a second time. For an inner batch,
    // true means only that nothing has failed so far; the outermost commit decides.
    open_ = false;
    return store_.endBatch(true);
}

void KeyValueStore::save() {
    if (!db_ || !persistent_) return;
    // PASSIVE copies what it can without waiting for other connections. Busy is therefore no
    // error: frames left in the journal are still valid and a later checkpoint can move them.
    const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY) logSqlError("save");
}

}  // namespace corvel
