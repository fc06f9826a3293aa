/*
 * Fills the coin cash-out screen and handles its taps, its bubble and its fade-out. Show activates
 * the object, and onEnable then restores full opacity, refreshes the values and hides the banners.
 * Close fades the CanvasGroup and deactivates the object at the end, which leads to onDisable and
 * brings the banners back. The bannersHidden_ flag keeps hiding and restoring paired even when
 * onEnable runs twice in one showing.
 */
#include "economy/cashout/TiXianCoinUI.h"

#include <algorithm>

#include "economy/cashout/CashOutServices.h"
#include "util/CurrencyDisplay.h"
#include "economy/cashout/TiXianLayout.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

Text* TextAt(GameObject& root, const char* name) {
    GameObject* o = root.findDeep(name);
    return o ? o->getComponent<Text>() : nullptr;
}

// A missing object or one without a Button is passed over. Earlier listeners are replaced, so
// wiring the same button again does not make one tap act twice.
void OnClick(GameObject* o, std::function<void()> fn) {
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) {
        b->onClick.clear();
        b->onClick.add(std::move(fn));
    }
}

constexpr float kTipMargin = 16.f;

}  // namespace

std::string TiXianCoinUI::CardText(int cardMoney) {
    const Area area = I18NManager::area;
    // "Php" and "Rp" name their currency; the dollar is told apart by a small "USD".
    const std::string amount = CurrencyDisplay::BalanceText(cardMoney, area);
    return area == Area::USD ? amount + "<size=30> USD</size>" : amount;
}

void TiXianCoinUI::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& root = gameObject();
    OnClick(root.findDeep("btn_close"), [this] { Close(); });
    OnClick(root.findDeep("btn_getCoins"), [] {
        CashOutServices& s = CashOutServices::Get();
        s.PlayClick();
        if (s.OfferwallAvailable())
            s.ShowOfferwall("Coin");
        else
            s.ShowTipTerm("OfferwallError", 3.f);
    });
    if (GameObject* cards = root.findDeep("cards"))
        for (const auto& card : cards->children()) {
            GameObject* c = card.get();
            // The raw card pointer sits in a listener of that card's own button, so the two share
            // a lifetime.
            OnClick(c, [this, c] { ShowTip(*c, "Please complete the withdrawal conditions first"); });
        }
}

void TiXianCoinUI::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void TiXianCoinUI::Show() {
    if (gameObject().activeSelf()) {
        // The object is still active during a fade-out, so onEnable is called by hand to stop the
        // fade and refresh the screen.
        onEnable();  // shown again while a fade-out runs
        return;
    }
    gameObject().setActive(true);
}

void TiXianCoinUI::UpdateValues() {
    GameObject& root = gameObject();
    TiXianLayout::ApplyAreaArt(root);
    const int coins = UserData::Coin();
    if (Text* t = TextAt(root, "txtCoinCount")) {
        t->text = MoneyFormat::GetNumTxt(coins);
        // The icon sits just left of the number, wherever the number ends.
        if (GameObject* icon = root.findDeep("coinIcon")) {
            // The text width is estimated as 0.56 of the font size per character, with markup left
            // out of the count. Six characters at size 50 give 168, so a 40 wide icon is centred
            // 84 + 10 + 20 = 114 to the left of the number's centre.
            const float width =
                static_cast<float>(t->plainText().size()) * static_cast<float>(t->fontSize) * 0.56f;
            const Vec2 p = t->gameObject().anchoredPosition();
            icon->setAnchoredPosition({p.x - width * 0.5f - 10.f - icon->size().x * 0.5f, p.y});
        }
    }
    if (Text* t = TextAt(root, "txtCoinValue"))
        t->text = CurrencyDisplay::CoinValueText(coins, I18NManager::area);
    if (GameObject* cards = root.findDeep("cards"))
        for (const auto& card : cards->children())
            if (Text* t = TextAt(*card, "txtMoney")) t->text = CardText(cardMoney);
    // Whether the button shows depends on the play screen's permission alone; whether an offerwall
    // is ready is asked at the tap, which shows a tip if not.
    if (GameObject* get = root.findDeep("btn_getCoins"))
        get->setActive(CashOutServices::Get().OfferwallAllowed());
}

