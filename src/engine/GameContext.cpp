#include "engine/GameContext.h"

#include "engine/Engine.h"
#include "engine/EngineSlot.h"

namespace corvel {

namespace {
std::atomic<std::size_t> nextKey{0};

// The thread's game: the engine goes first, so the scene's objects still find the context
// when they leave.
struct ThreadGame {
    std::unique_ptr<GameContext> context;
    std::unique_ptr<Engine> engine;
    ~ThreadGame() {
        engine.reset();
        GameContext::Reset();
    }
};

ThreadGame& threadGame() {
    thread_local ThreadGame game;
    return game;
}
}  // namespace

std::size_t detail::NewGameValueKey() {
    return nextKey.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<Engine>& detail::EngineSlot() {
    return threadGame().engine;
}

GameContext::GameContext() = default;

GameContext::~GameContext() {
    Clear();
}

void GameContext::Clear() {
    // A value leaving may read another, even one not made yet: it is made and goes too.
    while (!made_.empty()) {
        const std::size_t key = made_.back();
        made_.pop_back();
        Entry e = std::exchange(values_[key], Entry{});
        if (e.value) e.destroy(e.value);
    }
}

GameContext& GameContext::Current() {
    auto& c = threadGame().context;
    if (!c) c = std::make_unique<GameContext>();
    return *c;
}

void GameContext::Reset() {
    auto& c = threadGame().context;
    if (!c) return;
    // Emptied while still current, then dropped.
    c->Clear();
    c.reset();
}

}  // namespace corvel
