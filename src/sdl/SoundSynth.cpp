/*
 * Turns JSON recipes into 16-bit stereo clips, and holds the table of recipes read from a file. A
 * recipe becomes a set of Voice values, either listed one by one or composed by music; render adds
 * each of them into a shared float buffer, and finish scales the sum to the wanted peak. Random
 * numbers come from a Noise created afresh for each clip and passed along by reference, so a
 * recipe gives the same samples each time, but the order of the render calls matters.
 */
#include "sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {
namespace {

using nlohmann::json;
constexpr float kTau = 6.28318530718f;
constexpr int kRate = PcmClip::kRate;

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// Hz.
float midiToHz(float m) {
    return 440.f * std::exp2((m - 69.f) / 12.f);
}

// A xorshift generator giving values from -1 to 1. The state must not be 0, because shifts and
// xors would then return 0 for ever.
struct Noise {
    std::uint32_t s = 0x9e3779b9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.f - 1.f;
    }
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Bell };

// An unknown name falls back to a sine without a message.
Wave waveOf(const std::string& w) {
    if (w == "triangle") return Wave::Triangle;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    if (w == "bell") return Wave::Bell;
    return Wave::Sine;
}

// One voice: a tone or noise with an attack/decay/sustain/release envelope, an exponential
// pitch glide, vibrato and a one-pole low-pass, written into a stereo float buffer.
struct Voice {
    Wave wave = Wave::Sine;
    float start = 0, dur = 0.1f;
    float f0 = 440, f1 = 440;
    float vol = 0.5f, pan = 0;
    float a = 0.005f, d = 0.05f, s = 0.7f, r = 0.08f;
    float vibHz = 0, vibDepth = 0;  // depth in semitones
    float cutoff = 0;               // Hz, 0: none
    float duty = 0.5f;
};

// Adds the voice to what buf already holds, as left and right pairs, for dur plus the release r.
// With wrap, samples past the end continue at the start, which needs a buffer that is not empty;
// without it they are dropped. f0 must not be 0, as the glide is the ratio f1 / f0.
void render(const Voice& v, std::vector<float>& buf, Noise& noise, bool wrap) {
    const std::size_t frames = buf.size() / 2;
    const int n = static_cast<int>((v.dur + v.r) * kRate);
    const int first = static_cast<int>(v.start * kRate);
    float phase = 0, lp = 0;
    // A coefficient of 1 makes the filter follow its input exactly, which is how a cutoff of 0
    // means no filter.
    const float lpK = v.cutoff > 0 ? 1.f - std::exp(-kTau * v.cutoff / kRate) : 1.f;
    // Equal-power panning: the squares of the two gains add up to 1. A pan of 0.6 gives about 0.45
    // left and 0.89 right, and the centre gives 0.71 on both.
    const float gl = std::max(v.pan, -1.f), panL = std::sqrt(0.5f * (1 - gl)),
                panR = std::sqrt(0.5f * (1 + gl));
    const float glide = v.f1 / v.f0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float env;
        if (t < v.a)
            env = t / std::max(v.a, 1e-4f);
        else if (t < v.a + v.d)
            env = 1 - (1 - v.s) * (t - v.a) / std::max(v.d, 1e-4f);
        else if (t < v.dur)
            env = v.s;
        else
            env = v.s * std::max(0.f, 1 - (t - v.dur) / std::max(v.r, 1e-4f));
        // Replaces the level chosen above, which would go on through attack or decay after the
        // note's end. The release starts from the level the attack had reached: with dur 0.005 and
        // an attack of 0.01 it falls from 0.5.
        if (v.dur < v.a + v.d && t >= v.dur) {  // released before the decay ended
            const float at = std::min(1.f, v.dur / std::max(v.a, 1e-4f));
            env = at * std::max(0.f, 1 - (t - v.dur) / std::max(v.r, 1e-4f));
        }
        // Without a glide the power is exactly 1: skipping it leaves every sample the same.
        float f = v.f0;
        // The pitch moves by equal ratios, reaching f1 at dur and holding it through the release.
        // From 130 to 45 Hz, the halfway pitch is about 76 Hz, not 87.
        if (glide != 1.f) f *= std::pow(glide, std::min(1.f, t / std::max(v.dur, 1e-4f)));
        if (v.vibDepth > 0) f *= std::exp2(v.vibDepth / 12.f * std::sin(kTau * v.vibHz * t));
        // Adding up the phase step by step keeps the wave continuous while the frequency changes;
        // computing it from t would make it jump. Dropping the whole cycles keeps float precision
        // on long notes.
        phase += f / kRate;
        phase -= std::floor(phase);
        float x = 0;
        switch (v.wave) {
            case Wave::Sine:
                x = std::sin(kTau * phase);
                break;
            case Wave::Triangle:
                x = 4 * std::abs(phase - 0.5f) - 1;
                break;
            case Wave::Square:
                x = phase < v.duty ? 0.7f : -0.7f;
                break;
            case Wave::Saw:
                x = (2 * phase - 1) * 0.7f;
                break;
            case Wave::Noise:
                x = noise.next();
                break;
            case Wave::Bell:
                x = std::sin(kTau * phase) + 0.4f * std::sin(kTau * phase * 2.76f) * std::exp(-t * 6) +
                    0.2f * std::sin(kTau * phase * 5.4f) * std::exp(-t * 12);
                x *= 0.7f;
                break;
        }
        lp += (x - lp) * lpK;
        const float y = lp * env * v.vol;
        std::size_t at = static_cast<std::size_t>(first + i);
        if (at >= frames) {
            if (!wrap) break;
            at %= frames;  // loops carry their tails into the start
        }
        buf[at * 2] += y * panL;
        buf[at * 2 + 1] += y * panR;
    }
}

