/*
 * Fills the withdrawal list, answers clicks on its entries, and wires the about and confirmation
 * panel. Parts are looked up by name and a missing one is skipped. Waking sets the click handlers;
 * each enabling rewrites the entry texts through Refresh and hides the banners, and disabling
 * brings the banners back. Both components reach the cash-out screen through TiXianSystem::ins,
 * which may be null, to show its about panel, close it or read its account field.
 */
#include "economy/TiXianSystem_TiXian.h"

#include "economy/CashOutServices.h"
#include "economy/CurrencyDisplay.h"
#include "economy/TiXianSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "util/Decimal.h"

namespace corvel {
namespace {

// Earlier handlers are cleared first, so wiring the same button twice still gives one reaction per
// click.
void OnClick(GameObject* o, std::function<void()> fn) {
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) {
        b->onClick.clear();
        b->onClick.add(std::move(fn));
    }
}

void SetText(GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->getComponent<Text>()) t->text = s;
}

}  // namespace

std::string TiXianSystem_TiXian::RewardText() {
    // The fixed withdrawal amount as it stands, in the default number form (not converted).
    return CurrencyDisplay::Symbol(I18NManager::area) + Decimal::HundredthsText(GameConfig::WithdrawalMoney);
}

// Money counts whole units and the rate hundredths, so their product has 2 decimals;
// WithdrawalMoney is itself in hundredths, which makes 4. With money 12, WithdrawalMoney 30000 and
// rate 100, the products 1200 and 3000000 stand for 12 and 300. Widening to 64 bits before
// multiplying keeps large amounts from overflowing an int.
std::string TiXianSystem_TiXian::ProgressText(int money) {
    const std::int64_t rate = CurrencyDisplay::RateHundredths(I18NManager::area);
    return Decimal::ScaledText(static_cast<std::int64_t>(money) * rate, 2) + "/" +
           Decimal::ScaledText(static_cast<std::int64_t>(GameConfig::WithdrawalMoney) * rate, 4);
}

void TiXianSystem_TiXian::awake() {
    GameObject& root = gameObject();
    if (GameObject* entries = root.findDeep("entries"))
        for (const auto& e : entries->children()) {
            GameObject* entry = e.get();
            OnClick(entry, [this, entry] { OnEntryClick(*entry); });
        }
    OnClick(root.findDeep("btn_listAbout"), [] {
        CashOutServices::Get().PlayClick();
        if (TiXianSystem::ins)
            if (GameObject* about = TiXianSystem::ins->aboutPanel.get()) about->setActive(true);
    });
    OnClick(root.findDeep("btn_listClose"), [this] {
        CashOutServices::Get().PlayClick();
        gameObject().setActive(false);
        if (TiXianSystem::ins) TiXianSystem::ins->gameObject().setActive(false);
    });
}

void TiXianSystem_TiXian::onEnable() {
    Refresh();
    CashOutServices::Get().HideBanners();
    bannersHidden_ = true;
}

void TiXianSystem_TiXian::onDisable() {
    // The pending hide is dropped together with the list; Refresh hides the tip at the next
    // showing.
    if (tipTimer_) tipTimer_->kill();
    // Restores the banners once for each time onEnable hid them.
    if (!bannersHidden_) return;
    bannersHidden_ = false;
    CashOutServices::Get().RestoreBanners();
}

void TiXianSystem_TiXian::Refresh() {
    GameObject& root = gameObject();
    if (GameObject* tip = root.findDeep("listTip")) tip->setActive(false);
    GameObject* entries = root.findDeep("entries");
    if (!entries) return;
    for (const auto& e : entries->children()) {
        SetText(e->findDeep("txt_reward"), RewardText());
        if (GameObject* err = e->findDeep("btn_error")) err->setActive(false);
        if (GameObject* zhong = e->findDeep("tiXianZhong")) zhong->setActive(false);
        SetText(e->findDeep("txt_progress"), ProgressText(UserData::Money()));
    }
}

void TiXianSystem_TiXian::OnEntryClick(GameObject& entry) {
    CashOutServices& s = CashOutServices::Get();
    s.Track("button_click", {{"button_scene", "TiXianSystem"}, {"button_id", "tiXian"}});
    GameObject* tip = gameObject().findDeep("listTip");
    if (!tip) return;
    // Otherwise the timer of an earlier click would hide the tip too soon for the new one.
    if (tipTimer_) tipTimer_->kill();
    tip->setActive(true);
    // Half of both heights separates the two positions: an entry 100 high and a tip 60 high give
    // an upward shift of 80.
    tip->setWorldPosition(entry.worldPosition() + Vec2{0, (entry.size().y + tip->size().y) * 0.5f});
    ObjectRef ref(tip);
    tipTimer_ = Tweens::delayedCall(3.f, [ref] {
        if (GameObject* o = ref.get()) o->setActive(false);
    });
}

// ---- about and confirmation

void TiXianInfoPanel::awake() {
    GameObject& root = gameObject();
    OnClick(root.findDeep("btn_infoClose"), [this] {
        CashOutServices::Get().PlayClick();
        gameObject().setActive(false);
    });
    OnClick(root.findDeep("btn_confirm"), [this] { OpenConfirmation(); });
    OnClick(root.find("Bg/title/btn_close"), [this] {
        if (GameObject* bg = gameObject().find("Bg")) bg->setActive(false);
    });
    OnClick(root.findDeep("btn_confirmSubmit"), [] {});
}

void TiXianInfoPanel::OpenConfirmation() {
    GameObject* bg = gameObject().find("Bg");
    if (!bg) return;
    bg->setActive(true);
    // Stays empty when there is no cash-out screen or no input field; the panel then opens with a
    // blank account.
    std::string account;
    if (TiXianSystem::ins)
        if (InputField* f = TiXianSystem::ins->AccountField()) account = f->text();
    SetText(bg->find("txt_email"), account);
    SetText(bg->find("txt_moneyTransferTime"), Tr("The money arrives within 7 working days."));
}

}  // namespace corvel
