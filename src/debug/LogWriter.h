#pragma once
// Mirrors every engine log line into a text file in the data folder, for players' bug reports
// and for looking at a desktop run afterwards. The file is rotated: past kMaxBytes it moves to
// "<name>.1.txt" (the older one is dropped), so two files at most, and the disk cannot fill.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameContext.h"
#include "engine/Log.h"

namespace corvel {

class LogWriter {
  public:
    static constexpr std::uintmax_t kMaxBytes = 2 * 1024 * 1024;

    static LogWriter& instance();
    // Sets the path, creates the file and starts mirroring. Again with another name: the
    // mirror moves to that file.
    void InitWriter(const std::string& logName);
    // Stops mirroring (tests; leaving the game).
    void Stop();

    const std::filesystem::path& m_logPath() const { return logPath_; }
    std::uintmax_t maxBytes = kMaxBytes;

    // One record as written: "[yyyy-MM-dd HH:mm:ss:ffff]Level：message", then for warnings and
    // worse a line end and the stack trace (the current one, followed by a blank line, when
    // the message has none).
    static std::string FormatRecord(LogLevel level, std::string_view message, std::int64_t localMs,
                                    std::string_view stackTrace);
    static std::string TimeStamp(std::int64_t localMs);

  private:
    LogWriter() = default;
    void onMessage(LogLevel level, std::string_view message);
    void rotateIfFull();
    bool append(const std::string& text);
    std::string startLine() const;

    std::filesystem::path logPath_;
    int sink_ = 0;
    bool writing_ = false;  // a line logged while writing (a vanished file) is not mirrored again
};

// The switchable log wrapper: lines reach the engine log only while enableLog is on.
struct TDebug {
    static inline GameValue<bool> enableLog{false};
    static void Log(std::string_view message) {
        if (enableLog) Debug::Log(message);
    }
    static void LogWarning(std::string_view message) {
        if (enableLog) Debug::LogWarning(message);
    }
    static void LogError(std::string_view message) {
        if (enableLog) Debug::LogError(message);
    }
};

}  // namespace corvel
