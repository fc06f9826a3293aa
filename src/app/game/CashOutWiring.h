#pragma once
// The cash-out feature in the game scene: the screen templates and the coin screen under the UI
// hub, the quick cash-out hint, the header's cash-out buttons, the tier table and records, and the
// provider through which the feature reaches the round, the shell, ads and analytics.
namespace corvel {

class GameObject;

void BuildCashOut(GameObject& canvas);
// Back to no provider (tests, leaving the game).
void UnwireCashOut();
// Automation: the device's network as the cash-out screens see it.
void SetCashOutNetwork(bool reachable);

}  // namespace corvel
