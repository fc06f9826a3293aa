#include "economy/cashout/TiXianSystem.h"

#include <charconv>
#include <cmath>

#include "economy/cashout/CashOutServices.h"
#include "util/CurrencyDisplay.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianLayout.h"
#include "economy/cashout/TiXianToggleCtrl.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "util/ChangeSpriteFinished.h"
#include "util/Decimal.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

Text* TextOf(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->getComponent<Text>() : nullptr;
}

void SetText(const ObjectRef& r, const std::string& s) {
    if (Text* t = TextOf(r)) t->text = s;
}

void SetActive(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}

Button* ButtonOf(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->getComponent<Button>() : nullptr;
}

std::optional<int> WholeNumber(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Characters, not bytes: an account typed in any script counts by what the player sees.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Wire(const ObjectRef& r, std::function<void()> fn) {
    if (Button* b = ButtonOf(r)) {
        b->onClick.clear();  // replaces what a template copy or an earlier set-up left
        b->onClick.add(std::move(fn));
    }
}

}  // namespace

// ---- life cycle

void TiXianSystem::awake() {
    ClaimSharedInstance(ins, this);
    Bind();
    Setup();
}

void TiXianSystem::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void TiXianSystem::Bind() {
    GameObject& root = gameObject();
    auto find = [&](const char* name) { return ObjectRef(root.findDeep(name)); };
    cashOutWin = find("cashOutWin");
    successWin = find("successWin");
    payPalField = find("payPalField");
    emailField = find("emailField");
    btn_tiXian = find("btn_tiXian");
    cashOutBtn = find("cashOutBtn");
    okBtn = find("okBtn");
    btn_close = find("btn_close");
    goldBtn = find("goldBtn");
    btn_about = find("btn_about");
    btn_list = find("btn_list");
    txtUid = find("txtUid");
    txtGold = find("txtGold");
    txtBalance = find("txtBalance");
    txtFormBalance = find("txtFormBalance");
    txtFormAmount = find("txtFormAmount");
    txtSuccessAmount = find("txtSuccessAmount");
    aboutPanel = find("About");
    confirmPanel = find("Confirm");
    simpleList = find("TiXianSimple");

    paypalList.clear();
    if (GameObject* list = root.findDeep("TierList")) {
        for (const auto& slot : list->children()) {
            GameObject* button = nullptr;
            for (const auto& c : slot->children())
                if (c->getComponent<Button>()) button = c.get();
            if (!button) continue;
            // A copy's looks still point into the template: point them at this row's picture.
            auto repoint = [&](ImageConfig& c) {
                GameObject* target = c.image.get();
                if (target && !target->isChildOf(slot.get()))
                    if (GameObject* mine = slot->findDeep(target->name())) c.image = mine;
            };
            if (auto* done = slot->getComponent<ChangeSpriteFinished>()) repoint(done->imageConfig);
            if (auto* open = slot->getComponent<ChangeSpriteUnfinish>()) repoint(open->imageConfig);
            TierButton t;
            t.button = button;
            auto under = [&](const char* name) { return ObjectRef(button->findDeep(name)); };
            t.icon = under("icon");
            t.tiXianZhong = under("tiXianZhong");
            t.reward = under("reward");
            t.slider = under("slider");
            t.tixian_progress = under("tixian_progress");
            t.condition = under("condition");
            t.Milliseconds = under("Milliseconds");
            t.txt_reward = under("txt_reward");
            paypalList.push_back(t);
        }
    }
    for (TierButton& t : paypalList) {
        SetActive(t.tiXianZhong, false);
        SetActive(t.reward, true);
    }
    bound_ = true;
}

void TiXianSystem::Wire() {
    for (std::size_t i = 0; i < paypalList.size(); ++i)
        ::corvel::Wire(paypalList[i].button, [this, i] { OnTierClick(i); });
    ::corvel::Wire(btn_tiXian, [this] { OnOpenForm(); });
    ::corvel::Wire(btn_close, [this] { OnClose(); });
    ::corvel::Wire(cashOutBtn, [this] { OnSubmit(); });
    ::corvel::Wire(okBtn, [this] { OnOk(); });
    ::corvel::Wire(goldBtn, [] {
        CashOutServices::Get().ShowTipTerm("It made of GOLD, and is said to have magic power in the future.",
                                           3.f);
    });
    ::corvel::Wire(btn_about, [this] {
        CashOutServices::Get().PlayClick();
        SetActive(aboutPanel, true);
    });
    ::corvel::Wire(btn_list, [this] {
        CashOutServices::Get().PlayClick();
        SetActive(simpleList, true);
    });
    if (GameObject* win = cashOutWin.get())
        ::corvel::Wire(ObjectRef(win->findDeep("btn_formClose")), [this] {
            CashOutServices::Get().PlayClick();
            SetActive(cashOutWin, false);
        });
}

