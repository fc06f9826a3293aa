#pragma once
// The engine's key-value store: int, float and text values under string keys, kept in one
// SQLite file in the data folder. Every write is its own committed transaction (WAL journal),
// so a killed process loses nothing it was told was written. All values are mirrored in memory,
// so reads never touch the disk. A file that is not a database, or is damaged, is moved aside
// (never deleted) and a fresh store is started. A write the disk refuses is retried; if it
// keeps failing, the failure listener hears of it once and the write answers false.
//
// Main thread only. One connection per process: the shared instance.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvel {

class KeyValueStore {
  public:
    static constexpr const char* kDefaultFileName = "prefs.db";

    // The process-wide store. Opens Platform::dataDir()/prefs.db on first use.
    static KeyValueStore& shared();
    // (Re)opens the shared store on the given file (closing the previous one) and returns it.
    static KeyValueStore& open(const std::filesystem::path& file);
    // Closes the shared store; the next shared() opens it again. For tests and shutdown.
    static void closeShared();
    static bool isSharedOpen();

    // Only the shared slot makes stores (one connection per process).
    class Token {
        Token() = default;
        friend class KeyValueStore;
    };
    KeyValueStore(Token, std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads answer the default when the key is absent or holds another type.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // Text values may hold any bytes.
    const std::string* findString(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // Writes return false (logged, value unchanged) when the disk refused them.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    // Refused (logged) while a batch is open.
    bool deleteAll();

    // Writes made while a batch is open go into one transaction: after a crash either all of
    // them are there or none. Batches nest; the outermost one commits. A batch left without
    // commit() rolls back and the values it changed read as before.
    class Batch {
      public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // False when the transaction could not be opened or committed (logged, rolled back).
        bool commit();
        bool open() const { return open_; }

      private:
        KeyValueStore& store_;
        bool open_ = false;
    };
    bool inBatch() const { return batchDepth_ > 0; }
    // Keys the open batch has changed so far.
    std::size_t batchChanges() const { return batchUndo_.size(); }
    // Commits what the open batch holds so far and carries on in a new one (the app going to
    // the background mid-way keeps what it has). True outside a batch.
    bool flush();

    // Told, once per run, that writes keep failing (the reason); the store keeps trying.
    using FailureListener = std::function<void(const std::string& why)>;
    static void setFailureListener(FailureListener listener);
    // Runs inside the outermost batch just before it commits (also before flush() commits), so
    // a layer over the store can write once what many of the batch's writes changed (the
    // obscured record's manifest). False fails the batch. One per thread; empty: none.
    using BeforeCommit = std::function<bool()>;
    static void setBeforeCommit(BeforeCommit hook);
    bool writesFailing() const { return failing_; }
    // What the last refused write met: another program holding the file, a full disk, or else.
    enum class Failure { None, Locked, DiskFull, Other };
    Failure lastFailure() const { return lastFailure_; }

    // Every key held, sorted, for callers that look after their own rows.
    std::vector<std::string> keys() const;
    // At start: can the file take a write now (not locked by another program, not read-only,
    // disk not full)? Writes one small row. False with the reason otherwise.
    bool checkWritable(std::string& why);
    // Writes are already committed; this folds the journal into the main file and syncs it,
    // which also makes the last writes safe against power loss (call on pause and quit).
    void save();

    // Kill tests: store steps taken so far (a row written or deleted, a batch committed), and
    // the process ended with SIGKILL right after the `step`-th step from now (0: never).
    std::uint64_t steps() const { return steps_; }
    void killAtStep(std::uint64_t step) { killAt_ = step == 0 ? 0 : steps_ + step; }

    const std::filesystem::path& file() const { return file_; }
    // False while running on the in-memory fallback (the file could not be opened at all).
    bool persistent() const { return persistent_; }
    // Where a broken file was moved at open, if it was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
    // Changes whenever the contents are replaced wholesale (open, deleteAll); caches over the
    // store compare it to know when to drop what they remember.
    std::uint64_t generation() const { return generation_; }
    std::size_t size() const { return cache_.size(); }

  private:
    enum class Kind : int { Int = 1, Float = 2, Text = 3 };
    using Value = std::variant<std::int64_t, double, std::string>;

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    enum class OpenResult { Ok, Broken, Unavailable };
    OpenResult tryOpen(const std::filesystem::path& path, std::string& why);
    bool prepareAll(std::string& why);
    bool loadAll(std::string& why);
    void closeDb();
    void moveAside(const std::filesystem::path& path);
    bool write(std::string_view key, Kind kind, const Value& value);
    const Value* find(std::string_view key) const;
    void logSqlError(std::string_view what) const;
    bool beginBatch();
    bool endBatch(bool commit);
    bool runBeforeCommit();
    void remember(std::string_view key);
    int step(sqlite3_stmt* stmt, std::string_view what);
    void reportFailure(const std::string& why);
    void stepTaken();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    bool persistent_ = true;
    std::optional<std::filesystem::path> movedAside_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> cache_;
    std::string openError_;
    std::uint64_t steps_ = 0;
    std::uint64_t killAt_ = 0;
    bool failing_ = false;
    bool reported_ = false;
    Failure lastFailure_ = Failure::None;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
    // Values before the open batch first changed them (nullopt: the key was absent).
    std::unordered_map<std::string, std::optional<Value>, StringHash, std::equal_to<>> batchUndo_;

    static std::unique_ptr<KeyValueStore>& sharedSlot();
};

}  // namespace corvel