// A missing key and a value that is not a number both give the default. The contains test must
// come first, since a const json may not be indexed with an absent key.
float num(const json& j, const char* k, float def) {
    return j.contains(k) && j[k].is_number() ? j[k].get<float>() : def;
}

// The keys differ from the fields: "d" is the duration and "dec" the decay, which Voice calls d. A
// "note" wins over "f", and "note2" over "f2"; with neither end pitch given, f1 equals f0 and
// there is no glide. Defaults here replace those in Voice, so the attack is 0.004 rather than
// 0.005.
Voice voiceFrom(const json& j) {
    Voice v;
    v.wave = waveOf(j.value("wave", std::string("sine")));
    v.start = num(j, "t", 0);
    v.dur = std::max(0.005f, num(j, "d", 0.1f));
    if (j.contains("note"))
        v.f0 = midiToHz(num(j, "note", 69));
    else
        v.f0 = num(j, "f", 440);
    v.f1 = j.contains("note2") ? midiToHz(num(j, "note2", 69)) : num(j, "f2", v.f0);
    // Keeps the ratio f1 / f0 in render finite and above 0.
    v.f0 = std::max(v.f0, 1.f);
    v.f1 = std::max(v.f1, 1.f);
    v.vol = num(j, "vol", 0.5f);
    v.pan = num(j, "pan", 0);
    v.a = num(j, "a", 0.004f);
    v.d = num(j, "dec", 0.06f);
    v.s = num(j, "s", 0.6f);
    v.r = num(j, "r", 0.08f);
    v.vibHz = num(j, "vibHz", 6);
    v.vibDepth = num(j, "vib", 0);
    v.cutoff = num(j, "lp", 0);
    v.duty = num(j, "duty", 0.5f);
    return v;
}

