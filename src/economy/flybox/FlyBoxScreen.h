#pragma once
// The flying gift box with the marks of its flight path, and the gift-box reward panel.
namespace corvel {

class GameObject;

void BuildFlyingBox(GameObject& playRoot);
// The panel is built hidden under `windows`.
void BuildFlyBoxRewardPanel(GameObject& windows);

}  // namespace corvel
