/*
 * Runs the prize wheel from opening to payout. Show queues an opening on the window stack, ShowNow
 * takes it if no wheel is running, and SetUp picks the wheel's kind and rolls the slots. A spin
 * button, directly or after a video, leads to StartSpin, which draws and stores the prize before
 * the wheel turns. OnSpinEnd then hands the prize to the popup, to icons that pay on arrival, or
 * to an OK button. isRunning covers the time from opening to Close and spinning_ the turn itself;
 * the click handlers check both.
 */
#include "economy/wheel/TurnplateSystem.h"

#include <cmath>

#include "util/CurrencyDisplay.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "economy/effects/RewardUi.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/wheel/TurnplatePrize.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/RecordTransaction.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "util/M_EventManager.h"
#include "util/SceneTreeUtils.h"

namespace corvel {
namespace {

using namespace rewardui;

constexpr int kIvTurnplateClose = 7;  // IV_click_turnplateSystem_close
constexpr const char* kAdsFailed = "Ads loading failed, Please try again later.";

void Shown(ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

void Interactable(ObjectRef& o, bool on) {
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) b->interactable = on;
}

// One look per wheel kind, found by LookOf. The free look has no background picture, which SetUp
// turns into the dark see-through veil.
std::vector<TurnplateUIConfig> DefaultLooks() {
    return {
        {TurnplateType::Free, "", "wheel_back_free", "wheel_front_free", "wheel_pointer_back",
         "wheel_pointer", "btn_wheel_free", "btn_wheel_ad", 8, "default"},
        {TurnplateType::Ordinary, "wheel_bg_ordinary", "wheel_back_ordinary", "wheel_front_ordinary",
         "wheel_pointer_back", "wheel_pointer", "btn_wheel_free", "btn_wheel_ad", 8, "default"},
        {TurnplateType::Advanced, "wheel_bg_advanced", "wheel_back_advanced", "wheel_front_advanced",
         "wheel_pointer_back", "wheel_pointer_gold", "btn_wheel_free", "btn_wheel_ad_gold", 8, "default"},
    };
}

// A market's effect: its banknotes drifting down behind the wheel and twinkles bursting from
// behind its rim in the market's colour.
GameObject* BuildRegionEffect(GameObject* parent, const std::string& name, Area area, Color twinkle) {
    GameObject* fx = Node(parent, name, {}, {1080, 1920});
    fx->stretchToParent();
    // Turned upside down at the top edge: the fan opens downwards and "gravity" pulls down.
    Emitter(fx, "banknotes", Banknote(area), {0, 1020},
            {.loop = true,
             .burstCount = 4,
             .ratePerSecond = 5,
             .lifetime = 4.5f,
             .speedMin = 300,
             .speedMax = 650,
             .spreadDegrees = 100,
             .gravity = 150,
             .sizeMin = 70,
             .sizeMax = 110,
             .endScale = 0.9f,
             .aspect = 70.f / 110.f,
             .endColor = Color::white().withAlpha(0.4f)})
        ->gameObject()
        .setLocalRotation(180.f);
    // Centred on the wheel: the popup stands at y 80 and the wheel at 80 inside it, which makes
    // 160. With 24 a second living 1.5 s, about 36 twinkles are in the air at once.
    Emitter(fx, "twinkles", "sparkle", {0, 160},
            {.loop = true,
             .ratePerSecond = 24,
             .lifetime = 1.5f,
             .speedMin = 330,
             .speedMax = 430,
             .sizeMin = 44,
             .sizeMax = 84,
             .endScale = 0.5f,
             .startColor = twinkle,
             .endColor = twinkle.withAlpha(0.f)});
    fx->setActive(false);
    return fx;
}

}  // namespace

// Creates the nodes once, back to front: veil, decor and region effects first, then the popup with
// the wheel, then the prize popup. Openings reuse them, so whatever a spin changes has to be reset
// in SetUp or Close.
TurnplateSystem* TurnplateSystem::Build(GameObject& parent) {
    GameObject* root = Node(&parent, "TurnplateSystem", {}, {1080, 1920});
    root->stretchToParent();
    auto* sys = root->addComponent<TurnplateSystem>();
    sys->configs = DefaultLooks();
    GameObject* veil = Picture(root, "bg", "", {}, {1080, 1920}, Color{0, 0, 0, 0.7f});
    veil->stretchToParent();
    veil->getComponent<Image>()->raycastTarget = true;  // the board below takes no touches
    sys->bg = veil;
    sys->ordinaryDecor = Picture(root, "ordinaryDecor", "wheel_rays", {0, 160}, {1080, 1080});
    sys->advancedDecor = Picture(root, "advancedDecor", "wheel_rays_gold", {0, 160}, {1080, 1080});
    sys->usdEffect = BuildRegionEffect(root, "usdEffect", Area::USD, Color::rgb(0x9dffb8));
    sys->idEffect = BuildRegionEffect(root, "idEffect", Area::ID, Color::rgb(0xffb3c4));
    sys->phpEffect = BuildRegionEffect(root, "phpEffect", Area::PHP, Color::rgb(0xb8d4ff));
    GameObject* pop = Node(root, "popup", {0, 80}, {1000, 1500});
    sys->popup = pop;
    // Clear of the close button beside it.
    sys->title = &Label(pop, "title", "", {0, 640}, {720, 130}, 80, Color::rgb(0xfff3b0))->gameObject();
    sys->wheelBack = Picture(pop, "wheelBack", "wheel_back_free", {0, 80}, {900, 900});
    sys->wheelFront = Picture(pop, "wheelFront", "wheel_front_free", {0, 80}, {780, 780});
    sys->pointerBack = Picture(pop, "pointerBack", "wheel_pointer_back", {0, 80}, {170, 170});
    GameObject* ptr = Picture(pop, "pointer", "wheel_pointer", {0, 85}, {130, 160});
    ptr->getComponent<Image>()->raycastTarget = true;
    // The pointer doubles as the spin button and must follow the same path as the button shown for
    // the current kind, or a paid wheel could turn without its video.
    ptr->addComponent<Button>()->onClick.add([sys] {
        if (sys->currentTurnpalte == TurnplateType::Free)
            sys->OnClickFreeBtn();
        else
            sys->OnClickAdBtn();
    });
    sys->pointer = ptr;
    Button* free = MakeButton(pop, "btnFree", "btn_wheel_free", Tr("spinFree"), {0, -520}, {520, 170}, 64);
    free->onClick.add([sys] { sys->OnClickFreeBtn(); });
    sys->btnFree = &free->gameObject();
    Button* ad = MakeButton(pop, "btnAd", "btn_wheel_ad", Tr("spinVideo"), {0, -520}, {520, 170}, 64);
    ad->onClick.add([sys] { sys->OnClickAdBtn(); });
    sys->btnAd = &ad->gameObject();
    Button* no = MakeButton(pop, "btnNoThanks", "", Tr("noThanks"), {0, -680}, {420, 90}, 48);
    // The button's picture is made invisible, leaving just its text.
    no->gameObject().getComponent<Image>()->color = Color::clear();
    no->onClick.add([sys] { sys->OnClickNothanks(); });
    sys->btnNoThanks = &no->gameObject();
    Button* close = MakeButton(pop, "btnClose", "btn_close_round", "", {430, 640}, {110, 110});
    close->onClick.add([sys] { sys->OnClickNothanks(); });
    sys->btnClose = &close->gameObject();
    // Shares its place with the two spin buttons; OnSpinEnd shows it when the spin won nothing to
    // pay.
    Button* ok = MakeButton(pop, "btnOk", "btn_wheel_free", Tr("OK"), {0, -520}, {420, 150}, 64);
    ok->onClick.add([sys] { sys->OnClickOk(); });
    sys->btnOk = &ok->gameObject();
    sys->hand = Picture(pop, "hand", "hand", {0, 0}, {150, 150});
    sys->rewardEffect = RewardEffectManager::Build(*root);
    // Prize icons fly on after the wheel has closed: their layer lies beside the wheel, above it.
    GameObject* fx = Node(&parent, "TurnplateEffectLayer", {}, {1080, 1920});
    fx->stretchToParent();
    sys->effectLayer = fx;
    sys->particles = fx->addComponent<CurrencyParitcle>();
    // Gold shows the gold art; undo prizes fly the undo icon to the undo button.
    sys->particles->sprites[CurrencyParitcleType::ItemCorvel] = "wheel_tubiao_gold";
    sys->particles->sprites[CurrencyParitcleType::Power] = "icon_tool_undo";
    root->setActive(false);
    return sys;
}

void TurnplateSystem::awake() {
    ClaimSharedInstance(ins, this);
    // Only the instance that holds ins schedules the payment, so a duplicate does not start a
    // second one for the same held prize.
    if (ins == this && TurnplatePrize::Held()) PayHeldPrizeWhenOpen();
}

// A prize the last run drew but did not pay is paid as this one starts (tried again while the
// store refuses it).
void TurnplateSystem::PayHeldPrizeWhenOpen() {
    // The timer keeps a reference to the object instead of this, because the system may be
    // destroyed before the half second is over.
    ObjectRef self(&gameObject());
    Engine::instance().timers().Register(0.5, [self] {
        auto* me = self.get() ? self->getComponent<TurnplateSystem>() : nullptr;
        // With the wheel open the tries stop here; the held prize is then left to StartSpin, which
        // pays it before the next draw.
        if (!me || ins != me || me->isRunning || !TurnplatePrize::Held()) return;
        if (!TurnplatePrize::PayHeld()) me->PayHeldPrizeWhenOpen();
    });
}

void TurnplateSystem::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// Takes the spins counted before this opening. Outside PHP spins 0 and 1 are free and from 2 on
// they cost a video; in PHP 0 to 3 are free. Four spins and three refusals in a row bring the
// advanced wheel in any region, so that test has to come first.
TurnplateType TurnplateSystem::KindFor(int spins, int refusals, Area area) {
    if (spins >= 4 && refusals >= 3) return TurnplateType::Advanced;
    const bool paid = area == Area::PHP ? spins > 3 : spins > 1;
    return paid ? TurnplateType::Ordinary : TurnplateType::Free;
}

// Coins show the bare number, cash and cards the region's money text, and the rest a multiplier
// such as "x3".
std::string TurnplateSystem::SlotText(const CurrentRewardConfig& slot, Area area) {
    switch (slot.Type) {
        case RewardType::DiamondOrCoin:
            return std::to_string(slot.Count);
        case RewardType::Money:
        case RewardType::AmazonCard:
        case RewardType::SephoraCard:
            return CurrencyDisplay::PrizeText(slot.Count, area);
        default:
            return "x" + std::to_string(slot.Count);
    }
}

// Areas other than ID and PHP share the USD effect.
ObjectRef& TurnplateSystem::RegionEffect(Area area) {
    return area == Area::ID ? idEffect : area == Area::PHP ? phpEffect : usdEffect;
}

void TurnplateSystem::ShowRegionEffect(Area area) {
    ObjectRef* shown = &RegionEffect(area);
    for (ObjectRef* fx : {&usdEffect, &idEffect, &phpEffect}) {
        if (!*fx) continue;
        (*fx)->setActive(fx == shown);
        std::vector<ParticleSystem*> systems;
        (*fx)->getComponentsInChildren<ParticleSystem>(systems, true);
        for (ParticleSystem* ps : systems) {
            // Stopped in the hidden effects as well, so that only the chosen region's emitters are
            // left playing.
            ps->stop(true);
            if (fx == shown) ps->play();
        }
    }
}

// Points into configs, so the result is good only until that list changes. SetUp treats nullptr as
// a reason not to open.
const TurnplateUIConfig* TurnplateSystem::LookOf(TurnplateType type) const {
    for (const auto& c : configs)
        if (c.turnplateType == type) return &c;
    return nullptr;
}

// done runs when a spin has ended. An opening turned away because rewards are closed, a wheel is
// already running or its look is missing drops it without a call.
void TurnplateSystem::Show(TurnplateFrom opener, Vec2 startWorld, bool isFromStageGift,
                           std::function<void()> done, std::optional<CurrentRewardConfig> assignedPrize) {
    if (ports::Operations().IsRewardClosed()) {
        Debug::Log("大转盘：奖励已关闭");
        return;
    }
    // Each opening gets its turn on the window stack: two in one move open one after the other.
    WindowRequest request;
    request.name = "Wheel";
    request.priority = WindowPriority::Reward;
    request.window = &gameObject();
    // Mutable because done is moved out when the window opens, so the request can serve one
    // opening only.
    request.open = [this, opener, startWorld, isFromStageGift, done = std::move(done), assignedPrize]() mutable {
        ShowNow(opener, startWorld, isFromStageGift, std::move(done), assignedPrize);
    };
    // As its no-thanks or close button would, once they are there; a free wheel waits for its spin.
    request.back = [this] {
        // Both buttons lead to the same refusal, so the first one that is visible and enabled is
        // enough. Before they appear, and during a spin, back does nothing.
        for (ObjectRef* b : {&btnNoThanks, &btnClose})
            if (GameObject* o = b->get(); o && o->activeInHierarchy()) {
                if (auto* button = o->getComponent<Button>(); button && button->interactable) {
                    OnClickNothanks();
                    return;
                }
            }
    };
    ports::Windows().Open(std::move(request));
}

void TurnplateSystem::ShowNow(TurnplateFrom opener, Vec2 startWorld, bool isFromStageGift,
                              std::function<void()> done, std::optional<CurrentRewardConfig> assignedPrize) {
    // Asked again because rewards may have been closed while the request waited its turn.
    if (ports::Operations().IsRewardClosed()) return;
    if (isRunning || ports::RewardScreenHost().FlyBoxRewardPanelOpen()) return;
    // Set before SetUp, which takes it back if the wheel cannot be shown; left set, it would block
    // later openings.
    isRunning = true;
    from = opener;
    isFormStageGift = isFromStageGift;
    onDone = std::move(done);
    assignRewardConfig = assignedPrize;
    Debug::Log("打开大转盘：" + std::string(TurnplateFromName(opener)));
    ports::RewardScreenHost().CancelSelection();
    SetUp(startWorld);
}

void TurnplateSystem::BuildSlots(int n, const TurnplateUIConfig& look) {
    // Slots are rebuilt only when their number changes; otherwise the old nodes stay and SetUp
    // gives them new icons and texts.
    if (static_cast<int>(slots.size()) != n) {
        for (auto& s : slots)
            if (s) s->scene().destroy(s.get());
        slots.clear();
        for (int i = 0; i < n; ++i) {
            // The node is as large as the wheel face and shares its centre, so turning it carries
            // the icon round at radius 280 and the text at 200. With 8 slots the text centres lie
            // about 153 apart, which leaves room for a width of 120.
            GameObject* s = Node(wheelFront.get(), "slot_" + std::to_string(i), {}, {780, 780});
            Picture(s, "icon", "", {0, 280}, {100, 100});
            // Narrower than the gap to the next slot, so long rupiah amounts shrink instead of overlapping.
            Text* t = Label(s, "text", "", {0, 200}, {120, 56}, 42, Color::rgb(0x4a2511));
            t->wrap = false;  // one line, down to a size that takes the longest rupiah amount
            t->minSize = 14;
            slots.emplace_back(s);
        }
    }
    // Slots are laid out in negative steps: with 8 of them, slot 2 is turned by -90 degrees. SetUp
    // notes +90 for it, the turn that brings it back to the top.
    for (int i = 0; i < n; ++i)
        slots[static_cast<std::size_t>(i)]->setLocalRotation(static_cast<float>(i) *
                                                             (-360.f / static_cast<float>(n)));
    for (auto& s : slots)
        if (GameObject* t = s->find("text")) t->getComponent<Text>()->font = look.font;
}

// Prepares an opening from start to finish: choose the kind, reset what the last spin left behind,
// dress the wheel, roll the slots, then show the buttons and the entrance. The prize itself is not
// drawn until StartSpin.
void TurnplateSystem::SetUp(Vec2 startWorld) {
    const Area area = I18NManager::area;
    const int spins = UserData::UseTurnplateTimes();
    const TurnplateType kind = KindFor(spins, clickNothanksTimes, area);
    const TurnplateUIConfig* look = LookOf(kind);
    if (!look) {
        // Without its visuals the wheel would show no button to spin or refuse and keep the
        // board covered: it stays closed and keeps its previous slots.
        Debug::LogError("找不到大转盘配置：" + std::to_string(static_cast<int>(kind)));
        isRunning = false;
        isFormStageGift = false;
        onDone = {};
        assignRewardConfig.reset();
        return;
    }
    ShowRegionEffect(area);
    currentTurnpalte = kind;
    const bool advanced = kind == TurnplateType::Advanced;
    Shown(advancedDecor, advanced);
    Shown(ordinaryDecor, kind == TurnplateType::Ordinary);
    const char* term = from == TurnplateFrom::gameplay_FlyGiftBox      ? "spinTitleFlyBox"
                       : from == TurnplateFrom::gameplay_top_stageGift ? "spinTitleStage"
                                                                       : "spinTitleOther";
    if (title) title->getComponent<Text>()->text = Tr(term);
    // The free wheel uses the ordinary table; only the advanced one has its own.
    currentRewardConfigs =
        RewardConfigMgr::Instance().Table(advanced ? TurnplateType::Advanced : TurnplateType::Ordinary);
    // Shuffled so that prizes change places between openings. StartSpin therefore finds the
    // winning slot by prize ID and not by table position.
    M_Mathf::ListRandom(currentRewardConfigs);
    // Clicks leave buttons disabled, so they are enabled again here while hidden, and the right
    // ones are shown further down.
    for (ObjectRef* b : {&btnFree, &btnAd, &btnNoThanks, &btnClose, &btnOk}) {
        Shown(*b, false);
        Interactable(*b, true);
    }
    isClickAdBtn = false;
    spinning_ = false;
    // The stopping angles count from zero, so the turn left by the last spin has to be undone.
    if (wheelFront) wheelFront->setLocalRotation(0.f);
    if (popup) popup->setLocalScale(0.f);
    gameObject().setActive(true);

    if (auto* im = bg ? bg->getComponent<Image>() : nullptr) {
        im->sprite = look->background;
        im->color = look->background.empty() ? Color{0, 0, 0, 0.7f} : Color::white();
    }
    auto setSprite = [](ObjectRef& o, const std::string& s) {
        if (!o) return;
        auto* im = o->getComponent<Image>();
        im->sprite = s;
        // Takes the size from the new picture, which is why the pointer and its back get their
        // fixed sizes again below.
        im->setNativeSize();
    };
    setSprite(wheelBack, look->wheelBack);
    setSprite(wheelFront, look->wheelFront);
    setSprite(pointerBack, look->pointerBack);
    setSprite(pointer, look->pointerFront);
    if (pointer) pointer->setSize({130, 160});
    if (pointerBack) pointerBack->setSize({170, 170});
    // Disabled until the slots are filled; a tap before that would draw from an unfinished list.
    Interactable(pointer, false);
    if (btnFree) btnFree->getComponent<Image>()->sprite = look->freeButton;
    if (btnAd) btnAd->getComponent<Image>()->sprite = look->adButton;

    // A table shorter than the look's slot count gives fewer and wider slots: 6 entries on an
    // 8-slot look make 6 slots of 60 degrees.
    const int n = std::min<int>(look->rewardAreaCount, static_cast<int>(currentRewardConfigs.size()));
    BuildSlots(n, *look);
    currentRewardConfig.clear();
    currentRewardList.clear();
    Rng& rng = Platform::instance().rng();
    for (int i = 0; i < n; ++i) {
        RewardConfig& entry = currentRewardConfigs[static_cast<std::size_t>(i)];
        // Not to be confused with currentRewardConfigs, the prize table: this list pairs a
        // stopping angle with a slot index, for example 135 degrees with index 3 on 8 slots.
        currentRewardConfig.emplace_back(360.f / static_cast<float>(n) * static_cast<float>(i), i);
        entry.IconPath = TurnplateDraw::RegionIconPath(entry, area);
        // Rolled one entry at a time, so the list keeps the slots' order. StartSpin draws from
        // these same results, so the amount on a slot is the amount that is won.
        const auto drawn = TurnplateDraw::DrawSlots({entry}, rng).front();
        currentRewardList.push_back(drawn);
        GameObject* s = slots[static_cast<std::size_t>(i)].get();
        if (GameObject* icon = s->find("icon")) icon->getComponent<Image>()->sprite = entry.IconPath;
        if (GameObject* text = s->find("text")) text->getComponent<Text>()->text = SlotText(drawn, area);
    }

    GameObject* shown = nullptr;
    if (kind == TurnplateType::Free) {
        Shown(btnFree, true);
        shown = btnFree.get();
    } else {
        Shown(btnAd, true);
        shown = btnAd.get();
        // The ways out appear after two seconds. isClickAdBtn turns true in StartSpin, not at the
        // tap, so a spin begun in the meantime keeps them hidden. Close kills the call through its
        // target.
        Tweens::delayedCall(2.f, [this] {
            if (isClickAdBtn || !isRunning) return;
            Shown(btnNoThanks, true);
            Shown(btnClose, true);
        })->setTarget(&gameObject());
    }
    Interactable(pointer, true);
    // The pointing hand appears only before the player's first counted spin.
    HandHint(spins == 0 ? shown : nullptr);

    if (popup) {
        // The resting place has to be read before the popup is moved to the start point, or it
        // would fly to where it already is. A zero startWorld means no start point: the popup just
        // grows in place.
        const Vec2 rest = popup->anchoredPosition();
        if (startWorld != Vec2{}) popup->setWorldPosition(startWorld);
        Tweens::moveAnchored(*popup, rest, 0.5f)->setEase(Ease::OutBack);
        Tweens::scale(*popup, 1.f, 0.5f)->setEase(Ease::OutBack);
    }
    // use_count is the number of spins before this one, since StartSpin does the counting.
    ports::Analytics().TrackEvent("cashsystem_turnplate",
                                  {{"form", std::string(TurnplateFromName(from))},
                                   {"turnplate_type", std::string(TurnplateTypeName(kind))},
                                   {"use_count", spins}});
    RewardLedger::Shown("Wheel");
    ports::RewardScreenHost().ShowPopBanner();
}

// Moves the hand to a button, or hides it when given null. The previous loop is killed first, so
// two never drive the hand's scale together.
void TurnplateSystem::HandHint(GameObject* button) {
    if (handTween_) handTween_->kill();
    handTween_.reset();
    if (!hand) return;
    hand->setActive(button != nullptr);
    if (!button) return;
    hand->setAnchoredPosition(button->anchoredPosition() + Vec2{185, -45});
    hand->setLocalScale(1.f);
    auto seq = Tweens::sequence();
    seq->appendInterval(0.5f);
    seq->append(Tweens::scale(*hand, 1.2f, 0.2f));
    seq->append(Tweens::scale(*hand, 1.f, 0.15f));
    seq->append(Tweens::scale(*hand, 1.1f, 0.15f));
    seq->append(Tweens::scale(*hand, 1.f, 0.1f));
    // Repeats without end, one pass taking 1.1 s (a 0.5 s pause and 0.6 s of pulses), so the tween
    // is kept in handTween_ for the next call to kill.
    seq->setLoops(-1, LoopType::Yoyo);
    seq->setTarget(hand.get());
    handTween_ = seq;
}

void TurnplateSystem::OnClickAdBtn() {
    if (!isRunning || spinning_ || videoPending_) return;
    ports::Sound().PlayAudio("ButtonClick");
    // Blocks further requests until one of the callbacks reports back. The buttons stay enabled
    // meanwhile, so a failed or abandoned video leaves them ready for another try.
    videoPending_ = true;
    ports::RewardedVideos().RequestRewardedVideo(
        RvFromType::RV_TurnplateSystem_clickAdBtn,
        [this](const std::string&) {
            videoPending_ = false;
            // The wheel may have been closed, or may already be turning, by the time the video
            // ends; then nothing is counted or drawn.
            if (!isRunning || spinning_) return;
            Interactable(btnAd, false);
            Interactable(pointer, false);
            RecordTransaction spin;  // the video's spin counted with the spin itself
            // Counts video spins only, as free ones do not pass here. Close reads it to decide on
            // the rating prompt.
            UserData::TodayUsedTurnplateCount(SaturatingAdd(UserData::TodayUsedTurnplateCount(), 1));
            StartSpin();
        },
        [this](const std::string&) {
            videoPending_ = false;
            ports::Shell().ShowTipTerm(kAdsFailed, 2.f);
        },
        {},
        // Closed before its end: no spin, and the button works again.
        [this] { videoPending_ = false; });
}

// The kind is checked as well, so this path cannot turn a wheel that asks for a video.
void TurnplateSystem::OnClickFreeBtn() {
    if (!isRunning || spinning_ || currentTurnpalte != TurnplateType::Free) return;
    ports::Sound().PlayAudio("ButtonClick");
    Interactable(btnFree, false);
    Interactable(pointer, false);
    StartSpin();
}

// Callers must have checked isRunning and spinning_. The order matters: pay what is still held,
// count the spin, draw, store the prize, commit, and only then turn the wheel. Hold overwrites the
// stored prize, so paying later would lose the old one.
void TurnplateSystem::StartSpin() {
    spinning_ = true;
    // A prize still held from an earlier spin is paid before this one is drawn.
    if (TurnplatePrize::Held()) TurnplatePrize::PayHeld();
    // The spin is counted and its prize held together, before the wheel turns.
    RecordTransaction spin;
    UserData::UseTurnplateTimes(SaturatingAdd(UserData::UseTurnplateTimes(), 1));
    Shown(btnNoThanks, false);
    Shown(btnClose, false);
    HandHint(nullptr);
    // A spin breaks the row of refusals, so the way to the advanced wheel starts again.
    clickNothanksTimes = 0;
    isClickAdBtn = true;
    ports::Sound().PlayAudio("TurnplateWin");
    // A prize fixed by the opener skips the draw and its report. Its ID should be on the wheel,
    // since the stopping place is looked up by ID below.
    if (assignRewardConfig) {
        currentReward = *assignRewardConfig;
    } else {
        const auto context =
            TurnplateDrawContext::FromRecord(I18NManager::area, ports::InteractiveAd().BigIconReady());
        currentReward = TurnplateDraw::GetReward(currentRewardList, context, Platform::instance().rng());
        // The economy report sets what came up beside what the weights promised.
        auto prizeName = [](const CurrentRewardConfig& c) {
            return std::to_string(c.ID) + " " + std::string(RewardTypeName(c.Type));
        };
        std::vector<std::pair<std::string, double>> odds;
        for (const auto& c : TurnplateDraw::Candidates(currentRewardList, context))
            odds.emplace_back(prizeName(c), c.Probability);
        RewardLedger::Drawn("Wheel " + std::string(TurnplateTypeName(currentTurnpalte)), prizeName(currentReward),
                            odds);
    }
    // Without a matching ID the wheel stops at slot 0, while the prize paid is still
    // currentReward.
    float angle = 0.f;
    int index = 0;
    for (const auto& [a, i] : currentRewardConfig)
        if (currentRewardConfigs[static_cast<std::size_t>(i)].ID == currentReward.ID) {
            angle = a;
            index = i;
            break;
        }
    Debug::Log("大转盘奖励：ID " + std::to_string(currentReward.ID) + " " +
               std::string(RewardTypeName(currentReward.Type)) + " x" + std::to_string(currentReward.Count));
    // A prize that pays nothing into the record, such as the interactive ad, stores an empty line
    // here.
    TurnplatePrize::Hold({currentReward.Type, currentReward.Count, isFormStageGift});
    if (!spin.Commit()) Debug::LogError("wheel: the spin could not be written; its prize pays nothing");
    // With no wheel to turn there is no tween to report its end, so the spin finishes at once.
    if (!wheelFront) {
        OnSpinEnd(index);
        return;
    }
    // Slot 3 of 8 ends at 135 degrees less kFullTurns and takes 0.3 s more than the base time.
    // kFullTurns has to be a whole number of turns, or the wheel would stop beside the slot.
    spinTween_ =
        Tweens::rotate(*wheelFront, angle - kFullTurns, spinBaseSeconds + 0.1f * static_cast<float>(index));
    spinTween_->setEase(Ease::InOutCubic);
    spinTween_->onComplete([this, index] { OnSpinEnd(index); });
}

// Sends the prize one of three ways. Cards, money and the interactive ad go to the prize popup and
// leave the wheel open beneath it; an empty prize waits for OK; the others fly as icons while the
// wheel closes.
void TurnplateSystem::OnSpinEnd(int) {
    spinning_ = false;
    ports::Sound().PlayAudio("MoreCoins");
    if (currentReward.Range == RewardRange::Small || currentReward.Range == RewardRange::Big)
        ports::RewardScreenHost().Vibrate();
    ports::Sound().StopChannel("turnplateWin");
    const RewardType t = currentReward.Type;
    if (t == RewardType::AmazonCard || t == RewardType::SephoraCard) {
        ports::RewardScreenHost().HidePopBanner();
        if (rewardEffect) rewardEffect->SetConfig(currentReward, 1000);
    } else if (t == RewardType::Money || t == RewardType::InteractiveAd) {
        ports::RewardScreenHost().HidePopBanner();
        // SetConfig expects money units, so the cash-out sum is divided by 100 and any fraction is
        // cut: 50000 becomes 500. Cards use a flat 1000 above.
        const auto target = static_cast<int>(TiXianConfigMgr::Instance().GetCashOutMoney() / 100);
        if (rewardEffect) rewardEffect->SetConfig(currentReward, target);
    } else if (t == RewardType::Empty || currentReward.Count <= 0) {
        // Nothing to fly or pay: the wheel stays on the prize until the player says OK.
        Shown(btnOk, true);
    } else {
        // Must come before Close, which clears isFormStageGift; the icons would otherwise head for
        // the coin counter and pay there.
        IconFly(currentReward, effectLayer ? effectLayer->worldPosition() : Vec2{});
        Close();
    }
    // Moved out and cleared before the call, so a callback that sets up another opening does not
    // have its own onDone wiped afterwards. For popup prizes it runs as the popup opens, not when
    // it is claimed.
    if (onDone) {
        auto done = std::move(onDone);
        onDone = {};
        done();
    }
}

// Picks target and icon for a prize and leaves the payment to the arrival. The number of icons is
// decoration for coins and cash; for tools and gold it is the prize's count.
void TurnplateSystem::IconFly(const CurrentRewardConfig& prize, Vec2 fromWorld) {
    const bool cashOff = ports::Operations().IsRewardClosed();
    RewardType type = prize.Type;
    const bool cashLike =
        type == RewardType::Money || type == RewardType::AmazonCard || type == RewardType::SephoraCard;
    // Only the look changes to coins. The prize handed to ClaimReward keeps its own type.
    if (cashOff && cashLike) type = RewardType::DiamondOrCoin;
    int n = prize.Count;
    // Small prizes send roughly 15 to 25 icons, larger ones 25 to 55, whatever the amount.
    if (type == RewardType::DiamondOrCoin || cashLike)
        n = prize.Range != RewardRange::Small ? Math::Random(25, 55) : Math::Random(15, 25);
    auto& host = ports::RewardScreenHost();
    GameObject* target = nullptr;
    CurrencyParitcleType kind = CurrencyParitcleType::MaxCount;
    switch (type) {
        case RewardType::DiamondOrCoin:
            // Cash prizes shown as coins (cash rewards off) land on the coin counter.
            target = host.Target(isFormStageGift && !cashLike ? RewardTarget::PiggyButton
                                                              : RewardTarget::CoinCounter);
            kind = CurrencyParitcleType::Coin;
            break;
        case RewardType::Money:
            target = host.Target(RewardTarget::MoneyCounter);
            kind = CurrencyParitcleType::Money;
            break;
        case RewardType::RefreshTools:
            target = host.Target(RewardTarget::RefreshButton);
            kind = CurrencyParitcleType::ItemFresh;
            break;
        case RewardType::RotateTools:
            target = host.Target(RewardTarget::RotateButton);
            kind = CurrencyParitcleType::ItemRotate;
            break;
        case RewardType::UndoTools:
            target = host.Target(RewardTarget::UndoButton);
            kind = CurrencyParitcleType::Power;
            break;
        case RewardType::Gold:
            target = host.Target(RewardTarget::MoneyText);
            kind = CurrencyParitcleType::ItemCorvel;
            break;
        case RewardType::AmazonCard:
            target = host.Target(RewardTarget::MoneyCounter);
            kind = CurrencyParitcleType::Amazon;
            break;
        case RewardType::SephoraCard:
            target = host.Target(RewardTarget::MoneyCounter);
            kind = CurrencyParitcleType::Sephora;
            break;
        default:
            return;  // nothing flies, nothing is paid
    }
    // Copied now because the icons land after Close has reset the stage-gift flag, and perhaps
    // after another spin has replaced currentReward.
    const bool stage = isFormStageGift;
    const CurrentRewardConfig paid = prize;
    // Follows the type shown, unlike cashLike, which follows the prize: money flown as coins is
    // cashLike but not moneyLike, so the coin counter shakes.
    const bool moneyLike =
        type == RewardType::Money || type == RewardType::AmazonCard || type == RewardType::SephoraCard;
    auto arrive = [this, stage, paid, moneyLike, type] {
        // ClaimReward reads currentReward, so the landed prize is swapped in for the call and the
        // present one put back. Without that, late icons would overwrite the prize of a newer
        // spin.
        const CurrentRewardConfig keep = currentReward;
        currentReward = paid;
        ClaimReward(stage);
        currentReward = keep;
        ports::Header().CurrencyShake(moneyLike ? "money" : "coin");
        ports::Sound().PlayAudio(type == RewardType::Money ? "AddMoney" : "AddCoin");
    };
    // With no particle component the arrival runs directly, because the payment depends on it.
    if (particles)
        particles->ItemFlyEffect(kind, fromWorld, n, target, effectLayer.get(), arrive);
    else
        arrive();
}

// Settles currentReward when its icons arrive. Coins, tools and gold are paid here through the
// same grant that PayHeld uses, which also clears the held prize.
void TurnplateSystem::ClaimReward(bool fromStageGift) {
    const CurrentRewardConfig& r = currentReward;
    const HeldPrize prize{r.Type, r.Count, fromStageGift};
    switch (r.Type) {
        case RewardType::DiamondOrCoin:
            // The coin event is sent only after a successful grant, and not for stage gifts, whose
            // coins go to the piggy bank.
            if (RewardGrants::Apply(TurnplatePrize::GrantOf(prize)) && !fromStageGift)
                M_EventManager::Instance().DispatchEvent(M_EventID::ChangeCoin);
            break;
        case RewardType::Money:
            // Paid when the prize popup counted it up; the counters catch up now.
            ports::Header().UpdateCoinAndMoney(0.f);
            break;
        case RewardType::RefreshTools:
        case RewardType::RotateTools:
        case RewardType::UndoTools:
            RewardGrants::Apply(TurnplatePrize::GrantOf(prize));
            ports::RewardScreenHost().RefreshToolButtons();
            break;
        case RewardType::Gold:
            RewardGrants::Apply(TurnplatePrize::GrantOf(prize));
            break;
        case RewardType::AmazonCard:
        case RewardType::SephoraCard:
            // No grant is applied for cards at this point; this just shows the amount in the
            // header, except in PHP.
            if (I18NManager::area != Area::PHP && CurrencyHeader::ins)
                CurrencyHeader::ins->ShowAmazonOrSephore(r.Count, r.Type);
            break;
        default:
            break;
    }
}

// Counts refusals in a cycle of four: the 2nd and 4th show an interstitial, the 3rd makes the next
// wheel advanced once 4 spins are counted, and the 4th sets the count back to 0.
void TurnplateSystem::OnClickNothanks() {
    if (!isRunning || spinning_) return;
    ports::Sound().PlayAudio("ButtonClick");
    // Disabled first, so a second tap cannot count as another refusal.
    Interactable(btnNoThanks, false);
    Interactable(btnClose, false);
    ++clickNothanksTimes;
    // Tested before the reset below, or the 4th refusal would be lost to it.
    if (clickNothanksTimes % 2 == 0) ports::RewardScreenHost().ShowInterstitial(kIvTurnplateClose);
    if (clickNothanksTimes > 3) clickNothanksTimes = 0;
    Close();
}

// There is nothing to pay: for an empty or zero prize Hold has already stored an empty line.
void TurnplateSystem::OnClickOk() {
    if (!isRunning || spinning_) return;
    ports::Sound().PlayAudio("ButtonClick");
    Close();
}

// The shared way out for refusals, OK and flown prizes. It hides the buttons, stops the pending
// animations, releases the running flags and then tells the window stack.
void TurnplateSystem::Close() {
    for (ObjectRef* b : {&btnFree, &btnAd, &btnNoThanks, &btnClose, &btnOk}) Shown(*b, false);
    HandHint(nullptr);
    // Also cancels the two-second call that shows the refusal buttons, which could otherwise fire
    // into a later opening.
    Tweens::kill(gameObject());
    if (popup) Tweens::kill(*popup);
    // From the day's fifth video spin on, unless the rating is finished or was already opened
    // today.
    if (UserData::TodayUsedTurnplateCount() > 4 && !UserData::AppraiseFinished() &&
        !UserData::TodayAppraiseOpened())
        ports::Rating().Open("Turnplate");
    // Released before the window stack is told, since ShowNow turns an opening away while
    // isRunning is set.
    isRunning = false;
    spinning_ = false;
    gameObject().setActive(false);
    ports::Windows().Closed(gameObject());
    ports::RewardScreenHost().HidePopBanner();
    const int spins = UserData::UseTurnplateTimes();
    const bool usd = I18NManager::area == Area::USD;
    // The cash-out hint comes with a close at exactly 1 counted spin in USD, or 4 elsewhere.
    // Clearing the flag keeps it from showing again at the same count.
    if (((usd && spins == 1) || (!usd && spins == 4)) && UserData::FirstOpenMoneyTiXian()) {
        UserData::FirstOpenMoneyTiXian(false);
        ports::QuickCashOutHint().ShowPeiPaiAo(false);
        ports::RewardScreenHost().TiXianTipAnim();
    }
    isFormStageGift = false;
}

}  // namespace corvel
