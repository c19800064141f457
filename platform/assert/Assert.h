#pragma once
// Contract checks for the engine and the game: CONTRACT_ASSERT(condition, "what was expected").
// A broken contract is a programming error, not bad data (bad data is logged and defaulted).
//
// What a failure does is the handler's choice. The default one logs the failure as an error,
// then traps (aborts) in debug and test builds; in release builds (NDEBUG) it logs each failing
// check once and lets the caller go on with its safe fallback. A test or tool may replace the
// handler. Thread-safe: SDK callbacks may fail a check on their own thread.
namespace platform::contract {

struct Failure {
    const char* condition;  // the expression as written
    const char* message;    // what the caller expected
    const char* file;
    int line;
};

using Handler = void (*)(const Failure& failure);

enum class Mode {
    Trap,     // log, then abort
    LogOnce,  // log the first failure of each check, then continue
};

// Replaces the handler (null: the default); returns the previous one.
Handler SetHandler(Handler handler);
// The default handler's behaviour: Trap without NDEBUG, LogOnce with it.
void SetMode(Mode mode);
Mode GetMode();

// Called by CONTRACT_ASSERT when the condition is false.
void Fail(const char* condition, const char* message, const char* file, int line);

}  // namespace platform::contract

#define CONTRACT_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::platform::contract::Fail(#condition, message, __FILE__, __LINE__))
