/*
 * Builds the shell's object tree under a canvas: panels, header, window stack, reward fly-ins,
 * loading screen and tips, with the UI hub on top of them as owner. Small helpers create, place
 * and decorate an object and hand it back, so their calls can be nested. BuildShell fixes the
 * stacking by the order in which it creates siblings, then adds the hub component and gives it
 * pointers to the parts it works with.
 */
#include "app/game/ShellScene.h"

#include "economy/core/CurrencyHeader.h"
#include "economy/effects/CurrencyParitcle.h"
#include "economy/effects/UIParticleMove.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "shell/LoadingUI.h"
#include "shell/SystemTipsUI.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"
#include "shell/WindowStack.h"

namespace corvel {
namespace {

GameObject* Make(const char* name, GameObject* parent) {
    return Engine::instance().scene().createObject(name, parent);
}

GameObject* Stretch(GameObject* o) {
    o->stretchToParent();
    return o;
}

GameObject* Place(GameObject* o, Vec2 pos, Vec2 size) {
    o->setAnchoredPosition(pos);
    o->setSize(size);
    return o;
}

// The upper limit equals the normal size, so a caller that turns on `bestFit` lets long text
// shrink but not grow: the loading statement starts at 30 and may go down to 18.
Text* AddText(GameObject* o, int size, Color color = Color::white()) {
    auto* t = o->addComponent<Text>();
    t->fontSize = size;
    t->maxSize = size;
    t->color = color;
    return t;
}

// Taps pass through an image unless the caller asks otherwise, so decoration does not block what
// lies under it. The loading background is the one image here that asks.
Image* AddImage(GameObject* o, const char* sprite, bool raycast = false) {
    auto* img = o->addComponent<Image>();
    img->sprite = sprite;
    img->raycastTarget = raycast;
    return img;
}

LoadingUI* BuildLoading(GameObject* parent) {
    GameObject* root = Stretch(Make("LoadingUI", parent));
    root->setActive(false);  // shown by the hub at its start
    root->addComponent<CanvasGroup>();
    AddImage(root, "loading_bg", true);  // swallows taps while loading
    auto* screen = root->addComponent<LoadingUI>();

    GameObject* leaf = Stretch(Make("psLeaf", root));
    auto* ps = leaf->addComponent<ParticleSystem>();
    ps->sprite = "loading_leaf";
    ps->loop = true;
    ps->burstCount = 0;
    // With no burst, six leaves a second living four seconds each keep about 24 on screen once the
    // flow is steady.
    ps->ratePerSecond = 6;
    ps->lifetime = 4.f;
    ps->speedMin = 60;
    ps->speedMax = 140;
    ps->spreadDegrees = 120;
    ps->gravity = -40;
    ps->sizeMin = 30;
    ps->sizeMax = 60;
    leaf->setAnchoredPosition({0, 700});

    GameObject* nodeLogo = Place(Make("nodeLogo", root), {0, 380}, {720, 460});
    nodeLogo->addComponent<Node>();
    GameObject* logo = Stretch(Make("logo", nodeLogo));
    // The logo stretches over a 720 by 460 box, and keeping its aspect stops art of another shape
    // from being distorted.
    AddImage(logo, "loading_logo")->preserveAspect = true;

    GameObject* bar = Place(Make("nodeProgress", root), {0, -520}, {760, 44});
    AddImage(bar, "loading_bar_bg")->type = ImageType::Sliced;
    bar->addComponent<Node>();
    GameObject* fill = Stretch(Make("Fill", bar));
    auto* fillImage = AddImage(fill, "loading_bar_fill");
    // The bar starts empty and grows with `fillAmount` from 0 to 1: at 0.5, half of its 760 units
    // are drawn.
    fillImage->type = ImageType::Filled;
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->fillAmount = 0.f;

    GameObject* statement = Place(Make("statement", root), {0, -740}, {960, 150});
    auto* st = AddText(statement, 30, Color::rgb(0xdfe6ff));
    st->bestFit = true;
    st->minSize = 18;
    GameObject* version = Place(Make("version", root), {0, -890}, {400, 50});
    AddText(version, 28, Color::rgb(0xb8c2e0));

    // The component gets its parts only here, so a new part must be assigned as well as built. The
    // fill image is not handed over and is reachable as the bar's child.
    screen->nodeProgress = bar;
    screen->nodeLogo = nodeLogo;
    screen->logo = logo;
    screen->statement = statement;
    screen->version = version;
    screen->psLeaf = leaf;
    return screen;
}

void BuildSystemTip(GameObject* parent) {
    GameObject* root = Place(Make("SystemTipsUI", parent), {0, 320}, {920, 110});
    AddImage(root, "system_tip_bg")->type = ImageType::Sliced;
    GameObject* text = Stretch(Make("text", root));
    // On a stretched object this is the difference from the parent's size: 920 by 110 leaves 880
    // by 100 for the text, a margin that keeps it off the frame's edge.
    text->rect().sizeDelta = {-40, -10};
    auto* t = AddText(text, 40);
    t->bestFit = true;
    t->minSize = 22;
    root->addComponent<SystemTipsUI>()->text = text;
    root->setActive(false);
}

}  // namespace

UIManager& BuildShell(GameObject& canvas) {
    GameObject* hubObject = Stretch(Make("UIManager", &canvas));
    // Children first, the hub last: its creation chooses the language, its start shows the
    // loading screen, and both need the layer to be there.
    GameObject* panels = Stretch(Make("uiRoot", hubObject));
    GameObject* header = Stretch(Make("CurrencyHeader", hubObject));
    // Every window opens here: over the play screen, its decorations and the header, under
    // the fly-ins, the loading screen and the tips built after it.
    WindowStack::Build(*hubObject);
    GameObject* effects = Stretch(Make("effectRootTf", hubObject));

    GameObject* particleObject = Stretch(Make("CurrencyParitcle", hubObject));
    auto* particle = particleObject->addComponent<CurrencyParitcle>();
    GameObject* moveObject = Stretch(Make("UIParticleMove", hubObject));
    auto* move = moveObject->addComponent<UIParticleMove>();
    // Moving currency is parented to this object, so it falls under the CanvasGroup added below.
    move->ParentOfCurrency = moveObject;

    // Fly-ins pass over the windows without taking their taps.
    for (GameObject* flyIns : {effects, particleObject, moveObject})
        flyIns->addComponent<CanvasGroup>()->blocksRaycasts = false;

    LoadingUI* loading = BuildLoading(hubObject);
    BuildSystemTip(hubObject);
    Stretch(Make("TipMgr", hubObject))->addComponent<TipMgr>();

    auto* hub = hubObject->addComponent<UIManager>();
    // Whatever runs inside addComponent sees these fields unset. They must be filled before the
    // hub's start, which needs the loading screen.
    hub->uiRoot = panels;
    hub->effectRootTf = effects;
    hub->currencyParitcle = particle;
    hub->uiParticleMove = move;
    hub->loadingUI = loading;
    // The header object was made early to keep its place under the windows, but its component
    // waits until the hub exists and has its fields.
    header->addComponent<CurrencyHeader>();
    return *hub;
}

}  // namespace corvel
