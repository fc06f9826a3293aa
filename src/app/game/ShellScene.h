#pragma once
// The shell's part of the game scene: the UI hub with its layer (cash-out slot, effect roots,
// reward fly-ins, loading screen, system tip, tips) and the header counters.
namespace corvel {

class GameObject;
class UIManager;

// Builds under canvas (normally the scene root). Call it before the play screen is built: the
// hub chooses the language and market as it is created, so texts built afterwards are already
// in the player's language. At its first frame the hub moves its layer above everything else.
UIManager& BuildShell(GameObject& canvas);

}  // namespace corvel
