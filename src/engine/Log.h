#pragma once
// Engine log. Every line is kept in memory (automation and tests read it); lines reach
// standard error only while the build's log switch is on. Nothing here reaches the player.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

enum class LogLevel { Log, Warning, Error, Assert, Exception };

const char* logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Logger {
  public:
    static Logger& instance();

    void write(LogLevel level, std::string_view text);

    // The build's log switch (IsShowLog): echo lines to standard error.
    bool showLog() const { return showLog_; }
    void setShowLog(bool on) { showLog_ = on; }

    // Entries with a global index; old ones are dropped past the capacity.
    std::size_t nextIndex() const { return firstIndex_ + entries_.size(); }
    std::vector<LogEntry> since(std::size_t index) const;
    bool contains(std::string_view fragment) const;

    // Extra sinks (the debug log file); called for every line whatever the switch.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    int addSink(Sink sink);
    void removeSink(int id);

  private:
    Logger() = default;
    bool showLog_ = false;
    std::size_t firstIndex_ = 0;
    std::vector<LogEntry> entries_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    static constexpr std::size_t kCapacity = 20000;
};

// The game's log calls, named after the levels.
struct Debug {
    static bool IsShowLog() { return Logger::instance().showLog(); }
    static void Log(std::string_view text) { Logger::instance().write(LogLevel::Log, text); }
    static void LogWarning(std::string_view text) { Logger::instance().write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { Logger::instance().write(LogLevel::Error, text); }
    static void LogAssert(std::string_view text) { Logger::instance().write(LogLevel::Assert, text); }
    static void LogException(std::string_view text) { Logger::instance().write(LogLevel::Exception, text); }
};

}  // namespace corvel
