/*
 * Bursts a number of reward icons out of a pool and flies them along curved paths to a collecting
 * point. SetPos fixes both ends, BoombToCollectCurrency picks the icon count and starts the Burst
 * coroutine, Burst prepares the icons and a frame later hands them to Fly, and Arrive returns them
 * to the pool. The first icon's landing sends the balance event and the caller's callback. An
 * empty ResPath turns the effect off, in awake as well as in the burst.
 */
#include "economy/effects/UIParticleMove.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "player/ResConfig.h"
#include "economy/effects/FlyCurrencyNode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "util/BezierCurveCalc.h"
#include "util/M_EventManager.h"
#include "util/Math.h"

namespace corvel {
namespace {

// A path sampled into points; position at parameter t in [0, 1].
struct Polyline {
    std::vector<Vec2> points;
    Vec2 at(float t) const {
        // Needs at least one point, as the unsigned subtraction would wrap on an empty list.
        const std::size_t segments = points.size() - 1;
        if (segments == 0) return points.front();
        const float s = std::clamp(t, 0.f, 1.f) * static_cast<float>(segments);
        // With 5 points there are 4 segments: t = 0.6 gives s = 2.4, segment 2 and u = 0.4. At t =
        // 1 the index is held at 3 and u becomes 1, which lands exactly on the last point without
        // reading past it.
        const std::size_t i = std::min(static_cast<std::size_t>(s), segments - 1);
        const float u = s - static_cast<float>(i);
        return points[i] + (points[i + 1] - points[i]) * u;
    }
};

}  // namespace

void UIParticleMove::awake() {
    if (ResPath.empty()) return;
    ObjectPool& pool = Engine::instance().pool();
    if (!pool.has(kPoolKey)) {
        const std::string name = ResPath;
        pool.registerFactory(kPoolKey,
                             [name](GameObject* parent) { return FlyCurrencyNode::Build(parent, name); });
    }
    // Warm the pool so the first burst makes fewer objects in its frame.
    std::vector<GameObject*> made;
    // All icons are taken before the first is released; releasing inside this loop would let the
    // pool hand out the same object again and again.
    for (int i = 0; i < InstansCount; ++i)
        if (GameObject* o = pool.get(kPoolKey, parentOfIcons())) {
            o->setLocalScale(1.f);
            o->rect().localZ = 0;
            made.push_back(o);
        }
    for (GameObject* o : made) {
        all_.emplace_back(o);
        pool.release(o);
    }
}

void UIParticleMove::onDestroy() {
    // Drops only the references; the icons themselves are not destroyed here.
    all_.clear();
}

GameObject* UIParticleMove::parentOfIcons() {
    GameObject* p = ParentOfCurrency.get();
    return p ? p : &gameObject();
}

std::size_t UIParticleMove::idleIcons() const {
    return Engine::instance().pool().idleCount(kPoolKey);
}

void UIParticleMove::SetPos(Vec2 start, Vec2 end, bool isWorld) {
    if (isWorld) {
        start_ = start;
        end_ = end;
        // Idle icons are moved to the new start as well. Active ones are skipped, so a flight
        // under way is not disturbed.
        for (auto& r : all_)
            if (GameObject* o = r.get(); o && !o->activeSelf()) o->setWorldPosition(start_);
        return;
    }
    // Without isWorld the two arguments are not used and the anchors decide. A missing anchor
    // leaves the earlier value of its end in place.
    if (GameObject* a = startAnchor.get()) start_ = a->worldCenter();
    if (GameObject* b = endAnchor.get()) end_ = b->worldCenter();
}

const std::string& UIParticleMove::SpriteFor(RewardType type) const {
    switch (type) {
        case RewardType::Money:
            if (const ResConfig* res = ResConfig::Ins()) return res->GetMeiyuanIcon();
            if (I18NManager::area == Area::ID) return moneySpriteID;
            if (I18NManager::area == Area::PHP) return moneySpritePHP;
            return moneySpriteUSD;
        case RewardType::RefreshTools:
            return refreshSprite;
        case RewardType::RotateTools:
            return rotateSprite;
        case RewardType::UndoTools:
            return undoSprite;
        case RewardType::Gold:
            return goldSprite;
        case RewardType::AmazonCard:
            return amazonSprite;
        case RewardType::SephoraCard:
            return sephoraSprite;
        // Kinds without a case of their own, DiamondOrCoin among them, show the coin.
        default:
            return coinSprite;
    }
}

void UIParticleMove::BoombToCollectCurrency(int awardCount, RewardType type,
                                            std::function<void()> onEachArrival) {
    if (ResPath.empty()) return;
    // std::clamp needs its lower bound not to exceed the upper, so the upper is raised to lo if
    // the settings are crossed. With MinIcon 5 and MaxIcon 3 the count is 5 for whatever award.
    const int lo = std::max(0, MinIcon);
    const int count = std::clamp(awardCount, lo, std::max(lo, MaxIcon));
    lastCount_ = count;
    Engine::instance().startCoroutine(&gameObject(), Burst(count, type, std::move(onEachArrival)));
}

Task UIParticleMove::Burst(int count, RewardType type, std::function<void()> onEachArrival) {
    // The delay comes before the sprite lookup and the sound, so both happen when the burst
    // becomes visible.
    if (WaitTime > 0) co_await WaitSeconds(WaitTime);
    const std::string sprite = SpriteFor(type);
    const bool coinOrMoney = type == RewardType::DiamondOrCoin || type == RewardType::Money;
    ports::Sound().PlayAudio(std::string("MoreCoins"));

    ObjectPool& pool = Engine::instance().pool();
    // Icons taken but not yet flying go back if the burst is stopped in its first frame.
    struct Taken {
        std::vector<ObjectRef> icons;
        // Runs also when the coroutine is destroyed while suspended, which is how a stopped burst
        // gives its icons back.
        ~Taken() {
            for (auto& r : icons)
                if (GameObject* o = r.get()) Engine::instance().pool().release(o);
        }
    } taken;
    taken.icons.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        try {
            GameObject* o = pool.get(kPoolKey, parentOfIcons());
            auto* node = o ? o->getComponent<FlyCurrencyNode>() : nullptr;
            if (!node) {
                Debug::LogError("异常信息：" + std::to_string(i) + " / " +
                                std::to_string(pool.idleCount(kPoolKey)));
                if (o) pool.release(o);
                continue;
            }
            // Registers an icon the warm-up did not make, once only, so that SetPos can reach it
            // later.
            if (std::find_if(all_.begin(), all_.end(), [o](const ObjectRef& r) { return r.get() == o; }) ==
                all_.end())
                all_.emplace_back(o);
            node->ResetPose();
            node->SetIcon(sprite);
            o->setWorldPosition(start_);
            o->setLocalScale(0.f);  // shown from the next frame on
            taken.icons.emplace_back(o);
        } catch (const std::exception& e) {
            Debug::LogError("异常信息：" + std::to_string(i) + " / " +
                            std::to_string(pool.idleCount(kPoolKey)) + " " + e.what());
        }
    }
    co_await NextFrame();
    // From here the flights own the icons. Emptying taken keeps its destructor from releasing
    // icons that are still in the air when the coroutine ends.
    std::vector<ObjectRef> launch = std::move(taken.icons);
    taken.icons.clear();
    // The first icon home tells the event bus which balance it brought.
    const M_EventID landed = type == RewardType::Money           ? M_EventID::ChangeMoney
                             : type == RewardType::DiamondOrCoin ? M_EventID::ChangeCoin
                                                                 : M_EventID::None;
    // Tools and cards map to None and send no event, but the caller's callback still runs for
    // them.
    std::function<void()> arrival = [landed, then = std::move(onEachArrival)] {
        if (landed != M_EventID::None) M_EventManager::Instance().DispatchEvent(landed);
        if (then) then();
    };
    // References are checked again, since an icon may have been destroyed during the frame just
    // waited.
    for (std::size_t i = 0; i < launch.size(); ++i)
        if (GameObject* o = launch[i].get()) Fly(*o, static_cast<int>(i), coinOrMoney, arrival);
    co_await WaitSeconds(CoinFlyInteral * static_cast<float>(count) + TimeToCollect);
}

