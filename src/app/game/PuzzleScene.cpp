/*
 * Builds the play screen as a tree of objects in code, loading the catalogue first so that a
 * failed load leaves the scene untouched. The builders lay out header, board, tray, tools, effects
 * and the two end panels under a switched-off root. The components that run the round are added
 * once the objects they work with exist, and switching the root on wakes them together. Objects
 * are looked up by name afterwards, so a name cannot change here alone. The finished screen is
 * pushed on the controller's window stack.
 */
#include "app/game/PuzzleScene.h"

#include <string_view>

#include "util/SceneParts.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "names/SceneNames.h"
#include "player/LocalizationManager.h"
#include "puzzle/BlockCell.h"
#include "puzzle/GameController.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/PlacementTriggers.h"
#include "puzzle/PuzzleLayout.h"
#include "puzzle/QuadrelCatalogue.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/ShakeCamera.h"
#include "puzzle/UndoManager.h"
#include "util/LocalizationImage.h"
#include "util/WindowTransition.h"

namespace corvel {

namespace {

using L = PuzzleLayout;
using namespace scene_parts;

void BuildHeader(GameObject* root) {
    GameObject* header = Make("Header", root, {0, 0}, {1080, 330});
    // Anchor and pivot both at the top centre hold the header to the screen's upper edge when the
    // height differs from the 1920 layout.
    header->rect().anchorMin = header->rect().anchorMax = {0.5f, 1.f};
    header->rect().pivot = {0.5f, 1.f};
    Txt(Make("txtBestScore", header, {0, 110}, {700, 70}), Tr("Best : ") + "0", 44);
    // Score and points-to-best line stay above the board's top edge on a 16:9 screen.
    Txt(Make("txtScore", header, {0, 32}, {700, 110}), "0", 84);
    Txt(Make("txtMaxinumTip", header, {0, -42}, {900, 44}), "", 32, Color::rgb(0xffe08a))
        ->gameObject()
        .setActive(false);
    Txt(Make("txtScorePopup", header, {260, 20}, {220, 80}), "", 48, Color::rgb(0xffe08a));
    Img(Make("CoinIcon", header, {-420, 110}, {80, 80}), "icon_coin");
    GameObject* moneyIcon = Make("MoneyIcon", header, {420, 110}, {80, 80});
    Img(moneyIcon, "cash_usd")->preserveAspect = true;
    // The market's own note: pesos and rupiah are not shown under a dollar bill.
    auto* moneyPicture = moneyIcon->addComponent<LocalizationImage>();
    moneyPicture->spEn = "cash_usd";
    moneyPicture->spPh = "cash_php";
    moneyPicture->spID = "cash_id";
    moneyPicture->nativeSize = false;
    Img(Make("btn_piggyBank", header, {-420, -50}, {110, 110}), "btn_piggy");
    Img(Make("btn_collectBox", header, {420, -50}, {110, 110}), "btn_collectbox");
    Txt(Make("PiggyTip", header, {-420, 20}, {160, 60}), "", 40)->gameObject().setActive(false);
}

// How much lower the board, the tray and the tools sit in the market being built.
float ShiftY() {
    // Read while building, so the market must be chosen before the scene is built; a later change
    // moves nothing already placed.
    return I18NManager::area == Area::PHP ? L::kPhpShiftY : 0.f;
}

void BuildBoard(GameObject* root) {
    const Vec2 centre = L::kBoardCenter + Vec2{0, ShiftY()};
    // Only the object and its picture for now; the component of the same name is added once the
    // cells and item layers exist.
    GameObject* board = Make("QuadrelManager", root, centre, {L::kBoardSize, L::kBoardSize});
    Img(board, "board_bg", Color::rgb(0x1d2746));
    for (int r = 0; r < QuadrelManager::TotalRows; ++r) {
        for (int c = 0; c < QuadrelManager::TotalColumns; ++c) {
            GameObject* cell = Make("Block_" + std::to_string(r) + "_" + std::to_string(c), board,
                                    L::CellLocal(r, c), {L::kCellSize, L::kCellSize});
            cell->setTag("BlockCell");
            cell->setLayer(0);
            Img(cell, PuzzleSprites::blockImg);
            // The touch area covers the whole pitch, so no gap between cells loses a drop.
            cell->addComponent<BoxCollider2D>()->size = {L::kCellPitch, L::kCellPitch};
            cell->addComponent<BlockCell>();
        }
    }
    Stretch(Make("GiftBoxLayer", root));
    Stretch(Make("SpotLayer", root));
    const char* grey[4] = {"GrayLeft", "GrayRight", "GrayTop", "GrayBottom"};
    // All four cover the whole board from its own centre, so the market's shift reaches them
    // through the same variable.
    for (const char* name : grey)
        Img(Make(name, root, centre, {L::kBoardSize, L::kBoardSize}), "gray_panel",
            Color{0.25f, 0.25f, 0.28f, 0.85f});
}

void BuildTray(GameObject* root, GameObject*& trayOut) {
    // Computed once for two parents: the tray takes the shift itself and its slots sit at height 0
    // within it, while the rotate icons hang on the screen root and need the full height.
    const float trayY = L::kTrayY + ShiftY();
    GameObject* tray = Make("QuadrelTrayMgr", root, {0, trayY}, {960, L::kTraySlotSize});
    for (int s = 0; s < 3; ++s) {
        GameObject* slot = Make("objcontainer_" + std::to_string(s), tray, {L::kTraySlotX[s], 0},
                                {L::kTraySlotSize, L::kTraySlotSize});
        slot->setTag("BlockContainer");
        Img(slot, "slot_bg", Color::white().withAlpha(0.04f), true);
        GameObject* marker = Make("imgRotate", slot, {80, 80}, {60, 60});
        Img(marker, PuzzleSprites::rotateMarker);
        marker->setActive(false);
        slot->addComponent<QuadrelContainer>();
        GameObject* icon =
            Make("rotateIcon_" + std::to_string(s), root, {L::kTraySlotX[s], trayY + 130}, {60, 60});
        Img(icon, "rotate_icon");
        icon->setActive(false);
    }
    // Handed back so that the caller can add the tray's component after the other parts are built.
    trayOut = tray;
}

void BuildTools(GameObject* root) {
    GameObject* row = Make("ToolRow", root, {0, L::kToolRowY}, {1080, L::kToolButtonSize + 10});
    const Vec2 size{L::kToolButtonSize, L::kToolButtonSize};
    // Each name serves as object name and as picture name, so a rename has to change both.
    for (const char* name : {"btn_rotate", "btn_refresh"}) {
        Button* b = Btn(name, row, {0, 0}, size, name, "");
        GameObject& o = b->gameObject();
        Txt(Make("Text", &o, {48, -48}, {80, 60}), "3", 40);
        GameObject* badge = Make("AdTips", &o, {48, 48}, {70, 50});
        Img(badge, "ad_badge");
        badge->setActive(false);
    }
    // Settings between the two tools, in reach of the thumb; the wiring file opens the panel.
    Btn("btn_settings", row, {0, 0}, {L::kSettingsButtonSize, L::kSettingsButtonSize}, "btn_settings", "");
    // The interactive-ad icon's anchor, between rotate and settings; the board fills it while
    // the cash features are on and the interactive ads have a link.
    Make("InteractiveSlot", row, {-L::kToolX / 2 + 5, 0}, {L::kToolButtonSize, L::kToolButtonSize});
    // Undo is counted but not a move in play; its button stays out of sight.
    Btn("btn_undo", row, {0, 0}, size, "btn_undo", "")->gameObject().setActive(false);
}

void BuildEffects(GameObject* root) {
    GameObject* banner = Make("EncouragingTips", root, {0, 0}, {800, 300});
    auto* anim = banner->addComponent<SkeletonAnimation>();
    // Ten clips in all, combo1 to combo5 and the five words, each with the length 1.2.
    std::vector<std::pair<std::string, float>> anims;
    for (int i = 1; i <= 5; ++i) anims.emplace_back("combo" + std::to_string(i), 1.2f);
    for (const char* a : {"good", "great", "excellent", "amazing", "unbelievable"})
        anims.emplace_back(a, 1.2f);
    anim->setSkeleton("encouraging", anims);
    banner->setActive(false);
    GameObject* hand = Make("helpHand", root, {0, 0}, {140, 160});
    Img(hand, "help_hand");
    hand->setActive(false);
    GameObject* spin = Make("spinHandTip", root, {0, 0}, {160, 160});
    Img(spin, "spin_tip");
    spin->setActive(false);
    GameObject* mask = Stretch(Make("DarkMask", root));
    // Fully transparent as well as switched off, so switching it on does not darken the screen by
    // itself; the alpha has to be raised for that.
    Img(mask, "white", Color::black().withAlpha(0.f), true);
    mask->setActive(false);
}

void BuildRevive(GameObject* root) {
    GameObject* panel = Stretch(Make("GameOver_Revive", root));
    Img(panel, "white", Color::black().withAlpha(0.75f), true);
    GameObject* reviveTitle = Make("Title", panel, {0, 560}, {800, 200});
    Img(reviveTitle, "title_revive");
    // The title's label pops in on its own ("tiao"), after the ribbon.
    Txt(Make("tiao", reviveTitle, {0, 12}, {560, 120}), Tr("Continue?"), 72)->FitOnOneLine();
    Txt(Make("TipText", panel, {0, 400}, {900, 80}), "", 44);
    GameObject* countDown = Make("CountDown", panel, {0, 100}, {380, 380});
    auto* fill = Img(Make("Fill", countDown, {0, 0}, {380, 380}), "countdown_ring");
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = 2;
    // A needle from the centre to the rim, turning about the centre.
    GameObject* pointer = Make("Pointer", countDown, {0, 0}, {24, 175});
    // With the pivot at the bottom edge a rotation swings the needle from the ring's centre. It is
    // 175 long against a radius of 380 / 2 = 190, so the tip stays 15 inside the rim.
    pointer->rect().pivot = {0.5f, 0.f};
    Img(pointer, "countdown_pointer");
    GameObject* light = Make("Light", countDown, {0, 0}, {380, 380});
    Img(light, "countdown_light");
    light->setActive(false);
    Txt(Make("Number", countDown, {0, 0}, {300, 200}), "6", 160);
    Btn("btn_revive", panel, {0, -260}, {520, 170}, "btn_green", "Revive", 64);
    // Starts hidden, so whoever wants to tap this button must wait until it is active. The
    // game-over screen and the quit question have a btn_no too: search from the panel, not from
    // the scene.
    Btn("btn_no", panel, {0, -470}, {420, 110}, "btn_plain", "No, thanks", 44)->gameObject().setActive(false);
    panel->addComponent<GameOver_Revive>();
    // The panel is off on its own account, so switching GamePlay on later does not bring it up.
    panel->setActive(false);
}

void BuildGameOver(GameObject* root) {
    GameObject* screen = Stretch(Make("GameOver", root));
    Img(screen, "bg_gameover", Color::rgb(0x1b2340), true);
    GameObject* title = Make("Title", screen, {0, 680}, {800, 180});
    Img(title, "title_revive");
    Txt(Make("tiao", title, {0, 12}, {560, 120}), Tr("Game Over"), 88)->FitOnOneLine();
    GameObject* trophy = Make("Trophy", screen, {0, 330}, {500, 420});
    trophy->addComponent<SkeletonAnimation>()->setSkeleton(
        "trophy",
        {{"pojilu_appear", 0.8f}, {"pojilu_loop", 1.0f}, {"pojilu_disappear", 0.5f}, {"pojilu_loop2", 1.0f}});
    GameObject* newScore = Make("NewScore", trophy, {0, -150}, {500, 120});
    Img(newScore, "new_score_ribbon");
    Txt(Make("NewScoreText", newScore, {0, 0}, {400, 110}), "0", 72)->FitOnOneLine();
    newScore->setActive(false);
    Txt(Make("ScoreText", screen, {0, 20}, {800, 160}), "0", 128);
    // The best line keeps the layout's small font sizes (16 / 20); its holder draws it at triple
    // scale, so the text's own pop-in from 0 to 1 keeps that size. Label and number are one text,
    // so they read "Best : 446" as in the header and pop in together.
    GameObject* bestHolder = Make("BestHolder", screen, {0, -110}, {320, 40});
    // Tripled, the 320 x 40 holder covers 960 x 120 and the font size of 20 is drawn at 60.
    bestHolder->setLocalScale(3.f);
    Txt(Stretch(Make("BestText", bestHolder)), Tr("Best : ") + "0", 20, Color::rgb(0xc9d3ff));
    for (int i = 0; i < 2; ++i) {
        GameObject* c =
            Make("Confetti_" + std::to_string(i), screen, {i == 0 ? -300.f : 300.f, 700}, {10, 10});
        auto* ps = c->addComponent<ParticleSystem>();
        ps->sprite = "confetti";
        ps->loop = true;
        ps->ratePerSecond = 30;
        ps->playOnAwake = true;
    }
    GameObject* group = Make("RetryGroup", screen, {0, -420}, {600, 400});
    Btn("btn_retry", group, {0, 60}, {520, 170}, "btn_green", "Retry", 64);
    Btn("btn_no", group, {0, -130}, {420, 110}, "btn_plain", "No, thanks", 44);
    screen->addComponent<GameOver>();
    screen->setActive(false);
}

// The back button's question on the play screen: quit the game, or close the question.
GameObject* BuildQuitConfirm(GameObject* parent) {
    // Registered below as a window factory, so this may run long after the scene was built and
    // more than once; it keeps no state outside the screen it returns.
    GameObject* screen = Make("QuitConfirm", parent);
    GameObject* backLay = Stretch(Make("BackLay", screen));
    Img(backLay, "white", Color::black().withAlpha(0.9f), true);
    GameObject* panel = Make("Panel", screen, {0, 0}, {860, 560});
    auto* transition = screen->addComponent<WindowTransition>();
    // The transition is told which part is the backdrop and which the content, since it sits on
    // their common parent.
    transition->BackLay = backLay;
    transition->WindowContent = panel;
    Img(panel, "panel_bg", Color::rgb(0x1b2340), true);
    Txt(Make("Text", panel, {0, 110}, {760, 200}), Tr("Are you sure you want to quit?"), 56);
    Button* yes = Btn("btn_yes", panel, {-190, -150}, {320, 140}, "btn_green", "Yes", 56);
    Button* no = Btn("btn_no", panel, {190, -150}, {320, 140}, "btn_plain", "No", 56);
    yes->onClick.add([] { Engine::instance().requestQuit(); });
    // A reference rather than a plain pointer: a click that arrives after the screen is gone then
    // gets null and does nothing.
    ObjectRef ref(screen);
    no->onClick.add([ref] {
        GameObject* s = ref.get();
        if (!s) return;
        // With a controller the window must leave through its stack, or the stack could still hold
        // a destroyed screen; without one the object is destroyed directly.
        if (GameController::ins)
            GameController::ins->RemoveWindow(s);
        else
            Engine::instance().scene().destroy(s);
    });
    return screen;
}

}  // namespace

bool BuildPuzzleScene(std::string* error, GameObject* parent) {
    std::string loadError;
    // Loaded before anything is created: on failure the caller gets the message and a scene
    // without half a screen in it.
    auto catalogue = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &loadError);
    if (!catalogue) {
        Debug::LogError(loadError);
        if (error) *error = loadError;
        return false;
    }
    Scene& scene = Engine::instance().scene();
    if (!parent) parent = &scene.root();

