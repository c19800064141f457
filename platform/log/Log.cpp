/*
 * Formats printf-style messages, drops those below the current level and passes the rest to stderr
 * and the registered sinks. The level functions and Write end in WriteText, which filters and
 * delivers. Settings and sinks sit in one state behind a mutex, but sinks are called on copies
 * after it is released. LogCapture is such a sink, storing lines in a buffer of its own.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct LoggerState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    bool console = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

// Built on first use, so logging from another static's constructor finds it ready.
LoggerState& State() {
    static LoggerState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "?";
}

void Log::WriteText(LogLevel level, std::string_view category, std::string_view message) {
    LoggerState& s = State();
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Off needs its own test: as the highest value it would pass the first one at any setting.
        if (level < s.level || level == LogLevel::Off) return;
        console = s.console;
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    LogLine line{level, std::string(category), std::string(message)};
    if (console) {
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", LogLevelName(level), (int)category.size(), category.data(),
                     (int)message.size(), message.data());
    }
    // Called without the lock, so a sink may log or remove itself without deadlock. A sink removed
    // meanwhile by another thread can still get this line.
    for (auto& sink : sinks) sink(line);
}

void Log::Write(LogLevel level, const char* category, const char* fmt, va_list args) {
    char buffer[1024];
    // The first vsnprintf uses up args, and a long message needs a second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the terminating null: 1023 characters fit, while 1024 would be cut and so take
    // the other branch with 1025 bytes.
    if ((size_t)n < sizeof buffer) {
        WriteText(level, category, std::string_view(buffer, n));
    } else {
        std::string big((size_t)n + 1, '\0');
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        big.resize((size_t)n);
        WriteText(level, category, big);
    }
    va_end(copy);
}

// A macro because va_start must run in the variadic function itself.
#define PLATFORM_LOG_BODY(LEVEL)          \
    va_list args;                         \
    va_start(args, fmt);                  \
    Write(LEVEL, category, fmt, args);    \
    va_end(args);

void Log::Debug(const char* category, const char* fmt, ...) { PLATFORM_LOG_BODY(LogLevel::Debug) }
void Log::Info(const char* category, const char* fmt, ...) { PLATFORM_LOG_BODY(LogLevel::Info) }
void Log::Warning(const char* category, const char* fmt, ...) { PLATFORM_LOG_BODY(LogLevel::Warning) }
void Log::Error(const char* category, const char* fmt, ...) { PLATFORM_LOG_BODY(LogLevel::Error) }
#undef PLATFORM_LOG_BODY

void Log::SetLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().level = level;
}

LogLevel Log::GetLevel() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().level;
}

// Matches the lower-case names exactly: "Warning" fails and leaves out unchanged.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (text == LogLevelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void Log::SetConsoleOutput(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().console = enabled;
}

int Log::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Ids are not reused, so a stale one passed to RemoveSink matches nothing.
    int id = State().nextSinkId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& p) { return p.first == id; }), sinks.end());
}

// Owned by both the capture and its sink, since WriteText may still call a copied sink after the
// capture is destroyed.
struct LogCapture::Shared {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
    std::shared_ptr<Shared> shared = shared_;
    sinkId_ = Log::AddSink([shared](const LogLine& line) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->lines;
}

// Counts lines, not occurrences, and searches the message but not the category.
int LogCapture::Count(std::string_view text, LogLevel level) const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    int n = 0;
    for (auto& l : shared_->lines)
        if (l.level >= level && l.message.find(text) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const { return Count(text, level) > 0; }

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->lines.clear();
}

}  // namespace platform
