#pragma once
// Local notifications: channels, scheduling by id, and the intent of the notification that
// opened the app. The embedded implementation (the game's default) keeps the schedule in
// memory and logs it; tests read it back.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/DateTime.h"

namespace platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string body;
    std::string group;  // the channel id
    DateTime deliveryTime;  // local time
    std::optional<double> repeatSeconds;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;

    virtual bool IsInitialized() = 0;
    virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
    // The intent text of the notification that opened the app, when one did.
    virtual std::optional<std::string> LastIntent() = 0;
    // Schedules (replacing a pending notification of the same id).
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;

    static NotificationService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(NotificationService* service);
};

class EmbeddedNotifications final : public NotificationService {
public:
    bool IsInitialized() override;
    void Initialize(const std::vector<NotificationChannel>& channels) override;
    std::optional<std::string> LastIntent() override;
    void Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;

    // ---- tests ----
    void SetLastIntent(std::optional<std::string> intent);
    std::vector<LocalNotification> Pending() const;
    std::vector<NotificationChannel> Channels() const;

private:
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::vector<NotificationChannel> channels_;
    std::optional<std::string> intent_;
    std::vector<LocalNotification> pending_;
};

}  // namespace platform
