#include "app/game/GameAssembly.h"

#include "app/game/AdsAutomation.h"
#include "app/game/CarrierScene.h"
#include "app/game/CashOutAutomation.h"
#include "app/game/CashOutScene.h"
#include "app/game/ExtrasWiring.h"
#include "app/game/FeatureWiring.h"
#include "app/game/OnlineAutomation.h"
#include "app/game/OnlineServices.h"
#include "app/game/PlayerRecordStart.h"
#include "app/game/PuzzleAutomation.h"
#include "app/game/PuzzleScene.h"
#include "app/game/RecordAutomation.h"
#include "app/game/RewardAutomation.h"
#include "app/game/RewardScreenProviders.h"
#include "app/game/ShellAutomation.h"
#include "app/game/ShellScene.h"
#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "names/SceneNames.h"
#include "online/SdkManager.h"
#include "player/ResConfig.h"
#include "puzzle/GuideLayer.h"
#include "puzzle/Tutorial.h"
#include "sdk/AdMediation.h"
#include "services/KeyValueStore.h"
#include "shell/LoadingUI.h"
#include "shell/UIManager.h"
#include "util/Node.h"

namespace corvel {
namespace {

// Makes the store's recent writes durable whenever the app is sent away.
class AppLifecycle : public Component {
  public:
    void onApplicationPause(bool paused) override {
        if (paused) KeyValueStore::shared().save();
    }
};

// A first screen with a button and a pulsing title until the game's screens are assembled.
void BuildDemoScreen() {
    Scene& scene = Engine::instance().scene();
    GameObject* screenObj = scene.createObject("DemoScreen");
    screenObj->stretchToParent();
    screenObj->setActive(false);
    auto* bg = screenObj->addComponent<Image>();
    bg->sprite = "bg_main";
    bg->color = Color::rgb(0x2b3a67);
    auto* screen = screenObj->addComponent<Screen>();

    GameObject* title = scene.createObject("Title", screenObj);
    title->setAnchoredPosition({0, 400});
    title->rect().sizeDelta = {900, 200};
    auto* text = title->addComponent<Text>();
    text->text = "Corvel Puzzle";
    text->fontSize = 96;

    GameObject* buttonObj = scene.createObject("PlayButton", screenObj);
    buttonObj->setAnchoredPosition({0, -200});
    buttonObj->rect().sizeDelta = {480, 160};
    buttonObj->addComponent<Image>()->sprite = "btn_green";
    auto* button = buttonObj->addComponent<Button>();
    GameObject* label = scene.createObject("Text", buttonObj);
    label->stretchToParent();
    auto* labelText = label->addComponent<Text>();
    labelText->text = "Play";
    labelText->fontSize = 64;
    auto clicks = std::make_shared<int>(0);
    button->onClick.add([labelText, clicks] {
        ++*clicks;
        labelText->text = "Tapped " + std::to_string(*clicks);
        Debug::Log("demo button tapped");
    });

    screen->Show([title] {
        auto pulse = Tweens::scale(*title, 1.1f, 0.6f);
        pulse->setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
    });
}

}  // namespace

bool BuildGameScreens(std::string* error) {
    Scene& scene = Engine::instance().scene();
    const bool built = BuildPuzzleScene(error);
    if (GameObject* playScreen = built ? scene.find(SceneName::PlayScreen) : nullptr) {
        Tutorial::Build(*playScreen);  // before the first frame: the round asks for it at its start
        BuildRewardCarriers(*playScreen);
        // The tutorial's hand, line and skip button stay over the carriers (the fox below them).
        if (GameObject* tutorial = playScreen->find("TutorialLayer")) tutorial->setAsLastSibling();
    }
    BuildSoundAndSettings(scene.root());
    BuildCashOut(scene.root());
    BuildRewardScreens();
    return built;
}

void BuildGame(const GameOptions& options) {
    const bool demo = options.scene == "demo";
    installFigurePoses();
    installArtRecipes();
    InstallServices();
    StartPlayerRecord(/*chooseLanguage=*/demo);
    RegisterRecordAutomation();
    Engine::instance().scene().createObject("AppLifecycle")->addComponent<AppLifecycle>();
    if (demo) {
        BuildDemoScreen();
        return;
    }
    Scene& scene = Engine::instance().scene();
    // The market's pictures, read by the screens and the reward effects.
    scene.createObject(ResConfig::kTypeName)->addComponent<ResConfig>();
    // The hub first: it picks the language, so every text built after it is localised.
    BuildShell(scene.root());
    // Servers before the SDKs: their start-up sends the first requests.
    OnlineOptions online;
    online.server = options.server;
    online.serverCa = options.serverCa;
    online.headless = options.headless;
    online.debug = options.debug;
    online.embeddedServer = options.embeddedServer;
    online.webSource = options.webSource;
    StartOnlineServices(online);
    // The simulated ad network's behaviour file is a tool's, like the servers' answers.
    AdMediation::instance().setSettingsFileRead(options.debug);
    WireOnlineServices(options.device);
    // The persistent analytics facade starts the online services and the ad controller.
    SdkManager::Ensure();
    std::string error;
    if (!BuildGameScreens(&error)) Debug::LogError("play screen not built: " + error);
    if (UIManager::ins) {
        // Loading ends by moving the game panel into place.
        if (UIManager::ins->loadingUI)
            UIManager::ins->loadingUI->gamePlay = scene.find(SceneName::BoardPanel);
        GameObject* layer = UIManager::ins->uiRoot.get();
        if (GuideLayer* guide = GuideLayer::Build(layer ? *layer : scene.root()))
            UIManager::ins->guideLayer = &guide->gameObject();
    }
    BuildExtras({options.headless, options.debug, options.urlOpener});
    RegisterPuzzleAutomation();
    RegisterShellAutomation();
    RegisterAdsAutomation();
    RegisterCashOutAutomation();
    RegisterServerAutomation();
    RegisterExtrasAutomation();
    RegisterRewardAutomation();
    RegisterOnlineAutomation();
}

void LeaveGame() {
    auto& e = Engine::instance();
    e.setFocus(false);
    e.setPaused(true);
    e.frame(0);
    // Recent writes are safe against power loss from here on.
    KeyValueStore::shared().save();
}

}  // namespace corvel
