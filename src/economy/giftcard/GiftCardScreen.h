#pragma once
// The gift-card panel: the Amazon and Sephora cards with their amounts. Built hidden.
namespace corvel {

class GameObject;

void BuildGiftCardPanel(GameObject& windows);

}  // namespace corvel
