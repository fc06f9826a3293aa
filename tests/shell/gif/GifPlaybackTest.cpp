// GIF pictures on the virtual clock: each frame's delay, loop counts, the controls' states,
// broken files, and the rotation dropping locations that fail.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/PixelTexture.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "services/WebClient.h"
#include "shell/GifMutilImage.h"
#include "shell/GifSingleImage.h"
#include "support/GifWriter.h"
#include "support/TestFolders.h"

namespace corvel::test {
namespace {

using namespace corvel::testing;

// n frames of 2 x 1 pixels; frame i has red = i.
std::vector<std::uint8_t> Frames(const std::vector<int>& delays) {
    GifPlan s;
    s.w = 2;
    s.h = 1;
    // Eight entries, one per red value 0 to 7. The colour index of a frame is taken modulo 8, so a
    // ninth frame would show red 0 again and could not be told from the first by its colour.
    for (int i = 0; i < 8; ++i) s.palette.insert(s.palette.end(), {static_cast<std::uint8_t>(i), 0, 0});
    for (std::size_t i = 0; i < delays.size(); ++i)
        s.frames.push_back(SolidFrame(2, 1, static_cast<std::uint8_t>(i % 8), delays[i]));
    return WriteGif(s);
}

// Keeps a folder of its own for the asset files and makes pictures that show into raw. The asset
// folder is process-wide state, so TearDown puts back the one SetUp found.
class GifPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        savedAssets = Platform::instance().assetDir();
        Platform::instance().setAssetDir(dir.path());
    }
    void TearDown() override {
        Platform::instance().setAssetDir(savedAssets);
        ResetGameState();
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The leading slash has to go: joining a folder with a path that starts with a slash
        // yields that path alone, outside the folder. "/a.gif" thus becomes "a.gif" under dir. The
        // temporary stream closes at the end of the statement, so the bytes are on disk before a
        // picture loads them.
        std::ofstream(dir.path() / name.substr(name[0] == '/' ? 1 : 0), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Builds the object inactive so that setUp can fill in the fields before the component wakes.
    // The frame of zero seconds then lets it start without moving the clock, which keeps the
    // timings of the tests counting from 0. A second call points raw at the new picture, and Shown
    // follows it.
    template <class T>
    T* Make(std::function<void(T&)> setUp) {
        GameObject* o = Engine::instance().scene().createObject("Gif");
        o->setActive(false);
        raw = o->addComponent<RawImage>();
        T* g = o->addComponent<T>();
        g->rawImage = raw;
        setUp(*g);
        o->setActive(true);
        Engine::instance().frame(0);
        return g;
    }
    // Red of the picture shown, which is the frame index in these files; -1 for none.
    int Shown() const { return raw && raw->pixels ? raw->pixels->pixels()[0] : -1; }
    // Steps of 0.01 s keep a late frame switch within that margin; the waits in the tests rely on
    // it.
    void Run(double s) { Engine::instance().advance(s, 0.01); }

    TempDir dir;
    std::filesystem::path savedAssets;
    RawImage* raw = nullptr;
};

TEST_F(GifPlaybackTest, EachFrameStaysForItsOwnDelayAndZeroMeansATenth) {
    // Delays are in hundredths of a second: 50 gives 0.5 s and 20 gives 0.2 s. Both 0 and 1 come
    // out as 0.1 s, so very short delays are lengthened too, not just the missing one.
    Write("/a.gif", Frames({0, 50, 1, 20}));
    auto* g = Make<GifSingleImage>([](GifSingleImage& s) {
        s.gifUrl = "/a.gif";
        s.autoPlay = true;
    });
    ASSERT_EQ(g->NowState(), GifPlayback::State::Playing);
    EXPECT_EQ(g->frameDelays, (std::vector<float>{0.1f, 0.5f, 0.1f, 0.2f}));
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(raw->pixels->width(), 2);
    // Each switch may come up to one 0.01 s step late; the checks sit clear of that.
    const std::pair<double, int> timeline[] = {{0.095, 0}, {0.035, 1}, {0.45, 1}, {0.07, 2},
                                               {0.04, 2},  {0.07, 3},  {0.12, 3}, {0.08, 0}};
    // The steps add up to 0.095, 0.13, 0.58, 0.65, 0.69, 0.76, 0.88 and 0.96 s. The switches are
    // due at 0.1, 0.6, 0.7 and 0.9 s, so each is checked shortly before and after, and the last
    // sample sees the wrap to frame 0.
    for (auto [step, frame] : timeline) {
        Run(step);
        EXPECT_EQ(Shown(), frame) << "at " << Engine::instance().time().time();
    }
}

TEST_F(GifPlaybackTest, ALoopCountPlaysThatManyPassesAndStopsOnTheLastFrame) {
    Write("/three.gif", Frames({10, 10, 10}));
    auto* g = Make<GifSingleImage>([](GifSingleImage& s) {
        s.gifUrl = "/three.gif";
        s.autoPlay = true;
        s.loopCount = 2;
    });
    // Records a frame only when it differs from the one before. Two passes of three frames take
    // 0.6 s, and the loop watches for 1.2 s, so a third pass would show up as extra entries.
    std::vector<int> seen{Shown()};
    for (int i = 0; i < 12; ++i) {
        Run(0.1);
        if (Shown() != seen.back()) seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    // A finished run ends in Ready, not None: the frames stay loaded, and Play can start again
    // without another load.
    EXPECT_EQ(g->NowState(), GifPlayback::State::Ready);
    EXPECT_EQ(g->nowLoopCount, 2);
    // Played again from Ready: frame 0 first.
    g->Play();
    EXPECT_EQ(Shown(), 0);
}

TEST_F(GifPlaybackTest, ControlsOnlyActInTheirStates) {
    Write("/a.gif", Frames({10, 10}));
    auto* g = Make<GifSingleImage>([](GifSingleImage& s) { s.gifUrl = "/a.gif"; });
    ASSERT_EQ(g->NowState(), GifPlayback::State::Ready);  // autoPlay off
    // Marks the place in the log, so that lines written before the three refused calls are not
    // compared.
    const std::size_t from = Logger::instance().nextIndex();
    g->Pause();
    g->Resume();
    g->Stop();
    EXPECT_EQ(g->NowState(), GifPlayback::State::Ready);
    std::vector<std::string> lines;
    for (const auto& e : Logger::instance().since(from)) lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"State is not Playing.", "State is not Pause.",
                                               "State is not Playing and Pause."}));
    g->Play();
    g->Pause();
    // Five times the delay of frame 0 passes while paused. Pausing holds the picture but does not
    // push back the time at which the next frame is due.
    Run(0.5);
    EXPECT_EQ(Shown(), 0);
    g->Resume();  // long overdue: the next frame comes at once
    Run(0.05);
    EXPECT_EQ(Shown(), 1);
    // Clear goes further than Stop: it takes the picture off the image and leaves None, from which
    // Play is refused until something is loaded.
    g->Clear();
    EXPECT_EQ(g->NowState(), GifPlayback::State::None);
    EXPECT_EQ(raw->pixels, nullptr);
    g->Play();
    EXPECT_TRUE(Logger::instance().contains("State is not READY."));
}

