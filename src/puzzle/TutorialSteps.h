#pragma once
// The tutorial's step table as data: what each step puts on the board, deals, opens, locks and
// marks, where the helping hand points, and what moves it on. The round runs the steps; the
// market decides how many of them a new player sees.
#include <array>
#include <optional>
#include <vector>

#include "player/Area.h"
#include "puzzle/Bitboard.h"
#include "puzzle/PuzzleRules.h"

namespace corvel {

// Rows first..last x columns first..last, inclusive.
struct CellBlock {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    BoardBits Bits() const;
};

enum class TutorialHand {
    None,
    Drag,        // from a slot to a cell
    TapRefresh,  // on the refresh button, which pulses
    TapSlot,     // on a slot
};

enum class TutorialAdvance { Clearing, RefreshButton, TurningPiece };

struct TutorialStep {
    int step = 0;
    const char* tip = nullptr;  // localisation key, or none
    // Filled on an emptied board; none keeps the board of the step before.
    std::optional<std::vector<CellBlock>> board;
    // Dealt into an emptied tray; none keeps the tray.
    std::optional<HandIndices> tray;
    // Open slots; none keeps the slot locks as they are.
    std::optional<std::array<bool, 3>> slotsOpen;
    std::vector<CellBlock> lockedCells;
    std::vector<CellBlock> guideCells;
    TutorialHand hand = TutorialHand::None;
    int handSlot = -1;
    int handRow = -1, handColumn = -1;
    TutorialAdvance advancedBy = TutorialAdvance::Clearing;

    BoardBits LockedBits() const;
    BoardBits GuideBits() const;
    BoardBits BoardBitsOrZero() const;
};

class TutorialSteps {
  public:
    static constexpr int kFinished = 8;    // "HelpStep" once the tutorial is over
    static constexpr int kResumeStep = 2;  // where an interrupted tutorial picks up
    static constexpr int kStepCount = 8;   // steps 0..7

    // The table row of steps 0..7 (a step past 7 reads as row 7). Step 7 is never played as
    // such: reaching it ends the tutorial.
    static const TutorialStep& Get(int step);

    // USD and ID play step 0 only; PHP (and a market we do not know) plays all of them.
    static bool PlaysAllSteps(Area area) { return area != Area::USD && area != Area::ID; }
    // The step actually run for the stored "HelpStep" in this market.
    static int EffectiveStep(Area area, int helpStep) {
        if (!PlaysAllSteps(area) && helpStep > 0) return kFinished;
        return helpStep;
    }
    // "HelpStep" at a round start: steps 3..7 fall back to the refresh step.
    static int ResumeStep(int helpStep) {
        return helpStep < kFinished && helpStep > kResumeStep ? kResumeStep : helpStep;
    }
    // Steps 4 to 6 end the tutorial when the cell they build on is already taken (the player
    // went another way); this is that cell's check.
    static bool EndsEarly(int step, BoardBits occupied);
};

}  // namespace corvel
