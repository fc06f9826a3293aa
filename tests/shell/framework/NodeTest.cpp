/*
 * Drives popups, tween steps, a window transition and small self-running components on the
 * engine's virtual clock, checking their state before, during and after each animation. The
 * fixture resets the engine around each test, and time moves when a test calls advance(), so the
 * checks can sit at chosen points of a tween. Popups are created on inactive objects and activated
 * by Show(); the other components are added to active objects. Several tests interrupt an
 * animation and then run past its old end, to show that the stopped tween has no late effect.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "util/Node.h"
#include "util/SceneComponents.h"
#include "util/WindowTransition.h"

using namespace corvel;

namespace {

// Counts how often the popup's own show and hide steps are reached. With both returning false,
// Show() and Hide() still switch the object on and off and run their callbacks without the clock
// moving.
struct CountingPopup : Popup {
    int shows = 0, hides = 0;
    bool CustomShow() override {
        ++shows;
        return false;
    }
    bool CustomHide() override {
        ++hides;
        return false;
    }
};

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    Engine& e() { return Engine::instance(); }
    template <typename T>
    T* make(const char* name) {
        GameObject* o = e().scene().createObject(name);
        // Switched off before the component is added, so a popup counts as hidden until its first
        // Show().
        o->setActive(false);
        return o->addComponent<T>();
    }
};

}  // namespace

TEST_F(FrameworkTest, ShowTwiceRunsTheShowStepOnceAndHideWhenHiddenStoresNothing) {
    auto* p = make<CountingPopup>("Popup");
    int shown = 0, hidden = 0;
    // The popup is already hidden, so this callback is neither run nor kept. Were it kept, the
    // later Hide() could run it as well and hidden would reach 2.
    p->Hide([&] { ++hidden; });
    EXPECT_EQ(p->hides, 0);
    EXPECT_FALSE(p->hideAction);  // not stored
    p->Show([&] { ++shown; });
    // A second Show() while shown skips both the show step and its callback, so both counts stay
    // at 1.
    p->Show([&] { ++shown; });
    EXPECT_EQ(p->shows, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(p->gameObject().activeSelf());
    p->Hide([&] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(p->gameObject().activeSelf());
    p->Toggle();
    EXPECT_TRUE(p->IsShown());
}

TEST_F(FrameworkTest, NormalPopupPopsInAndOutOverThreeTenths) {
    auto* p = make<NormalPopup>("Win");
    int hidden = 0;
    p->Show();
    // The start values are set inside Show() itself, before any time passes: slightly too large
    // and fully transparent. Both reach 1 after 0.3 s.
    EXPECT_FLOAT_EQ(p->gameObject().localScale().x, 1.03f);
    EXPECT_FLOAT_EQ(p->GetOpacity(), 0.f);
    e().advance(0.3);
    EXPECT_NEAR(p->gameObject().localScale().x, 1.f, 1e-4);
    EXPECT_NEAR(p->GetOpacity(), 1.f, 1e-4);
    p->Hide([&] { ++hidden; });
    // IsShown() turns false as soon as hiding begins, while the object stays active until the fade
    // ends. Code that asks whether the window is still visible must not mix the two up.
    EXPECT_FALSE(p->IsShown());
    e().advance(0.15);
    EXPECT_TRUE(p->gameObject().activeSelf());  // still fading
    // 0.35 s after Hide(), beyond the 0.3 s fade: the object is off and the callback has run once.
    e().advance(0.2);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(hidden, 1);
    // Shown again during a fade-out: the fade must not hide it afterwards.
    p->Show();
    e().advance(0.4);
    p->Hide();
    e().advance(0.1);
    p->Show();
    // The interrupted fade had 0.2 s left, so 0.5 s would reveal a leftover step that switches the
    // object off.
    e().advance(0.5);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->IsShown());
}

TEST_F(FrameworkTest, NodeSequenceAndSpawnSteps) {
    GameObject* o = e().scene().createObject("N");
    auto* n = o->addComponent<Node>();
    bool finished = false;
    // Spawn runs its entries side by side and Sequence one after another. The scale ends at 0.25
    // s; the move waits until 0.5 s and ends at 1.0 s, followed by the callback. The checks fall
    // at 0.25, 0.75 and 1.05 s.
    n->Spawn({n->Sequence({n->Delay(0.5f), n->Move(0.5f, 100, 0), n->Finish([&] { finished = true; })}),
              n->Scale(0.25f, 2, 2, 2)});
    e().advance(0.25);
    EXPECT_NEAR(o->localScale().x, 2.f, 1e-3);
    EXPECT_NEAR(o->localPosition().x, 0.f, 1e-3);
    e().advance(0.5);
    EXPECT_FALSE(finished);
    e().advance(0.3);
    EXPECT_TRUE(finished);
    EXPECT_NEAR(o->localPosition().x, 100.f, 1e-3);
    n->Move(1.f, 0, 0);
    e().advance(0.2);
    n->StopTweens();
    // Read after StopTweens() and compared without a tolerance, since a stopped move leaves the
    // object where it was, neither at its start nor at its target.
    const float x = o->localPosition().x;
    e().advance(0.5);
    EXPECT_FLOAT_EQ(o->localPosition().x, x);
}

TEST_F(FrameworkTest, ProgressStepFillsTheBarNotItsBackground) {
    GameObject* bar = e().scene().createObject("Bar");
    bar->addComponent<Image>()->type = ImageType::Sliced;  // the background comes first
    auto* fill = e().scene().createObject("Fill", bar)->addComponent<Image>();
    fill->type = ImageType::Filled;
    auto* n = bar->addComponent<Node>();
    n->SetProgress(0);
    // A linear ease makes the fill proportional to time, so 1 s of the 2 s gives 0.5. Another ease
    // could give a different value halfway.
    n->Progress(2.f, 1.f)->setEase(Ease::Linear);
    e().advance(1.0);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f);
    e().advance(1.0);
    EXPECT_NEAR(fill->fillAmount, 1.f, 1e-4);
}

TEST_F(FrameworkTest, WindowTransitionAddAndRemove) {
    GameObject* win = e().scene().createObject("Win");
    GameObject* back = e().scene().createObject("Back", win);
    back->addComponent<Image>();
    GameObject* content = e().scene().createObject("Content", win);
    auto* wt = win->addComponent<WindowTransition>();
    wt->BackLay = back;
    wt->WindowContent = content;
    e().time().setTimeScale(0);  // both steps run on unscaled time
    wt->Add();
    // The content jumps 600 units to the left at once and slides to 0 within 0.35 s, while the
    // backdrop reaches an alpha of 0.9.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -600.f);
    e().advance(0.35);
    EXPECT_NEAR(content->anchoredPosition().x, 0.f, 1e-3);
    EXPECT_NEAR(back->getComponent<Image>()->color.a, 0.9f, 1e-3);
    wt->Remove();
    EXPECT_FLOAT_EQ(back->getComponent<Image>()->color.a, 0.35f);  // the duration's value
    e().advance(0.45);
    EXPECT_FALSE(win->isDestroyed());
    // The window is still there 0.45 s after Remove() and gone at 0.55 s. It is looked up by name
    // here because win may no longer be used once the object is destroyed.
    e().advance(0.1);
    EXPECT_EQ(e().scene().find("Win"), nullptr);

    GameObject* plain = e().scene().createObject("Plain");
    auto* none = plain->addComponent<WindowTransition>();
    // With both closing animations off there is nothing to wait for, so Remove() destroys the
    // object before the clock moves.
    none->doAnimateOnDestroy = none->doFadeOutBacklayOnDestroy = false;
    none->Remove();
    EXPECT_TRUE(plain->isDestroyed());
}

TEST_F(FrameworkTest, SelfContainedComponents) {
    GameObject* o = e().scene().createObject("Spin");
    o->addComponent<Rotate>();
    e().advance(0.5);
    // 50 degrees in half a second means a default speed of 100 degrees per second around y; the 1
    // degree allows for the frame steps.
    EXPECT_NEAR(o->localEuler().y, 50.f, 1.f);

    GameObject* fl = e().scene().createObject("Blink");
    auto* img = fl->addComponent<Image>();
    fl->addComponent<Flicker>();
    e().advance(0.75);  // 0.5 s wait, then half of the 0.5 s fade down
    EXPECT_LT(img->color.a, 0.9f);
    fl->getComponent<Flicker>()->setEnabled(false);
    // Disabling in the middle of a fade puts the full colour back, so the image is not left half
    // transparent.
    EXPECT_EQ(img->color, Color::white());

    GameObject* boom = e().scene().createObject("Boom");
    auto* d = boom->addComponent<M_AutoDestroy>();
    // Set after the component was added but before any frame has run, and still honoured.
    d->destroyTime = 0.2f;
    e().advance(0.25);
    EXPECT_EQ(e().scene().find("Boom"), nullptr);

    // 1080 * 1440 / 1920 / 1080 is 0.75. On this screen, shorter than the reference, the base is
    // 7.4 instead of the 5 passed in, giving 5.55.
    EXPECT_NEAR(M_CameraFixed::OrthoSizeFor(1080, 1440, 5, {1080, 1920}),
                7.4f * (1080.f * 1440 / 1920) / 1080, 1e-4);
    // On a taller screen the passed 5 is used: 1080 * 2340 / 1920 / 1080 is 1.21875, giving
    // 6.09375.
    EXPECT_NEAR(M_CameraFixed::OrthoSizeFor(1080, 2340, 5, {1080, 1920}), 5.f * (1080.f * 2340 / 1920) / 1080,
                1e-4);
}
