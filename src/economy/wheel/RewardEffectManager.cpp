/*
 * Shows a won prize in a popup, pays it and closes the wheel when the player claims. SetConfig
 * fills the popup from the balance before payment, and half a second later a delayed call sends
 * out the icons, applies the grant and starts the prize count and the progress bar. Interactive-ad
 * prizes skip that path and just get a claim button. OnClaim ends both paths. The delayed calls
 * and counters are tied to this game object, so killing its tweens stops them.
 */
#include "economy/wheel/RewardEffectManager.h"

#include <algorithm>
#include <limits>

#include "util/CurrencyDisplay.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/core/RewardGrant.h"
#include "economy/effects/RewardUi.h"
#include "economy/wheel/TurnplatePrize.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/StoredRanges.h"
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

constexpr const char* kTipTerm = "Collect more <color=#00DA06>[Money]</color> to cash out.";

// An empty reference is skipped, so callers need not test the optional labels first.
void SetText(ObjectRef& o, const std::string& text) {
    if (o) o->getComponent<Text>()->text = text;
}

// What the icons of a pool show (the money pool follows the market at each flight).
std::string IconSprite(RewardType type, Area area) {
    switch (type) {
        case RewardType::DiamondOrCoin:
            return "coin";
        case RewardType::AmazonCard:
            return "wheel_amazon";
        case RewardType::SephoraCard:
            return "wheel_sephora";
        default:
            return Banknote(area);
    }
}

// Rays turning behind the prize, a burst of banknotes from it and a few twinkles.
GameObject* BuildExtraEffect(GameObject* parent) {
    // ShowExtraEffect finds "rays" and "banknotes" by these names, so a rename here must be made
    // there too.
    GameObject* fx = Node(parent, "extraEffect", {0, 240}, {640, 640});
    Picture(fx, "rays", "light_rays", {}, {640, 640}, Color::rgb(0xffe27a).withAlpha(0.85f));
    Emitter(fx, "banknotes", "cash_usd", {},
            {.burstCount = 18,
             .duration = 0.1f,
             .lifetime = 1.4f,
             .speedMin = 500,
             .speedMax = 950,
             .spreadDegrees = 110,
             .gravity = -1400,
             .sizeMin = 70,
             .sizeMax = 100,
             .endScale = 0.8f,
             .aspect = 70.f / 110.f});
    // The twinkles loop until stopped, while the banknotes above come as one burst of 18.
    Emitter(fx, "twinkles", "sparkle", {},
            {.loop = true,
             .ratePerSecond = 8,
             .lifetime = 1.2f,
             .speedMin = 40,
             .speedMax = 160,
             .sizeMin = 28,
             .sizeMax = 56});
    fx->setActive(false);
    return fx;
}

}  // namespace

