/*
 * Presents one prize in a popup and pays it into the player record. Build makes the hidden widget
 * tree once; SetConfig then reuses it for each prize, storing prize and target for the delayed
 * steps. Half a second later the prize is credited, icons fly, and the bar and the amount count
 * up; the buttons appear only when those counts end. OnClaim therefore closes a popup whose prize
 * is already paid, except for the interactive ad, which pays nothing here and opens its page
 * instead.
 */
#include "economy/RewardEffectManager.h"

#include <algorithm>

#include "economy/CurrencyDisplay.h"
#include "economy/CurrencyHeader.h"
#include "economy/RewardUi.h"
#include "economy/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "ports/Wheel.h"
#include "util/M_EventManager.h"
#include "util/Math.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

using namespace rewardui;

// Serves as the translation key, so a changed wording no longer finds its translations. TipText
// fills in [Money] after translating.
constexpr const char* kTipTerm = "Collect more <color=#00DA06>[Money]</color> to cash out.";

// An empty reference is skipped, but an object that is set must carry a Text.
void SetText(ObjectRef& o, const std::string& text) {
    if (o) o->getComponent<Text>()->text = text;
}

// Areas other than ID and PHP get the dollar picture.
std::string MoneySprite(Area area) {
    return area == Area::ID ? "cash_id" : area == Area::PHP ? "cash_php" : "cash_usd";
}

}  // namespace

RewardEffectManager* RewardEffectManager::Build(GameObject& parent) {
    GameObject* root = Node(&parent, "RewardEffectManager", {}, {1080, 1920});
    root->stretchToParent();
    auto* m = root->addComponent<RewardEffectManager>();
    GameObject* d = Picture(root, "dim", "", {}, {1080, 1920}, Color{0, 0, 0, 0.75f});
    d->stretchToParent();
    // Lets the dim layer take the taps that miss the popup, so they do not reach the screen
    // beneath.
    d->getComponent<Image>()->raycastTarget = true;
    m->dim = d;
    GameObject* g = Picture(root, "scaleGroup", "panel", {0, 60}, {900, 1100});
    m->scaleGroup = g;
    Label(g, "title", Tr("Congratulations"), {0, 460}, {800, 110}, 72, Color::rgb(0x8a4b16));
    m->prizeIcon = Picture(g, "prizeIcon", "cash_usd", {0, 240}, {330, 210});
    m->cardImage = Picture(g, "cardImage", "wheel_amazon", {0, 240}, {330, 240});
    m->interactiveImage = Picture(g, "interactiveImage", "wheel_interactive", {0, 200}, {360, 360});
    m->prizeText = &Label(g, "prizeText", "", {0, 60}, {800, 130}, 96, Color::rgb(0x2fa65a))->gameObject();
    GameObject* area = Node(g, "progressArea", {0, -120}, {760, 240});
    m->progressArea = area;
    Picture(area, "barBack", "progress_back", {0, 40}, {700, 56});
    GameObject* bar = Picture(area, "bar", "progress_fill", {0, 40}, {690, 46});
    auto* fill = bar->getComponent<Image>();
    // fillAmount, which SetConfig and Fill drive from 0 to 1, shows only on a filled image.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    m->progressBar = bar;
    m->progressText = &Label(area, "amount", "", {0, 40}, {600, 50}, 36, Color::rgb(0x2b1d0e))->gameObject();
    m->tipText = &Label(area, "tip", "", {0, -50}, {740, 90}, 40, Color::rgb(0x5b3a1a))->gameObject();
    Button* claim = MakeButton(g, "btnClaim", "btn_green", Tr("Claim"), {-200, -400}, {380, 150}, 60);
    claim->onClick.add([m] { m->OnClaim(false); });
    m->btnClaim = &claim->gameObject();
    Button* cash = MakeButton(g, "btnCashOut", "btn_orange", Tr("Cash out"), {200, -400}, {380, 150}, 60);
    cash->onClick.add([m] { m->OnClaim(true); });
    m->btnCashOut = &cash->gameObject();
    // A sibling of scaleGroup and not its child, so the flying icons are not scaled by the popup's
    // opening animation.
    GameObject* icons = Node(root, "iconLayer", {}, {1080, 1920});
    icons->stretchToParent();
    m->iconLayer = icons;
    root->setActive(false);
    return m;
}

// The missing cash is converted to the area's currency in hundredths and divided by 100 for the
// number format. A translation without the placeholder is returned unchanged.
std::string RewardEffectManager::TipText(int missingMoney, Area area) {
    const double shown = static_cast<double>(CurrencyDisplay::CashHundredths(missingMoney, area)) / 100.0;
    std::string tip = Tr(kTipTerm);
    // The 7 below is the length of "[Money]"; the two must change together.
    const auto at = tip.find("[Money]");
    if (at != std::string::npos)
        tip.replace(at, 7, CurrencyDisplay::Symbol(area) + MoneyFormat::GetNumTxt(shown, false));
    return tip;
}

