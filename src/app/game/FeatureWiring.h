#pragma once
// The one place that answers "who provides X": every typed service a module offers another is
// installed here, on this thread, with the manager that provides it in this build.
namespace corvel {

class GameObject;

// Installs every provider. The providers forward to the managers' shared instances when they
// are called, so installing them before the managers exist is safe (a call then does nothing).
void InstallServices();

// Automation: the device's network as the cash-out screens see it.
void SetCashOutNetwork(bool reachable);

// Builds the sound and settings managers under the canvas.
void BuildSoundAndSettings(GameObject& canvas);

}  // namespace corvel
