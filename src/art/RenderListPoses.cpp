/*
 * Turns a skeleton's asset name, animation name and time into a flat list of pictures with
 * transforms, computed from sines and easing curves. FigurePoses resolves the names through
 * figureFor, then either returns that figure's box or dispatches to one drawing function that
 * appends PoseParts, listed from back to front. The drawing functions work from their arguments
 * alone, so a pose can be asked for at any time and in any order; the one thing kept between calls
 * is a per-thread cache of banner texts. PoseParts point at the sprite names and cached texts here
 * instead of owning copies. installFigurePoses must run before the figures are available through
 * SkeletonPoses.
 */
#include "art/RenderListPoses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace corvel {
namespace {

constexpr float kPi = 3.14159265358979f;

// PosePart stores the address of its sprite name, so the names live here as namespace constants.
// Passing a temporary string or a bare literal to add or addPivoted would leave a dangling pointer
// in the list.
const std::string kWing = "butterfly_wing", kBody = "butterfly_body";
const std::string kGoldWing = "butterfly_gold_wing", kGoldBody = "butterfly_gold_body";
const std::string kGlow = "particle", kStar = "star", kRays = "light_rays";
const std::string kChestBase = "chest_base", kChestLid = "chest_lid", kCoin = "coin";
const std::string kTrophy = "trophy", kConfetti = "confetti";
const std::string kFoxBody = "fox_body", kFoxHead = "fox_head", kFoxHeadBlink = "fox_head_blink",
                  kFoxHeadHappy = "fox_head_happy", kFoxTail = "fox_tail", kFoxLeg = "fox_leg";
const std::string kPuff = "smoke_puff", kRibbon = "ribbon";

float clamp01(float t) {
    return std::clamp(t, 0.f, 1.f);
}
// Starts fast and settles gently: halfway through, at t = 0.5, it is already at 0.875. Input
// outside 0..1 is clamped, so callers can pass a shifted time such as (t - 0.38) / 0.4 and get 0
// before the start and 1 after the end.
float easeOutCubic(float t) {
    return 1 - std::pow(1 - clamp01(t), 3.f);
}
// Runs from 0 to 1 but overshoots to about 1.1 near t = 0.58 before settling. Code using the
// result must cope with values above 1.
float easeOutBack(float t) {
    t = clamp01(t);
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
}
// Phase of a motion repeating about hz times a second, fitted so a looped animation of this
// duration wraps without a jump.
float phase(float time, float duration, float hz) {
    // With no usable duration there is no loop to fit, so the rate is taken as given; this also
    // avoids dividing by zero.
    if (duration <= 1e-3f) return 2 * kPi * time * hz;
    // Rounds to whole cycles so that time = duration lands on a multiple of 2 pi. A 2-second loop
    // at 0.8 Hz gives 1.6, rounded to 2 cycles, so it really runs at 1 Hz. At least one cycle is
    // kept, otherwise a short loop would stand still.
    const float cycles = std::max(1.f, std::round(duration * hz));
    return 2 * kPi * time / duration * cycles;
}

// Appends one picture placed by its centre. The alpha argument multiplies the tint's own alpha
// instead of replacing it.
void add(std::vector<PosePart>& out, const std::string& sprite, Vec2 pos, float deg, Vec2 scale, Vec2 size,
         float alpha = 1.f, Color tint = Color::white()) {
    // Drops parts that would be invisible or collapsed to a line. The test uses the absolute scale
    // because a negative x scale is legitimate: it mirrors the butterfly's left wing.
    if (alpha <= 0.003f || std::abs(scale.x) < 1e-4f || std::abs(scale.y) < 1e-4f) return;
    out.push_back({&sprite, Affine::trs(pos, deg, scale), size, tint.withAlpha(tint.a * alpha)});
}
// A part hung from a pivot: the part's own point `anchor` (relative to its centre) sits at
// `pivot` and the part turns about it.
void addPivoted(std::vector<PosePart>& out, const std::string& sprite, Vec2 pivot, Vec2 anchor, float deg,
                Vec2 scale, Vec2 size, float alpha = 1.f) {
    // The right-hand factor moves the anchor to the origin first, so scaling and turning leave it
    // in place, and then the pivot carries it to its spot. Swapping the factors would swing the
    // part about the wrong point.
    const Affine m = Affine::trs(pivot, deg, scale) * Affine::trs(-anchor, 0, {1, 1});
    if (alpha <= 0.003f) return;
    out.push_back({&sprite, m, size, Color::white().withAlpha(alpha)});
}

// The animation is recognised by substrings, and leaving wins over flying when a name holds both.
// One-way changes use t, the clamped fraction of the duration, while repeating motion uses phase.
void butterfly(bool gold, std::string_view anim, float time, float duration, std::vector<PosePart>& out) {
    const std::string& wing = gold ? kGoldWing : kWing;
    const std::string& body = gold ? kGoldBody : kBody;
    const bool flying = anim.find("fei") != std::string_view::npos;
    const bool leaving = anim.find("disappear") != std::string_view::npos;
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    float flapHz = flying ? 7.f : 2.2f, y = 0, scale = 1, alpha = 1;
    if (leaving) {
        flapHz = 8.f;
        y = 70 * easeOutCubic(t);
        scale = 1 + 0.25f * t;
        // Fades slowly at first and quickly at the end: still 0.75 at half time, 0 at the end.
        alpha = 1 - t * t;
    } else if (!flying) {
        y = 4 * std::sin(phase(time, duration, 0.8f));
    } else {
        y = 3 * std::sin(phase(time, duration, 7.f) + 1.f);
    }
    const Color glowTint = gold ? Color::rgb(0xffd54a) : Color::rgb(0x9fe8ff);
    const float pulse = 0.5f + 0.5f * std::sin(phase(time, duration, 1.2f));
    add(out, kGlow, {0, y}, 0, {scale, scale}, {120, 120}, alpha * (0.35f + 0.2f * pulse), glowTint);
    // The absolute cosine repeats every pi, so half the phase gives one flap per cycle and still
    // wraps cleanly at the loop's end. The wing width stays between 0.3 and 1, so it doesn't
    // vanish edge-on.
    const float open = 0.3f + 0.7f * std::abs(std::cos(phase(time, duration, flapHz) * 0.5f));
    const Vec2 wingSize{52, 70};
    for (int side = -1; side <= 1; side += 2) {
        // The sign of side mirrors the same picture for the left wing. The wing's centre moves in
        // as it narrows, which keeps its inner edge 3 units from the body before tilt: at open =
        // 0.3 the centre is at 10.8 and the half width is 7.8.
        const float sx = open * static_cast<float>(side) * scale;
        add(out, wing, {(wingSize.x * 0.5f * open + 3) * static_cast<float>(side) * scale, y + 4 * scale},
            static_cast<float>(side) * -6.f, {sx, scale}, wingSize, alpha);
    }
    add(out, body, {0, y}, 0, {scale, scale}, {16, 58}, alpha);
    if (leaving) {
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * kPi / 3 + 0.4f;
            // The stars fly from radius 20 to 80 around the rising body and are gone when t
            // reaches 1.
            const float r = 20 + 60 * easeOutCubic(t);
            add(out, kStar, {std::cos(a) * r, y + std::sin(a) * r}, 40 * t, {1, 1}, {22, 22}, 1 - t,
                glowTint);
        }
    }
}

