// GamePlayer: start-up of the play screen, round start and state, the move test, game over,
// revive and the banner calls. Dragging, clearing and the tools live in GamePlayer_*.cpp.
#include "puzzle/GamePlayer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Credit.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/RoundEvents.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/GameController.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/PuzzleLayout.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/ShakeCamera.h"
#include "puzzle/Tutorial.h"
#include "util/Math.h"

namespace corvel {

namespace {

const char* kMode = GameModeName(GameMode::classic);

// Passes a missing object or component on as null, which lets awake look up optional parts without
// checks of its own.
Text* TextIn(GameObject* o, const char* name) {
    GameObject* t = o ? o->findDeep(name) : nullptr;
    return t ? t->getComponent<Text>() : nullptr;
}

}  // namespace

// The orthographic size is half the visible height, hence the factor 2. With 7.4 the camera shows
// 14.8 units, so a reference height of 1920 would give about 129.7 canvas units each. The fallback
// also keeps a size of zero out of the division.
float GamePlayer::WorldUnit() {
    const Scene& scene = Engine::instance().scene();
    const float ortho = scene.cameraOrthoSize() > 0 ? scene.cameraOrthoSize() : 7.4f;
    return scene.referenceResolution().y / (2.f * ortho);
}

void GamePlayer::PlayCue(const std::string& cue) const {
    ports::Sound().PlayAudio(cue);
}

Vec2 GamePlayer::WorldOfObject(const char* name, Vec2 fallback) const {
    GameObject* o = Engine::instance().scene().find(name, false);
    return o ? o->worldCenter() : fallback;
}

// Looks up by name only what is not yet assigned, and leaves absent parts null for later code to
// test. The shared instance is claimed first, and start relies on the references gathered here.
void GamePlayer::awake() {
    ClaimSharedInstance(ins, this);
    DragPosOffset = PuzzleLayout::kDragPosOffset;
    GameObject& root = gameObject();
    auto find = [&](const char* name) { return root.findDeep(name); };
    if (!btn_rotate) btn_rotate = find("btn_rotate");
    if (!btn_refresh) btn_refresh = find("btn_refresh");
    if (!btn_undo) btn_undo = find("btn_undo");
    // The tool buttons' ad badges and count texts, when the layout did not assign them.
    if (GameObject* b = btn_rotate.get()) {
        if (!rotateAdTips) rotateAdTips = b->find("AdTips");
        if (!txtRotateCount) txtRotateCount = TextIn(b, "Text");
    }
    if (GameObject* b = btn_refresh.get()) {
        if (!refreshAdTips) refreshAdTips = b->find("AdTips");
        if (!txtRefreshCount) txtRefreshCount = TextIn(b, "Text");
    }
    if (!txtScore) txtScore = TextIn(&root, "txtScore");
    if (!txtBestScore) txtBestScore = TextIn(&root, "txtBestScore");
    if (!txtMaxinumTip) txtMaxinumTip = TextIn(&root, "txtMaxinumTip");
    if (!txtScorePopup) txtScorePopup = TextIn(&root, "txtScorePopup");
    if (!header) header = find("Header");
    // The layout position is remembered before start moves the header, so the lift is worked out
    // from the resting place and not from an already lifted one.
    if (header) headerRestY_ = header->anchoredPosition().y;
    if (!toolRow) toolRow = find("ToolRow");
    if (!board) board = find("QuadrelManager");
    // The order left, right, top, bottom has to match kPivots and the i < 2 test in
    // On_GameOver_Reset_Mask.
    const char* grey[4] = {"GrayLeft", "GrayRight", "GrayTop", "GrayBottom"};
    for (int i = 0; i < 4; ++i)
        if (!grayPanels[static_cast<std::size_t>(i)]) grayPanels[static_cast<std::size_t>(i)] = find(grey[i]);
    if (!darkMask)
        if (GameObject* m = find("DarkMask")) darkMask = m->getComponent<Image>();
    if (!encouragingTips)
        if (GameObject* e = find("EncouragingTips")) encouragingTips = e->getComponent<SkeletonAnimation>();
    if (!revivePanel)
        if (GameObject* p = find("GameOver_Revive")) revivePanel = p->getComponent<GameOver_Revive>();
    if (!gameOverScreen)
        if (GameObject* s = find("GameOver")) gameOverScreen = s->getComponent<GameOver>();
    if (!shakeCamera)
        if (GameObject* c = Engine::instance().scene().find("MainCamera"))
            shakeCamera = c->getComponent<ShakeCamera>();
    if (!helpHand) helpHand = find("helpHand");
    if (!spinHandTip) spinHandTip = find("spinHandTip");
    for (int s = 0; s < 3; ++s)
        if (!rotateIcons[static_cast<std::size_t>(s)])
            rotateIcons[static_cast<std::size_t>(s)] = find(("rotateIcon_" + std::to_string(s)).c_str());

    // Defaults apply only to an empty list. The loop pairs the animation combo1 with the cue
    // Combo1, and so on up to 5.
    if (continuityEliminateLine.empty())
        for (int i = 1; i <= 5; ++i)
            continuityEliminateLine.push_back({"combo" + std::to_string(i), "Combo" + std::to_string(i)});
    if (encouragingTips_2.empty()) encouragingTips_2 = {{"good", "Good"}, {"great", "Great"}};
    if (encouragingTips_3.empty())
        encouragingTips_3 = {
            {"excellent", "Excellent"}, {"amazing", "Amazing"}, {"unbelievable", "Unbelievable"}};

    ports::FlyingGiftBox().Show();
}

void GamePlayer::onDestroy() {
    TimerService& timers = Engine::instance().timers();
    // The timer service belongs to the engine and outlives this component, so pending timers are
    // cancelled here. An id of 0 means that none is set.
    for (auto id : {startContinuityEliminateLineTimer, moveDoneTimer_, dragEndTimer_})
        if (id) timers.Cancel(id);
    ReleaseSharedInstance(ins, this);
}

void GamePlayer::start() {
    const Area area = I18NManager::area;
    // The tool row.
    if (toolRow)
        toolRow->setAnchoredPosition({0, area == Area::USD   ? PuzzleLayout::kToolRowY_USD
                                         : area == Area::PHP ? PuzzleLayout::kToolRowY + PuzzleLayout::kPhpShiftY
                                                             : PuzzleLayout::kToolRowY});
    if (GameObject* b = btn_refresh.get()) b->setAnchoredPosition({PuzzleLayout::kToolX, 0});
    if (GameObject* b = btn_rotate.get()) b->setAnchoredPosition({-PuzzleLayout::kToolX, 0});
    // Tall screens move the header up and show the game banner.
    const Vec2 screen = Engine::instance().scene().screenSize();
    IsXShowBanner = screen.x > 0 && screen.y / screen.x > 2.f;
    // The tall-screen lift moves the header up only into room above it: a header already at the
    // screen's top edge would lose its counters off the screen (1080 x 2400 phones).
    if (header) {
        const float room = std::max(0.f, -headerRestY_);
        header->setAnchoredPosition(
            {header->anchoredPosition().x, headerRestY_ + (IsXShowBanner ? std::min(50.f, room) : 0.f)});
    }
    // Header: the scratch-card badge, the counters, the encouraging tips hidden.
    ports::Header().ScratchCardBadge(UserData::TodayUsedScrapingCardTimes());
    if (encouragingTips) encouragingTips->gameObject().setActive(false);
    On_GameOver_Reset_Mask();
    ports::Header().UpdateCoinAndMoney(0.8f);
    // Score and best score.
    BestScore = UserData::GetBestScoreByGameMode(kMode);
    if (txtBestScore) txtBestScore->text = Tr("Best : ") + std::to_string(BestScore);
    if (txtScore) txtScore->text = std::to_string(Score);
    // Buttons.
    ports::Header().StartOfferwallCheck();
    if (GameObject* b = btn_refresh.get())
        if (auto* btn = b->getComponent<Button>()) btn->onClick.add([this] { OnRefreshButton(); });
    if (GameObject* b = btn_rotate.get())
        if (auto* btn = b->getComponent<Button>()) btn->onClick.add([this] { OnRotateButton(); });
    if (GameObject* b = btn_undo.get())
        if (auto* btn = b->getComponent<Button>()) btn->onClick.add([this] { OnUndoButton(); });
    ports::Header().WireHeaderButtons();
    UseRotate(false);
    HideRotateIcons();
    // Board and dealing pool.
    if (QuadrelManager::ins) QuadrelManager::ins->InitializeQuadrel();
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->Init();
    ports::StageGift().SetProgressBar(gameObject().findDeep("StageGiftProgress"));
    // A new round, or the saved one.
    Restart_Game();
    // Resume an interrupted round (this also deals the first hand when there is none).
    if (gameState_ == GameState::Play && QuadrelManager::ins) QuadrelManager::ins->ResumeGame();
    // Tutorial and start-up tips.
    if (GameObject* bg = gameObject().findDeep("btnTutorialsBg")) bg->setActive(false);
    if (gameState_ == GameState::Help && Tutorial::ins) Tutorial::ins->Help();
    Engine::instance().startCoroutine(&gameObject(), StartUp());
    // The interactive-ad icon while rewards are on.
    if (!ports::Operations().IsRewardClosed()) {
        GameObject* slot = gameObject().findDeep("InteractiveSlot");
        if (slot && slot->childCount() == 0) ports::Header().ShowInteractiveIcon(slot);
    }
    // The in-game banner.
    ShowGameBanner();
    // Whatever banner an earlier screen left up goes, unless the in-game banner may stay.
    HidePopBanner();
}

// Runs beside the game as a coroutine, so its waits hold up nothing else. The attention swings
// come four seconds after the loading screen has closed, and the piggy bank's swing waits further
// until it holds coins.
Task GamePlayer::StartUp() {
    co_await WaitUntil([] { return ports::Shell().LoadingClosed(); });
    if (GameObject* anim = gameObject().findDeep("MoneyAnim")) anim->setActive(false);
    co_await WaitSeconds(4.0);
    if (ports::DailyGift().WantsAttention()) ports::DailyGift().Swing();
    if (ports::PiggyBank().WantsAttention()) {
        co_await WaitUntil([] { return ports::PiggyBank().HoldsCoins(); });
        ports::PiggyBank().Swing();
    }
}

void GamePlayer::update(float) {
    // The gap to the best score, under the score, outside area PHP.
    if (!txtMaxinumTip) return;
    const bool show = Score < BestScore && I18NManager::area != Area::PHP;
    GameObject& line = txtMaxinumTip->gameObject();
    if (!show) {
        if (line.activeSelf()) line.setActive(false);
        gapTarget_ = -1;
        return;
    }
    if (!line.activeSelf()) line.setActive(true);
    const int gap = BestScore - Score;
    if (gap == gapTarget_) return;
    const int from = shownGap_ < 0 ? gap : shownGap_;
    gapTarget_ = gap;
    Tweens::kill(line);
    Text* t = txtMaxinumTip;
    auto write = [this, t](int v) {
        shownGap_ = v;
        t->text = TrFormat("{0} points from the maximum", {std::to_string(v)});
    };
    write(from);
    Tweens::counter(line, from, gap, 1.f, write)->setEase(Ease::Linear);
}

// ---- Round start and state

void GamePlayer::ShowScorePopup(int points) {
    if (!txtScorePopup) return;
    Text& t = *txtScorePopup;
    GameObject& o = t.gameObject();
    // A new gain replaces a popup that is still running; otherwise the older sequence would fade
    // and hide the new text.
    Tweens::kill(o);
    t.text = "+" + std::to_string(points);
    t.color.a = 1.f;
    o.setActive(true);
    o.setLocalScale(0.8f);
    // The sequence takes about 1.2 s: 0.1 s to pop up, kScorePopupSeconds (0.8 s) at rest and 0.3
    // s to fade. It is bound to the popup's object so that a kill on that object ends all of it.
    auto seq = Tweens::sequence();
    seq->setTarget(&o);
    seq->append(Tweens::scale(o, 1.f, 0.1f)->setEase(Ease::OutBack).ptr());
    seq->appendInterval(kScorePopupSeconds);
    seq->append(Tweens::fade(t, 0.f, 0.3f));
    seq->appendCallback([this] { HideScorePopup(); });
}

void GamePlayer::HideScorePopup() {
    if (!txtScorePopup) return;
    GameObject& o = txtScorePopup->gameObject();
    Tweens::kill(o);
    txtScorePopup->text.clear();
    // The fade can leave the text transparent, so the opacity is put back along with hiding it.
    txtScorePopup->color.a = 1.f;
    o.setActive(false);
}

void GamePlayer::Restart_Game() {
    PlayCue("MainBGM");
    Score = 0;
    HideScorePopup();
    // A fresh round's score is in the record at once, so a save before the first move
    // cannot bring back the last round's score.
    UserData::SetLastScoreByGameMode(kMode, 0);
    if (txtScore) txtScore->text = "0";
    ports::ButterflyMeter().Restart();
    EndRotateCharge(false);
    placeCount = 0;
    ports::RoundEvents().Publish(RoundStarted{});
    roundOpenCollectboxTimes = 0;
    roundeliminateTimes_collectbox = 0;
    if (startContinuityEliminateLineTimer)
        Engine::instance().timers().Cancel(startContinuityEliminateLineTimer);
    startContinuityEliminateLineTimer = 0;
    isContinuityEliminateLine = false;
    continuityEliminateLineTimes = -1;
    if (GameController::ins) GameController::ins->RoundSecond = 0;
    ++currentGameTimes;
    ports::StageGift().NewGame();
    if (I18NManager::area == Area::PHP) ports::CollectBox().Redraw();
    ports::CollectBox().SetIdle();
    HideRotateIcons();
    // Every game starts with at least three of each tool.
    RewardGrant tools{"NewGame"};
    tools.payout.refresh = std::max(0, 3 - UserData::RefreshTimes());
    tools.payout.rotate = std::max(0, 3 - UserData::RotateTimes());
    tools.payout.undo = std::max(0, 3 - UserData::UndoTimes());
    tools.counterDelay = -1.f;
    if (!tools.payout.Empty()) ports::Credit().Grant(tools);
    Update_Tools_UI();
    BestScore = UserData::GetBestScoreByGameMode(kMode);
    if (txtBestScore) txtBestScore->text = Tr("Best : ") + std::to_string(BestScore);

    if (UserData::HelpStep() < 8 && Tutorial::ins) {
        if (UserData::HelpStep() > 2) UserData::HelpStep(2);
        SetGameState(GameState::Help);
    } else {
        // Without the tutorial in this build, a first start plays at once instead of waiting
        // in a tutorial that never comes; the step is kept for when it is there.
        if (Tutorial::ins) UserData::HelpStep(8);
        SetGameState(GameState::Play);
        const int played = SaturatingAdd(UserData::play_game_times(), 1);
        UserData::play_game_times(played);
        ports::Analytics().SetUserProperty("play_game_times", played);
        ports::Analytics().SetUserPropertyOnce("first_play_game", UserData::first_play_game());
        UserData::first_play_game(false);  // the first time also stamps first_login_date
    }
    revived = false;
    placeTipControler.HidePlaceTip();
    if (QuadrelManager::ins) QuadrelManager::ins->ResetBlockGrid();
    On_GameOver_Reset_Mask();
}

void GamePlayer::SetGameState(GameState state) {
    const bool changed = gameState_ != state;
    gameState_ = state;
    // The scratch button's hand points only while the round is played, never beside the tutorial's.
    if (changed && (state == GameState::Play || state == GameState::Help))
        ports::Header().ScratchCardBadge(UserData::TodayUsedScrapingCardTimes());
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    switch (state) {
        case GameState::GameOver:
            ports::Sound().StopMusic();
            break;
        case GameState::Help:
            PlayCue("MainBGM");
            if (tray) tray->refreshMode = QuadrelRefreshMode::WaitAllEmpty;
            break;
        case GameState::Play:
            PlayCue("MainBGM");
            if (tray)
                tray->refreshMode = I18NManager::area == Area::USD ? QuadrelRefreshMode::AnyEmpty
                                                                   : QuadrelRefreshMode::WaitAllEmpty;
            break;
        case GameState::GameOverGrayscale:
            break;
    }
}

// ---- Can the player still move

void GamePlayer::ApplyMoveTest(const MoveTestResult& result, bool markOnlyPlacement) {
    // Carries the result of a move test over to the pieces in the tray and, on request, to the
    // board.
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    if (!tray) return;
    for (int s = 0; s < 3; ++s) {
        QuadrelContainer* slot = tray->nextBlockContainers[static_cast<std::size_t>(s)];
        if (!slot || !slot->block) continue;
        const auto i = static_cast<std::size_t>(s);
        // A negative entry carries no verdict and leaves the piece's flag as it was; 1 sets it and
        // 0 clears it.
        if (result.canPlace[i] >= 0) slot->block->canPlace = result.canPlace[i] == 1;
        // A piece that fits as it lies no longer needs the hint to turn it, so a running pulse is
        // stopped.
        if (result.fitsNow[i] && slot->IsTurnMePulsing()) slot->CancelTipRotateCanntPlace();
        if (result.pulse[i]) slot->TipRotateCanntPlace();
    }
    // onlyPlacement is a set of board cells, and 0 means there is no single placement to point
    // out.
    if (markOnlyPlacement && result.onlyPlacement != 0 && QuadrelManager::ins) {
        std::vector<BlockData*> cells;
        for (BlockData& d : QuadrelManager::ins->BlockList) {
            // Entries outside the board are passed over before their row and column are turned
            // into a bit number.
            if (!board::InBoard(d.rowId, d.columnId)) continue;
            if (!board::Test(result.onlyPlacement, board::CellId(d.rowId, d.columnId))) continue;
            if (d.filledImg) {
                // The guide look is put on here, and the same cells go to placeTipControler, whose
                // HidePlaceTip is called before the next test and at a round start.
                d.filledImg->sprite = PuzzleSprites::spBlockGuide;
                d.filledImg->color = Color::white();
            }
            cells.push_back(&d);
        }
        placeTipControler.ShowPlaceTip(cells);
    }
}

// Tells whether any piece in hand can still be placed, and refreshes the hints on the way. An old
// placement tip is taken down first because the board may have changed since. The answer is also
// false when the tray or the board is missing.
bool GamePlayer::CheckForRestObjectPlacing(bool allowTurns) {
    placeTipControler.HidePlaceTip();
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!tray || !boardMgr) return false;
    // A charge already in use counts too: with the last one active the stored number may be 0
    // while the pieces can still be turned.
    const bool charges = UserData::RotateTimes() > 0 || useRotate_;
    const MoveTestResult result =
        PuzzleRules::MoveTest(tray->blockList, boardMgr->Occupancy(), tray->Hand(), allowTurns, charges);
    ApplyMoveTest(result, true);
    return result.canMove;
}

// Unlike the test of the whole hand, this looks at a single piece in its present shape, without
// turns.
bool GamePlayer::CheckLastBlockCanPlace(const Quadrel& piece) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    if (!boardMgr || !piece.shape) return false;
    const BoardBits anchors = PuzzleRules::FitAnchors(*piece.shape, boardMgr->Occupancy());
    // Each set bit is one position where the shape fits. With exactly one left, that bit is turned
    // into the cells the piece would cover, and those are marked as the last way out.
    if (board::PopCount(anchors) == 1) {
        MoveTestResult only;
        only.onlyPlacement = PuzzleRules::PlacementCells(*piece.shape, board::LowestBit(anchors));
        ApplyMoveTest(only, true);
    }
    return anchors != 0;
}

// ---- Game over

void GamePlayer::StartGreyOut() {
    // Relies on On_GameOver_Reset_Mask having just flattened the panels: they grow from that
    // state, and at full scale already there would be nothing to see.
    static constexpr Vec3 kFull{1, 1, 1};
    for (GameObject* p : grayPanels) {
        if (!p) continue;
        p->setActive(true);
        Tweens::kill(*p);
        Tweens::scale(*p, kFull, 1.f)->setEase(Ease::InCubic);
    }
    PlayCue("GameOver_Grayscale");
    if (darkMask) {
        GameObject& m = darkMask->gameObject();
        m.setActive(true);
        Tweens::kill(m);
        darkMask->color = Color::black().withAlpha(0.f);
        // The fade takes 3 s but the revive offer comes after 1.75 s, when the mask has reached
        // about 0.12 of its final 0.2. It goes on darkening behind the panel.
        Tweens::fade(*darkMask, 0.2f, 3.f)->setEase(Ease::Linear);
    }
}

// What the last move earned (the wheel of a cleared gift box or of the full gauge, the day's
// gift) is taken before the revive offer: its rotate charges may still save the round.
bool GamePlayer::RewardsPending() const {
    return wheelsComing_ > 0 || ports::Windows().Busy() || ports::RewardEffects().RewardsInFlight();
}

void GamePlayer::EndRound() {
    if (endWaiting_ || gameOverRunning_) return;
    if (RewardsPending()) {
        Engine::instance().startCoroutine(&gameObject(), EndRoundAfterRewards());
        return;
    }
    Engine::instance().startCoroutine(&gameObject(), Load_Game_Over_Ami("No Space to fit any block!"));
}

Task GamePlayer::EndRoundAfterRewards() {
    endWaiting_ = true;
    // A move made meanwhile (a turned piece that now fits) runs its own end test when it lands.
    co_await WaitUntil([this] { return !RewardsPending() && !placing_; });
    endWaiting_ = false;
    if (gameState_ != GameState::Play || CheckForRestObjectPlacing(true)) co_return;
    Engine::instance().startCoroutine(&gameObject(), Load_Game_Over_Ami("No Space to fit any block!"));
}

Task GamePlayer::Load_Game_Over_Ami(std::string reason) {
    (void)reason;  // not shown
    gameOverRunning_ = true;
    SetGameState(GameState::GameOver);
    ports::RoundEvents().Publish(RoundEnded{placeCount, Score});
    UserData::Task_RoundTimes(SaturatingAdd(UserData::Task_RoundTimes(), 1));
    // A finished round is not resumed at the next start; a revive saves it again.
    UserData::GameState(0);
    // The record's best goes in with the move that ended the round: the round is not resumed,
    // so a crash before the game-over screen would lose it. BestScore keeps the round's start
    // value for the screen's new-best check.
    const std::string_view mode = GameModeName(GamePlayMode);
    if (Score > UserData::GetBestScoreByGameMode(mode)) UserData::SetBestScoreByGameMode(mode, Score);
    On_GameOver_Reset_Mask();
    StartGreyOut();
    co_await WaitSeconds(1.75);
    gameOverRunning_ = false;
    if (revivePanel) revivePanel->Show(revived, GamePlayMode, Score, BestScore);
    ports::Analytics().TrackEvent("GameLevel",
                                  nlohmann::json{{"game_count_total", UserData::play_game_times()},
                                                 {"game_count_current", currentGameTimes}});
}

