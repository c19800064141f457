#pragma once
// The engine's one logger: levelled, categorised, printf-style with format checking.
// Lines go to stderr by default; tests attach a capture to read them.
#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogLine {
    LogLevel level;
    std::string category;
    std::string message;
};

class Log {
public:
    static void Debug(const char* category, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void Info(const char* category, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void Warning(const char* category, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void Error(const char* category, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void Write(LogLevel level, const char* category, const char* fmt, va_list args);
    static void WriteText(LogLevel level, std::string_view category, std::string_view message);

    // Lines below this level are dropped (default Info).
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    // Parses "debug", "info", "warning", "error", "off"; false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& out);

    // When false, lines reach only the captures, not stderr (tests keep their output quiet).
    static void SetConsoleOutput(bool enabled);

    using Sink = std::function<void(const LogLine&)>;
    // Returns an id for RemoveSink. Sinks see every line at or above the current level.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line written while it lives (thread-safe with the logger).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when some line at `level` or above contains `text`.
    bool Contains(std::string_view text, LogLevel level = LogLevel::Debug) const;
    int Count(std::string_view text, LogLevel level = LogLevel::Debug) const;
    void Clear();

private:
    int sinkId_;
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

const char* LogLevelName(LogLevel level);

}  // namespace platform
