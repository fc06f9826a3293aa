/*
 * Connects the cash-out controls of the play screen header to the cash-out services and pulses the
 * hands that point at them. At start the objects are looked up by name from the scene root, gaps
 * are built under the header, click handlers are replaced and both hands are hidden. A tap on a
 * tip button is passed on to its main button, so both take one path, which opens a screen only
 * while a round is in play. The hands run on endless sequences held in two members, so a sequence
 * has to be killed before its hand is hidden or pulsed again.
 */
#include "economy/cashout/TiXianHeaderButtons.h"

#include "economy/cashout/CashOutServices.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"

namespace corvel {
namespace {

// Clears the listeners first, so wiring twice still leaves one handler per button. This also drops
// listeners that others added earlier. A missing object, or one without a Button, is skipped
// silently.
void ReplaceClick(const ObjectRef& r, std::function<void()> fn) {
    GameObject* o = r.get();
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) {
        b->onClick.clear();
        b->onClick.add(std::move(fn));
    }
}

void PressButton(const ObjectRef& r) {
    if (GameObject* o = r.get())
        if (auto* b = o->getComponent<Button>()) b->click();
}

void ShowObject(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}

}  // namespace

void TiXianHeaderButtons::awake() {
    // ins is thread_local, so the instance is visible only on the thread that ran awake.
    ClaimSharedInstance(ins, this);
}

void TiXianHeaderButtons::start() {
    // A partly complete layout works too: BuildMissing skips each reference that Bind has filled.
    if (Bind(gameObject().scene().root()) > 0) BuildMissing(gameObject());
    // Has to follow the build, because ReplaceClick ignores references that are still empty.
    Wire();
    ShowObject(transCoinHand, false);
    ShowObject(transMoneyHand, false);
}

// The pulses loop forever and act on scene objects, so they are killed here rather than left to
// end by themselves.
void TiXianHeaderButtons::onDestroy() {
    HideTiXianBtnAni();
    if (seqCoinTiXianTipAnim) seqCoinTiXianTipAnim->kill();
    if (seqMoneyTiXianTipAnim) seqMoneyTiXianTipAnim->kill();
    ReleaseSharedInstance(ins, this);
}

int TiXianHeaderButtons::Bind(GameObject& root) {
    int missing = 0;
    auto bind = [&](ObjectRef& ref, const char* name) {
        // A reference that is already set is kept, so a second call searches only for what is
        // still missing.
        if (!ref) ref = root.findDeep(name);
        if (!ref) ++missing;
    };
    bind(btn_openTiXian, "btn_openTiXian");
    bind(cashTipBtn, "cashTipBtn");
    bind(btnOpenTiXianCoin, "btnOpenTiXianCoin");
    bind(cashCoinTipBtn, "cashCoinTipBtn");
    bind(transCoinHand, "transCoinHand");
    bind(transMoneyHand, "transMoneyHand");
    return missing;
}

void TiXianHeaderButtons::BuildMissing(GameObject& header) {
    Scene& scene = header.scene();
    auto make = [&](const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
        GameObject* o = scene.createObject(name, parent);
        o->setAnchoredPosition(pos);
        o->setSize(size);
        return o;
    };
    auto image = [](GameObject* o, const char* sprite, bool raycast) {
        auto* img = o->addComponent<Image>();
        img->sprite = sprite;
        img->raycastTarget = raycast;
        return img;
    };
    auto pill = [&](ObjectRef& ref, const char* name, Vec2 pos, const char* sprite, const char* icon,
                    const std::string& label) {
        if (ref) return;
        GameObject* o = make(name, &header, pos, {160, 68});
        image(o, sprite, true)->type = ImageType::Sliced;
        o->addComponent<Button>();
        image(make("icon", o, {-52, 2}, {46, 46}), icon, false)->preserveAspect = true;
        GameObject* l = make("Label", o, {20, 2}, {104, 52});
        auto* t = l->addComponent<Text>();
        t->text = label;
        t->fontSize = 30;
        t->FitOnOneLine();
        t->fontStyle = FontStyle::Bold;
        t->outline = Color::rgb(0x1d5c33);
        ref = o;
    };
    // Between the score and the reward buttons of each side: coin cash-out on the coin side,
    // cash-out on the cash side.
    pill(btn_openTiXian, "btn_openTiXian", {215, -2}, "btn_green", "icon_wallet", Tr("Cash Out"));
    pill(btnOpenTiXianCoin, "btnOpenTiXianCoin", {-215, -2}, "btn_yellow", "icon_coin", Tr("Redeem"));
    auto tip = [&](ObjectRef& ref, const char* name, Vec2 pos) {
        if (ref) return;
        GameObject* o = make(name, &header, pos, {330, 110});
        auto* img = image(o, "white", true);
        // Alpha 0 hides the image while its raycast flag stays on, so the area still takes taps.
        img->color = Color::white().withAlpha(0.f);  // the counter itself is the button
        o->addComponent<Button>()->pressedScale = 1.f;
        ref = o;
    };
    tip(cashTipBtn, "cashTipBtn", {330, 110});
    tip(cashCoinTipBtn, "cashCoinTipBtn", {-330, 110});
    auto hand = [&](ObjectRef& ref, const char* name, Vec2 pos) {
        if (ref) return;
        GameObject* o = make(name, &header, pos, {84, 84});
        image(o, "help_hand", false)->preserveAspect = true;
        o->setActive(false);
        ref = o;
    };
    // Each hand sits 50 right of and 43 below the centre of its button: 215 + 50 = 265 and -2 - 43
    // = -45 here, -215 + 50 = -165 for the coin side.
    hand(transMoneyHand, "transMoneyHand", {265, -45});
    hand(transCoinHand, "transCoinHand", {-165, -45});
}

