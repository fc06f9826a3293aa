/*
 * Follows a game's score past five milestones and drives the gift button and the bar for each one.
 * StartGame deals the gifts and sets the first target; AddScore then marks each passed gift
 * receivable and presses its button in code. The button shakes, and when the shake completes it
 * opens the wheel and reports back through ReceivedStageGift. Gift state lives in the manager's
 * array, which buttons reach through the shared instance, while each button remembers the state it
 * last drew. SetProgressBar may come before or after StartGame, since it redraws from the current
 * values.
 */
#include "economy/stagegift/StageGiftMgr.h"

#include <algorithm>

#include "economy/core/CarrierPorts.h"
#include "economy/core/RewardAnims.h"
#include "economy/core/RewardLedger.h"
#include "economy/stagegift/StageGiftTable.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "util/Math.h"

namespace corvel {

namespace {

// Kind and amount are rolled separately, each split into near-equal thirds: 0 to 32, 33 to 65, and
// the rest.
StageGiftType DrawTool(int& amount) {
    const int r = Math::Random(0, 100);
    const StageGiftType type = r <= 32   ? StageGiftType::ITEM_FRESH
                               : r <= 65 ? StageGiftType::ITEM_ROTATE
                                         : StageGiftType::ITEM_UNDO;
    const int a = Math::Random(0, 100);
    amount = a <= 32 ? 1 : (a <= 65 ? 2 : 3);
    return type;
}

}  // namespace

void StageGiftMgr::awake() {
    ClaimSharedInstance(ins, this);
    for (int i = 0; i < 5; ++i) gifts[static_cast<std::size_t>(i)].index = i;
}

void StageGiftMgr::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// Returns the first band whose upper limit, itself included, holds the balance. 3 means above all
// three limits, or no table.
int StageGiftMgr::CoinBand(int coinBalance) {
    const StageGiftTable* t = StageGiftTableGet();
    if (!t) return 3;
    for (int b = 0; b < 3; ++b)
        if (coinBalance <= t->coinBands[static_cast<std::size_t>(b)]) return b;
    return 3;
}

StageGift StageGiftMgr::DrawGift(int index, int coinBalance) {
    StageGift g;
    g.index = index;
    g.state = StageGiftState::UNCOMPLETE;
    const int band = CoinBand(coinBalance);
    // Only the two lowest balance bands can get coins, at about four in five; otherwise the first
    // content is a tool like the second. CoinBand returns 3 without a table, so the table read
    // below needs no null check of its own.
    if (band <= 1 && Math::Random(0, 100) < 80) {
        const StageGiftTable::Range r = StageGiftTableGet()->coins[band][std::clamp(index, 0, 4)];
        g.giftType1 = StageGiftType::COIN;
        g.num1 = Math::Random(r.min, r.max);
    } else {
        g.giftType1 = DrawTool(g.num1);
    }
    g.giftType2 = DrawTool(g.num2);
    return g;
}

void StageGiftMgr::StartGame() {
    const StageGiftTable* table = StageGiftTableGet();
    if (!table) return;  // no table (logged at its load): the bar stays idle
    giftIndex = 0;
    score = 0;
    preLvScore = 0;
    nextLvScore = table->scores[0];
    const int coins = UserData::Coin();
    for (int i = 0; i < 5; ++i) gifts[static_cast<std::size_t>(i)] = DrawGift(i, coins);
    RefreshButtons();
    UpdateData();
}

void StageGiftMgr::AddScore(int points) {
    const StageGiftTable* table = StageGiftTableGet();
    if (!table) return;
    score += points;
    // A loop, because one gain can pass several milestones: with targets 100 and 250, going from
    // 90 to 260 passes both in one call.
    while (giftIndex <= 4 && score >= nextLvScore) {
        StageGift& gift = gifts[static_cast<std::size_t>(giftIndex)];
        if (gift.state == StageGiftState::UNCOMPLETE) {
            // Must be set before OnClick, which does nothing more than play its sound for a gift
            // in another state.
            gift.state = StageGiftState::CAN_RECEIVE;
            if (giftIndex < static_cast<int>(buttons.size()) && buttons[static_cast<std::size_t>(giftIndex)])
                buttons[static_cast<std::size_t>(giftIndex)]->OnClick();
            else
                ReceivedStageGift(gift);  // no button to press: the wheel is not offered
        }
        ++giftIndex;
        preLvScore = table->scores[static_cast<std::size_t>(giftIndex - 1)];
        // After the fifth milestone giftIndex is 5, so this reads scores[5]: the table must hold
        // an entry beyond the five targets.
        nextLvScore = table->scores[static_cast<std::size_t>(giftIndex)];
        RefreshButtons();
        UpdateData();
    }
}

void StageGiftMgr::UpdateData() {
    if (giftIndex <= 4) {
        // Every milestone covers a fifth of the bar, however many points it takes. With giftIndex
        // 2, limits 100 and 200 and a score of 150, progress is 0.4 + 0.1 = 0.5. The minimum of 1
        // prevents a division by zero when two limits are equal.
        const int span = std::max(1, nextLvScore - preLvScore);
        progress =
            static_cast<float>(giftIndex) * 0.2f +
            static_cast<float>(std::clamp(score - preLvScore, 0, span)) * 0.2f / static_cast<float>(span);
    } else {
        progress = 1.f;
    }
    if (!progressFill) return;
    if (fillTween_) fillTween_->kill();
    Image* fill = progressFill;
    ObjectRef marker = progressMarker;
    fillTween_ = Tweens::fill(*fill, progress, 1.f);
    // The marker moves when the fill has arrived, not along with it. Its x runs from -400 at an
    // empty bar to 400 at a full one, so a fill of 0.5 puts it at 0.
    fillTween_->onComplete([fill, marker] {
        if (GameObject* m = marker.get())
            m->setAnchoredPosition({fill->fillAmount * 800.f - 400.f, m->anchoredPosition().y});
    });
}

void StageGiftMgr::ReceivedStageGift(StageGift& gift) {
    gift.state = StageGiftState::RECEIVED;
    RefreshButtons();
}

void StageGiftMgr::RefreshButtons() {
    for (StageGiftButton* b : buttons)
        if (b) b->Refresh();
}

void StageGiftMgr::SetProgressBar(GameObject* progressObject) {
    if (!progressObject) return;
    if (GameObject* f = progressObject->findDeep("Fill")) progressFill = f->getComponent<Image>();
    progressMarker = progressObject->findDeep("Marker");
    buttons.clear();
    for (int i = 0; i < 5; ++i)
        if (GameObject* b = progressObject->findDeep(("StageGift_" + std::to_string(i)).c_str())) {
            auto* button = b->getComponent<StageGiftButton>();
            // An existing component is reused, so binding the same bar again does not add a second
            // one.
            if (!button) button = b->addComponent<StageGiftButton>();
            button->giftIndex = i;
            buttons.push_back(button);
        }
    RefreshButtons();
    UpdateData();
}

// ---- Buttons

void StageGiftButton::awake() {
    if (!icon) icon = gameObject().find("Icon");
    if (!pointer) pointer = gameObject().find("Pointer");
    if (auto* b = gameObject().getComponent<Button>()) b->onClick.add([this] { OnClick(); });
}

// Null without a manager or with an index outside 0 to 4, so callers have to check.
StageGift* StageGiftButton::gift() const {
    if (!StageGiftMgr::ins || giftIndex < 0 || giftIndex > 4) return nullptr;
    return &StageGiftMgr::ins->gifts[static_cast<std::size_t>(giftIndex)];
}

void StageGiftButton::OnClick() {
    ports::Sound().PlayAudio("ButtonClick");
    StageGift* g = gift();
    if (!g || g->state != StageGiftState::CAN_RECEIVE) return;
    // It stays receivable (pointer and pulse) while it shakes; a second press changes nothing.
    if (shake_ && shake_->isActive()) return;
    RewardLedger::Shown("StageGift");
    GameObject& o = gameObject();
    if (GameObject* rise = o.find("Rise")) {
        rise->setActive(false);
        rise->setActive(true);
    }
    // Taken before the shake starts, so the completion handler can put the button back exactly
    // where it stood.
    const Vec2 rest = o.localPosition();
    if (shake_) shake_->kill();
    ObjectRef self(&o);
    shake_ = Tweens::shakePosition(o, 1.f, 10.f, 10, 90.f, true);
    shake_->onComplete([self, rest] {
        // The object may be gone by the time the shake ends, hence the ObjectRef instead of a
        // captured this.
        GameObject* me = self.get();
        if (!me) return;
        me->setLocalPosition(rest);
        auto* button = me->getComponent<StageGiftButton>();
        StageGift* gift = button ? button->gift() : nullptr;
        // A new game dealt while it shook has its own gifts.
        if (!gift || gift->state != StageGiftState::CAN_RECEIVE) return;
        ports::Wheel().Show(TurnplateFrom::gameplay_top_stageGift, me->worldCenter(), true);
        // Received even when the wheel would not open (already open, rewards off).
        StageGiftMgr::ins->ReceivedStageGift(*gift);
    });
}

void StageGiftButton::Refresh() {
    StageGift* g = gift();
    // Skipping an unchanged state keeps the pulse running through the repeated RefreshButtons
    // calls. Both sides start as UNKNOW, so nothing is drawn until a game is dealt.
    if (!g || g->state == shown_) return;
    shown_ = g->state;
    GameObject& o = gameObject();
    Image* img = icon ? icon->getComponent<Image>() : o.getComponent<Image>();
    auto* button = o.getComponent<Button>();
    if (pulse_) {
        pulse_->kill();
        pulse_.reset();
        // The pulse can be stopped at any size, so the scale is set back to normal by hand.
        o.setLocalScale(1.f);
    }
    switch (shown_) {
        case StageGiftState::UNKNOW:
        case StageGiftState::UNCOMPLETE:
            if (img) {
                img->sprite = unopenedSprite;
                img->grey = false;
            }
            if (pointer) pointer->setActive(false);
            // Needed when a new game follows, because a received gift left the button disabled.
            if (button) button->interactable = true;
            break;
        case StageGiftState::CAN_RECEIVE: {
            if (img) {
                img->sprite = unopenedSprite;
                img->grey = false;
            }
            if (pointer) pointer->setActive(true);
            if (button) button->interactable = true;
            pulse_ = RewardAnims::Pulse(o, 1.2f, 1.1f);
            break;
        }
        case StageGiftState::RECEIVED:
            if (img) {
                img->sprite = openedSprite;
                img->grey = true;
            }
            if (pointer) pointer->setActive(false);
            if (button) button->interactable = false;
            break;
    }
}

}  // namespace corvel