void TiXianSystem::Setup() {
    const Area area = I18NManager::area;
    TiXianLayout::ApplyAreaArt(gameObject());
    auto& mgr = TiXianConfigMgr::Instance();
    const auto& tiers = mgr.TixianConfigs(area);
    if (area == Area::PHP) {
        if (GameObject* f = payPalField.get(); f && f->parent()) f->parent()->setActive(true);
        if (GameObject* f = emailField.get(); f && f->parent()) f->parent()->setActive(false);
    }
    const bool named = tiers.size() == paypalList.size();
    if (!named)
        Debug::LogWarning("cash-out screen: " + std::to_string(tiers.size()) + " tiers for " +
                          std::to_string(paypalList.size()) + " buttons; buttons keep their layout names");
    for (std::size_t i = 0; i < paypalList.size(); ++i) {
        TierButton& t = paypalList[i];
        GameObject* button = t.button.get();
        if (!button) continue;
        if (auto* img = button->getComponent<Image>()) img->setEnabled(true);
        if (GameObject* parent = button->parent())
            if (auto* look = parent->getComponent<ChangeSpriteUnfinish>()) look->SetSprite();
        if (named) {
            button->setName(Decimal::HundredthsText(tiers[i].tixianMoney));
            SetText(t.txt_reward, CurrencyDisplay::TierText(static_cast<double>(tiers[i].tixianMoney) / 100.0, area));
        }
        if (Text* label = TextOf(t.txt_reward)) SetText(t.reward, label->text);
        // A tier not yet requested shows what it needs first: the balance to reach.
        SetActive(t.condition, true);
    }
    for (const TiXianProgress& p : mgr.EnsureProgresses()) {
        if (p.ID < 0 || static_cast<std::size_t>(p.ID) >= paypalList.size()) continue;
        TierButton& t = paypalList[static_cast<std::size_t>(p.ID)];
        SetActive(t.tiXianZhong, true);
        if (GameObject* button = t.button.get()) {
            if (auto* img = button->getComponent<Image>()) img->setEnabled(false);
            if (GameObject* parent = button->parent())
                if (auto* look = parent->getComponent<ChangeSpriteFinished>()) look->SetSprite();
        }
        // In PHP a requested row shows its countdown alone.
        SetActive(t.condition, area != Area::PHP);
        SetActive(t.reward, false);
    }
    Wire();
}

void TiXianSystem::onEnable() {
    if (!bound_) return;
    Setup();
    if (GameObject* page = gameObject().find("TiXian")) page->setActive(true);
    if (GameObject* bottom = gameObject().find("Bottom")) bottom->setActive(true);
    SetText(txtUid, Tr("UID: ") + UserData::WidthdrawUserId());
    SetOpenButton(false);
    for (TierButton& t : paypalList) SetActive(t.icon, false);
    SetText(txtGold, std::to_string(UserData::Gold()));
    RefreshBalances();
    CashOutServices::Get().HideBanners();
    bannersHidden_ = true;
}

void TiXianSystem::onDisable() {
    if (!bannersHidden_) return;
    bannersHidden_ = false;
    CashOutServices::Get().RestoreBanners();
}

void TiXianSystem::update(float) {
    UpdateCountDown();
    UpdateConditionList();
    // The input fields draw through their "Text" child: the account, or the hint when empty.
    for (const ObjectRef& r : {payPalField, emailField}) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        auto* field = o->getComponent<InputField>();
        GameObject* shown = o->find("Text");
        Text* text = shown ? shown->getComponent<Text>() : nullptr;
        if (!field || !text) continue;
        const bool empty = field->text().empty();
        text->richText = false;
        text->text =
            (empty && !field->focused() ? field->placeholder : field->text()) + (field->focused() ? "|" : "");
        text->color = empty ? Color::rgb(0x9a8f80) : Color::rgb(0x3a2a10);
    }
}

// ---- per frame

