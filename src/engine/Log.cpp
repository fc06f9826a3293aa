/*
 * Keeps a bounded in-memory log and passes each line on. A write trims the store if it is full,
 * appends the entry, echoes it when the switch is on, then calls the sinks. A reader can save
 * nextIndex() and later ask since() for what followed.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace corvel {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "Log";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Assert:
            return "Assert";
        case LogLevel::Exception:
            return "Exception";
    }
    return "Log";
}

Logger& Logger::instance() {
    // One logger per thread: entries, switch and sinks set on one thread are not seen by another.
    thread_local Logger logger;
    return logger;
}

void Logger::write(LogLevel level, std::string_view text) {
    if (entries_.size() >= kCapacity) {
        // Dropping a quarter at once keeps the costly front erase rare. At 20000 entries 5000 go,
        // and firstIndex_ grows by 5000 so the survivors keep their global indices.
        const std::size_t drop = kCapacity / 4;
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
        firstIndex_ += drop;
    }
    entries_.push_back({level, std::string(text)});
    if (showLog_) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself while we call it.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(level, text);
}

std::vector<LogEntry> Logger::since(std::size_t index) const {
    // An index already trimmed away moves up to the oldest entry kept.
    if (index < firstIndex_) index = firstIndex_;
    const std::size_t offset = index - firstIndex_;
    if (offset >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(offset), entries_.end()};
}

bool Logger::contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

int Logger::addSink(Sink sink) {
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Logger::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

}  // namespace corvel
