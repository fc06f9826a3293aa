/*
 * Mirrors the logger's messages into a text file in the data folder. InitWriter prepares the file
 * and registers a sink; from then on each message passes through onMessage, which recreates a
 * missing file, rotates a full one and appends a formatted record. Records above plain Log level
 * also carry a stack trace. Stop ends the mirroring.
 */
#include "debug/LogWriter.h"

#include <execinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/Platform.h"

namespace corvel {

// One writer per thread: a sink set up through one thread's writer is not reached by calling Stop
// from another.
LogWriter& LogWriter::instance() {
    thread_local LogWriter writer;
    return writer;
}

// The milliseconds are multiplied by ten to fill four digits, so 7 ms prints as 0070 and 123 ms as
// 1230.
std::string LogWriter::TimeStamp(std::int64_t localMs) {
    const LocalDateTime t = LocalDateTime::fromMs(localMs);
    char buf[64];
    // Four fraction digits; the clock has milliseconds, so the last one is 0.
    std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d %02d:%02d:%02d:%04d]", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond * 10);
    return buf;
}

std::string LogWriter::FormatRecord(LogLevel level, std::string_view message, std::int64_t localMs,
                                    std::string_view stackTrace) {
    std::string out = TimeStamp(localMs) + logLevelName(level) + "\xEF\xBC\x9A";  // full-width colon
    out += message;
    // A plain record is a single line and ignores the trace. Other levels put the trace under the
    // message and end with a blank line, whether or not the trace brought its own newline.
    if (level == LogLevel::Log) return out + "\n";
    out += "\n";
    out += stackTrace;
    if (!stackTrace.empty() && stackTrace.back() != '\n') out += "\n";
    return out + "\n";
}

namespace {

std::string CurrentStackTrace() {
    void* frames[32];
    const int n = backtrace(frames, 32);
    std::string out;
    if (char** names = backtrace_symbols(frames, n)) {
        for (int i = 2; i < n; ++i) {  // this function and the writer's own frame left out
            out += names[i];
            out += '\n';
        }
        // backtrace_symbols returns one allocated block holding both the array and the strings, so
        // a single free releases it all.
        std::free(names);
    }
    return out;
}

std::string SystemFacts() {
    utsname u{};
    std::string os = "Linux", cpu = "unknown";
    if (uname(&u) == 0) {
        os = std::string(u.sysname) + " " + u.release;
        cpu = u.machine;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 when it cannot tell, which gives 0 here. Otherwise 2097152 pages of 4096
    // bytes make 8192 MB, multiplied as long long so the byte count fits.
    const long long memoryMb =
        pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
    return os + " " + cpu + " " + std::to_string(std::thread::hardware_concurrency()) +
           " memorySize:" + std::to_string(memoryMb) + " Graphics: SDL2 vendor: none memorySize: 0 SDL2";
}

}  // namespace

std::string LogWriter::startLine() const {
    return "logger Start, time: " + TimeStamp(Platform::instance().clock().nowMs()) +
           ", version: " + Platform::instance().app().version + ".\n\n" + SystemFacts() + "\n";
}

void LogWriter::InitWriter(const std::string& logName) {
    // Drops the earlier sink first; a second call would otherwise leave two sinks writing each
    // message twice.
    Stop();
    std::error_code ec;
    const auto dir = Platform::instance().dataDir();
    std::filesystem::create_directories(dir, ec);
    logPath_ = dir / (logName + ".txt");
    if (!std::filesystem::exists(logPath_, ec)) {
        Debug::Log("Create file = " + logPath_.string());
        std::ofstream create(logPath_, std::ios::app);
        if (!create) {
            Debug::LogError("can't Create file = " + logPath_.string() + ",\n" +
                            std::error_code(errno, std::generic_category()).message());
            return;
        }
    }
    // Registered only once the file exists, so a failed creation leaves no sink behind. The start
    // line is logged after this and so reaches the file.
    sink_ =
        Logger::instance().addSink([this](LogLevel level, std::string_view text) { onMessage(level, text); });
    Debug::Log(startLine());
}

void LogWriter::Stop() {
    if (sink_) Logger::instance().removeSink(sink_);
    sink_ = 0;
}

// Opens and closes the file for each record, so no handle is held across a rotation or a removal.
// The result is false when opening or writing failed.
bool LogWriter::append(const std::string& text) {
    std::ofstream out(logPath_, std::ios::app | std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

void LogWriter::rotateIfFull() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(logPath_, ec);
    // The size is tested before the new record is added, so a file may pass maxBytes by its last
    // record. If the size cannot be read, nothing is rotated.
    if (ec || size < maxBytes) return;
    auto old = logPath_;
    // "game.txt" becomes "game.1.txt", so at most one older file is kept. Should the rename fail,
    // append mode below leaves the full file's content as it is.
    old.replace_extension(".1.txt");
    std::filesystem::rename(logPath_, old, ec);  // replaces the older rotation
    std::ofstream(logPath_, std::ios::app);
}

void LogWriter::onMessage(LogLevel level, std::string_view message) {
    // Logging the missing file below calls the logger from inside its own sink; writing_ makes
    // that nested call return at once instead of recursing.
    if (writing_ || logPath_.empty()) return;
    writing_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(logPath_, ec)) {
        Debug::LogError("not Exists File = " + logPath_.string() + " \xEF\xBC\x81");
        // Someone removed it (a wipe of the folder): start a new one and go on mirroring.
        std::ofstream(logPath_, std::ios::app);
    }
    // Rotation comes before the append, so the record that finds the file full goes into the fresh
    // one.
    rotateIfFull();
    const std::string trace = level == LogLevel::Log ? std::string() : CurrentStackTrace();
    append(FormatRecord(level, message, Platform::instance().clock().nowMs(), trace));
    writing_ = false;
}

}  // namespace corvel
