/*
 * Builds typed event parameters, picks the analytics service in force and implements the in-memory
 * one. An event passes through LogEvent to the debug log and then into a bounded list, which the
 * read-back methods copy or count. One mutex guards that list, so logging and reading may happen
 * on different threads, while the pointer to the installed service is atomic.
 */
#include "platform/sdk/Analytics.h"

#include <cstdio>
#include <random>

#include <atomic>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::atomic<AnalyticsService*> g_analytics{nullptr};
// The embedded service keeps a run's events; a long run should not grow without bound.
constexpr std::size_t kKeptEvents = 10000;
}  // namespace

AnalyticsParameter AnalyticsParameter::Int(std::string name, std::int64_t value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Integer;
    p.integer = value;
    return p;
}

AnalyticsParameter AnalyticsParameter::Double(std::string name, double value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Double;
    p.number = value;
    return p;
}

AnalyticsParameter AnalyticsParameter::Text(std::string name, std::string value) {
    AnalyticsParameter p;
    p.name = std::move(name);
    p.kind = Kind::Text;
    p.text = std::move(value);
    return p;
}

const AnalyticsParameter* AnalyticsEvent::Find(std::string_view parameter) const {
    for (const AnalyticsParameter& p : parameters)
        if (p.name == parameter) return &p;
    // With duplicate names the first parameter wins. The pointer leads into this event's own
    // vector, so it dies with the event or when the vector changes.
    return nullptr;
}

AnalyticsService& AnalyticsService::Current() {
    // The embedded service is built by the first call that finds nothing installed. An installed
    // one is held by raw pointer only, so it must outlive its use here.
    if (AnalyticsService* s = g_analytics.load()) return *s;
    static EmbeddedAnalytics embedded;
    return embedded;
}

void AnalyticsService::Install(AnalyticsService* service) { g_analytics.store(service); }

void EmbeddedAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    // The numbers go to the log with the event (an advert's revenue, a level); texts do not, as
    // they may name the player.
    std::string numbers;
    // Holds one entry at a time, such as " level=3". snprintf cuts an entry at 95 characters, so a
    // very long name can lose its value in the log, while the stored event keeps both.
    char buffer[96];
    for (const AnalyticsParameter& p : parameters) {
        if (p.kind == AnalyticsParameter::Kind::Integer)
            std::snprintf(buffer, sizeof buffer, " %s=%lld", p.name.c_str(), static_cast<long long>(p.integer));
        else if (p.kind == AnalyticsParameter::Kind::Double)
            std::snprintf(buffer, sizeof buffer, " %s=%g", p.name.c_str(), p.number);
        else
            continue;
        numbers += buffer;
    }
    // A string_view need not end in a null character, so the precision bounds how much of the name
    // is read.
    Log::Debug("analytics", "event %.*s (%zu parameters)%s", static_cast<int>(name.size()), name.data(),
               parameters.size(), numbers.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    // At 10000 kept events the oldest goes first, so a count taken after a long run covers only
    // the latest 10000.
    if (events_.size() >= kKeptEvents) events_.erase(events_.begin());
    events_.push_back({std::string(name), parameters});
}

std::vector<AnalyticsEvent> EmbeddedAnalytics::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<std::string> EmbeddedAnalytics::EventNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    names.reserve(events_.size());
    for (const AnalyticsEvent& e : events_) names.push_back(e.name);
    return names;
}

int EmbeddedAnalytics::Count(std::string_view name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const AnalyticsEvent& e : events_)
        if (e.name == name) ++n;
    return n;
}

void EmbeddedAnalytics::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

}  // namespace platform

namespace platform {

void EmbeddedAnalytics::GetAppInstanceId(std::function<void(std::optional<std::string>)> done) {
    // Drawn once, on the first call, so later calls in this process get the same 32 hex digits.
    static const std::string id = [] {
        std::random_device device;
        char text[33];
        for (int i = 0; i < 32; ++i) text[i] = "0123456789abcdef"[device() % 16];
        text[32] = 0;
        return std::string(text);
    }();
    // Runs on the caller's thread before this method returns, so the caller must not hold a lock
    // that the callback takes.
    if (done) done(id);
}

}  // namespace platform
