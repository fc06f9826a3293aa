#pragma once
namespace corvel {
// {"op":"wheel"[,"open":source]} and {"op":"scratch"[,"action":"open"|"close"]}: open the lucky
// wheel or the scratch-card screen and report what they show.
void RegisterRewardAutomation();
}  // namespace corvel
