// Where the obscured store's install key lives: the desktop's secret service when one can be
// reached (a fake one here; CI has none), the data folder otherwise, and a key the folder kept
// moving to the secret service when one appears, without losing the record.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "player/record/RecordFixture.h"
#include "services/ObscuredStore.h"
#include "services/SecretServiceKey.h"
#include "support/SecretService.h"
#include "support/StoreRows.h"

namespace corvel::test {
namespace {

using Key = InstallKeyCustody::Key;
using Outcome = InstallKeyCustody::Outcome;

// The fake service's state outlives the custody the store owns, so a test can change it
// between launches.
struct Keyring {
    bool reachable = true;
    bool keepFails = false;
    bool locked = false;         // the item is there but cannot be had now
    bool givesOtherKey = false;  // answers a key that is not the one kept
    std::map<std::string, Key> items;
    int keeps = 0;
};

class FakeSecretService final : public InstallKeyCustody {
  public:
    explicit FakeSecretService(std::shared_ptr<Keyring> ring) : ring_(std::move(ring)) {}
    bool Reachable(std::string& why) override {
        if (!ring_->reachable) why = "fake: not running";
        return ring_->reachable;
    }
    std::string Keep(const Key& key, std::string& why) override {
        if (!ring_->reachable || ring_->keepFails) {
            why = "fake: refused";
            return {};
        }
        ++ring_->keeps;
        const std::string id = RecordIdOf(key);
        ring_->items[id] = key;
        return std::string(kSecretServiceRow) + id;
    }
    Recovered Recover(std::string_view row) override {
        Recovered r;
        if (!ring_->reachable || ring_->locked) {
            r.outcome = Outcome::Unreachable;
            r.why = "fake: cannot answer";
            return r;
        }
        const auto it = ring_->items.find(std::string(row.substr(kSecretServiceRow.size())));
        if (it == ring_->items.end()) {
            r.why = "fake: no such item";
            return r;
        }
        r.outcome = Outcome::Found;
        r.key = it->second;
        if (ring_->givesOtherKey) r.key[0] ^= 1;
        return r;
    }

  private:
    std::shared_ptr<Keyring> ring_;
};

class InstallKeyTest : public TamperWatchTest {
  protected:
    void TearDown() override {
        ObscuredStore::shared().useSecretService(nullptr);
        TamperWatchTest::TearDown();
    }
    // The next launch with a secret service (the fake's state kept) or without one.
    void Launch(bool withSecretService) {
        KeyValueStore::closeShared();
        ObscuredStore::shared().useSecretService(
            withSecretService ? std::make_unique<FakeSecretService>(ring_) : nullptr);
        logFrom_ = Logger::instance().nextIndex();
        KeyValueStore::open(dbPath());
    }
    std::string KeyRow() { return KeyValueStore::shared().getString(ObscuredStore::kInstallKeyName); }
    bool KeyInSecretService() { return InstallKeyCustody::IsSecretServiceRow(KeyRow()); }
    int LogLines(std::string_view fragment) const {
        int n = 0;
        for (const LogEntry& e : Logger::instance().since(logFrom_))
            n += e.text.find(fragment) != std::string::npos;
        return n;
    }
    std::map<std::string, std::string> Rows() {
        KeyValueStore::closeShared();
        return testing::StoreRows(dbPath());
    }
    static constexpr const char* kFallbackLine =
        "obscured store: no secret service for the install key (%s); it stays in the data folder, wrapped "
        "with the build secret";
    static std::string FallbackLine(const std::string& why) {
        std::string line = kFallbackLine;
        return line.replace(line.find("%s"), 2, why);
    }