// Draws either the idle loop or, when the name contains "dakai", the one-shot opening. Base, coins
// and lid are appended in that order, so the coins come out in front of the base and behind the
// lid.
void chest(std::string_view anim, float time, float duration, std::vector<PosePart>& out) {
    const bool opening = anim.find("dakai") != std::string_view::npos;
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    const Vec2 baseSize{150, 92}, lidSize{158, 66};
    const Vec2 hinge{0, -4};
    if (!opening) {
        // Bob and glow share a phase, so the light is strongest when the chest is highest. Base
        // and lid must get the same bob or they would drift apart.
        const float bob = 3 * std::sin(phase(time, duration, 0.7f));
        const float glow = 0.25f + 0.15f * std::sin(phase(time, duration, 0.7f));
        add(out, kGlow, {0, -10}, 0, {1, 1}, {210, 170}, glow, Color::rgb(0xffe082));
        add(out, kChestBase, {0, -30 + bob}, 0, {1, 1}, baseSize);
        addPivoted(out, kChestLid, {0, hinge.y + bob}, {0, -lidSize.y * 0.5f}, 0, {1, 1}, lidSize);
        // A glint crosses the lid now and then.
        const float g = std::fmod(time, std::max(duration, 0.5f)) / std::max(duration, 0.5f);
        // The glint takes the last 40% of each period: in a 2-second loop it runs from 1.2 s to
        // the end. Its alpha follows half a sine wave, so it fades in and out instead of popping.
        if (g > 0.6f) {
            const float k = (g - 0.6f) / 0.4f;
            add(out, kStar, {-50 + 100 * k, 28 + bob}, 90 * k, {1, 1}, {26, 26}, std::sin(k * kPi));
        }
        return;
    }
    // Opening: a shake, the lid flies up, light and coins burst out.
    const float shake = t < 0.35f ? 7 * std::sin(t * 60) * (1 - t / 0.35f) : 0.f;
    // The stages are fractions of the duration: the shake dies out at 0.35, the lid swings from
    // 0.35 to 0.6 with a small overshoot, and the light grows from 0.38 to 0.78. Moving one
    // boundary means checking the others.
    const float open = easeOutBack((t - 0.35f) / 0.25f);
    const float rays = easeOutCubic((t - 0.38f) / 0.4f);
    // The light goes in before the base so that it shines from behind the chest.
    if (rays > 0) {
        add(out, kRays, {0, 10}, 40 * time, {rays * 1.3f, rays * 1.3f}, {260, 260}, 0.9f * rays,
            Color::rgb(0xfff3b0));
        add(out, kGlow, {0, 0}, 0, {rays, rays}, {220, 220}, 0.8f * rays, Color::rgb(0xffe082));
    }
    add(out, kChestBase, {0, -30}, shake, {1, 1}, baseSize);
    for (int i = 0; i < 5 && t > 0.4f; ++i) {
        // Coins start 0.05 apart and each takes half the duration. The first flies from t = 0.4 to
        // 0.9; the fifth starts at 0.6 and has reached k = 0.8 when the animation ends.
        const float k = clamp01((t - 0.4f - 0.05f * static_cast<float>(i)) / 0.5f);
        // A waiting coin has k = 0 and therefore full alpha, so without this skip it would show
        // before its launch.
        if (k <= 0) continue;
        const float dx = (static_cast<float>(i) - 2) * 28;
        // The arc stops at 0.9 of a half wave, so a coin peaks at 120 and ends about 37 above its
        // start.
        const float h = 120 * std::sin(k * kPi * 0.9f);
        add(out, kCoin, {dx * k * 1.6f, -10 + h}, 200 * k, {0.5f, 0.5f}, {70, 70}, 1 - k * k * 0.6f);
    }
    addPivoted(out, kChestLid, {-2 * shake, hinge.y}, {-lidSize.x * 0.45f, -lidSize.y * 0.5f},
               shake + 38 * open, {1, 1}, lidSize);
}

