/*
 * Runs posted calls one at a time, in order, on a worker thread started by the first Post. mutex_
 * guards the queue and both flags: Post and the destructor signal wake_, and Run signals idle_
 * once the queue is empty. A global list under its own mutex lets WaitAllIdle reach every live
 * object.
 */
#include "platform/sdk/detail/SdkThread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include "platform/log/Log.h"

namespace platform::detail {

namespace {

// Every SDK thread alive, so the program's exit can let all their answers land.
std::mutex g_liveMutex;
std::vector<SdkThread*> g_live;

}  // namespace

SdkThread::SdkThread(std::string name) : name_(std::move(name)) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.push_back(this);
}

SdkThread::~SdkThread() {
    {
        // Waits out a WaitAllIdle in progress, which may still be using this pointer.
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Run returns only with an empty queue, so the join lasts until the calls already posted have
    // run.
    if (thread_.joinable()) thread_.join();
}

void SdkThread::Post(std::function<void()> call) {
    if (!call) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        queue_.push_back(std::move(call));
        // Started on first use, so a service nobody scripts costs no thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void SdkThread::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

bool SdkThread::WaitIdleFor(double maxSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, maxSeconds)),
                          [this] { return queue_.empty() && !running_; });
}

bool SdkThread::WaitAllIdle(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(std::max(0.0, maxSeconds)));
    // Held throughout, so no thread is destroyed while it is waited for.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    bool idle = true;
    for (SdkThread* thread : g_live) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        // The wait stands before `&& idle` so that one timeout doesn't skip the remaining threads.
        // With a limit of 2 s, 1.5 s spent on the first leaves 0.5 s for the second.
        idle = thread->WaitIdleFor(left) && idle;
    }
    return idle;
}

void SdkThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        std::function<void()> call = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop; otherwise a waiter could see an empty queue and
        // report idle before the call has run.
        running_ = true;
        // Unlocked during the call, so that it can Post to this same thread.
        lock.unlock();
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error("sdk", "%s callback threw: %s", name_.c_str(), e.what());
        } catch (...) {
            Log::Error("sdk", "%s callback threw an unknown exception", name_.c_str());
        }
        lock.lock();
        running_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace platform::detail
