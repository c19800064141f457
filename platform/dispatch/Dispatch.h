#pragma once
// The main-thread queue: other threads (service callbacks) post work here; the engine drains it
// at the start of every frame. The queue is swapped under its lock and run outside it, so a
// posted call may post again (it then runs next frame).
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainThreadQueue {
public:
    // Thread-safe.
    void Post(std::function<void()> call);
    // Main thread: runs everything posted before this call, in posting order.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// Posts to the running engine's queue; false (and the call dropped) when no engine runs.
bool PostToMainThread(std::function<void()> call);

}  // namespace platform