void trophy(std::string_view anim, float time, float duration, std::vector<PosePart>& out) {
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    const Color rayTint = Color::rgb(0xfff1a8);
    const Vec2 cup{176, 210};
    // "disappear" contains "appear", so the second test is needed to keep the leaving animation
    // out of this branch.
    if (anim.find("appear") != std::string_view::npos && anim.find("disappear") == std::string_view::npos) {
        const float s = easeOutBack(t / 0.7f);
        const float r = easeOutCubic(t);
        add(out, kRays, {0, 20}, 60 * t, {0.6f + 0.6f * r, 0.6f + 0.6f * r}, {300, 300}, r, rayTint);
        add(out, kGlow, {0, 20}, 0, {r * 1.4f, r * 1.4f}, {220, 220}, 0.7f * r, Color::rgb(0xffe082));
        // The cup drops in from 80 units above while growing. The overshoot of s carries it
        // slightly past its final size and position before it settles.
        add(out, kTrophy, {0, 80 * (1 - s)}, 0, {s, s}, cup);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            const float d = 40 + 120 * easeOutCubic(t);
            add(out, kStar, {std::cos(a) * d, 20 + std::sin(a) * d}, 90 * t, {1, 1}, {30, 30}, 1 - t,
                rayTint);
        }
        return;
    }
    // The cup stays opaque here and gives one brief squash; it is the rays that shrink and dim,
    // ending at alpha 0.35, the same as in the calm loop.
    if (anim.find("disappear") != std::string_view::npos) {
        const float k = 1 - t;
        add(out, kRays, {0, 20}, 30 * time, {1.2f * (0.6f + 0.4f * k), 1.2f * (0.6f + 0.4f * k)}, {300, 300},
            0.35f + 0.65f * k, rayTint);
        // Width and height scales add up to 2, so the cup widens by up to 6% as it flattens by the
        // same amount, and is back to normal at both ends.
        const float squash = 1 + 0.06f * std::sin(t * kPi);
        add(out, kTrophy, {0, 0}, 0, {squash, 2 - squash}, cup);
        return;
    }
    const bool calm = anim.find("loop2") != std::string_view::npos;
    // One cycle of the phase is 360 / 12 = 30 degrees, and phase gives whole cycles, so the loop
    // ends on a matching ray pattern. A 6-second bright loop turns exactly one such step.
    const float spin =
        phase(time, duration, calm ? 1.f / 12 : 1.f / 6) * kRad2Deg / 12;  // rays repeat every 30 deg
    add(out, kRays, {0, 20}, spin, {1.2f, 1.2f}, {300, 300}, calm ? 0.35f : 0.95f, rayTint);
    add(out, kGlow, {0, 20}, 0, {1.3f, 1.3f}, {220, 220}, calm ? 0.3f : 0.6f, Color::rgb(0xffe082));
    const float pulse = 1 + (calm ? 0.015f : 0.04f) * std::sin(phase(time, duration, 1.5f));
    const float bob = calm ? 4 * std::sin(phase(time, duration, 0.8f)) : 0.f;
    add(out, kTrophy, {0, bob}, 0, {pulse, pulse}, cup);
    for (int i = 0; i < 4; ++i) {
        // The 1.7 radian offsets keep the four stars from twinkling together. Size and alpha share
        // tw, and add drops a star at its dimmest.
        const float a = phase(time, duration, 1.1f) + static_cast<float>(i) * 1.7f;
        const float tw = 0.5f + 0.5f * std::sin(a);
        const Vec2 spots[4] = {{-95, 70}, {100, 40}, {-70, -60}, {85, -80}};
        add(out, kStar, spots[i], 0, {tw, tw}, {30, 30}, tw, rayTint);
    }
}

