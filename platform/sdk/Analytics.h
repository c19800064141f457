#pragma once
// The analytics SDK: named events with typed parameters. The embedded implementation (the
// game's default) keeps every event in memory and writes it to the debug log; tests read the
// events back.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AnalyticsParameter {
    enum class Kind { Integer, Double, Text };

    std::string name;
    Kind kind = Kind::Text;
    std::int64_t integer = 0;
    double number = 0;
    std::string text;

    static AnalyticsParameter Int(std::string name, std::int64_t value);
    static AnalyticsParameter Double(std::string name, double value);
    static AnalyticsParameter Text(std::string name, std::string value);
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    // The parameter of that name, or null.
    const AnalyticsParameter* Find(std::string_view parameter) const;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // The SDK's id of this installation; `done` gets nothing when it cannot tell. It may run on
    // another thread.
    virtual void GetAppInstanceId(std::function<void(std::optional<std::string>)> done) = 0;

    static AnalyticsService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(AnalyticsService* service);
};

class EmbeddedAnalytics final : public AnalyticsService {
public:
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    // Answers at once with an id drawn for this process (an embedded SDK keeps no install).
    void GetAppInstanceId(std::function<void(std::optional<std::string>)> done) override;

    // ---- tests ----
    std::vector<AnalyticsEvent> Events() const;
    std::vector<std::string> EventNames() const;
    // How many events of that name were sent.
    int Count(std::string_view name) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
