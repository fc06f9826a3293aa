/*
 * Records a running game to a file of events and later plays it back against the same engine to
 * see whether the state comes out equal. Recording hangs hooks on input, frames, clock and app
 * state, and wraps the web client; each hook turns what it sees into a line stamped with the frame
 * count. Playback walks the events with one cursor, shared by its frame hooks and its main loop,
 * and feeds each back on its frame. Both sides take state digests through the same function. Hooks
 * hold references to their owner, so they must be cleared before it goes.
 */
#include "app/game/ReplaySession.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/game/PuzzleDriver.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "player/UserData.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "util/Node.h"

namespace corvel {

namespace {

// One string's worth of 64-bit FNV-1a, continuing from h. The closing 0xff step marks the end of
// the string, so chaining "ab", "c" hashes different bytes from "a", "bc".
std::uint64_t Fnv(std::uint64_t h, std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return (h ^ 0xff) * 0x100000001b3ull;
}

// Sixteen digits plus the terminating zero fill buf exactly. The zero padding fixes the length, so
// a caller may cut at a set position even for small values.
std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string ValueText(const RecordValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // The choice must be made at compile time: std::to_string has no overload for a
            // string, so an ordinary if would not compile for that alternative.
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else
                return std::to_string(x);
        },
        v);
}

// Walks depth first, parent before children. The list is compared element by element, so this
// order is part of the recorded state. An inactive object hides its whole subtree.
void CollectWindows(GameObject& o, std::vector<std::string>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<ShowHideNode*>(c.get()); w && w->IsShown()) {
            out.push_back(o.name());
            // One name per object, even if it carries several shown nodes.
            break;
        }
    for (const auto& ch : o.children()) CollectWindows(*ch, out);
}

// These names go into the file and ToRaw reads them back, so a new kind or a changed name must be
// made in both.
const char* InputName(RawInput::Kind k) {
    switch (k) {
        case RawInput::Kind::Press:
            return "press";
        case RawInput::Kind::Move:
            return "move";
        case RawInput::Kind::Release:
            return "release";
        case RawInput::Kind::Back:
            return "back";
        case RawInput::Kind::Text:
            return "text";
        case RawInput::Kind::Key:
            return "key";
    }
    return "?";
}

// The reverse of InputName. All fields are copied whatever the kind, and those a kind does not use
// keep their recorded defaults. An unknown name gives nothing, and Play then passes over the
// event.
std::optional<RawInput> ToRaw(const ReplayEvent& e) {
    RawInput in;
    in.screen = {static_cast<float>(e.x), static_cast<float>(e.y)};
    in.pointerId = e.pointer;
    in.text = e.text;
    in.key = e.key;
    if (e.input == "press")
        in.kind = RawInput::Kind::Press;
    else if (e.input == "move")
        in.kind = RawInput::Kind::Move;
    else if (e.input == "release")
        in.kind = RawInput::Kind::Release;
    else if (e.input == "back")
        in.kind = RawInput::Kind::Back;
    else if (e.input == "text")
        in.kind = RawInput::Kind::Text;
    else if (e.input == "key")
        in.kind = RawInput::Kind::Key;
    else
        return std::nullopt;
    return in;
}

// Passes every request to the real client and tells the recorder each answer as it arrives.
class RecordingWebClient final : public WebClient {
  public:
    // Owns the real client but only refers to the recorder, which must therefore outlive this
    // object.
    RecordingWebClient(std::unique_ptr<WebClient> real, ReplayRecorder& recorder)
        : real_(std::move(real)), recorder_(recorder) {}
    // Called here rather than left to the base class, because calls_ and real_ are already
    // destroyed by the time a base destructor runs.
    ~RecordingWebClient() override { abandonAll("the client is going away"); }
    void poll() override {
        // The real client goes first, so a call it completes now is recorded and delivered in this
        // same poll.
        real_->poll();
        for (auto it = calls_.begin(); it != calls_.end();) {
            if (!it->second.call->done()) {
                ++it;
                continue;
            }
            const auto id = it->first;
            const WebRequest request = std::move(it->second.request);
            const WebResponse response = it->second.call->response();
            const long long seq = it->second.seq;
            it = calls_.erase(it);
            // Written before the game hears of the answer, so whatever the game does in response,
            // such as a further request, stands after the Answer line in the file.
            recorder_.Answered(seq, request, response);
            finish(id, response);
        }
    }
    bool networkReachable() const override { return real_->networkReachable(); }
    std::size_t inFlight() const override { return real_->inFlight(); }