// ---- Music ----
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
// Differs from major in the third, sixth and seventh degrees, each a semitone lower.
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Composes a loop of four-beat bars and sizes buf to exactly that length; each voice is rendered
// with wrap, so tails that cross the end sound at the start. At 120 bpm, four chords of one bar
// each give 8 seconds. The generator serves both the noise voices and the melody's choices, so
// changing how many samples a drum draws also changes the tune of later bars.
void music(const json& m, std::vector<float>& buf, float& seconds) {
    const float bpm = std::clamp(num(m, "bpm", 110), 60.f, 180.f);
    const int root = static_cast<int>(num(m, "root", 60));
    const bool minor = m.value("scale", std::string("major")) == "minor";
    const int* scale = minor ? kMinor : kMajor;
    std::vector<int> chords = {0, 5, 3, 4};
    if (m.contains("chords") && m["chords"].is_array() && !m["chords"].empty()) {
        chords.clear();
        for (auto& c : m["chords"]) chords.push_back(std::clamp(c.get<int>(), 0, 6));
    }
    const int barsPerChord = std::max(1, static_cast<int>(num(m, "barsPerChord", 1)));
    const float beat = 60.f / bpm;
    const float bar = beat * 4;
    const int bars = static_cast<int>(chords.size()) * barsPerChord;
    seconds = bar * static_cast<float>(bars);
    // The frame count is cut to a whole number before doubling, so the buffer holds complete
    // stereo pairs.
    buf.assign(static_cast<std::size_t>(seconds * kRate) * 2, 0.f);
    Noise noise;
    // Adding 1 keeps a seed of 0 from giving the generator a zero state.
    noise.s = static_cast<std::uint32_t>(num(m, "seed", 7)) * 2654435761u + 1;
    const Wave lead = waveOf(m.value("lead", std::string("triangle")));
    const Wave arpWave = waveOf(m.value("arp", std::string("bell")));
    const bool drums = m.value("drums", true);
    // Rounds the octave down for negative degrees too. In major, degree 9 is 4 + 12 = 16 semitones
    // and degree -1 is 11 - 12 = -1.
    auto deg = [&](int d) {  // scale degree (may exceed 7) -> semitones from the root
        const int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return scale[((d % 7) + 7) % 7] + 12 * oct;
    };
    int prevMel = 7;
    for (int b = 0; b < bars; ++b) {
        const int ch = chords[static_cast<std::size_t>(b / barsPerChord)];
        const float t0 = bar * static_cast<float>(b);
        // Every other scale degree from the chord's own, so major or minor follows from the scale:
        // chord 5 in major gives 9, 12 and 16 semitones.
        const int tri[3] = {deg(ch), deg(ch + 2), deg(ch + 4)};
        // Pad: the triad, soft and wide.
        for (int i = 0; i < 3; ++i) {
            Voice v;
            v.wave = Wave::Triangle;
            v.start = t0;
            v.dur = bar * 0.95f;
            v.f0 = v.f1 = midiToHz(static_cast<float>(root + tri[i]));
            v.vol = 0.05f;
            v.a = 0.25f;
            v.d = 0.4f;
            v.s = 0.8f;
            v.r = 0.3f;
            v.cutoff = 1400;
            v.pan = (static_cast<float>(i) - 1) * 0.6f;
            render(v, buf, noise, true);
        }
        // Bass on beats 1 and 3, a pickup on the last eighth.
        for (int k = 0; k < 3; ++k) {
            Voice v;
            v.wave = Wave::Sine;
            const float at[3] = {0, 2, 3.5f};
            v.start = t0 + at[k] * beat;
            v.dur = k == 2 ? beat * 0.4f : beat * 1.6f;
            // Two octaves below the root, with the pickup 7 semitones higher: root 60 and chord 0
            // give notes 36, 36 and 43.
            v.f0 = v.f1 = midiToHz(static_cast<float>(root - 24 + tri[0] + (k == 2 ? 7 : 0)));
            v.vol = 0.3f;
            v.a = 0.005f;
            v.d = 0.2f;
            v.s = 0.5f;
            v.r = 0.1f;
            render(v, buf, noise, true);
        }
        // Arpeggio in eighths.
        for (int e = 0; e < 8; ++e) {
            Voice v;
            v.wave = arpWave;
            v.start = t0 + static_cast<float>(e) * beat * 0.5f;
            v.dur = beat * 0.3f;
            const int pick[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            v.f0 = v.f1 = midiToHz(static_cast<float>(root + 12 + tri[pick[e]]));
            v.vol = 0.055f;
            v.a = 0.003f;
            v.d = 0.12f;
            v.s = 0.2f;
            v.r = 0.15f;
            v.pan = e % 2 ? 0.35f : -0.35f;
            render(v, buf, noise, true);
        }
        // Melody: chord tones on strong beats, steps between, a rest now and then.
        const int rhythm[2][6] = {{0, 2, 3, 4, 6, -1}, {0, 1, 2, 4, 5, 6}};
        const auto& rh = rhythm[b % 2];
        for (int k = 0; k < 6 && rh[k] >= 0; ++k) {
            // The draw is spread over -1 to 1, so about one note in eight is left out. prevMel
            // stays as it was, and the next step continues from the last note played.
            if (noise.next() > 0.75f) continue;
            const bool strong = rh[k] % 2 == 0;
            // On a beat the draw is cut to 0, 1 or 2, except at its very top, and picks ch, ch + 2
            // or ch + 4. Off the beat the tune moves one degree up or down from the previous note.
            int target = strong ? ch + 2 * static_cast<int>((noise.next() + 1) * 1.5f)
                                : prevMel + (noise.next() > 0 ? 1 : -1);
            // Clamped before it is remembered, so that the steps cannot wander out of range.
            target = std::clamp(target, 3, 12);
            prevMel = target;
            Voice v;
            v.wave = lead;
            v.start = t0 + static_cast<float>(rh[k]) * beat * 0.5f;
            // A note lasts until the next start in the row, or the bar's end at 8, even if that
            // next note turns out to be a rest. The factor 0.85 below leaves a gap: from 0 to 2 at
            // 120 bpm is 0.425 seconds.
            const int next = k + 1 < 6 && rh[k + 1] >= 0 ? rh[k + 1] : 8;
            v.dur = static_cast<float>(next - rh[k]) * beat * 0.5f * 0.85f;
            v.f0 = v.f1 = midiToHz(static_cast<float>(root + 12 + deg(target)));
            v.vol = 0.13f;
            v.a = 0.01f;
            v.d = 0.1f;
            v.s = 0.6f;
            v.r = 0.12f;
            v.vibDepth = 0.12f;
            v.vibHz = 5.5f;
            v.cutoff = 3200;
            render(v, buf, noise, true);
        }
        // Skips the rest of the bar, so parts that should play without drums belong above this
        // line.
        if (!drums) continue;
        for (int q = 0; q < 4; ++q) {
            const float bt = t0 + static_cast<float>(q) * beat;
            if (q % 2 == 0) {  // kick
                Voice k;
                k.start = bt;
                k.dur = 0.12f;
                k.f0 = 130;
                k.f1 = 45;
                k.vol = 0.35f;
                k.a = 0.001f;
                k.d = 0.1f;
                k.s = 0.2f;
                k.r = 0.05f;
                render(k, buf, noise, true);
            } else {  // soft snare
                Voice s;
                s.wave = Wave::Noise;
                s.start = bt;
                s.dur = 0.08f;
                s.vol = 0.1f;
                s.a = 0.001f;
                s.d = 0.07f;
                s.s = 0.1f;
                s.r = 0.06f;
                s.cutoff = 5000;
                render(s, buf, noise, true);
            }
            for (int h = 0; h < 2; ++h) {  // hats
                Voice hat;
                hat.wave = Wave::Noise;
                hat.start = bt + static_cast<float>(h) * beat * 0.5f;
                hat.dur = 0.02f;
                hat.vol = 0.035f;
                hat.a = 0.001f;
                hat.d = 0.02f;
                hat.s = 0.1f;
                hat.r = 0.03f;
                render(hat, buf, noise, true);
            }
        }
    }
}

// Scales quiet and loud sums alike so that the largest sample lands on peakLevel: 0.8 becomes
// 25600. The small starting peak avoids a division by zero, and a silent buffer stays silent.
PcmClip finish(std::vector<float>& buf, float peakLevel) {
    float peak = 1e-6f;
    for (float x : buf) peak = std::max(peak, std::abs(x));
    const float g = peakLevel / peak;
    PcmClip c;
    c.samples.resize(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i)
        c.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(buf[i] * g, -1.f, 1.f) * 32000.f));
    return c;
}

}  // namespace

