/*
 * Fills the engine's current scene with a fixed layout that drawing tests can measure.
 * BuildTestScene places pictures and texts through MakeImage and MakeText, and hands back a
 * TestBoard for reaching the cells and their tiles. The TestBoard holds plain pointers into the
 * scene and frees nothing, so it must not be used after the engine is reset. Cells are found again
 * by name, so the names given while building and those looked up in cell() have to agree.
 */
#pragma once
// A small scene shaped like the play screen (background, a 10 x 10 board, a tray, header
// texts, a butterfly and particles) for drawing tests that do not need the game.
#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"

namespace corvel::testing {

struct TestBoard {
    GameObject* board = nullptr;
    // Indexed by row * 10 + col, so row 4, column 6 is entry 46.
    std::array<Image*, 100> tiles{};  // the placed-tile image of each cell, hidden at first
    GameObject* cell(int row, int col) const;
};

inline GameObject* MakeImage(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                             Vec2 size, Color color = Color::white()) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    auto* im = o->addComponent<Image>();
    im->sprite = sprite;
    im->color = color;
    return o;
}

inline GameObject* MakeText(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                            Vec2 size, int fontSize) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return o;
}

inline GameObject* TestBoard::cell(int row, int col) const {
    return board->find("Block_" + std::to_string(row) + "_" + std::to_string(col));
}

inline TestBoard BuildTestScene() {
    Scene& scene = Engine::instance().scene();
    GameObject* root = &scene.root();
    GameObject* bg = MakeImage(root, "Background", "bg_main", {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size delta stretch the background over the whole
    // root at whatever screen size is set.
    bg->rect().anchorMin = {0, 0};
    bg->rect().anchorMax = {1, 1};
    bg->rect().sizeDelta = {0, 0};
    TestBoard tb;
    // The frame is 1000 wide around a 960 board, which leaves a 20-unit border on each side.
    GameObject* frame = MakeImage(root, "BoardFrame", "board_frame", {0, 240}, {1000, 1000});
    frame->getComponent<Image>()->type = ImageType::Sliced;
    tb.board = scene.createObject("Board", root);
    tb.board->setAnchoredPosition({0, 240});
    tb.board->setSize({960, 960});
    // Cells sit 96 apart and measure 92, leaving a gap of 4. Column 0 is centred at -4.5 * 96 =
    // -432 and column 9 at 432; y grows upwards, so row 0 is the top row.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            GameObject* cellObj = MakeImage(tb.board, "Block_" + std::to_string(r) + "_" + std::to_string(c),
                                            "block_empty", {(c - 4.5f) * 96, (4.5f - r) * 96}, {92, 92});
            // Zero alpha hides the tile while keeping it in the scene.
            GameObject* tile = MakeImage(cellObj, "huiMaoZhuaImg", "block_placed", {0, 0}, {92, 92},
                                         Color::white().withAlpha(0));
            tb.tiles[static_cast<std::size_t>(r * 10 + c)] = tile->getComponent<Image>();
        }
    for (int s = 0; s < 3; ++s)
        MakeImage(root, "Slot" + std::to_string(s), "tray_slot", {-300.f + 300.f * s, -390}, {220, 220});
    MakeText(root, "Score", "1250", {0, 820}, {600, 120}, 96);
    MakeText(root, "Best", "Best : 4000", {0, 730}, {600, 60}, 40);
    return tb;
}

}  // namespace corvel::testing
