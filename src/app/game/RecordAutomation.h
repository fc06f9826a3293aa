#pragma once
// Automation ops of the player record, the SDK-side settings, the reward gate and the market:
//   {"op":"get","key":"Coin"}                 -> {"ok":true,"value":0}
//   {"op":"set","key":"Coin","value":5}       -> {"ok":true,"value":5}
//   {"op":"sdk_get","key":"Natural"}          -> {"ok":true,"value":true}
//   {"op":"sdk_set","key":"UserId","value":7} -> {"ok":true,"value":7}
//   {"op":"reward_closed"}                    -> {"ok":true,"value":true}
//   {"op":"area"}                             -> {"ok":true,"area":"PHP","language":"Tagalog"}

namespace corvel {

void RegisterRecordAutomation();

}  // namespace corvel