    // A screen a test or tool put in its place stays.
    if (!GameController::HasResource("UIScreens/Quit-Confirm-Game"))
        GameController::RegisterResource("UIScreens/Quit-Confirm-Game", BuildQuitConfirm);

    scene.createObject("MainCamera", parent)->addComponent<ShakeCamera>();
    // The controller stands beside GamePlay, not under it, so switching the play screen off does
    // not reach it.
    GameObject* controllerObj = scene.createObject("GameController", parent);
    auto* controller = controllerObj->addComponent<GameController>();
    scene.createObject("UndoManager", parent)->addComponent<UndoManager>();
    scene.createObject("PlacementTriggers", parent)->addComponent<PlacementTriggers>();

    // Built inactive, then switched on: every component wakes with the whole tree in place.
    // Others find the play screen by this name and by the board's type name alike.
    static_assert(std::string_view(GamePlayer::kTypeName) == SceneName::PlayScreen);
    GameObject* gamePlay = Stretch(Make(SceneName::BoardPanel, parent));
    gamePlay->setActive(false);
    GameObject* root = Stretch(Make(SceneName::PlayScreen, gamePlay));
    Img(root, "bg_game", Color::rgb(0x24305e), true);
    BuildHeader(root);
    BuildBoard(root);
    GameObject* tray = nullptr;
    BuildTray(root, tray);
    BuildTools(root);
    BuildEffects(root);
    BuildRevive(root);
    BuildGameOver(root);