  protected:
    void begin(std::uint64_t id, WebRequest request) override {
        // The number is taken before the real client starts, so it follows the order in which the
        // game asked, not the order in which answers arrive. The request is moved into calls_ only
        // after Start has used it.
        const long long seq = recorder_.Asked(request);
        auto call = real_->Start(request);
        calls_[id] = {std::move(request), std::move(call), seq};
    }
    // Nothing is written for a cancelled request: its Ask line stays without an Answer, and on
    // playback it is counted as waiting.
    void abort(std::uint64_t id) override {
        if (auto it = calls_.find(id); it != calls_.end()) {
            it->second.call->cancel();
            calls_.erase(it);
        }
    }

  private:
    struct Pending {
        WebRequest request;
        std::shared_ptr<WebCall> call;
        long long seq = 0;
    };
    std::unique_ptr<WebClient> real_;
    ReplayRecorder& recorder_;
    std::map<std::uint64_t, Pending> calls_;
};

// Answers the game's n-th request with the recording's answer to its n-th request, on the frame
// the recording received it; a request the recording never made, or another one in its place,
// gets a network error and is told (the replay has left the recording).
class ReplayWebClient final : public WebClient {
  public:
    // Asks keep file order because requests are matched by position; answers are looked up by
    // sequence number because they may arrive in another order. The events are copied.
    explicit ReplayWebClient(const std::vector<ReplayEvent>& events) {
        for (const auto& e : events) {
            if (e.kind == ReplayEvent::Kind::Ask) asks_.push_back(e);
            if (e.kind == ReplayEvent::Kind::Answer) answers_[e.seq] = e;
        }
    }
    ~ReplayWebClient() override { abandonAll("the client is going away"); }
    // An answer is due once the completed frame count reaches its recorded frame. One recorded at
    // frame 120 is held back through 119, even though its content is known from the start.
    void poll() override {
        const long long frame = Engine::instance().time().frameCount();
        for (auto it = due_.begin(); it != due_.end();) {
            if (it->frame > frame) {
                ++it;
                continue;
            }
            const auto id = it->id;
            WebResponse r = std::move(it->response);
            it = due_.erase(it);
            finish(id, std::move(r));
        }
    }
    bool networkReachable() const override { return true; }
    // Requests whose answer never came in the recording still count as in flight, as they did
    // then.
    std::size_t inFlight() const override { return due_.size() + waiting_; }
    // Static because Play never holds the client, which belongs to whoever called MakeWebClient,
    // and still has to report this text at the end.
    static std::string Unmatched;  // the first request the recording never made

  protected:
    void begin(std::uint64_t id, WebRequest request) override {
        const std::string method = request.method == WebRequest::Method::Get ? "GET" : "POST";
        const std::string path = ReplayRequestPath(request.url);
        // Counts mismatched requests too, so the next one is compared with the next recorded Ask.
        // If the recording has A, B, C and the game asks A, X, C, only X fails.
        const std::size_t n = made_++;
        if (n >= asks_.size() || asks_[n].method != method || asks_[n].path != path) {
            if (Unmatched.empty())
                Unmatched =
                    method + " " + path +
                    (n < asks_.size() ? " (the recording asked " + asks_[n].method + " " + asks_[n].path + ")"
                                      : "");
            WebResponse r;
            r.networkError = true;
            r.error = "not in the replay";
            // The error arrives through poll on a later frame, not from inside begin: a request
            // made at frame 40 fails at 41.
            due_.push_back({id, Engine::instance().time().frameCount() + 1, std::move(r)});
            return;
        }
        const auto answer = answers_.find(asks_[n].seq);
        if (answer == answers_.end()) {
            ++waiting_;  // the recording ended before its answer came
            return;
        }
        const ReplayEvent& a = answer->second;
        WebResponse r;
        r.networkError = a.networkError;
        r.status = a.status;
        r.body = a.body;
        r.error = a.error;
        // Method and path agreed, so the recorded answer is queued with the frame on which it
        // originally arrived.
        due_.push_back({id, a.frame, std::move(r)});
    }
    void abort(std::uint64_t id) override {
        std::erase_if(due_, [id](const Due& d) { return d.id == id; });
    }