void TiXianSystem::UpdateCountDown() {
    const Area area = I18NManager::area;
    const LocalDateTime now = Platform::instance().clock().now();
    const bool shortTimers = TiXianConfigMgr::ShortTimers();
    auto& mgr = TiXianConfigMgr::Instance();
    for (std::size_t i = 0; i < paypalList.size(); ++i) {
        TierButton& t = paypalList[i];
        GameObject* countdown = t.tiXianZhong.get();
        if (!countdown || !countdown->activeSelf()) continue;
        const TiXianProgress* record = mgr.FindProgress(static_cast<int>(i));
        Text* text = countdown->getComponent<Text>();
        Text* ms = TextOf(t.Milliseconds);
        if (!record || !text) continue;
        const TiXianCountdown c = TiXianConfigMgr::Countdown(*record, now, area, shortTimers);
        text->setEnabled(c.running);
        text->text = c.text;
        if (area != Area::PHP && ms) {
            ms->setEnabled(c.running);
            ms->text = c.milliseconds;
        }
    }
}

void TiXianSystem::UpdateConditionList() {
    for (std::size_t i = 0; i < paypalList.size(); ++i) {
        GameObject* o = paypalList[i].condition.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (Text* t = o->getComponent<Text>()) UpdateCondition(*t, i);
    }
}

void TiXianSystem::UpdateCondition(Text& conditionText, std::size_t tierIndex) {
    const auto& tiers = TiXianConfigMgr::Instance().TixianConfigs();
    if (tierIndex >= tiers.size() || tierIndex >= paypalList.size()) return;
    const TiXianCondition c = TiXianConfigMgr::Condition(
        tiers[tierIndex], TiXianConfigMgr::Instance().FindProgress(static_cast<int>(tierIndex)),
        UserData::Money(), UserData::UseTurnplateTimes(), UserData::Gold(), I18NManager::area,
        TiXianConfigMgr::ShortTimers());
    conditionText.text = c.text;
    TierButton& t = paypalList[tierIndex];
    if (GameObject* bar = t.slider.get()) {
        Image* fill = nullptr;
        if (GameObject* f = bar->find("fill")) fill = f->getComponent<Image>();
        if (!fill) fill = bar->getComponent<Image>();
        if (fill) fill->fillAmount = c.fill;
    }
    SetText(t.tixian_progress, c.progress);
}

// ---- the player's steps

const TiXianSystem::TierButton* TiXianSystem::Selected() const {
    for (const TierButton& t : paypalList) {
        GameObject* icon = t.icon.get();
        if (icon && icon->activeSelf()) return &t;
    }
    return nullptr;
}

void TiXianSystem::SetOpenButton(bool enabled) {
    if (Button* b = ButtonOf(btn_tiXian)) b->interactable = enabled;
    if (GameObject* o = btn_tiXian.get())
        if (auto* img = o->getComponent<Image>()) img->grey = !enabled;
}

void TiXianSystem::RefreshBalances() {
    const std::string balance = CurrencyDisplay::BalanceText(UserData::Money(), I18NManager::area);
    SetText(txtBalance, balance);
    SetText(txtFormBalance, balance);
    if (auto* tabs = gameObject().getComponentInChildren<TiXianToggleCtrl>()) tabs->Refresh();
}

void TiXianSystem::ShowForm() {
    SetActive(cashOutWin, true);
    RefreshBalances();
    if (const TierButton* t = Selected())
        if (Text* amount = TextOf(t->reward)) {
            SetText(txtFormAmount, amount->text);
            SetText(txtSuccessAmount, amount->text);
        }
    if (Button* submit = ButtonOf(cashOutBtn)) submit->interactable = true;
}

void TiXianSystem::OnTierClick(std::size_t index) {
    if (index >= paypalList.size()) return;
    TierButton& t = paypalList[index];
    GameObject* button = t.button.get();
    if (!button) return;
    CashOutServices& services = CashOutServices::Get();
    currentSelectCashOut = Decimal::ParseHundredths(button->name()).value_or(0);
    for (TierButton& other : paypalList) SetActive(other.icon, false);
    SetActive(t.icon, true);
    const auto parentNumber = button->parent() ? WholeNumber(button->parent()->name()) : std::nullopt;
    cashOutBtnID = parentNumber ? *parentNumber - 1 : 0;
    services.Note(
        "button_click",
        {{"button_scene", "TixianSystem"}, {"button_id", "paypalBtn"}, {"cashOut_money", button->name()}});

    const bool affordable = static_cast<std::int64_t>(UserData::Money()) * 100 >= currentSelectCashOut;
    if (affordable && !TiXianConfigMgr::Instance().FindProgress(cashOutBtnID)) {
        services.PlayClick();
        if (!services.NetworkReachable()) {
            services.ShowTipTerm("Network error", 3.f);
            return;
        }
        ShowForm();
        services.Track("button_click", {{"button_scene", "TiXianSystem"},
                                        {"button_id", button->name()},
                                        {"cashOutMoney", static_cast<double>(currentSelectCashOut) / 100.0}});
        SetOpenButton(true);
        return;
    }
    // A tier already requested is waiting for its conditions, whatever the balance.
    services.ShowTipTerm(TiXianConfigMgr::Instance().FindProgress(cashOutBtnID)
                             ? "Please complete the withdrawal conditions first"
                             : "Insufficient Money!",
                         3.f);
    SetOpenButton(false);
}