// Starts from scale 0, so a button shown for an earlier prize grows again. OutBack overshoots full
// size a little before settling.
void RewardEffectManager::PopIn(GameObject& button) {
    button.setActive(true);
    button.setLocalScale(0.f);
    Tweens::scale(button, 1.f, 0.3f)->setEase(Ease::OutBack);
}

void RewardEffectManager::SetConfig(const CurrentRewardConfig& prize, int target) {
    prize_ = prize;
    // A target of 0 or less counts as reached: the bar is full and nothing is missing.
    target_ = std::max(0, target);
    const Area area = I18NManager::area;
    gameObject().setActive(true);
    // The popup is reused, so buttons and pictures left from the previous prize are hidden before
    // the switch shows the right one.
    for (ObjectRef* o : {&btnClaim, &btnCashOut, &cardImage, &interactiveImage, &prizeIcon})
        if (*o) (*o)->setActive(false);
    if (dim) dim->setActive(true);
    if (progressArea) progressArea->setActive(true);
    SetText(prizeText, "");
    // The balance before this prize is paid. The bar starts from it, and the delayed step adds the
    // count to it.
    int current = 0;
    std::string iconSprite = MoneySprite(area);
    switch (prize.Type) {
        case RewardType::Money:
            if (prizeIcon) prizeIcon->setActive(true);
            current = UserData::Money();
            break;
        case RewardType::AmazonCard:
        case RewardType::SephoraCard: {
            const bool amazon = prize.Type == RewardType::AmazonCard;
            iconSprite = amazon ? "wheel_amazon" : "wheel_sephora";
            if (cardImage) {
                cardImage->setActive(true);
                cardImage->getComponent<Image>()->sprite = iconSprite;
            }
            current = amazon ? UserData::Amazon() : UserData::Sephora();
            break;
        }
        case RewardType::InteractiveAd:
            if (interactiveImage) interactiveImage->setActive(true);
            break;
        default:
            break;
    }
    if (prizeIcon) prizeIcon->getComponent<Image>()->sprite = MoneySprite(area);
    if (scaleGroup) {
        scaleGroup->setLocalScale(0.f);
        Tweens::scale(*scaleGroup, 1.f, 0.5f)->setEase(Ease::OutBack);
    }
    // Leaves before the payment and the bar: this prize has no amount, and only the claim button
    // appears, after half a second.
    if (prize.Type == RewardType::InteractiveAd) {
        if (progressArea) progressArea->setActive(false);
        ports::InteractiveAd().IconShown("bigIcon");
        Tweens::delayedCall(0.5f, [this] {
            if (btnClaim) PopIn(*btnClaim);
        })->setTarget(&gameObject());
        // The delayed call has this object as its target, so the kill in OnClaim also reaches it.
        return;
    }
    // With a target of 1000 and a balance of 250, 750 is missing and the bar stands at 0.25. A
    // balance above the target gives 0 missing and a full bar.
    const int missing = std::max(0, target_ - current);
    const float fill =
        target_ > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(target_), 0.f, 1.f) : 1.f;
    if (progressBar) progressBar->getComponent<Image>()->fillAmount = fill;
    SetText(progressText, CurrencyDisplay::Symbol(area) + CurrencyDisplay::PlainAmount(target_, area));
    SetText(tipText, TipText(missing, area));

    const bool money = prize.Type == RewardType::Money;
    // Captures the old balance and the sprite by value, since the locals are gone when this runs.
    // The payment happens here, not on the claim press.
    Tweens::delayedCall(0.5f, [this, money, iconSprite, current, area] {
        const int count = prize_.Count;
        SetText(prizeText, CurrencyDisplay::PlainAmount(count, area));
        // Money sends 15 icons, a gift card only 3.
        FlyIcons(money ? 15 : 3, iconSprite);
        if (prize_.Type == RewardType::AmazonCard)
            UserData::Amazon(UserData::Amazon() + count);
        else if (prize_.Type == RewardType::SephoraCard)
            UserData::Sephora(UserData::Sephora() + count);
        else
            UserData::AddMoney(count, 0.f, false, false);
        // Sent after the balance is written, so listeners can read the new amount.
        M_EventManager::Instance().DispatchEvent(M_EventID::ChangeMoney);
        Fill(current, current + count);
        // The prize counts up from 0 over 1 s, then the claim button pops in.
        const std::int64_t shown = CurrencyDisplay::CashHundredths(count, area);
        // The counter works on int, so the amount is capped at 2000000000, just under the int
        // limit of 2147483647, before the cast.
        auto up = Tweens::counter(
            gameObject(), 0, static_cast<int>(std::min<std::int64_t>(shown, 2000000000)), 1.f,
            [this, money, area](int h) {
                // The counter runs in hundredths. Cards show whole units, so 1250 reads "12";
                // money keeps two decimals and gets the currency symbol.
                const std::string n = money ? CurrencyDisplay::TwoDecimals(h) : std::to_string(h / 100);
                SetText(prizeText, money ? CurrencyDisplay::Symbol(area) + n : n);
            });
        up->onComplete([this] {
            if (btnClaim) PopIn(*btnClaim);
        });
    })->setTarget(&gameObject());
}

