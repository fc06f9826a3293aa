// The engine key-value store and the obscured store over it: persistence, broken files,
// killed writers and edited values.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "player/record/RecordFixture.h"
#include "services/ObscuredStore.h"
#include "services/Sealing.h"

namespace corvel::test {
namespace {

using StoreTest = RecordTest;

TEST_F(StoreTest, TypedValuesSurviveARestart) {
    auto& kv = KeyValueStore::shared();
    EXPECT_TRUE(kv.persistent());
    ASSERT_TRUE(kv.setInt("i", -7));
    ASSERT_TRUE(kv.setFloat("f", 0.25f));
    ASSERT_TRUE(kv.setString("empty", ""));
    ASSERT_TRUE(kv.setString("bytes", std::string("a\0b\xff", 4)));
    ASSERT_TRUE(kv.setString("gone", "x"));
    ASSERT_TRUE(kv.deleteKey("gone"));
    Restart();
    auto& again = KeyValueStore::shared();
    EXPECT_EQ(again.getInt("i"), -7);
    EXPECT_EQ(again.getFloat("f"), 0.25f);
    EXPECT_TRUE(again.hasKey("empty"));
    EXPECT_EQ(again.getString("empty", "dflt"), "");
    EXPECT_EQ(again.getString("bytes"), std::string("a\0b\xff", 4));
    EXPECT_FALSE(again.hasKey("gone"));
    // Another type, or nothing, reads the default.
    EXPECT_EQ(again.getInt("f", 3), 3);
    EXPECT_EQ(again.getString("i", "d"), "d");
    EXPECT_EQ(again.getFloat("none", 1.5f), 1.5f);
    ASSERT_TRUE(again.deleteAll());
    Restart();
    EXPECT_EQ(KeyValueStore::shared().size(), 0u);
}

// A file that is not a sound database is kept aside, and the game starts on a fresh record.
struct BrokenFile {
    const char* name;
    void (*damage)(const std::filesystem::path& db);
};

void PrintTo(const BrokenFile& f, std::ostream* os) {
    *os << f.name;
}

class BrokenFileTest : public RecordTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, IsMovedAsideAndAFreshRecordStarts) {
    // A real record first, so the damaged variants have something to damage.
    for (int i = 0; i < 300; ++i) ObscuredStore::shared().setInt("slot" + std::to_string(i), i);
    UserData::Coin(4321);
    KeyValueStore::closeShared();
    GetParam().damage(dbPath());
    const std::string before = ReadAll(dbPath());