// A "music" entry wins over "voices". One voice that is not an object rejects the whole sound, and
// name serves only the messages.
std::optional<PcmClip> SoundSynth::make(const std::string& name, const nlohmann::json& recipe) {
    if (!recipe.is_object()) {
        Debug::LogError("sound: recipe of " + name + " is not an object");
        return std::nullopt;
    }
    const float level = std::clamp(num(recipe, "level", 0.8f), 0.05f, 1.f);
    std::vector<float> buf;
    if (recipe.contains("music")) {
        float seconds = 0;
        music(recipe["music"], buf, seconds);
        return finish(buf, level);
    }
    if (!recipe.contains("voices") || !recipe["voices"].is_array() || recipe["voices"].empty()) {
        Debug::LogError("sound: " + name + " has no voices");
        return std::nullopt;
    }
    std::vector<Voice> voices;
    float end = 0;
    for (const auto& vj : recipe["voices"]) {
        if (!vj.is_object()) {
            Debug::LogError("sound: " + name + " has a voice that is not an object");
            return std::nullopt;
        }
        // "arp": the same voice repeated over a list of semitone steps.
        Voice v = voiceFrom(vj);
        // Each step shifts both ends of the glide by the same ratio, so its shape is kept. With f
        // 440, steps 0 and 12 and the default spacing, the notes are 440 Hz at once and 880 Hz
        // 0.06 seconds later. An empty list adds no voice.
        if (vj.contains("arp") && vj["arp"].is_array()) {
            const float step = num(vj, "step", 0.06f);
            int i = 0;
            for (const auto& st : vj["arp"]) {
                Voice a = v;
                const float k = std::exp2(st.get<float>() / 12.f);
                a.f0 = v.f0 * k;
                a.f1 = v.f1 * k;
                a.start = v.start + step * static_cast<float>(i++);
                voices.push_back(a);
                end = std::max(end, a.start + a.dur + a.r);
            }
        } else {
            voices.push_back(v);
            end = std::max(end, v.start + v.dur + v.r);
        }
    }
    // end includes the releases, so no tail is cut. The extra frame keeps the buffer from being
    // empty when no voice was added.
    buf.assign(static_cast<std::size_t>(end * kRate + 1) * 2, 0.f);
    Noise noise;
    for (const Voice& v : voices) render(v, buf, noise, false);
    return finish(buf, level);
}

