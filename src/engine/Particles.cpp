/*
 * Advances particle emitters and named animation tracks by frame time. An emitter ages and removes
 * its particles first, then adds new ones while it is playing. Animation tracks hold one current
 * entry and a queue; update moves the entry's time on and, at its end, switches to the queue,
 * wraps or holds, reporting through onComplete.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {

void ParticleSystem::start() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    playing_ = true;
    time_ = 0;
    carry_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::emit(int n) {
    Rng& rng = Platform::instance().rng();
    // Once maxParticles are alive the rest of the request is dropped, not postponed.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // 90 degrees is straight up, so a spread of 60 gives angles from 60 to 120.
        const float angle = (90.f + rng.rangeFloat(-spreadDegrees / 2, spreadDegrees / 2)) * kDeg2Rad;
        const float speed = rng.rangeFloat(speedMin, speedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = lifetime * rng.rangeFloat(0.8f, 1.2f);
        p.size = rng.rangeFloat(sizeMin, sizeMax);
        p.spin = rng.rangeFloat(-360, 360);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::update(float dt) {
    if (!playing_ && particles_.empty()) return;  // an emitter at rest has nothing to do
    if (Engine::instance().drawn()) {
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity.y += gravity * dt;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
            const float t = p.lifetime > 0 ? std::min(1.f, p.age / p.lifetime) : 1.f;
            p.color = lerp(startColor, endColor, t);
        }
    } else {
        // Only how long each lives counts when nothing draws them.
        for (auto& p : particles_) p.age += dt;
    }
    // Runs before emission, so new particles are first aged in the next update. It also runs after
    // stop(), letting the remaining particles live out their time.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    time_ += dt;
    if (ratePerSecond > 0) {
        // Carries the fraction of a particle between frames: at 30 per second and dt 0.05 the sum
        // is 1.5, so one is emitted and 0.5 stays; the next frame reaches 2 and emits two.
        carry_ += ratePerSecond * dt;
        const int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        emit(n);
    }
    if (time_ >= duration) {
        if (loop) {
            // Keeps the overshoot, so 1.02 s of a 1 s cycle restarts at 0.02. The floor keeps fmod
            // from dividing by a zero duration.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            // Only emitters without a rate repeat the burst on each loop; with a rate, the burst
            // comes from play() alone.
            if (ratePerSecond <= 0) emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void SkeletonAnimation::setSkeleton(const std::string& asset,
                                    std::vector<std::pair<std::string, float>> animations) {
    asset_ = asset;
    anims_ = std::move(animations);
    for (auto& t : tracks_) {
        // Checked against the list just replaced: a track whose animation still exists plays on
        // from its current time with the new duration, others become inactive.
        t.active = t.active && hasAnimation(t.cur.animation);
        if (t.active) t.cur.duration = animationDuration(t.cur.animation);
        std::erase_if(t.queue, [&](const TrackEntry& e) { return !hasAnimation(e.animation); });
    }
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return std::any_of(anims_.begin(), anims_.end(), [&](const auto& a) { return a.first == name; });
}

float SkeletonAnimation::animationDuration(const std::string& name) const {
    for (auto& a : anims_)
        if (a.first == name) return a.second;
    return 0;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (track < 0 || !hasAnimation(name)) {
        Debug::LogWarning("animation not found: " + name + " in " + asset_);
        return false;
    }
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    Track& t = tracks_[static_cast<std::size_t>(track)];
    // Interrupts the old entry without calling onComplete. The final 0 is the delay, which also
    // re-arms the completion report that update marks as done with -1.
    t.cur = {name, loop, 0, animationDuration(name), 0};
    t.active = true;
    t.queue.clear();
    return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0 || !hasAnimation(name)) {
        Debug::LogWarning("animation not found: " + name + " in " + asset_);
        return false;
    }
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    Track& t = tracks_[static_cast<std::size_t>(track)];
    // With nothing playing there is no end to wait for, so the animation starts at once and the
    // delay is ignored.
    if (!t.active) return setAnimation(track, name, loop);
    t.queue.push_back({name, loop, 0, animationDuration(name), delay});
    return true;
}

void SkeletonAnimation::clearTrack(int track) {
    if (track >= 0 && track < static_cast<int>(tracks_.size()))
        tracks_[static_cast<std::size_t>(track)] = Track{};
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::current(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) ||
        !tracks_[static_cast<std::size_t>(track)].active)
        return nullptr;
    // Points into tracks_, so don't keep it across calls that may add a track or change this one.
    return &tracks_[static_cast<std::size_t>(track)].cur;
}

std::string SkeletonAnimation::currentName(int track) const {
    auto* e = current(track);
    return e ? e->animation : std::string();
}

void SkeletonAnimation::start() {
    // An animation already set on track 0 before start takes precedence over the initial one.
    if (!initialAnimation.empty() && !current(0)) setAnimation(0, initialAnimation, initialLoop);
}

void SkeletonAnimation::update(float dt) {
    if (unscaledTime) dt = Engine::instance().time().unscaledDeltaTime();
    dt *= timeScale;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (!t.active) continue;
        t.cur.time += dt;
        // The floor gives fmod below a non-zero divisor when an animation has no length.
        const float d = std::max(t.cur.duration, 1e-4f);
        if (t.cur.time < d) continue;
        // Copied because t.cur may be replaced before the finished animation is reported.
        const std::string name = t.cur.animation;
        if (!t.queue.empty() && t.cur.time >= d + t.queue.front().delay) {
            // The overshoot passes to the next entry: with duration 1, no delay and time 1.03, it
            // starts at 0.03.
            const float over = t.cur.time - d - t.queue.front().delay;
            t.cur = t.queue.front();
            t.queue.erase(t.queue.begin());
            t.cur.time = over;
        } else if (t.cur.loop) {
            // A step spanning several passes still reports once: time 2.5 with duration 1 becomes
            // 0.5.
            t.cur.time = std::fmod(t.cur.time, d);
        } else {
            t.cur.time = d;
            if (t.queue.empty()) {
                // Held on its last pose; report completion once.
                if (t.cur.delay >= 0) {
                    // The delay of a current entry serves as the "reported" mark. It is set before
                    // the callback, so an animation the callback starts keeps its own fresh delay.
                    t.cur.delay = -1;
                    if (onComplete) onComplete(static_cast<int>(i), name);
                }
                continue;
            }
            continue;
        }
        // The track has already moved on, so the callback sees the new state. It may call
        // setAnimation and regrow tracks_, which would invalidate t, so t must not be used after
        // this.
        if (onComplete) onComplete(static_cast<int>(i), name);
        if (i >= tracks_.size()) break;
    }
}

}  // namespace corvel