    KeyValueStore::open(dbPath());
    auto& kv = KeyValueStore::shared();
    ASSERT_TRUE(kv.movedAside()) << GetParam().name;
    EXPECT_TRUE(kv.persistent());
    EXPECT_TRUE(ReadAll(*kv.movedAside()) == before) << "the broken file is kept as it was";
    EXPECT_EQ(UserData::Coin(), 0);
    EXPECT_EQ(UserData::RotateTimes(), 3);
    UserData::Coin(12);
    Restart();
    EXPECT_FALSE(KeyValueStore::shared().movedAside());
    EXPECT_EQ(UserData::Coin(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(BrokenFile{"text",
                                 [](const std::filesystem::path& db) {
                                     WriteAll(db, "these are my notes, not a database\n");
                                 }},
                      BrokenFile{"damaged pages",
                                 [](const std::filesystem::path& db) {
                                     std::string bytes = ReadAll(db);
                                     ASSERT_GT(bytes.size(), 8192u);
                                     for (std::size_t i = 2048; i < bytes.size() - 1024; ++i)
                                         bytes[i] = '\x5a';
                                     WriteAll(db, bytes);
                                 }},
                      BrokenFile{"someone else's database",
                                 [](const std::filesystem::path& db) {
                                     std::filesystem::remove(db);
                                     sqlite3* raw = nullptr;
                                     sqlite3_open(db.c_str(), &raw);
                                     sqlite3_exec(raw, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);",
                                                  nullptr, nullptr, nullptr);
                                     sqlite3_close(raw);
                                 }}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A path the store cannot open at all is not "broken": nothing is moved, the run goes on in memory.
TEST_F(StoreTest, UnopenablePathRunsOnMemory) {
    KeyValueStore::closeShared();
    const auto blocked = dir_ / "blocked.db";
    std::filesystem::create_directories(blocked / "inside");
    const std::size_t from = Logger::instance().nextIndex();
    KeyValueStore::open(blocked);
    auto& kv = KeyValueStore::shared();
    EXPECT_FALSE(kv.persistent());
    EXPECT_FALSE(kv.movedAside());
    EXPECT_TRUE(std::filesystem::exists(blocked / "inside"));
    UserData::Coin(UserData::Coin() + 25);
    EXPECT_EQ(UserData::Coin(), 25);
    bool logged = false;
    for (const auto& e : Logger::instance().since(from)) logged |= e.level == LogLevel::Error;
    EXPECT_TRUE(logged);
}

TEST_F(StoreTest, ObscuredSlotsKeepTheirTypes) {
    auto& o = ObscuredStore::shared();
    ASSERT_TRUE(o.setInt("i", std::numeric_limits<int>::min()));
    ASSERT_TRUE(o.setLong("l", std::numeric_limits<std::int64_t>::max()));
    ASSERT_TRUE(o.setBool("b", true));
    ASSERT_TRUE(o.setFloat("f", -3.5f));
    ASSERT_TRUE(o.setString("t", "Tagalog \xe2\x82\xb1 #1|2#"));
    ASSERT_TRUE(o.setString("blank", ""));
    Restart();
    EXPECT_EQ(o.getInt("i"), std::numeric_limits<int>::min());
    EXPECT_EQ(o.getLong("l"), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(o.getBool("b"));
    EXPECT_EQ(o.getFloat("f"), -3.5f);
    EXPECT_EQ(o.getString("t"), "Tagalog \xe2\x82\xb1 #1|2#");
    EXPECT_TRUE(o.hasKey("blank"));
    EXPECT_EQ(o.getString("blank", "x"), "");
    EXPECT_FALSE(o.hasKey("never"));
    // Reading a slot as another type is a caller mistake, not tampering.
    const int tampers = o.tamperCount();
    EXPECT_EQ(o.getInt("t", 9), 9);
    EXPECT_EQ(o.tamperCount(), tampers);
    ASSERT_TRUE(o.deleteKey("b"));
    EXPECT_FALSE(o.getBool("b", false));
}

TEST_F(StoreTest, NoKeyOrValueTextInTheFiles) {
    UserData::Coin(987654321);
    UserData::GameData("0#1|0#1|2#PLAINBOARD");
    UserData::WidthdrawUserId("555123999");
    ObscuredStore::shared().setString("SecretSlotName", "hunter2-password");
    // Look at the journal while it is live too, not only the folded file.
    std::string files;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) files += ReadAll(e.path());
    KeyValueStore::closeShared();
    for (const auto& e : std::filesystem::directory_iterator(dir_)) files += ReadAll(e.path());
    for (const char* text : {"Coin", "987654321", "GameData", "PLAINBOARD", "WidthdrawUserId", "555123999",
                             "SecretSlotName", "hunter2"})
        EXPECT_EQ(files.find(text), std::string::npos) << text << " is readable in the store files";
}

class TamperTest : public TamperWatchTest {
  protected:
    std::string Slot(std::string_view name) { return ObscuredStore::shared().storageKeyOf(name); }
};

TEST_F(TamperTest, FlippedBytesReadTheDefaultAndSignal) {
    UserData::RotateTimes(9);
    const std::string money = Slot("Money");
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{14}, std::size_t{20}}) {
        UserData::Money(5000);  // written: vouched for again
        std::string bytes = RawValue(money);
        ASSERT_GT(bytes.size(), at);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        SetRawValue(money, bytes);
        hits_.clear();
        Restart();
        EXPECT_EQ(UserData::Money(), 0) << "byte " << at;
        EXPECT_EQ(hits_, std::vector<std::string>{"Money"});
        EXPECT_EQ(UserData::RotateTimes(), 9) << "other slots are untouched";
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        SetRawValue(money, bytes);
        hits_.clear();
        Restart();
        // Found once, it stays untrusted until the game writes it: the bytes put back do not
        // count, and the finding is not signalled again.
        EXPECT_EQ(UserData::Money(), 0) << "restored bytes";
        EXPECT_FALSE(ObscuredStore::shared().trusted("Money"));
        EXPECT_TRUE(hits_.empty());
    }
    // A shortened value is as broken as an edited one.
    UserData::Money(5000);
    SetRawValue(money, RawValue(money).substr(0, 10));
    hits_.clear();
    Restart();
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_EQ(hits_, std::vector<std::string>{"Money"});
    // The next write replaces the broken slot.
    UserData::Money(3);
    Restart();
    EXPECT_EQ(UserData::Money(), 3);
}

TEST_F(TamperTest, AnotherSlotsValueCopiedOverFails) {
    UserData::Money(2);
    UserData::Coin(800000);
    UserData::Gold(20);
    const std::string money = Slot("Money"), coin = Slot("Coin"), gold = Slot("Gold");
    SetRawValue(money, RawValue(coin));
    SetRawValue(gold, RawValue(coin));
    Restart();
    EXPECT_EQ(UserData::Money(), 0) << "coins copied over cash must not become cash";
    EXPECT_EQ(UserData::Gold(), 0);
    EXPECT_EQ(UserData::Coin(), 800000);
    EXPECT_EQ(hits_, (std::vector<std::string>{"Money", "Gold"}));
}

TEST_F(TamperTest, BrokenInstallKeyStartsAFreshRecord) {
    UserData::Money(700);
    std::string key = RawValue(ObscuredStore::kInstallKeyName);
    key[key.size() / 2] = static_cast<char>(key[key.size() / 2] ^ 0x40);
    SetRawValue(ObscuredStore::kInstallKeyName, key);
    Restart();
    EXPECT_EQ(UserData::Money(), 0);
    ASSERT_FALSE(hits_.empty());
    EXPECT_EQ(hits_.front(), ObscuredStore::kInstallKeyName);
    EXPECT_TRUE(KeyValueStore::shared().hasKey(std::string(ObscuredStore::kInstallKeyName) + ".broken"));
    UserData::Money(5);
    hits_.clear();
    Restart();
    EXPECT_EQ(UserData::Money(), 5);
    EXPECT_TRUE(hits_.empty());
}

// The record's manifest knows the write sequence of every slot: an older value copied back over
// a slot, or a slot deleted from the file, reads as the default and signals, while the slots
// around it keep their values.
TEST_F(TamperTest, ReplayedOrDeletedSlotsAreNoticed) {
    UserData::Money(8);
    UserData::RotateTimes(0);
    const std::string money = Slot("Money"), rotate = Slot("RotateTimes");
    const std::string eight = RawValue(money);
    UserData::Money(18);
    UserData::Coin(40);
    const struct {
        const char* what;
        std::function<void()> tamper;
        const char* slot;
        int money, rotate;
    } cases[] = {
        {"an older value copied back", [&] { SetRawValue(money, eight); }, "Money", 0, 0},
        {"a row deleted (tools would come back at 3)", [&] { DeleteRawValue(rotate); }, "RotateTimes", 18, 0},
    };
    for (const auto& c : cases) {
        UserData::Money(18);
        UserData::RotateTimes(0);
        c.tamper();
        hits_.clear();
        Restart();
        EXPECT_EQ(UserData::Money(), c.money) << c.what;
        EXPECT_EQ(UserData::RotateTimes(), c.rotate) << c.what;
        EXPECT_EQ(UserData::Coin(), 40) << c.what;
        EXPECT_EQ(hits_, std::vector<std::string>{c.slot}) << c.what;
    }
    // Once written again the slot is sound, and an untouched record signals nothing.
    UserData::Money(7);
    UserData::RotateTimes(1);
    hits_.clear();
    Restart();
    EXPECT_EQ(UserData::Money(), 7);
    EXPECT_EQ(UserData::RotateTimes(), 1);
    EXPECT_TRUE(hits_.empty());
    // The manifest itself deleted or edited: noticed, and rebuilt from what is there, none of it
    // vouched for: a balance reads 0 (it may be an older copy), other rows play on.
    UserData::HelpStep(5);
    for (bool edit : {false, true}) {
        if (edit) {
            std::string m = RawValue(ObscuredStore::kManifestKey);
            m[m.size() / 2] = static_cast<char>(m[m.size() / 2] ^ 0x10);
            SetRawValue(ObscuredStore::kManifestKey, m);
        } else {
            DeleteRawValue(ObscuredStore::kManifestKey);
        }
        hits_.clear();
        Restart();
        EXPECT_EQ(UserData::Money(), 0) << edit;
        EXPECT_EQ(UserData::HelpStep(), 5) << edit;
        EXPECT_EQ(hits_, std::vector<std::string>{ObscuredStore::kManifestKey}) << edit;
    }
    // Written again, a balance is vouched for again.
    UserData::Money(9);
    Restart();
    EXPECT_EQ(UserData::Money(), 9);
}

// Nothing unreadable is written over: a value that fails its check, and an install key that
// does, are kept aside (numbered when an earlier one is there) before anything replaces them.
TEST_F(TamperTest, UnreadableValuesAreKeptAsideNotOverwritten) {
    UserData::Money(9);
    const std::string money = Slot("Money");
    std::string bad = RawValue(money);
    bad[20] = static_cast<char>(bad[20] ^ 0x01);
    SetRawValue(money, bad);
    Restart();
    EXPECT_EQ(UserData::Money(), 0);
    UserData::Money(4);
    EXPECT_EQ(RawValue(money + ".broken"), bad);
    Restart();
    EXPECT_EQ(UserData::Money(), 4);

    for (const char* aside : {".broken", ".broken-2"}) {
        std::string key = RawValue(ObscuredStore::kInstallKeyName);
        key[key.size() / 2] = static_cast<char>(key[key.size() / 2] ^ 0x40);
        SetRawValue(ObscuredStore::kInstallKeyName, key);
        Restart();
        EXPECT_EQ(UserData::Money(), 0);
        EXPECT_EQ(RawValue(std::string(ObscuredStore::kInstallKeyName) + aside), key) << aside;
    }
    // A key of the wrong kind is kept too.
    ASSERT_TRUE(KeyValueStore::shared().setInt(ObscuredStore::kInstallKeyName, 77));
    Restart();
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_NE(KeyValueStore::shared()
                  .getString(std::string(ObscuredStore::kInstallKeyName) + ".broken-3")
                  .find("77"),
              std::string::npos);
}

// A disk that fills up mid-run (a file-size limit, with SIGXFSZ ignored as the game does): a
// write is retried, then answered false with the old value kept, and the player is told once
// however many writes fail after it. The child reports by its exit code.
TEST_F(StoreTest, WritesThatKeepFailingAreToldOnceAndNeverAnsweredAsDone) {
    KeyValueStore::closeShared();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        KeyValueStore& kv = KeyValueStore::open(dbPath());
        int told = 0;
        KeyValueStore::setFailureListener([&told](const std::string&) { ++told; });
        if (!kv.setString("kept", "before")) ::_exit(10);
        std::error_code ec;
        std::uintmax_t biggest = 0;
        for (const char* side : {"", "-wal"})
            biggest = std::max(biggest, std::filesystem::file_size(dbPath().string() + side, ec));
        const rlimit limit{biggest + 4096, biggest + 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string page(1500, 'x');
        int refused = 0;
        for (int i = 0; i < 40; ++i) refused += !kv.setString("fill" + std::to_string(i), page);
        if (refused == 0) ::_exit(11);
        if (kv.setString("kept", page)) ::_exit(12);
        if (kv.getString("kept") != "before") ::_exit(13);  // not answered as done
        {
            KeyValueStore::Batch batch(kv);
            kv.setString("kept", page);
            if (batch.commit()) ::_exit(14);
        }
        if (kv.getString("kept") != "before") ::_exit(15);
        if (!kv.writesFailing()) ::_exit(16);
        ::_exit(told == 1 ? 0 : 20 + std::min(told, 9));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A child credits coins and prints each committed balance; it is killed at random moments.
// Every balance it printed must still be there, and the file must open clean.
TEST_F(StoreTest, KilledWriterLosesNothingItReported) {
    std::random_device seed;
    const unsigned s = seed();
    std::mt19937 rng(s);
    SCOPED_TRACE("seed " + std::to_string(s));
    long lastPrinted = 0;
    for (int round = 0; round < 30; ++round) {
        KeyValueStore::closeShared();  // the child has the only connection while it runs
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            KeyValueStore::open(dbPath());
            for (int i = 0; i < 1000000; ++i) {
                UserData::Coin(UserData::Coin() + 1);
                char line[32];
                const int n = std::snprintf(line, sizeof line, "%d\n", UserData::Coin());
                if (::write(fds[1], line, static_cast<std::size_t>(n)) != n) break;
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        const int waitMs = std::uniform_int_distribution<int>(2, 40)(rng);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        ::kill(pid, SIGKILL);
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended on its own";

        const auto end = out.rfind('\n');
        if (end != std::string::npos) {
            const auto start = out.rfind('\n', end - 1);
            lastPrinted = std::stol(out.substr(start == std::string::npos ? 0 : start + 1, end));
        }
        KeyValueStore::open(dbPath());
        auto& kv = KeyValueStore::shared();
        ASSERT_FALSE(kv.movedAside()) << "round " << round << ": the store was found broken";
        ASSERT_TRUE(kv.persistent());
        const int coins = UserData::Coin();
        ASSERT_GE(coins, lastPrinted) << "round " << round << " after " << waitMs << " ms";
        ASSERT_LE(coins, lastPrinted + 1) << "at most the one credit it had no time to print";
        lastPrinted = coins;
    }
    EXPECT_GT(lastPrinted, 30) << "the writer hardly ran";
}

}  // namespace
// A batch left without commit changes nothing, neither on disk nor in what reads answer;
// one that commits survives the next launch whole.
TEST_F(StoreTest, BatchCommitsAllOrRollsBackAll) {
    auto& kv = KeyValueStore::shared();
    UserData::Money(40);
    ASSERT_TRUE(kv.setString("plain", "before"));
    {
        KeyValueStore::Batch batch(kv);
        UserData::Money(15);
        ASSERT_TRUE(kv.setString("plain", "inside"));
        ASSERT_TRUE(kv.setInt("fresh", 3));
        EXPECT_EQ(UserData::Money(), 15);
    }  // no commit
    EXPECT_FALSE(kv.inBatch());
    EXPECT_EQ(UserData::Money(), 40);
    EXPECT_EQ(kv.getString("plain"), "before");
    EXPECT_FALSE(kv.hasKey("fresh"));
    {
        KeyValueStore::Batch batch(kv);
        {
            KeyValueStore::Batch inner(kv);  // nested: only the outer one commits
            UserData::Money(15);
            EXPECT_TRUE(inner.commit());
        }
        ASSERT_TRUE(kv.setString("plain", "after"));
        EXPECT_FALSE(kv.deleteAll()) << "a wipe cannot be part of a batch";
        EXPECT_TRUE(batch.commit());
    }
    Restart();
    EXPECT_EQ(KeyValueStore::shared().getString("plain"), "after");
    EXPECT_EQ(UserData::Money(), 15);
}

// The record's manifest is written once per batch, as it commits, and still with it: many slot
// writes are one manifest row; a batch flushed mid-way and then killed keeps what it flushed,
// vouched for; one rolled back leaves the manifest as it was.
TEST_F(StoreTest, ABatchWritesTheManifestOnceAndWithItsSlots) {
    auto& kv = KeyValueStore::shared();
    UserData::Money(1);
    {
        const std::uint64_t before = kv.steps();
        KeyValueStore::Batch batch(kv);
        UserData::Money(5);
        UserData::Coin(6);
        UserData::Money(7);
        ASSERT_TRUE(batch.commit());
        EXPECT_EQ(kv.steps() - before, 5u) << "three slot rows, one manifest, one commit";
    }
    {
        KeyValueStore::Batch batch(kv);
        UserData::Money(99);
    }  // rolled back
    EXPECT_EQ(UserData::Money(), 7);
    KeyValueStore::closeShared();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        KeyValueStore::open(dbPath());
        KeyValueStore::Batch batch(KeyValueStore::shared());
        UserData::Money(21);
        KeyValueStore::shared().flush();
        KeyValueStore::shared().killAtStep(1);
        UserData::Money(22);  // killed here, inside the batch
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    Restart();
    EXPECT_EQ(UserData::Money(), 21) << "the flushed write, vouched for";
    EXPECT_EQ(UserData::Coin(), 6);
    EXPECT_TRUE(ObscuredStore::shared().trusted("Money"));
}

// A slot set to what it already holds takes no store step and still reads, after a restart, as
// sound; one the store cannot vouch for (its manifest lost) is written again even so, and is
// vouched for after.
TEST_F(TamperTest, SettingWhatASlotHoldsWritesOnlyWhenItIsNotVouchedFor) {
    auto& kv = KeyValueStore::shared();
    UserData::Money(12);
    UserData::GameData("{\"board\":1}");
    std::uint64_t before = kv.steps();
    UserData::Money(12);
    UserData::GameData("{\"board\":1}");
    EXPECT_EQ(kv.steps(), before) << "nothing changed, nothing written";
    UserData::Money(13);
    EXPECT_GT(kv.steps(), before);
    Restart();
    EXPECT_EQ(UserData::Money(), 13);
    DeleteRawValue(ObscuredStore::kManifestKey);
    Restart();
    EXPECT_EQ(UserData::Money(), 0) << "not vouched for";
    before = KeyValueStore::shared().steps();
    UserData::Money(13);
    EXPECT_GT(KeyValueStore::shared().steps(), before);
    Restart();
    EXPECT_EQ(UserData::Money(), 13);
    EXPECT_TRUE(ObscuredStore::shared().trusted("Money"));
}

// One sealer seals again and again under its key: each seal opens with that key and its own
// associated data only, and each has a fresh nonce.
TEST(Sealing, ASealerSealsManyTimesUnderOneKey) {
    unsigned char key[sealing::kKeyLen], other[sealing::kKeyLen];
    for (std::size_t i = 0; i < sizeof key; ++i) {
        key[i] = static_cast<unsigned char>(i * 7 + 1);
        other[i] = static_cast<unsigned char>(i * 7 + 2);
    }
    sealing::Sealer sealer;
    std::string blob;
    EXPECT_FALSE(sealer.Seal("slot", "x", blob)) << "no key yet";
    ASSERT_TRUE(sealer.setKey(key));
    std::vector<std::string> blobs;
    for (int i = 0; i < 50; ++i) {
        const std::string plain = i % 2 ? std::string(static_cast<std::size_t>(i), 'v') : std::string();
        ASSERT_TRUE(sealer.Seal("slot" + std::to_string(i), plain, blob));
        EXPECT_EQ(sealing::Open(key, "slot" + std::to_string(i), blob), plain) << i;
        EXPECT_FALSE(sealing::Open(key, "slot" + std::to_string(i + 1), blob)) << i;
        EXPECT_FALSE(sealing::Open(other, "slot" + std::to_string(i), blob)) << i;
        blobs.push_back(blob.substr(1, 12));
    }
    std::sort(blobs.begin(), blobs.end());
    EXPECT_EQ(std::adjacent_find(blobs.begin(), blobs.end()), blobs.end()) << "a nonce used twice";
    ASSERT_TRUE(sealer.setKey(other));
    ASSERT_TRUE(sealer.Seal("slot", "after", blob));
    EXPECT_EQ(sealing::Open(other, "slot", blob), std::string("after"));
    EXPECT_FALSE(sealing::Open(key, "slot", blob));
}

// A child writes two keys in one batch per step and is killed at random moments: the two are
// always equal afterwards, so no crash keeps one write of a batch without the other.
TEST_F(StoreTest, KilledBatchKeepsBothWritesOrNeither) {
    std::random_device seed;
    const unsigned s = seed();
    std::mt19937 rng(s);
    SCOPED_TRACE("seed " + std::to_string(s));
    for (int round = 0; round < 15; ++round) {
        KeyValueStore::closeShared();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KeyValueStore::open(dbPath());
            for (int i = 0; i < 1000000; ++i) {
                KeyValueStore::Batch batch(KeyValueStore::shared());
                UserData::Money(UserData::Money() - 1);
                KeyValueStore::shared().setInt("requests", KeyValueStore::shared().getInt("requests") + 1);
                batch.commit();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(2, 40)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        KeyValueStore::open(dbPath());
        ASSERT_FALSE(KeyValueStore::shared().movedAside());
        EXPECT_EQ(-UserData::Money(), KeyValueStore::shared().getInt("requests")) << "round " << round;
    }
    EXPECT_GT(KeyValueStore::shared().getInt("requests"), 15) << "the writer hardly ran";
}

}  // namespace corvel::test