// The fox's head turns by the "head" bone on top of its pose (the wobble of its own object).
void fox(std::string_view anim, float time, float duration, const std::vector<BoneTurn>& turns,
         std::vector<PosePart>& out) {
    // Faces left; a flipped object walks the other way.
    const Vec2 bodySize{150, 96}, headSize{118, 112}, tailSize{110, 64}, legSize{26, 56};
    // Neutral values for the pose; each branch below changes what it needs, and the shared drawing
    // code after them places the parts.
    float bodyY = 0, bodyRot = 0, headRot = 0, tailRot = 0, breathe = 1, legSwing = 0;
    const std::string* head = &kFoxHead;
    if (anim == "1") {  // walking
        const float p = phase(time, duration, 1.8f);
        legSwing = 24 * std::sin(p);
        // The absolute sine lifts the body twice per stride, highest when the legs are spread
        // widest.
        bodyY = 4 * std::abs(std::sin(p));
        headRot = 3 * std::sin(p * 2);
        tailRot = 12 * std::sin(p + 1.2f);
    } else if (anim == "5") {  // a happy hop
        const float t = duration > 0 ? clamp01(time / duration) : 0.f;
        // Two hops of 46 units fill the duration whatever its length, peaking at t = 0.25 and
        // 0.75. The body leans one way in the first and the other way in the second.
        bodyY = 46 * std::abs(std::sin(t * kPi * 2));
        bodyRot = 6 * std::sin(t * kPi * 2);
        tailRot = 25 * std::sin(phase(time, duration, 4.f));
        headRot = -8 * std::sin(t * kPi);
        legSwing = 18 * std::sin(t * kPi * 2);
        head = &kFoxHeadHappy;
    } else {  // idle ("4" and anything else)
        const float p = phase(time, duration, 0.6f);
        breathe = 1 + 0.025f * std::sin(p);
        tailRot = 10 * std::sin(phase(time, duration, 0.9f));
        headRot = 2 * std::sin(p * 0.5f);
        const float blinkPeriod = std::max(duration, 1.5f);
        // The eyes close for the last 0.14 s of the period: a 4-second idle blinks from 3.86 s on.
        if (std::fmod(time, blinkPeriod) > blinkPeriod - 0.14f) head = &kFoxHeadBlink;
    }
    // The shadow leaves out bodyY so that it stays on the ground while the fox hops.
    add(out, kGlow, {0, -62}, 0, {1.6f, 0.35f}, {160, 160}, 0.35f, Color::rgb(0x000000));  // ground shadow
    addPivoted(out, kFoxTail, {58, -8 + bodyY}, {-tailSize.x * 0.42f, -tailSize.y * 0.2f}, 20 + tailRot,
               {1, 1}, tailSize);
    // Back legs behind the body, front legs in front.
    addPivoted(out, kFoxLeg, {40, -30 + bodyY}, {0, legSize.y * 0.4f}, -legSwing, {1, 1}, legSize, 1.f);
    // The anchor near the top of the leg acts as the hip. Diagonally opposite legs get the same
    // swing sign, as in a trot, so changing one sign means changing its partner too.
    addPivoted(out, kFoxLeg, {-38, -30 + bodyY}, {0, legSize.y * 0.4f}, legSwing, {1, 1}, legSize, 1.f);
    add(out, kFoxBody, {6, -10 + bodyY}, bodyRot, {1, breathe}, bodySize);
    addPivoted(out, kFoxLeg, {28, -34 + bodyY}, {0, legSize.y * 0.4f}, legSwing, {1, 1}, legSize, 1.f);
    addPivoted(out, kFoxLeg, {-50, -34 + bodyY}, {0, legSize.y * 0.4f}, -legSwing, {1, 1}, legSize, 1.f);
    // Turns for the head add up on top of the animated angle; other bones are ignored.
    for (const BoneTurn& t : turns)
        if (t.bone == "head") headRot += t.degrees;
    // Adding bodyRot makes the head lean with the body. The anchor is low in the head picture, so
    // it nods about the neck and not its centre.
    addPivoted(out, *head, {-52, 26 + bodyY}, {10, -40}, headRot + bodyRot, {1, 1}, headSize);
}