void TiXianHeaderButtons::Wire() {
    ReplaceClick(btn_openTiXian, [this] { OnCashOutButton(); });
    ReplaceClick(cashTipBtn, [this] { PressButton(btn_openTiXian); });
    ReplaceClick(btnOpenTiXianCoin, [this] { OnCoinCashOutButton(); });
    ReplaceClick(cashCoinTipBtn, [this] { PressButton(btnOpenTiXianCoin); });
}

void TiXianHeaderButtons::OnCashOutButton() {
    CashOutServices::Get().PlayClick();
    OpenTiXian(true);
}

void TiXianHeaderButtons::OpenTiXian(bool hideHand) {
    CashOutServices& s = CashOutServices::Get();
    if (!s.RoundInPlay()) return;
    s.OpenCashOutScreen();
    // The flag is read before the next line clears it. In the other order ReportOnce would be
    // given false on the first opening too.
    s.ReportOnce("first_click_openTiXian_btn", UserData::first_click_openTiXian_btn());
    UserData::first_click_openTiXian_btn(false);
    if (hideHand) HideCashOutHand();
}

void TiXianHeaderButtons::OnCoinCashOutButton() {
    CashOutServices& s = CashOutServices::Get();
    // With rewards closed the button reacts only from 1000000 coins: at 999999 the tap ends here,
    // without even a click sound.
    if (s.RewardClosed() && UserData::Coin() <= 999999) return;
    s.PlayClick();
    if (!s.RoundInPlay()) return;
    s.OpenCoinCashOutScreen();
    HideCoinHand();
    s.Track("button_click", {{"button_scene", "gamePlay"}, {"button_id", "openTiXianCoin"}});
}

// Both hands are hidden first, so switching rewards off leaves none pulsing. The coin button is
// not switched here; its own handler checks for closed rewards. Hands are considered again from
// the fourth spin on.
void TiXianHeaderButtons::CheckRewardSDKState(bool rewardsOn) {
    HideCashOutHand();
    HideCoinHand();
    ShowObject(cashCoinTipBtn, rewardsOn);
    ShowObject(btn_openTiXian, rewardsOn);
    ShowObject(cashTipBtn, rewardsOn);
    if (rewardsOn && UserData::UseTurnplateTimes() > 3) TiXianTipAnim();
}

std::shared_ptr<TweenSequence> TiXianHeaderButtons::Pulse(GameObject& hand) {
    hand.setActive(true);
    // A sequence killed halfway can leave the hand at another size, so each pulse starts from 1.
    hand.setLocalScale(1.f);
    auto seq = Tweens::sequence();
    seq->appendInterval(0.5f);
    seq->append(Tweens::scale(hand, 1.2f, 0.2f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(hand, 1.f, 0.15f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(hand, 1.1f, 0.15f)->setEase(Ease::InOutSine).ptr());
    seq->append(Tweens::scale(hand, 1.f, 0.1f)->setEase(Ease::InOutSine).ptr());
    // One pass lasts 0.5 + 0.2 + 0.15 + 0.15 + 0.1 = 1.1 seconds and begins and ends at scale 1,
    // so Yoyo can turn round without a jump.
    seq->setLoops(-1, LoopType::Yoyo);
    seq->setTarget(&hand);
    return seq;
}

void TiXianHeaderButtons::TiXianTipAnim() {
    auto evaluate = [&](ObjectRef& hand, std::shared_ptr<TweenSequence>& seq, bool wanted) {
        // The old loop goes first, even if the hand turns out to be missing or unwanted; otherwise
        // two sequences would scale the same hand.
        if (seq) seq->kill();
        seq.reset();
        GameObject* o = hand.get();
        if (!o) return;
        if (wanted)
            seq = Pulse(*o);
        else
            o->setActive(false);
    };
    evaluate(transCoinHand, seqCoinTiXianTipAnim, PiggyBankMgr::NeedShowCoinTiXianTipAnim());
    evaluate(transMoneyHand, seqMoneyTiXianTipAnim, PiggyBankMgr::NeedShowMoneyTiXianTipAnim());
}

void TiXianHeaderButtons::HideCashOutHand() {
    if (seqMoneyTiXianTipAnim) seqMoneyTiXianTipAnim->kill();
    seqMoneyTiXianTipAnim.reset();
    ShowObject(transMoneyHand, false);
}

void TiXianHeaderButtons::HideCoinHand() {
    if (seqCoinTiXianTipAnim) seqCoinTiXianTipAnim->kill();
    seqCoinTiXianTipAnim.reset();
    ShowObject(transCoinHand, false);
}

void TiXianHeaderButtons::ShowTiXianBtnAni() {
    GameObject* b = btn_openTiXian.get();
    if (!b) return;
    // Ends a running pulse and restores scale 1, so the new one swings between 1 and 1.05 and
    // repeated calls do not stack.
    HideTiXianBtnAni();
    tiXianBtnAni = Tweens::scale(*b, 1.05f, 0.5f);
    tiXianBtnAni->setEase(Ease::InOutBack).setLoops(-1, LoopType::Yoyo);
}

void TiXianHeaderButtons::HideTiXianBtnAni() {
    if (tiXianBtnAni) tiXianBtnAni->kill();
    tiXianBtnAni.reset();
    // Killing the tween stops it at whatever size it had reached, so the scale is put back by
    // hand.
    if (GameObject* b = btn_openTiXian.get()) b->setLocalScale(1.f);
}

// ---- what other features ask of the cash-out

}  // namespace corvel
