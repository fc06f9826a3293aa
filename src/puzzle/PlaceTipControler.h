#pragma once
// Marks the only place left for the last piece with pulsing place-tip markers.
#include <vector>

#include "puzzle/BlockData.h"

namespace corvel {

class PlaceTipControler {
  public:
    std::vector<BlockData*> curShowList;
    bool isShowPlaceTip = false;

    void ShowPlaceTip(const std::vector<BlockData*>& cells);
    void HidePlaceTip();
};

}  // namespace corvel
