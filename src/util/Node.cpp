/*
 * Builds tweens for the node's own object and runs its shown and hidden life with them. Steps made
 * through the tween manager are tagged with the game object, so StopTweens can end them together.
 * Create and Destroy set state.create, stop what is running and play the virtual step; the
 * callback follows that step in a Sequence, or runs at once when there is no step. ShowHideNode
 * checks state.create first and stores its callback in a field, from which OnShow or OnHide later
 * takes it.
 */
#include "util/Node.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"

namespace corvel {

namespace {
TweenManager& tm() {
    return Engine::instance().tweens();
}
}  // namespace

void Node::awake() {
    if (autocreate) Create();
}

Node::Step Node::Delay(float time) {
    auto t = tm().sequence();
    t->appendInterval(time);
    t->setTarget(&gameObject());
    return t;
}

// Reads and writes go through GetOpacity and SetOpacity, so a node without a canvas group counts
// as 1 and gets a group on the first write. The lambdas hold a plain this, so the tween must not
// outlive the node.
Node::Step Node::Fade(float time, float opacity) {
    auto t =
        tm().to<float>([this] { return GetOpacity(); }, [this](float v) { SetOpacity(v); }, opacity, time);
    t->setTarget(&gameObject());
    return t;
}

// The fourth argument is ignored here and in MoveBy; both move in the plane only.
Node::Step Node::Move(float time, float x, float y, float) {
    return Tweens::moveLocal(gameObject(), {x, y}, time);
}

Node::Step Node::MoveBy(float time, float dx, float dy, float) {
    return Tweens::moveLocalBy(gameObject(), {dx, dy}, time);
}

Node::Step Node::Scale(float time, float x, float y, float z) {
    return Tweens::scale(gameObject(), {x, y, z}, time);
}

Node::Step Node::Progress(float time, float value) {
    auto t =
        tm().to<float>([this] { return GetProgress(); }, [this](float v) { SetProgress(v); }, value, time);
    t->setTarget(&gameObject());
    return t;
}

Node::Step Node::Finish(std::function<void()> callback) {
    auto t = tm().sequence();
    t->appendCallback(std::move(callback));
    t->setTarget(&gameObject());
    return t;
}

// Every step is inserted at time 0, so all run side by side and the longest sets the length. Null
// steps are skipped, so an absent CreateStep or DestroyStep result may be passed in.
Node::Step Node::Spawn(const std::vector<Step>& steps) {
    auto s = tm().sequence();
    for (auto& st : steps)
        if (st) s->insert(0.f, st);
    s->setTarget(&gameObject());
    return s;
}

// Steps run one after another: Fade(0.3, 0) followed by Finish calls back after 0.3 s.
Node::Step Node::Sequence(const std::vector<Step>& steps) {
    auto s = tm().sequence();
    for (auto& st : steps)
        if (st) s->append(st);
    s->setTarget(&gameObject());
    return s;
}

void Node::StopTweens(bool reset) {
    tm().killByTarget(&gameObject(), reset);
}

void Node::Create(std::function<void()> callback) {
    StopTweens();  // a hide still running must not finish later
    state.create = true;
    gameObject().setActive(true);
    Step step = CreateStep();
    if (!step) {
        if (callback) callback();
        return;
    }
    if (callback) Sequence({step, Finish(std::move(callback))});
}

void Node::Destroy(std::function<void()> callback) {
    // Cleared before the destroy step plays, so IsShown is false during the animation and a Show
    // is accepted. The Create it leads to stops the pending sequence before FinishDestroy is
    // reached.
    state.create = false;
    StopTweens();
    Step step = DestroyStep();
    if (!step) {
        FinishDestroy(callback);
        return;
    }
    Sequence({step, Finish([this, callback] { FinishDestroy(callback); })});
}

// Returns the object to the pool only if a pool kind is set and the pool knows the object;
// otherwise it is just deactivated. The callback comes last, when the object is already put away.
void Node::FinishDestroy(const std::function<void()>& callback) {
    if (!pool.empty() && Engine::instance().pool().isPooled(&gameObject()))
        Engine::instance().pool().release(&gameObject());
    else
        gameObject().setActive(false);
    if (callback) callback();
}

float Node::GetOpacity() {
    if (auto* g = gameObject().getComponent<CanvasGroup>()) return g->alpha;
    return 1.f;
}

void Node::SetOpacity(float opacity) {
    auto* g = gameObject().getComponent<CanvasGroup>();
    if (!g) g = gameObject().addComponent<CanvasGroup>();
    g->alpha = opacity;
}

Image* Node::ProgressImage() const {
    // The bar is the first filled image of the node (else its first image).
    std::vector<Image*> images;
    gameObject().getComponentsInChildren<Image>(images, true);
    for (auto* i : images)
        if (i->type == ImageType::Filled) return i;
    return images.empty() ? nullptr : images.front();
}

float Node::GetProgress() const {
    if (auto* s = gameObject().getComponent<Slider>()) return s->normalizedValue();
    if (Image* i = ProgressImage()) return i->fillAmount;
    return 0.f;
}

void Node::SetProgress(float value) {
    if (auto* s = gameObject().getComponent<Slider>()) {
        // value is a fraction of the slider's range: with limits 10 and 30, 0.25 sets 15.
        s->setValue(s->minValue + value * (s->maxValue - s->minValue));
        return;
    }
    if (Image* i = ProgressImage()) i->fillAmount = value;
}

void ShowHideNode::Show(std::function<void()> callback) {
    if (state.create) return;
    // Stored before CustomShow, because an override may call OnShow itself. On the default path
    // OnShow runs right after Create has started the create step, without waiting for it to end.
    showAction = std::move(callback);
    if (!CustomShow()) {
        Create();
        OnShow();
    }
}

void ShowHideNode::Hide(std::function<void()> callback) {
    if (!state.create) return;
    hideAction = std::move(callback);
    if (!CustomHide()) {
        Destroy();
        OnHide();
    }
}

void ShowHideNode::Toggle(std::function<void()> callback) {
    if (state.create)
        Hide(std::move(callback));
    else
        Show(std::move(callback));
}

void ShowHideNode::OnShow() {
    // The field is emptied before the call, so a callback that shows the node again can store a
    // new one without losing it.
    auto a = std::move(showAction);
    showAction = nullptr;
    if (a) a();
}

void ShowHideNode::OnHide() {
    auto a = std::move(hideAction);
    hideAction = nullptr;
    if (a) a();
}

bool NormalPopup::CustomShow() {
    // Create has to come first: it stops the node's tweens and would end the animation spawned
    // below.
    Create();
    OnShow();
    gameObject().setLocalScale(1.03f);
    SetOpacity(0);
    Spawn({Scale(0.3f, 1, 1, 1), Fade(0.3f, 1)});
    return true;
}

// The real Destroy waits until the 0.3 s fade is over, so state.create is cleared by hand here; a
// second Hide in that time is ignored. OnHide follows Destroy, so the hide callback runs after the
// fade.
bool NormalPopup::CustomHide() {
    state.create = false;  // hidden from now on; a Show during the fade starts afresh
    Spawn({Scale(0.3f, 1.03f, 1.03f, 1.03f), Sequence({Fade(0.3f, 0), Finish([this] {
                                                           Destroy();
                                                           OnHide();
                                                       })})});
    return true;
}

}  // namespace corvel
