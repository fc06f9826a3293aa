/*
 * Builds the permission popup as a full-screen dim layer with a panel on it, then reuses that one
 * object. Build leaves it inactive, Show switches it on and animates the panel, and both buttons
 * lead to Close, which hides the popup together with the pop banner that Show raised.
 */
#include "online/NotificationAlertUI.h"

#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "online/PushManager.h"
#include "player/LocalizationManager.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "engine/UiBuild.h"

namespace corvel {

NotificationAlertUI* NotificationAlertUI::Build(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* root = scene.createObject("NotificationAlertUI", &parent);
    root->stretchToParent();
    root->addComponent<Image>()->color = Color{0, 0, 0, 0.6f};
    // The group's alpha covers the dim layer and the panel together, so OnClickClose can fade the
    // whole popup with one tween.
    root->addComponent<CanvasGroup>();
    auto* ui = root->addComponent<NotificationAlertUI>();
    GameObject* p = scene.createObject("panel", root);
    p->rect().sizeDelta = {860, 700};
    p->addComponent<Image>()->sprite = "panel";
    ui->panel = p;
    // The title keeps clear of the close button in the corner.
    UiBuild::AddText(*p, "Title", Tr("Turn on notifications"), 60, {0, 220}, {620, 100})->FitOnOneLine();
    UiBuild::AddText(*p, "Text", Tr("We will tell you when your gifts are ready."), 42, {0, 60}, {760, 160});
    Button* allow = UiBuild::AddButton(*p, "allowBtn", "btn_green", {0, -200}, {460, 150});
    UiBuild::AddText(allow->gameObject(), "Text", Tr("Allow"), 56, {0, 0}, {400, 130})->FitOnOneLine();
    allow->onClick.add([ui] { ui->OnClickAllow(); });
    ui->allowBtn = &allow->gameObject();
    Button* close = UiBuild::AddButton(*p, "closeBtn", "btn_close", {370, 290}, {110, 110});
    close->onClick.add([ui] { ui->OnClickClose(); });
    ui->closeBtn = &close->gameObject();
    root->setActive(false);
    return ui;
}

void NotificationAlertUI::Show() {
    gameObject().setActive(true);
    if (auto* g = gameObject().getComponent<CanvasGroup>()) {
        // A fade left running from an earlier close would go on lowering the alpha and call Close
        // on the popup just reopened. The alpha goes back to 1 because a finished fade leaves it
        // at 0.
        Tweens::kill(gameObject());
        g->alpha = 1.f;
    }
    if (GameObject* p = panel.get()) {
        Tweens::kill(*p);
        p->setLocalScale({0, 0, 1});
        Tweens::scale(*p, 1.f, 0.3f)->setEase(Ease::OutBack, 2.f);
    }
    ports::PlayScreen().ShowPopBanner();
}

void NotificationAlertUI::OnClickAllow() {
    ports::Sound().PlayAudio("ButtonClick");
    NotificationTools::RequesetNotify();
    Close();
}

void NotificationAlertUI::OnClickClose() {
    ports::Sound().PlayAudio("ButtonClick");
    auto* g = gameObject().getComponent<CanvasGroup>();
    if (!g) {
        Close();
        return;
    }
    // Close waits for the end of the fade, since an inactive object would vanish at once.
    Tweens::fade(*g, 0.f, 0.3f)->onComplete([this] { Close(); });
}

void NotificationAlertUI::Close() {
    gameObject().setActive(false);
    ports::PlayScreen().HidePopBanner();
}

}  // namespace corvel