TEST_F(GifPlaybackTest, ABrokenOrMissingFileShowsNothing) {
    auto bytes = Frames({10, 10});
    // Cuts the end off the file, so decoding breaks partway. The result must be no frames at all,
    // not the part that could still be read.
    bytes.resize(bytes.size() - 8);
    Write("/cut.gif", bytes);
    for (const char* url : {"/cut.gif", "/missing.gif", ""}) {
        auto* g = Make<GifSingleImage>([url](GifSingleImage& s) {
            s.gifUrl = url;
            s.autoPlay = true;
        });
        EXPECT_EQ(g->NowState(), GifPlayback::State::None) << url;
        EXPECT_TRUE(g->frames.empty()) << url;
        EXPECT_EQ(raw->pixels, nullptr) << url;
    }
}

// Answers from a table, on the next poll, as a server would.
class TableWebClient final : public WebClient {
  public:
    std::map<std::string, WebResponse> answers;
    std::vector<std::string> asked;
    void poll() override {
        // The waiting list is moved out first, so a request begun while these are being finished
        // lands in the emptied list and waits for the next poll instead of disturbing the loop.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [id, url] : due) {
            auto it = answers.find(url);
            // An address missing from the table still gets an answer, a failure with status 0, so
            // a load never hangs on it.
            finish(id, it != answers.end() ? it->second : WebResponse{true, 0, "", "refused"});
        }
    }
    bool networkReachable() const override { return true; }
    std::size_t inFlight() const override { return pending_.size(); }

  protected:
    void begin(std::uint64_t id, WebRequest request) override {
        // Noted before any answer is looked up, so asked also proves that nothing was requested
        // when it stays empty.
        asked.push_back(request.url);
        pending_.emplace_back(id, request.url);
    }
    void abort(std::uint64_t) override {}

  private:
    std::vector<std::pair<std::uint64_t, std::string>> pending_;
};

