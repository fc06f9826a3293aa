/*
 * Runs the loading screen from its first frame to its removal. CustomShow creates the screen,
 * restores its opacity and fills the bar; when the bar is full, the finish step selects the game
 * mode, puts the game panel in place and calls Hide. CustomHide then fades the parts at different
 * speeds, and only at the end of its sequence sets isClose and destroys the screen.
 */
#include "shell/LoadingUI.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Tweens.h"
#include "player/LocalizationManager.h"
#include "ports/Shell.h"
#include "shell/UIManager.h"

namespace corvel {
namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text, such as "a" by "aa", does not loop for ever.
    for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

Text* TextOf(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->getComponent<Text>() : nullptr;
}

ParticleSystem* ParticlesOf(const ObjectRef& r) {
    GameObject* o = r.get();
    return o ? o->getComponent<ParticleSystem>() : nullptr;
}

}  // namespace

std::string LoadingUI::StatementText() {
    std::string s = Tr("PlatformDesc");
    ReplaceAll(s, "[ProductName]", Platform::instance().app().productName);
    ReplaceAll(s, "[Platform]", kPlatform);
    return s;
}

Node::Step LoadingUI::CreateStep() {
    if (Text* v = TextOf(version)) v->text = "V" + Platform::instance().app().version;
    if (Text* s = TextOf(statement)) s->text = StatementText();
    // One finger at a time for the whole game.
    Engine::instance().input().setMultiTouchEnabled(false);
    return nullptr;
}

Node* LoadingUI::logoNode() {
    GameObject* o = nodeLogo.get();
    return o ? o->getComponent<Node>() : nullptr;
}

void LoadingUI::setLogoOpacity(float alpha) {
    if (Node* n = logoNode()) {
        n->SetOpacity(alpha);
    } else if (GameObject* o = logo.get()) {
        auto* g = o->getComponent<CanvasGroup>();
        if (!g) g = o->addComponent<CanvasGroup>();
        g->alpha = alpha;
    }
}

bool LoadingUI::CustomShow() {
    Create();
    OnShow();
    if (ParticleSystem* ps = ParticlesOf(psLeaf)) ps->play();
    SetOpacity(1.f);
    setLogoOpacity(1.f);
    // CustomHide leaves these groups at 0, so a screen shown again has to set them back. A part
    // without a group has not been faded yet.
    for (const ObjectRef* part : {&nodeProgress, &statement, &version})
        if (GameObject* o = part->get())
            if (auto* g = o->getComponent<CanvasGroup>()) g->alpha = 1.f;
    GameObject* bar = nodeProgress.get();
    Node* progress = bar ? bar->getComponent<Node>() : nullptr;
    // The game panel is moved before Hide() so that the game already lies in place while this
    // screen fades.
    auto finish = [this] {
        ports::PlayScreen().SelectGameMode("classic");
        if (GameObject* panel = gamePlay.get()) panel->setAnchoredPosition({0, 0});
        Hide();
    };
    // Without a bar to fill, a plain delay of the same length ends the screen; otherwise it would
    // never hide.
    if (!progress) {
        Sequence({Delay(kProgressSeconds), Finish(finish)});
        return true;
    }
    progress->SetProgress(0.f);
    // The bar's tween belongs to the screen so hiding or reshowing the screen ends it.
    auto fill = progress->Progress(kProgressSeconds, 1.f);
    fill->setTarget(&gameObject());
    fill->onComplete(finish);
    return true;
}

bool LoadingUI::CustomHide() {
    state.create = false;  // no longer shown from here on
    // The logo fades over 1 s, while the background starts after 0.2 s and needs 2 s, so the logo
    // is gone well before it.
    if (Node* n = logoNode()) {
        n->Fade(1.f, 0.f);
    } else if (GameObject* o = logo.get()) {
        auto* g = o->getComponent<CanvasGroup>();
        if (!g) g = o->addComponent<CanvasGroup>();
        Tweens::fade(*g, 0.f, 1.f);
    }
    if (ParticleSystem* ps = ParticlesOf(psLeaf)) ps->stop();
    // The bar and the texts sit where the tray and the tool buttons come through; they go in
    // the screen's first 0.2 s, so only the background and the logo cross-fade with the game.
    for (const ObjectRef* part : {&nodeProgress, &statement, &version}) {
        GameObject* o = part->get();
        if (!o) continue;
        auto* g = o->getComponent<CanvasGroup>();
        if (!g) g = o->addComponent<CanvasGroup>();
        Tweens::fade(*g, 0.f, kPartsFadeSeconds)->setTarget(&gameObject());
    }
    Sequence({Delay(0.2f), Fade(2.f, 0.f), Delay(0.1f), Finish([this] {
                  // Reached after 0.2 + 2 + 0.1 = 2.3 s. The flag is set first, so whatever
                  // Destroy or OnHide runs already finds the screen closed.
                  isClose = true;
                  Destroy();
                  OnHide();
              })});
    return true;
}

}  // namespace corvel
