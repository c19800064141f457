/*
 * Hands out the installed wall clock, or a system clock built on first use when none is installed.
 * The system clock takes UTC from std::chrono and the zone offset from the C library.
 */
#include "platform/time/WallClock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {
namespace {
SystemWallClock& systemClock() {
    static SystemWallClock clock;
    return clock;
}
std::atomic<const WallClock*> installed{nullptr};
}  // namespace

const WallClock& WallClock::Current() {
    const WallClock* c = installed.load();
    return c ? *c : systemClock();
}

// The system clock is stored as null, so restoring what Current() returned brings back the default
// state.
void WallClock::Install(const WallClock* clock) { installed.store(clock == &systemClock() ? nullptr : clock); }

double SystemWallClock::UtcSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::LocalOffsetSeconds(double utcSeconds) const {
    // Rounds down before the cast, so -0.5 falls in second -1 rather than 0.
    std::time_t t = static_cast<std::time_t>(std::floor(utcSeconds));
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace platform
