/*
 * Fills the tier list, answers its taps and drives the about and confirmation panels. awake looks
 * controls up by name and attaches their handlers; each enabling redraws the entries from the tier
 * table, the balance and the progress records, then hides the banners until the list is disabled.
 * A tap on an entry reports the click and shows one shared tip above it for three seconds. Other
 * parts of the screen are reached through TiXianSystem::ins, which is tested before each use.
 */
#include "economy/cashout/TiXianSystem_TiXian.h"

#include "economy/cashout/CashOutServices.h"
#include "util/CurrencyDisplay.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianSystem.h"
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

// Clears the button's handlers before adding, so wiring it twice still runs fn once per press. An
// absent object or one without a Button is skipped silently.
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

// tixianMoney is in hundredths: 10000 becomes 100.0. Dividing by a double keeps the cents, so 1050
// becomes 10.5.
std::string TiXianSystem_TiXian::RewardText(const TixianConfig& tier, Area area) {
    return CurrencyDisplay::TierText(static_cast<double>(tier.tixianMoney) / 100.0, area);
}

std::string TiXianSystem_TiXian::ProgressText(int money, const TixianConfig& tier, Area area) {
    return CurrencyDisplay::BalanceNumber(money, area) + " / " +
           CurrencyDisplay::TierAmountText(static_cast<double>(tier.tixianMoney) / 100.0, area);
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
    // Stopping the timer leaves a visible tip active; Refresh hides it at the next enabling.
    if (tipTimer_) tipTimer_->kill();
    // The flag pairs each restore with one earlier hide, so disabling without a hide restores
    // nothing.
    if (!bannersHidden_) return;
    bannersHidden_ = false;
    CashOutServices::Get().RestoreBanners();
}

void TiXianSystem_TiXian::Refresh() {
    GameObject& root = gameObject();
    if (GameObject* tip = root.findDeep("listTip")) tip->setActive(false);
    GameObject* entries = root.findDeep("entries");
    if (!entries) return;
    // One entry per tier, in tier order, each with its own amount and the balance against it.
    TiXianConfigMgr& mgr = TiXianConfigMgr::Instance();
    const Area area = I18NManager::area;
    const auto& tiers = mgr.TixianConfigs(area);
    std::size_t i = 0;
    for (const auto& e : entries->children()) {
        // Entries are matched to tiers by position. With 6 entries and 4 tiers, entries 4 and 5
        // are switched off; tiers beyond the last entry are not shown.
        const std::size_t tier = i++;
        e->setActive(tier < tiers.size());
        if (tier >= tiers.size()) continue;
        SetText(e->findDeep("txt_reward"), RewardText(tiers[tier], area));
        if (GameObject* err = e->findDeep("btn_error")) err->setActive(false);
        // Progress is looked up by the tier's index, so the order of the table decides which entry
        // carries the mark.
        const bool requested = mgr.FindProgress(static_cast<int>(tier)) != nullptr;
        if (GameObject* zhong = e->findDeep("tiXianZhong")) {
            zhong->setActive(requested);
            SetText(zhong, Tr("In process"));
        }
        SetText(e->findDeep("txt_progress"), ProgressText(UserData::Money(), tiers[tier], area));
    }
}

void TiXianSystem_TiXian::OnEntryClick(GameObject& entry) {
    CashOutServices& s = CashOutServices::Get();
    s.Track("button_click", {{"button_scene", "TiXianSystem"}, {"button_id", "tiXian"}});
    GameObject* tip = gameObject().findDeep("listTip");
    if (!tip) return;
    // Without this, a second tap two seconds after the first would see its tip hidden after one
    // second by the older timer.
    if (tipTimer_) tipTimer_->kill();
    tip->setActive(true);
    // Half of both heights lifts the tip clear of the entry: with heights 100 and 60 it sits 80
    // above, edges touching if both are centred on their positions.
    tip->setWorldPosition(entry.worldPosition() + Vec2{0, (entry.size().y + tip->size().y) * 0.5f});
    // The tip may be destroyed within the three seconds, so the callback holds a reference it can
    // test instead of a bare pointer.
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
    // Hides only the inner Bg, so the panel around it stays open.
    OnClick(root.find("Bg/title/btn_close"), [this] {
        if (GameObject* bg = gameObject().find("Bg")) bg->setActive(false);
    });
    OnClick(root.findDeep("btn_confirmSubmit"), [] {});
}

void TiXianInfoPanel::OpenConfirmation() {
    GameObject* bg = gameObject().find("Bg");
    if (!bg) return;
    bg->setActive(true);
    // Stays empty when the screen or its field is absent, which clears any account shown earlier.
    std::string account;
    if (TiXianSystem::ins)
        if (InputField* f = TiXianSystem::ins->AccountField()) account = f->text();
    SetText(bg->find("txt_email"), account);
    SetText(bg->find("txt_moneyTransferTime"), Tr("The money arrives within 7 working days."));
}

}  // namespace corvel
