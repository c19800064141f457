#pragma once
// ShowForcedAd: at the start of a battle, decides whether a forced advert is due after it and
// logs the decision. In the endless nights every f-th night is due (f = the legacy remote
// `endessDeadsAdFrequency`: 0 only the first night, -1 never); in the campaign every level
// after the second. The win-screen gem bonus sets the flag below, which turns the next decision
// off once. The decision is kept for the end of the battle: a won battle then opens the
// forced-advert offer in place of its interstitial when the forced-offer rule also holds
// (Game::DelayedWin, AdsConfig::IsForceShowAds).
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

class ShowForcedAd : public platform::Component {
public:
    static inline bool justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;

    // The night rule: `night` is the index of the night being played (0 = the first).
    static bool EndlessNightDue(int night, int frequency);
    // Decides for the battle being played, logs it and keeps it (see TakeDecision).
    static bool Decide();
    // The decision of this battle's start, once: it reads false afterwards.
    static bool TakeDecision();

    static void ResetForTests();

    std::string TypeName() const override { return "ShowForcedAd"; }

protected:
    void Start() override;

private:
    static inline bool decision_ = false;
};

void RegisterShowForcedAdComponents(platform::ComponentRegistry& registry);