// Seven puffs spread from radius 8 to 54 on a slightly flattened ring, growing as they fade to
// nothing. A zero duration holds the first frame.
void smoke(float time, float duration, std::vector<PosePart>& out) {
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    const float r = 8 + 46 * easeOutCubic(t);
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 7 + 0.3f;
        const float s = 0.6f + 0.7f * t;
        add(out, kPuff, {std::cos(a) * r, std::sin(a) * r * 0.8f}, 30 * t, {s, s}, {40, 40}, 0.85f * (1 - t));
    }
}

// A halo doubles in size while five stars, 72 degrees apart, fly out to radius 50; everything has
// faded out at t = 1.
void sparkle(float time, float duration, std::vector<PosePart>& out) {
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    add(out, kGlow, {0, 0}, 0, {1 + t, 1 + t}, {100, 100}, 0.8f * (1 - t), Color::rgb(0xfff3b0));
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 5;
        const float d = 50 * easeOutCubic(t);
        add(out, kStar, {std::cos(a) * d, std::sin(a) * d}, 90 * t, {1, 1}, {24, 24}, 1 - t,
            Color::rgb(0xfff3b0));
    }
}

// The encouraging banners: a ribbon with the word, popping in and fading away.
const Text& bannerWord(std::string_view anim, std::string_view caption) {
    // The returned reference ends up as a pointer in a PosePart, so entries must not move. A
    // std::map keeps its elements in place when others are inserted, and nothing is erased; a
    // vector or a cleared cache would break parts already handed out.
    thread_local std::map<std::string, Text, std::less<>> words;
    std::string word(caption);
    if (word.empty() && anim.rfind("combo", 0) == 0) {
        // The number shown is one more than the one in the name: "combo3" gives "Combo x4". A
        // missing or unreadable number counts as 1 and gives "Combo x2".
        const int n = std::atoi(std::string(anim.substr(5)).c_str());
        word = "Combo x" + std::to_string(std::max(1, n) + 1);
    } else if (word.empty() && !anim.empty()) {
        // Without a caption the name itself becomes the word, so "great" shows "Great!". If both
        // are empty, the word stays empty.
        word = anim;
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        word += "!";
    }
    auto it = words.find(word);
    if (it != words.end()) return it->second;
    Text t;
    t.text = word;
    t.fontSize = 84;
    t.fontStyle = FontStyle::Bold;
    t.color = Color::white();
    t.outline = Color::rgb(0x7a1f3d);
    t.bestFit = true;
    t.maxSize = 84;
    t.minSize = 40;
    t.wrap = false;  // one line on the ribbon, however long the translation
    t.richText = false;
    return words.emplace(word, std::move(t)).first->second;
}

