/*
 * Runs the scripted tutorial as coroutines over the live board. Help waits until the board and the
 * loading screen are ready, then HelpNextStep sets up the step stored in UserData, and the round
 * calls it again after the refresh and the turn. A set-up first clears the old hand, locks and
 * tool states, then applies what the step's data asks for. shownStep_ links the parts: guide cells
 * and the repeated hand work from it, and -1 means no step is on show. A finished, skipped or
 * unplayable tutorial goes through StartEndTutorials, whose endStarted_ flag then blocks further
 * set-ups.
 */
#include "puzzle/Tutorial.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/BlockCell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/TutorialsSkip.h"
#include "engine/SharedInstance.h"
#include "engine/UiBuild.h"

namespace corvel {

namespace {

// The mode whose stored best score the end sequence sets back to 0.
constexpr const char* kMode = GameModeName(GameMode::classic);

void Stretch(GameObject& o) {
    o.stretchToParent();
}

// Also false when no round exists. Both the entry and the step sequence test this first, so
// outside the help state they finish without touching the board.
bool InHelp() {
    return GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Help;
}

double Now() {
    return Engine::instance().time().time();
}

// Null when the cell has no object or the object has no collider, so callers test the result
// before switching it.
BoxCollider2D* TouchAreaOf(BlockData& d) {
    if (!d.cell) return nullptr;
    return d.cell->gameObject().getComponent<BoxCollider2D>();
}

// The direct child of `screen` that holds `o`, or null.
GameObject* ChildHolding(GameObject& screen, GameObject* o) {
    // Climbs from `o` towards the root. With screen > A > B > board it returns A; a null `o`, or
    // one outside the screen, runs out of parents and gives null.
    for (; o && o->parent(); o = o->parent())
        if (o->parent() == &screen) return o;
    return nullptr;
}

}  // namespace

// ---- Building

Tutorial* Tutorial::Build(GameObject& playScreen) {
    Scene& scene = Engine::instance().scene();

    // The catcher lies under the board, so everything the steps use stays above it. A layout
    // that brings its own keeps it.
    GameObject* catcher = playScreen.findDeep("btnTutorialsBg");
    if (!catcher) {
        catcher = scene.createObject("btnTutorialsBg", &playScreen);
        Stretch(*catcher);
        auto* shade = catcher->addComponent<Image>();
        shade->sprite = "mask";
        // The shade is invisible. Unlike the hand images below, it keeps raycastTarget at its
        // default, because it is there to take taps.
        shade->color = Color::black().withAlpha(0.f);
        GameObject* boardObj = playScreen.findDeep("QuadrelManager");
        // Sibling order counts among children of one parent and the board may be nested deeper, so
        // the index comes from the screen's direct child that holds it. With that child at index
        // 3, the catcher takes 3 and the child moves up to 4.
        if (GameObject* holder = ChildHolding(playScreen, boardObj))
            catcher->setSiblingIndex(holder->siblingIndex());
        else
            catcher->setAsFirstSibling();
    }
    // A pressed scale of 1 keeps the full-screen catcher from changing size under a tap. The click
    // handler is added in awake.
    if (!catcher->getComponent<Button>()) catcher->addComponent<Button>()->pressedScale = 1.f;

    GameObject* layer = scene.createObject("TutorialLayer", &playScreen);
    Stretch(*layer);
    layer->setAsLastSibling();

    GameObject* hand = playScreen.findDeep("helpHand");
    // A layout that brings its own hand gets no ripple made here, so spinHandTip can stay null and
    // its users check for it.
    if (!hand) {
        GameObject* ripple = scene.createObject("spinHandTip", layer);
        ripple->rect().sizeDelta = {150, 150};
        auto* rippleImg = ripple->addComponent<Image>();
        rippleImg->sprite = "tap_ripple";
        // The ripple and the hand lie over the pieces and cells they point at, so neither may take
        // the touch meant for those.
        rippleImg->raycastTarget = false;
        ripple->setActive(false);

        hand = scene.createObject("helpHand", layer);
        hand->rect().sizeDelta = {120, 120};
        hand->rect().pivot = {0.3f, 0.85f};  // the fingertip sits on the point
        auto* handImg = hand->addComponent<Image>();
        handImg->sprite = "hand";
        handImg->raycastTarget = false;
        hand->setActive(false);
    }

    // The tap ripple goes under the hand that taps it.
    GameObject* tapRipple = playScreen.findDeep("spinHandTip");
    // Sibling indices can be compared under a shared parent only, hence the parent test before the
    // order is changed.
    if (tapRipple && tapRipple->parent() == hand->parent() &&
        tapRipple->siblingIndex() > hand->siblingIndex())
        tapRipple->setSiblingIndex(hand->siblingIndex());

    // The step's instruction (placed under the board when shown): it stays until the first drag.
    GameObject* instruction = scene.createObject("TutorialInstruction", layer);
    instruction->rect().sizeDelta = {1000, 56};
    auto* strip = instruction->addComponent<Image>();
    strip->color = Color(0.05f, 0.06f, 0.16f, 0.92f);
    strip->raycastTarget = false;
    Text* line = UiBuild::AddText(*instruction, "Text", "", 36, {0, 0}, {960, 52});
    // Translations differ in length, so the text may shrink from 36 down to 20 to stay inside the
    // strip.
    line->bestFit = true;
    line->minSize = 20;
    instruction->setActive(false);

    TutorialsSkip* skip = TutorialsSkip::Build(*layer);

    // The component sits on the layer, a child of the play screen. That is why awake searches from
    // its parent: the catcher and the board are outside the layer.
    auto* tutorial = layer->addComponent<Tutorial>();
    tutorial->btnTutorialsBg = catcher;
    tutorial->tutorialsSkip = skip;
    tutorial->helpHand = hand;
    tutorial->instruction = instruction;
    if (!tutorial->spinHandTip) tutorial->spinHandTip = playScreen.findDeep("spinHandTip");
    // Stays hidden until HelpSequence switches it on, so a normal round is played without it.
    catcher->setActive(false);
    return tutorial;
}

void Tutorial::awake() {
    ClaimSharedInstance(ins, this);
    if (spBlockGuide.empty()) spBlockGuide = PuzzleSprites::spBlockGuide;
    GameObject* screen = gameObject().parent() ? gameObject().parent() : &gameObject();
    // Lookups by name fill just the parts that are still null, so a part that was already assigned
    // is kept.
    if (!btnTutorialsBg) btnTutorialsBg = screen->findDeep("btnTutorialsBg");
    if (!helpHand) helpHand = screen->findDeep("helpHand");
    if (!spinHandTip) spinHandTip = screen->findDeep("spinHandTip");
    if (!tutorialsSkip)
        if (GameObject* s = screen->findDeep("TutorialsSkip"))
            tutorialsSkip = s->getComponent<TutorialsSkip>();
    if (btnTutorialsBg)
        if (auto* b = btnTutorialsBg->getComponent<Button>())
            b->onClick.add([this] { ShowTutorialsError(); });
    // An instance that does not hold the shared slot leaves the skip control alone; otherwise a
    // skip would end a tutorial the round is not talking to.
    if (ins == this) WireSkip();
}

void Tutorial::onDestroy() {
    // An instance that does not hold the slot must not release it for the one that does.
    if (ins != this) return;
    ReleaseSharedInstance(ins, this);
}

void Tutorial::WireSkip() {
    // Assigned, not added: wiring again replaces the handler, so one skip makes one call.
    if (tutorialsSkip) tutorialsSkip->onSkip = [this] { StartEndTutorials(); };
}

// ---- The sequence

bool Tutorial::Running() const {
    // Ended() turns true as soon as the end is started, while this stays true until the end
    // sequence has run out.
    return !helpTask_.done() || !stepTask_.done() || !endTutorialsCoroutine.done();
}

void Tutorial::Help() {
    ++helpStarts_;
    // Both older sequences are stopped before a restart, so a delayed part of one cannot change
    // the board under the new one.
    helpTask_.stop();
    stepTask_.stop();
    if (endStarted_) {
        // A clear that began before a skip counts its step after the end has written "finished".
        if (UserData::HelpStep() > TutorialSteps::kFinished) UserData::HelpStep(TutorialSteps::kFinished);
        return;
    }
    helpTask_ = Engine::instance().startCoroutine(&gameObject(), HelpSequence());
}

Task Tutorial::HelpSequence() {
    if (!InHelp()) co_return;
    // Noted before the waits for comparison after them. If it is 0 here and HelpNextStep runs in
    // the meantime, stepRuns_ is 1 and the last line does nothing.
    const int stepRunsAtEntry = stepRuns_;
    // The steps write into the cells of BlockList, so they must exist first. The shared instance
    // is read again at each check, which lets a board created later be picked up.
    co_await WaitUntil([] { return QuadrelManager::ins && !QuadrelManager::ins->BlockList.empty(); });
    co_await WaitUntil([] { return ports::Shell().LoadingClosed(); });
    if (btnTutorialsBg) btnTutorialsBg->setActive(true);
    if (tutorialsSkip) tutorialsSkip->gameObject().setActive(true);
    co_await WaitSeconds(1.0);
    // A refresh or a turn in the meantime has already set up the next step; running it again
    // would deal the tray anew under a piece the player may be holding.
    if (stepRuns_ == stepRunsAtEntry) HelpNextStep();
}

void Tutorial::HelpNextStep() {
    // Stops a set-up that is still waiting; otherwise its slots or hand could be applied on top of
    // the newer step.
    stepTask_.stop();
    if (endStarted_) return;
    ++stepRuns_;
    stepTask_ = Engine::instance().startCoroutine(&gameObject(), HelpNextStepSequence());
}

// Resets first, then branches on the stored step. Steps 0 to 3 go through LayOutStep for board,
// tray, slots and locks; steps 4 to 6 keep the board and tray they find and change the hand and
// the open slots.
Task Tutorial::HelpNextStepSequence() {
    if (!InHelp()) co_return;
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    int step = UserData::HelpStep();
    // USD and ID stop after step 0.
    const int effective = TutorialSteps::EffectiveStep(I18NManager::area, step);
    // The mapped step is written back, so later readers of the stored value work with the same
    // step as this set-up.
    if (effective != step) {
        UserData::HelpStep(effective);
        step = effective;
    }
    // Everything locked until the step unlocks what it teaches.
    SetToolsInteractable(false, false);
    StopToolAnimations();
    HideHelpAnim();
    Unlock_All_Quadrel();
    // While the step is being rebuilt, guide marking and requests to show the hand again find no
    // step and do nothing.
    shownStep_ = -1;
    if (step < 0) step = 0;
    const TutorialStep& s = TutorialSteps::Get(step);

    // Past the last step, or a board the step cannot be played on: the tutorial ends.
    if (step >= 7) {
        co_await NextFrame();
        StartEndTutorials();
        co_return;
    }
    // Without a board manager the test runs on an occupancy of 0, as for an empty board.
    if (TutorialSteps::EndsEarly(step, QuadrelManager::ins ? QuadrelManager::ins->Occupancy() : 0)) {
        Debug::Log("tutorial step " + std::to_string(step) + " cannot be played on this board; ending it");
        StartEndTutorials();
        co_return;
    }
    switch (step) {
        case 0:
        case 1:
            // The old pieces go before the tip, so the tray offers nothing to drag during the
            // second before the step's own pieces are dealt.
            if (tray) tray->Clear_All_Quadrel();
            ShowTip(s.tip);
            co_await WaitSeconds(1.0);
            co_await LayOutStep(s, s, step);
            // Has to follow LayOutStep, which sets shownStep_; with that still at -1 no cell would
            // be marked.
            SetHelpBlockShadow();
            RunStepHand(s);
            break;
        case 2:
            if (tray) tray->Clear_All_Quadrel();
            ShowTip(s.tip);
            SetToolsInteractable(true, false);
            co_await WaitSeconds(1.0);
            co_await LayOutStep(s, s, step);
            // Runs until the next set-up or the end sequence calls StopToolAnimations.
            StartRefreshPulse();
            RunStepHand(s);
            break;
        case 3:
            if (tray) tray->Clear_All_Quadrel();
            // Refresh answers from the moment step 2 shows its tip; pressed before step 2 laid
            // its board, step 3 would be left on an empty one. Normally this fills nothing.
            co_await LayOutStep(TutorialSteps::Get(2), s, step);
            SetHelpBlockShadow();
            RunStepHand(s);
            break;
        case 4:
            ShowTip(s.tip);
            // Set by hand here and in steps 5 and 6, because they do not pass through LayOutStep.
            shownStep_ = step;
            RunStepHand(s);
            Unlock_All_Quadrel();
            co_await WaitSeconds(1.0);
            // Until this point the slots keep the lock state they had; the hand has been on show
            // for a second when they change.
            ApplySlots(s);
            break;
        case 5:
            shownStep_ = step;
            SetHelpBlockShadow();
            RunStepHand(s);
            co_await WaitSeconds(1.0);
            ApplySlots(s);
            break;
        case 6:
            shownStep_ = step;
            SetHelpBlockShadow();
            RunStepHand(s);
            co_await WaitSeconds(1.0);
            ApplySlots(s);
            // Before the move: an app closed from here on comes back at the refresh step.
            UserData::HelpStep(7);
            break;
        default:
            break;
    }
}

// The board must come before the locks: Lock_Quadrel skips filled cells, so locking first would
// also lock cells the board is about to fill. shownStep_ is set last, after the frame's wait, so a
// step stopped during it does not count as shown.
Task Tutorial::LayOutStep(const TutorialStep& board, const TutorialStep& step, int index) {
    ApplyBoard(board);
    ApplyTray(step);
    ApplySlots(step);
    ApplyLocks(step);
    co_await NextFrame();
    shownStep_ = index;
}

void Tutorial::ApplyBoard(const TutorialStep& step) {
    // A step without a board leaves the cells as they are.
    if (!step.board) return;
    // The data gives first and last row, the callee takes the first row and how many follow. Rows
    // 2 to 4 become 2 and 2, and columns are converted the same way.
    for (const CellBlock& b : *step.board)
        Place_Object_2(b.firstRow, b.lastRow - b.firstRow, b.firstColumn, b.lastColumn - b.firstColumn);
}

void Tutorial::ApplyTray(const TutorialStep& step) {
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray || !step.tray) return;
    for (int s = 0; s < 3; ++s) tray->Refresh_Quadrel_2(s, (*step.tray)[static_cast<std::size_t>(s)]);
}

