/*
 * Shows what the piggy bank holds and lets the player take it out once PiggyBankMgr reports it
 * ready. Opening brings the bank up to date before drawing, UpdateData then picks between the
 * receive button and the text about tomorrow, and a successful take-out sends the icons flying and
 * draws again. Closing frees the window queue at once and hides the window after a fade.
 * BuildPiggyWindow creates the parts under the names by which these methods look them up.
 */
#include "economy/piggybank/PiggyBankUI.h"

#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/core/CarrierParts.h"
#include "economy/core/RewardAnims.h"
#include "economy/effects/RewardFlights.h"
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
        // Has to come before UpdateData below, because a new day can make the bank ready or empty
        // it.
        PiggyBankMgr::ins->EvaluateIfTimeKnown();
    }
    if (GameObject* bg = Part("Panel")) {
        // Stops a pop-in left from an earlier opening, so that two never run on the panel at once.
        Tweens::kill(*bg);
        RewardAnims::PopIn(*bg, 0.3f, 2.f);
    }
    OnHelpClose();
    UpdateData();
}

void PiggyBankUI::UpdateData() {
    const bool ready = PiggyBankMgr::CanReceive();
    // With 300 coins ready and 40 collected since, this shows 300; after the take-out it shows the
    // 40.
    if (Text* t = TextPart(SceneName::PiggyBank::AmountText))
        t->text = MoneyFormat::GetNumTxt(PiggyBankMgr::ShownCoins());
    for (const char* name : {"btn_receive", "Glow"})
        if (GameObject* o = Part(name)) o->setActive(ready);
    if (GameObject* o = Part(SceneName::PiggyBank::Tomorrow)) o->setActive(!ready);
}

void PiggyBankUI::OnReceive() {
    ports::Sound().PlayAudio("ButtonClick");
    // Read before TakeOut, which sets both stored amounts to zero; read afterwards, they would
    // launch no icons.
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
    // Show calls this too, so a window closed with its help open starts without it the next time.
    for (const char* name : {"HelpMask", "HelpPanel"})
        if (GameObject* o = Part(name)) o->setActive(false);
}

void PiggyBankUI::Close() {
    GameObject& o = gameObject();
    // During the 0.3 second fade the window is still active, so closing_ is what stops a second
    // tap from reporting it closed twice.
    if (!o.activeSelf() || closing_) return;
    closing_ = true;
    ports::Windows().Closed(o);  // the next window need not wait for the fade
    auto* group = o.getComponent<CanvasGroup>();
    if (!group) group = o.addComponent<CanvasGroup>();
    // The window may be destroyed before the fade ends, so the callback goes through a reference
    // it can test.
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

void BuildPiggyWindow(GameObject& parent) {
    using namespace carrier_parts;
    GameObject* w = Window(parent, "PiggyBankUI", {860, 900});
    GameObject* content = w->findDeep("Content");
    Txt(Make("Title", content, {0, 360}, {620, 90}), Tr("Piggy Bank"), 64, Color::rgb(0x7a3b10))->FitOnOneLine();
    Glow(content, {0, 110});
    Img(Make("Pig", content, {0, 110}, {300, 300}), "piggy");
    GameObject* amount = Make("Amount", content, {0, -110}, {500, 90});
    Img(Make("Coin", amount, {-150, 0}, {80, 80}), "coin");
    Txt(Make(SceneName::PiggyBank::AmountText, amount, {50, 0}, {300, 90}), "0", 60, Color::rgb(0xff6a3c));
    Btn("btn_receive", content, {0, -300}, {460, 140}, "btn_green", "Receive", 56);
    // Takes the same place as the receive button, as UpdateData shows only one of the two.
    GameObject* tomorrow = Make(SceneName::PiggyBank::Tomorrow, content, {0, -300}, {560, 100});
    Txt(tomorrow, Tr("Come back tomorrow"), 44, Color::rgb(0x7a3b10));
    Btn("btn_help", content, {-380, 400}, {90, 90}, "btn_blue", "?", 56);
    Btn("btn_close", content, {380, 400}, {90, 90}, "btn_close", "");
    GameObject* mask = Hidden(Stretch(Make("HelpMask", w)));
    Img(mask, "white", Color::black().withAlpha(0.6f), true);
    GameObject* help = Hidden(Make("HelpPanel", w, {0, 0}, {760, 720}));
    Img(help, "panel_dark")->type = ImageType::Sliced;
    Text* helpText = Txt(Make("HelpText", help, {0, 60}, {660, 500}), Tr("piggyHelp"), 40);
    helpText->bestFit = true;  // the longer translations take a smaller size, not more room
    helpText->minSize = 26;
    Btn("btn_help_close", help, {0, -270}, {300, 110}, "btn_green", "OK", 48);
    // Added once the buttons exist, since awake wires them by name.
    w->addComponent<PiggyBankUI>();
    Hidden(w);
}

}  // namespace corvel
