// The spotlight overlay: the hole set through the mask material, the round spotlight closing
// in, the controller's material swap and touch filter, and the guide layer's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "puzzle/CircleGuide.h"
#include "puzzle/GuideBase.h"
#include "puzzle/GuideController.h"
#include "puzzle/GuideLayer.h"
#include "support/TestServices.h"

namespace corvel {
namespace {

// Checks the overlay from two sides: the values it writes into the mask material, and what real
// presses sent through the input system end up hitting. The fixture places a 200 x 100 button
// centred at (100, 300) that counts its clicks, and records tracked events in events_. Tests put a
// full-screen mask over it or build the GuideLayer, aim the spotlight at the target, advance time,
// and compare the hole with the target's box. The click count then tells whether a touch got
// through or was caught.
class GuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        services_.InstallAll();
        services_.trackEvent = [this](const std::string& name, const nlohmann::json& p) {
            events_.emplace_back(name, p);
        };
        Scene& scene = Engine::instance().scene();
        target_ = scene.createObject("Target");
        target_->setSize({200, 100});
        target_->setAnchoredPosition({100, 300});
        target_->addComponent<Image>();
        target_->addComponent<Button>()->onClick.add([this] { ++targetClicks_; });
    }
    void TearDown() override { ResetGameState(); }

    // A full-screen mask above everything.
    GameObject* MakeMask(bool withMaterial) {
        GameObject* mask = Engine::instance().scene().createObject("Mask");
        // Anchors at opposite corners with no extra size stretch the mask over its whole parent,
        // whatever the screen size.
        mask->rect().anchorMin = {0, 0};
        mask->rect().anchorMax = {1, 1};
        mask->rect().sizeDelta = {0, 0};
        mask->addComponent<Image>()->color = Color(0, 0, 0, 0.7f);
        auto* m = mask->addComponent<GuideMaskImage>();
        // Left null otherwise, which is the state the missing-material test needs and the one in
        // which the controller assigns its own.
        if (withMaterial) m->material = std::make_shared<GuideMaterial>();
        return mask;
    }

    // Input takes screen points, so the world point is converted first. Press and release go in
    // separate frames, so the button sees a full click; a tap therefore also moves engine time on
    // by two frames.
    void Tap(Vec2 world) {
        auto& in = Engine::instance().input();
        const Vec2 screen = Engine::instance().scene().worldToScreen(world);
        in.pushPress(screen);
        Engine::instance().runFrames(1);
        in.pushRelease(screen);
        Engine::instance().runFrames(1);
    }

    // Looks only at entries from index since onwards. Callers take nextIndex() before the action,
    // so an older message with the same text can't satisfy the check.
    bool Logged(std::string_view text, std::size_t since) const {
        for (const auto& e : Logger::instance().since(since))
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }

    GameObject* target_ = nullptr;
    int targetClicks_ = 0;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
    testing::TestServices services_;
};

// Half the diagonal of the 200 x 100 target, about 111.8: the smallest circle around its centre
// that still takes in the corners.
const float kRadius = std::sqrt(200.f * 200.f + 100.f * 100.f) / 2;

