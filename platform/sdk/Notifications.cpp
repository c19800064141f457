/*
 * Holds the process-wide notification service and an in-memory schedule that delivers nothing
 * itself. Schedule and Cancel edit one pending list by id, and a single mutex guards that list,
 * the channels and the intent. The readers return copies, so a caller's snapshot does not change
 * with later calls.
 */
#include "platform/sdk/Notifications.h"

#include <algorithm>
#include <atomic>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::atomic<NotificationService*> g_notifications{nullptr};
}

NotificationService& NotificationService::Current() {
    if (NotificationService* s = g_notifications.load()) return *s;
    static EmbeddedNotifications embedded;
    return embedded;
}

void NotificationService::Install(NotificationService* service) { g_notifications.store(service); }

bool EmbeddedNotifications::IsInitialized() {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

void EmbeddedNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
    std::lock_guard<std::mutex> lock(mutex_);
    initialized_ = true;
    // A second call replaces the earlier channels instead of adding to them.
    channels_ = channels;
}

std::optional<std::string> EmbeddedNotifications::LastIntent() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reading does not clear the intent, so repeated calls return the same one until SetLastIntent
    // changes it.
    return intent_;
}

void EmbeddedNotifications::Schedule(const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removing before appending keeps each id in the list at most once and moves a rescheduled one
    // to the end: with 1, 2 pending, scheduling 1 again leaves 2, 1.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const LocalNotification& n) { return n.id == notification.id; }),
                   pending_.end());
    pending_.push_back(notification);
    Log::Debug("notifications", "scheduled notification %d on %s", notification.id, notification.group.c_str());
}

void EmbeddedNotifications::Cancel(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const LocalNotification& n) { return n.id == id; }),
                   pending_.end());
}

void EmbeddedNotifications::SetLastIntent(std::optional<std::string> intent) {
    std::lock_guard<std::mutex> lock(mutex_);
    intent_ = std::move(intent);
}

std::vector<LocalNotification> EmbeddedNotifications::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

std::vector<NotificationChannel> EmbeddedNotifications::Channels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_;
}

}  // namespace platform
