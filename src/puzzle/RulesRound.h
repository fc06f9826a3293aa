#pragma once
// A whole round on the rules alone: dealing, fit, turns, clearing, scoring, refills, the move
// test and the revive, without any screen sequence. For designers who want millions of rounds.
#include <cstdint>

#include "engine/Random.h"
#include "puzzle/DealingPool.h"
#include "puzzle/HandDealer.h"
#include "puzzle/PuzzleBot.h"

namespace corvel {

struct RulesRoundOptions {
    BotStrategy strategy = BotStrategy::Random;
    QuadrelRefreshMode refreshMode = QuadrelRefreshMode::AnyEmpty;
    bool takeRevive = false;  // accept the revive offer when it is made
    int rotateCharges = 3;    // charges at round start
    int bestScore = 0;        // best score before the round (the revive offer compares to it)
    int maxPlacements = 1000000;
};

// What a round adds up to, however it was played (rules only or on the screen).
struct RoundCounts {
    int score = 0;
    int placements = 0;
    int cellsPlaced = 0;
    int lines = 0;
    int turns = 0;
    bool revived = false;
};

struct RulesRoundFigures : RoundCounts {
    int rotateChargesUsed = 0;
    // Broken rules seen during the round; always 0 unless the rules core is wrong.
    int overlaps = 0;
    int unfitHands = 0;
};

class RulesRound {
  public:
    static RulesRoundFigures Play(const QuadrelCatalogue& catalogue, const DealingPool& pool, Rng& rng,
                                  const RulesRoundOptions& options);
};

}  // namespace corvel
