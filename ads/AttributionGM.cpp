/*
 * Starts the attribution SDK when the component awakes and turns each impression passed to
 * trackAdImpression into that SDK's record. The application key and custom properties come from
 * AdsSettings; callbacks only write to the log.
 */
#include "ads/AttributionGM.h"

#include <algorithm>
#include <cctype>

#include "ads/AdsSettings.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"

namespace {
constexpr const char* kLog = "attribution";
// The mediation SDK's name as the records give it.
constexpr const char* kMediationName = "mediation";
}  // namespace

void AttributionGM::Awake() {
    Singleton<AttributionGM>::Awake();
    // A duplicate component stops here, so it does not initialise the SDK again.
    if (instance() != this) return;
    platform::AttributionService::Current().Initialize(
        AdsSettings::Get().attributionAppKey,
        [](int code) { platform::Log::Info(kLog, "%sinitSuccessCallback  code : %d", kLogPrefix, code); },
        [](int code, const std::map<std::string, std::string>& attribution) {
            platform::Log::Info(kLog, "%s errorCode : %d", kLogPrefix, code);
            // Any code but 0 means there are no attribution values to list.
            if (code != 0) return;
            for (const auto& [key, value] : attribution)
                platform::Log::Info(kLog, "%s attribution : %s=%s", kLogPrefix, key.c_str(), value.c_str());
        });
}

int AttributionGM::ConvertAdFormatToAdType(const std::string& adFormat) const {
    if (adFormat.empty()) {
        platform::Log::Warning(kLog, "adFormat is null or empty. Returning default value 0.");
        return 0;
    }
    std::string lower = adFormat;
    // The map's keys are lower case, so "BANNER" finds 5. The unsigned char parameter matters
    // because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = adTypeMapping.find(lower);
    return it == adTypeMapping.end() ? 0 : it->second;
}

void AttributionGM::trackAdImpression(const platform::ImpressionData& d) {
    platform::AttributionAdImpression record;
    record.adPlatform = kMediationName;
    record.mediationPlatform = d.adNetwork;
    record.adId = d.adUnit;
    record.adType = ConvertAdFormatToAdType(d.adFormat);
    // Revenue is per impression and eCPM per thousand: 0.002 becomes 2.0. An impression without
    // revenue is still recorded, with 0.
    record.ecpm = d.revenue ? *d.revenue * 1000.0 : 0.0;
    record.currency = "USD";
    record.rendered = true;
    record.customProperties = AdsSettings::Get().customProperties;
    platform::AttributionService::Current().TrackAdImpression(record);
}

void RegisterAttributionComponents(platform::ComponentRegistry& registry) {
    registry.Register<AttributionGM>("AttributionGM");
}