void UIParticleMove::Fly(GameObject& icon, int index, bool coinOrMoney,
                         const std::function<void()>& onEachArrival) {
    Scene& scene = gameObject().scene();
    const Vec2 origin = icon.worldPosition();
    Vec2 screen = scene.worldToScreen(origin);
    // The bend is offset in screen space, so Range is measured in screen units whatever the
    // camera's size. Each icon draws its own offset and so gets its own curve.
    screen += Vec2{Math::Random(-Range, Range), Math::Random(-Range, Range)};
    const Vec2 middle = scene.screenToWorld(screen);
    auto path = std::make_shared<Polyline>();
    const auto track = BezierCurveCalc::GetTrackPoint(
        {Vec3{origin.x, origin.y, 0}, Vec3{middle.x, middle.y, 0}, Vec3{end_.x, end_.y, 0}},
        std::max(1, SegmentNum));
    path->points.reserve(track.size() + 1);
    // Starting with the origin makes the path begin at the icon and ensures that Polyline has a
    // point to read.
    path->points.push_back(origin);
    for (const Vec3& p : track) path->points.push_back({p.x, p.y});

    // Also makes the icon visible, as Burst left it at scale zero. Coins and money then replace
    // 0.7 with a random size.
    icon.setLocalScale(0.7f);
    if (coinOrMoney) {
        // Keeps the range in order if the settings are crossed: a minimum of 1.0 with a maximum of
        // 0.8 gives a fixed 0.8.
        const float lo = std::min(iconMinScale, iconMaxScale);
        icon.setLocalScale(Math::Random(lo, iconMaxScale));
    }
    const float angle = static_cast<float>(Math::Random(-180, 179));
    Tweens::rotate(icon, angle, TimeToCollect)->setEase(Ease::Linear);

    // The interval serves as random spread around the collect time. A time of 1 s with an interval
    // of 0.1 s gives 0.9 to 1.1 s, and nothing flies for less than 0.5 s.
    const float duration = std::max(TimeToCollect + Math::Random(-CoinFlyInteral, CoinFlyInteral), 0.5f);
    GameObject* o = &icon;
    ++flying_;
    // The effect may be destroyed before the icon lands, so the callback looks it up again. If it
    // is gone, the first icon still reports its arrival and the icon goes straight to the pool.
    ObjectRef self(&gameObject());
    auto follow = Tweens::manager().fromTo<float>([o, path](float t) { o->setWorldPosition(path->at(t)); },
                                                  0.f, 1.f, duration);
    follow->setEase(FlyCur).setTarget(o);
    follow->onComplete([self, o, index, onEachArrival] {
        GameObject* effect = self.get();
        auto* me = effect ? effect->getComponent<UIParticleMove>() : nullptr;
        if (index == 0 && onEachArrival) onEachArrival();
        if (me)
            me->Arrive(*o);
        else
            Engine::instance().pool().release(o);
    });
}

void UIParticleMove::Arrive(GameObject& icon) {
    --flying_;
    // The spin lasts the full TimeToCollect and can outlive a shorter flight, so the reset stops
    // it before the icon is released.
    if (auto* node = icon.getComponent<FlyCurrencyNode>()) node->ResetPose();
    // Parks the icon at the current start, matching what SetPos does with idle ones.
    icon.setWorldPosition(start_);
    Engine::instance().pool().release(&icon);
}

}  // namespace corvel
