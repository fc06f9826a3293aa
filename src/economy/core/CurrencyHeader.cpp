/*
 * Keeps the coin and cash counters in step with UserData, playing a short count and a fly-up tip
 * for each change, and shakes the icons on request. start binds the scene's objects by name,
 * builds the ones not found, then brings the counters up to date. An update reads its starting
 * number back from the text on screen, so that text is part of the state; lastCashHundredths_
 * holds the cents behind it. The count callbacks hold ObjectRefs and test them, since the header
 * or its texts may be gone by then.
 */
#include "economy/core/CurrencyHeader.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "util/CurrencyDisplay.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "util/LocalizationImage.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

constexpr float kCountSeconds = 0.3f;

CurrencyHeader* Of(const ObjectRef& self) {
    GameObject* o = self.get();
    return o ? o->getComponent<CurrencyHeader>() : nullptr;
}

// The object's own Text wins over one on a child, so a counter may be a bare text or a container.
Text* TextOn(GameObject* o) {
    if (!o) return nullptr;
    if (auto* t = o->getComponent<Text>()) return t;
    return o->getComponentInChildren<Text>(true);
}

// A count of whole numbers from -> to along k in [0, 1], shown through set.
TweenPtr Count(GameObject& target, std::int64_t from, std::int64_t to, float delay,
               std::function<void(std::int64_t)> set) {
    // 100 to 250 at k = 0.5 shows 175, and k = 1 lands exactly on the target. The product is taken
    // in double because a float cannot hold every whole number above 16777216.
    auto t = Tweens::manager().fromTo<float>(
        [from, to, set = std::move(set)](float k) {
            set(from + std::llround(static_cast<double>(to - from) * static_cast<double>(k)));
        },
        0.f, 1.f, kCountSeconds);
    t->setEase(Ease::Linear).setDelay(delay).setTarget(&target);
    return t;
}

}  // namespace

void CurrencyHeader::awake() {
    ClaimSharedInstance(ins, this);
}

void CurrencyHeader::start() {
    // Bind searches the whole scene, while new objects go under the header's own object. It runs
    // in the condition, so binding happens even when nothing needs building.
    if (GameObject* root = &gameObject().scene().root(); Bind(*root) > 0) BuildMissing(gameObject());
    Update_CoinAndMoney(0.f);
}

void CurrencyHeader::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

Text* CurrencyHeader::text(const ObjectRef& ref) const {
    return TextOn(ref.get());
}