  private:
    struct Due {
        std::uint64_t id;
        long long frame;
        WebResponse response;
    };
    std::vector<ReplayEvent> asks_;
    std::map<long long, ReplayEvent> answers_;
    std::vector<Due> due_;
    // made_ is the position of the game's next request in asks_; waiting_ counts matched requests
    // that have no recorded answer.
    std::size_t made_ = 0, waiting_ = 0;
};

std::string ReplayWebClient::Unmatched;

}  // namespace

// The keys must match those the getters ask for. gaidError is stored only when there was an error,
// so its absence means the id was read without one.
std::map<std::string, std::string> FixedDeviceUtility::Read(DeviceUtility& d) {
    std::string gaidError;
    std::map<std::string, std::string> f = {{"deviceId", d.getDeviceId()},
                                            {"gaid", d.getGAID(&gaidError)},
                                            {"manufacturer", d.getManufacturer()},
                                            {"brand", d.getBrand()},
                                            {"model", d.getModel()},
                                            {"osVersion", d.getOsVersion()},
                                            {"operatingSystem", d.operatingSystem()}};
    if (!gaidError.empty()) f["gaidError"] = gaidError;
    return f;
}

// Repeats the recorded error along with the recorded id. The caller's string is left alone when no
// error was recorded.
std::string FixedDeviceUtility::getGAID(std::string* error) {
    if (const auto it = facts_.find("gaidError"); it != facts_.end() && error) *error = it->second;
    return fact("gaid");
}

// A fact missing from the recording reads as an empty string.
std::string FixedDeviceUtility::fact(const char* name) const {
    const auto it = facts_.find(name);
    return it != facts_.end() ? it->second : std::string();
}

// Called by the recorder when it writes a check and by the player when it verifies one, so a
// change here alters what older replays are compared with. Without a running game the board stays
// empty and the score 0.
ReplayState CurrentReplayState() {
    ReplayState s;
    if (GamePlayer::ins) {
        s.board = PuzzleDriver::BoardText();
        s.score = GamePlayer::ins->Score;
    }
    if (QuadrelTrayMgr::ins)
        for (int idx : QuadrelTrayMgr::ins->Hand())
            s.tray += (s.tray.empty() ? "" : ",") + std::to_string(idx);
    s.money = UserData::Money();
    s.coin = UserData::Coin();
    // Keys without a value are left out. The digest is the last eight of sixteen hex digits, the
    // low 32 bits of the hash, which keeps lines short and is never empty; the check lines rely on
    // that to mark removed keys.
    for (const auto& key : UserData::LiveKeys())
        if (auto v = UserData::GetValue(key.key))
            s.record[std::string(key.key)] = Hex(Fnv(0xcbf29ce484222325ull, ValueText(*v))).substr(8);
    CollectWindows(Engine::instance().scene().root(), s.windows);
    return s;
}

// Takes regular files of the top level only, keyed by bare name. An empty map is also what a
// failed read returns, so error tells the two apart there.
std::map<std::string, std::string> SnapshotDataFolder(const std::filesystem::path& dir, std::string* error) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // What the replay needs is the game's own files; the lock, logs, replays and the
        // built-in server's files are not part of the game that plays back.
        if (name == "corvel.lock" || ext == ".replay" || name.rfind("log", 0) == 0 ||
            name.rfind("server-", 0) == 0 || name == "users.db")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // An empty file marks bytes as failed, not in, so it passes this test and is kept as an
        // empty string.
        if (!in && !in.eof()) {
            if (error) *error = "cannot read " + entry.path().string();
            return {};
        }
        files[name] = bytes.str();
    }
    return files;
}

// ---- recording

ReplayRecorder::~ReplayRecorder() {
    // An open file means Begin installed the hooks. They capture this, so they go before the
    // object does, and the clock returns to its own readings.
    if (out_) {
        Engine& e = Engine::instance();
        e.input().rawObserver = nullptr;
        e.onFrameBegin = nullptr;
        e.onFrameClock = nullptr;
        e.appStateObserver = nullptr;
        Platform::instance().clock().setFrameSample(std::nullopt);
        std::fclose(out_);
    }
}

