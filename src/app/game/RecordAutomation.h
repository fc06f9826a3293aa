#pragma once
// Automation ops of the player record, the SDK-side settings, the reward gate and the market:
//   {"op":"get","key":"Coin"}                 -> {"ok":true,"value":0}
//   {"op":"set","key":"Coin","value":5}       -> {"ok":true,"value":5}
//   {"op":"sdk_get","key":"Natural"}          -> {"ok":true,"value":true}
//   {"op":"sdk_set","key":"UserId","value":7} -> {"ok":true,"value":7}
//   {"op":"reward_closed"}                    -> {"ok":true,"value":true}
//   {"op":"area"}                             -> {"ok":true,"area":"PHP","language":"Tagalog"}

namespace corvel {

// Opens the record in Platform::dataDir(), chooses language and area from the device country
// and applies the operations client's stored answers. Call once after the command line is read.
// chooseLanguage: pick the language and market here (the UI hub does it when it is built).
void StartPlayerRecord(bool chooseLanguage = true);

void RegisterRecordAutomation();

}  // namespace corvel
