#pragma once
// Connects the round's feature hooks to the managers that exist in this build: sound,
// board effects.
namespace corvel {

class GameObject;

void WireSoundAndEffects(GameObject& canvas);
// The UI hub's calls into the round (the game mode chosen when loading ends).
void WireShellToRound();
// Side effects of record writes that reach other features (the "Gold" event, the board's
// scratch-card badge).
void WireRecordToFeatures();
// The online services' objects (operations client, time service, remote configuration) and
// the device utility they use.
void WireOnlineServices();

}  // namespace corvel
