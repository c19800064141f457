/*
 * Turns events into SDK parameters and holds them in two separate static queues until the services
 * are ready. Both LogEvent methods convert and append the event first and then, if ready, send the
 * whole queue, so waiting events go out before the new one. Standard exceptions are caught and
 * logged, so they don't reach the game code that reports an event.
 */
#include "services/AnalyticsQueue.h"

#include <exception>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "services/ServicesBootstrap.h"

using platform::Log;

namespace {

constexpr const char* kLog = "analytics";

// The SDK accepts at most this many parameters per event.
constexpr std::size_t kMaxParameters = 25;

}  // namespace

void AnalyticsQueue::LogEvent(std::string_view name, const std::optional<AnalyticParams>& param) {
    try {
        if (ServicesBootstrap::IsFailed()) return;
        std::vector<platform::AnalyticsParameter> parameters;
        // Null values are left out, but empty texts are kept, unlike in AnalyticHelperQueue.
        if (param)
            for (const auto& [key, value] : *param)
                if (auto p = value.ToParameter(key, false)) parameters.push_back(std::move(*p));
        queueData.emplace_back(std::string(name), std::move(parameters));
        if (ServicesBootstrap::IsReady()) {
            // The queue is emptied before sending, so an event logged during a send can't change
            // the list being walked. The clear matters because a moved-from vector has no
            // guaranteed content.
            auto queued = std::move(queueData);
            queueData.clear();
            for (const auto& [event, ps] : queued) platform::AnalyticsService::Current().LogEvent(event, ps);
        }
    } catch (const std::exception& e) {
        Log::Debug("analytics", "event %.*s lost: %s", static_cast<int>(name.size()), name.data(), e.what());
    }
}

void AnalyticsQueue::LoginError(std::string_view error) {
    LogEvent("LoginError", AnalyticParams{{"error", error}});
}

void AnalyticHelperQueue::LogEvent(std::string_view name, const std::optional<AnalyticParams>& param) {
    try {
        // Once set in the editor, the flag stays on for later events.
        if (platform::Application::isEditor()) isShowAnalyticsEvent = true;
        if (isShowAnalyticsEvent) {
            std::string line = "[analytics] " + std::string(name);
            if (param) {
                line += " {";
                for (const auto& [key, value] : *param) line += key + " : \"" + value.Text() + "\";";
                line += "}";
                // Counts the list as passed, before null and empty values are dropped below: 27
                // entries report 2.
                if (param->size() > kMaxParameters)
                    Log::Error(kLog, "%.*s has %zu parameters: %zu will not be sent", static_cast<int>(name.size()),
                               name.data(), param->size(), param->size() - kMaxParameters);
            }
            Log::Debug(kLog, "%s", line.c_str());
        }
        // A full queue keeps its oldest 50 events and drops the new one.
        if (queueAnaData.size() < kMaxQueued) {
            std::vector<platform::AnalyticsParameter> parameters;
            if (param)
                for (const auto& [key, value] : *param) {
                    if (key.empty()) continue;
                    if (auto p = value.ToParameter(key, true)) parameters.push_back(std::move(*p));
                }
            queueAnaData.emplace_back(std::string(name), std::move(parameters));
        }
        if (ServicesBootstrap::IsReady()) {
            auto queued = std::move(queueAnaData);
            queueAnaData.clear();
            for (const auto& [event, parameters] : queued) platform::AnalyticsService::Current().LogEvent(event, parameters);
        }
    } catch (const std::exception& e) {
        Log::Debug(kLog, "event %.*s lost: %s", static_cast<int>(name.size()), name.data(), e.what());
    }
}

void AnalyticHelperQueue::FireString(std::string_view name, const std::optional<AnalyticParams>& param) {
    LogEvent(name, param);
}