    std::shared_ptr<Keyring> ring_ = std::make_shared<Keyring>();
    std::size_t logFrom_ = 0;
};

// A fresh record: with a secret service that keeps and gives back the key, the folder holds
// only the item's name; in every other case the key stays wrapped in the folder, and the log
// says so in one line with no key material in it.
TEST_F(InstallKeyTest, FreshRecordKeepsItsKeyInTheSecretServiceOnlyWhenThatWorks) {
    const struct {
        const char* what;
        bool installed, reachable, keepFails, givesOtherKey;
        bool inSecret;
        std::size_t items;  // what the service holds afterwards
        const char* why;
    } cases[] = {
        {"a working secret service", true, true, false, false, true, 1, nullptr},
        {"none in this run", false, true, false, false, false, 0, "none in this run"},
        {"not running", true, false, false, false, false, 0, "fake: not running"},
        {"refuses to keep it", true, true, true, false, false, 0, "fake: refused"},
        {"gives back another key", true, true, false, true, false, 1, "it gave back another key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *ring_ = Keyring{};
        ring_->reachable = c.reachable;
        ring_->keepFails = c.keepFails;
        ring_->givesOtherKey = c.givesOtherKey;
        ASSERT_TRUE(KeyValueStore::shared().deleteAll());
        Launch(c.installed);
        UserData::Money(321);
        EXPECT_EQ(KeyInSecretService(), c.inSecret) << KeyRow().substr(0, 20);
        EXPECT_EQ(ring_->items.size(), c.items);
        if (c.why) {
            EXPECT_EQ(LogLines(FallbackLine(c.why)), 1);
        } else {
            EXPECT_EQ(LogLines("kept in the desktop's secret service"), 1);
            EXPECT_EQ(LogLines("no secret service"), 0);
            EXPECT_EQ(KeyRow(), std::string(InstallKeyCustody::kSecretServiceRow) +
                                    InstallKeyCustody::RecordIdOf(ring_->items.begin()->second));
        }
        ring_->givesOtherKey = false;
        Launch(c.installed);
        EXPECT_EQ(UserData::Money(), 321);
        EXPECT_TRUE(hits_.empty());
    }
}

// A record made where no secret service ran keeps working when one appears: the same key (so
// nothing sealed changes) moves there, once, and the wrapped copy leaves the folder. A crash
// after the service kept it but before the folder noted it moves it again onto the same item.
TEST_F(InstallKeyTest, KeyFromTheFolderMovesToTheSecretServiceWhenOneAppears) {
    Launch(false);
    UserData::Money(5000);
    UserData::Coin(77);
    const std::string wrapped = KeyRow();
    ASSERT_FALSE(KeyInSecretService());
    const auto beforeMove = Rows();

    Launch(true);
    EXPECT_EQ(UserData::Money(), 5000);
    EXPECT_TRUE(KeyInSecretService());
    EXPECT_EQ(LogLines("moved to the desktop's secret service"), 1);
    ASSERT_EQ(ring_->items.size(), 1u);
    const auto afterMove = Rows();
    for (const auto& [key, value] : afterMove)
        EXPECT_EQ(value.find(wrapped), std::string::npos) << "the wrapped key is still in " << key;
    EXPECT_TRUE(hits_.empty());

    // Killed after the keyring kept the key, before the folder's row changed.
    for (const auto& [key, value] : afterMove)
        if (!beforeMove.contains(key)) DeleteRawValue(key);
    for (const auto& [key, value] : beforeMove) SetRawValue(key, value);
    Launch(true);
    EXPECT_EQ(UserData::Money(), 5000);
    EXPECT_TRUE(KeyInSecretService());
    EXPECT_EQ(ring_->keeps, 2);
    EXPECT_EQ(ring_->items.size(), 1u) << "a second move made a second item";

    // From now on the key is only fetched.
    UserData::Coin(78);
    Launch(true);
    EXPECT_EQ(UserData::Coin(), 78);
    EXPECT_EQ(ring_->keeps, 2);
    EXPECT_TRUE(hits_.empty());
}

// The folder names an item the secret service cannot give now: the record is neither read nor
// written, and the start can say why; once the key can be had again, everything is there. An
// item that is gone for good (the keyring was reset) is like a broken key: the row is kept
// aside, the tamper signal raised and a new record started.
TEST_F(InstallKeyTest, KeyThatCannotBeHadLeavesTheRecordAloneAndOneGoneStartsAfresh) {
    const struct {
        const char* what;
        bool installed;
        std::function<void(Keyring&)> change;
        bool gone;
    } cases[] = {
        {"the service is not running", true, [](Keyring& r) { r.reachable = false; }, false},
        {"the item is locked", true, [](Keyring& r) { r.locked = true; }, false},
        {"a run without a secret service", false, [](Keyring&) {}, false},
        {"the keyring was reset", true, [](Keyring& r) { r.items.clear(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *ring_ = Keyring{};
        ASSERT_TRUE(KeyValueStore::shared().deleteAll());
        Launch(true);
        UserData::Money(640);
        ASSERT_TRUE(KeyInSecretService());
        const std::string row = KeyRow();
        const auto rows = Rows();
        const Keyring kept = *ring_;
        c.change(*ring_);
        hits_.clear();
        Launch(c.installed);
        std::string why;
        EXPECT_EQ(ObscuredStore::shared().keyAvailable(why), c.gone);
        EXPECT_EQ(UserData::Money(), 0);
        if (!c.gone) {
            EXPECT_NE(why.find("secret service"), std::string::npos) << why;
            EXPECT_FALSE(ObscuredStore::shared().setInt("Money", 1));
            EXPECT_TRUE(hits_.empty());
            EXPECT_EQ(Rows(), rows) << "a record whose key could not be had was written to";
            *ring_ = kept;
            Launch(true);
            EXPECT_EQ(UserData::Money(), 640);
        } else {
            EXPECT_EQ(hits_, std::vector<std::string>{ObscuredStore::kInstallKeyName});
            EXPECT_EQ(
                KeyValueStore::shared().getString(std::string(ObscuredStore::kInstallKeyName) + ".broken"),
                row);
            EXPECT_TRUE(KeyInSecretService()) << "the new record's key goes to the service too";
            UserData::Money(3);
            Launch(true);
            EXPECT_EQ(UserData::Money(), 3);
        }
    }
}

// The desktop's real secret service, where one runs (scripts/secret_service_test.sh starts one
// under its own session bus); skipped elsewhere.
TEST(SecretServiceKeyTest, KeepsFetchesAndForgetsAKeyInTheRealService) {
    SecretServiceKey service;
    CORVEL_NEED_SECRET_SERVICE(service);
    std::string why;
    Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::string row = service.Keep(key, why);
    ASSERT_FALSE(row.empty()) << why;
    EXPECT_EQ(row, std::string(InstallKeyCustody::kSecretServiceRow) + InstallKeyCustody::RecordIdOf(key));
    EXPECT_EQ(service.Keep(key, why), row) << "keeping it again lands on the same item";
    auto found = service.Recover(row);
    ASSERT_EQ(found.outcome, Outcome::Found) << found.why;
    EXPECT_EQ(found.key, key);
    ASSERT_TRUE(service.Forget(row, why)) << why;
    found = service.Recover(row);
    EXPECT_EQ(found.outcome, Outcome::Missing) << found.why;
    EXPECT_EQ(service.Recover("secret-service:not-hex").outcome, Outcome::Missing);
}

}  // namespace
}  // namespace corvel::test
