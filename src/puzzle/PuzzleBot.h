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
    // The same with the hand's anchors on this board already found (PuzzleRules::HandFitAnchors).
    static std::optional<BotMove> ChooseMove(BotStrategy strategy, const QuadrelCatalogue& catalogue,
                                             BoardBits occupied, const HandIndices& hand,
                                             const HandAnchors& anchors, Rng& rng) {
        if (strategy == BotStrategy::Random) return ChooseRandomMove(anchors, rng);
        return ChooseGreedyMove(catalogue, occupied, hand, anchors);
    }
    // One draw, uniform over every legal placement of the hand: slot by slot, anchors in cell
    // order. No list of placements is built.
    static std::optional<BotMove> ChooseRandomMove(const HandAnchors& anchors, Rng& rng);
    // Most lines now, then keep the other pieces placeable, few holes, snug fit.
    static std::optional<BotMove> ChooseGreedyMove(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                                   const HandIndices& hand, const HandAnchors& anchors);
    // When nothing fits as it is: the first slot whose piece fits after some turns.
    static std::optional<BotTurn> ChooseTurn(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                             const HandIndices& hand);
};

}  // namespace corvel
