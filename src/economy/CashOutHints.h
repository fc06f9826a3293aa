#pragma once
// What other features (the lucky wheel, scratch cards, big-win windows) ask of the cash-out:
// the quick cash-out hint's triggers, the way into the screen and the next thresholds.
#include <cstdint>
#include <optional>
#include <utility>

namespace corvel {

class CashOutHints {
  public:
    // The lucky wheel closed: with the lifetime spin count at 1 (USD) or 4 (other markets) and the
    // once-only "FirstOpenMoneyTiXian" still set, the flag is cleared, the hint shows until tapped
    // and the header's hands are evaluated.
    static void OnTurnplateClosed();
    // The day's count of closed big-win windows was set: 2, 5 and 12 show the auto-hiding hint.
    static void OnTodayCloseBigWinTimes(int count);
    // Opens the cash-out screen as the header's button does (the wheel's prize popup, the
    // scratch cards' money buttons).
    static void OpenTiXian(bool hideHand);
    // The next cash-out threshold in hundredths of a money unit.
    static std::int64_t NextCashOutThreshold();
    // The first requested tier still short of its spin target: {spins now, target}.
    static std::optional<std::pair<int, int>> SpinTargetProgress();
};

}  // namespace corvel
