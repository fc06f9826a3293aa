// One frame of a busy scene: 1,000 objects, 300 running tweens, 50 waiting tasks.
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include "engine/Graphic.h"
#include "engine/Tweens.h"

using namespace corvel;

namespace {

// A waiter never ends: after each 1000 s wait, 60,000 frames of 1/60 s, it starts the next, so all
// 50 tasks remain in the scheduler.
Task waiter() {
    for (;;) co_await WaitSeconds(1000.0);
}

void BM_EngineFrame(benchmark::State& state) {
    Engine::reset();
    Engine& e = Engine::instance();
    Scene& s = e.scene();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 100; ++i) {
        GameObject* parent = s.createObject("group" + std::to_string(i));
        objs.push_back(parent);
        for (int j = 0; j < 9; ++j) {
            GameObject* o = s.createObject("item", parent);
            o->addComponent<Image>()->sprite = "cell";
            objs.push_back(o);
        }
    }
    for (int i = 0; i < 300; ++i) {
        // objs lists each group before its nine items, so a stride of 3 tweens 30 groups and 270
        // items; the last index, 897, stays inside the 1,000 entries.
        GameObject* o = objs[static_cast<std::size_t>(i * 3)];
        Tweens::moveLocal(*o, {100, 100}, 2.f)->setLoops(-1, LoopType::Yoyo).setEase(Ease::InOutSine);
    }
    for (int i = 0; i < 50; ++i) e.startCoroutine(objs[static_cast<std::size_t>(i)], waiter());
    // Two frames run untimed, so that first-frame work of the new tweens and tasks stays out of
    // the measurement.
    e.runFrames(2);
    for (auto _ : state) e.frame(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(s.objectCount());
    state.counters["tweens"] = static_cast<double>(e.tweens().activeCount());
    state.counters["tasks"] = static_cast<double>(e.tasks().runningCount());
    Engine::reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
