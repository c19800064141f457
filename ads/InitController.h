#pragma once
#include <string_view>

#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

// The start-up component: counts a new user day once per calendar day, maps the user day to
// the lost-battle interstitial threshold and holds the first-play flag.
class InitController : public platform::Component {
public:
    static constexpr std::string_view IS_FIRST_PLAY_DONE = "IsFirstPlayDone";

    // True while "IsFirstPlayDone" is 1 (default 1); the setter stores 1 or 0.
    static bool IsFirstPlay();
    static void SetIsFirstPlay(bool value);

    // Lost battles between interstitials, by user day.
    static int GetShowAdsLoseGame();
    static bool IsNeedInternet();
    static bool CheckAdsByUserDay() { return true; }

    // Advances the user day when today's local midnight is past the last counted day.
    static void AdvanceUserDay();

protected:
    void Start() override { AdvanceUserDay(); }
};

void RegisterInitControllerComponents(platform::ComponentRegistry& registry);