// Serves both to remove the grey-out and to prepare the next one. Running tweens are killed before
// values are set, since they would otherwise write over them on their next step.
void GamePlayer::On_GameOver_Reset_Mask() {
    if (darkMask) {
        Tweens::kill(darkMask->gameObject());
        darkMask->color = Color::black().withAlpha(0.f);
        darkMask->gameObject().setActive(false);
    }
    if (!board) return;
    const Vec2 size = board->size();
    const Vec2 centre = board->anchoredPosition();
    // Pivots in the order left, right, top, bottom. For a board 800 wide centred at 0, the left
    // panel has pivot x 0 and sits at -400, so scaling its width makes it grow from the left edge
    // across the board.
    static constexpr Vec2 kPivots[4] = {{0.f, 0.5f}, {1.f, 0.5f}, {0.5f, 1.f}, {0.5f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* p = grayPanels[static_cast<std::size_t>(i)];
        if (!p) continue;
        Tweens::kill(*p);
        const Vec2 pivot = kPivots[i];
        p->setSize(size);
        p->rect().pivot = pivot;
        // Same rectangle as the board, pivot on the board-side edge.
        p->setAnchoredPosition({centre.x + (pivot.x - 0.5f) * size.x, centre.y + (pivot.y - 0.5f) * size.y});
        // The side panels are flattened in width, the top and bottom ones in height, which makes
        // them invisible until StartGreyOut scales them up.
        p->setLocalScale(i < 2 ? Vec3{0, 1, 1} : Vec3{1, 0, 1});
    }
}

void GamePlayer::PlacementTakenBack(int giftBoxes) {
    if (placeCount <= 0) return;
    const RoundUndone undone{placeCount, giftBoxes};
    --placeCount;
    ports::RoundEvents().Publish(undone);
}

void GamePlayer::Revive_Game() {
    revived = true;
    ports::RoundEvents().Publish(RoundRevived{placeCount});
    On_GameOver_Reset_Mask();
    EndRotateCharge(false);
    SetGameState(GameState::Play);
}

// ---- Banners

void GamePlayer::ShowGameBanner() {
    // HidePopBanner tests the same two conditions to decide whether the banner may stay, so the
    // two have to change together.
    if (IsXShowBanner && UserData::LoginDays() >= UserData::BannerDays()) ports::Banners().ShowAdBanner();
}

// Used while the revive offer is open. About one draw in ten takes the in-house banner even when
// an ad is ready, and it also stands in whenever no ad is.
void GamePlayer::ShowBanner() {
    const int draw = Math::Random(0, 100);
    const bool adReady = ports::Banners().AdBannerReady();
    if (draw < 10 || !adReady) {
        ports::Banners().ShowInHouseBanner();
    } else {
        ports::Banners().ShowAdBanner();
        ports::Banners().HideInHouseBanner();
    }
}

void GamePlayer::HidePopBanner() {
    // Where the in-game banner is allowed, closing a panel leaves the banners as they are;
    // elsewhere both kinds go.
    if (IsXShowBanner && UserData::LoginDays() >= UserData::BannerDays()) return;
    ports::Banners().HideAdBanner();
    ports::Banners().HideInHouseBanner();
}

// Takes both banners down without the exception that HidePopBanner makes for tall screens.
void GamePlayer::HideGameBanner() {
    ports::Banners().HideAdBanner();
    ports::Banners().HideInHouseBanner();
}

}  // namespace corvel