void banner(std::string_view anim, std::string_view caption, float time, float duration,
            std::vector<PosePart>& out) {
    const float t = duration > 0 ? clamp01(time / duration) : 0.f;
    // The banner pops in over the first 18% of the duration and fades over the last 18%: for 2
    // seconds, in by 0.36 s and fading from 1.64 s.
    const float in = easeOutBack(t / 0.18f);
    const float outK = clamp01((t - 0.82f) / 0.18f);
    // The small wobble is damped by 1 - outK, so it dies away while the banner swells by 12% and
    // fades.
    const float s = in * (1 + 0.12f * outK) * (1 + 0.03f * std::sin(t * 20) * (1 - outK));
    const float alpha = 1 - outK;
    const bool combo = anim.rfind("combo", 0) == 0;
    const Color ribbonTint = combo ? Color::rgb(0xb28cff) : Color::white();
    add(out, kRays, {0, 0}, 40 * time, {s * 1.6f, s * 0.8f}, {300, 300}, 0.5f * alpha, Color::rgb(0xfff3b0));
    add(out, kRibbon, {0, -6}, 0, {s, s}, {600, 150}, alpha, ribbonTint);
    // add has no way to pass a Text, so the word's part is built by hand and repeats the
    // visibility test below. It follows the ribbon in the list so that it lies on top.
    PosePart word{&kRibbon,
                  Affine::trs({0, 6}, 0, {s, s}),
                  {520, 110},
                  Color::white().withAlpha(alpha),
                  &bannerWord(anim, caption)};
    if (alpha > 0.003f && s > 1e-3f) out.push_back(word);
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * kPi / 3 + 0.5f;
        const float d = 180 + 60 * easeOutCubic(t);
        // The stars sit on an ellipse 45% as high as it is wide, matching the ribbon's shape, and
        // twinkle out of step through the index in the sine.
        add(out, kStar, {std::cos(a) * d, std::sin(a) * d * 0.45f}, 120 * t, {s * 0.8f, s * 0.8f}, {40, 40},
            alpha * (0.5f + 0.5f * std::sin(t * 14 + static_cast<float>(i))), Color::rgb(0xfff3b0));
    }
}

// The words must match in full and in lower case, while "combo" is a prefix because a number may
// follow.
bool isBannerWord(std::string_view s) {
    return s == "good" || s == "great" || s == "excellent" || s == "amazing" || s == "unbelievable" ||
           s.rfind("combo", 0) == 0;
}

bool has(std::string_view s, std::string_view w) {
    return s.find(w) != std::string_view::npos;
}

