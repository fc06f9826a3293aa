// Player-record throughput: committed property writes and cached reads, through UserData
// (obscured slots on the SQLite store), plus the plain engine store underneath.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/KeyValueStore.h"
#include "engine/Platform.h"
#include "player/UserData.h"

namespace {

// Holds an empty store for the length of one benchmark. Declare it before the first UserData or
// KeyValueStore call, because the constructor is what opens the shared store those calls use.
class FreshRecord {
  public:
    FreshRecord() {
        dir_ = std::filesystem::temp_directory_path() / ("corvel-bench-record-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        corvel::Platform::instance().setDataDir(dir_);
        corvel::KeyValueStore::open(dir_ / corvel::KeyValueStore::kDefaultFileName);
    }
    // The store closes before its directory goes, so no open database file is deleted. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~FreshRecord() {
        corvel::KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::filesystem::path dir_;
};

void BM_RecordWrite(benchmark::State& state) {
    FreshRecord record;
    int coins = 0;
    for (auto _ : state) corvel::UserData::Coin(++coins);  // each one committed
    // coins rises by one a write, so reading back the last value shows that the final write
    // arrived.
    if (corvel::UserData::Coin() != coins) state.SkipWithError("a write was lost");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordWrite)->UseRealTime();

void BM_RecordRead(benchmark::State& state) {
    FreshRecord record;
    corvel::UserData::Coin(1234);
    corvel::UserData::GameData("0#1|0#1|2#");
    for (auto _ : state) {
        benchmark::DoNotOptimize(corvel::UserData::Coin());
        benchmark::DoNotOptimize(corvel::UserData::RotateTimes());  // absent: the default
    }
    // Each pass makes two reads, one of a stored slot and one of a slot never written, so the item
    // count is doubled.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RecordRead);

void BM_RecordTextRead(benchmark::State& state) {
    FreshRecord record;
    corvel::UserData::GameData(std::string(200, '#'));
    for (auto _ : state) benchmark::DoNotOptimize(corvel::UserData::GameData());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordTextRead);

void BM_EngineStoreWrite(benchmark::State& state) {
    FreshRecord record;
    auto& kv = corvel::KeyValueStore::shared();
    int i = 0;
    // The value changes on each pass, so no write repeats what is already stored.
    for (auto _ : state) kv.setInt("counter", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineStoreWrite)->UseRealTime();

}  // namespace