bool ReplayRecorder::Begin(const std::filesystem::path& file, const ReplayStart& start, std::string* error) {
    path_ = file;
    out_ = std::fopen(file.c_str(), "wb");
    if (!out_) {
        if (error) *error = "cannot write the replay " + file.string();
        return false;
    }
    // Every line goes out as it is written, so a crash leaves the replay up to its last line.
    std::setvbuf(out_, nullptr, _IONBF, 0);
    const std::string head = ReplayStartLines(start);
    // The start lines come before any hook is installed, so no event can precede them.
    std::fwrite(head.data(), 1, head.size(), out_);
    Engine& e = Engine::instance();
    e.input().rawObserver = [this](const RawInput& in) {
        // Input an automation request makes comes again when the request runs again.
        if (opDepth_ > 0) return true;
        ReplayEvent ev;
        ev.kind = ReplayEvent::Kind::Input;
        ev.frame = Engine::instance().time().frameCount();
        ev.input = InputName(in.kind);
        ev.x = in.screen.x;
        ev.y = in.screen.y;
        ev.pointer = in.pointerId;
        ev.text = in.text;
        ev.key = in.key;
        ev.inOp = opDepth_ > 0;
        Write(ev);
        // Recording only watches: true lets the input through to the game, where Play's observer
        // returns false to hold it back.
        return true;
    };
    e.onFrameBegin = [this](double& delta) { FrameBegins(delta); };
    // A real wall clock is read once a frame, and written down where engine time would not
    // give the same reading; a virtual one needs nothing (the replay runs the same time).
    DeviceClock& clock = Platform::instance().clock();
    realClock_ = !clock.isVirtual();
    if (realClock_) {
        // wallMs_ and wallAt_ form an anchor: the wall time that belongs to a moment of engine
        // time. It begins at the start time written in the header, so playback sets out from the
        // same reading.
        wallMs_ = start.nowMs;
        wallAt_ = e.time().unscaledTime();
        clock.setFrameSample(wallMs_);
        e.onFrameClock = [this] { FrameClock(); };
    }
    e.appStateObserver = [this](bool pause, bool on) {
        if (opDepth_ > 0) return;
        ReplayEvent ev;
        ev.kind = ReplayEvent::Kind::App;
        ev.frame = Engine::instance().time().frameCount();
        ev.app = pause ? "pause" : "focus";
        ev.on = on;
        ev.inOp = opDepth_ > 0;
        Write(ev);
    };
    // The first check falls one second of engine time after recording begins.
    nextCheck_ = e.time().unscaledTime() + 1.0;
    return true;
}

// The returned client keeps a reference to this recorder and must be destroyed before it.
std::unique_ptr<WebClient> ReplayRecorder::MakeWebClient(std::unique_ptr<WebClient> network) {
    return std::make_unique<RecordingWebClient>(std::move(network), *this);
}

void ReplayRecorder::Write(const ReplayEvent& e) {
    // Does nothing without an open file, so the other methods may be called even if Begin failed.
    if (!out_) return;
    const std::string line = ReplayEventLine(e);
    std::fwrite(line.data(), 1, line.size(), out_);
}

void ReplayRecorder::FrameBegins(double& delta) {
    Engine& e = Engine::instance();
    const long long frame = e.time().frameCount();
    // A steady frame rate costs one line, since a delta holds until the next Delta event.
    if (delta != lastDelta_) {
        lastDelta_ = delta;
        ReplayEvent ev;
        ev.kind = ReplayEvent::Kind::Delta;
        ev.frame = frame;
        ev.delta = delta;
        Write(ev);
    }
    // The small tolerance absorbs rounding when many frame times add up to just under a whole
    // second. The loop then skips seconds a long frame jumped over: with a check due at 5.0 and
    // time now 7.2, one check is written and the next is due at 8.0.
    if (e.time().unscaledTime() + 1e-9 >= nextCheck_) {
        while (nextCheck_ <= e.time().unscaledTime() + 1e-9) nextCheck_ += 1.0;
        ReplayEvent ev;
        ev.kind = ReplayEvent::Kind::Check;
        ev.frame = frame;
        ev.state = CurrentReplayState();
        // Only what changed since the last check goes into the line.
        const auto whole = ev.state.record;
        // Drops the keys whose digest is the same as at the previous check.
        for (auto it = ev.state.record.begin(); it != ev.state.record.end();) {
            const auto was = lastRecord_.find(it->first);
            it = was != lastRecord_.end() && was->second == it->second ? ev.state.record.erase(it)
                                                                       : std::next(it);
        }
        // A key that has vanished is written with an empty digest. From {a:1, b:2} to {a:1, c:3}
        // the line carries b as "" and c as 3.
        for (const auto& [key, digest] : lastRecord_)
            if (!whole.count(key)) ev.state.record[key] = "";
        // The whole list is remembered, not the shortened one; otherwise unchanged keys would
        // count as new at the next check.
        lastRecord_ = whole;
        Write(ev);
    }
}

