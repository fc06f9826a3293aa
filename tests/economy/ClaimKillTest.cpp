// Every claim killed with SIGKILL right after each store step it takes (a row written, a
// transaction committed), in a forked copy of the test, and restarted from what the store kept:
// the claim is paid and marked, or neither. Then the player plays on (takes what is still
// offered): in all it pays exactly once. Counted per claim: kills, paid twice, lost prizes (a mark
// kept without its payout) and cash without its cause (a payout kept without its mark).
//
// CORVEL_CLAIM_KILL_ROUNDS sets how many sweeps over every step of every claim (1 unless set),
// each from other balances and prizes, for a longer run by hand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "economy/CarrierFixture.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/wheel/RewardConfig.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/scratch/ScrapingReward.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/wheel/TurnplatePrize.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Selectable.h"

namespace corvel::test {
namespace {

namespace fs = std::filesystem;

// What a claim can move.
struct Purse {
    int coins = 0, money = 0, rotate = 0, refresh = 0, undo = 0, gold = 0, amazon = 0, sephora = 0, piggy = 0;
    bool operator==(const Purse&) const = default;
    // Fields can go negative: a cash-out of 100 gives money -100, which is how a charge is
    // compared with its expected prize.
    Purse operator-(const Purse& o) const {
        return {coins - o.coins, money - o.money,   rotate - o.rotate,   refresh - o.refresh, undo - o.undo,
                gold - o.gold,   amazon - o.amazon, sephora - o.sephora, piggy - o.piggy};
    }
    bool Empty() const { return *this == Purse{}; }
    std::string Text() const {
        return "coins " + std::to_string(coins) + " money " + std::to_string(money) + " rotate " +
               std::to_string(rotate) + " refresh " + std::to_string(refresh) + " undo " +
               std::to_string(undo) + " gold " + std::to_string(gold) + " cards " + std::to_string(amazon) +
               "/" + std::to_string(sephora) + " piggy " + std::to_string(piggy);
    }
};

// Filled by position, so the order must match the fields of Purse. The same holds for the
// subtraction above and for FromPayout; a new field has to be added at the same place in all of
// them.
Purse ReadPurse() {
    return {UserData::Coin(),         UserData::Money(),     UserData::RotateTimes(),
            UserData::RefreshTimes(), UserData::UndoTimes(), UserData::Gold(),
            UserData::Amazon(),       UserData::Sephora(),   UserData::PiggyCollectCoin()};
}

Purse FromPayout(const Payout& p) {
    return {p.coins, p.money, p.rotate, p.refresh, p.undo, p.gold, p.amazon, p.sephora, p.piggyCoins};
}

// One claim as the player makes it, and what it is worth.
struct Claim {
    Purse prize;                                           // paid once
    std::function<void()> make;                            // the claim, to its end
    std::function<bool()> marked;                          // the record says it was taken
    std::function<bool()> relaunch = [] { return true; };  // false: the restart itself went wrong
    // After the restart: takes it again if it is still offered; what that was worth.
    std::function<std::optional<Purse>()> playOn = [] { return std::nullopt; };
    bool charge = false;  // a cash-out: the "payout" is the deduction, the mark the request
};

// `before` counts kills that left neither payout nor mark, `after` those that left both. paidTwice
// also rises when playing on goes wrong, so one kill can be counted in two columns.
struct Tally {
    int kills = 0, before = 0, after = 0, paidTwice = 0, lost = 0, withoutCause = 0;
};

// Unset, zero, negative or non-numeric values all give one round, since atoi returns 0 for text
// without a number.
int Rounds() {
    const char* v = std::getenv("CORVEL_CLAIM_KILL_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 1;
}

// Sweep runs a claim once to count its store steps, then repeats it from the same saved store with
// a kill after step 1, 2 and so on. Claims and restarts run in forked children, so the memory of
// the test process stays as `prepare` left it, and the store files are what carries a claim's
// effects from one child to the next.
class ClaimKillTest : public CarrierTest {
  protected:
    void SetUp() override {
        CarrierTest::SetUp();
        rng_.seed(seed_);
        UserData::LastOpenedDate(Now().dayText());
    }
    // Runs at the end of each suite that uses this class, including the derived wheel suite. The
    // table is shared, so the suite that finishes later prints the earlier rows again.
    static void TearDownTestSuite() {
        std::printf("claim            kills  before  after  paid twice  lost  cash without cause\n");
        for (const auto& [name, t] : table_)
            std::printf("%-16s %5d  %6d  %5d  %10d  %4d  %18d\n", name.c_str(), t.kills, t.before, t.after,
                        t.paidTwice, t.lost, t.withoutCause);
    }

    fs::path Db() const { return dir_ / KeyValueStore::kDefaultFileName; }
    // The store as it stands, to start every kill from.
    void Keep() {
        // Closed first, so the files are not copied while the store has them open. The loop takes
        // all regular files, including any the store keeps beside its main one, and skips the
        // "kept" folder because it is a directory.
        KeyValueStore::closeShared();
        fs::remove_all(dir_ / "kept");
        fs::create_directories(dir_ / "kept");
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / "kept" / e.path().filename());
        KeyValueStore::open(Db());
    }
    void BackToKept() {
        KeyValueStore::closeShared();
        // Removes what the killed run left before copying back, so a leftover side file cannot be
        // combined with the restored store.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.is_regular_file()) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(dir_ / "kept"))
            fs::copy_file(e.path(), dir_ / e.path().filename());
        KeyValueStore::open(Db());
    }
    // Runs `make` in a forked copy whose store ends it with SIGKILL right after its `step`-th
    // step (0: never). The steps a whole claim took, or -1 when it was killed.
    int InChild(std::uint64_t step, const std::function<void()>& make) {
        // Closed before the fork so that parent and child do not share one open store; each opens
        // its own afterwards.
        KeyValueStore::closeShared();
        const pid_t pid = ::fork();
        if (pid == 0) {
            KeyValueStore& kv = KeyValueStore::open(Db());
            // Taken after opening, so steps made by the opening itself are not counted as the
            // claim's.
            const std::uint64_t from = kv.steps();
            kv.killAtStep(step);
            // What follows reports the step count through the exit status, which has eight bits,
            // hence the cap of 200: a longer claim is swept over its first 200 steps. _exit leaves
            // at once, so the child does not go on to run the test's teardown on the shared
            // folder.
            make();
            ::_exit(static_cast<int>(std::min<std::uint64_t>(kv.steps() - from, 200)));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Reopens the store as the child left it, which may be halfway through a claim.
        KeyValueStore::open(Db());
        // Only SIGKILL counts as the planned end. Another signal gives -2, which fails both the
        // step count check and the kill check in Sweep.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    // Every step of the claim `prepare` sets up, killed in turn.
    void Sweep(const std::string& name, const std::function<Claim()>& prepare) {
        SCOPED_TRACE("seed " + std::to_string(seed_));
        Tally& t = table_[name];
        for (int round = 0; round < Rounds(); ++round) {
            SCOPED_TRACE(name + " round " + std::to_string(round));
            // Runs in the parent, so the children inherit both the record and the objects in
            // memory that it sets up.
            Claim c = prepare();
            // Read after `prepare`, so the balances it draws are the zero point and are not
            // mistaken for a payout.
            const Purse start = ReadPurse();
            ASSERT_FALSE(c.marked()) << "offered as taken";
            Keep();
            // A full run without a kill. If it takes 3 steps, the loop below kills after steps 1,
            // 2 and 3; the last of these has the whole claim in the store.
            const int steps = InChild(0, c.make);
            ASSERT_GT(steps, 0) << "the claim wrote nothing";
            for (int step = 1; step <= steps; ++step) {
                SCOPED_TRACE("killed after step " + std::to_string(step) + " of " + std::to_string(steps));
                // Needed before the first kill too, because the counting run has already taken the
                // claim in the store.
                BackToKept();
                // A result other than -1 means the claim ended before reaching this step, so it
                // did not repeat the steps of the counting run.
                ASSERT_EQ(InChild(static_cast<std::uint64_t>(step), c.make), -1);
                ++t.kills;
                // The restarted game, in a child of its own so this one stays as it was.
                const int outcome = Restarted(c, start);
                ASSERT_GE(outcome, 0) << "the restarted game ended badly";
                // Undoes the packing done in Restarted: 2 is After with a good end, while 7 is
                // MarkOnly (3) with playing on gone wrong as well.
                switch (static_cast<Outcome>(outcome / 2)) {
                    case Outcome::Before:
                        ++t.before;
                        break;
                    case Outcome::After:
                        ++t.after;
                        break;
                    case Outcome::PaidTwice:
                        ++t.paidTwice;
                        ADD_FAILURE() << "paid more than the prize";
                        break;
                    case Outcome::MarkOnly:
                        // For a charge the two sides swap. A request recorded without its
                        // deduction is cash without a cause, and a deduction without its request
                        // is the player's loss.
                        ++(c.charge ? t.withoutCause : t.lost);
                        ADD_FAILURE() << "marked without its payout";
                        break;
                    case Outcome::PayoutOnly:
                        ++(c.charge ? t.lost : t.withoutCause);
                        ADD_FAILURE() << "paid without its mark";
                        break;
                }
                if (outcome % 2 != 0) {
                    ++t.paidTwice;
                    ADD_FAILURE() << "playing on did not end with the prize paid exactly once";
                }
                // The checks above record a failure without stopping, so the sweep ends here and
                // does not repeat the same fault for the remaining steps.
                if (::testing::Test::HasFailure()) return;
            }
            BackToKept();
        }
    }

    // The numeric values travel in an exit status as outcome times two plus one bit, at most 9, so
    // they fit easily. They also must stay in step with the division in Sweep.
    enum class Outcome { Before, After, PaidTwice, MarkOnly, PayoutOnly };
    // After the kill: the game started again on what the store kept. Outcome x 2, plus 1 when
    // playing on from there did not pay the claim exactly once in all.
    int Restarted(const Claim& c, const Purse& start) {
        KeyValueStore::closeShared();
        const pid_t pid = ::fork();
        if (pid == 0) {
            KeyValueStore::open(Db());
            // Has to come before the balances are read: the wheel pays a held prize during its
            // relaunch, and that payment belongs to the claim.
            bool ok = c.relaunch();
            const Purse paid = ReadPurse() - start;
            const bool marked = c.marked();
            // Tested in order. With a prize of 5000 coins, 5000 and a mark is After, nothing and
            // no mark is Before, a mark alone is MarkOnly, and 5000 without a mark is PayoutOnly.
            // PaidTwice is what remains: marked with some other amount, such as 10000.
            const Outcome o = marked && paid == c.prize ? Outcome::After
                              : !marked && paid.Empty() ? Outcome::Before
                              : marked && paid.Empty()  ? Outcome::MarkOnly
                              : !marked                 ? Outcome::PayoutOnly
                                                        : Outcome::PaidTwice;
            // `marked` was read before this call, so it still describes the state right after the
            // restart.
            const std::optional<Purse> again = c.playOn();
            const Purse total = ReadPurse() - start;
            // If the claim was taken again, it must not have been marked before, and the total
            // since the start must equal the worth of that second taking alone. Otherwise the
            // total is either the prize, or nothing with no mark, which is how a claim that is
            // simply gone after a restart passes.
            if (again)
                ok &= !marked && total == *again;
            else
                ok &= total == c.prize || (total.Empty() && !c.marked());
            if (!ok)
                std::fprintf(stderr, "after playing on: %s for %s\n", total.Text().c_str(),
                             c.prize.Text().c_str());
            ::_exit(static_cast<int>(o) * 2 + (ok ? 0 : 1));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        KeyValueStore::open(Db());
        // A child ended by a signal gives -1, which Sweep reports as a restart that ended badly.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // New on each run and shown in the failure trace, so the draws behind a failure can be
    // repeated by putting that number here.
    const unsigned seed_ = std::random_device{}();
    std::mt19937 rng_;
    // Static because each test gets its own fixture object, while the table collects the rows of
    // them all.
    static inline std::map<std::string, Tally> table_;
    // Both ends are included: Draw(0, 1) gives 0 or 1.
    int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
};

TEST_F(ClaimKillTest, DailyGift) {
    auto* mgr = Make("Carriers")->addComponent<DailyGiftMgr>();
    Sweep("daily gift", [&] {
        UserData::Coin(Draw(0, 500000));
        // Goes past the last paid index of the shipped schedule, 14, so draws of 15 to 20 also
        // cover a gift after the schedule has run out, where the expected coins are 0.
        const int index = Draw(0, 20);
        UserData::DailyGiftIndex(index);
        UserData::DailyGiftNextReceiveTime(Now().dayText());
        // Cleared so that Evaluate has to find the gift due from today's date in the record.
        UserData::DailyGiftCanReceive = false;
        mgr->Evaluate(Now());
        Claim c;
        c.prize.coins = index <= DailyGiftMgr::LastPaidIndex() ? DailyGiftMgr::GetCoinNumBy(index) : 0;
        c.prize.rotate = DailyGiftMgr::GetItemNumBy(index);
        const std::string tomorrow = Now().addDays(1).dayText();
        c.make = [mgr] { mgr->ReceiveGift(); };
        // Both the index and the next date must have moved; one without the other does not count
        // as taken. The values are captured by copy because the claim outlives the lambda that
        // prepares it.
        c.marked = [index, tomorrow] {
            return UserData::DailyGiftIndex() == index + 1 &&
                   UserData::DailyGiftNextReceiveTime() == tomorrow;
        };
        c.relaunch = [mgr] {
            // The forked child inherits this flag from the parent's memory, where the gift is
            // still on offer, so it is cleared and worked out again from the store.
            UserData::DailyGiftCanReceive = false;
            mgr->Evaluate(Now());
            return true;
        };
        c.playOn = [mgr, p = c.prize]() -> std::optional<Purse> {
            if (!DailyGiftMgr::CanReceive()) return std::nullopt;
            mgr->ReceiveGift();
            return p;
        };
        return c;
    });
}

TEST_F(ClaimKillTest, PiggyBank) {
    auto* mgr = Make("Carriers")->addComponent<PiggyBankMgr>();
    Sweep("piggy bank", [&] {
        UserData::Coin(Draw(0, 100000));
        UserData::Money(Draw(0, 300));
        UserData::PiggyCanReceive(true);
        // At least 1, because a coin amount of 0 is half of the mark checked below.
        UserData::PiggyReceiveCoin(Draw(1, 20000));
        UserData::PiggyReceiveMoney(Draw(0, 5));
        UserData::PiggyReceiveTime(Now().dayText());
        UserData::PiggyClearTime(Now().addDays(1).dayText());
        mgr->Evaluate(Now());
        Claim c;
        // Read back after Evaluate, so the expected prize is what the record offers at the moment
        // of the claim.
        c.prize.coins = UserData::PiggyReceiveCoin();
        c.prize.money = UserData::PiggyReceiveMoney();
        c.make = [mgr] { mgr->TakeOut(); };
        c.marked = [] { return !UserData::PiggyCanReceive() && UserData::PiggyReceiveCoin() == 0; };
        c.relaunch = [mgr] {
            mgr->Evaluate(Now());
            return true;
        };
        c.playOn = [mgr, p = c.prize]() -> std::optional<Purse> {
            if (!PiggyBankMgr::CanReceive()) return std::nullopt;
            mgr->TakeOut();
            return p;
        };
        return c;
    });
}

TEST_F(ClaimKillTest, ScratchCard) {
    ScrapingCardSystem* screen = ScrapingCardSystem::Build(Engine::instance().scene().root());
    // Adds up the card's winnings for these four reward types; the other fields of the purse stay
    // 0, so a payout of another kind would show as a mismatch.
    const auto worth = [](const ScrapingCard& card) {
        Purse p;
        p.coins = ScrapingDeal::Total(card, RewardType::DiamondOrCoin);
        p.money = ScrapingDeal::Total(card, RewardType::Money);
        p.refresh = ScrapingDeal::Total(card, RewardType::RefreshTools);
        p.rotate = ScrapingDeal::Total(card, RewardType::RotateTools);
        return p;
    };
    Sweep("scratch card", [&] {
        UserData::Coin(Draw(0, 100000));
        // Exactly one card left, so taking it brings the count to 0, and the mark also asks for
        // one more card used today.
        UserData::RemainingScrapingCardTimes(1);
        const int used = Draw(0, 3);
        UserData::TodayUsedScrapingCardTimes(used);
        // One screen serves all rounds, so it is closed first and Show starts from a hidden
        // screen.
        screen->Hide();
        screen->Show();
        Claim c;
        c.prize = worth(screen->rewardDic);
        c.make = [screen] { screen->Reveal(false); };
        c.marked = [used] {
            return UserData::RemainingScrapingCardTimes() == 0 &&
                   UserData::TodayUsedScrapingCardTimes() == used + 1;
        };
        c.relaunch = [screen] {
            screen->Hide();
            return true;
        };
        c.playOn = [screen, worth]() -> std::optional<Purse> {
            if (UserData::RemainingScrapingCardTimes() <= 0) return std::nullopt;
            screen->Show();  // a new card is dealt
            // The new card can be worth something other than the lost one, so its own value is
            // returned and the total is compared with that instead of the first prize.
            const Purse p = worth(screen->rewardDic);
            screen->Reveal(false);
            screen->Hide();
            return p;
        };
        return c;
    });
}

// The prize shown, the payout held from the spin's start; a kill before the payout leaves it
// to the next launch.
class WheelKillTest : public ClaimKillTest {
  protected:
    void SetUp() override {
        ClaimKillTest::SetUp();
        rewardClosed_ = false;
        RewardConfigMgr::Instance().Reload();
        Rebuild();
    }
    void Rebuild() {
        // Null on the first call, when there is no wheel to destroy yet.
        if (wheel_) Engine::instance().scene().destroy(&wheel_->gameObject());
        Engine::instance().runFrames(1);
        wheel_ = TurnplateSystem::Build(Engine::instance().scene().root());
        // A short spin, to finish well within the 10 seconds that the claim below waits for it.
        wheel_->spinBaseSeconds = 1.f;
    }
    Claim Spin(bool stageGift) {
        static constexpr RewardType kKinds[] = {
            RewardType::DiamondOrCoin, RewardType::Money, RewardType::RefreshTools, RewardType::RotateTools,
            RewardType::UndoTools,     RewardType::Gold,  RewardType::AmazonCard};
        // A stage gift always pays coins; an ordinary spin draws one of the seven kinds listed
        // above.
        const RewardType kind = stageGift ? RewardType::DiamondOrCoin : kKinds[Draw(0, 6)];
        const CurrentRewardConfig prize{1, kind, RewardRange::Small, 1.f, Draw(1, 400)};
        UserData::Coin(Draw(0, 100000));
        const int spins = Draw(0, 12);
        UserData::UseTurnplateTimes(spins);
        Claim c;
        // Worked out by PayoutOf from kind, count and the stage gift flag, because the purse needs
        // the amounts really paid and not the count shown on the wheel.
        c.prize = FromPayout(TurnplatePrize::PayoutOf({prize.Type, prize.Count, stageGift}));
        // The whole path of a spin: open with a fixed prize, wait, press the button that matches
        // the wheel's type, let it stop, then claim if the reward effect is open. On the ad button
        // the scripted video answers at once. The waits are engine time.
        c.make = [this, prize, stageGift] {
            wheel_->Show(stageGift ? TurnplateFrom::gameplay_top_stageGift
                                   : TurnplateFrom::gamePlay_clear_blockGiftBox,
                         {}, stageGift, {}, prize);
            Engine::instance().advance(0.6);
            ObjectRef& button =
                wheel_->currentTurnpalte == TurnplateType::Free ? wheel_->btnFree : wheel_->btnAd;
            button->getComponent<Button>()->click();
            Engine::instance().runUntil([this] { return !wheel_->spinning(); }, 10.0);
            Engine::instance().advance(3.0);
            if (wheel_->rewardEffect->open()) wheel_->rewardEffect->OnClaim(false);
            Engine::instance().advance(3.0);
        };
        // The spin count alone is the mark. A kill after it rises but before the payout therefore
        // looks like a mark without a prize until the relaunch pays what was held.
        c.marked = [spins] { return UserData::UseTurnplateTimes() == spins + 1; };
        // The next launch's wheel pays what is held.
        c.relaunch = [this] {
            // The forked child still has the parent's wheel in memory, so a new one is built to
            // act as the next launch.
            Rebuild();
            Engine::instance().advance(1.0);
            return !TurnplatePrize::Held();  // paid at the launch
        };
        return c;
    }
    // Hides the recording wheel of the same name in CarrierTest; in this class wheel_ is the real
    // one.
    TurnplateSystem* wheel_ = nullptr;
};

// No playOn is set for a spin, so after the relaunch the total must be the prize, or nothing with
// no spin counted.
TEST_F(WheelKillTest, WheelPayout) {
    Sweep("wheel payout", [&] { return Spin(false); });
}

TEST_F(WheelKillTest, StageGift) {
    Sweep("stage gift", [&] { return Spin(true); });
}

TEST_F(ClaimKillTest, FlyingBox) {
    FlyBoxReward* reward = FlyBoxPanel(Make("Play", nullptr, {1080, 1920}));
    Sweep("flying box", [&] {
        UserData::Coin(Draw(0, 100000));
        const bool coins = Draw(0, 1) == 1;
        // The panel is shared by the rounds, so the last one is closed and given 36 frames before
        // it is shown again.
        reward->Close();
        Run(0.6);
        reward->Show(coins ? FlyBoxType::Coin : FlyBoxType::Tools);
        Claim c;
        (coins ? c.prize.coins : c.prize.rotate) = reward->rewardCount;
        c.make = [reward] {
            reward->gameObject().findDeep("btn_video")->getComponent<Button>()->click();
            Run(0.6);
        };
        // The panel's payout is its own mark: nothing else of it is kept.
        c.marked = [start = ReadPurse(), p = c.prize] { return ReadPurse() - start == p; };
        c.relaunch = [reward] {
            // The box is not offered again after a restart. A kill before the payout therefore
            // ends with nothing paid, which Restarted accepts because the mark is missing too.
            reward->Close();
            return true;
        };
        return c;
    });
}

TEST_F(ClaimKillTest, CashOutSubmit) {
    auto& mgr = TiXianConfigMgr::Instance();
    mgr.SetTable(Area::USD, {{10000, 20, 10, {}}, {20000, 20, 10, {}}});
    Sweep("cash-out", [&] {
        // The text is emptied because a non-empty one is the mark, and Sweep refuses a claim that
        // starts out marked.
        UserData::TiXianProgress("");
        // At least 200, so the request for 100 below is covered by the balance.
        UserData::Money(Draw(200, 5000));
        mgr.Reset();
        // The table is set again after Reset and before Init, so every round starts from the same
        // two rows.
        mgr.SetTable(Area::USD, {{10000, 20, 10, {}}, {20000, 20, 10, {}}});
        mgr.Init();
        Claim c;
        c.charge = true;
        // Negative because the request takes 100 away; After then means that the deduction and the
        // request were both kept.
        c.prize.money = -100;
        c.make = [&mgr] { mgr.SubmitRequest(0, 100, Now()); };
        c.marked = [] { return !UserData::TiXianProgress().empty(); };
        return c;
    });
}

}  // namespace
}  // namespace corvel::test
