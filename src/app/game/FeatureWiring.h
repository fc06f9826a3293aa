#pragma once
// Connects the round's feature hooks to the managers that exist in this build: sound,
// board effects.
namespace corvel {

class GameObject;

void WireSoundAndEffects(GameObject& canvas);

}  // namespace corvel