TEST_F(GuideTest, CircleSpotlightCentresOnTheTargetAndClosesInFromItsStartScale) {
    GameObject* mask = MakeMask(true);
    auto* guide = mask->addComponent<CircleGuide>();
    GuideMaterial& m = *mask->getComponent<GuideMaskImage>()->material;

    guide->InitData();
    EXPECT_EQ(m.GetVector("_Center"), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Slider"), 2000.f);

    // With no scale or time given, the hole is at its final radius at once, without a frame having
    // run.
    guide->Guide(nullptr, target_);
    EXPECT_EQ(m.GetVector("_Center"), (Vec3{100, 300, 0}));
    EXPECT_NEAR(m.GetFloat("_Slider"), kRadius, 1e-3);

    guide->Guide(nullptr, target_, 4.f, 0.6f);
    // The start scale is applied inside the call itself: 4 x 111.8, about 447, before time moves.
    EXPECT_NEAR(m.GetFloat("_Slider"), 4 * kRadius, 1e-3);
    Engine::instance().advance(0.3);
    // Half of 0.6 s takes the scale from 4 halfway to 1, which is 2.5, or a radius of about 280.
    // The tolerance leaves room for whole-frame steps.
    EXPECT_NEAR(m.GetFloat("_Slider"), 2.5f * kRadius, 0.1f * kRadius);  // halfway, linearly
    EXPECT_TRUE(guide->animating());
    Engine::instance().advance(0.35);
    // 0.65 s in all, past the 0.6 s, so the slider must have stopped on the radius itself without
    // overshooting.
    EXPECT_FLOAT_EQ(m.GetFloat("_Slider"), kRadius);
    EXPECT_FALSE(guide->animating());

    // A scaled target: the corners are taken in the canvas, so the hole follows the scale.
    target_->setLocalScale(2.f);
    guide->Guide(nullptr, target_);
    EXPECT_NEAR(m.GetFloat("_Slider"), 2 * kRadius, 1e-2);
}

TEST_F(GuideTest, AnImageWithoutMaterialIsReportedAndNothingChanges) {
    GameObject* mask = MakeMask(false);
    auto* guide = mask->addComponent<CircleGuide>();
    const std::size_t since = Logger::instance().nextIndex();
    guide->InitData();
    // A start scale and time are passed on purpose: with no material to write to, the closing
    // animation must not begin either.
    guide->Guide(nullptr, target_, 4.f, 0.6f);
    EXPECT_TRUE(Logged("为获取到材质", since));
    EXPECT_FALSE(guide->animating());
    // Without a material the mask image is drawn whole.
    Engine::instance().runFrames(1);
    EXPECT_TRUE(mask->getComponent<Image>()->enabled());
}

TEST_F(GuideTest, ControllerSwapsMaterialsAndLetsTouchesReachOnlyTheTarget) {
    GameObject* mask = MakeMask(false);
    auto* controller = mask->addComponent<GuideController>();
    auto* maskImage = mask->getComponent<GuideMaskImage>();

    const std::size_t since = Logger::instance().nextIndex();
    controller->rectMaterial = std::make_shared<GuideMaterial>();
    // A Rect guide also needs the circle material to be set: with one of the two missing, the call
    // logs and leaves the mask without a material.
    controller->Guide(target_, GuideType::Rect);
    EXPECT_TRUE(Logged("材质未赋值", since));
    EXPECT_EQ(maskImage->material, nullptr);

    controller->circleMaterial = std::make_shared<GuideMaterial>();
    controller->Guide(target_, GuideType::Rect);
    // The mask holds the very object the controller holds, so values written for the mask can be
    // read through the controller's pointer below.
    EXPECT_EQ(maskImage->material, controller->rectMaterial);
    EXPECT_EQ(controller->rectMaterial->GetVector("_Center"), (Vec3{100, 300, 0}));
    EXPECT_EQ(controller->rectMaterial->GetVector("_Size"), (Vec3{200, 100, 0}));
    controller->Guide(target_, GuideType::Circle, 4.f, 0.6f);
    EXPECT_EQ(maskImage->material, controller->circleMaterial);
    EXPECT_NEAR(controller->circleMaterial->GetFloat("_Slider"), 4 * kRadius, 1e-3);
    Engine::instance().advance(1.0);
    EXPECT_FLOAT_EQ(controller->circleMaterial->GetFloat("_Slider"), kRadius);

    // The filter: the mask counts outside the target only.
    EXPECT_FALSE(controller->IsRaycastLocationValid({100, 300}));
    // The target covers x 0 to 200 and y 250 to 350, so this point near its corner still belongs
    // to it, while x = 220 in the next check is 20 past its right edge.
    EXPECT_FALSE(controller->IsRaycastLocationValid({190, 340}));
    EXPECT_TRUE(controller->IsRaycastLocationValid({220, 300}));  // inside the round hole, outside the target
    EXPECT_TRUE(controller->IsRaycastLocationValid({-400, -600}));

    // And the touches themselves: the target is pressed through the hole, the rest is caught.
    Tap({100, 300});
    EXPECT_EQ(targetClicks_, 1);
    Tap({220, 300});
    Tap({-400, -600});
    EXPECT_EQ(targetClicks_, 1);
    // The unchanged click count shows only that the target was not hit; the raycast shows that the
    // mask, or a child of it, took the touch.
    GameObject* caught = InputSystem::raycast(Engine::instance().scene(), {220, 300});
    ASSERT_NE(caught, nullptr);
    EXPECT_TRUE(caught->isChildOf(mask));
    // The drawn hole is the circle's box: around the target, inside the screen.
    const Rect hole = maskImage->HoleLocal();
    // The box is 223.6 wide, from x = -11.8 to 211.8, so it is larger than the target's own 200.
    EXPECT_NEAR(hole.w, 2 * kRadius, 1e-2);
    EXPECT_NEAR(hole.center().x, 100, 1e-3);
    EXPECT_NEAR(hole.center().y, 300, 1e-3);
}

TEST_F(GuideTest, ControllerWithoutTargetCatchesEveryTouch) {
    GameObject* mask = MakeMask(false);
    auto* controller = mask->addComponent<GuideController>();
    controller->rectMaterial = std::make_shared<GuideMaterial>();
    controller->circleMaterial = std::make_shared<GuideMaterial>();
    controller->Guide(nullptr, GuideType::Circle);
    // With no target there is no area to let through, so even the point over the button counts as
    // mask.
    EXPECT_TRUE(controller->IsRaycastLocationValid({100, 300}));
    Engine::instance().runFrames(1);
    Tap({100, 300});
    EXPECT_EQ(targetClicks_, 0);
}

TEST_F(GuideTest, GuideLayerOpensOnTheTargetAndReportsItsButtons) {
    GuideLayer* layer = GuideLayer::Build(Engine::instance().scene().root());
    ASSERT_EQ(GuideLayer::Ins, layer);
    EXPECT_FALSE(layer->IsShown());
    int opened = 0, cancelled = 0;
    layer->onOpen = [&] { ++opened; };
    layer->onCancel = [&] { ++cancelled; };

    layer->Open(target_);
    EXPECT_TRUE(layer->IsShown());
    // The layer's own button is laid exactly over the target, so a press there lands on this
    // button and never on the target beneath.
    GameObject& maskButton = layer->btnMask->gameObject();
    EXPECT_NEAR(maskButton.worldCenter().x, 100, 1e-3);
    EXPECT_NEAR(maskButton.worldCenter().y, 300, 1e-3);
    EXPECT_EQ(maskButton.size(), (Vec2{200, 100}));
    EXPECT_FALSE(layer->btnMask->interactable);

    // Pressable 0.6 + 0.5 s after the spotlight starts; the target itself is never reached.
    Engine::instance().advance(1.0);
    // Just over 1.0 s in, short of the 1.1 s wait, so the press must neither open nor close
    // anything.
    Tap({100, 300});
    EXPECT_TRUE(layer->IsShown());
    EXPECT_EQ(opened, 0);
    Engine::instance().advance(0.2);
    EXPECT_TRUE(layer->btnMask->interactable);
    Tap({-400, -600});  // on the shade
    EXPECT_TRUE(layer->IsShown());
    Tap({100, 300});
    EXPECT_FALSE(layer->IsShown());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(targetClicks_, 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].first, "button_click");
    EXPECT_EQ(events_[0].second,
              (nlohmann::json{{"button_scene", "FragmentGuide"}, {"button_id", "guideOpenFragmentBtn"}}));

    layer->Open(target_);
    // The first opening left the button pressable, so opening again has to switch it off anew.
    EXPECT_FALSE(layer->btnMask->interactable);
    Engine::instance().runFrames(2);
    // Cancel does not share the wait: it works two frames after opening, while the mask button is
    // still off.
    Tap(layer->btnCancel->gameObject().worldCenter());
    EXPECT_FALSE(layer->IsShown());
    EXPECT_EQ(cancelled, 1);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].second["button_id"], "guideCancelFragmentBtn");

    layer->InitDate();
    EXPECT_FLOAT_EQ(layer->guide->Material()->GetFloat("_Slider"), 2000.f);
}