TEST_F(GifPlaybackTest, WebAddressesAreDownloadedAndErrorsShowNothing) {
    const auto bytes = Frames({10, 10, 10});
    auto client = std::make_unique<TableWebClient>();
    // Ownership passes to WebClient at install; the plain pointer is kept to fill the table and to
    // read asked while the client is installed.
    TableWebClient* web = client.get();
    web->answers["https://cdn.example/ok.gif"] =
        WebResponse{false, 200, std::string(bytes.begin(), bytes.end()), ""};
    // The exchange itself succeeds here and a body arrives, so the picture has to refuse it by its
    // status.
    web->answers["https://cdn.example/gone.gif"] = WebResponse{false, 404, "not here", ""};
    WebClient::install(std::move(client));
    auto* ok = Make<GifSingleImage>([](GifSingleImage& s) {
        s.gifUrl = "https://cdn.example/ok.gif";
        s.autoPlay = true;
    });
    // The request has begun but is answered at a later poll, unlike a packed file, which is loaded
    // by the time Make returns.
    EXPECT_EQ(ok->NowState(), GifPlayback::State::Loading);
    Run(0.05);
    EXPECT_EQ(ok->NowState(), GifPlayback::State::Playing);
    EXPECT_EQ(ok->frames.size(), 3u);
    EXPECT_EQ(ok->path, "https://cdn.example/ok.gif");
    const std::size_t from = Logger::instance().nextIndex();
    auto* gone = Make<GifSingleImage>([](GifSingleImage& s) {
        s.gifUrl = "https://cdn.example/gone.gif";
        s.autoPlay = true;
    });
    Run(0.05);
    EXPECT_EQ(gone->NowState(), GifPlayback::State::None);
    EXPECT_TRUE(gone->frames.empty());
    bool warned = false;
    for (const auto& e : Logger::instance().since(from)) warned |= e.text == "File load error.\nstatus 404";
    EXPECT_TRUE(warned);
    EXPECT_EQ(web->asked,
              (std::vector<std::string>{"https://cdn.example/ok.gif", "https://cdn.example/gone.gif"}));
    WebClient::install(nullptr);
}

// Finds a seed whose first draw from 0 to count - 1 is 0, so a rotation starts at its first entry.
// It holds for the first draw after seeding alone: count must match the number of locations, and
// nothing else may draw in between.
int SeedGivingFirstIndex(int count) {
    for (std::uint64_t seed = 1;; ++seed) {
        Rng r(seed);
        if (r.rangeInt(0, count - 1) == 0) return static_cast<int>(seed);
    }
}

TEST_F(GifPlaybackTest, TheRotationDropsAFailingEntryAndPlaysTheNext) {
    Write("/a.gif", Frames({10}));
    Write("/c.gif", Frames({10, 10, 10, 10}));
    Platform::instance().rng().seed(static_cast<std::uint64_t>(SeedGivingFirstIndex(3)));
    auto* g = Make<GifMutilImage>([](GifMutilImage& m) {
        m.gifUrls = {"/a.gif", "/b-missing.gif", "/c.gif"};
        m.changeDelay = 1;  // raised to 5
    });
    EXPECT_FLOAT_EQ(g->changeDelay, 5.f);
    // The first playing frame moves on at once; the missing one is dropped; c plays.
    Run(0.1);
    // The number of frames tells which file is loaded: one for a, four for c.
    EXPECT_EQ(g->gifUrls, (std::vector<std::string>{"/a.gif", "/c.gif"}));
    EXPECT_EQ(g->NowState(), GifPlayback::State::Playing);
    EXPECT_EQ(g->frames.size(), 4u);
    // The count covers failures in a row, so loading c brings it back to 0 after the missing
    // entry.
    EXPECT_EQ(g->loadErrorCount, 0);
    // c stays for changeDelay, then a comes back.
    Run(4.8);
    // At 4.9 s c is still there although one pass takes 0.4 s: it repeats until the change is due.
    // At 5.2 s the change has happened.
    EXPECT_EQ(g->frames.size(), 4u);
    Run(0.3);
    EXPECT_EQ(g->frames.size(), 1u);
}

