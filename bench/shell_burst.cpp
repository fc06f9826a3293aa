// The money burst of a clear paying 5 units: 100 icons from the board to the cash counter.
// BM_BurstFrame times every frame while they fly (the whole shell scene, fly-ins included) and
// reports the median; BM_ShellFrameIdle is the same scene with nothing flying.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "app/game/ShellScene.h"
#include "economy/effects/UIParticleMove.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "services/KeyValueStore.h"
#include "shell/UIManager.h"

using namespace corvel;

namespace {

constexpr double kStep = 1.0 / 60.0;

// The hub's start-up waits for a play screen; the bench has none, so it says there is one.
struct BoardPresent final : PlayScreenService {
    bool Exists() override { return true; }
    void CheckRewardSDKState(bool) override {}
    void SelectGameMode(const std::string&) override {}
    void ShowPopBanner() override {}
    void HidePopBanner() override {}
    void ShowGameBanner() override {}
    void HideGameBanner() override {}
};

struct ShellScene {
    std::filesystem::path dir;
    BoardPresent board;
    UIManager* hub = nullptr;

    ShellScene() {
        dir = std::filesystem::temp_directory_path() / ("corvel-bench-shell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Platform::instance().setDataDir(dir);
        Platform::instance().setCountry("US");
        KeyValueStore::open(dir / KeyValueStore::kDefaultFileName);
        ResetGameState();
        InstallServices();
        PlayScreenPort::Install(&board);
        hub = &BuildShell(Engine::instance().scene().root());
        Engine::instance().advance(5.0);  // loading screen gone
    }
    ~ShellScene() {
        ResetGameState();
        KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // What the clearing sequence does for 5 units of cash.
    void Burst() const {
        ports::RewardEffects().MoneyBurst({-200, 100}, 5 * 20, [] {});
    }
};

void BM_BurstFrame(benchmark::State& state) {
    ShellScene shell;
    UIParticleMove& move = *shell.hub->uiParticleMove;
    Engine& e = Engine::instance();
    std::vector<double> frames;
    frames.reserve(1 << 16);
    int launched = 0;
    for (auto _ : state) {
        if (move.flying() == 0) {
            state.PauseTiming();
            shell.Burst();
            e.frame(kStep);
            e.frame(kStep);  // icons are on their way from the second frame
            launched = std::max(launched, move.flying());
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(kStep);
        const auto t1 = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["icons"] = launched;
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
}
BENCHMARK(BM_BurstFrame)->Unit(benchmark::kMicrosecond);

void BM_BurstStart(benchmark::State& state) {
    ShellScene shell;
    UIParticleMove& move = *shell.hub->uiParticleMove;
    Engine& e = Engine::instance();
    for (auto _ : state) {
        shell.Burst();
        e.frame(kStep);  // takes 100 icons from the pool
        e.frame(kStep);  // sets their paths and tweens
        state.PauseTiming();
        while (move.flying() > 0) e.frame(kStep);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BurstStart)->Unit(benchmark::kMicrosecond);

void BM_ShellFrameIdle(benchmark::State& state) {
    ShellScene shell;
    Engine& e = Engine::instance();
    for (auto _ : state) e.frame(kStep);
}
BENCHMARK(BM_ShellFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