void Tutorial::ApplySlots(const TutorialStep& step) {
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray || !step.slotsOpen) return;
    // The data says which slots are open but the call takes "locked", hence the negation: open,
    // closed, closed is passed as false, true, true.
    for (int s = 0; s < 3; ++s) tray->Lock_Quadrel_Drag(s, !(*step.slotsOpen)[static_cast<std::size_t>(s)]);
}

void Tutorial::ApplyLocks(const TutorialStep& step) {
    // An empty list leaves the whole board open, since the set-up has unlocked it beforehand.
    for (const CellBlock& b : step.lockedCells)
        Lock_Quadrel(b.firstRow, b.lastRow - b.firstRow, b.firstColumn, b.lastColumn - b.firstColumn);
}

void Tutorial::StartEndTutorials() {
    if (endStarted_) return;
    // Set before the coroutine starts and not cleared again in this class, so a skip and a last
    // step that both ask for the end give one end sequence.
    endStarted_ = true;
    endTutorialsCoroutine = Engine::instance().startCoroutine(&gameObject(), EndTutorials());
}

Task Tutorial::EndTutorials() {
    // The step sequence may be the caller; stopping it takes effect when it next waits.
    stepTask_.stop();
    helpTask_.stop();
    co_await WaitSeconds(0.1);
    if (tutorialsSkip) tutorialsSkip->gameObject().setActive(false);
    if (btnTutorialsBg) btnTutorialsBg->setActive(false);
    // Called for its effect of hiding the instruction line; no drag is involved.
    OnDragStarted();
    UserData::HelpStep(TutorialSteps::kFinished);
    HideHelpAnim();
    shownStep_ = -1;
    GamePlayer* gp = GamePlayer::ins;
    // Leaving the help state also makes a step sequence that starts later return at once.
    if (gp) gp->SetGameState(GameState::Play);
    SetToolsInteractable(true, true);
    StopToolAnimations();
    // Points made on the prepared boards must not stand as a record. The stored value and the
    // round's own copy are both reset, or the two would disagree.
    UserData::SetBestScoreByGameMode(kMode, 0);
    if (gp) gp->BestScore = 0;
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (tray) {
        tray->Reset_Game();
        // Undoes the slot locks left by ApplySlots; the cell locks are lifted separately below.
        // The restart comes last, so the new round begins with both released.
        tray->Lock_All_Quadrel(false);
    }
    Unlock_All_Quadrel();
    if (gp) gp->Restart_Game();
}

