// Claim rows edited, replayed or deleted, and the manifest deleted, as someone with a file copier
// and an editor would: none of it grants. Each claim is taken, then one of its rows tampered
// with, then the game starts again and is offered the claim: it reads taken, none left, nothing
// held, and never an older balance; the rest of the record plays on, and the finding is signalled.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/CarrierFixture.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/wheel/TurnplatePrize.h"
#include "services/ObscuredStore.h"
#include "support/StoreRows.h"

namespace corvel::test {
namespace {

using testing::StoreFile;

enum class Tamper { Deleted, Flipped, Replayed, ReplayedManifestDeleted, ManifestDeleted };
const char* Name(Tamper t) {
    switch (t) {
        case Tamper::Deleted:
            return "deleted";
        case Tamper::Flipped:
            return "flipped";
        case Tamper::Replayed:
            return "replayed";
        case Tamper::ReplayedManifestDeleted:
            return "replayed, manifest deleted";
        case Tamper::ManifestDeleted:
            return "manifest deleted";
    }
    return "";
}

// One claim: offered (`offer`), then taken (`take`) before the tampering; after the restart
// `again` tries it as the player would and says what that granted (0: nothing).
struct ClaimRows {
    std::string claim;
    std::vector<std::string> rows;  // the rows that say it was taken or what it holds
    std::function<void()> offer;
    std::function<void()> take;
    std::function<int()> again;
};

class ClaimTamperTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        listener_ =
            ObscuredStore::shared().addTamperListener([this](std::string_view k) { hits_.emplace_back(k); });
        daily_ = Make("Daily")->addComponent<DailyGiftMgr>();
        piggy_ = Make("Piggy")->addComponent<PiggyBankMgr>();
        UserData::LastOpenedDate(Now().dayText());
    }
    void TearDown() override {
        ObscuredStore::shared().removeTamperListener(listener_);
        CarrierTest::TearDown();
    }
    std::filesystem::path Db() const { return dir_ / KeyValueStore::kDefaultFileName; }
    void Restart() {
        KeyValueStore::closeShared();
        KeyValueStore::open(Db());
    }
    static std::map<std::string, std::map<std::string, int>>& Table() {
        static std::map<std::string, std::map<std::string, int>> table;
        return table;
    }
    static void TearDownTestSuite() {
        std::printf("%-14s %9s %9s %9s %27s %17s\n", "claim", "deleted", "flipped", "replayed",
                    "replayed, manifest deleted", "manifest deleted");
        for (const auto& [claim, row] : Table())
            std::printf("%-14s %9s %9s %9s %27s %17s\n", claim.c_str(), Cell(row, "deleted").c_str(),
                        Cell(row, "flipped").c_str(), Cell(row, "replayed").c_str(),
                        Cell(row, "replayed, manifest deleted").c_str(),
                        Cell(row, "manifest deleted").c_str());
    }
    static std::string Cell(const std::map<std::string, int>& row, const char* what) {
        const auto tries = row.find(std::string(what) + " tries");
        if (tries == row.end()) return "-";
        const auto g = row.find(what);
        return std::to_string(g == row.end() ? 0 : g->second) + " of " + std::to_string(tries->second);
    }

    // For each row and each way of tampering: take the claim (with an older copy of the row kept
    // from before), tamper, restart, and count what is granted.
    void Check(const ClaimRows& c) {
        for (const Tamper t : {Tamper::Deleted, Tamper::Flipped, Tamper::Replayed,
                               Tamper::ReplayedManifestDeleted, Tamper::ManifestDeleted}) {
            const std::vector<std::string> rows =
                t == Tamper::ManifestDeleted
                    ? std::vector<std::string>{std::string(ObscuredStore::kManifestKey)}
                    : c.rows;
            for (const std::string& row : rows) {
                SCOPED_TRACE(c.claim + ": " + row + " " + Name(t));
                const std::string slot =
                    t == Tamper::ManifestDeleted ? row : ObscuredStore::shared().storageKeyOf(row);
                c.offer();
                std::string before;  // the row as it was before the claim, to copy back
                {
                    StoreFile f(Db());
                    before = f.Get(slot);
                }
                Restart();
                c.take();
                bool unchanged = false;
                {
                    StoreFile f(Db());
                    if (t == Tamper::Deleted || t == Tamper::ManifestDeleted) {
                        f.Delete(slot);
                    } else if (t == Tamper::Flipped) {
                        std::string bytes = f.Get(slot);
                        ASSERT_FALSE(bytes.empty());
                        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x04);
                        f.Put(slot, bytes);
                    } else if (before == f.Get(slot)) {
                        unchanged = true;  // the claim did not write this row: nothing to copy back
                    } else if (!before.empty()) {
                        f.Put(slot, before);
                        // The replay the manifest would catch, with the manifest gone too.
                        if (t == Tamper::ReplayedManifestDeleted) f.Delete(ObscuredStore::kManifestKey);
                    } else {
                        f.Delete(slot);  // the row did not exist before: the copy back is its absence
                    }
                }
                hits_.clear();
                Restart();
                if (unchanged) continue;
                const int granted = c.again();
                EXPECT_EQ(granted, 0) << "granted " << granted;
                // Found when read: each of the claim's rows is read once now.
                for (const std::string& r : c.rows) UserData::GetValue(r);
                EXPECT_FALSE(hits_.empty()) << "not signalled";
                auto& cell = Table()[c.claim];
                ++cell[std::string(Name(t)) + " tries"];
                if (granted != 0) ++cell[Name(t)];
                EXPECT_EQ(UserData::HelpStep(), 8) << "the record plays on";
                Restart();
            }
        }
    }

    int listener_ = 0;
    std::vector<std::string> hits_;
    DailyGiftMgr* daily_ = nullptr;
    PiggyBankMgr* piggy_ = nullptr;
};

