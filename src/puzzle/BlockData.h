#pragma once
// The record of one board cell. Other parts of the round read and write it directly.
#include "engine/GameObject.h"

namespace corvel {

class BlockCell;
class Image;

struct BlockData {
    int blockId = 0;  // row * 10 + column
    int rowId = 0;
    int columnId = 0;
    bool isFilled = false;
    bool isShadow = false;  // occupied, or covered by the preview of the dragged piece
    bool isGiftBox = false;
    bool isSpeCoin = false;
    bool isLightSpot = false;
    ObjectRef giftBox;
    ObjectRef lightSpot;
    ObjectRef speCoin;
    Image* block = nullptr;               // cell background
    Image* filledImg = nullptr;           // full-cell overlay
    Image* huiMaoZhuaImg = nullptr;       // the placed tile
    Image* tipImg = nullptr;              // place-tip marker
    GameObject* baiMaoZhuaImg = nullptr;  // highlight of an occupied cell in a line about to complete
    GameObject* maoZhuaFx = nullptr;      // clear effect
    GameObject* smoke = nullptr;          // landing puff
    BlockCell* cell = nullptr;

    bool HasItem() const { return isGiftBox || isSpeCoin || isLightSpot; }
    // Occupied and carrying nothing: where items may be put.
    bool IsNoItem() const { return isFilled && !HasItem(); }
};

}  // namespace corvel