// Animates the bar and the tip between two balances. The int counter runs in thousandths of the
// target: from 250 to 750 with a target of 1000 it goes from 250 to 750, and at 500 the tip names
// 500 as missing.
void RewardEffectManager::Fill(int before, int after) {
    const Area area = I18NManager::area;
    const int target = target_;
    auto* bar = progressBar ? progressBar->getComponent<Image>() : nullptr;
    const float to =
        target > 0 ? std::clamp(static_cast<float>(after) / static_cast<float>(target), 0.f, 1.f) : 1.f;
    const float from =
        target > 0 ? std::clamp(static_cast<float>(before) / static_cast<float>(target), 0.f, 1.f) : 1.f;
    auto t = Tweens::counter(
        gameObject(), static_cast<int>(from * 1000), static_cast<int>(to * 1000), 1.f,
        [this, bar, target, area](int milli) {
            const float f = static_cast<float>(milli) / 1000.f;
            if (bar) bar->fillAmount = f;
            SetText(tipText, TipText(static_cast<int>((1.f - f) * static_cast<float>(target)), area));
        });
    t->onComplete([this, bar, to, after, target, area] {
        // The thousandths are cut off, so the run can end slightly short: 1000 of 3000 stops at
        // 333. The unrounded fill and the exact 2000 missing are set here.
        if (bar) bar->fillAmount = to;
        SetText(tipText, TipText(std::max(0, target - after), area));
        const bool cashOn = !ports::Operations().IsRewardClosed();
        // While rewards are open, USD offers the cash-out button at any balance; other areas only
        // once the bar is full.
        const bool show = cashOn && (area == Area::USD || to >= 1.f);
        if (show && btnCashOut) PopIn(*btnCashOut);
    });
}

void RewardEffectManager::FlyIcons(int count, const std::string& sprite) {
    GameObject* layer = iconLayer.get();
    GameObject* target = ports::RewardScreenHost().Target(RewardTarget::MoneyCounter);
    if (!layer || !scaleGroup) return;
    const Vec2 half{450, 550};
    // Without a money counter on screen, the icons gather at the popup's own position.
    const Vec2 end = target ? target->worldPosition() : scaleGroup->worldPosition();
    for (int i = 0; i < count; ++i) {
        GameObject* icon = Picture(layer, "icon", sprite, {}, {110, 70});
        icon->setWorldPosition(scaleGroup->worldPosition());
        // Half of the 900 x 1100 popup, halved once more: icons start up to 225 sideways and 275
        // up or down from its centre.
        icon->setAnchoredPosition(icon->anchoredPosition() + Vec2{Math::Random(-half.x, half.x) * 0.5f,
                                                                  Math::Random(-half.y, half.y) * 0.5f});
        icon->setLocalScale(0.f);
        Tweens::scale(*icon, 1.f, 0.6f)->setEase(Ease::OutBack);
        // Distance over speed gives each icon the same pace. The minimum of 0.05 s keeps an icon
        // that starts at its goal from getting a zero duration.
        const float seconds = std::max(0.05f, (end - icon->worldPosition()).length() / effectMoveSpeed);
        auto move = Tweens::moveWorld(*icon, end, seconds);
        // Longer than the 0.6 s of growing, so an icon has its full size before it leaves.
        move->setDelay(0.8f);
        ObjectRef ref(icon);
        // The reference is checked because the icon may already have been destroyed when the move
        // ends.
        move->onComplete([ref] {
            if (ref) ref->scene().destroy(ref.get());
        });
    }
}

void RewardEffectManager::OnClaim(bool cashOut) {
    ports::Sound().PlayAudio("ButtonClick");
    // Both buttons go first, so a second tap cannot claim again.
    if (btnClaim) btnClaim->setActive(false);
    if (btnCashOut) btnCashOut->setActive(false);
    if (cashOut) ports::RewardScreenHost().OpenTiXian();
    TurnplateSystem* wheel = TurnplateSystem::ins;
    if (prize_.Type == RewardType::InteractiveAd) {
        ports::InteractiveAd().OpenPage();
    } else if (wheel) {
        // Only a money prize has prizeIcon active; otherwise the flight starts from the card
        // picture.
        GameObject* from = prizeIcon && prizeIcon->activeSelf() ? prizeIcon.get() : cardImage.get();
        wheel->IconFly(prize_, from ? from->worldPosition() : Vec2{});
    }
    // Stops the counts and delayed calls still aimed at this object, so none of them brings a
    // button back after closing.
    Tweens::kill(gameObject());
    gameObject().setActive(false);
    // The wheel is closed last, after it has been given the prize for its icon flight.
    if (wheel) wheel->Close();
}

}  // namespace corvel