// A new spotlight (after closing, or moved while open) waits its own time + 0.5 s again.
TEST_F(GuideTest, GuideLayerGuidedAgainWaitsTheFullTimeAgain) {
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed and opened again" : "moved while open");
        // The first pass builds the layer and the second finds it in Ins, so both run on one layer
        // and leftovers from the first pass would show.
        GuideLayer* layer =
            GuideLayer::Ins ? GuideLayer::Ins : GuideLayer::Build(Engine::instance().scene().root());
        layer->Open(target_);
        Engine::instance().advance(0.8);
        if (closeFirst) {
            Tap(layer->btnCancel->gameObject().worldCenter());
            ASSERT_FALSE(layer->IsShown());
            layer->Open(target_);
        } else {
            layer->Guide(target_, GuideLayer::kOpenScale, GuideLayer::kOpenTime);
        }
        // The first spotlight's 1.1 s have passed; the second one's have not.
        Engine::instance().advance(0.5);
        // 1.3 s after the first spotlight but 0.5 s after the second. A wait left over from the
        // first would already have enabled the button; the next 0.7 s brings the second to 1.2 s,
        // past its own 1.1.
        EXPECT_FALSE(layer->btnMask->interactable);
        Engine::instance().advance(0.7);
        EXPECT_TRUE(layer->btnMask->interactable);
        // Closes the layer so that the next pass opens it from the closed state.
        Tap(layer->btnCancel->gameObject().worldCenter());
    }
}

}  // namespace
}  // namespace corvel
