/*
 * Brings the whole game up in this process for one market and one screen shape, and takes it down
 * again. Start clears what an earlier game left behind, points the platform at a fresh folder,
 * seeds the record, builds the game and runs it until loading has closed; Stop undoes this. The
 * state lives in process-wide singletons, so only one stage can be up at a time. Frames, Advance
 * and RunUntil move the game by the driver's fixed step.
 */
#include "gallery/GalleryStage.h"

#include <stdlib.h>

#include "app/game/FeatureWiring.h"
#include "app/game/GameAssembly.h"
#include "app/game/GameReset.h"
#include "app/game/OnlineServices.h"
#include "app/game/PuzzleDriver.h"
#include "app/server/EmbeddedReferenceServer.h"
#include "engine/ArtTable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "sdk/AdMediation.h"
#include "sdk/SplashNetwork.h"
#include "services/KeyValueStore.h"
#include "shell/UIManager.h"

namespace corvel::gallery {

const std::vector<Market>& Markets() {
    static const std::vector<Market> markets = {{"usd", "US"}, {"php", "PH"}, {"id", "ID"}};
    return markets;
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {{"16x9", 1080, 1920}, {"19.5x9", 1080, 2340}, {"20x9", 1080, 2400}};
    return shapes;
}

Stage::~Stage() {
    Stop();
}

bool Stage::Start(const Market& market, const Shape& shape, const std::function<void()>& prepare,
                  std::string* error) {
    Stop();
    market_ = market;
    shape_ = shape;
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-gallery-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so pattern has to be a writable buffer and holds
    // the folder's path afterwards.
    if (!mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a data folder";
        return false;
    }
    dir_ = pattern;
    // Set before the game is built, so Stop also cleans up after a Start that fails further on.
    started_ = true;

    ResetGameState();
    // The simulated ad networks outlive the engine: fresh ones, as a new launch has.
    AdMediation::reset();
    SplashNetwork::reset();
    // The market is chosen at start from the country, as on a new phone.
    I18NManager::oldLanguage = -1;
    I18NManager::Language = 0;
    I18NManager::area = Area::USD;
    LocalizationManager::Instance().SetLanguage("English");
    Platform& p = Platform::instance();
    p.setDataDir(dir_);
    p.setCountry(market.country);
    // A fixed seed and a fixed time make a shot come out the same on each run.
    p.rng().seed(7);
    Engine::instance();  // the virtual clock runs on the engine's time
    p.clock().setNow(*LocalDateTime::parse("2026-03-02T10:00:00"));
    InstallRecordKeyCustody(false);
    KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
    ArtTable::instance().ensureLoaded();
    Engine::instance().scene().setScreenSize(
        {static_cast<float>(shape.width), static_cast<float>(shape.height)});

    // Written before prepare runs, so a prepare step can override it.
    UserData::HelpStep(8);  // past the tutorial unless the shot wants it
    if (prepare) prepare();

    GameOptions options;
    options.headless = true;
    options.embeddedServer = ReferenceServerFactory();
    BuildGame(options);
    if (!RunUntil([] { return UIManager::LoadingClosed(); }, 20.0)) {
        if (error) *error = "the loading screen did not close";
        return false;
    }
    Advance(1.0);
    return true;
}

void Stage::Stop() {
    if (!started_) return;
    // Cleared first, so a second Stop, or the destructor after one, does nothing.
    started_ = false;
    LeaveGame();
    ResetGameState();
    StopOnlineServices();
    KeyValueStore::closeShared();
    std::error_code ec;
    // Last, once the store in this folder is closed. The error code keeps a failed removal from
    // throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

void Stage::Frames(int n) {
    Engine::instance().runFrames(n, PuzzleDriver::kStep);
}

void Stage::Advance(double seconds) {
    Engine::instance().advance(seconds, PuzzleDriver::kStep);
}

bool Stage::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    return Engine::instance().runUntil(done, maxSeconds, PuzzleDriver::kStep);
}

GameObject* Stage::Find(const std::string& name) const {
    return Engine::instance().scene().find(name, false);
}

bool Stage::Tap(const std::string& name) {
    return Tap(Find(name));
}

bool Stage::Tap(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    PuzzleDriver driver;
    const bool tapped = driver.Tap(object);
    // Two frames let the game act on the tap before the caller looks.
    Frames(2);
    return tapped;
}

}  // namespace corvel::gallery
