#pragma once
// What other features (scratch cards, big-win windows, the wheel's prize popup) ask of the
// cash-out: the big-win trigger of the quick cash-out hint, the way into the screen and the next
// thresholds. The wheel's closing reaches the hint through its QuickCashOutHint service.
#include <cstdint>
#include <optional>
#include <utility>

namespace corvel {

class CashOutHints {
  public:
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
