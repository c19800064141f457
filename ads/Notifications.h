#pragma once
// Local reminders: each start of the game replaces the two reminders that bring the player
// back, 11 h and 24 h after the start, both with one text drawn from ten (PushMessageConfig).
// Notifications wraps the platform's local-notification service: channels, scheduling and the
// intent of a notification that opened the app.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/time/DateTime.h"

namespace platform {
class ComponentRegistry;
}

class Notifications : public Singleton<Notifications> {
public:
    static constexpr std::string_view kMainChannel = "main_channel";
    static constexpr std::string_view kReminderChannel = "reminder_channel";
    static constexpr std::string_view kSmallIcon = "icon_small_notificator_icon";
    static constexpr std::string_view kLargeIcon = "icon_large_notificator_icon";

    // Receives the intent of a tapped notification.
    static inline std::function<void(const std::string& intent)> OnNotificationClicked;

    // The title of the reminders: the game's display name.
    std::string appTitle = "Battle Armies";
    bool isRemoteLoaded = false;

    void VisitFields(platform::FieldVisitor& v) override;

    // Called by the start-up scene: channels, the opening intent, then the reminders.
    void OnLoaded();
    // One notification on "main_channel"; an empty small icon is the default one.
    void ScheduleNotification(const platform::DateTime& deliveryTime, std::string_view title, std::string_view body,
                              int id, std::string_view smallIcon = {});
    void SendNotification(int id, std::string_view title, std::string_view body, const platform::DateTime& deliveryTime,
                          std::optional<double> repeatSeconds, std::optional<int> badgeNumber, bool reschedule,
                          std::string_view channelId, std::string_view smallIcon, std::string_view largeIcon);

    static void ResetForTests();

protected:
    void Start() override { _isOpenedGame = true; }

private:
    bool _isOpenedGame = false;
};

struct PushMessageConfig {
    static constexpr int ID_SEND_NOTI_1 = 2500001;
    static constexpr int ID_SEND_NOTI_2 = 2500002;
    static constexpr int s_startTime = 9;
    static constexpr int s_endTime = 21;
    static const std::array<const char*, 10> bodys;

    // Replaces both reminders: one drawn text, due 11 h and 24 h from now.
    static void SendNoti();
    static void ScheduleNotification(int id, std::string_view body, double hours);
    static void CancelNotification();
};

void RegisterNotificationComponents(platform::ComponentRegistry& registry);
