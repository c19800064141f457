#pragma once
// The device's wall clock, injectable so tests never read the real one.
#include <cstdint>
#include <memory>

namespace platform {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual double UtcSeconds() const = 0;
    // The local zone's offset from UTC at that instant, in seconds (east positive).
    virtual int LocalOffsetSeconds(double utcSeconds) const = 0;

    double LocalSeconds() const {
        double utc = UtcSeconds();
        return utc + LocalOffsetSeconds(utc);
    }

    // The clock in use (the system clock unless one was installed).
    static const WallClock& Current();
    // Installs a clock (null restores the system clock). The caller keeps ownership.
    static void Install(const WallClock* clock);
};

class SystemWallClock final : public WallClock {
public:
    double UtcSeconds() const override;
    int LocalOffsetSeconds(double utcSeconds) const override;
};

// A clock that only moves when told to (tests, deterministic runs).
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double utcSeconds = 1767225600.0 /* 2026-01-01 */, int offsetSeconds = 0)
        : utc_(utcSeconds), offset_(offsetSeconds) {}
    double UtcSeconds() const override { return utc_; }
    int LocalOffsetSeconds(double) const override { return offset_; }
    void Set(double utcSeconds) { utc_ = utcSeconds; }
    void Advance(double seconds) { utc_ += seconds; }
    void SetOffset(int seconds) { offset_ = seconds; }

private:
    double utc_;
    int offset_;
};

// Installs a clock for the lifetime of the guard.
class ScopedWallClock {
public:
    explicit ScopedWallClock(const WallClock& clock) : previous_(&WallClock::Current()) { WallClock::Install(&clock); }
    ~ScopedWallClock() { WallClock::Install(previous_); }
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

private:
    const WallClock* previous_;
};

}  // namespace platform
