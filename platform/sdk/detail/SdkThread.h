#pragma once
// The thread a simulated SDK calls back on. Real phone SDKs deliver their results on threads of
// their own; the embedded services do the same through one of these, so the game's hand-over
// to the main thread is exercised exactly as on a device. Tests call WaitIdle (a barrier, not a
// sleep) and then step a frame to see the posted results.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform::detail {

class SdkThread {
public:
    explicit SdkThread(std::string name);
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    // Runs `call` on the SDK thread, after everything posted before it. Thread-safe.
    void Post(std::function<void()> call);
    // Blocks until every call posted so far has run. Must not be called from the SDK thread.
    void WaitIdle();
    // WaitIdle for at most `maxSeconds`; true when idle.
    bool WaitIdleFor(double maxSeconds);

    // WaitIdleFor over every SDK thread alive, sharing one time limit; true when all are idle.
    static bool WaitAllIdle(double maxSeconds);

private:
    void Run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;  // a call is executing
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform::detail
