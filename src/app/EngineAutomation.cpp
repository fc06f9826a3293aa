#include "app/EngineAutomation.h"

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"

namespace corvel {
namespace {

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
    Color c = Color::white();
    if (auto* g = o.getComponent<Graphic>()) c = g->color;
    j["color"] = {c.r, c.g, c.b, c.a};
    const Vec2 s = o.lossyScale();
    j["scale"] = {s.x, s.y};
    const Vec2 p = scene.worldToScreen(o.worldCenter());
    j["position"] = {p.x, p.y};
    if (auto* b = o.getComponent<Selectable>())
        j["interactable"] = b->isInteractable();
    else
        j["interactable"] = nullptr;
    return j;
}

Json tree(GameObject& o, int depth) {
    Json j{{"name", o.name()}, {"active", o.activeInHierarchy()}};
    Json kids = Json::array();
    if (depth != 0)
        for (auto& ch : o.children()) kids.push_back(tree(*ch, depth - 1));
    j["children"] = kids;
    return j;
}

Vec2 pointOf(const Json& req, bool& ok) {
    ok = true;
    if (req.contains("x") && req.contains("y")) return {req["x"].get<float>(), req["y"].get<float>()};
    if (GameObject* o = lookup(req)) return Engine::instance().scene().worldToScreen(o->worldCenter());
    ok = false;
    return {};
}

}  // namespace

void RegisterEngineAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("step", [](const Json& r) {
        const int n = r.value("frames", 1);
        Engine::instance().runFrames(n < 0 ? 0 : n);
        return Json{{"frame", Engine::instance().time().frameCount()}};
    });
    reg.add("advance", [](const Json& r) {
        const double s = r.value("seconds", 0.0);
        Engine::instance().advance(s < 0 ? 0 : s);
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
        return Json{{"tree", tree(*o, r.value("depth", -1))}};
    });
    reg.add("tap", [](const Json& r) {
        bool ok = false;
        const Vec2 p = pointOf(r, ok);
        if (!ok) return automationError("no such object");
        auto& e = Engine::instance();
        e.input().pushPress(p);
        e.runFrames(1);
        e.input().pushRelease(p);
        e.runFrames(1);
        return Json{{"x", p.x}, {"y", p.y}};
    });
    reg.add("drag", [](const Json& r) {
        if (!r.contains("points") || !r["points"].is_array() || r["points"].size() < 2)
            return automationError("drag needs two or more points");
        const int fpp = std::max(1, r.value("frames_per_point", 2));
        auto& e = Engine::instance();
        std::vector<Vec2> pts;
        for (auto& p : r["points"]) pts.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
        e.input().pushPress(pts.front());
        e.runFrames(fpp);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            e.input().pushMove(pts[i]);
            e.runFrames(fpp);
        }
        e.input().pushRelease(pts.back());
        e.runFrames(1);
        return Json::object();
    });
    reg.add("clock", [](const Json& r) {
        if (!r.contains("now") || !r["now"].is_string()) return automationError("clock needs \"now\"");
        auto t = LocalDateTime::parse(r["now"].get<std::string>());
        if (!t) return automationError("bad time text");
        Platform::instance().clock().setNow(*t);
        return Json{{"now", Platform::instance().clock().now().isoText()}};
    });
    reg.add("logs", [](const Json& r) {
        const auto since = r.value("since", static_cast<std::size_t>(0));
        Json list = Json::array();
        for (auto& e : Logger::instance().since(since))
            list.push_back({{"level", logLevelName(e.level)}, {"text", e.text}});
        return Json{{"logs", list}, {"next", Logger::instance().nextIndex()}};
    });
    reg.add("quit", [](const Json&) {
        Engine::instance().requestQuit();
        return Json::object();
    });
}

}  // namespace corvel
