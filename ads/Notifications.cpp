/*
 * Sets up the notification channels, hands on the intent that opened the app and renews the
 * player's reminders. OnLoaded runs these steps in that order; the reminders then go from
 * PushMessageConfig back through the Notifications instance, which fills in a platform record and
 * schedules it. The fixed reminder ids tie cancelling and scheduling together.
 */
#include "ads/Notifications.h"

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Notifications.h"

const std::array<const char*, 10> PushMessageConfig::bodys = {
    "Your reward is waiting! Jump back into the game!",
    "A reward is waiting for you!",
    "Your army needs you! Join the battle now!",
    "Your army is under attack! Defend now!",
    "Receive your reward now!",
    "Reward available! Collect it today!",
    "Your reward is ready! Claim it now!",
    "Don\u2019t miss out! Your reward is ready!",
    "A special reward just for you! Claim it now!",
    "The prize is ready! Grab it instantly!",
};

void Notifications::VisitFields(platform::FieldVisitor& v) {
    Singleton<Notifications>::VisitFields(v);
    v.Visit("appTitle", appTitle);
}

void Notifications::OnLoaded() {
    isRemoteLoaded = true;
    platform::NotificationService& service = platform::NotificationService::Current();
    // The channels are registered only once per service, so a repeated call logs a warning and
    // still goes on to the intent and the reminders.
    if (service.IsInitialized()) {
        platform::Log::Warning("notifications", "Notification already initialized.");
    } else {
        service.Initialize({
            {std::string(kMainChannel), "Default Game Channel", "Generic notifications"},
            {std::string(kReminderChannel), "Reminder Channel", "Reminder notifications"},
        });
    }
    // A handler must be set before OnLoaded runs; without one the intent is not passed on here.
    if (std::optional<std::string> intent = service.LastIntent(); intent && OnNotificationClicked)
        OnNotificationClicked(*intent);
    // This comes after Initialize because the reminders are sent on the main channel registered
    // there.
    PushMessageConfig::SendNoti();
}

void Notifications::ScheduleNotification(const platform::DateTime& deliveryTime, std::string_view title,
                                         std::string_view body, int id, std::string_view smallIcon) {
    SendNotification(id, title, body, deliveryTime, std::nullopt, std::nullopt, false, kMainChannel,
                     smallIcon.empty() ? kSmallIcon : smallIcon, kLargeIcon);
}

void Notifications::SendNotification(int id, std::string_view title, std::string_view body,
                                     const platform::DateTime& deliveryTime, std::optional<double> repeatSeconds,
                                     std::optional<int> badgeNumber, bool, std::string_view channelId,
                                     std::string_view smallIcon, std::string_view largeIcon) {
    platform::LocalNotification n;
    n.id = id;
    // The texts are copied into the record, so the views passed in need to live only until this
    // call returns.
    n.title = std::string(title);
    n.body = std::string(body);
    n.group = std::string(channelId.empty() ? kMainChannel : channelId);
    n.deliveryTime = deliveryTime;
    n.repeatSeconds = repeatSeconds;
    n.badgeNumber = badgeNumber;
    n.smallIcon = std::string(smallIcon);
    n.largeIcon = std::string(largeIcon);
    platform::NotificationService::Current().Schedule(n);
}

void Notifications::ResetForTests() {
    Singleton<Notifications>::ResetForTests();
    // The handler is static and does not go away with an instance, so it is cleared separately.
    OnNotificationClicked = nullptr;
}

void PushMessageConfig::SendNoti() {
    // Both ids are cancelled before anything is scheduled, so reminders left from an earlier start
    // do not remain beside the new ones.
    CancelNotification();
    // Drawn once, so both reminders carry the same text.
    std::string_view body = bodys[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(bodys.size())))];
    ScheduleNotification(ID_SEND_NOTI_1, body, 11);
    ScheduleNotification(ID_SEND_NOTI_2, body, 24);
}

void PushMessageConfig::ScheduleNotification(int id, std::string_view body, double hours) {
    Notifications* notifications = Notifications::instance();
    // The title comes from the instance, so without one nothing is scheduled.
    if (!notifications) return;
    // Hours become seconds: 11 gives 39600 and 24 gives 86400.
    notifications->ScheduleNotification(platform::DateTime::Now().AddSeconds(hours * 3600), notifications->appTitle,
                                        body, id);
}

void PushMessageConfig::CancelNotification() {
    platform::NotificationService::Current().Cancel(ID_SEND_NOTI_1);
    platform::NotificationService::Current().Cancel(ID_SEND_NOTI_2);
}

void RegisterNotificationComponents(platform::ComponentRegistry& registry) {
    registry.Register<Notifications>("Notifications");
}
