#pragma once
// The game's sounds, synthesised from the recipes in assets/audio/sounds.json: effects are
// layered tones and noise with envelopes and pitch glides; music tracks are short seamless
// loops built from a chord progression, bass, arpeggios, a melody and light drums.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace corvel {

struct PcmClip {
    static constexpr int kRate = 44100;
    std::vector<std::int16_t> samples;  // interleaved stereo
    float seconds() const { return static_cast<float>(samples.size() / 2) / kRate; }
};

class SoundSynth {
  public:
    // Synthesises one recipe; nullopt (logged) when it is malformed.
    static std::optional<PcmClip> make(const std::string& name, const nlohmann::json& recipe);
    // Peak level (0..1) and RMS of a clip, for checks.
    static float peak(const PcmClip& clip);
    static float rms(const PcmClip& clip);
};

// The recipe table, loaded once from the asset folder.
class SoundTable {
  public:
    static SoundTable& instance();
    bool load(const std::string& file);
    void ensureLoaded();
    const nlohmann::json* recipe(const std::string& name) const;

  private:
    nlohmann::json clips_ = nlohmann::json::object();
    bool loaded_ = false;
};

}  // namespace corvel
