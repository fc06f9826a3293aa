// One tracked event, from the call to its committed row, with the queue empty and with it
// full (the oldest then goes): the cost stays the same however many wait.
#include "sdk/Analytics.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

using namespace corvel;

namespace {

void BM_TrackIntoQueue(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvel-bench-track-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto waiting = static_cast<std::size_t>(state.range(0));
    {
        AnalyticsQueue fill(dir / "q.db", waiting ? waiting : 1);
        for (std::size_t i = 0; i < waiting; ++i)
            fill.append({{"type", "track"}, {"uuid", std::to_string(i)}});
    }
    Analytics::reset();
    AnalyticsConfig config;
    config.queueFile = dir / "q.db";
    config.serverUrl = "http://127.0.0.1:9";  // never polled here
    Analytics::instance().start(config);
    const nlohmann::json props = {{"event_scene", "gamePlay"}, {"blockPlaceCount", 12}};
    for (auto _ : state) Analytics::instance().track("blockPlace", props);
    state.counters["waiting"] = static_cast<double>(Analytics::instance().queue()->size());
    Analytics::reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TrackIntoQueue)->Arg(0)->Arg(AnalyticsQueue::kDefaultMaxRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