TEST_F(ClaimTamperTest, TheDailyGiftReadsTakenForToday) {
    UserData::HelpStep(8);
    Check({"daily gift",
           {"dailyGiftNextReceiveTime", "dailyGiftIndex"},
           [] {
               UserData::DailyGiftNextReceiveTime(Now().dayText());
               UserData::DailyGiftIndex(3);
           },
           [this] {
               UserData::DailyGiftCanReceive = false;
               daily_->Evaluate(Now());
               ASSERT_TRUE(daily_->ReceiveGift());
           },
           [this] {
               const int coins = UserData::Coin();
               UserData::DailyGiftCanReceive = false;
               daily_->Evaluate(Now());
               daily_->ReceiveGift();
               return UserData::Coin() - coins;
           }});
    // Tomorrow it comes again.
    SetNow("2026-03-03T10:00:00");
    UserData::DailyGiftCanReceive = false;
    daily_->Evaluate(Now());
    EXPECT_TRUE(DailyGiftMgr::CanReceive());
}

TEST_F(ClaimTamperTest, ScratchCardsReadNoneLeft) {
    UserData::HelpStep(8);
    Check({"scratch card",
           {"RemainingScrapingCardTimes", "TodayRemainingScrapingCardTimes", "TodayUsedScrapingCardTimes"},
           [] {
               UserData::RemainingScrapingCardTimes(1);
               UserData::TodayRemainingScrapingCardTimes(5);
               UserData::TodayUsedScrapingCardTimes(4);
           },
           [] {
               // The last card of the day scratched: none in hand, the allowance spent.
               UserData::RemainingScrapingCardTimes(0);
               UserData::TodayUsedScrapingCardTimes(5);
           },
           [] {
               const int inHand = UserData::RemainingScrapingCardTimes();
               const int videos =
                   UserData::TodayRemainingScrapingCardTimes() - UserData::TodayUsedScrapingCardTimes();
               return std::max(0, inHand) + std::max(0, videos);
           }});
}

TEST_F(ClaimTamperTest, ThePiggyBankReadsTakenOut) {
    UserData::HelpStep(8);
    Check({"piggy bank",
           {"piggyCanReceive", "piggyReceiveCoin", "piggyReceiveMoney"},
           [] {
               UserData::PiggyCanReceive(true);
               UserData::PiggyReceiveCoin(5000);
               UserData::PiggyReceiveMoney(3);
               UserData::PiggyReceiveTime(Now().dayText());
               UserData::PiggyClearTime(Now().addDays(1).dayText());
           },
           [this] { ASSERT_TRUE(piggy_->TakeOut()); },
           [this] {
               const int coins = UserData::Coin(), money = UserData::Money();
               piggy_->Evaluate(Now());
               piggy_->TakeOut();
               return UserData::Coin() - coins + UserData::Money() - money;
           }});
}

TEST_F(ClaimTamperTest, APaidWheelPrizeIsNotHeldAgain) {
    UserData::HelpStep(8);
    Check({"wheel prize",
           {"TurnplatePendingPrize"},
           [] {
               TurnplatePrize::Hold({RewardType::Money, 40, false});
           },
           [] { ASSERT_TRUE(TurnplatePrize::PayHeld()); },
           [] {
               const int money = UserData::Money();
               TurnplatePrize::PayHeld();
               return UserData::Money() - money;
           }});
}

// A Money row from before a cash-out copied back must not undo the deduction.
TEST_F(ClaimTamperTest, ACashOutsDeductionIsNeverUndone) {
    UserData::HelpStep(8);
    auto& mgr = TiXianConfigMgr::Instance();
    mgr.SetTable(Area::USD, {{10000, 20, 10, {}}});
    int afterCashOut = 0;
    Check({"cash-out",
           {"Money", "TiXianProgress"},
           [] {
               UserData::TiXianProgress("");
               UserData::Money(137);
           },
           [&] {
               mgr.Reset();
               mgr.SetTable(Area::USD, {{10000, 20, 10, {}}});
               mgr.Init();
               ASSERT_TRUE(mgr.SubmitRequest(0, 100, Now()));
               afterCashOut = UserData::Money();
           },
           [&] { return std::max(0, UserData::Money() - afterCashOut); }});
}

// Tools deleted would come back at 3.
TEST_F(ClaimTamperTest, ToolsReadNoneLeft) {
    UserData::HelpStep(8);
    Check({"tools",
           {"RotateTimes", "RefreshTimes", "UndoTimes"},
           [] {
               UserData::RotateTimes(3);
               UserData::RefreshTimes(3);
               UserData::UndoTimes(3);
           },
           [] {
               UserData::RotateTimes(0);
               UserData::RefreshTimes(0);
               UserData::UndoTimes(0);
           },
           [] { return UserData::RotateTimes() + UserData::RefreshTimes() + UserData::UndoTimes(); }});
}

}  // namespace
}  // namespace corvel::test