void ReplayRecorder::FrameClock() {
    Engine& e = Engine::instance();
    DeviceClock& clock = Platform::instance().clock();
    const double now = e.time().unscaledTime();
    // With the anchor at 1000000 ms and 10.0 s, engine time 12.5 s predicts 1002500. A real
    // reading of 1002515 is within the limit and the prediction is used; 1002540 is 40 ms off and
    // becomes the new anchor.
    const std::int64_t predicted = wallMs_ + static_cast<std::int64_t>((now - wallAt_) * 1000.0);
    const std::int64_t real = clock.machineNowMs();
    // Within a fiftieth of a second the game keeps engine time's reading; past it (a long
    // frame, a suspended machine, the clock set) the real reading is taken and written.
    if (real - predicted > 20 || predicted - real > 20) {
        // The anchor moves only together with a written Wall event. Moving it silently would give
        // the game readings that playback cannot reproduce.
        wallMs_ = real;
        wallAt_ = now;
        ReplayEvent ev;
        ev.kind = ReplayEvent::Kind::Wall;
        ev.frame = e.time().frameCount();
        ev.wallMs = real;
        Write(ev);
        clock.setFrameSample(real);
    } else {
        clock.setFrameSample(predicted);
    }
}

void ReplayRecorder::OpBegins(const std::string& line) {
    // Only the outermost request is written, because running it again brings the nested ones with
    // it. The depth still counts them, so OpEnds must be called once for each OpBegins.
    if (opDepth_++ > 0) return;
    ReplayEvent ev;
    ev.kind = ReplayEvent::Kind::Op;
    ev.frame = Engine::instance().time().frameCount();
    ev.text = line;
    Write(ev);
}

void ReplayRecorder::OpEnds() {
    if (opDepth_ > 0) --opDepth_;
}

long long ReplayRecorder::Asked(const WebRequest& request) {
    ReplayEvent ev;
    ev.kind = ReplayEvent::Kind::Ask;
    ev.frame = Engine::instance().time().frameCount();
    // The number is the link between this Ask and its later Answer, and the caller must hand it
    // back to Answered.
    ev.seq = nextSeq_++;
    ev.method = request.method == WebRequest::Method::Get ? "GET" : "POST";
    ev.path = ReplayRequestPath(request.url);
    Write(ev);
    return ev.seq;
}

// Stores every response field that ReplayWebClient later hands to the game, under the frame of
// arrival rather than the frame of the request.
void ReplayRecorder::Answered(long long seq, const WebRequest& request, const WebResponse& response) {
    ReplayEvent ev;
    ev.kind = ReplayEvent::Kind::Answer;
    ev.seq = seq;
    ev.frame = Engine::instance().time().frameCount();
    ev.method = request.method == WebRequest::Method::Get ? "GET" : "POST";
    ev.path = ReplayRequestPath(request.url);
    ev.status = response.status;
    ev.body = response.body;
    ev.networkError = response.networkError;
    ev.error = response.error;
    Write(ev);
}

// Writes the closing line but leaves the file open and the hooks in place; the destructor takes
// those down. Without this line a replay reads as cut short.
void ReplayRecorder::End() {
    if (!out_) return;
    const std::string line = ReplayEndLine(Engine::instance().time().frameCount());
    std::fwrite(line.data(), 1, line.size(), out_);
}

// Usable in the middle of a recording, since lines are not buffered. A copy made before End has no
// end line. An existing target is overwritten.
bool ReplayRecorder::SaveCopy(const std::filesystem::path& to, std::string* error) {
    std::error_code ec;
    std::filesystem::copy_file(path_, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec && error) *error = "cannot copy the replay to " + to.string() + ": " + ec.message();
    return !ec;
}

bool ReplayRecorder::SaveReplay(std::string* where) {
    // Named by frame, for example saved-5400.replay. The extension is one SnapshotDataFolder
    // skips, so saved replays do not end up inside later ones.
    const auto to = Platform::instance().dataDir() /
                    ("saved-" + std::to_string(Engine::instance().time().frameCount()) + ".replay");
    std::string error;
    if (!SaveCopy(to, &error)) {
        if (where) *where = error;
        return false;
    }
    if (where) *where = to.string();
    return true;
}