// ---- Board cells

BoardBits Tutorial::GuideCells() const {
    BoardBits bits = 0;
    const QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return 0;
    for (const BlockData& d : boardMgr->BlockList) {
        if (!board::InBoard(d.rowId, d.columnId) || d.isFilled || !d.filledImg) continue;
        if (d.filledImg->sprite == spBlockGuide) bits |= board::Bit(board::CellId(d.rowId, d.columnId));
    }
    return bits;
}

void Tutorial::SetHelpBlockShadow() {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr || shownStep_ < 0) return;
    const BoardBits guide = TutorialSteps::Get(shownStep_).GuideBits();
    for (BlockData& d : boardMgr->BlockList) {
        // A filled cell keeps its block image, so a guide cell that already holds a block is not
        // painted over.
        if (d.isFilled || !d.filledImg || !board::InBoard(d.rowId, d.columnId)) continue;
        if (!board::Test(guide, board::CellId(d.rowId, d.columnId))) continue;
        d.filledImg->sprite = spBlockGuide;
        d.filledImg->color = Color::white();
    }
}

bool Tutorial::IsCellLocked(int row, int column) const {
    // The board test comes first, so no bit is looked up for a position outside it.
    return board::InBoard(row, column) && board::Test(locked_, board::CellId(row, column));
}

