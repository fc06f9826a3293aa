// The web client's share of an idle frame: polled once per frame with nothing in flight, and
// with one slow transfer open (its socket is checked without waiting).
#include <benchmark/benchmark.h>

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
