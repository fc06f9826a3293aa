#pragma once
// Back to a blank process for the next game on this thread: the scene and the engine's
// services emptied, every typed service back to its null provider. Tests call it before and
// after each case; the simulator before each round.
namespace corvel {

void ResetGameState();

}  // namespace corvel