// Both bounds are inclusive and the extra counts come on top of the first line: (2, 0, 3, 1)
// covers cells (2, 3) and (2, 4), and zeros cover a single cell.
void Tutorial::Lock_Quadrel(int firstRow, int extraRows, int firstColumn, int extraColumns) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return;
    for (int r = firstRow; r <= firstRow + extraRows; ++r) {
        for (int c = firstColumn; c <= firstColumn + extraColumns; ++c) {
            BlockData* d = boardMgr->At(r, c);
            if (!d || d->isFilled) continue;
            // A cell without its touch area cannot take a piece's reference point.
            if (BoxCollider2D* area = TouchAreaOf(*d)) area->setEnabled(false);
            // Recorded even for a cell without a collider, so IsCellLocked still answers for it.
            locked_ |= board::Bit(board::CellId(r, c));
        }
    }
}

// Clears the mask before looking for a board, so it is empty even when there is none. Colliders
// are enabled across the whole board, not just on the cells in the mask.
void Tutorial::Unlock_All_Quadrel() {
    locked_ = 0;
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return;
    for (BlockData& d : boardMgr->BlockList)
        if (BoxCollider2D* area = TouchAreaOf(d)) area->setEnabled(true);
}

void Tutorial::Place_Object_2(int firstRow, int extraRows, int firstColumn, int extraColumns) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr) return;
    for (int r = firstRow; r <= firstRow + extraRows; ++r) {
        for (int c = firstColumn; c <= firstColumn + extraColumns; ++c) {
            BlockData* d = boardMgr->At(r, c);
            // Skipping filled cells leaves blocks already on the board untouched and lets the same
            // block be placed twice without effect.
            if (!d || d->isFilled) continue;
            d->isFilled = true;
            d->isShadow = true;
            boardMgr->ShowOccupied(*d);
        }
    }
}