// The golden names are tested first because "jinhudie" contains "hudie" and "gold_butterfly"
// contains "butterfly"; in the other order they would give the plain butterfly.
Figure byWords(std::string_view s) {
    if (has(s, "jinhudie") || has(s, "gold_butterfly") || has(s, "golden")) return Figure::GoldButterfly;
    if (has(s, "hudie") || has(s, "butterfly")) return Figure::Butterfly;
    if (has(s, "baoxiang") || has(s, "chest")) return Figure::Chest;
    if (has(s, "pojilu") || has(s, "trophy")) return Figure::Trophy;
    if (has(s, "fox") || has(s, "huli")) return Figure::Fox;
    if (has(s, "yanwu") || has(s, "smoke")) return Figure::Smoke;
    return Figure::None;
}

}  // namespace

// The asset decides first, so a fox asset stays a fox even when its animation is called "great".
// Only the asset is lowered in case; the animation is compared as given.
Figure SkeletonPoser::figureFor(std::string_view asset, std::string_view animation) {
    std::string a(asset);
    std::transform(a.begin(), a.end(), a.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Figure f = byWords(a); f != Figure::None) return f;
    if (isBannerWord(animation)) return Figure::Banner;
    return byWords(animation);
}

// The reference size for fitting, not a limit on the drawing: the opening chest's rays grow to 338
// across in a box 170 wide.
Vec2 SkeletonPoser::boxSize(Figure f) {
    switch (f) {
        case Figure::Butterfly:
        case Figure::GoldButterfly:
            return {110, 100};
        case Figure::Chest:
            return {170, 160};
        case Figure::Trophy:
            return {300, 300};
        case Figure::Fox:
            return {260, 200};
        case Figure::Smoke:
            return {120, 120};
        case Figure::Sparkle:
            return {100, 100};
        case Figure::Banner:
            return {640, 240};
        case Figure::None:
            break;
    }
    return {100, 100};
}

// Appends to out without clearing it, so a caller reusing the vector must empty it first. Bone
// turns reach only the fox and the caption only the banner; None adds nothing.
void SkeletonPoser::pose(Figure f, std::string_view anim, float time, float duration,
                         std::string_view caption, std::vector<PosePart>& out, const std::vector<BoneTurn>& turns) {
    switch (f) {
        case Figure::Butterfly:
            butterfly(false, anim, time, duration, out);
            break;
        case Figure::GoldButterfly:
            butterfly(true, anim, time, duration, out);
            break;
        case Figure::Chest:
            chest(anim, time, duration, out);
            break;
        case Figure::Trophy:
            trophy(anim, time, duration, out);
            break;
        case Figure::Fox:
            fox(anim, time, duration, turns, out);
            break;
        case Figure::Smoke:
            smoke(time, duration, out);
            break;
        case Figure::Sparkle:
            sparkle(time, duration, out);
            break;
        case Figure::Banner:
            banner(anim, caption, time, duration, out);
            break;
        case Figure::None:
            break;
    }
}

std::optional<Vec2> FigurePoses::box(std::string_view asset, std::string_view animation) const {
    const Figure f = SkeletonPoser::figureFor(asset, animation);
    // An empty result tells the caller that these names have no figure, instead of passing on
    // boxSize's 100 by 100 fallback.
    if (f == Figure::None) return std::nullopt;
    return SkeletonPoser::boxSize(f);
}

void FigurePoses::pose(std::string_view asset, std::string_view animation, float time, float duration,
                       std::string_view caption, const std::vector<BoneTurn>& turns,
                       std::vector<PosePart>& out) const {
    // Resolves the figure the same way as box, so the parts match the box reported for the same
    // names. Note that turns and out swap places between the two pose signatures.
    SkeletonPoser::pose(SkeletonPoser::figureFor(asset, animation), animation, time, duration, caption, out,
                        turns);
}

void installFigurePoses() {
    // install receives a pointer, so the object must outlive the call; being static, it does. It
    // has no state of its own, so threads can share it, and a repeated call passes the same
    // pointer.
    static const FigurePoses poses;
    SkeletonPoses::install(&poses);
}

}  // namespace corvel
