#pragma once
// Whole rounds of the real play screen, played by a bot through the input layer on the virtual
// clock (game over, then retry), with the round's invariants checked after every move.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "player/Area.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/RulesRound.h"

namespace corvel {

struct FullSimOptions {
    std::uint64_t seed = 1;
    BotStrategy strategy = BotStrategy::Random;
    bool revive = false;    // watch the revive video when it is offered
    bool rewardsOn = true;  // the reward gate open (cash, gift boxes, light spots)
    // Once per round the app is sent away mid-round and the saved round checked against the live
    // one; every tenth round it is also closed and started again, and must resume as it was.
    bool checkResume = true;
    Area area = Area::USD;
    int maxPlacements = 1000000;
    double step = 1.0 / 60.0;
};

struct FullRoundFigures : RoundCounts {
    std::int64_t cash = 0;   // credited, by the board and the carriers
    std::int64_t coins = 0;  // credited: coins the cap dropped are not in here
    std::int64_t coinsDropped = 0;  // coin credits dropped whole at the 990,000 cap
    std::int64_t boardCash = 0;     // line clears and light spots
    std::int64_t boardCoins = 0;    // special coins cleared
    std::int64_t frames = 0;
    int violations = 0;
    std::string violation;  // the first broken invariant
};

class PuzzleSimulation {
  public:
    PuzzleSimulation();
    ~PuzzleSimulation();
    PuzzleSimulation(const PuzzleSimulation&) = delete;
    PuzzleSimulation& operator=(const PuzzleSimulation&) = delete;

    // A fresh data folder and record, the scene built and started.
    bool Start(const FullSimOptions& options, std::string* error);
    // Plays one whole round; `index` picks its random stream.
    FullRoundFigures PlayRound(int index);

    static std::uint64_t RoundSeed(std::uint64_t seed, int index);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvel
