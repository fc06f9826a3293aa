#include "app/game/PuzzleSimulation.h"

#include <stdlib.h>

#include <map>

#include "app/game/CarrierScene.h"
#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "app/game/PlayerRecordStart.h"
#include "app/game/PuzzleDriver.h"
#include "app/game/PuzzleScene.h"
#include "app/game/RecordAutomation.h"
#include "app/game/RewardScreenProviders.h"
#include "economy/butterfly/ButterflyGift.h"
#include "economy/wheel/RewardEffectManager.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "economy/stagegift/StageGiftMgr.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/RewardedVideo.h"
#include "ports/Rewards.h"
#include "ports/ServerClock.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/SavedRound.h"
#include "services/KeyValueStore.h"

namespace corvel {

namespace {

// Revive videos play to the end when the bot watches them, and are never there otherwise;
// the reward videos of the carriers always play to the end.
class SimAds final : public RewardedVideoService {
  public:
    bool fill = false;
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override {
        const std::string name(RvFromTypeName(from));
        if (fill || from != RvFromType::RV_gameOverRevive_clickAdBtn)
            onComplete(name);
        else
            onError(name);
    }
};

// The reward gate as the operations client would answer it.
class SimOperations final : public OperationsService {
  public:
    bool Exists() override { return true; }
    bool IsRewardClosed() override { return RewardGiftSDK::Instance().IsRewardClosed(); }
};

// The play screen with its reward carriers and the wheel above it.
bool BuildSimScene(std::string* error) {
    if (!BuildPuzzleScene(error)) return false;
    if (GameObject* play = Engine::instance().scene().find("GamePlayer")) BuildRewardCarriers(*play);
    BuildRewardScreens();
    return true;
}

bool Shown(GameObject* o) {
    return o && o->activeInHierarchy();
}

// What the carriers showed and paid between two looks at the ledger.
std::map<std::string, CarrierTally> TallySince(const std::map<std::string, CarrierTally>& before) {
    std::map<std::string, CarrierTally> out;
    for (const auto& [name, now] : RewardLedger::Tallies()) {
        CarrierTally d = now;
        if (auto it = before.find(name); it != before.end()) {
            d.shown -= it->second.shown;
            d.payouts -= it->second.payouts;
            d.coins -= it->second.coins;
            d.money -= it->second.money;
            d.tools -= it->second.tools;
        }
        if (d.shown || d.payouts || d.coins || d.money || d.tools) out[name] = d;
    }
    return out;
}

// A milestone passed by the last move still opens its wheel: a stage gift shakes for a second
// first, the butterfly gauge fills for one.
bool PrizeOnItsWay() {
    if (StageGiftMgr* stage = StageGiftMgr::ins)
        for (const StageGift& g : stage->gifts)
            if (g.state == StageGiftState::CAN_RECEIVE) return true;
    if (ButterflyGift* gauge = ButterflyGift::ins)
        if (gauge->filling() && static_cast<float>(gauge->score) >= gauge->targetScore) return true;
    return false;
}

const char* CountryOf(Area area) {
    switch (area) {
        case Area::PHP:
            return "PH";
        case Area::ID:
            return "ID";
        case Area::USD:
            return "US";
        case Area::OTHER:
            break;
    }
    return "GB";
}

}  // namespace

struct PuzzleSimulation::Impl {
    FullSimOptions options;
    std::filesystem::path dir;
    SimAds ads;
    SimOperations operations;
    DeviceServerClock serverClock;  // no time server in a simulation
    std::unique_ptr<PuzzleDriver> driver;
    Rng botRng;
    bool firstRound = true;
    bool piggyVisit = false;  // a new day began: the bot looks into the piggy bank once
    bool started = false;

    FullRoundFigures Play(int index);
    // Answers whatever the reward carriers show, as a player would: takes the daily gift and
    // the piggy bank, watches the reward panel's video, taps the flying box and gift items.
    void ServeCarriers();
    // Plays the windows that are open (the wheel and its prize, the daily gift, the reward
    // panel, the piggy bank) until none is left; true when it answered one.
    // Taps a shown button of a shown window, and lets it answer.
    bool TapIn(const char* window, const char* button);
    bool ServeWindows();
    // Game over: the prizes its last move won are played, then the retry starts the next round.
    void FinishRound();
    bool Retry(FullRoundFigures& f);
    void CheckSave(FullRoundFigures& f, bool relaunch);
    bool Rebuild(std::string* error);
    void Broken(FullRoundFigures& f, const std::string& what) {
        if (f.violations++ == 0) f.violation = what;
    }
    Button* ButtonIn(GameObject* panel, const char* name) {
        GameObject* o = panel ? panel->findDeep(name) : nullptr;
        return o ? o->getComponent<Button>() : nullptr;
    }
};

PuzzleSimulation::PuzzleSimulation() : impl_(std::make_unique<Impl>()) {}

PuzzleSimulation::~PuzzleSimulation() {
    if (!impl_->started) return;
    ResetGameState();
    KeyValueStore::closeShared();
    std::error_code ec;
    std::filesystem::remove_all(impl_->dir, ec);
}

std::uint64_t PuzzleSimulation::RoundSeed(std::uint64_t seed, int index) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool PuzzleSimulation::Start(const FullSimOptions& options, std::string* error) {
    Impl& s = *impl_;
    s.options = options;
    // A memory-backed folder when there is one: every record write is committed, and the
    // simulator makes many.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "corvel-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a data folder for the simulation";
        return false;
    }
    s.dir = pattern;
    s.started = true;
    ResetGameState();
    Platform& p = Platform::instance();
    p.setDataDir(s.dir);
    p.setCountry(CountryOf(options.area));
    p.rng().seed(options.seed);
    p.clock().setNow(*LocalDateTime::parse("2026-01-05T09:00:00"));
    StartPlayerRecord();
    I18NManager::area = options.area;
    RewardGiftSDK::Instance().isRewardOpen = options.rewardsOn;
    // The game's own providers: without them the round would see rewards as switched off.
    InstallServices();
    // The tutorial teaches people, not bots.
    UserData::HelpStep(8);
    s.ads.fill = options.revive;
    InstallCarrierServices();
    OperationsPort::Install(&s.operations);
    ServerClockPort::Install(&s.serverClock);
    RewardedVideoService::Install(&s.ads);
    Engine::instance().setDrawn(false);  // nothing draws a simulated game
    if (!BuildSimScene(error)) return false;
    s.driver = std::make_unique<PuzzleDriver>(options.step);
    s.driver->RunFrames(3);
    return GamePlayer::ins && QuadrelTrayMgr::ins && QuadrelManager::ins;
}

FullRoundFigures PuzzleSimulation::PlayRound(int index) {
    return impl_->Play(index);
}

bool PuzzleSimulation::Impl::TapIn(const char* window, const char* button) {
    GameObject* w = Engine::instance().scene().find(window, false);
    if (!Shown(w)) return false;
    GameObject* b = w->findDeep(button);
    if (!Shown(b)) return false;
    driver->Tap(b);
    driver->RunFrames(2);
    return true;
}

bool PuzzleSimulation::Impl::ServeWindows() {
    PuzzleDriver& d = *driver;
    bool acted = false;
    auto tapIn = [&](const char* window, const char* button) { return TapIn(window, button) && (acted = true); };
    // The wheel spins with whichever button its kind offers and its prize is taken.
    auto serveWheel = [&] {
        TurnplateSystem* w = TurnplateSystem::ins;
        if (!w || !w->isRunning) return false;
        d.Advance(0.6);  // the popup flies in
        GameObject* spin = Shown(w->btnFree.get()) ? w->btnFree.get() : w->btnAd.get();
        if (!Shown(spin)) return false;
        d.Tap(spin);
        d.RunUntil([w] { return !w->spinning(); }, 20.0);
        d.RunFrames(2);
        if (RewardEffectManager* prize = w->rewardEffect; prize && prize->gameObject().activeInHierarchy()) {
            GameObject* claim = prize->btnClaim.get();
            d.RunUntil([claim] { return Shown(claim) && claim->localScale().x > 0.99f; }, 5.0);
            if (Shown(claim)) d.Tap(claim);
        }
        if (Shown(w->btnOk.get())) d.Tap(w->btnOk.get());  // a prize with nothing to pay
        d.RunUntil([w] { return !w->isRunning; }, 3.0);
        d.Advance(1.5);  // the prize's icons land
        return true;
    };
    for (int guard = 0; guard < 6; ++guard) {
        if (serveWheel()) {
            acted = true;
            continue;
        }
        if (tapIn("DailyGiftUI", "btn_receive") || tapIn("DailyGiftUI", "btn_close")) {
            d.Advance(0.5);
            continue;
        }
        if (tapIn("FlyBoxReward", "btn_video")) {
            d.Advance(0.8);
            continue;
        }
        if (tapIn("PiggyBankUI", "btn_receive")) continue;
        if (tapIn("PiggyBankUI", "btn_close")) {
            d.Advance(0.5);
            continue;
        }
        // Any other window the move brought (the spotlight, the quick cash-out hint, the
        // rating prompt) is closed as the back key closes it; the round's own are played below.
        const std::vector<std::string> open = ports::Windows().OpenNames();
        if (!open.empty() && open.back() != "Revive" && open.back() != "GameOver" && ports::Windows().Back()) {
            d.Advance(0.6);
            acted = true;
            continue;
        }
        break;
    }
    return acted;
}

void PuzzleSimulation::Impl::ServeCarriers() {
    Scene& scene = Engine::instance().scene();
    PuzzleDriver& d = *driver;
    bool acted = false;
    auto tapIn = [&](const char* window, const char* button) { return TapIn(window, button) && (acted = true); };
    if (ServeWindows()) acted = true;
    // The piggy bank is looked at once on each new day (opening it evaluates it) and whenever
    // its coins can be taken out.
    if (UserData::PiggyCanReceive() || piggyVisit)
        if (GameObject* piggy = scene.find("btn_piggyBank", false); Shown(piggy)) {
            d.Tap(piggy);
            d.RunFrames(2);
            // Not yet when the tap did not reach it (the game-over screen still fading out).
            if (Shown(scene.find("PiggyBankUI", false))) piggyVisit = false;
            tapIn("PiggyBankUI", "btn_receive");
            tapIn("PiggyBankUI", "btn_close");
            d.Advance(0.5);
        }
    // The flying box is tapped as soon as it is on the screen (it would also be in the way of the
    // next drag when it passes over the tray).
    if (GameObject* box = scene.find("FlyGiftBox", false); Shown(box)) {
        GameObject* button = box->find("Button");
        const Vec2 at = button ? button->worldCenter() : Vec2{};
        const float edge = 960.f;
        // Only where a tap reaches it: passing under the tray it would turn a piece instead.
        GameObject* hit = button ? InputSystem::raycast(scene, at) : nullptr;
        const bool reachable = hit && (hit == button || hit->isChildOf(button));
        if (button && at.y > -edge && at.y < edge && reachable) {
            d.Tap(button);
            d.RunFrames(2);
            acted = true;
        }
    }
    if (GameObject* layer = scene.find("GiftBoxLayer", false); Shown(layer) && botRng.rangeInt(0, 1) == 0)
        for (std::size_t i = 0; i < layer->childCount(); ++i) {
            GameObject* item = layer->child(i);
            if (!Shown(item) || !item->getComponent<Button>()) continue;
            d.Tap(item);
            d.RunFrames(2);
            acted = true;
            break;
        }
    if (ServeWindows()) acted = true;
    // Closing windows finish before the next drag.
    if (acted) d.Advance(0.6);
}

bool PuzzleSimulation::Impl::Rebuild(std::string* error) {
    // The start-up shuffles the dealing pool; it gets the run's seed as at the first start, and
    // the round's own stream goes on afterwards.
    const Rng roundStream = Platform::instance().rng();
    Engine::reset();
    KeyValueStore::closeShared();
    KeyValueStore::open(dir / KeyValueStore::kDefaultFileName);
    Platform::instance().rng().seed(options.seed);
    Engine::instance().setDrawn(false);
    if (!BuildSimScene(error)) return false;
    driver->RunFrames(3);
    Platform::instance().rng() = roundStream;
    return GamePlayer::ins && QuadrelTrayMgr::ins && QuadrelManager::ins;
}

void PuzzleSimulation::Impl::CheckSave(FullRoundFigures& f, bool relaunch) {
    GamePlayer& gp = *GamePlayer::ins;
    const std::string board = PuzzleDriver::BoardText();
    const HandIndices hand = QuadrelTrayMgr::ins->Hand();
    const int score = gp.Score;
    const int rotate = UserData::RotateTimes(), refresh = UserData::RefreshTimes();
    Engine::instance().setFocus(false);
    const auto saved = SavedRound::DecodeGameData(UserData::GameData());
    const auto savedHand =
        SavedRound::DecodeNextBlocks(UserData::NextBlocks(), QuadrelTrayMgr::ins->blockList.Count());
    if (UserData::GameState() != 1 || !saved || !savedHand) {
        Broken(f, "the round was not saved when the app went away");
    } else {
        if (SavedRound::Occupancy(*saved) != QuadrelManager::ins->Occupancy())
            Broken(f, "saved board differs");
        if (*savedHand != hand) Broken(f, "saved hand differs");
        if (UserData::GetLastScoreByGameMode("classic") != score) Broken(f, "saved score differs");
    }
    if (!relaunch) {
        Engine::instance().setFocus(true);
        return;
    }
    std::string error;
    if (!Rebuild(&error)) {
        Broken(f, "restart failed: " + error);
        return;
    }
    // Special coins are saved as plain cells, so compare occupancy and the saved item kinds.
    std::string resumed = PuzzleDriver::BoardText();
    std::string expected = board;
    for (char& c : expected)
        if (c == 'S') c = '#';
    if (RewardGiftSDK::Instance().IsRewardClosed())
        for (char& c : expected)
            if (c == 'G') c = '#';
    if (resumed != expected) Broken(f, "resumed board differs");
    if (QuadrelTrayMgr::ins->Hand() != hand) Broken(f, "resumed hand differs");
    if (GamePlayer::ins->Score != score) Broken(f, "resumed score differs");
    if (UserData::RotateTimes() != rotate || UserData::RefreshTimes() != refresh)
        Broken(f, "resumed tool counts differ");
    if (GamePlayer::ins->GetGameState() != GameState::Play) Broken(f, "resumed round is not in play");
}

void PuzzleSimulation::Impl::FinishRound() {
    PuzzleDriver& d = *driver;
    d.RunUntil([] { return !PrizeOnItsWay(); }, 3.0);
    for (int guard = 0; guard < 4 && ServeWindows(); ++guard)
        d.RunUntil([] { return !PrizeOnItsWay(); }, 3.0);
}

bool PuzzleSimulation::Impl::Retry(FullRoundFigures& f) {
    PuzzleDriver& d = *driver;
    GamePlayer& gp = *GamePlayer::ins;
    GameOver& screen = *gp.gameOverScreen;
    Button* retry = ButtonIn(&screen.gameObject(), "btn_retry");
    for (int attempt = 0; attempt < 4 && retry; ++attempt) {
        // Whatever opened over the game-over screen since is answered before the retry.
        FinishRound();
        d.RunUntil([&] { return screen.Revealed(); }, 10.0);
        d.Tap(&retry->gameObject());
        d.RunFrames(2);
        if (gp.GetGameState() == GameState::Play) return true;
        d.Advance(0.5);  // a tap that missed may have held the input for a moment
    }
    Broken(f, "the retry did not start a new round");
    return false;
}

