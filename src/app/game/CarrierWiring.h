#pragma once
// The reward carriers' outlets and the round's calls into them.
namespace corvel {

// Installs the outlets (reward gate, cues, analytics, tips, videos, banners, board items) and
// answers the round's feature calls with the carriers on the play screen.
void WireRewardCarriers();

}  // namespace corvel
