#include "platform/sdk/detail/SdkThread.h"

#include <exception>

#include "platform/log/Log.h"

namespace platform::detail {

SdkThread::SdkThread(std::string name) : name_(std::move(name)) {}

SdkThread::~SdkThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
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

void SdkThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        std::function<void()> call = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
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
