/*
 * Shows one message at a time: Show writes the text, activates the object and registers a timer
 * that deactivates it. hideTimer_ holds the pending timer, 0 for none.
 */
#include "shell/SystemTipsUI.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "player/LocalizationManager.h"
#include "shell/TipMgr.h"

namespace corvel {

void SystemTipsUI::Show(const std::string& message, float hideTime) {
    TimerService& timers = Engine::instance().timers();
    // Otherwise a 3 s message shown 2 s after another 3 s one would vanish after 1 s.
    if (hideTimer_ != 0) timers.Cancel(hideTimer_);
    if (GameObject* o = text.get())
        if (auto* t = o->getComponent<Text>()) t->text = message;
    gameObject().setActive(true);
    // The object may be gone when the timer fires, so the callback checks a reference instead of
    // using this.
    ObjectRef self(&gameObject());
    hideTimer_ = timers.Register(hideTime, [self] {
        if (GameObject* o = self.get()) {
            if (auto* me = o->getComponent<SystemTipsUI>()) me->hideTimer_ = 0;
            o->setActive(false);
        }
    });
}

void SystemTipsUI::ShowAdError() {
    Show(Tr(TipMgr::kAdError), 3.f);
}

std::string SystemTipsUI::CurrentText() const {
    GameObject* o = text.get();
    auto* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

SystemTipsUI* SystemTipsUI::Find() {
    std::vector<SystemTipsUI*> all;
    Engine::instance().scene().root().getComponentsInChildren<SystemTipsUI>(all, true);
    return all.empty() ? nullptr : all.front();
}

}  // namespace corvel
