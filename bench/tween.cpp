// One frame of 300 running tweens, the load of a busy screen (pulsing buttons, flying icons,
// counters). Also counts heap allocations per frame, which should be none.
#include "engine/Tween.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocation functions. GCC sees malloc/free behind
// new/delete once inlined and warns about a mismatch that is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace corvel;

struct Item {
    float alpha = 0;
    Vec2 pos{};
    Vec3 scale{1, 1, 1};
    Color color = Color::white();
    int count = 0;
};

// 300 top-level tweens: single value tweens of every kind and small looping sequences.
void build(TweenManager& tm, std::vector<Item>& items) {
    for (int i = 0; i < 300; ++i) {
        Item* it = &items[static_cast<std::size_t>(i)];
        const float d = 0.3f + 0.01f * static_cast<float>(i % 17);
        TweenPtr t;
        switch (i % 6) {
            case 0:
                t = tm.to<float>([it] { return it->alpha; }, [it](float v) { it->alpha = v; }, 1.f, d);
                break;
            case 1:
                t = tm.to<Vec2>([it] { return it->pos; }, [it](Vec2 v) { it->pos = v; }, Vec2{100, 50}, d);
                break;
            case 2:
                t = tm.to<Vec3>([it] { return it->scale; }, [it](Vec3 v) { it->scale = v; },
                                Vec3{1.1f, 0.9f, 1}, d);
                t->setEase(Ease::OutElastic, 0.f, 0.6f);
                break;
            case 3:
                t = tm.to<Color>([it] { return it->color; }, [it](Color v) { it->color = v; }, Color::clear(),
                                 d);
                break;
            case 4:
                t = tm.countTo([it] { return it->count; }, [it](int v) { it->count = v; }, 9999, d);
                break;
            default: {
                auto seq = tm.sequence();
                seq->append(tm.to<Vec3>([it] { return it->scale; }, [it](Vec3 v) { it->scale = v; },
                                        Vec3{1.05f, 0.95f, 1}, 0.3f))
                    .append(tm.to<Vec3>([it] { return it->scale; }, [it](Vec3 v) { it->scale = v; },
                                        Vec3{0.95f, 1.05f, 1}, 0.3f)
                                ->setLoops(5, LoopType::Yoyo))
                    .appendCallback([it] { ++it->count; })
                    .appendInterval(0.5f);
                t = seq;
                break;
            }
        }
        t->setLoops(-1, LoopType::Yoyo).setTarget(it);
    }
}

void BM_Update300Tweens(benchmark::State& state) {
    TweenManager tm;
    std::vector<Item> items(300);
    build(tm, items);
    tm.update(1.f / 60.f, 1.f / 60.f);  // everything started
    const long before = gAllocations.load();
    for (auto _ : state) {
        tm.update(1.f / 60.f, 1.f / 60.f);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["tweens"] = static_cast<double>(tm.activeCount());
}
BENCHMARK(BM_Update300Tweens);

// The same screen after a long stall: one clamped step of a third of a second.
void BM_Update300TweensBigStep(benchmark::State& state) {
    TweenManager tm;
    std::vector<Item> items(300);
    build(tm, items);
    tm.update(1.f / 60.f, 1.f / 60.f);
    for (auto _ : state) {
        tm.update(1.f / 3.f, 1.f / 3.f);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_Update300TweensBigStep);

}  // namespace
