/*
 * Shared behaviour of the reward windows: finding child parts by name, wiring buttons, and opening
 * and closing through the window stack. Request hands the stack two callbacks, one leading to Show
 * and one to Close; both are virtual, so a derived window's own version runs. A missing part is
 * skipped.
 */
#include "economy/core/RewardWindow.h"

#include "economy/core/RewardAnims.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "ports/Windows.h"

namespace corvel {

Text* RewardWindow::TextPart(const char* name) const {
    GameObject* o = Part(name);
    return o ? o->getComponent<Text>() : nullptr;
}

Button* RewardWindow::ButtonPart(const char* name) const {
    GameObject* o = Part(name);
    return o ? o->getComponent<Button>() : nullptr;
}

void RewardWindow::Wire(const char* button, std::function<void()> action) {
    if (Button* b = ButtonPart(button)) b->onClick.add(std::move(action));
}

void RewardWindow::PopIn() {
    if (GameObject* bg = Part("Panel")) {
        // Tweens still running from an earlier opening would otherwise work on the same scale as
        // the new one.
        Tweens::kill(*bg);
        RewardAnims::PopIn(*bg, 0.3f, 2.f);
    }
    if (GameObject* content = Part("Content")) {
        Tweens::kill(*content);
        content->setLocalScale(0.f);
        Tweens::scale(*content, 1.f, 0.2f);
    }
}

void RewardWindow::Request(const char* name, bool asked) {
    // waiting_ stays set until the stack calls open, so repeated requests do not queue the window
    // twice.
    if (IsOpen() || waiting_) return;
    waiting_ = true;
    WindowRequest request;
    request.name = name;
    request.priority = WindowPriority::Reward;
    request.window = &gameObject();
    request.asked = asked;
    request.open = [this] {
        waiting_ = false;
        Show();
    };
    request.back = [this] {
        ports::Sound().PlayAudio("ButtonClick");
        Close();
    };
    ports::Windows().Open(std::move(request));
}

void RewardWindow::Show() {
    closing_ = false;
    gameObject().setActive(true);
    if (auto* group = gameObject().getComponent<CanvasGroup>()) group->alpha = 1.f;
    ports::PlayScreen().ShowPopBanner();
}

void RewardWindow::Close() {
    // An inactive window returns here, so a second Close neither reports to the stack nor hides
    // the banner again.
    if (!gameObject().activeSelf()) return;
    closing_ = false;
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    ports::PlayScreen().HidePopBanner();
}

}  // namespace corvel