// ---- playing back

bool ReplayPlayer::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // ParseReplay fills in the reason itself, and replay_ is replaced only on success.
    auto r = ParseReplay(text.str(), error);
    if (!r) return false;
    replay_ = std::move(*r);
    return true;
}

// Files of the same name are overwritten and others in the folder stay. If the folder cannot be
// made, writing the first file fails and reports it.
bool ReplayPlayer::WriteDataFolder(const std::filesystem::path& dir, std::string* error) const {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& [name, bytes] : replay_.start.files) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + (dir / name).string();
            return false;
        }
    }
    return true;
}

// The network client passed in is dropped, so playback sends nothing out. Clearing the text keeps
// an earlier play's mismatch out of this result.
std::unique_ptr<WebClient> ReplayPlayer::MakeWebClient(std::unique_ptr<WebClient> /*network*/) {
    ReplayWebClient::Unmatched.clear();
    return std::make_unique<ReplayWebClient>(replay_.events);
}

ReplayOutcome ReplayPlayer::Play(Presenter* presenter) {
    ReplayOutcome out;
    Engine& engine = Engine::instance();
    const auto& events = replay_.events;
    // Shared by both hooks and the loop. Events are taken strictly in file order, so one that must
    // wait holds back all behind it.
    std::size_t next = 0;
    double delta = Engine::kDefaultStep;
    std::string diverged;
    bool injecting = false;
    std::map<std::string, std::string> record;  // the recording's record, check by check
    // Only what the replay feeds, or a request it runs again makes, reaches the game (a window's
    // own input would change the play).
    engine.input().rawObserver = [&injecting](const RawInput&) { return injecting; };
    // Everything due before a frame is handed over as the frame begins; automation requests wait
    // for the loop below, between frames, as they came.
    engine.onFrameBegin = [&](double& dt) {
        const long long frame = engine.time().frameCount();
        while (next < events.size() && events[next].frame <= frame && diverged.empty()) {
            const ReplayEvent& e = events[next];
            // A request may run frames of its own, so it is not started from inside a frame; what
            // follows it in the file waits as well.
            if (e.kind == ReplayEvent::Kind::Op && !e.inOp) break;
            // A late event means the game ran more frames than the recording did at this point.
            // Ask and Answer are exempt because the web client handles them itself and the cursor
            // merely passes over them.
            if (e.frame < frame && e.kind != ReplayEvent::Kind::Answer && e.kind != ReplayEvent::Kind::Ask) {
                diverged = "frame " + std::to_string(e.frame) + ": the game ran past it (now frame " +
                           std::to_string(frame) + ")";
                break;
            }
            ++next;
            switch (e.kind) {
                case ReplayEvent::Kind::Delta:
                    delta = e.delta;
                    break;
                case ReplayEvent::Kind::Input:
                    // Input an automation request made comes again when the request runs again.
                    if (!e.inOp)
                        if (auto raw = ToRaw(e)) {
                            injecting = true;
                            engine.input().push(*raw);
                            injecting = false;
                        }
                    break;
                case ReplayEvent::Kind::App:
                    if (!e.inOp) (e.app == "focus" ? engine.setFocus(e.on) : engine.setPaused(e.on));
                    break;
                case ReplayEvent::Kind::Check: {
                    ++out.checks;
                    // Rebuilds the full record from the changes: an empty digest removes a key,
                    // another sets it. The comparison needs the whole list, since the current
                    // state always has every key.
                    for (const auto& [key, digest] : e.state.record)
                        if (digest.empty())
                            record.erase(key);
                        else
                            record[key] = digest;
                    ReplayState expected = e.state;
                    expected.record = record;
                    const std::string d = CurrentReplayState().DifferenceFrom(expected);
                    if (!d.empty()) diverged = "frame " + std::to_string(frame) + ": " + d;
                    break;
                }
                case ReplayEvent::Kind::Wall:
                    if (e.frame == frame) Platform::instance().clock().setNowMs(e.wallMs);
                    break;
                case ReplayEvent::Kind::Ask:
                case ReplayEvent::Kind::Answer:
                case ReplayEvent::Kind::Op:
                    break;
            }
        }
        // Applied after the events, so a Delta recorded for this frame already governs this frame
        // and overrides the value the loop passed in.
        dt = delta;
        if (!diverged.empty()) engine.requestQuit();
    };
    // Wall readings are set as the frame's clock moves, as the recording read them.
    engine.onFrameClock = [&] {
        const long long frame = engine.time().frameCount();
        // Takes Wall events only while they are next in line, so an event of another kind keeps
        // its place for the frame hook or the loop.
        while (next < events.size() && events[next].kind == ReplayEvent::Kind::Wall &&
               events[next].frame == frame)
            Platform::instance().clock().setNowMs(events[next++].wallMs);
    };
    bool closed = false;
    // Shown frame by frame, also the frames an automation request runs, at the recorded pace.
    auto last = std::chrono::steady_clock::now();
    // Kept so that it still runs before each picture is shown, and is put back after the play.
    const auto onRender = engine.onRender;
    if (presenter)
        engine.onRender = [&] {
            if (onRender) onRender();
            if (!presenter->Present()) closed = true;
            // With a delta of 1/60 s and 5 ms of work this sleeps about 11.7 ms; a frame that took
            // longer is not delayed further.
            std::this_thread::sleep_until(last + std::chrono::duration<double>(delta));
            last = std::chrono::steady_clock::now();
        };
    auto& registry = AutomationRegistry::instance();
    // A recording that was cut short ends at its last event.
    const long long end =
        replay_.endFrame >= 0 ? replay_.endFrame : (events.empty() ? 0 : events.back().frame);
    // A "quit" request ends the recorded game's requests, not the frames that followed it.
    while (diverged.empty() && !closed) {
        const long long frame = engine.time().frameCount();
        // Requests and answers are the web client's; they do not hold the loop.
        while (
            next < events.size() && events[next].frame <= frame &&
            (events[next].kind == ReplayEvent::Kind::Ask || events[next].kind == ReplayEvent::Kind::Answer))
            ++next;
        if (next < events.size() && events[next].kind == ReplayEvent::Kind::Op && !events[next].inOp &&
            events[next].frame <= frame) {
            if (events[next].frame < frame) {
                diverged = "frame " + std::to_string(events[next].frame) +
                           ": the game ran past a request (now frame " + std::to_string(frame) + ")";
                break;
            }
            const std::string line = events[next++].text;
            // A picture of the screen changes nothing in the game, and a replay writes no file
            // outside its own folder whatever its requests say.
            const auto request = nlohmann::json::parse(line, nullptr, false);
            // Parsing without exceptions turns a malformed line into a value that is no object, so
            // it still goes to the registry as recorded.
            if (request.is_object() && request.value("op", "") == "screenshot") continue;
            // The request makes its own input again, as it did when recorded.
            injecting = true;
            registry.handleLine(line);
            injecting = false;
            // Returns to the top without running a frame, so several requests of the same frame
            // all run before the next one.
            continue;
        }
        if (frame >= end && next >= events.size()) break;
        // Events left at or before the end frame still need a frame to be handed over, so the loop
        // goes on for them: with end 600 and an input at 600, one more frame runs.
        if (frame >= end && next < events.size() && events[next].frame > end) break;
        engine.frame(delta);
    }
    // These lambdas refer to locals of Play and would dangle after it returns.
    engine.onFrameBegin = nullptr;
    engine.onFrameClock = nullptr;
    engine.onRender = onRender;
    engine.input().rawObserver = nullptr;
    out.frames = engine.time().frameCount();
    // Looked at last, so a difference in state found during the play takes precedence in the
    // message.
    if (diverged.empty() && !ReplayWebClient::Unmatched.empty())
        diverged =
            "the game asked the servers something the recording never did: " + ReplayWebClient::Unmatched;
    // Also reached when the window was closed early. A recording without an end line has no length
    // to hold the play to.
    if (diverged.empty() && replay_.endFrame >= 0 && out.frames < replay_.endFrame)
        diverged = "frame " + std::to_string(out.frames) +
                   ": the game ended before the recording did (frame " + std::to_string(replay_.endFrame) +
                   ")";
    out.ok = diverged.empty();
    out.message = out.ok ? "replay: " + std::to_string(out.frames) + " frames, " +
                               std::to_string(out.checks) + " checks, every one matched" +
                               (replay_.endFrame < 0 ? " (the recording was cut short)" : "")
                         : "replay diverged at " + diverged;
    return out;
}

}  // namespace corvel
