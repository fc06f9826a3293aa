#pragma once
// The gift items of the board: a wobbling gift block in area PHP, a fragment block with its own
// kind cycle elsewhere. Both keep the board's item name and size; the board's pools make them.
namespace corvel {

class GameObject;

GameObject* BuildGiftBlock(GameObject* parent);
GameObject* BuildFragmentBlock(GameObject* parent);

}  // namespace corvel
