#pragma once
// Move choice for the simulator's players. Both simulator modes ask the same bot, so the
// screen rounds and the rules-only rounds differ only in what runs around the move.
#include <optional>
#include <string_view>

#include "engine/Random.h"
#include "puzzle/PuzzleRules.h"

namespace corvel {

enum class BotStrategy { Random, Greedy };

std::optional<BotStrategy> ParseBotStrategy(std::string_view name);
const char* BotStrategyName(BotStrategy strategy);

struct BotMove {
    int slot = -1;
    int anchor = -1;
};

struct BotTurn {
    int slot = -1;
    int turns = 0;    // taps needed to reach the orientation
    int target = -1;  // catalogue index after the turns
};

class PuzzleBot {
  public:
    // A placement of one of the hand's pieces as they are, or nullopt when none fits.
    static std::optional<BotMove> ChooseMove(BotStrategy strategy, const QuadrelCatalogue& catalogue,
                                             BoardBits occupied, const HandIndices& hand, Rng& rng);
    // When nothing fits as it is: the first slot whose piece fits after some turns.
    static std::optional<BotTurn> ChooseTurn(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                             const HandIndices& hand);
};

}  // namespace corvel
