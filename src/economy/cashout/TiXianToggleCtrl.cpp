/*
 * Keeps a group of toggles exclusive and shows the balance of the chosen one. awake routes toggle
 * changes to OnToggle, and switch buttons reach it by turning their parent toggle on. OnToggle
 * redraws all tabs in one pass, and Refresh runs it again for the tab already on. Enabling picks
 * the default tab one frame later.
 */
#include "economy/cashout/TiXianToggleCtrl.h"

#include <string>
#include <vector>

#include "util/CurrencyDisplay.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/Task.h"
#include "player/I18NManager.h"
#include "player/UserData.h"

namespace corvel {
namespace {

std::vector<Toggle*> Toggles(GameObject& root) {
    std::vector<Toggle*> out;
    root.getComponentsInChildren<Toggle>(out, true);
    return out;
}

// The object can be gone after the wait, so it is held as an ObjectRef and tested again. The area
// is also read after the wait.
Task TurnOnDefaultNextFrame(ObjectRef root) {
    co_await NextFrame();
    GameObject* o = root.get();
    if (!o || I18NManager::area == Area::PHP) co_return;
    if (GameObject* t = o->findDeep(TiXianToggleCtrl::kDefaultToggle))
        if (auto* toggle = t->getComponent<Toggle>()) {
            // Set without notifying, then OnToggle is called directly, so the tabs are redrawn
            // even if this toggle was already on.
            toggle->setIsOn(true, false);
            if (auto* ctrl = o->getComponent<TiXianToggleCtrl>()) ctrl->OnToggle(*toggle, true);
        }
}

}  // namespace

std::string TiXianToggleCtrl::BalanceTextFor(const std::string& toggleName) {
    const int balance = toggleName == "amazon"    ? UserData::Amazon()
                        : toggleName == "sephora" ? UserData::Sephora()
                                                  : UserData::Money();
    return CurrencyDisplay::BalanceText(balance, I18NManager::area);
}

void TiXianToggleCtrl::awake() {
    for (Toggle* t : Toggles(gameObject())) {
        t->onValueChanged.clear();
        t->onValueChanged.add([this, t](bool on) { OnToggle(*t, on); });
        if (GameObject* sw = t->gameObject().find("switch"))
            if (auto* b = sw->getComponent<Button>()) {
                b->onClick.clear();
                b->onClick.add([this, sw] { OnSwitch(*sw); });
            }
    }
}

void TiXianToggleCtrl::start() {
    const bool id = I18NManager::area == Area::ID;
    for (Toggle* t : Toggles(gameObject()))
        if (GameObject* b = t->gameObject().findDeep("balance")) {
            if (auto* text = b->getComponent<Text>()) {
                text->fontSize = id ? 18 : 32;
                text->maxSize = text->fontSize;
            }
            // Rupiah amounts are long: a smaller line set lower.
            b->setAnchoredPosition({0, id ? -18.f : 0.f});
        }
}

void TiXianToggleCtrl::onEnable() {
    Engine::instance().startCoroutine(&gameObject(), TurnOnDefaultNextFrame(&gameObject()));
}

void TiXianToggleCtrl::OnToggle(Toggle& toggle, bool on) {
    // Off events need no work, because the toggle being turned on updates the others too.
    if (!on) return;
    for (Toggle* t : Toggles(gameObject())) {
        const bool mine = t == &toggle;
        // Switched off silently, so that changing the others does not call back into this method.
        if (!mine && t->isOn()) t->setIsOn(false, false);
        if (auto* img = t->gameObject().getComponent<Image>())
            img->sprite = mine ? "tixian_tab_on" : "tixian_tab_off";
        if (GameObject* b = t->gameObject().findDeep("balance")) {
            b->setActive(mine);
            // Only the chosen tab's text is written; a hidden one may hold an old balance until it
            // is chosen.
            if (auto* text = b->getComponent<Text>(); mine && text)
                text->text = BalanceTextFor(t->gameObject().name());
        }
    }
}

void TiXianToggleCtrl::Refresh() {
    // If two toggles are on, the first one's OnToggle turns the second off, so the loop then
    // passes over it.
    for (Toggle* t : Toggles(gameObject()))
        if (t->isOn()) OnToggle(*t, true);
}

void TiXianToggleCtrl::OnSwitch(GameObject& switchButton) {
    GameObject* parent = switchButton.parent();
    Toggle* toggle = parent ? parent->getComponent<Toggle>() : nullptr;
    if (!toggle) {
        Debug::LogError("TiXianToggleCtrl: switch " + switchButton.name() + " has no toggle above it");
        return;
    }
    // Notifies, unlike the silent calls elsewhere, and so reaches OnToggle through onValueChanged.
    toggle->setIsOn(true);
}

}  // namespace corvel
