// Full rounds: the real play screen on the virtual clock.
#include "sim/SimRunner.h"

namespace corvel::sim {

namespace {

class FullRoundRunner final : public RoundRunner {
  public:
    bool Start(const RunnerOptions&, std::string* error) override {
        if (error)
            *error = "full rounds need the play screen, which this build does not have yet; use --rules-only";
        return false;
    }
    RoundRecord PlayRound(int) override { return {}; }
};

}  // namespace

std::unique_ptr<RoundRunner> MakeFullRoundRunner() {
    return std::make_unique<FullRoundRunner>();
}

}  // namespace corvel::sim
