/*
 * Plays messages as pooled tips parented to this object. awake makes sure the pool can build tips
 * and start claims Ins, through which the static shortcuts reach the manager; before that, or
 * after onDestroy has released it, they only log a warning. Show takes a tip from the pool, puts
 * it on top and starts it.
 */
#include "shell/TipMgr.h"

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Log.h"
#include "player/LocalizationManager.h"
#include "shell/TipLayer.h"

namespace corvel {
namespace {

void ShowFixed(const char* term) {
    if (TipMgr::Ins)
        TipMgr::Ins->ShowTerm(term, 3.f);
    else
        Debug::LogWarning(std::string("tip before the tip manager: ") + term);
}

}  // namespace

void TipMgr::awake() {
    Node::awake();
    ObjectPool& pool = Engine::instance().pool();
    // A factory already registered for this kind is kept.
    if (!pool.has(poolTips))
        pool.registerFactory(poolTips, [](GameObject* parent) { return TipLayer::Build(parent); });
}

void TipMgr::start() {
    ClaimSharedInstance(Ins, this);
}

void TipMgr::onDestroy() {
    ReleaseSharedInstance(Ins, this);
}

void TipMgr::Show(const std::string& text, float hideTime) {
    (void)hideTime;
    GameObject* o = Engine::instance().pool().get(poolTips, &gameObject());
    auto* tip = o ? o->getComponent<TipLayer>() : nullptr;
    if (!tip) {
        Debug::LogError("TipMgr: no tip for \"" + text + "\"");
        // An object without a TipLayer could not play and end by itself, so it goes straight back.
        if (o) Engine::instance().pool().release(o);
        return;
    }
    // Build sets kPoolKey; the tip must carry the kind it was taken from, which differs when
    // poolTips is changed.
    tip->pool = poolTips;
    o->setAsLastSibling();  // the newest tip on top
    tip->ShowTip(text);
}

void TipMgr::ShowTerm(const std::string& term, float hideTime) {
    Show(Tr(term), hideTime);
}

void TipMgr::ShowAdError() {
    ShowFixed(kAdError);
}
void TipMgr::ShowNotEnoughDiamond() {
    ShowFixed(kNotEnoughDiamond);
}
void TipMgr::ShowTutorialError() {
    ShowFixed(kTutorialError);
}
void TipMgr::ShowActionError() {
    ShowFixed(kActionError);
}

std::vector<TipLayer*> TipMgr::VisibleTips() const {
    std::vector<TipLayer*> out;
    // Show moves each tip to the end of the children, so this order is oldest first.
    for (const auto& child : gameObject().children())
        if (auto* tip = child->getComponent<TipLayer>();
            tip && tip->IsShowing() && child->activeInHierarchy())
            out.push_back(tip);
    return out;
}

std::vector<std::string> TipMgr::VisibleTexts() const {
    std::vector<std::string> out;
    for (TipLayer* tip : VisibleTips()) out.push_back(tip->CurrentText());
    return out;
}

}  // namespace corvel