// A packed location only reaches files in the asset folder: one that leads out fails like a
// missing file, with its reason logged, and the rotation plays on. None goes to the network.
TEST_F(GifPlaybackTest, PackedLocationsLeadingOutOfTheAssetFolderAreDroppedWithTheReason) {
    // The asset folder sits one level below dir, which leaves secret.gif real and readable but
    // outside it.
    const std::filesystem::path assets = dir.path() / "assets";
    std::filesystem::create_directories(assets);
    Write("/secret.gif", Frames({10, 10, 10, 10, 10, 10, 10}));  // seven frames: shown if read
    Write("/assets/c.gif", Frames({10, 10}));
    std::filesystem::create_symlink(dir.path() / "secret.gif", assets / "link.gif");
    Platform::instance().setAssetDir(assets);
    auto client = std::make_unique<TableWebClient>();
    TableWebClient* web = client.get();
    WebClient::install(std::move(client));
    Platform::instance().rng().seed(static_cast<std::uint64_t>(SeedGivingFirstIndex(4)));
    const std::size_t from = Logger::instance().nextIndex();
    // The absolute path is appended to the asset folder like any other location, so it is looked
    // up beneath it and fails at its first folder name. For "/tmp/x/secret.gif" the expected
    // message would name "tmp".
    const std::string absolute = (dir.path() / "secret.gif").string();
    auto* g = Make<GifMutilImage>([&absolute](GifMutilImage& m) {
        // Three failures come before c, as many as the rotation gets past; a fourth bad entry
        // ahead of it would stop it.
        m.gifUrls = {"/../secret.gif", "/link.gif", absolute, "/c.gif"};
    });
    Run(0.3);
    EXPECT_EQ(g->gifUrls, (std::vector<std::string>{"/c.gif"}));
    EXPECT_EQ(g->NowState(), GifPlayback::State::Playing);
    EXPECT_EQ(g->frames.size(), 2u);
    EXPECT_EQ(g->loadErrorCount, 0);
    EXPECT_TRUE(web->asked.empty());
    std::vector<std::string> lines;
    // Keeps the lines that start with either prefix, in order. Each bad location gives a path line
    // and a reason; c gives the path line alone.
    for (const auto& e : Logger::instance().since(from))
        if (e.text.rfind("File load error.", 0) == 0 || e.text.rfind("filePaht:", 0) == 0)
            lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "filePaht:" + assets.string() + "/../secret.gif",
                         "File load error.\nasset /../secret.gif: refused: leaves the asset folder (..)",
                         "filePaht:" + assets.string() + "/link.gif",
                         "File load error.\nasset /link.gif: a link (not followed)",
                         "filePaht:" + assets.string() + absolute,
                         "File load error.\nasset " + absolute + ": " +
                             absolute.substr(1, absolute.find('/', 1) - 1) + ": not found",
                         "filePaht:" + assets.string() + "/c.gif",
                     }));
    // The single picture reads the same way.
    for (const std::string& url : {std::string("/../secret.gif"), std::string("/link.gif"), absolute}) {
        auto* single = Make<GifSingleImage>([&url](GifSingleImage& s) {
            s.gifUrl = url;
            s.autoPlay = true;
        });
        EXPECT_EQ(single->NowState(), GifPlayback::State::None) << url;
        EXPECT_TRUE(single->frames.empty()) << url;
    }
    WebClient::install(nullptr);
}

TEST_F(GifPlaybackTest, ABrokenFileInTheRotationEndsItsLoadWithoutTheReloadStep) {
    auto bytes = Frames({10, 10});
    bytes.resize(bytes.size() - 8);
    Write("/cut.gif", bytes);
    Write("/b.gif", Frames({10}));
    auto* g = Make<GifMutilImage>([](GifMutilImage& m) { m.gifUrls = {"/cut.gif"}; });
    // A file that can be read but not decoded takes another way than a missing one, and a full
    // second shows that no later step picks it up.
    Run(1);
    // Cleared and left alone: not counted as a failed load, not dropped, nothing loaded next.
    EXPECT_EQ(g->NowState(), GifPlayback::State::None);
    EXPECT_TRUE(g->frames.empty());
    EXPECT_EQ(g->loadErrorCount, 0);
    EXPECT_EQ(g->gifUrls, (std::vector<std::string>{"/cut.gif"}));
}

TEST_F(GifPlaybackTest, TheRotationGivesUpAfterThreeFailuresInARow) {
    auto* g = Make<GifMutilImage>([](GifMutilImage& m) {
        m.gifUrls = {"/x.gif", "/y.gif", "/z.gif", "/w.gif", "/v.gif"};
    });
    Run(1);
    // Failures one to three each drop their entry and try another. The fourth is counted but ends
    // the rotation before its entry is dropped, so 5 - 3 = 2 locations remain.
    EXPECT_EQ(g->loadErrorCount, 4);
    EXPECT_EQ(g->gifUrls.size(), 2u);  // three dropped, then it stopped trying
    EXPECT_EQ(g->NowState(), GifPlayback::State::None);
}

}  // namespace
}  // namespace corvel::test
