/*
 * Waits until the SDK threads, HTTP and the main-thread queue are quiet together or time runs out,
 * draining the queue between waits because work run there may start more.
 */
#include "platform/sdk/Settle.h"

#include <algorithm>
#include <chrono>

#include "platform/http/Http.h"
#include "platform/sdk/detail/SdkThread.h"

namespace platform {

bool SettleServices(MainThreadQueue& queue, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // The waits share one deadline, and the clamp keeps a late one from getting a negative time.
    auto left = [&] {
        return std::max(0.0, maxSeconds - std::chrono::duration<double>(Clock::now() - start).count());
    };
    for (;;) {
        const bool idle = detail::SdkThread::WaitAllIdle(left()) && Http::WaitIdle(left());
        if (idle && queue.Pending() == 0) return true;
        if (left() <= 0) return false;
        queue.Drain();
    }
}

bool WaitForSdkAnswers(double maxSeconds) { return detail::SdkThread::WaitAllIdle(maxSeconds); }

}  // namespace platform
