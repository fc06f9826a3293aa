#pragma once
// The device's outside components this build provides (notifications, link opening, the
// store's review flow, the server clock until the time service answers) and the features on
// them: push notifications, the rating prompt, the winners ticker, the debug console.
#include <memory>

namespace corvel {

class BarrageUI;
class GameObject;

class UrlOpener;

struct ExtrasOptions {
    bool headless = false;
    bool debug = false;
    // The window's link opener; null: links are recorded (headless).
    std::shared_ptr<UrlOpener> urlOpener;
};

void BuildExtras(const ExtrasOptions& options);
// The winners ticker on the play screen, in its strip just under the board.
BarrageUI* BuildTicker(GameObject& parent);
void RegisterExtrasAutomation();

}  // namespace corvel
