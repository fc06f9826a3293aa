/*
 * Flies pooled reward icons from a start point to a balance or a target object by chaining tweens.
 * Launch gives each icon one timed sequence toward a fixed end point, while ItemFlyEffect pushes
 * icons outward first and then sends them to a live object. Both draw from one pool whose factory
 * awake registers, so awake has to run before either of them. The tween callbacks share flying_,
 * which goes up when an icon starts and down when it is released.
 */
#include "economy/effects/CurrencyParitcle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "player/ResConfig.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/effects/FlyCurrencyNode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "util/M_EventManager.h"
#include "util/Math.h"

namespace corvel {
namespace {

// Flight times are given per world unit of the phone's camera: canvas units are converted with
// the camera's height (2 x its orthographic size over the reference height).
float WorldDistance(Scene& scene, Vec2 a, Vec2 b) {
    // The max keeps a zero reference height from dividing by zero. With an orthographic size of
    // 9.6 and a height of 1920 the factor is 0.01, so 1000 canvas units count as 10 world units.
    const float perCanvasUnit = 2.f * scene.cameraOrthoSize() / std::max(1.f, scene.referenceResolution().y);
    return distance(a, b) * perCanvasUnit;
}

}  // namespace

void CurrencyParitcle::awake() {
    ObjectPool& pool = Engine::instance().pool();
    // The key is static, so instances share one pool and a second awake leaves the first factory
    // in place.
    if (!pool.has(kPoolKey))
        pool.registerFactory(
            kPoolKey, [](GameObject* parent) { return FlyCurrencyNode::Build(parent, "FlyCurrencyNode"); });
}

int CurrencyParitcle::LaunchCount(int num, bool doubleGet, bool isClamp) {
    // Widened before multiplying so a large num cannot overflow int. A doubled 4 gives 20, cut to
    // 15 when clamped and kept at 20 otherwise; a num of 0 still launches one icon when clamped
    // and none when not.
    const long long n = doubleGet ? static_cast<long long>(num) * 5 : num;
    if (isClamp) return static_cast<int>(std::clamp<long long>(n, 1, kMaxLaunch));
    return static_cast<int>(std::clamp<long long>(n, 0, 1000));
}

std::string CurrencyParitcle::MoneySprite() const {
    // A ResConfig instance overrides the market's art. Without one, areas other than ID and PHP
    // fall through to the dollar icon.
    if (const ResConfig* res = ResConfig::Ins()) return res->GetMeiyuanIcon();
    if (I18NManager::area == Area::ID) return moneySpriteID;
    if (I18NManager::area == Area::PHP) return moneySpritePHP;
    return moneySpriteUSD;
}

std::string CurrencyParitcle::SpriteFor(CurrencyParitcleType type) const {
    // Money never reads the sprites map, because its icon depends on the area. A kind missing from
    // the map yields an empty string, which ItemFlyEffect takes to mean that nothing can fly.
    if (type == CurrencyParitcleType::Money) return MoneySprite();
    auto it = sprites.find(type);
    return it == sprites.end() ? std::string() : it->second;
}

void CurrencyParitcle::Launch(int num, Vec2 start, Vec2 end, const std::string& sprite,
                              std::function<void()> onDone) {
    // Hands the sprite to the other overload through a one-shot member. Even an empty string
    // counts as forced, since the test there is whether the optional holds a value.
    forcedSprite_ = sprite;
    Launch(num, start, end, false, false, std::move(onDone), true);
}

void CurrencyParitcle::Launch(int num, Vec2 start, Vec2 end, bool doubleGet, bool money,
                              std::function<void()> onDone, bool isClamp) {
    const int n = LaunchCount(num, doubleGet, isClamp);
    std::string sprite =
        forcedSprite_ ? *forcedSprite_ : (money ? MoneySprite() : SpriteFor(CurrencyParitcleType::Coin));
    // Cleared as soon as it is read, otherwise the next plain launch would show this sprite too.
    forcedSprite_.reset();
    ObjectPool& pool = Engine::instance().pool();
    // Shared because every icon's closing callback holds it, though only the icon with index n - 1
    // calls it.
    auto done = std::make_shared<std::function<void()>>(std::move(onDone));
    for (int i = 0; i < n; ++i) {
        GameObject* o = pool.get(kPoolKey, &gameObject());
        auto* node = o ? o->getComponent<FlyCurrencyNode>() : nullptr;
        if (!node) {
            Debug::LogError("CurrencyParitcle: no icon for launch " + std::to_string(i));
            if (o) pool.release(o);
            continue;
        }
        // A random stagger per icon. It starts the sequence below and also offsets the inner
        // image's tweens, which run outside that sequence.
        const float t = Math::Random(0.05f, 0.2f);
        float amplitude = Math::Random(flyAreaMin, flyAreaMax) * (Math::Random(0, 1) == 0 ? -1.f : 1.f);
        // With the default range of 50 to 100 a doubled launch swings 90 to 180 units sideways.
        if (doubleGet) amplitude *= 1.8f;
        node->ResetPose();
        node->SetIcon(sprite);
        // Scale zero hides the icon through its stagger, until the pop below.
        o->setLocalScale(0.f);
        node->group().alpha = 1.f;
        o->setWorldPosition(start + Vec2{Math::Random(-1.f, 1.f), Math::Random(-1.f, 1.f)});
        ++*flying_;

        const bool last = i == n - 1;
        auto flying = flying_;
        // An icon pops for 0.05 s, rests for 0.1 s and travels for 0.7 s, so it arrives at t +
        // 0.85, between 0.9 and 1.05 s after launch. The fade adds another 0.2 s.
        auto seq = Tweens::sequence();
        seq->setTarget(o);
        seq->appendInterval(t);
        seq->append(Tweens::scale(*o, 1.f, 0.05f)->setEase(Ease::OutBack).ptr());
        seq->appendInterval(0.1f);
        seq->append(Tweens::moveWorld(*o, end, 0.7f));
        // The shake and the sound come with each arrival, but the balance event is sent by index 0
        // alone, so listeners hear of a launch once.
        seq->appendCallback([money, first = i == 0] {
            if (CurrencyHeader::ins) CurrencyHeader::ins->HeadCurrencyShake(money);
            ports::Sound().PlayAudio(std::string(money ? "AddMoney" : "AddCoin"));
            if (first)
                M_EventManager::Instance().DispatchEvent(money ? M_EventID::ChangeMoney
                                                               : M_EventID::ChangeCoin);
        });
        seq->append(Tweens::fade(node->group(), 0.f, 0.2f));
        // The counter and the pool are settled before onDone runs, so the callback sees this icon
        // as already landed.
        seq->appendCallback([o, last, done, flying] {
            --*flying;
            Engine::instance().pool().release(o);
            if (last && *done) (*done)();
        });

        if (GameObject* inner = node->iconObject()) {
            inner->setLocalScale(0.f);
            auto swing = Tweens::moveLocalBy(*inner, {amplitude, 0.f}, 0.14f);
            // Four yoyo legs of 0.14 s take 0.56 s, and the even number brings the image back to
            // the centre at t + 0.66, before the node arrives.
            swing->setDelay(t + 0.1f).setLoops(4, LoopType::Yoyo);
            auto grow = Tweens::scale(*inner, 1.f, 0.175f);
            grow->setDelay(t + 0.1f);
        }
    }
}

void CurrencyParitcle::ItemFlyEffect(CurrencyParitcleType type, Vec2 start, int count, GameObject* target,
                                     GameObject* root, std::function<void()> onEachArrival) {
    // Callers credit the reward when the first icon lands, so a flight that cannot show
    // still pays at once.
    const std::string sprite = SpriteFor(type);
    if (sprite.empty())
        Debug::LogWarning("CurrencyParitcle: no icon for kind " + std::to_string(static_cast<int>(type)));
    if (count <= 0 || sprite.empty()) {
        if (onEachArrival) onEachArrival();
        return;
    }
    ObjectPool& pool = Engine::instance().pool();
    GameObject* parent = root ? root : &gameObject();
    // Held as a reference that can be checked later, as the target may be destroyed while the
    // icons are still being pushed out.
    ObjectRef targetRef(target);
    auto arrival = std::make_shared<std::function<void()>>(std::move(onEachArrival));
    Scene& scene = gameObject().scene();
    int launched = 0;
    for (int n = 0; n < count; ++n) {
        GameObject* o = pool.get(kPoolKey, parent);
        auto* node = o ? o->getComponent<FlyCurrencyNode>() : nullptr;
        if (!node) {
            if (o) pool.release(o);
            continue;
        }
        const int i = launched++;  // the first icon that really flies carries the credit
        node->ResetPose();
        node->SetIcon(sprite);
        o->setWorldPosition(start);
        const float angle = Math::Random(0.f, 2.f * std::numbers::pi_v<float>);
        // The square root spreads icons evenly over the disc instead of crowding its centre. A
        // draw of 0.25 gives half the radius, 75 of the default 150.
        const float radius = itemPushRadius * std::sqrt(Math::Random(0.f, 1.f));
        const Vec2 pushed = start + Vec2{std::cos(angle), std::sin(angle)} * radius;
        const float delay = Math::Random(0.05f, 0.2f);
        ++*flying_;
        auto flying = flying_;
        auto push = Tweens::moveWorld(*o, pushed, 1.f);
        push->setEase(Ease::OutBack);
        push->onComplete([o, i, delay, targetRef, arrival, flying, &scene] {
            GameObject* to = targetRef.get();
            // The target's position is read after the push, so one that moved meanwhile is still
            // hit. If it is gone, the icon ends where it is and the chain goes on to its arrival.
            const Vec2 end = to ? to->worldPosition() : o->worldPosition();
            // Dividing by 10 makes the speed constant at 10 world units per second, so farther
            // targets take longer.
            auto fly = Tweens::moveWorld(*o, end, WorldDistance(scene, o->worldPosition(), end) / 10.f);
            fly->setDelay(delay);
            fly->onComplete([o, i, arrival, flying] {
                --*flying;
                Engine::instance().pool().release(o);
                if (i == 0 && *arrival) (*arrival)();
            });
        });
    }
    // Covers a pool that gave no usable node: no icon carries index 0 then, so the callback has to
    // run here.
    if (launched == 0 && *arrival) (*arrival)();
}

}  // namespace corvel