void TiXianCoinUI::onEnable() {
    // A fade still running would deactivate the screen at its end, just after it was shown again.
    if (fade_) fade_->kill();
    if (auto* g = gameObject().getComponent<CanvasGroup>()) g->alpha = 1.f;
    UpdateValues();
    UserData::TixianCoinOpened(true);
    // Reached with the flag set when Show refreshes a screen that is already open; the banners are
    // hidden once per showing.
    if (bannersHidden_) return;
    Debug::Log(std::string("coin cash-out: offerwall ") +
               (CashOutServices::Get().OfferwallAvailable() ? "available" : "not available"));
    CashOutServices::Get().HideBanners();
    bannersHidden_ = true;
}

void TiXianCoinUI::onDisable() {
    // Otherwise an open bubble would still be there at the next showing.
    HideTip();
    if (!bannersHidden_) return;
    bannersHidden_ = false;
    CashOutServices::Get().RestoreBanners();
}

void TiXianCoinUI::Close() {
    CashOutServices& s = CashOutServices::Get();
    s.PlayClick();
    s.Track("button_click", {{"button_scene", "tixianCoin"}, {"button_id", "close"}});
    auto* group = gameObject().getComponent<CanvasGroup>();
    // Without a CanvasGroup there is nothing to fade, so the screen goes away at once.
    if (!group) {
        gameObject().setActive(false);
        return;
    }
    if (fade_) fade_->kill();
    // The weak reference lets the callback do nothing if the screen is destroyed during the fade.
    ObjectRef self(&gameObject());
    fade_ = Tweens::fade(*group, 0.f, 0.3f);
    fade_->onComplete([self] {
        if (GameObject* o = self.get()) o->setActive(false);
    });
}

void TiXianCoinUI::ShowTip(GameObject& above, const std::string& term) {
    GameObject* tip = gameObject().findDeep("tip");
    if (!tip) return;
    // The old timer would hide the new bubble early: after a second tap at 2 s it would be gone 1
    // s later.
    if (tipTimer_) tipTimer_->kill();
    if (Text* t = TextAt(*tip, "txtTip")) t->text = Tr(term);
    const Vec2 at = above.worldPosition();
    tip->setActive(true);
    // Half the summed heights would make the edges touch; the factor 0.9 lets the bubble overlap
    // the card a little. Heights of 200 and 100 put the centres 135 apart instead of 150.
    Vec2 place = at + Vec2{0, (above.size().y + tip->size().y) * 0.5f * 0.9f};
    // Over a card at the side the bubble slides in so none of it leaves the screen.
    const float half = Engine::instance().scene().canvasSize().x * 0.5f - kTipMargin;
    // The farthest the bubble's centre may lie from the middle. On a canvas 1080 wide, half is 524
    // and a 400 wide bubble gets 324, so a card at x 400 has its bubble at 324. A bubble too wide
    // for the screen gets 0, which keeps the clamp bounds in order and centres it.
    const float room = std::max(0.f, half - tip->size().x * 0.5f);
    place.x = std::clamp(place.x, -room, room);
    tip->setWorldPosition(place);
    ObjectRef ref(tip);
    tipTimer_ = Tweens::delayedCall(3.f, [ref] {
        if (GameObject* o = ref.get()) o->setActive(false);
    });
}

void TiXianCoinUI::HideTip() {
    if (tipTimer_) tipTimer_->kill();
    if (GameObject* tip = gameObject().findDeep("tip")) tip->setActive(false);
}

void TiXianCoinScroll::onDrag(PointerEvent& e) {
    if (auto* ui = gameObject().getComponentInParent<TiXianCoinUI>()) ui->HideTip();
    if (GameObject* content = gameObject().child(0)) {
        Vec2 p = content->anchoredPosition();
        // The travel bounds both default to 0, which holds the content at 0 until they are set;
        // minY must not exceed maxY.
        p.y = std::clamp(p.y + e.delta.y, minY, maxY);
        content->setAnchoredPosition(p);
    }
}

}  // namespace corvel
