/*
 * Registers the operations with which an automation client drives the engine: it runs frames or
 * virtual time, finds objects, taps and drags, sets the clock, reads the log and quits. A handler
 * gets the request as JSON, checks its numbers with Bounded or Coordinate before narrowing them,
 * and answers with a result or an automationError. Tap and drag run frames themselves between the
 * input events they push, so a client needs no separate step for the engine to handle them.
 */
#include "app/EngineAutomation.h"

#include <optional>
#include <string>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"

namespace corvel {
namespace {

// A text "path" decides alone: when it finds nothing, "name" is not tried. Null means nothing was
// found or neither member was given as text.
GameObject* lookup(const Json& req) {
    Scene& scene = Engine::instance().scene();
    if (req.contains("path") && req["path"].is_string())
        return scene.findPath(req["path"].get<std::string>());
    if (req.contains("name") && req["name"].is_string()) {
        // Prefer an active object of that name; fall back to any.
        const auto name = req["name"].get<std::string>();
        if (auto* o = scene.find(name, false)) return o;
        return scene.find(name, true);
    }
    return nullptr;
}

// The keys are the same for every object, with null for a text, sprite or interactable state it
// lacks. An object without its own Text reports one found among its children, so a button shows
// its label.
Json describe(GameObject& o) {
    Scene& scene = Engine::instance().scene();
    Json j;
    j["path"] = o.path();
    j["active"] = o.activeInHierarchy();
    j["text"] = nullptr;
    if (auto* t = o.getComponent<Text>())
        j["text"] = t->text;
    else if (auto* tc = o.getComponentInChildren<Text>(true))
        j["text"] = tc->text;
    j["sprite"] = nullptr;
    if (auto* im = o.getComponent<Image>()) j["sprite"] = im->sprite;
    // Stays white for an object without a Graphic, so white alone does not prove that something is
    // drawn.
    Color c = Color::white();
    if (auto* g = o.getComponent<Graphic>()) c = g->color;
    j["color"] = {c.r, c.g, c.b, c.a};
    const Vec2 s = o.lossyScale();
    j["scale"] = {s.x, s.y};
    // Screen coordinates, the same space "tap" takes as x and y.
    const Vec2 p = scene.worldToScreen(o.worldCenter());
    j["position"] = {p.x, p.y};
    if (auto* b = o.getComponent<Selectable>())
        j["interactable"] = b->isInteractable();
    else
        j["interactable"] = nullptr;
    return j;
}

// Depth counts down to 0, where children stays an empty array: 1 gives the object and its direct
// children. Starting from -1 it never meets 0, so the whole subtree is listed, inactive objects
// included.
Json tree(GameObject& o, int depth) {
    Json j{{"name", o.name()}, {"active", o.activeInHierarchy()}};
    Json kids = Json::array();
    if (depth != 0)
        for (auto& ch : o.children()) kids.push_back(tree(*ch, depth - 1));
    j["children"] = kids;
    return j;
}

// Bounds for numbers in requests, checked before any conversion.
constexpr double kMaxFrames = 216000;   // an hour of frames
constexpr double kMaxSeconds = 3600;    // an hour of virtual time per request
constexpr double kMaxDepth = 1000;      // deeper than any scene
constexpr double kMaxCoordinate = 1e6;  // screen pixels, far beyond any screen
constexpr double kMaxFramesPerPoint = 600;
// Together with the limit above, this bounds a drag to 10000 times 600 frames, plus one for the
// release.
constexpr std::size_t kMaxDragPoints = 10000;

// The member as a number in [lo, hi], or `fallback` when absent; an error text otherwise.
std::optional<double> Bounded(const Json& req, const char* key, double lo, double hi, double fallback,
                              bool whole, std::string& error) {
    // The fallback is returned without a range check. A member that is present but null is not
    // absent and ends in the error.
    if (!req.contains(key)) return fallback;
    const Json& v = req[key];
    // A whole number must be written as one: 2.0 is refused for "frames".
    const bool ok = whole ? v.is_number_integer() : v.is_number();
    if (ok) {
        const double d = v.get<double>();
        if (d >= lo && d <= hi) return d;
    }
    error = std::string("\"") + key + "\" must be " + (whole ? "a whole number" : "a number") + " in " +
            Json(lo).dump() + ".." + Json(hi).dump();
    return std::nullopt;
}

bool Coordinate(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Written as a negated range so that a NaN fails too; out is left alone on failure.
    if (!(d >= -kMaxCoordinate && d <= kMaxCoordinate)) return false;
    out = static_cast<float>(d);
    return true;
}

// Explicit x and y win over an object, and when they are bad there is no fallback to it. With just
// one of them, the centre of the named object is used. The point means something only when ok is
// true.
Vec2 pointOf(const Json& req, bool& ok) {
    ok = true;
    if (req.contains("x") && req.contains("y")) {
        Vec2 p;
        ok = Coordinate(req["x"], p.x) && Coordinate(req["y"], p.y);
        return p;
    }
    if (GameObject* o = lookup(req)) return Engine::instance().scene().worldToScreen(o->worldCenter());
    ok = false;
    return {};
}

}  // namespace

// The handlers capture nothing and fetch the engine's singletons on each call.
void RegisterEngineAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("step", [](const Json& r) {
        std::string error;
        const auto n = Bounded(r, "frames", 0, kMaxFrames, 1, true, error);
        if (!n) return automationError(error);
        // kMaxFrames keeps the value well inside int.
        Engine::instance().runFrames(static_cast<int>(*n));
        return Json{{"frame", Engine::instance().time().frameCount()}};
    });
    reg.add("advance", [](const Json& r) {
        std::string error;
        const auto s = Bounded(r, "seconds", 0, kMaxSeconds, 0, false, error);
        if (!s) return automationError(error);
        Engine::instance().advance(*s);
        return Json{{"time", Engine::instance().time().time()}};
    });
    reg.add("find", [](const Json& r) {
        GameObject* o = lookup(r);
        if (!o) return automationError("no such object");
        return describe(*o);
    });
    reg.add("tree", [](const Json& r) {
        GameObject* o =
            r.contains("name") || r.contains("path") ? lookup(r) : &Engine::instance().scene().root();
        if (!o) return automationError("no such object");
        std::string error;
        const auto depth = Bounded(r, "depth", -1, kMaxDepth, -1, true, error);  // -1: all of it
        if (!depth) return automationError(error);
        return Json{{"tree", tree(*o, static_cast<int>(*depth))}};
    });
    reg.add("tap", [](const Json& r) {
        bool ok = false;
        const Vec2 p = pointOf(r, ok);
        if (!ok) return automationError("no such object, or x and y outside the screen's range");
        auto& e = Engine::instance();
        // Press and release get a frame each, so they are never seen in the same frame.
        e.input().pushPress(p);
        e.runFrames(1);
        e.input().pushRelease(p);
        e.runFrames(1);
        return Json{{"x", p.x}, {"y", p.y}};
    });
    reg.add("drag", [](const Json& r) {
        if (!r.contains("points") || !r["points"].is_array() || r["points"].size() < 2 ||
            r["points"].size() > kMaxDragPoints)
            return automationError("drag needs 2.." + std::to_string(kMaxDragPoints) + " points");
        std::string error;
        const auto fppValue = Bounded(r, "frames_per_point", 1, kMaxFramesPerPoint, 2, true, error);
        if (!fppValue) return automationError(error);
        const int fpp = static_cast<int>(*fppValue);
        auto& e = Engine::instance();
        std::vector<Vec2> pts;
        // Every point is checked before the press is pushed, so a bad one cannot leave a drag half
        // done with the pointer down.
        for (auto& p : r["points"]) {
            Vec2 v;
            if (!p.is_array() || p.size() != 2 || !Coordinate(p[0], v.x) || !Coordinate(p[1], v.y))
                return automationError("each point must be [x, y] within the screen's range");
            pts.push_back(v);
        }
        e.input().pushPress(pts.front());
        e.runFrames(fpp);
        // Three points at the default 2 frames take 2 for the press, 2 for each of two moves and 1
        // for the release, 7 in all.
        for (std::size_t i = 1; i < pts.size(); ++i) {
            e.input().pushMove(pts[i]);
            e.runFrames(fpp);
        }
        e.input().pushRelease(pts.back());
        e.runFrames(1);
        return Json::object();
    });
    // Moves the wall clock: a day's allowances and gifts would follow it.
    reg.addDebug("clock", [](const Json& r) {
        if (!r.contains("now") || !r["now"].is_string()) return automationError("clock needs \"now\"");
        auto t = LocalDateTime::parse(r["now"].get<std::string>());
        if (!t) return automationError("bad time text");
        Platform::instance().clock().setNow(*t);
        // Read back from the clock, so the client sees the time actually in force.
        return Json{{"now", Platform::instance().clock().now().isoText()}};
    });
    reg.add("logs", [](const Json& r) {
        std::string error;
        // Bounded passes the value through a double, which holds every whole number exactly up to
        // this bound, 2^53.
        const auto sinceValue = Bounded(r, "since", 0, 9007199254740992.0, 0, true, error);
        if (!sinceValue) return automationError(error);
        const auto since = static_cast<std::size_t>(*sinceValue);
        Json list = Json::array();
        for (auto& e : Logger::instance().since(since))
            list.push_back({{"level", logLevelName(e.level)}, {"text", e.text}});
        // Sending next back as "since" asks for just the entries logged after this answer.
        return Json{{"logs", list}, {"next", Logger::instance().nextIndex()}};
    });
    reg.add("quit", [](const Json&) {
        // Only a request: the handler still returns its answer.
        Engine::instance().requestQuit();
        return Json::object();
    });
}

}  // namespace corvel
