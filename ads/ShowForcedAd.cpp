/*
 * Decides from the campaign level and a one-time flag whether a forced advert is due.
 */
#include "ads/ShowForcedAd.h"

#include "modes/classic/CampaignData.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"

bool ShowForcedAd::Decide() {
    platform::Log::Info("ads", "Try to show ad");
    bool decision = CampaignData::level > 2;
    platform::Log::Info("ads", "Campaign determine should show: %s %d", decision ? "True" : "False", CampaignData::level);
    // The log above shows the campaign's answer before this flag applies. The flag is used up even
    // when the level alone already gave false.
    if (justDoubledGemsSoProbablyShouldNotShowAForcedAd) {
        decision = false;
        justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
    }
    return decision;
}

void ShowForcedAd::Start() { Decide(); }

void RegisterShowForcedAdComponents(platform::ComponentRegistry& registry) {
    registry.Register<ShowForcedAd>("ShowForcedAd");
}
