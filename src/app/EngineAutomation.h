#pragma once
// The engine's own automation operations: clock, scene queries, input, logs, quit.
namespace corvel {
void RegisterEngineAutomation();
}
