#pragma once
// The two analytics queues under the facades of the advert folder. Each keeps its events until
// the remote services are ready (ServicesBootstrap) and sends them, in order, with the next
// event logged after that. They live with the services so the backend and the remote settings
// can report without reaching up to the facades.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/AnalyticValue.h"

// AnalyticsController's queue: without limit; once the services have failed, events are dropped.
struct AnalyticsQueue {
    static void LogEvent(std::string_view name, const std::optional<AnalyticParams>& param = std::nullopt);
    static void LoginError(std::string_view error);  // "LoginError" with "error"

    static std::size_t QueuedCount() { return queueData.size(); }
    static void ResetForTests() { queueData.clear(); }

private:
    static inline std::vector<std::pair<std::string, std::vector<platform::AnalyticsParameter>>> queueData;
};

// AnalyticHelper's queue: at most kMaxQueued events wait.
struct AnalyticHelperQueue {
    static constexpr std::size_t kMaxQueued = 50;

    // Echo every event to the debug log.
    static inline bool isShowAnalyticsEvent = false;

    static void LogEvent(std::string_view name, const std::optional<AnalyticParams>& param = std::nullopt);
    static void FireString(std::string_view name, const std::optional<AnalyticParams>& param = std::nullopt);

    static std::size_t QueuedCount() { return queueAnaData.size(); }
    static void ResetForTests() {
        isShowAnalyticsEvent = false;
        queueAnaData.clear();
    }

private:
    static inline std::vector<std::pair<std::string, std::vector<platform::AnalyticsParameter>>> queueAnaData;
};
