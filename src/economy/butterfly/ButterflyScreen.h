#pragma once
// The butterfly gauge near the bottom of the play screen: a bar with its progress text and the
// golden butterfly. Built hidden; the app keeps it above the banners.
namespace corvel {

class GameObject;

// Answers the gauge ("ButterflyGift").
GameObject* BuildButterflyGauge(GameObject& playRoot);

}  // namespace corvel
