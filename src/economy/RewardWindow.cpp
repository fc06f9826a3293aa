/*
 * Runs the reward windows: a shared base that queues, shows and closes a window, and the daily
 * gift and piggy bank windows built on it. A request goes to the window queue, whose open callback
 * calls Show. The two windows then let their manager bring its state up to date, animate in and
 * fill their parts from that state. Receiving asks the manager to pay and redraws after a success.
 * Closing tells the queue and hides the banner that Show brought up, so the two calls must stay
 * paired.
 */
#include "economy/RewardWindow.h"

#include "economy/CarrierPorts.h"
#include "economy/DailyGiftMgr.h"
#include "economy/PiggyBankMgr.h"
#include "economy/RewardAnims.h"
#include "economy/RewardFlights.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "names/SceneNames.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "util/MoneyFormat.h"

namespace corvel {

// ---- Shared

Text* RewardWindow::TextPart(const char* name) const {
    // Null when the part is missing or carries no Text, so callers test the result and a layout
    // without that part still works.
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

// Earlier tweens are killed first, so a window reopened in mid-animation does not have two of them
// driving its scale. The content grows from 0 to full size in 0.2 s while the panel's pop takes
// 0.3 s.
void RewardWindow::PopIn() {
    if (GameObject* bg = Part("Panel")) {
        Tweens::kill(*bg);
        RewardAnims::PopIn(*bg, 0.3f, 2.f);
    }
    if (GameObject* content = Part("Content")) {
        Tweens::kill(*content);
        content->setLocalScale(0.f);
        Tweens::scale(*content, 1.f, 0.2f);
    }
}

// Queues the window and returns; it appears when the queue calls open. waiting_ covers the gap
// between the two, so a second tap in that time adds no second entry. asked is passed on to the
// queue: the button handlers give true, the automatic daily gift false.
void RewardWindow::Request(const char* name, bool asked) {
    if (IsOpen() || waiting_) return;
    waiting_ = true;
    WindowSpec spec;
    spec.name = name;
    spec.priority = WindowPriority::Reward;
    spec.window = &gameObject();
    spec.asked = asked;
    spec.open = [this] {
        // Cleared before Show, so from here on IsOpen alone holds back a further request.
        waiting_ = false;
        Show();
    };
    spec.back = [this] {
        ports::Sound().PlayAudio("ButtonClick");
        Close();
    };
    ports::Windows().Open(std::move(spec));
}

// Alpha goes back to 1 because a window that closed by fading, as the piggy bank does, was left at
// 0.
void RewardWindow::Show() {
    closing_ = false;
    gameObject().setActive(true);
    if (auto* group = gameObject().getComponent<CanvasGroup>()) group->alpha = 1.f;
    ports::PlayScreen().ShowPopBanner();
}

// A second call finds the object inactive and returns, so the queue is told once and the banner is
// hidden once per showing.
void RewardWindow::Close() {
    if (!gameObject().activeSelf()) return;
    closing_ = false;
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    ports::PlayScreen().HidePopBanner();
}

// ---- Daily gift

void DailyGiftUI::awake() {
    Wire("btn_receive", [this] { OnReceive(); });
    auto close = [this] {
        ports::Sound().PlayAudio("ButtonClick");
        Close();
    };
    for (const char* name : {"btn_close", "btn_tomorrow"})
        if (Button* b = ButtonPart(name)) b->onClick.add(close);
}

// The manager is evaluated before UpdateData, which reads the gift index and whether it can be
// received.
void DailyGiftUI::Show() {
    RewardWindow::Show();
    if (DailyGiftMgr::ins) DailyGiftMgr::ins->EvaluateIfTimeKnown();
    PopIn();
    UpdateData();
}

void DailyGiftUI::UpdateData() {
    const int index = UserData::DailyGiftIndex();
    const bool can = DailyGiftMgr::CanReceive();
    // The stored index counts from 0 and the label from 1: index 0 reads "1". Widening before the
    // addition keeps the largest int from overflowing.
    if (Text* day = TextPart(SceneName::DailyGift::DayText))
        day->text = std::to_string(static_cast<long long>(index) + 1);
    for (const char* name : {"btn_receive", "Glow"})
        if (GameObject* o = Part(name)) o->setActive(can);
    if (GameObject* o = Part(SceneName::DailyGift::TomorrowButton)) o->setActive(!can);
    GameObject* rotate = Part(SceneName::DailyGift::RotateAmount);
    GameObject* coins = Part(SceneName::DailyGift::CoinAmount);
    // Up to kLastPaidIndex the gift has coins, and the two amounts stand side by side at x -205
    // and 205. Past it the coins are hidden and the rotate amount moves to the centre.
    if (index <= DailyGiftMgr::kLastPaidIndex) {
        if (rotate) rotate->setAnchoredPosition({-205, 46});
        if (coins) {
            coins->setActive(true);
            coins->setAnchoredPosition({205, 46});
        }
    } else {
        if (coins) coins->setActive(false);
        if (rotate) rotate->setAnchoredPosition({0, 46});
    }
    if (Text* t = TextPart(SceneName::DailyGift::RotateText))
        t->text = "x" + std::to_string(DailyGiftMgr::GetItemNumBy(index));
    if (Text* t = TextPart(SceneName::DailyGift::CoinText))
        t->text = MoneyFormat::GetNumTxt(DailyGiftMgr::GetCoinNumBy(index));
}

// A refused gift leaves the window open and unchanged.
void DailyGiftUI::OnReceive() {
    ports::Sound().PlayAudio("ButtonClick");
    if (!DailyGiftMgr::ins || !DailyGiftMgr::ins->ReceiveGift()) return;
    UpdateData();
    Close();
}

// ---- Piggy bank

void PiggyBankUI::awake() {
    Wire("btn_receive", [this] { OnReceive(); });
    Wire("btn_help", [this] { OnHelp(); });
    Wire("btn_help_close", [this] { OnHelpClose(); });
    if (Button* b = ButtonPart("btn_close"))
        b->onClick.add([this] {
            ports::Sound().PlayAudio("ButtonClick");
            Close();
        });
}

void PiggyBankUI::Show() {
    RewardWindow::Show();
    if (PiggyBankMgr::ins) {
        PiggyBankMgr::ins->firstEnter = false;
        PiggyBankMgr::ins->EvaluateIfTimeKnown();
    }
    // The panel is animated here directly, without the content's growth that PopIn adds.
    if (GameObject* bg = Part("Panel")) {
        Tweens::kill(*bg);
        RewardAnims::PopIn(*bg, 0.3f, 2.f);
    }
    // Help left open at the last closing would otherwise still cover the window.
    OnHelpClose();
    UpdateData();
}

void PiggyBankUI::UpdateData() {
    const bool ready = PiggyBankMgr::CanReceive();
    if (Text* t = TextPart(SceneName::PiggyBank::AmountText))
        t->text = MoneyFormat::GetNumTxt(PiggyBankMgr::ShownCoins());
    for (const char* name : {"btn_receive", "Glow"})
        if (GameObject* o = Part(name)) o->setActive(ready);
    if (GameObject* o = Part(SceneName::PiggyBank::Tomorrow)) o->setActive(!ready);
}

void PiggyBankUI::OnReceive() {
    ports::Sound().PlayAudio("ButtonClick");
    // Both amounts are read before TakeOut, so the flights show what the bank held before the
    // payout. A zero amount gets no flight.
    const int coins = UserData::PiggyReceiveCoin();
    const int money = UserData::PiggyReceiveMoney();
    if (!PiggyBankMgr::ins || !PiggyBankMgr::ins->TakeOut()) return;
    if (money > 0) RewardFlights::Money(money, {0, 0});
    if (coins > 0) RewardFlights::Coins(coins, {0, 0});
    UpdateData();
}

void PiggyBankUI::OnHelp() {
    ports::Sound().PlayAudio("ButtonClick");
    for (const char* name : {"HelpMask", "HelpPanel"})
        if (GameObject* o = Part(name)) {
            o->setActive(true);
            Tweens::kill(*o);
            RewardAnims::PopIn(*o, 0.5f, 1.70158f);
        }
}

void PiggyBankUI::OnHelpClose() {
    for (const char* name : {"HelpMask", "HelpPanel"})
        if (GameObject* o = Part(name)) o->setActive(false);
}

// Fades out over 0.3 s instead of vanishing. The object stays active during the fade, so closing_
// is what turns away a second tap and keeps the queue from being told twice.
void PiggyBankUI::Close() {
    GameObject& o = gameObject();
    if (!o.activeSelf() || closing_) return;
    closing_ = true;
    ports::Windows().Closed(o);  // the next window need not wait for the fade
    auto* group = o.getComponent<CanvasGroup>();
    if (!group) group = o.addComponent<CanvasGroup>();
    // The window may be destroyed before the fade ends; the callback then finds an empty reference
    // and leaves without touching it.
    ObjectRef self(&o);
    Tweens::fade(*group, 0.f, 0.3f)->onComplete([self] {
        GameObject* me = self.get();
        if (!me) return;
        me->setActive(false);
        if (auto* ui = me->getComponent<PiggyBankUI>()) ui->closing_ = false;
        // A player who was never asked about notifications is stored as not allowing them.
        if (!UserData::HasPushAllow()) UserData::PushAllow(false);
        ports::PlayScreen().HidePopBanner();
    });
}

}  // namespace corvel