void TiXianSystem::OnOpenForm() {
    CashOutServices& services = CashOutServices::Get();
    services.PlayClick();
    if (!services.NetworkReachable()) {
        services.ShowTipTerm("Network Error.", 3.f);
        return;
    }
    ShowForm();
    services.Track("button_click", {{"button_scene", "TiXianSystem"},
                                    {"button_id", "tiXian"},
                                    {"cashOutMoney", static_cast<double>(currentSelectCashOut) / 100.0}});
}

InputField* TiXianSystem::AccountField() const {
    GameObject* o = (I18NManager::area == Area::PHP ? payPalField : emailField).get();
    return o ? o->getComponent<InputField>() : nullptr;
}

bool TiXianSystem::AccountAccepted(const std::string& text, Area area) {
    if (area == Area::PHP) return CodePoints(text) > 3;
    bool blank = true;
    for (unsigned char c : text)
        if (!std::isspace(c)) blank = false;
    return !blank && CodePoints(text) > 6;
}

void TiXianSystem::OnSubmit() {
    CashOutServices& services = CashOutServices::Get();
    services.PlayClick();
    if (!services.NetworkReachable()) {
        services.ShowTipTerm("Network error", 3.f);
        return;
    }
    const Area area = I18NManager::area;
    InputField* field = AccountField();
    if (!field || !AccountAccepted(field->text(), area)) {
        services.ShowTipTerm("Please input correct email.", 3.f);
        return;
    }
    if (cashOutBtnID < 0 || static_cast<std::size_t>(cashOutBtnID) >= paypalList.size()) {
        Debug::LogError("cash-out submit without a tier");
        return;
    }
    // A tier already requested, or a balance that fell below the amount since the tier was
    // chosen, must not be paid twice or into the red.
    auto& mgr = TiXianConfigMgr::Instance();
    if (const bool requested = mgr.FindProgress(cashOutBtnID) != nullptr;
        requested || static_cast<std::int64_t>(UserData::Money()) * 100 < currentSelectCashOut) {
        services.ShowTipTerm(requested ? "Please complete the withdrawal conditions first" : "Insufficient Money!",
                             3.f);
        SetActive(cashOutWin, false);
        SetOpenButton(false);
        return;
    }
    // Whole units are paid: 500.5 deducts 500.
    const int deduct = static_cast<int>(currentSelectCashOut / 100);
    if (!mgr.SubmitRequest(cashOutBtnID, deduct, Platform::instance().clock().now())) {
        services.ShowTipTerm("Saving failed, please try again.", 3.f);
        return;
    }
    // The account is not kept once the request is recorded.
    if (InputField* f = payPalField.get() ? payPalField->getComponent<InputField>() : nullptr)
        f->setText("", false);
    if (InputField* f = emailField.get() ? emailField->getComponent<InputField>() : nullptr)
        f->setText("", false);

    TierButton& t = paypalList[static_cast<std::size_t>(cashOutBtnID)];
    if (area != Area::PHP) {
        SetActive(t.condition, true);
        SetActive(t.reward, false);
    }
    SetActive(successWin, true);
    SetOpenButton(false);
    SetActive(t.tiXianZhong, true);
    if (GameObject* button = t.button.get()) {
        if (auto* img = button->getComponent<Image>()) img->setEnabled(false);
        if (GameObject* parent = button->parent())
            if (auto* look = parent->getComponent<ChangeSpriteFinished>()) look->SetSprite();
    }
    if (area == Area::PHP) {
        SetActive(t.reward, false);
        SetActive(t.condition, false);
    }
    RefreshBalances();
    const std::string amountText = Decimal::HundredthsText(currentSelectCashOut);
    services.Note("cashOut_Finish", {{"button_scene", "TiXianSystem"}, {"cashMoney", amountText}});
    services.Note("button_click", {{"button_scene", "TiXianSystem_Tijiao"}, {"button_id", "cashOutBtn"}});
}

void TiXianSystem::OnOk() {
    CashOutServices::Get().PlayClick();
    SetActive(successWin, false);
    SetActive(cashOutWin, false);
}

void TiXianSystem::OnClose() {
    CashOutServices::Get().PlayClick();
    gameObject().setActive(false);
}

}  // namespace corvel
