/*
 * Shows the hint in its money or coin variant, borrowing the matching counter from the currency
 * header and looping a hand onto it. A show request goes through the window service unless the
 * hint is already visible; ShowNow then sets up the whole showing, and Close takes it down and
 * reports back to the service. The borrowed counter is remembered in moved_, and ShowNow, Close
 * and onDestroy each return it through PutCountersBack. A tap on the backdrop closes first and
 * then clicks the header button of the same variant.
 */
#include "economy/cashout/KuaiSuTiXianTips.h"

#include <algorithm>

#include "economy/cashout/CashOutServices.h"
#include "util/CurrencyDisplay.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/cashout/TiXianLayout.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Windows.h"

namespace corvel {

void KuaiSuTiXianTips::awake() {
    Bind();
}

// Runs once from the builder and again from awake, so it has to be repeatable: the listeners are
// cleared before they are added, or one tap would be handled twice.
void KuaiSuTiXianTips::Bind() {
    ClaimSharedInstance(ins, this);
    GameObject& root = gameObject();
    bg = root.findDeep("kuaiSuTiXianBg");
    card = root.findDeep("card");
    txtCollectMore = root.findDeep("txtCollectMore");
    coinImg = root.findDeep("coinImg");
    hand = root.findDeep("hand");
    if (GameObject* b = bg.get())
        if (auto* button = b->getComponent<Button>()) {
            button->onClick.clear();
            button->onClick.add([this] { OnBackground(); });
        }
    // Its own close: the hint goes away without opening the cash-out screen.
    if (GameObject* c = root.findDeep("btn_close"))
        if (auto* button = c->getComponent<Button>()) {
            button->onClick.clear();
            button->onClick.add([this] {
                ports::Sound().PlayAudio("ButtonClick");
                Close();
            });
        }
}

// A borrowed counter is a child of the hint at this point, so it goes back to the header before
// the hint is gone.
void KuaiSuTiXianTips::onDestroy() {
    PutCountersBack();
    ReleaseSharedInstance(ins, this);
}

KuaiSuTiXianTips::~KuaiSuTiXianTips() {
    ReleaseSharedInstance(ins, this);
}

bool KuaiSuTiXianTips::IsShown() const {
    return gameObject().activeSelf();
}

// The threshold is in hundredths and the balance in whole units, hence the factor 100. With a
// threshold of 10050 and a balance of 93, 750 hundredths are missing and the result is 7. A
// balance above the threshold gives 0.
std::int64_t KuaiSuTiXianTips::MissingMoney() {
    const std::int64_t next = TiXianConfigMgr::Instance().GetCashOutMoney();
    const std::int64_t missing = next - static_cast<std::int64_t>(UserData::Money()) * 100;
    return std::max<std::int64_t>(0, missing / 100);
}

std::string KuaiSuTiXianTips::CollectMoreText() {
    const Area area = I18NManager::area;
    const std::int64_t hundredths = CurrencyDisplay::CashHundredths(MissingMoney(), area);
    // No decimals: rounded to the nearest whole amount.
    return TrFormat("CollectMore", {CurrencyDisplay::Symbol(area) + std::to_string((hundredths + 50) / 100)});
}

// Null when no header is registered or its counter is gone; ShowNow then leaves out both the
// borrowing and the hand.
GameObject* KuaiSuTiXianTips::Counter(bool coin) const {
    CurrencyHeader* header = CurrencyHeader::ins;
    if (!header) return nullptr;
    return (coin ? header->txtCoin : header->txtMoney).get();
}

void KuaiSuTiXianTips::PutCountersBack() {
    // Undone in reverse order of borrowing, so a recorded sibling index meets the child order it
    // was taken from. Entries whose counter or old parent no longer exists are dropped.
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
        GameObject* o = it->object.get();
        GameObject* parent = it->parent.get();
        if (!o || !parent) continue;
        // The parent comes first, because the sibling index and the anchored position are relative
        // to it.
        o->setParent(parent);
        o->setSiblingIndex(it->sibling);
        o->setAnchoredPosition(it->position);
    }
    moved_.clear();
}

void KuaiSuTiXianTips::ShowPeiPaiAo(bool isAutoHide) {
    Show(false, isAutoHide);
}

void KuaiSuTiXianTips::ShowCoinHelp(bool isAutoHide) {
    Show(true, isAutoHide);
}

void KuaiSuTiXianTips::Show(bool coin, bool isAutoHide) {
    // A visible hint is switched in place, without a second window request.
    if (IsShown()) {
        ShowNow(coin, isAutoHide);
        return;
    }
    WindowRequest request;
    request.name = "QuickCashOutHint";
    request.priority = WindowPriority::Prompt;
    request.window = &gameObject();
    // The variant and the auto-hide choice are captured with the request, so they still hold if
    // the window service runs it later.
    request.open = [this, coin, isAutoHide] { ShowNow(coin, isAutoHide); };
    ports::Windows().Open(std::move(request));
}

