/*
 * Routes each broken contract to the installed handler, or to DefaultHandler when there is none.
 * Only DefaultHandler looks at the mode, so SetMode does not influence an installed handler.
 */
#include "platform/assert/Assert.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/log/Log.h"

namespace platform::contract {

namespace {

#ifdef NDEBUG
constexpr Mode kDefaultMode = Mode::LogOnce;
#else
constexpr Mode kDefaultMode = Mode::Trap;
#endif

std::atomic<Handler> g_handler{nullptr};
std::atomic<Mode> g_mode{kDefaultMode};

std::mutex g_seenMutex;
std::set<std::pair<std::string, int>>& Seen() {
    static std::set<std::pair<std::string, int>> seen;
    return seen;
}

void DefaultHandler(const Failure& f) {
    if (g_mode.load() == Mode::LogOnce) {
        // The lock ends with this block, before logging, so a check that fails inside Log::Error
        // can take it again without a deadlock. Checks sharing a file and line count as one.
        std::lock_guard<std::mutex> lock(g_seenMutex);
        if (!Seen().emplace(f.file, f.line).second) return;
    }
    Log::Error("contract", "broken contract at %s:%d: %s (%s)", f.file, f.line, f.message, f.condition);
    if (g_mode.load() == Mode::Trap) std::abort();
}

}  // namespace

Handler SetHandler(Handler handler) { return g_handler.exchange(handler); }

void SetMode(Mode mode) { g_mode.store(mode); }

Mode GetMode() { return g_mode.load(); }

void Fail(const char* condition, const char* message, const char* file, int line) {
    const Failure failure{condition, message, file, line};
    // Loaded once, so a SetHandler(nullptr) on another thread cannot turn the tested pointer into
    // a null call.
    if (Handler h = g_handler.load())
        h(failure);
    else
        DefaultHandler(failure);
}

}  // namespace platform::contract
