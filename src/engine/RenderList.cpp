/*
 * Flattens a scene tree into an ordered list of quads and texts in screen pixels. build() sets the
 * screen box and walks from the root; visit() passes transform, opacity and clip index down by
 * value, so a branch cannot affect its siblings, and the items it and the add functions make go
 * into one shared list. Clip rectangles sit in a second list that items refer to by index. Items
 * also point into the scene's components, so they hold only until those change or go. Skeleton
 * figures need a pose source installed on the same thread.
 */
#include "engine/RenderList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/SkeletonPoses.h"

namespace corvel {
namespace {

constexpr float kInvisible = 0.002f;

// Boxes that do not meet come out inverted, which empty() reports: 0..10 with 20..30 gives x0 =
// 20, x1 = 10.
DrawClip intersect(const DrawClip& a, const DrawClip& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool outside(const DrawClip& box, const DrawClip& view) {
    return box.x1 < view.x0 || box.x0 > view.x1 || box.y1 < view.y0 || box.y0 > view.y1;
}

// The set is per thread and keeps every text seen, so a problem met again on each build is logged
// once.
void warnOnce(const std::string& what) {
    thread_local std::unordered_set<std::string> seen;
    if (seen.insert(what).second) Debug::LogWarning(what);
}

}  // namespace

// Takes the length of each axis pair, so rotation does not matter: a quarter turn at scale 2 gives
// (0, 2), still length 2. The larger one wins when the scales differ.
float DrawItem::pixelScale() const {
    return std::max(std::sqrt(xf.a * xf.a + xf.b * xf.b), std::sqrt(xf.c * xf.c + xf.d * xf.d));
}

// The minus on s flips y, and the camera's position lands mid-screen: with s = 2, a width of 800
// and cam.x = 10 the offset is 380, so world x = 10 goes to 20 + 380 = 400. Scene::worldToScreen()
// does the same sum and has to stay in step.
Affine RenderList::screenTransform(const Scene& scene) {
    const float s = scene.scaleFactor();
    const Vec2 screen = scene.screenSize();
    const Vec2 cam = scene.cameraOffset();
    return Affine{s, 0, 0, -s, screen.x * 0.5f - s * cam.x, screen.y * 0.5f + s * cam.y};
}

DrawClip RenderList::bounds(const Affine& xf, const Rect& r) {
    const Vec2 p[4] = {xf.apply({r.x, r.y}), xf.apply({r.x + r.w, r.y}), xf.apply({r.x, r.y + r.h}),
                       xf.apply({r.x + r.w, r.y + r.h})};
    DrawClip b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Vec2& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

void RenderList::clear() {
    items_.clear();
    clips_.clear();
}

void RenderList::build(Scene& scene) {
    clear();
    const Vec2 sz = scene.screenSize();
    screen_ = {0, 0, sz.x, sz.y};
    GameObject& root = scene.root();
    const Affine view = screenTransform(scene);
    // The root's own transform puts the canvas centre at the world origin.
    visit(root, view, 1.f, -1);
}

void RenderList::visit(const GameObject& o, const Affine& parent, float alpha, int clip) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    const Affine xf = parent * o.localMatrix();
    // Group opacity is gathered before anything is drawn, so a CanvasGroup listed after an Image
    // still fades it.
    for (const auto& c : o.components()) {
        if (auto* g = componentAs<CanvasGroup>(c.get())) alpha *= std::clamp(g->alpha, 0.f, 1.f);
    }
    // Group factors are at most 1, so nothing below could become more visible and the whole branch
    // can go.
    if (alpha <= kInvisible) return;
    for (const auto& cp : o.components()) {
        const Component* c = cp.get();
        if (!c->enabled()) continue;
        if (auto* im = componentAs<Image>(c)) {
            addImage(*im, o, xf, alpha, clip);
        } else if (auto* raw = componentAs<RawImage>(c)) {
            const Color col = raw->color.withAlpha(raw->color.a * alpha);
            if (col.a <= kInvisible) continue;
            DrawItem it;
            it.xf = xf;
            it.rect = o.localRect();
            it.color = col;
            it.sprite = &raw->texture;
            it.pixels = raw->pixels.get();
            it.mask = raw->mask.get();
            it.uv = raw->uvRect;
            it.clip = static_cast<std::int16_t>(clip);
            it.objectId = o.id();
            if (!outside(bounds(xf, it.rect), screen_)) items_.push_back(it);
        } else if (auto* tx = componentAs<Text>(c)) {
            if (tx->text.empty() || tx->color.a * alpha <= kInvisible) continue;
            DrawItem it;
            it.kind = DrawKind::Text;
            it.xf = xf;
            it.rect = o.localRect();
            it.color = tx->color.withAlpha(tx->color.a * alpha);
            it.text = tx;
            it.clip = static_cast<std::int16_t>(clip);
            it.objectId = o.id();
            items_.push_back(it);
        } else if (auto* ps = componentAs<ParticleSystem>(c)) {
            addParticles(*ps, o, xf, alpha, clip);
        } else if (auto* sk = componentAs<SkeletonAnimation>(c)) {
            addSkeleton(*sk, o, xf, alpha, clip);
        }
    }
    int childClip = clip;
    // The mask limits children alone; the object's own graphics above used the outer clip. Nested
    // masks are merged here, so an item needs just one index: 0..100 around 80..150 stores
    // 80..100.
    if (o.getComponent<RectMask>()) {
        DrawClip box = bounds(xf, o.localRect());
        if (clip >= 0) box = intersect(box, clips_[static_cast<std::size_t>(clip)]);
        if (box.empty()) return;  // nothing of the children can show
        childClip = static_cast<int>(clips_.size());
        clips_.push_back(box);
    }
    for (const auto& ch : o.children()) visit(*ch, xf, alpha, childClip);
}

void RenderList::addImage(const Image& im, const GameObject& o, const Affine& xf, float alpha, int clip) {
    const Color col = im.color.withAlpha(im.color.a * alpha);
    if (col.a <= kInvisible) return;
    if (im.type == ImageType::Filled && im.fillAmount <= 0.f) return;
    DrawItem it;
    it.xf = xf;
    it.rect = o.localRect();
    if (it.rect.w == 0 || it.rect.h == 0) return;
    it.color = col;
    it.sprite = &im.sprite;
    it.type = im.type;
    it.fillMethod = im.fillMethod;
    it.fillOrigin = im.fillOrigin;
    it.fillClockwise = im.fillClockwise;
    it.fillAmount = std::clamp(im.fillAmount, 0.f, 1.f);
    it.preserveAspect = im.preserveAspect;
    it.grey = im.grey;
    it.clip = static_cast<std::int16_t>(clip);
    it.objectId = o.id();
    const DrawClip box = bounds(xf, it.rect);
    // Measured in screen pixels after scaling; under a quarter pixel on either side is enough to
    // drop the image.
    if ((box.x1 - box.x0) < 0.25f || (box.y1 - box.y0) < 0.25f) return;  // scaled to nothing
    if (clip >= 0 && outside(box, clips_[static_cast<std::size_t>(clip)])) return;
    if (outside(box, screen_)) return;
    items_.push_back(it);
}

void RenderList::addParticles(const ParticleSystem& ps, const GameObject& o, const Affine& xf, float alpha,
                              int clip) {
    for (const auto& p : ps.particles()) {
        const Color col = p.color.withAlpha(p.color.a * alpha);
        if (col.a <= kInvisible) continue;
        // A lifetime of zero or less counts as fully aged, avoiding the division. Halfway through
        // life with endScale 0.5, a size of 10 becomes 7.5.
        const float life = p.lifetime > 0 ? std::min(1.f, p.age / p.lifetime) : 1.f;
        const float size = p.size * lerp(1.f, ps.endScale, life);
        if (size <= 0.01f) continue;
        DrawItem it;
        it.xf = xf * Affine::trs(p.position, p.rotation, {1, 1});
        // Centred on the origin, so the particle's rotation turns it about its own middle.
        it.rect = {-size * 0.5f, -size * ps.aspect * 0.5f, size, size * ps.aspect};
        it.color = col;
        it.sprite = &ps.sprite;
        it.clip = static_cast<std::int16_t>(clip);
        it.objectId = o.id();
        items_.push_back(it);
    }
}

void RenderList::addSkeleton(const SkeletonAnimation& sk, const GameObject& o, const Affine& xf, float alpha,
                             int clip) {
    const auto* track = sk.current(0);
    const std::string anim = track ? track->animation : sk.initialAnimation;
    const SkeletonPoses* poses = SkeletonPoses::installed();
    const std::optional<Vec2> box = poses ? poses->box(sk.skeleton(), anim) : std::nullopt;
    if (!box) {
        warnOnce("render: no figure for skeleton \"" + sk.skeleton() + "\" (" + anim + ")");
        return;
    }
    // Kept between calls so their storage is reused; they are cleared on entry because they still
    // hold the last figure's entries.
    thread_local std::vector<PosePart> parts;
    thread_local std::vector<BoneTurn> turns;
    parts.clear();
    turns.clear();
    for (const auto& child : o.children())
        if (const auto* b = child->getComponent<SkeletonBone>(); b && child->activeSelf())
            turns.push_back({b->bone, child->localRotation()});
    poses->pose(sk.skeleton(), anim, track ? track->time : 0.f, track ? track->duration : 1.f, sk.caption,
                turns, parts);
    // Fit the figure's box into the object's rectangle, keeping its proportions.
    const Rect r = o.localRect();
    // The smaller ratio keeps the figure inside: a 200 by 400 box in a 100 by 100 rectangle gets
    // min(0.5, 0.25) = 0.25 and spans 50 by 100. Absolute sizes keep a negative rectangle from
    // mirroring it.
    const float fit = std::min(std::abs(r.w) / box->x, std::abs(r.h) / box->y);
    const Affine fig2local = Affine::trs(r.center(), 0, {fit, fit});
    const Affine base = xf * fig2local;
    for (const PosePart& p : parts) {
        Color col = p.tint * sk.color;
        col.a *= alpha;
        if (col.a <= kInvisible) continue;
        DrawItem it;
        it.xf = base * p.local;
        it.rect = {-p.size.x * 0.5f, -p.size.y * 0.5f, p.size.x, p.size.y};
        it.color = col;
        it.sprite = p.sprite;
        if (p.text) {
            it.kind = DrawKind::Text;
            it.text = p.text;
            it.sprite = nullptr;
        }
        it.clip = static_cast<std::int16_t>(clip);
        it.objectId = o.id();
        items_.push_back(it);
    }
}

namespace {
// Not owned: whoever installs a set must keep it alive until another, or null, is installed on the
// same thread.
thread_local const SkeletonPoses* installedPoses = nullptr;
}  // namespace

const SkeletonPoses* SkeletonPoses::installed() {
    return installedPoses;
}
void SkeletonPoses::install(const SkeletonPoses* poses) {
    installedPoses = poses;
}

}  // namespace corvel