// ---- The hand

Vec2 Tutorial::SlotWorld(int slot) {
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray || slot < 0 || slot > 2) return {};
    QuadrelContainer* c = tray->nextBlockContainers[static_cast<std::size_t>(slot)];
    return c ? c->gameObject().worldCenter() : Vec2{};
}

Vec2 Tutorial::CellWorld(int row, int column) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    BlockData* d = boardMgr ? boardMgr->At(row, column) : nullptr;
    return d ? boardMgr->CellWorld(*d) : Vec2{};
}

// Looked up again on each call through the current round. Null when the round, the object or its
// Button is missing, and callers then skip that tool.
Button* Tutorial::ToolButton(bool refresh) {
    GamePlayer* gp = GamePlayer::ins;
    if (!gp) return nullptr;
    GameObject* o = refresh ? gp->btn_refresh.get() : gp->btn_rotate.get();
    return o ? o->getComponent<Button>() : nullptr;
}

void Tutorial::RunStepHand(const TutorialStep& step) {
    switch (step.hand) {
        case TutorialHand::Drag:
            ShowHideHelpHand(true, SlotWorld(step.handSlot), CellWorld(step.handRow, step.handColumn));
            break;
        case TutorialHand::TapRefresh:
            if (Button* b = ToolButton(true)) ShowHelpHandAnim(b->gameObject().worldCenter());
            break;
        case TutorialHand::TapSlot:
            ShowHelpHandAnim(SlotWorld(step.handSlot));
            break;
        case TutorialHand::None:
            HideHelpAnim();
            break;
    }
}

