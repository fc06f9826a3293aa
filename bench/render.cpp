// Drawing speed: one frame of the play screen mid-round at 540 x 960 with SDL's software
// renderer (aim: under 4 ms), and start-up to the first drawn frame (aim: under 300 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game/GameReset.h"
#include "app/game/PuzzleDriver.h"
#include "app/game/PuzzleScene.h"
#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/ArtTable.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/PixelTexture.h"
#include "engine/Platform.h"
#include "engine/RenderList.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "sdl/SdlApp.h"
#include "sdl/SdlRenderer.h"
#include "services/KeyValueStore.h"

using namespace corvel;

namespace {

// The process id keeps parallel runs apart and the counter n keeps calls within one run apart: the
// first call's name ends in -1, the second's in -2. A directory left by an earlier process with
// the same id is emptied first.
std::filesystem::path FreshData() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("corvel-bench-render-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Puts the game in one fixed starting state: same country, area and random seed on every run, so
// that timings compare. The old store closes before the data directory moves, and HelpStep comes
// last because it writes to the store opened just above it.
void OpenRecord(const std::filesystem::path& dir) {
    KeyValueStore::closeShared();
    Platform::instance().setDataDir(dir);
    Platform::instance().setCountry("US");
    Platform::instance().rng().seed(7);
    I18NManager::area = Area::USD;
    RewardGiftSDK::Instance().isRewardOpen = false;
    ResetGameState();
    KeyValueStore::open(dir / KeyValueStore::kDefaultFileName);
    UserData::HelpStep(8);
}

// A round with a dozen pieces on the board.
void MidRound(PuzzleDriver& driver) {
    std::string error;
    if (!BuildPuzzleScene(&error)) return;
    driver.RunFrames(5);
    int placed = 0;
    // Walks rows 0, 2, 4, 6, 8 and columns 0, 3, 6, 9, which is 20 anchors for at most 12 pieces.
    // At each anchor the three tray slots are tried in turn, and the first piece accepted ends the
    // search there; an anchor where none fits is passed over.
    for (int r = 0; r < 10 && placed < 12; r += 2)
        for (int c = 0; c < 10 && placed < 12; c += 3)
            for (int s = 0; s < 3; ++s)
                if (driver.Place(s, r, c)) {
                    ++placed;
                    break;
                }
    driver.Advance(0.5);
}

void BM_PlayScreenFrame540x960(benchmark::State& state) {
    const auto dir = FreshData();
    Engine::reset();
    OpenRecord(dir);
    ArtTable::instance().ensureLoaded();
    // Poses and recipes are installed before the first render, which paints the pictures that the
    // timed frames then reuse.
    installFigurePoses();
    installArtRecipes();
    PuzzleDriver driver;
    MidRound(driver);
    Scene& scene = Engine::instance().scene();
    scene.setScreenSize({540, 960});
    OffscreenRenderer& off = OffscreenRenderer::shared();
    off.render(scene);  // pictures painted once, as in the window after its first frame
    for (auto _ : state) {
        Engine::instance().frame(1.0 / 60.0);
        benchmark::DoNotOptimize(off.render(scene));
    }
    state.counters["items"] = static_cast<double>(off.lastList().items().size());
    // The store's file lies in dir, so the store closes before dir is removed.
    Engine::reset();
    KeyValueStore::closeShared();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayScreenFrame540x960)->Unit(benchmark::kMillisecond);

// From an empty engine: open the record, build the play screen, run its first frame and draw
// it with nothing painted yet.
void BM_StartupToFirstFrame(benchmark::State& state) {
    // The directory is made once for all five iterations, so the first creates the record and the
    // later ones reopen it.
    const auto dir = FreshData();
    for (auto _ : state) {
        Engine::reset();
        OpenRecord(dir);
        // Calls load itself inside the loop, so that reading the table counts towards each
        // start-up; the other benchmarks here call ensureLoaded once, outside the timing.
        ArtTable::instance().load(Platform::instance().assetDir() / "art" / "sprites.json");
        std::string error;
        BuildPuzzleScene(&error);
        Engine::instance().frame(1.0 / 60.0);
        Scene& scene = Engine::instance().scene();
        scene.setScreenSize({540, 960});
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        {
            // A new SdlRenderer in each iteration starts with no painted pictures. The inner block
            // ends its life before SDL_DestroyRenderer, which also frees the textures made from
            // that renderer; the surface goes last because the software renderer draws into it.
            SdlRenderer renderer(sdl);
            RenderList list;
            list.build(scene);
            renderer.draw(list, SDL_Rect{0, 0, 540, 960});
            SDL_RenderPresent(sdl);
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    Engine::reset();
    KeyValueStore::closeShared();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 512 x 512 scratch mask over a picture: each frame changes the mask and draws it (the
// scratch card's case; aim: well under 1 ms). Arg 0: one brush stamp of 48 x 48 mask pixels a
// frame; arg 1: the whole mask rewritten every frame.
void BM_MaskUpdateAndDraw512(benchmark::State& state) {
    Engine::reset();
    ArtTable::instance().ensureLoaded();
    Scene& scene = Engine::instance().scene();
    scene.setScreenSize({512, 512});
    GameObject* o = scene.createObject("Layer");
    o->setSize({1080, 1080});
    auto* raw = o->addComponent<RawImage>();
    raw->texture = "scratch_foil";
    raw->mask = PixelTexture::Create(512, 512, PixelFormat::Alpha8);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    const bool whole = state.range(0) == 1;
    {
        SdlRenderer renderer(sdl);
        RenderList list;
        list.build(scene);
        // This first draw paints the picture and uploads the full mask outside the timing, so the
        // loop measures only mask changes and drawing.
        renderer.draw(list, SDL_Rect{0, 0, 512, 512});
        int frame = 0;
        std::int64_t uploaded = 0;
        for (auto _ : state) {
            PixelTexture& m = *raw->mask;
            // The value wraps at 256 (frame 37 gives 259, stored as 3). As 7 is odd, consecutive
            // frames always write different values.
            const std::uint8_t v = static_cast<std::uint8_t>(frame * 7);
            if (whole) {
                for (int y = 0; y < 512; ++y) std::fill_n(m.mutableRow(y), 512, v);
                m.markChanged(m.bounds());
            } else {
                // 464 is 512 - 48, so a stamp starts at 463 at most and ends inside the mask. The
                // two strides move it about: frame 36 gives 468 % 464 = 4 across and 1044 % 464 =
                // 116 down.
                const int cx = (frame * 13) % 464, cy = (frame * 29) % 464;
                for (int y = 0; y < 48; ++y) std::fill_n(m.mutableRow(cy + y) + cx, 48, v);
                // Pixels written through mutableRow have to be reported with markChanged. The
                // rectangle covers just the stamp, 2,304 pixels against 262,144 for the whole
                // mask.
                m.markChanged({cx, cy, 48, 48});
            }
            ++frame;
            list.build(scene);
            renderer.draw(list, SDL_Rect{0, 0, 512, 512});
            SDL_RenderPresent(sdl);
            uploaded += renderer.lastUploadedPixels();
        }
        // kAvgIterations divides the sum by the iterations, giving uploaded pixels per frame.
        state.counters["uploaded_px"] =
            benchmark::Counter(static_cast<double>(uploaded), benchmark::Counter::kAvgIterations);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    Engine::reset();
}
BENCHMARK(BM_MaskUpdateAndDraw512)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