// Creates the popup with its parts and leaves it inactive; SetConfig turns it on. The component is
// added before the children so that their references can be stored in it as they are made.
RewardEffectManager* RewardEffectManager::Build(GameObject& parent) {
    GameObject* root = Node(&parent, "RewardEffectManager", {}, {1080, 1920});
    root->stretchToParent();
    auto* m = root->addComponent<RewardEffectManager>();
    GameObject* d = Picture(root, "dim", "", {}, {1080, 1920}, Color{0, 0, 0, 0.75f});
    d->stretchToParent();
    d->getComponent<Image>()->raycastTarget = true;
    m->dim = d;
    GameObject* g = Picture(root, "scaleGroup", "panel", {0, 60}, {900, 1100});
    m->scaleGroup = g;
    Label(g, "title", Tr("Congratulations"), {0, 460}, {800, 110}, 72, Color::rgb(0x8a4b16));
    m->extraEffect = BuildExtraEffect(g);
    m->prizeIcon = Picture(g, "prizeIcon", "cash_usd", {0, 240}, {330, 210});
    m->cardImage = Picture(g, "cardImage", "wheel_amazon", {0, 240}, {330, 240});
    m->interactiveImage = Picture(g, "interactiveImage", "wheel_interactive", {0, 200}, {360, 360});
    m->prizeText = &Label(g, "prizeText", "", {0, 60}, {800, 130}, 96, Color::rgb(0x2fa65a))->gameObject();
    GameObject* area = Node(g, "progressArea", {0, -120}, {760, 240});
    m->progressArea = area;
    Picture(area, "barBack", "progress_back", {0, 40}, {700, 56});
    GameObject* bar = Picture(area, "bar", "progress_fill", {0, 40}, {690, 46});
    auto* fill = bar->getComponent<Image>();
    // The Filled type is what lets fillAmount cut the picture to the progress; SetConfig and Fill
    // write to it.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    m->progressBar = bar;
    m->progressText = &Label(area, "amount", "", {0, 40}, {600, 50}, 36, Color::rgb(0x2b1d0e))->gameObject();
    m->tipText = &Label(area, "tip", "", {0, -50}, {740, 90}, 40, Color::rgb(0x5b3a1a))->gameObject();
    Button* claim = MakeButton(g, "btnClaim", "btn_green", Tr("Claim"), {-200, -400}, {380, 150}, 60);
    // Both buttons end in OnClaim; the flag passed by the other one also opens the cash-out page.
    claim->onClick.add([m] { m->OnClaim(false); });
    m->btnClaim = &claim->gameObject();
    Button* cash = MakeButton(g, "btnCashOut", "btn_orange", Tr("Cash out"), {200, -400}, {380, 150}, 60);
    cash->onClick.add([m] { m->OnClaim(true); });
    m->btnCashOut = &cash->gameObject();
    GameObject* icons = Node(root, "iconLayer", {}, {1080, 1920});
    icons->stretchToParent();
    m->iconLayer = icons;
    root->setActive(false);
    return m;
}

// Maps a prize type to its icon pool. Types without a case share the money pool, the same fallback
// IconSprite uses, so the key and the picture agree. FlyIcons relies on awake having registered
// the key.
const char* RewardEffectManager::IconPoolKey(RewardType type) {
    switch (type) {
        case RewardType::DiamondOrCoin:
            return "RewardEffect/coin";
        case RewardType::AmazonCard:
            return "RewardEffect/amazon";
        case RewardType::SephoraCard:
            return "RewardEffect/sephora";
        default:
            return "RewardEffect/money";
    }
}

void RewardEffectManager::awake() {
    ObjectPool& pool = Engine::instance().pool();
    for (RewardType t :
         {RewardType::DiamondOrCoin, RewardType::Money, RewardType::AmazonCard, RewardType::SephoraCard}) {
        const char* key = IconPoolKey(t);
        // The pool belongs to the engine and can already hold the key from an earlier popup, so
        // the factory is registered once.
        if (pool.has(key)) continue;
        const Vec2 size = t == RewardType::DiamondOrCoin ? Vec2{90, 90} : Vec2{110, 70};
        // Type and size are captured by value because the factory is called after this loop has
        // ended. The USD picture is just a start: FlyIcons sets the sprite again for the current
        // market.
        pool.registerFactory(key, [t, size](GameObject* parent) {
            return Picture(parent, "icon", IconSprite(t, Area::USD), {}, size);
        });
    }
}

