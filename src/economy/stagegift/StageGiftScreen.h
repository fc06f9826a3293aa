#pragma once
// The stage-gift bar: five gift buttons along an 800-wide bar, one at each fifth, at the top of
// the play screen (in the header's lowest row when there is a header). Built hidden.
namespace corvel {

class GameObject;

// Answers the bar ("StageGiftProgress").
GameObject* BuildStageGiftBar(GameObject& playRoot);

}  // namespace corvel