float SoundSynth::peak(const PcmClip& clip) {
    int p = 0;
    for (auto s : clip.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return static_cast<float>(p) / 32768.f;
}

// Taken over both channels together; the sum is a double because squares of 16-bit samples add up
// beyond what a float holds exactly.
float SoundSynth::rms(const PcmClip& clip) {
    double acc = 0;
    for (auto s : clip.samples) acc += static_cast<double>(s) * s;
    return clip.samples.empty()
               ? 0.f
               : static_cast<float>(std::sqrt(acc / static_cast<double>(clip.samples.size())) / 32768.0);
}

SoundTable& SoundTable::instance() {
    static SoundTable t;
    return t;
}

bool SoundTable::load(const std::string& file) {
    // Set before anything can fail, so ensureLoaded does not retry a bad file; calling load
    // directly still does.
    loaded_ = true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("sound: cannot read " + file);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value and is caught by
    // the next test.
    auto doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.contains("clips") || !doc["clips"].is_object()) {
        Debug::LogError("sound: " + file + " is not a sound table");
        return false;
    }
    // Replaces the whole table. The failure paths above return earlier and leave the previous
    // clips in place.
    clips_ = doc["clips"];
    return true;
}

void SoundTable::ensureLoaded() {
    if (!loaded_) load((Platform::instance().assetDir() / "audio" / "sounds.json").string());
}

// Does not load anything itself, so ensureLoaded or load has to come first. The pointer leads into
// the table, and a later successful load makes it invalid; an unknown name gives null.
const nlohmann::json* SoundTable::recipe(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &*it;
}

}  // namespace corvel
