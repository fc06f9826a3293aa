#pragma once
// The play screen's reference layout (1080 x 1920 canvas units, origin at the centre, y up)
// and the names of the pictures it shows.
#include "engine/Math2D.h"

namespace corvel {

struct PuzzleLayout {
    static constexpr float kCellPitch = 96.f;  // board cell to board cell
    static constexpr float kCellSize = 92.f;
    static constexpr Vec2 kBoardCenter{0.f, 240.f};
    static constexpr float kBoardSize = 10 * kCellPitch;
    // Pieces sit in the tray at 1 / OnDragScale of the board's size and grow to it when lifted.
    static constexpr float kOnDragScale = 1.7f;
    static constexpr float kPieceCellPitch = kCellPitch / kOnDragScale;
    static constexpr float kPieceCellSize = kCellSize / kOnDragScale;
    static constexpr float kTrayY = -390.f;
    static constexpr float kTraySlotX[3] = {-300.f, 0.f, 300.f};
    static constexpr float kTraySlotSize = 220.f;
    // A lifted piece is held this far above the finger.
    static constexpr Vec2 kDragPosOffset{0.f, 200.f};
    static constexpr float kToolRowY_USD = -705.f;
    static constexpr float kToolRowY = -602.f;
    // Area PHP shows its stage-gift bar at the top, under the header: its board, tray and tool
    // row sit this much lower to make the room.
    static constexpr float kPhpShiftY = -90.f;
    static constexpr float kToolX = 420.5f;  // refresh at +x, rotate at -x
    static constexpr float kToolButtonSize = 150.f;
    static constexpr float kSettingsButtonSize = 110.f;

    // Centre of a board cell relative to the board's centre.
    static constexpr Vec2 CellLocal(int row, int column) {
        return {(column - 4.5f) * kCellPitch, (4.5f - row) * kCellPitch};
    }
};

struct PuzzleSprites {
    static constexpr const char* blockImg = "block_empty";
    static constexpr const char* hintBlockImg = "block_hint";
    static constexpr const char* huiMaoZhuaImg = "block_placed";
    static constexpr const char* lightImg = "block_line";
    static constexpr const char* tip = "place_tip";
    static constexpr const char* spBlockGuide = "block_guide";
    static constexpr const char* baiMaoZhua = "block_line_glow";
    static constexpr const char* rotateMarker = "rotate_marker";
    static constexpr const char* giftBox = "gift_box";
    static constexpr const char* giftBoxPHP = "gift_box_php";
    static constexpr const char* coinSpark = "coin_spark";
    static constexpr const char* moneySpark = "money_spark";
    static constexpr const char* smallSpark = "small_spark";
    static constexpr const char* dragGlow = "e_baifang";
};

}  // namespace corvel