    // The name must match the object BuildBoard made. Adding the component now means that cells,
    // item layers and grey panels can already be found.
    root->findDeep("QuadrelManager")->addComponent<QuadrelManager>();
    auto* trayMgr = tray->addComponent<QuadrelTrayMgr>();
    // The catalogue is moved, so the local one must not be read after this. It has to be in place
    // before GamePlay is switched on and the tray wakes.
    trayMgr->SetCatalogue(std::move(*catalogue));
    root->addComponent<GamePlayer>();

    // The item layers are siblings of the board, not its children, so it is handed them here,
    // before it wakes.
    if (QuadrelManager* board = root->findDeep("QuadrelManager")->getComponent<QuadrelManager>()) {
        board->giftBoxLayer = root->findDeep("GiftBoxLayer");
        board->spotLayer = root->findDeep("SpotLayer");
    }
    // Whatever the components read on waking must be set above this line.
    gamePlay->setActive(true);
    // Only when the new controller is the registered instance: if another one holds that place,
    // its canvas and window stack are left alone and the build still returns true. The canvas is
    // set before the push, so it is there when the first window arrives.
    if (controller && GameController::ins == controller) {
        controller->UICanvas = parent;
        controller->PushWindow(gamePlay);
    }
    return true;
}

}  // namespace corvel
