#pragma once
// The cash-out feature in the game scene: the screen templates and the coin screen under the UI
// hub, the quick cash-out hint, the header's cash-out buttons, the tier table and records.
namespace corvel {

class GameObject;

void BuildCashOut(GameObject& canvas);

}  // namespace corvel
