#include "platform/dispatch/Dispatch.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {

void MainThreadQueue::Post(std::function<void()> call) {
    if (!call) return;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(call));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work.swap(queue_);
    }
    for (auto& call : work) {
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error("dispatch", "posted call threw: %s", e.what());
        } catch (...) {
            Log::Error("dispatch", "posted call threw an unknown exception");
        }
    }
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

bool PostToMainThread(std::function<void()> call) {
    // Engine::Current is read from another thread here; the engine outlives the services that
    // post to it (they are stopped before it is destroyed).
    Engine* engine = Engine::Current();
    if (!engine) return false;
    engine->dispatch().Post(std::move(call));
    return true;
}

}  // namespace platform
