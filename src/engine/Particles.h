#pragma once
// A small particle emitter: bursts and rates of sprites with speed, gravity, fade and spin.
// The renderer draws the live particles; tests and game code read isPlaying / isAlive.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    struct Particle {
        Vec2 position;  // local to the emitter
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 20, rotation = 0, spin = 0;
        Color color;
    };

    std::string sprite = "particle";
    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    int burstCount = 12;      // emitted at play
    float ratePerSecond = 0;  // continuous emission while playing
    float lifetime = 0.8f;
    float speedMin = 150, speedMax = 400;
    float spreadDegrees = 360;  // around +y
    float gravity = -600;
    float sizeMin = 16, sizeMax = 32;
    float endScale = 0.3f;
    float aspect = 1.f;  // height over width of each particle (banknotes are wider than tall)
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);
    int maxParticles = 200;

    void play();
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void start() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    void emit(int n);
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0, carry_ = 0;
};

// A child of a skeleton figure that turns one of the figure's parts by its own local rotation,
// as a bone that follows a scene object does.
class SkeletonBone : public ComponentOf<SkeletonBone> {
  public:
    std::string bone;
};

// Stand-in for the skeletal animation runtime: a skeleton asset with named animations of
// known durations, played once or looped per track, with completion callbacks. How a pose
// looks is the renderer's business (it reads the current animation and its time).
class SkeletonAnimation : public ComponentOf<SkeletonAnimation> {
  public:
    struct TrackEntry {
        std::string animation;
        bool loop = false;
        float time = 0;
        float duration = 0;
        float delay = 0;
    };
    using CompleteFn = std::function<void(int track, const std::string& animation)>;

    // The asset: its name and the durations of its animations.
    void setSkeleton(const std::string& asset, std::vector<std::pair<std::string, float>> animations);
    const std::string& skeleton() const { return asset_; }
    bool hasAnimation(const std::string& name) const;
    float animationDuration(const std::string& name) const;

    // Replaces what the track plays. Unknown names are logged and keep the track as it is.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queued to start when the current one completes (after delay seconds).
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track);
    const TrackEntry* current(int track = 0) const;
    std::string currentName(int track = 0) const;

    float timeScale = 1.f;
    bool unscaledTime = false;
    std::string initialAnimation;
    bool initialLoop = true;
    std::function<void(int, const std::string&)> onComplete;  // fired at the end of each pass
    Color color = Color::white();
    std::string material;  // the material the view draws with (per-market swaps)
    std::string caption;   // the word a figure that shows one draws (a banner's, localised)

    void start() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    struct Track {
        TrackEntry cur;
        bool active = false;
        std::vector<TrackEntry> queue;
    };
    std::string asset_;
    std::vector<std::pair<std::string, float>> anims_;
    std::vector<Track> tracks_;
};

}  // namespace corvel
