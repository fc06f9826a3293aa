#pragma once
// Recording a game as a replay, and playing one back on the virtual clock without a network.
//
// The recorder writes as the game goes (a crash leaves every whole line behind): the start, then
// each raw input, automation request, server answer and focus change with the frame it came
// before, the frames' real delta when it changes, and the game's state every second of game
// time. The player rebuilds the data folder, feeds the same things at the same frames, answers
// requests from the recorded answers and compares the state at every recorded check.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game/OnlineServices.h"
#include "app/game/ReplayFormat.h"
#include "ports/Replays.h"
#include "services/DeviceUtility.h"
#include "services/WebClient.h"

namespace corvel {

// The device's facts read once and given again (recording), or given as recorded (playing
// back); the made-up address comes from the game's generator either way.
class FixedDeviceUtility final : public DeviceUtility {
  public:
    static std::map<std::string, std::string> Read(DeviceUtility& device);
    explicit FixedDeviceUtility(std::map<std::string, std::string> facts) : facts_(std::move(facts)) {}
    std::string getDeviceId() override { return fact("deviceId"); }
    std::string getGAID(std::string* error) override;
    std::string getManufacturer() override { return fact("manufacturer"); }
    std::string getBrand() override { return fact("brand"); }
    std::string getModel() override { return fact("model"); }
    std::string getOsVersion() override { return fact("osVersion"); }
    std::string getMacAddr() override { return desktop_.getMacAddr(); }
    std::string operatingSystem() override { return fact("operatingSystem"); }

  private:
    std::string fact(const char* name) const;
    std::map<std::string, std::string> facts_;
    DesktopDeviceUtility desktop_;
};

// The state a replay compares, read from the running game.
ReplayState CurrentReplayState();

// The files of a data folder a replay starts from (the lock, logs and replays left out).
std::map<std::string, std::string> SnapshotDataFolder(const std::filesystem::path& dir, std::string* error);

class ReplayRecorder final : public WebClientSource, public ReplayService {
  public:
    ReplayRecorder() = default;
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Writes the start to `file` and hooks the engine's input, frames and focus.
    bool Begin(const std::filesystem::path& file, const ReplayStart& start, std::string* error);
    // The server answers the game receives, recorded as they arrive.
    std::unique_ptr<WebClient> MakeWebClient(std::unique_ptr<WebClient> network) override;
    // An automation request: recorded whole; the input it makes is its own, not recorded again.
    void OpBegins(const std::string& line);
    void OpEnds();
    // The end of the game (a replay without it was cut short).
    void End();
    // A copy of the replay so far (the debug console's "save replay", a caught failure).
    bool SaveCopy(const std::filesystem::path& to, std::string* error);
    const std::filesystem::path& file() const { return path_; }
    // The console's "save replay": a copy beside the log, named by its frame.
    bool SaveReplay(std::string* where) override;
    bool recording() const { return out_ != nullptr; }

    // A request the game made (its number) and the answer to it.
    long long Asked(const WebRequest& request);
    void Answered(long long seq, const WebRequest& request, const WebResponse& response);

  private:
    void Write(const ReplayEvent& e);
    void FrameBegins(double& delta);
    void FrameClock();
    std::filesystem::path path_;
    std::FILE* out_ = nullptr;
    int opDepth_ = 0;
    double lastDelta_ = -1;
    std::map<std::string, std::string> lastRecord_;
    long long nextSeq_ = 0;
    double nextCheck_ = 1.0;
    // The wall clock as a replay will give it: from the last reading written, on engine time.
    bool realClock_ = false;
    std::int64_t wallMs_ = 0;
    double wallAt_ = 0;
};

// A replay played back: exit status 0 when every check matched, else 1 and what differed.
struct ReplayOutcome {
    bool ok = false;
    long long frames = 0;
    int checks = 0;
    std::string message;  // one line for a person
};

class ReplayPlayer final : public WebClientSource {
  public:
    // The replay's data folder is written under `scratch`; nothing else is touched.
    bool Load(const std::filesystem::path& file, std::string* error);
    const ReplayStart& start() const { return replay_.start; }
    bool WriteDataFolder(const std::filesystem::path& dir, std::string* error) const;
    // The web client that answers from the recording (the network is not used).
    std::unique_ptr<WebClient> MakeWebClient(std::unique_ptr<WebClient> network) override;
    // Plays every event at its frame and compares. With a presenter each frame is shown and
    // the frames keep the recorded pace; the presenter saying no (its window closed) ends it.
    class Presenter {
      public:
        virtual ~Presenter() = default;
        virtual bool Present() = 0;
    };
    ReplayOutcome Play(Presenter* presenter = nullptr);

  private:
    Replay replay_;
};

}  // namespace corvel