// Restarts or stops the effect behind the prize. Particles are stopped and the turning of the rays
// is killed in both cases, so showing it twice in a row does not leave two rotations running on
// the same object.
void RewardEffectManager::ShowExtraEffect(bool on) {
    if (!extraEffect) return;
    GameObject& fx = *extraEffect;
    fx.setActive(on);
    std::vector<ParticleSystem*> systems;
    fx.getComponentsInChildren<ParticleSystem>(systems, true);
    for (ParticleSystem* ps : systems) ps->stop(true);
    GameObject* rays = fx.find("rays");
    if (rays) Tweens::kill(*rays);
    if (!on) return;
    // The banknote sprite is set before play so that the burst shows the current market's notes.
    if (GameObject* notes = fx.find("banknotes"))
        notes->getComponent<ParticleSystem>()->sprite = Banknote(I18NManager::area);
    for (ParticleSystem* ps : systems) ps->play();
    if (rays) {
        rays->setLocalRotation(0.f);
        // One full turn takes 8 seconds and repeats without end, which is why the kill above is
        // needed.
        Tweens::rotate(*rays, -360.f, 8.f)->setLoops(-1);
    }
}

// Takes back icons still on their way. The tweens are killed before release, since the pool may
// hand the same object out again and an old move would drag it along. References that have become
// empty are passed over.
void RewardEffectManager::ReleaseIcons() {
    ObjectPool& pool = Engine::instance().pool();
    for (ObjectRef& icon : flying_)
        if (icon) {
            Tweens::kill(*icon);
            pool.release(icon.get());
        }
    flying_.clear();
}

// Puts the missing sum into the translated tip. CashHundredths gives hundredths, so 1250 becomes
// 12.5 before formatting. The 7 is the length of "[Money]"; a translation without that mark is
// returned unchanged.
std::string RewardEffectManager::TipText(int missingMoney, Area area) {
    const double shown = static_cast<double>(CurrencyDisplay::CashHundredths(missingMoney, area)) / 100.0;
    std::string tip = Tr(kTipTerm);
    const auto at = tip.find("[Money]");
    if (at != std::string::npos)
        tip.replace(at, 7, CurrencyDisplay::Symbol(area) + MoneyFormat::GetNumTxt(shown, false));
    return tip;
}

// Shows a button growing from nothing to full size in 0.3 s. The scale is reset first so that a
// button used before starts from 0 again.
void RewardEffectManager::PopIn(GameObject& button) {
    button.setActive(true);
    button.setLocalScale(0.f);
    Tweens::scale(button, 1.f, 0.3f)->setEase(Ease::OutBack);
}

