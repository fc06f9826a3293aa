#pragma once
// The desktop window: runs the engine's frame loop on real time and maps mouse, touch and
// keys to engine input. Returns the process exit code.
namespace corvel {
int RunWindow(int width, int height);
}
