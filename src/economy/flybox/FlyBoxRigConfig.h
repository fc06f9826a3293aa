#pragma once
// The kind cycle of a gift carrier (the flying box, a fragment block): a list of kinds stepped
// through one per showing, skipping the coin kind while no coin amount can be drawn.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace corvel {

enum class FlyBoxType { Spin = 0, Coin = 1, Tools = 2 };

const char* FlyBoxTypeName(FlyBoxType type);

struct RigStepConfig {
    FlyBoxType flyBoxType = FlyBoxType::Spin;
    bool playAnim = true;
    std::string animName;
};

class FlyBoxRigConfig : public Component {
  public:
    static constexpr const char* kTypeName = "FlyBoxRigConfig";
    std::vector<RigStepConfig> dataConfigs;
    int index = 0;
    FlyBoxType type = FlyBoxType::Spin;
    int loopCount = 0;
    int maxLoopCount = 100;

    // One step: isNext false takes the current entry again.
    void InitRigConfig(int start, bool isNext);

  private:
    void PlayAnim(const RigStepConfig& entry);
};

}  // namespace corvel
