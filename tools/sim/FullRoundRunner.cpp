// Full rounds: the real play screen on the virtual clock, played through the input layer.
#include <chrono>

#include "app/game/PuzzleSimulation.h"
#include "sim/SimRunner.h"

namespace corvel::sim {

namespace {

// Adapts PuzzleSimulation to the RoundRunner interface. One simulation serves all rounds of a
// runner, and Start has to come before PlayRound.
class FullRoundRunner final : public RoundRunner {
  public:
    bool Start(const RunnerOptions& o, std::string* error) override {
        FullSimOptions fo;
        fo.seed = o.seed;
        fo.strategy = o.strategy;
        fo.revive = o.revive;
        // An area ParseArea does not know falls back to USD.
        fo.area = ParseArea(o.area).value_or(Area::USD);
        fo.maxPlacements = o.maxPlacements;
        fo.rewardsOn = o.rewardsOn;
        return simulation_.Start(fo, error);
    }
    RoundRecord PlayRound(int index) override {
        const auto started = std::chrono::steady_clock::now();
        const FullRoundFigures f = simulation_.PlayRound(index);
        RoundRecord r;
        // Assigns only the base part of the record; index and wallSeconds belong to RoundRecord
        // and are filled separately.
        static_cast<FullRoundFigures&>(r) = f;
        r.index = index;
        // Real time spent on the round, from a clock that never steps back.
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return r;
    }

  private:
    PuzzleSimulation simulation_;
};

}  // namespace

std::unique_ptr<RoundRunner> MakeFullRoundRunner() {
    return std::make_unique<FullRoundRunner>();
}

}  // namespace corvel::sim
