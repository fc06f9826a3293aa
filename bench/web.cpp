// The web client's share of an idle frame: polled once per frame with nothing in flight, and
// with one slow transfer open (its socket is checked without waiting); and the analytics
// upload rate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Engine.h"
#include "sdk/AnalyticsQueue.h"
#include "sdk/AnalyticsUploader.h"
#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"

using namespace corvel;

namespace {

void BM_WebPollIdle(benchmark::State& state) {
    CurlWebClient client;
    for (auto _ : state) client.poll();
}
BENCHMARK(BM_WebPollIdle);

void BM_WebPollOneWaiting(benchmark::State& state) {
    refserver::ReferenceServer server{refserver::ServerConfig{}};
    std::string error;
    if (!server.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    server.setOverride("/time", refserver::AnswerOverride{std::nullopt, std::nullopt, 600.0});
    CurlWebClient client;
    auto call = client.Start(WebRequest::Get(server.baseUrl() + "/time"));
    for (auto _ : state) client.poll();
    call->cancel();
}
BENCHMARK(BM_WebPollOneWaiting);

}  // namespace

namespace {

// Events per second from the queue on disk to the collector (batches of 200, one in flight,
// a frame for each), over HTTP on loopback.
void BM_AnalyticsUpload(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvel-bench-upload-" + std::to_string(::getpid()));
    refserver::ReferenceServer server{refserver::ServerConfig{}};
    std::string error;
    if (!server.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::reset();
    WebClientSettings s;
    s.settleEachPoll = true;
    WebClient::install(std::make_unique<CurlWebClient>(s));
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        AnalyticsQueue queue(dir / "q.db", static_cast<std::size_t>(n) + 1);
        for (int i = 0; i < n; ++i)
            queue.append(
                nlohmann::json{{"type", "track"},
                               {"event", "blockPlace"},
                               {"uuid", std::to_string(round) + "-" + std::to_string(i)},
                               {"properties", {{"blockPlaceCount", i}, {"event_scene", "gamePlay"}}}});
        ++round;
        AnalyticsUploader uploader(queue, server.baseUrl());
        state.ResumeTiming();
        while (queue.size() > 0) Engine::instance().frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
    WebClient::install(nullptr);
    Engine::reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsUpload)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
