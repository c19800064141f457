#pragma once
// The attribution-analytics SDK's side of the game: it starts the SDK with its application key
// and sends one ad-impression record for every impression the mediation SDK reports.
#include <map>
#include <string>

#include "core/Singleton.h"
#include "platform/sdk/Ads.h"

namespace platform {
class ComponentRegistry;
}

class AttributionGM : public Singleton<AttributionGM> {
public:
    static constexpr const char* kLogPrefix = "[Attribution] ";

    std::map<std::string, int> adTypeMapping{{"rewarded", 1}, {"offerwall", 2}, {"interstitial", 3}, {"banner", 5}};

    void trackAdImpression(const platform::ImpressionData& impression);
    // The lower-cased format's ad type; 0 (with a warning when blank) for any other.
    int ConvertAdFormatToAdType(const std::string& adFormat) const;

    std::string TypeName() const override { return "AttributionGM"; }

protected:
    void Awake() override;
};

void RegisterAttributionComponents(platform::ComponentRegistry& registry);
