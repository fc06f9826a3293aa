#pragma once
// Back to a blank process for the next game on this thread: the scene and the engine's
// services emptied, the game context destroyed (every shared instance, per-game setting and
// typed service back to its initial value). Tests call it before and after each case; the
// simulator before each round.
namespace corvel {

void ResetGameState();

}  // namespace corvel
