#pragma once
namespace corvel {

// "cashout" (the screen as the player sees it), "cashout_type" (the account field's text),
// "cashout_network" (reachable or not), "cashout_hint" (the quick cash-out hint and its triggers).
void RegisterCashOutAutomation();

}  // namespace corvel
