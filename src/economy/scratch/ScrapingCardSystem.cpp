/*
 * Runs the scratch-card screen: it deals prizes into a grid of nine cells under a scratch layer,
 * pays them when the layer is opened, and offers another card for a rewarded video. Control passes
 * from Show through the window queue to ShowNow and DealCard, then to Reveal, reached either from
 * the layer's onOpen or from leaving a card half scratched. Reveal pays a card once, guarded by
 * paid_, and takes it off the count kept in UserData. A finished video raises that count. Refresh
 * derives the video button and the right to scratch from the counts, so it must follow each change
 * to them.
 */
#include "economy/scratch/ScrapingCardSystem.h"

#include <algorithm>

#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "economy/effects/RewardUi.h"
#include "economy/scratch/Scratchers.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Wheel.h"
#include "util/CurrencyDisplay.h"
#include "ports/Windows.h"
#include "util/Math.h"
#include "util/MoneyFormat.h"
#include "economy/core/CarrierPorts.h"

namespace corvel {
namespace {

using namespace rewardui;

constexpr const char* kAdsFailed = "Ads loading failed, Please try again later.";
constexpr Vec2 kCardRest{0, 40};
constexpr Vec2 kPointRest{-120, -70};  // the pointing hand at the video button's play mark

// Null when the object is gone or has no Text, so a caller that isn't sure of its label tests the
// result.
Text* TextOf(ObjectRef& o) {
    return o ? o->getComponent<Text>() : nullptr;
}

std::string CellSprite(const ScrapingReward& r, Area area) {
    switch (r.type) {
        case RewardType::DiamondOrCoin:
            return "coin";
        case RewardType::Money:
            return Banknote(area);
        case RewardType::RefreshTools:
            return "wheel_refresh";
        case RewardType::RotateTools:
            return "wheel_rotate";
        default:
            return "scratch_empty";
    }
}

}  // namespace

ScrapingCardSystem* ScrapingCardSystem::Build(GameObject& parent) {
    GameObject* root = Node(&parent, "ScrapingCardSystem", {}, {1080, 1920});
    root->stretchToParent();
    auto* s = root->addComponent<ScrapingCardSystem>();
    root->addComponent<CurrencyParitcle>();
    GameObject* bg = Picture(root, "bg", "scratch_screen_bg", {}, {1080, 1920});
    bg->stretchToParent();
    // The background takes the taps that miss a button, so they don't reach what lies behind this
    // screen.
    bg->getComponent<Image>()->raycastTarget = true;
    Button* back = MakeButton(root, "btnBack", "btn_back", "", {-440, 730}, {120, 120});
    back->onClick.add([s] { s->Hide(); });
    s->btnBack = &back->gameObject();
    // Balances, copied from the play screen's counters.
    s->coinIcon = Picture(root, "coinIcon", "coin", {-150, 730}, {80, 80});
    s->txtCoin = &Label(root, "txtCoin", "0", {-20, 730}, {180, 70}, 48)->gameObject();
    s->moneyIcon = Picture(root, "moneyIcon", "cash_usd", {200, 730}, {110, 70});
    s->txtMoney = &Label(root, "txtMoney", "0", {350, 730}, {200, 70}, 48)->gameObject();
    // The cash counter is the cash button: it opens the cash-out screen like the money button.
    Button* cashCounter = MakeButton(root, "btnCash", "", "", {275, 730}, {320, 100});
    // The image is invisible but still takes taps. It spans x from 115 to 435, which covers the
    // money icon and most of the amount beside it.
    cashCounter->gameObject().getComponent<Image>()->color = Color::clear();
    cashCounter->onClick.add([] { ports::RewardScreenHost().OpenTiXian(); });
    s->btnCash = &cashCounter->gameObject();
    s->txtCoinAdd =
        &Label(root, "txtCoinAdd", "", {-20, 660}, {260, 60}, 44, Color::rgb(0xffd23f))->gameObject();
    s->txtMoneyAdd =
        &Label(root, "txtMoneyAdd", "", {350, 660}, {260, 60}, 44, Color::rgb(0x7dffb0))->gameObject();
    Button* cash = MakeButton(root, "btnMoney", "btn_green", Tr("Cash out"), {260, -860}, {340, 110}, 44);
    cash->onClick.add([] { ports::RewardScreenHost().OpenTiXian(); });
    s->btnMoney = &cash->gameObject();
    Button* coinBtn = MakeButton(root, "btnCoin", "btn_orange", Tr("Coins"), {-260, -860}, {340, 110}, 44);
    coinBtn->onClick.add([] { ports::RewardScreenHost().OpenTiXianCoin(); });
    s->btnCoin = &coinBtn->gameObject();
    Label(root, "title", Tr("Scratch Card"), {0, 590}, {900, 110}, 80, Color::rgb(0xfff3b0));

    GameObject* c = Node(root, "card", kCardRest, {900, 900});
    s->card = c;
    s->cardBg = Picture(c, "cardBg", "scratch_bg_0", {}, {900, 900});
    GameObject* grid = Node(c, "cells", {}, {780, 780});
    s->cells = grid;
    for (int i = 0; i < 9; ++i) {
        // Column and row run from -1 to 1 around the centre, with y growing upwards: cell 0 lands
        // at (-260, 260), the top left, and cell 5 at (260, 0), the middle right.
        const Vec2 at{static_cast<float>(i % 3 - 1) * 260.f, static_cast<float>(1 - i / 3) * 260.f};
        GameObject* cell = Picture(grid, "RewardItem", "scratch_cell", at, {240, 240});
        Picture(cell, "icon", "", {0, 25}, {130, 110});
        Label(cell, "count", "", {0, -80}, {230, 60}, 44, Color::rgb(0x5b2d0e));
    }
    // Added after the cells so that it lies over them and hides the prizes until it is scratched.
    GameObject* layer = Node(c, "Scratchers", {}, {800, 800});
    layer->addComponent<RawImage>();
    s->scratchers = layer->addComponent<Scratchers>();
    // Clearing isCanUse keeps update from showing the hand again; hiding the hand here as well
    // spares waiting for the next frame.
    s->scratchers->onFirstScrape = [s] {
        s->isCanUse = false;
        if (s->hand) s->hand->setActive(false);
    };
    s->scratchers->onOpen = [s] { s->Reveal(false); };
    Button* tap = layer->addComponent<Button>();
    // Pressing must not shrink the layer, as a scratch begins with a press and the cover has to
    // stay aligned with the cells.
    tap->pressedScale = 1.f;
    tap->onClick.add([s] { s->OnClickCard(); });
    s->hand = Picture(c, "hand", "hand", {120, -140}, {170, 170});

    GameObject* group = Node(root, "videoGroup", {0, -640}, {600, 170});
    s->videoGroup = group;
    Button* video = MakeButton(group, "btnVideo", "btn_green", "", {}, {560, 160});
    video->onClick.add([s] { s->OnClickVideo(); });
    s->btnVideo = &video->gameObject();
    s->videoLabel = Picture(&video->gameObject(), "label", "scratch_watch", {-40, 0}, {400, 110});
    s->videoCount = &Label(&video->gameObject(), "count", "", {210, 0}, {120, 70}, 44)->gameObject();
    GameObject* point = Picture(&video->gameObject(), "guaka_anniu_texiao", "hand", kPointRest, {130, 130});
    point->setActive(false);
    s->videoPoint = point;
    root->setActive(false);
    // A sibling of the screen's root rather than a child, because Hide deactivates the root while
    // icons are still in flight.
    GameObject* fx = Node(&parent, "ScrapingEffectLayer", {}, {1080, 1920});
    fx->stretchToParent();
    fx->addComponent<CurrencyParitcle>();
    s->effectLayer = fx;
    return s;
}

// Has to know the same types as CellSprite, so that a cell with a prize icon also gets its count
// and an empty cell gets no text.
std::string ScrapingCardSystem::CellText(const ScrapingReward& r, Area area) {
    switch (r.type) {
        case RewardType::DiamondOrCoin:
            return MoneyFormat::GetNumTxt(r.count);
        case RewardType::Money:
            return CurrencyDisplay::BalanceText(r.count, area);
        case RewardType::RefreshTools:
        case RewardType::RotateTools:
            return "x" + std::to_string(r.count);
        default:
            return "";
    }
}

void ScrapingCardSystem::awake() {
    ClaimSharedInstance(ins, this);
}

void ScrapingCardSystem::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

bool ScrapingCardSystem::revealed() const {
    return scratchers && scratchers->isFinished;
}

void ScrapingCardSystem::Show() {
    if (gameObject().activeSelf()) return;
    WindowRequest request;
    request.name = "ScratchCard";
    request.priority = WindowPriority::Reward;
    request.window = &gameObject();
    request.asked = true;  // its header button
    // The screen opens when the window queue calls this, which need not be at once; Hide tells the
    // queue when the screen is closed again.
    request.open = [this] { ShowNow(); };
    ports::Windows().Open(std::move(request));
}

void ScrapingCardSystem::ShowNow() {
    gameObject().setActive(true);
    ports::Analytics().TrackEvent("open_scrapingCardSystem", nlohmann::json::object());
    ports::Banners().HideAdBanner();
    if (btnMoney) btnMoney->setActive(!ports::Operations().IsRewardClosed());
    // Set at each opening, since Build gives the icon a fixed sprite whatever the area is.
    if (moneyIcon) moneyIcon->getComponent<Image>()->sprite = Banknote(I18NManager::area);
    // Without a mask no card has been dealt yet. A finished card is swapped only if another is in
    // hand; otherwise the card from the last visit stays as it was.
    if (!scratchers->mask())
        DealCard();
    else if (UserData::RemainingScrapingCardTimes() > 0 && revealed())
        ChangeCard();
    Refresh();
}

void ScrapingCardSystem::Hide() {
    // A card that was begun is paid on leaving. An untouched one is neither paid nor counted, and
    // the same card is there at the next opening.
    if (scratchers && scratchers->touched() && !scratchers->isFinished) Reveal(true);
    ports::Analytics().TrackEvent("close_scrapingCardSystem", nlohmann::json::object());
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    ports::Banners().ShowAdBanner();
}

void ScrapingCardSystem::DealCard() {
    scratchers->Reset();
    // Lets Reveal pay again; it belongs with the layer's Reset, as both states describe the same
    // card.
    paid_ = false;
    rewardDic = ScrapingDeal::Draw(GameConfig::GetCoinRandom());
    // The economy report: money cells per card, two to six alike.
    int moneyCells = 0;
    for (const auto& c : rewardDic) moneyCells += c.type == RewardType::Money ? 1 : 0;
    RewardLedger::Drawn("Scratch card money cells", std::to_string(moneyCells),
                        {{"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}});
    ShowCells();
    if (cardBg && !backgrounds.empty())
        cardBg->getComponent<Image>()->sprite =
            backgrounds[static_cast<std::size_t>(Math::Random(0, static_cast<int>(backgrounds.size()) - 1))];
    if (card) {
        // Undoes ChangeCard, which leaves the card off to the side at (-1000, -500) after a full
        // turn.
        card->setAnchoredPosition(kCardRest);
        card->setLocalRotation(0.f);
    }
    if (txtCoinAdd) TextOf(txtCoinAdd)->text.clear();
    if (txtMoneyAdd) TextOf(txtMoneyAdd)->text.clear();
    // Restarts the wait for the hint hand, which update shows after handTipsTime without a
    // scratch.
    sinceDeal_ = 0.f;
    Refresh();
}

void ScrapingCardSystem::ShowCells() {
    const Area area = I18NManager::area;
    if (!cells) return;
    const auto& children = cells->children();
    // Stops at the shorter of the two lists, so a deal with fewer prizes than cells leaves the
    // remaining cells untouched.
    for (std::size_t p = 0; p < children.size() && p < rewardDic.size(); ++p) {
        GameObject& cell = *children[p];
        if (GameObject* icon = cell.find("icon"))
            icon->getComponent<Image>()->sprite = CellSprite(rewardDic[p], area);
        if (GameObject* count = cell.find("count"))
            count->getComponent<Text>()->text = CellText(rewardDic[p], area);
    }
}

void ScrapingCardSystem::ChangeCard() {
    if (!card) {
        DealCard();
        return;
    }
    // Ends a swap still under way, so that two don't pull at the card together.
    Tweens::kill(*card);
    Tweens::rotate(*card, card->localRotation() + 360.f, 1.f);
    // The new card is dealt only once the old one has slid away, so the prizes don't change in
    // view. Until then isFinished is still set and Refresh keeps isCanUse false; the Refresh
    // inside DealCard lifts that.
    Tweens::moveAnchored(*card, {-1000, -500}, 1.f)->onComplete([this] { DealCard(); });
}

// Forced means the player is leaving: the prizes are paid just the same, but the plus labels are
// skipped and the icons fly on the outer layer.
void ScrapingCardSystem::Reveal(bool forced) {
    if (!scratchers || paid_) return;
    // Set before anything else happens, so a second call for this card, even one made during
    // Clear, returns at the check above.
    paid_ = true;
    scratchers->Clear();
    const Area area = I18NManager::area;
    // Totalled now and captured by value, so the labels don't depend on what rewardDic holds a
    // second later.
    const int money = ScrapingDeal::Total(rewardDic, RewardType::Money);
    const int coins = ScrapingDeal::Total(rewardDic, RewardType::DiamondOrCoin);
    if (!forced) {
        Tweens::delayedCall(1.f, [this, money, coins, area] {
            if (coins > 0 && txtCoinAdd) TextOf(txtCoinAdd)->text = "+" + MoneyFormat::GetNumTxt(coins);
            if (money > 0 && txtMoneyAdd) TextOf(txtMoneyAdd)->text = CurrencyDisplay::CashTip(money, area);
        })->setTarget(&gameObject());
    }
    // Every cell's prize and the card's count are one claim.
    RewardGrant card{"ScrapingCard"};
    // A coin cell that is turned down is skipped alone. With 500 already taken, a cell of 300 is
    // asked about as 800; if that is refused, a following cell of 100 is asked about as 600 and
    // may still go in.
    for (const ScrapingReward& r : rewardDic) {
        // Each coin cell meets the coin cap on its own, as the cells before it left the balance.
        if (r.type == RewardType::DiamondOrCoin &&
            UserData::CheckCoinCount(SaturatingAdd(card.payout.coins, r.count)))
            continue;
        // Picks the payout field for the prize's type. A type without one gives null, so an empty
        // cell adds nothing.
        int* into = r.type == RewardType::DiamondOrCoin  ? &card.payout.coins
                    : r.type == RewardType::Money        ? &card.payout.money
                    : r.type == RewardType::RefreshTools ? &card.payout.refresh
                    : r.type == RewardType::RotateTools  ? &card.payout.rotate
                                                         : nullptr;
        if (into && r.count > 0) *into = SaturatingAdd(*into, r.count);
    }
    card.marks = [] {
        UserData::RemainingScrapingCardTimes(std::max(0, UserData::RemainingScrapingCardTimes() - 1));
        UserData::TodayUsedScrapingCardTimes(SaturatingAdd(UserData::TodayUsedScrapingCardTimes(), 1));
        UserData::UsedScrapingCardTimes(SaturatingAdd(UserData::UsedScrapingCardTimes(), 1));
        return true;
    };
    card.event = "scrapingCard_finish";
    // Built before the marks run, so the card being paid is added by hand: with 4 used so far the
    // event reports 5.
    card.eventProperties = {{"UsedScrapingCardTimes", SaturatingAdd(UserData::UsedScrapingCardTimes(), 1)}};
    const GrantResult paid = RewardGrants::Apply(card);
    if (paid) ports::Header().ScratchCardBadge(UserData::TodayUsedScrapingCardTimes());
    // Leaving pays at once: the icons fly from the closing card to the play screen's counters,
    // on the layer that stays in sight.
    CurrencyParitcle* fly = gameObject().getComponent<CurrencyParitcle>();
    // The screen's own icons are the targets by default, and stay so on leaving if the host has no
    // counter to offer.
    GameObject* coinTo = coinIcon.get();
    GameObject* moneyTo = moneyIcon.get();
    if (forced && effectLayer) {
        fly = effectLayer->getComponent<CurrencyParitcle>();
        if (GameObject* t = ports::RewardScreenHost().Target(RewardTarget::CoinCounter)) coinTo = t;
        if (GameObject* t = ports::RewardScreenHost().Target(RewardTarget::MoneyCounter)) moneyTo = t;
    }
    // Nothing flies if the grant failed. Tool prizes launch no icon; the Refresh below updates the
    // tool buttons instead.
    for (std::size_t p = 0; paid && fly && p < rewardDic.size(); ++p) {
        const ScrapingReward& r = rewardDic[p];
        GameObject* cell = cells && p < cells->children().size() ? cells->children()[p].get() : nullptr;
        if (!cell) continue;
        if (r.type == RewardType::DiamondOrCoin && coinTo)
            fly->Launch(r.count, cell->worldPosition(), coinTo->worldPosition(), false, false);
        else if (r.type == RewardType::Money && moneyTo)
            fly->Launch(r.count, cell->worldPosition(), moneyTo->worldPosition(), false, true);
    }
    Refresh();
}

void ScrapingCardSystem::Refresh() {
    ports::Header().UpdateCoinAndMoney(0.8f);
    ports::RewardScreenHost().RefreshToolButtons();
    const bool inHand = UserData::RemainingScrapingCardTimes() > 0;
    // True only until the first touch, as it drives the hint hand. The layer's own permission
    // below depends on the count alone, so a card already begun can be finished.
    isCanUse = inHand && scratchers && !scratchers->touched() && !scratchers->isFinished;
    if (scratchers) scratchers->isCanScrapeCard = inHand;
    if (videoGroup) videoGroup->setActive(!inHand);
    // Used as the whole allowance of the day and not as what is left, which is why the used cards
    // are subtracted from it. An allowance of 5 with 2 used shows "3/5".
    const int allowance = UserData::TodayRemainingScrapingCardTimes();
    const int used = UserData::TodayUsedScrapingCardTimes();
    const bool id = I18NManager::area == Area::ID;
    if (videoLabel)
        videoLabel->getComponent<Image>()->sprite =
            std::string(used < allowance ? "scratch_watch" : "scratch_tomorrow") + (id ? "_id" : "");
    if (videoCount)
        TextOf(videoCount)->text =
            std::to_string(std::max(0, allowance - used)) + "/" + std::to_string(allowance);
}

void ScrapingCardSystem::update(float dt) {
    // Copies the header's text each frame, so these balances follow the counters while those are
    // still counting. Without a header the labels keep their last text.
    if (CurrencyHeader::ins) {
        if (Text* from =
                CurrencyHeader::ins->txtCoin ? CurrencyHeader::ins->txtCoin->getComponent<Text>() : nullptr)
            if (Text* to = TextOf(txtCoin)) to->text = from->text;
        if (Text* from =
                CurrencyHeader::ins->txtMoney ? CurrencyHeader::ins->txtMoney->getComponent<Text>() : nullptr)
            if (Text* to = TextOf(txtMoney)) to->text = from->text;
    }
    sinceDeal_ += dt;
    if (hand) hand->setActive(isCanUse && sinceDeal_ >= handTipsTime);
}

void ScrapingCardSystem::OnClickVideo() {
    const int allowance = UserData::TodayRemainingScrapingCardTimes();
    if (UserData::TodayUsedScrapingCardTimes() >= allowance) {
        ports::Shell().ShowTip(TrFormat("scrapingTips_tomorrow", {std::to_string(allowance)}), 2.f);
        return;
    }
    // One request at a time. Each of the three callbacks below clears the flag, as a path that
    // left it set would leave the button dead.
    if (videoPending_) return;
    videoPending_ = true;
    // The screen can be destroyed while the video plays, so the callbacks hold a reference to test
    // and not a bare this.
    ObjectRef self(&gameObject());
    ports::RewardedVideos().RequestRewardedVideo(
        RvFromType::RV_ScartchCard_clickAdBtn,
        [self](const std::string&) {
            auto* me = self ? self->getComponent<ScrapingCardSystem>() : nullptr;
            if (!me) return;
            me->videoPending_ = false;
            // Raised before the Refresh below, which reads it to hide the video button and unlock
            // the layer.
            UserData::RemainingScrapingCardTimes(UserData::RemainingScrapingCardTimes() + 1);
            me->sinceDeal_ = 0.f;
            // Only a finished card is replaced. One that was dealt with no count in hand stays and
            // simply becomes scratchable.
            if (me->revealed()) me->ChangeCard();
            me->Refresh();
        },
        [self](const std::string&) {
            if (auto* me = self ? self->getComponent<ScrapingCardSystem>() : nullptr)
                me->videoPending_ = false;
            // Outside the check above, so the player gets the tip even if the screen is gone.
            ports::Shell().ShowTipTerm(kAdsFailed, 2.f);
        },
        {},
        // Closed before its end: no card, and the button works again.
        [self] {
            if (auto* me = self ? self->getComponent<ScrapingCardSystem>() : nullptr)
                me->videoPending_ = false;
        });
}

// Answers a tap on the layer only when no card is in hand and today's allowance isn't used up;
// then it points the player to the video button.
void ScrapingCardSystem::OnClickCard() {
    if (UserData::RemainingScrapingCardTimes() > 0) return;
    if (UserData::TodayUsedScrapingCardTimes() >= UserData::TodayRemainingScrapingCardTimes()) return;
    ports::Shell().ShowTipTerm("scrapingTips_Watch", 2.f);
    if (!videoPoint) return;
    // The hand pokes at the video button three times, then goes.
    GameObject& hand = *videoPoint;
    // A further tap restarts the poking from the rest position instead of adding a second sequence
    // to the first.
    Tweens::kill(hand);
    hand.setActive(true);
    hand.setAnchoredPosition(kPointRest);
    auto seq = Tweens::sequence();
    // Each poke goes out and back in 0.25 seconds each way, so three take 1.5 seconds.
    for (int i = 0; i < 3; ++i) {
        seq->append(Tweens::moveAnchored(hand, kPointRest + Vec2{-30, 30}, 0.25f));
        seq->append(Tweens::moveAnchored(hand, kPointRest, 0.25f));
    }
    ObjectRef ref(&hand);
    seq->onComplete([ref] {
        if (ref) ref->setActive(false);
    });
    // Ties the sequence to the hand, so that the kill above finds it on the next tap.
    seq->setTarget(&hand);
}

GameObject* ScrapingCardSystem::BuildHeaderButton(GameObject& header) {
    // Calling this again for the same header returns the existing button as it stands, without a
    // second one and without another look at the area.
    if (GameObject* found = header.findDeep("scrapingCardBtn")) return found;
    Button* b = MakeButton(&header, "scrapingCardBtn", "scratch_card", "", {-250, 755}, {140, 120});
    b->onClick.add([] {
        ports::Sound().PlayAudio("ButtonClick");
        ports::Analytics().TrackEvent("button_click",
                                      {{"button_scene", "gameplay"}, {"button_id", "scrapingCardBtn"}});
        // Looked up at the tap, so the button can be built before the screen exists; until then a
        // tap opens nothing.
        if (ins) ins->Show();
    });
    GameObject* o = &b->gameObject();
    Picture(o, "scrapingRedTips", "red_dot", {55, 45}, {46, 46});
    Label(o, "scrapingRemainingTxt", "", {55, 45}, {46, 46}, 30);
    Picture(o, "handScrapingCard", "hand", {50, -50}, {100, 100});
    const bool shown = (I18NManager::area == Area::USD || I18NManager::area == Area::ID) &&
                       !ports::Operations().IsRewardClosed();
    o->setActive(shown);
    return o;
}

void ScrapingCardSystem::ScrapingTips(int usedToday) {
    // Found by name in the scene, so the caller needs no pointer; without the button the call does
    // nothing.
    GameObject* btn = Engine::instance().scene().find("scrapingCardBtn");
    if (!btn) return;
    const int allowance = UserData::TodayRemainingScrapingCardTimes();
    // With an allowance of 5 and 2 used, the dot shows and the label reads "3"; at 5 used the dot,
    // hand and label all go.
    const bool more = usedToday < allowance;
    if (GameObject* dot = btn->find("scrapingRedTips")) dot->setActive(more);
    // Not while the tutorial's hand is the one to follow.
    if (GameObject* hand = btn->find("handScrapingCard")) hand->setActive(more && ports::Carriers().GameInPlay());
    if (GameObject* txt = btn->find("scrapingRemainingTxt")) {
        txt->setActive(more);
        txt->getComponent<Text>()->text = std::to_string(std::max(0, allowance - usedToday));
    }
}

}  // namespace corvel
