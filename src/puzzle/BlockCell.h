#pragma once
// A board cell view. Its name "Block_<row>_<column>" gives its position; a part that is not a
// number reads as -1.
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace corvel {

class Image;

class BlockCell : public ComponentOf<BlockCell> {
  public:
    static constexpr const char* kTypeName = "BlockCell";

    Image* imgBg = nullptr;    // the cell's background
    Image* imgFill = nullptr;  // the image showing the occupant
    std::string objName;
    int row = -1;
    int col = -1;

    void awake() override;
    // "Block_3_7" -> row 3, column 7.
    static void ParseName(std::string_view name, int& row, int& col);
};

}  // namespace corvel
