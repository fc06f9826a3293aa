#pragma once
// Automation operations of the online services: "time" (the server-corrected clock) and
// "online" (the reward gate's inputs, the stored switches, the user id).
namespace corvel {

void RegisterOnlineAutomation();

}  // namespace corvel