// Opens the popup for a prize, with target as the full mark of the progress bar. It first clears
// what an earlier showing left, then sets the parts for the prize type, and last schedules the
// payment. A negative target counts as 0.
void RewardEffectManager::SetConfig(const CurrentRewardConfig& prize, int target) {
    prize_ = prize;
    target_ = std::max(0, target);
    const Area area = I18NManager::area;
    gameObject().setActive(true);
    // These parts are hidden first, and the switch below turns on just the picture its type needs.
    // The buttons come back later through PopIn.
    for (ObjectRef* o : {&btnClaim, &btnCashOut, &cardImage, &interactiveImage, &prizeIcon})
        if (*o) (*o)->setActive(false);
    if (dim) dim->setActive(true);
    if (progressArea) progressArea->setActive(true);
    SetText(prizeText, "");
    ReleaseIcons();
    ShowExtraEffect(isShowExtraEffect && area != Area::USD);
    // This is the balance before the prize is paid; Fill later starts from it. Types that set no
    // balance keep 0.
    int current = 0;
    switch (prize.Type) {
        case RewardType::Money:
            if (prizeIcon) prizeIcon->setActive(true);
            current = UserData::Money();
            break;
        case RewardType::AmazonCard:
        case RewardType::SephoraCard: {
            const bool amazon = prize.Type == RewardType::AmazonCard;
            if (cardImage) {
                cardImage->setActive(true);
                cardImage->getComponent<Image>()->sprite = IconSprite(prize.Type, area);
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
    if (prizeIcon) prizeIcon->getComponent<Image>()->sprite = Banknote(area);
    if (scaleGroup) {
        scaleGroup->setLocalScale(0.f);
        Tweens::scale(*scaleGroup, 1.f, 0.5f)->setEase(Ease::OutBack);
    }
    // An interactive-ad prize has no amount to pay or count, so it hides the progress area and
    // returns before the grant is scheduled. The claim button still comes after 0.5 s.
    if (prize.Type == RewardType::InteractiveAd) {
        if (progressArea) progressArea->setActive(false);
        ports::InteractiveAd().IconShown("bigIcon");
        Tweens::delayedCall(0.5f, [this] {
            if (btnClaim) PopIn(*btnClaim);
        })->setTarget(&gameObject());
        return;
    }
    // Money may be anything from INT_MIN up (a deduction has no floor): work it out wide.
    const int missing = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(target_) - current, 0, std::numeric_limits<int>::max()));
    // A balance of 30 with a target of 120 gives 0.25. A negative balance shows an empty bar, and
    // a target of 0 shows a full one without dividing by zero.
    const float fill =
        target_ > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(target_), 0.f, 1.f) : 1.f;
    if (progressBar) progressBar->getComponent<Image>()->fillAmount = fill;
    SetText(progressText, CurrencyDisplay::PrizeText(target_, area));
    SetText(tipText, TipText(missing, area));

    const bool money = prize.Type == RewardType::Money;
    // The old balance is captured here because the grant inside changes the stored one. With the
    // game object as its target, this call is dropped if the object's tweens are killed before it
    // fires.
    Tweens::delayedCall(0.5f, [this, money, current, area] {
        const int count = prize_.Count;
        SetText(prizeText, money ? CurrencyDisplay::PrizeText(count, area) : CurrencyDisplay::PlainAmount(count, area));
        // Money sends out 15 icons, other prizes 3.
        FlyIcons(money ? 15 : 3, prize_.Type);
        // Cash and gift cards are paid as the popup counts them up (the held prize with them).
        RewardGrant g = TurnplatePrize::GrantOf({prize_.Type, count, false});
        g.counterDelay = -1.f;  // the popup's own counter shows it
        RewardGrants::Apply(g);
        M_EventManager::Instance().DispatchEvent(M_EventID::ChangeMoney);
        // The new balance is worked out from the captured one, and the saturating sum keeps a
        // large prize from overflowing int.
        Fill(current, SaturatingAdd(current, count));
        // The prize counts up from 0 to trunc(count x rate) over 1 s in the wheel's form, then the
        // claim button pops in.
        const auto whole =
            static_cast<int>(std::min<std::int64_t>(CurrencyDisplay::CashWhole(count, area), 2000000000));
        // The end value is capped at 2000000000, which fits the counter's int. The claim button
        // appears when this count ends, so the grant above has been applied before a claim is
        // possible.
        auto up = Tweens::counter(gameObject(), 0, whole, 1.f, [this, money, area](int n) {
            SetText(prizeText,
                    money ? CurrencyDisplay::Symbol(area) + std::to_string(n) : std::to_string(n));
        });
        up->onComplete([this] {
            if (btnClaim) PopIn(*btnClaim);
        });
    })->setTarget(&gameObject());
}

// Moves the bar and the tip from the old balance to the new one over 1 s. The counter works in
// thousandths: with target 200, going from 50 to 150 counts from 250 to 750, and at 500 the tip is
// given 100 as missing.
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
    // The counter steps are cut to whole thousandths, so the end sets the exact share and works
    // out the missing sum from the real balance.
    t->onComplete([this, bar, to, after, target, area] {
        if (bar) bar->fillAmount = to;
        SetText(tipText,
                TipText(static_cast<int>(std::clamp<long long>(static_cast<long long>(target) - after, 0,
                                                               std::numeric_limits<int>::max())),
                        area));
        const bool cashOn = !ports::Operations().IsRewardClosed();
        // In USD the cash-out button comes whatever the progress; in other markets the bar must be
        // full. Closed rewards keep it hidden in both cases.
        const bool show = cashOn && (area == Area::USD || to >= 1.f);
        if (show && btnCashOut) PopIn(*btnCashOut);
    });
}