FullRoundFigures PuzzleSimulation::Impl::Play(int index) {
    FullRoundFigures f;
    PuzzleDriver& d = *driver;
    // A restart mid-round replaces the scene; these follow it.
    GamePlayer* gpp = GamePlayer::ins;
    QuadrelTrayMgr* trayp = QuadrelTrayMgr::ins;
    QuadrelManager* boardp = QuadrelManager::ins;
    std::int64_t frames = 0;
    // Every payout goes through the credit path, which ledgers it (the board's own too).
    const auto tallies0 = RewardLedger::Tallies();
    const std::int64_t dropped0 = RewardGrants::CoinsDroppedAtCap();
    const std::int64_t money0 = UserData::Money();
    const std::int64_t coin0 = UserData::Coin();

    botRng.seed(RoundSeed(options.seed ^ 0xB07B07ull, index));
    // Every fifth round starts on the next day: the daily gift comes back, the piggy bank opens.
    const bool newDay = index > 0 && index % 5 == 0;
    if (newDay) {
        Platform::instance().clock().setNow(Platform::instance().clock().now().addDays(1));
        piggyVisit = true;
    }
    const int checkAt = botRng.rangeInt(1, 12);
    const bool relaunchAt = options.checkResume && index % 10 == 0;
    GamePlayer& gp0 = *gpp;
    QuadrelTrayMgr& tray0 = *trayp;
    if (firstRound) {
        firstRound = false;
        tray0.Reset_Game();  // what the retry button does
        gp0.Restart_Game();
    } else if (gp0.gameOverScreen && gp0.gameOverScreen->IsShown()) {
        if (!Retry(f)) {
            f.frames = 0;
            return f;
        }
    } else {
        tray0.Reset_Game();
        gp0.Restart_Game();
    }
    // Each round draws from its own stream from here on, whoever played the rounds before it:
    // the first hand comes half a second after the reset, and nothing draws in between.
    Platform::instance().rng().seed(RoundSeed(options.seed, index));
    frames = -Engine::instance().time().frameCount();
    d.RunUntil([&] { return !tray0.RefillPending() && !tray0.AllEmpty(); }, 5.0);
    if (newDay)
        if (GameObject* piggy = Engine::instance().scene().find("btn_piggyBank", false); Shown(piggy)) {
            d.Tap(piggy);  // a look into the piggy bank on the new day
            d.RunFrames(2);
            ServeCarriers();
        }

    bool checked = !options.checkResume;
    while (true) {
        if (!checked && f.placements == checkAt && GamePlayer::ins->GetGameState() == GameState::Play) {
            checked = true;
            frames += Engine::instance().time().frameCount();
            CheckSave(f, relaunchAt);
            if (!GamePlayer::ins) break;
            frames -= Engine::instance().time().frameCount();
            gpp = GamePlayer::ins;
            trayp = QuadrelTrayMgr::ins;
            boardp = QuadrelManager::ins;
        }
        GamePlayer& gp = *gpp;
        QuadrelTrayMgr& tray = *trayp;
        QuadrelManager& boardMgr = *boardp;
        const QuadrelCatalogue& catalogue = tray.blockList;
        if (gp.GetGameState() == GameState::Play) {
            if (f.placements >= options.maxPlacements) break;
            // What opened since the last move (the wheel after a stage gift's shake, a box
            // rising over the tray) is answered before the next drag.
            ServeCarriers();
            if (gp.GetGameState() != GameState::Play) continue;
            const BoardBits occ0 = boardMgr.Occupancy();
            const HandIndices hand0 = tray.Hand();
            auto move = PuzzleBot::ChooseMove(options.strategy, catalogue, occ0, hand0, botRng);
            if (!move) {
                const auto turn = PuzzleBot::ChooseTurn(catalogue, occ0, hand0);
                const bool canTurn = UserData::RotateTimes() > 0 || gp.UseRotate();
                if (turn && canTurn) {
                    for (int t = 0; t < turn->turns; ++t) {
                        const HandIndices before = tray.Hand();
                        d.TapSlot(turn->slot);
                        // A box or window that came up over the tray took the tap: once it is
                        // answered the tap is made again.
                        for (int retry = 0; retry < 3 && tray.Hand() == before; ++retry) {
                            ServeCarriers();
                            d.Advance(0.3);
                            if (gp.GetGameState() != GameState::Play) break;
                            d.TapSlot(turn->slot);
                        }
                    }
                    f.turns += turn->turns;
                    if (tray.Hand()[static_cast<std::size_t>(turn->slot)] != turn->target)
                        Broken(f, "a tap did not turn the piece");
                    continue;
                }
                // Nothing fits: the game-over sequence must be under way.
                if (!d.RunUntil([&] { return gp.GetGameState() != GameState::Play; }, 2.0)) {
                    Broken(f, "no move left but the round goes on");
                    break;
                }
                continue;
            }
            const QuadrelTemplate& piece = catalogue[hand0[static_cast<std::size_t>(move->slot)]];
            const BoardBits cells = PuzzleRules::PlacementCells(piece, move->anchor);
            const int score0 = gp.Score;
            const bool lastOfHand = (hand0[0] >= 0) + (hand0[1] >= 0) + (hand0[2] >= 0) == 1;
            std::string error;
            const int row = board::RowOf(move->anchor), col = board::ColumnOf(move->anchor);
            bool placed = d.Place(move->slot, row, col, &error);
            // A wheel opening mid-drag drops the piece back into the tray, and the flying box
            // crossing the tray takes the drag; once they are answered the same move is made again.
            for (int retry = 0; !placed && retry < 3 && boardMgr.Occupancy() == occ0 && tray.Hand() == hand0;
                 ++retry) {
                ServeCarriers();
                d.Advance(0.3);
                ServeCarriers();
                if (gp.GetGameState() != GameState::Play) break;
                error.clear();
                placed = d.Place(move->slot, row, col, &error);
            }
            if (!placed) {
                std::string windows;
                for (const std::string& w : ports::Windows().OpenNames()) windows += " " + w;
                Broken(f, "a fitting placement was refused" + (error.empty() ? "" : ": " + error) +
                              (windows.empty() ? "" : " (open:" + windows + ")"));
                break;
            }
            const FullLines lines = PuzzleRules::FindFullLines(occ0 | cells, nullptr, 0);
            if ((occ0 & cells) != 0) Broken(f, "placed on an occupied cell");
            if (boardMgr.Occupancy() != ((occ0 | cells) & ~lines.cells))
                Broken(f, "board differs from the rules");
            if (gp.Score - score0 != 2 * piece.CellCount() + 50 * lines.count)
                Broken(f, "score moved by " + std::to_string(gp.Score - score0));
            if (gp.LastClearing().lines != lines.count) Broken(f, "clearing saw other lines");
            // Each of L lines pays L to 2L, outside PHP and with rewards on; nothing otherwise.
            const int paid = gp.LastClearing().cash, square = lines.count * lines.count;
            const bool pays = options.rewardsOn && options.area != Area::PHP;
            if (pays ? paid < square || paid > 2 * square : paid != 0)
                Broken(f, std::to_string(lines.count) + " lines paid " + std::to_string(paid));
            if (lastOfHand && tray.refreshMode == QuadrelRefreshMode::WaitAllEmpty) {
                bool anyFits = false;
                for (int idx : tray.Hand())
                    if (catalogue.Contains(idx) &&
                        PuzzleRules::FitsAnywhere(catalogue[idx], boardMgr.Occupancy()))
                        anyFits = true;
                if (!anyFits) Broken(f, "a fresh hand without a fitting piece");
            }
            ++f.placements;
            f.cellsPlaced += piece.CellCount();
            f.lines += lines.count;
            if (gp.GetGameState() == GameState::Play) ServeCarriers();
            continue;
        }
        // Game over: the offer or the game-over screen comes up.
        checked = true;
        GameOver_Revive* offer = gp.revivePanel;
        GameOver* screen = gp.gameOverScreen;
        d.RunUntil([&] { return (offer && offer->IsShown()) || (screen && screen->IsShown()); }, 5.0);
        if (offer && offer->IsShown()) {
            if (options.revive) {
                d.Tap(&offer->btnRevive->gameObject());
                if (gp.GetGameState() == GameState::Play) f.revived = true;
            } else {
                GameObject* no = &offer->btnNo->gameObject();
                d.RunUntil([no] { return no->activeInHierarchy(); }, 5.0);
                d.Tap(no);
            }
            continue;
        }
        if (screen && screen->IsShown()) {
            FinishRound();
            break;
        }
        Broken(f, "game over without the offer or the game-over screen");
        break;
    }
    // A round is played by placing pieces: one without any repeats the last one's figures.
    if (f.placements == 0) Broken(f, "a round without a placement");
    f.score = gpp->Score;
    for (const auto& [name, t] : TallySince(tallies0)) {
        f.cash += t.money;
        f.coins += t.coins;
        if (IsBoardPayout(name)) {
            f.boardCash += t.money;
            f.boardCoins += t.coins;
        }
    }
    f.coinsDropped = RewardGrants::CoinsDroppedAtCap() - dropped0;
    // Every payout reported what it credited: the record moved by exactly that much.
    if (UserData::Money() - money0 != f.cash || UserData::Coin() - coin0 != f.coins)
        Broken(f, "balances moved by " + std::to_string(UserData::Money() - money0) + " cash, " +
                      std::to_string(UserData::Coin() - coin0) + " coins; payouts reported " +
                      std::to_string(f.cash) + " and " + std::to_string(f.coins));
    f.frames = frames + Engine::instance().time().frameCount();
    return f;
}

}  // namespace corvel