void KuaiSuTiXianTips::ShowNow(bool coin, bool isAutoHide) {
    CashOutServices& s = CashOutServices::Get();
    s.CancelPieceSelection();
    // Must come before the new borrowing: if an earlier showing still holds the counter, the hint
    // itself would be recorded as the counter's home.
    PutCountersBack();
    coinVariant_ = coin;
    TiXianLayout::ApplyAreaArt(gameObject());
    if (GameObject* c = card.get()) c->setActive(!coin);
    if (GameObject* t = txtCollectMore.get()) {
        t->setActive(!coin);
        const Area area = I18NManager::area;
        t->setAnchoredPosition(
            {t->anchoredPosition().x, area == Area::PHP || area == Area::ID ? -232.f : 215.f});
        if (auto* text = t->getComponent<Text>()) text->text = CollectMoreText();
    }
    if (GameObject* c = coinImg.get()) c->setActive(coin);

    if (!coin) {
        // The flag is passed on before the next line clears it; the coin variant leaves it
        // untouched.
        s.ReportOnce("first_show_daTiXian_tip", UserData::first_show_daTiXian_tip());
        UserData::first_show_daTiXian_tip(false);
    }
    gameObject().setActive(true);
    gameObject().setAsLastSibling();
    // The counter shows above the dimmed screen: it moves into the hint while it is open.
    GameObject* counter = Counter(coin);
    if (counter && counter->parent()) {
        // Recorded before the move, since setParent and setSiblingIndex change these values.
        moved_.push_back({counter, counter->parent(), counter->siblingIndex(), counter->anchoredPosition()});
        counter->setParent(&gameObject(), true);
        // The counter takes index 0 and the backdrop then pushes it to 1, which leaves the counter
        // above the backdrop and below the card and the hand.
        counter->setSiblingIndex(0);
        if (GameObject* b = bg.get()) b->setSiblingIndex(0);  // the backdrop stays behind it
    }
    GameObject* shown = (coin ? coinImg : card).get();
    if (pop_) pop_->kill();
    // An auto-hide left over from an earlier showing would close this one too soon.
    if (autoHide_) autoHide_->kill();
    if (shown) {
        shown->setLocalScale(0.f);
        pop_ = Tweens::scale(*shown, 1.f, 0.5f);
        pop_->setEase(Ease::OutBack);
    }
    if (handLoop_) handLoop_->kill();
    if (GameObject* h = hand.get(); h && counter) {
        // The resting place is read once, at the first showing with a counter. Later the hand may
        // have been stopped halfway, and that spot would become the new start.
        if (!handStartKnown_) {
            handStart_ = h->anchoredPosition();
            handStartKnown_ = true;
        }
        h->setActive(true);
        h->setAnchoredPosition(handStart_);
        auto* img = h->getComponent<Image>();
        if (img) img->color.a = 0.f;
        // Taken after the counter has moved into the hint, and converted to the space of the
        // hand's parent, in which moveLocal works.
        const Vec2 target = h->parent()->worldToLocal(counter->worldCenter());
        handLoop_ = Tweens::sequence();
        ObjectRef handRef(h);
        const Vec2 start = handStart_;
        // Each round begins by putting the hand back, because the previous one left it on the
        // counter. Without an Image the fades are left out and the move and the pause remain.
        handLoop_->appendCallback([handRef, start] {
            if (GameObject* o = handRef.get()) o->setAnchoredPosition(start);
        });
        if (img) handLoop_->append(Tweens::fade(*img, 1.f, 0.1f)->setDelay(0.2f).ptr());
        handLoop_->append(Tweens::moveLocal(*h, target, 0.5f));
        if (img) handLoop_->append(Tweens::fade(*img, 0.f, 0.1f)->setDelay(0.2f).ptr());
        handLoop_->appendInterval(1.f);
        handLoop_->setLoops(-1, LoopType::Restart);
        handLoop_->setTarget(h);
    }
    // The shrinking waits 2.5 s, well after the 0.5 s pop has ended, so the two do not drive the
    // scale together; Close follows at about 3 s. If the card or coin picture is missing there is
    // no auto-hide and the hint stays until it is closed.
    if (isAutoHide && shown) {
        ObjectRef shownRef(shown);
        autoHide_ = Tweens::scale(*shown, 0.f, 0.5f);
        autoHide_->setEase(Ease::InBack).setDelay(2.5f);
        autoHide_->onComplete([this] { Close(); });
    }
    if (TiXianHeaderButtons* buttons = TiXianHeaderButtons::ins) buttons->ShowTiXianBtnAni();
}

void KuaiSuTiXianTips::Close() {
    if (handLoop_) handLoop_->kill();
    handLoop_.reset();
    if (autoHide_) autoHide_->kill();
    autoHide_.reset();
    if (pop_) pop_->kill();
    if (GameObject* h = hand.get()) h->setActive(false);
    // The counter has to leave before the hint is deactivated, or it would vanish from the screen
    // along with it.
    PutCountersBack();
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    if (TiXianHeaderButtons* buttons = TiXianHeaderButtons::ins) buttons->HideTiXianBtnAni();
}

void KuaiSuTiXianTips::OnBackground() {
    const bool coin = coinVariant_;
    // Closing first means the counter is back in the header before the button's own click handlers
    // run.
    Close();
    TiXianHeaderButtons* buttons = TiXianHeaderButtons::ins;
    if (!buttons) return;
    GameObject* target = (coin ? buttons->btnOpenTiXianCoin : buttons->btn_openTiXian).get();
    if (target)
        if (auto* b = target->getComponent<Button>()) b->click();
}

}  // namespace corvel