// Scatters icons over the popup and sends them to the money counter. They come from the pool and
// return to it on arrival, or earlier through ReleaseIcons.
void RewardEffectManager::FlyIcons(int count, RewardType type) {
    GameObject* layer = iconLayer.get();
    GameObject* target = ports::RewardScreenHost().Target(RewardTarget::MoneyCounter);
    if (!layer || !scaleGroup) return;
    ObjectPool& pool = Engine::instance().pool();
    const std::string sprite = IconSprite(type, I18NManager::area);
    const Vec2 half{450, 550};
    // With no money counter on screen, the icons gather at the popup's centre instead.
    const Vec2 end = target ? target->worldPosition() : scaleGroup->worldPosition();
    for (int i = 0; i < count; ++i) {
        GameObject* icon = pool.get(IconPoolKey(type), layer);
        if (!icon) return;
        icon->getComponent<Image>()->sprite = sprite;
        icon->setWorldPosition(scaleGroup->worldPosition());
        // Half of each random span is used, so an icon starts at most 225 sideways and 275 up or
        // down from the centre.
        icon->setAnchoredPosition(icon->anchoredPosition() + Vec2{Math::Random(-half.x, half.x) * 0.5f,
                                                                  Math::Random(-half.y, half.y) * 0.5f});
        icon->setLocalScale(0.f);
        Tweens::scale(*icon, 1.f, 0.6f)->setEase(Ease::OutBack);
        // Time is distance over speed, so a distance of 900 at speed 1800 takes 0.5 s. The floor
        // of 0.05 s gives an icon that starts at its goal a positive duration.
        const float seconds = std::max(0.05f, (end - icon->worldPosition()).length() / effectMoveSpeed);
        auto move = Tweens::moveWorld(*icon, end, seconds);
        // Growing takes 0.6 s, so the icon rests at full size for 0.2 s before it moves.
        move->setDelay(0.8f);
        // The callback holds this reference in place of a bare pointer, so it can tell when the
        // icon is gone before the move ends.
        ObjectRef ref(icon);
        flying_.push_back(ref);
        move->onComplete([this, ref] {
            if (!ref) return;
            // The icon leaves the list before it goes back to the pool; otherwise ReleaseIcons
            // could release it a second time, perhaps while it is in use elsewhere.
            std::erase_if(flying_, [o = ref.get()](const ObjectRef& r) { return r.get() == o; });
            Engine::instance().pool().release(ref.get());
        });
    }
}

// Ends the popup for either button. It hands the prize on to the ad page or the wheel, stops what
// is still running here and hides itself. The wheel is closed last, after its icon flight has been
// started.
void RewardEffectManager::OnClaim(bool cashOut) {
    ports::Sound().PlayAudio("ButtonClick");
    // Hiding both buttons first keeps a second press from running the claim again.
    if (btnClaim) btnClaim->setActive(false);
    if (btnCashOut) btnCashOut->setActive(false);
    if (cashOut) ports::RewardScreenHost().OpenTiXian();
    TurnplateSystem* wheel = TurnplateSystem::ins;
    if (prize_.Type == RewardType::InteractiveAd) {
        ports::InteractiveAd().OpenPage();
    } else if (wheel) {
        // The flight starts at the banknote picture if it is showing, otherwise at the card
        // picture's place; with neither present it starts at the zero position.
        GameObject* from = prizeIcon && prizeIcon->activeSelf() ? prizeIcon.get() : cardImage.get();
        wheel->IconFly(prize_, from ? from->worldPosition() : Vec2{});
    }
    // The bar's counter may still be running at this point; without the kill its end could pop the
    // cash-out button in again after the claim.
    Tweens::kill(gameObject());
    ShowExtraEffect(false);
    ReleaseIcons();
    gameObject().setActive(false);
    if (wheel) wheel->Close();
}

}  // namespace corvel