// Drops signs and separators such as "$" and ",", so "$1,250" gives 1250. A dot is kept and stops
// the whole-number parse, so "12.50" gives nullopt, as do an empty text, "5-3" and a number too
// large for 64 bits.
std::optional<std::int64_t> CurrencyHeader::ParseCounter(const std::string& text) {
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') kept.push_back(c);
    std::int64_t value = 0;
    const char* first = kept.data();
    const char* last = kept.data() + kept.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (kept.empty() || ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

// Coins and cash follow the same steps: a counter that cannot be read is written at once without a
// count, one that already matches is left alone, and one that differs counts to the new value.
void CurrencyHeader::Update_CoinAndMoney(float delay) {
    ObjectRef self(&gameObject());
    if (Text* t = text(txtCoin)) {
        const int coins = UserData::Coin();
        const auto shown = ParseCounter(t->text);
        if (!shown) {
            t->text = MoneyFormat::GetNumTxt(coins);
        } else if (const std::int64_t d = coins - *shown; d != 0) {
            // A stopped count leaves its last number on screen and the new one goes on from there:
            // stopped at 150 with 300 coins owned, it runs from 150 to 300 and d is 150.
            if (updateCoinTw) updateCoinTw->kill();
            ObjectRef textRef = txtCoin;
            updateCoinTw = Count(t->gameObject(), *shown, coins, delay, [textRef](std::int64_t v) {
                if (Text* tx = TextOn(textRef.get())) tx->text = MoneyFormat::GetNumTxt(v);
            });
            updateCoinTw->onStart([self, d] {
                if (CurrencyHeader* me = Of(self); me && me->txtCoin_addTips)
                    me->Add_CoinAndMoney_Tips(*me->txtCoin_addTips.get(), CurrencyDisplay::CoinTip(d),
                                              me->tipStart(me->txtCoin_addTips));
            });
            // Reads the balance again, so a change made during the count is still in the final
            // text.
            updateCoinTw->onComplete([textRef] {
                if (Text* tx = TextOn(textRef.get())) tx->text = MoneyFormat::GetNumTxt(UserData::Coin());
            });
        }
    }

    if (Text* t = text(txtMoney)) {
        const Area area = I18NManager::area;
        const int money = UserData::Money();
        const std::int64_t displayed = CurrencyDisplay::CashHundredths(money, area);
        const auto shown = ParseCounter(t->text);
        if (!shown) {
            t->text = CurrencyDisplay::BalanceNumber(money, area);
            lastCashHundredths_ = displayed;
        } else {
            // The counter shows whole units; when it still shows what we wrote, the cents behind it
            // are known, so a "+n" tip carries the exact change.
            const std::int64_t shownHundredths = lastCashHundredths_ && *lastCashHundredths_ / 100 == *shown
                                                     ? *lastCashHundredths_
                                                     : *shown * 100;
            // With 2550 remembered, "25" on screen and 3075 now, diff is 525. The text alone would
            // give 575. If the screen showed 40 instead, the remembered value would not match and
            // 4000 would be the start.
            if (const std::int64_t diff = displayed - shownHundredths; diff != 0) {
                if (updateMoneyTw) updateMoneyTw->kill();
                ObjectRef textRef = txtMoney;
                // The count runs in whole units, here 25 to 30, while the tip carries the
                // hundredths. A change from 2550 to 2590 therefore leaves the number at 25 but
                // still shows a tip for 40 hundredths.
                updateMoneyTw =
                    Count(t->gameObject(), *shown, displayed / 100, delay, [textRef](std::int64_t v) {
                        if (Text* tx = TextOn(textRef.get())) tx->text = MoneyFormat::GetNumTxt(v);
                    });
                updateMoneyTw->onStart([self, diff] {
                    if (CurrencyHeader* me = Of(self); me && me->txtMoney_addTips)
                        me->Add_CoinAndMoney_Tips(*me->txtMoney_addTips.get(),
                                                  CurrencyDisplay::CashTipHundredths(diff),
                                                  me->tipStart(me->txtMoney_addTips));
                });
                // The hundredths are remembered only when the count ends. After an interrupted
                // count the older value is used only if the text still shows its whole units. Area
                // and balance are read anew, as either may have changed meanwhile.
                updateMoneyTw->onComplete([self, textRef] {
                    const Area now = I18NManager::area;
                    const int m = UserData::Money();
                    if (Text* tx = TextOn(textRef.get())) tx->text = CurrencyDisplay::BalanceNumber(m, now);
                    if (CurrencyHeader* me = Of(self))
                        me->lastCashHundredths_ = CurrencyDisplay::CashHundredths(m, now);
                });
            }
        }
    }
}

Vec2 CurrencyHeader::tipStart(const ObjectRef& tip) {
    GameObject* o = tip.get();
    if (!o) return {};
    // try_emplace stores the position on the first call only, and later calls get that one even
    // while the tip is in flight. Reading the live position would let quick repeats climb higher
    // each time.
    return tipStarts_.try_emplace(o->id(), o->anchoredPosition()).first->second;
}

void CurrencyHeader::Add_CoinAndMoney_Tips(GameObject& tip, const std::string& label, Vec2 startPosition) {
    // Ends the sequence of an earlier tip on this object; its closing callback would otherwise
    // hide the new one too early.
    Tweens::kill(tip);
    if (Text* t = TextOn(&tip)) t->text = label;
    tip.setAnchoredPosition(startPosition);
    auto* group = tip.getComponent<CanvasGroup>();
    if (!group) group = tip.addComponent<CanvasGroup>();
    group->alpha = 0.f;
    // Keeps the tip from taking presses meant for the controls beneath it.
    group->blocksRaycasts = false;
    tip.setActive(true);
    GameObject* o = &tip;
    auto seq = Tweens::sequence();
    seq->setTarget(o);
    // The tip fades in over 0.2 s, rises 30 units during one second and fades out from 0.7 to 0.9
    // s. The callback is appended after the longest part, so the object is switched off at 1 s.
    seq->insert(0.f, Tweens::fade(*group, 1.f, 0.2f));
    seq->insert(0.f, Tweens::moveAnchoredY(tip, startPosition.y + 30.f, 1.f)->setEase(Ease::Linear).ptr());
    seq->insert(0.7f, Tweens::fade(*group, 0.f, 0.2f));
    seq->appendCallback([o] { o->setActive(false); });
}

void CurrencyHeader::ShowAmazonOrSephore(int amount, RewardType type) {
    const Area area = I18NManager::area;
    if (area == Area::PHP) return;
    // Reward types other than the two cards give a null tip and show nothing.
    const ObjectRef* tip = type == RewardType::SephoraCard  ? &txtSephore_addTips
                           : type == RewardType::AmazonCard ? &txtAmazon_addTips
                                                            : nullptr;
    if (!tip || !tip->get()) return;
    // Card tips start from the cash tip's resting place, not their own. The amount goes through
    // the same hundredths conversion as cash.
    Add_CoinAndMoney_Tips(*tip->get(),
                          CurrencyDisplay::CashTipHundredths(CurrencyDisplay::CashHundredths(amount, area)),
                          tipStart(txtMoney_addTips));
}

void CurrencyHeader::HeadCurrencyShake(bool isCash) {
    GameObject* icon = (isCash ? transMoneyIcon : transCoinIcon).get();
    if (!icon) return;
    // Recorded at the first shake, before the icon has been moved by one, and reused for every
    // later shake of that icon.
    const Vec2 rest = restPositions_.try_emplace(icon->id(), icon->localPosition()).first->second;
    // A reference, so the new tween is stored in the member for this icon and the next call can
    // find it.
    TweenPtr& running = isCash ? moneyTweener : coinTweener;
    // A shake stopped midway leaves the icon off its place; it is put back first so the new shake
    // starts from rest.
    if (running && running->isActive()) {
        running->kill();
        icon->setLocalPosition(rest);
    }
    ObjectRef ref(icon);
    running = Tweens::shakePosition(*icon, 1.f, 5.f, 10, 90.f, true);
    running->onComplete([ref, rest] {
        if (GameObject* o = ref.get()) o->setLocalPosition(rest);
    });
}

// A missing icon gives the zero vector, which a caller cannot tell from an icon standing at the
// origin.
Vec2 CurrencyHeader::MoneyIconWorld() const {
    GameObject* o = transMoneyIcon.get();
    return o ? o->worldPosition() : Vec2{};
}

Vec2 CurrencyHeader::CoinIconWorld() const {
    GameObject* o = transCoinIcon.get();
    return o ? o->worldPosition() : Vec2{};
}

// Returns how many references are still unset. Names are tried in order and a reference already
// set is kept, so the plain name counts only when the first is not found, and binding again
// changes nothing already bound.
int CurrencyHeader::Bind(GameObject& root) {
    int missing = 0;
    auto bind = [&](GameObject* under, ObjectRef& ref, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!ref && under) ref = under->findDeep(name);
        if (!ref) ++missing;
    };
    // The play screen may name its counter icons plainly.
    bind(&root, transCoinIcon, {"transCoinIcon", "CoinIcon"});
    bind(&root, transMoneyIcon, {"transMoneyIcon", "MoneyIcon"});
    // The counters are looked for beside the icons only: other screens (scratch cards, the coin
    // cash-out) have texts of the same names.
    GameObject* bar = transCoinIcon ? transCoinIcon->parent() : nullptr;
    // Both counters and all tips are sought under the coin icon's parent. Without a coin icon, bar
    // is null and each of these still unset counts as missing.
    bind(bar, txtCoin, {"txtCoin"});
    bind(bar, txtMoney, {"txtMoney"});
    bind(bar, txtCoin_addTips, {"txtCoin_addTips"});
    bind(bar, txtMoney_addTips, {"txtMoney_addTips"});
    bind(bar, txtAmazon_addTips, {"txtAmazon_addTips"});
    bind(bar, txtSephore_addTips, {"txtSephore_addTips"});
    return missing;
}

// The icons come first, because the texts take their parent and position from them. After the two
// icon calls both references are set, which the later unchecked uses rely on.
void CurrencyHeader::BuildMissing(GameObject& parent) {
    Scene& scene = parent.scene();
    auto make = [&](GameObject* under, const char* name, Vec2 pos, Vec2 size) {
        GameObject* o = scene.createObject(name, under);
        o->setAnchoredPosition(pos);
        o->setSize(size);
        return o;
    };
    // Top bar of the 1080 x 1920 layout when the play screen has no counter icons: coins on the
    // left, cash on the right.
    constexpr float kBarY = 860.f;
    auto icon = [&](ObjectRef& ref, const char* name, Vec2 pos, const char* sprite) {
        if (ref) return;
        GameObject* o = make(&parent, name, pos, {96, 96});
        auto* img = o->addComponent<Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
        img->preserveAspect = true;
        ref = o;
    };
    icon(transCoinIcon, "transCoinIcon", {-420, kBarY}, "icon_coin");
    // Must be read before the next call fills the reference. Only an icon built here gets the
    // per-market sprites; one from the scene keeps its own setup.
    const bool ownCashIcon = !transMoneyIcon;
    icon(transMoneyIcon, "transMoneyIcon", {420, kBarY}, "icon_cash_usd");
    if (ownCashIcon) {
        auto* loc = transMoneyIcon->addComponent<LocalizationImage>();
        loc->spEn = "icon_cash_usd";
        loc->spPh = "icon_cash_php";
        loc->spID = "icon_cash_idr";
        loc->nativeSize = false;
        // Called by hand because the sprite names are set after the component is added.
        loc->OnLanguageUpdate();
    }

    // Counters sit beside their icons, inside the screen: the coin count to the right of the coin
    // icon, the cash count to the left of the cash icon; fly-up texts start just below them.
    auto beside = [](GameObject* iconObject, float side) {
        // 130 is half the counter's width of 260 and 20 is the gap. For an icon 96 wide at x =
        // -420 the centre is -420 + 48 + 20 + 130 = -222, so the counter spans -352 to -92 and the
        // icon ends at -372.
        const Vec2 p = iconObject->anchoredPosition();
        const float half = iconObject->size().x * 0.5f;
        return Vec2{p.x + side * (half + 20.f + 130.f), p.y};
    };
    auto counterText = [&](ObjectRef& ref, const char* name, GameObject* iconObject, float side) {
        if (ref) return;
        GameObject* o = make(iconObject->parent(), name, beside(iconObject, side), {260, 80});
        auto* t = o->addComponent<Text>();
        t->fontSize = 52;
        t->maxSize = 52;
        t->bestFit = true;
        t->fontStyle = FontStyle::Bold;
        t->alignment = side > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
        t->outline = Color::rgb(0x3a2a10);
        ref = o;
    };
    auto flyUp = [&](ObjectRef& ref, const char* name, GameObject* iconObject, float side, Color color) {
        if (ref) return;
        // Placed 70 below the counter's centre under the same parent, and left inactive until
        // Add_CoinAndMoney_Tips shows it.
        GameObject* o = make(iconObject->parent(), name, beside(iconObject, side) - Vec2{0, 70}, {260, 70});
        auto* t = o->addComponent<Text>();
        t->fontSize = 44;
        t->maxSize = 44;
        t->fontStyle = FontStyle::Bold;
        t->color = color;
        t->alignment = side > 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
        o->addComponent<CanvasGroup>()->blocksRaycasts = false;
        o->setActive(false);
        ref = o;
    };
    GameObject* coinIcon = transCoinIcon.get();
    GameObject* cashIcon = transMoneyIcon.get();
    // Texts go on the inner side: an icon at or left of x = 0 gets them on its right, and one
    // further right gets them on its left. This also holds for icons found in the scene at other
    // places.
    const float coinSide = coinIcon->anchoredPosition().x <= 0 ? 1.f : -1.f;
    const float cashSide = cashIcon->anchoredPosition().x <= 0 ? 1.f : -1.f;
    counterText(txtCoin, "txtCoin", coinIcon, coinSide);
    counterText(txtMoney, "txtMoney", cashIcon, cashSide);
    const Color gold = Color::rgb(0xffd94a);
    const Color green = Color::rgb(0x5cff7a);
    flyUp(txtCoin_addTips, "txtCoin_addTips", coinIcon, coinSide, gold);
    // The cash, Amazon and Sephora tips built here share one spot below the cash counter, each as
    // its own object, so starting one does not stop another.
    flyUp(txtMoney_addTips, "txtMoney_addTips", cashIcon, cashSide, green);
    flyUp(txtAmazon_addTips, "txtAmazon_addTips", cashIcon, cashSide, green);
    flyUp(txtSephore_addTips, "txtSephore_addTips", cashIcon, cashSide, green);
}

}  // namespace corvel