void Tutorial::ShowTutorialsHelpHand(bool show) {
    if (!show) {
        HideHelpAnim();
        return;
    }
    // Starts the hand's animation from its beginning; with no step on show the request is dropped.
    if (shownStep_ >= 0) RunStepHand(TutorialSteps::Get(shownStep_));
}

// Hiding covers both hand and ripple, but showing brings up the hand alone. ShowHelpHandAnim adds
// the ripple itself, so the dragging hand has none.
void Tutorial::Show_Help_Hand(bool show) {
    if (helpHand) helpHand->setActive(show);
    if (!show && spinHandTip) spinHandTip->setActive(false);
}

bool Tutorial::HandShown() const {
    return helpHand && helpHand->activeInHierarchy();
}

void Tutorial::HideHelpAnim() {
    if (helpHandSeq) helpHandSeq->kill();
    helpHandSeq.reset();
    if (helpHand) {
        Tweens::kill(*helpHand);
        // A tap stopped halfway can leave the hand at up to 1.2 times its size. Its alpha is not
        // restored here, because both show methods set the colour themselves.
        helpHand->setLocalScale(1.f);
    }
    if (spinHandTip) Tweens::kill(*spinHandTip);
    tapping_ = false;
    Show_Help_Hand(false);
}

void Tutorial::ShowHideHelpHand(bool show, Vec2 fromWorld, Vec2 toWorld) {
    HideHelpAnim();
    if (!show || !helpHand) return;
    Image* img = helpHand->getComponent<Image>();
    Show_Help_Hand(true);
    helpHand->setWorldPosition(fromWorld);
    // The hand is active from the start but transparent, so it appears at the starting point only
    // after the first half second.
    if (img) img->color = Color::white().withAlpha(0.f);
    auto seq = Tweens::sequence();
    seq->appendInterval(0.5f);
    if (img) seq->append(Tweens::fade(*img, 1.f, 0.1f)->setEase(Ease::Linear));
    seq->appendInterval(0.3f);
    seq->append(Tweens::moveWorld(*helpHand, toWorld, 1.f)->setEase(Ease::InOutQuad));
    seq->appendInterval(0.3f);
    if (img) seq->append(Tweens::fade(*img, 0.f, 0.1f)->setEase(Ease::Linear));
    seq->appendInterval(2.f);
    seq->setLoops(-1, LoopType::Restart);
    seq->setTarget(helpHand);
    helpHandSeq = seq;
}

