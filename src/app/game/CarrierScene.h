#pragma once
// The reward carriers on the play screen: the header's reward buttons and collect box, the
// stage-gift bar or butterfly gauge, the flying gift box, the gift items of the board, the
// fox mascot, and the daily-gift, piggy-bank, reward and gift-card windows. Built after the
// play screen (BuildPuzzleScene) and wired to the round, the wheel and the outlets.
namespace corvel {

class GameObject;

// playRoot: the "GamePlayer" object; windows: where the windows go (the play root when null).
void BuildRewardCarriers(GameObject& playRoot, GameObject* windows = nullptr);

}  // namespace corvel
