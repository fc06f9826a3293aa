/*
 * Builds the tutorial's skip control with one button per market group, keeps the one for the
 * player's area and forwards its press to onSkip. Build() makes both buttons under a hidden root,
 * awake() connects them, and start() destroys the one that is not needed. Whoever builds the
 * control has to set onSkip, or a press only hides it.
 */
#include "puzzle/TutorialsSkip.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"

namespace corvel {

namespace {

GameObject* MakeButton(GameObject& parent, const char* name, const char* sprite, Color textColor) {
    Scene& scene = Engine::instance().scene();
    GameObject* b = scene.createObject(name, &parent);
    b->rect().sizeDelta = {280, 96};
    b->addComponent<Image>()->sprite = sprite;
    b->addComponent<Button>();
    GameObject* label = scene.createObject("Text", b);
    label->stretchToParent();
    auto* text = label->addComponent<Text>();
    // The label is translated once, when the button is made.
    text->text = LocalizationManager::Instance().GetTermTranslation("Skip");
    text->fontSize = 40;
    text->color = textColor;
    return b;
}

}  // namespace

TutorialsSkip* TutorialsSkip::Build(GameObject& parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createObject("TutorialsSkip", &parent);
    // Bottom centre, in the gap between the butterfly gauge at the bottom edge and the settings
    // button of the tool row: clear of the header, the board, the tray and the tool buttons.
    root->rect().anchorMin = root->rect().anchorMax = {0.5f, 0.f};
    root->rect().pivot = {0.5f, 0.f};
    root->rect().sizeDelta = {300, 96};
    root->setAnchoredPosition({0, 102});
    MakeButton(*root, kPhpButton, "btn_orange", Color::white());
    MakeButton(*root, kOtherButton, "btn_grey", Color::white());
    // awake() finds the buttons by name among the root's children, so both are created before the
    // component is added.
    auto* skip = root->addComponent<TutorialsSkip>();
    root->setActive(false);
    return skip;
}

void TutorialsSkip::awake() {
    // A reference that is already set is kept; a button that is not found is skipped when the
    // click handlers are added.
    if (!skipButtonPHP) skipButtonPHP = gameObject().find(kPhpButton);
    if (!skipButton) skipButton = gameObject().find(kOtherButton);
    for (GameObject* b : {skipButtonPHP.get(), skipButton.get()})
        if (auto* btn = b ? b->getComponent<Button>() : nullptr) btn->onClick.add([this] { OnSkip(); });
}

void TutorialsSkip::start() {
    ChooseForArea();
}

void TutorialsSkip::ChooseForArea() {
    // The choice is made once, because the other button is destroyed and could not be brought
    // back.
    if (chosen_) return;
    chosen_ = true;
    const bool php = I18NManager::area == Area::PHP;
    GameObject* keep = php ? skipButtonPHP.get() : skipButton.get();
    GameObject* drop = php ? skipButton.get() : skipButtonPHP.get();
    if (keep) keep->setActive(true);
    if (drop) Engine::instance().scene().destroy(drop);
}

GameObject* TutorialsSkip::ActiveButton() const {
    if (!chosen_) return nullptr;
    return I18NManager::area == Area::PHP ? skipButtonPHP.get() : skipButton.get();
}

void TutorialsSkip::OnSkip() {
    gameObject().setActive(false);
    // Calling an empty std::function would throw, so an unset onSkip is checked first.
    if (onSkip) onSkip();
}

}  // namespace corvel