void Tutorial::ShowHelpHandAnim(Vec2 world) {
    HideHelpAnim();
    if (!helpHand) return;
    Show_Help_Hand(true);
    helpHand->setWorldPosition(world);
    // A dragging hand may have been stopped while transparent, so full alpha is restored before
    // tapping.
    if (Image* img = helpHand->getComponent<Image>()) img->color = Color::white();
    if (spinHandTip) {
        spinHandTip->setActive(true);
        spinHandTip->setWorldPosition(world);
    }
    tapping_ = true;
    auto seq = Tweens::sequence();
    // One tap takes 0.7 s: 0.3 growing to 1.2, 0.2 held and 0.2 back to 1. It ends at the scale it
    // began with, so the restart does not jump.
    seq->append(Tweens::scale(*helpHand, 1.2f, 0.3f)->setEase(Ease::InSine));
    seq->appendInterval(0.2f);
    seq->append(Tweens::scale(*helpHand, 1.f, 0.2f)->setEase(Ease::OutSine));
    seq->setLoops(-1, LoopType::Restart);
    seq->setTarget(helpHand);
    helpHandSeq = seq;
}

// ---- Tools and tips

void Tutorial::SetToolsInteractable(bool refresh, bool rotate) {
    if (Button* b = ToolButton(true)) b->interactable = refresh;
    if (Button* b = ToolButton(false)) b->interactable = rotate;
}

void Tutorial::StopToolAnimations() {
    for (bool refresh : {true, false}) {
        Button* b = ToolButton(refresh);
        if (!b) continue;
        Tweens::kill(b->gameObject());
        // Killing the pulse leaves the button at whatever size it had reached.
        b->gameObject().setLocalScale(1.f);
    }
}

void Tutorial::StartRefreshPulse() {
    Button* b = ToolButton(true);
    if (!b) return;
    GameObject& o = b->gameObject();
    // Ending an earlier tween first keeps repeated calls from stacking two pulses on one button.
    Tweens::kill(o);
    o.setLocalScale(1.f);
    // Yoyo plays the growth backwards on alternate loops, so after the 0.5 s delay a full swell
    // and return takes 0.6 s.
    Tweens::scale(o, 1.2f, 0.3f)->setDelay(0.5f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
}

bool Tutorial::RefreshPulsing() const {
    Button* b = ToolButton(true);
    // Tests for a tween on the button's object, whatever started it, so it is not limited to the
    // pulse.
    return b && Tweens::manager().isTweening(&b->gameObject());
}

// The text goes out twice: as a tip that lasts kTipSeconds and on the instruction line, which
// stays until a drag or the end. A null term leaves the previous line and timer as they are.
void Tutorial::ShowTip(const char* term) {
    if (!term) return;
    const std::string text = LocalizationManager::Instance().GetTermTranslation(term);
    ports::Shell().ShowTip(text, kTipSeconds);
    errorTipUntil_ = Now() + kTipSeconds;
    if (GameObject* o = instruction.get()) {
        if (GameObject* t = o->find("Text"))
            if (auto* label = t->getComponent<Text>()) label->text = text;
        // Under the board and the ticker's band under it, wherever the screen's shape put the
        // board (the layer spans the screen, the board does not).
        if (QuadrelManager* board = QuadrelManager::ins) {
            const GameObject& b = board->gameObject();
            const Rect r = b.localRect();
            // The point is the middle of the board's lower edge, moved 92 board units down: for a
            // rectangle with x -500, y -500 and width 1000 it is (0, -592). Converting from local
            // space includes the board's own position and scale.
            o->setWorldPosition(b.localToWorld({r.x + r.w * 0.5f, r.y - 92.f}));
        }
        o->setActive(true);
    }
}

void Tutorial::OnDragStarted() {
    if (GameObject* o = instruction.get()) o->setActive(false);
}

void Tutorial::ShowTutorialsError() {
    // One tip at a time: a tap while any tip is up adds nothing. Without the tip manager
    // (a bare play screen) the tutorial's own tips are timed here.
    if (const std::optional<bool> showing = ports::Shell().TipsShowing()) {
        if (*showing) return;
    } else if (Now() < errorTipUntil_) {
        return;
    }
    errorTipUntil_ = Now() + kTipSeconds;
    ports::Shell().ShowTip(LocalizationManager::Instance().GetTermTranslation(kErrorTip), kTipSeconds);
}

}  // namespace corvel
