#pragma once
// ShowForcedAd: the start-up decision whether a forced advert would be due after a battle.
// The decision is only logged; the win-screen gem bonus sets the flag below so that the next
// decision is false.
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

class ShowForcedAd : public platform::Component {
public:
    static inline bool justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;

    // Campaign: a forced advert after level 2; the flag above turns it off once.
    static bool Decide();

protected:
    void Start() override;
};

void RegisterShowForcedAdComponents(platform::ComponentRegistry& registry);
