#pragma once
// CheckTimeUI: a countdown label that counts whole seconds of game time down to a stored time
// and then calls back. Hidden and idle after creation, running after LoadTime, idle again after
// completion until the next LoadTime.
//
// Each whole second of game time shows one second less; completion comes one full second
// after 0 was shown. The countdown stands still at time scale 0.
#include <cstdint>

#include "core/DelegateExtensions.h"
#include "platform/resources/ObjectLink.h"
#include "platform/object/Component.h"
#include "platform/ui/Text.h"

class CheckTimeUI : public platform::Component {
public:
    CheckTimeUI() { UseSteps(platform::kStepUpdate); }

    // Counts down to `targetClock` (local epoch seconds, see TimeData.h), shows the label and
    // keeps `onCompleted` (replacing an earlier one).
    void LoadTime(double targetClock, Callback<> onCompleted = {});
    // Label text := the seconds left as "HHh : MMm : SSs" (a target already past shows zero).
    void ShowCountDown();

    void VisitFields(platform::FieldVisitor& v) override;

    // The label, on an object of its own (hiding it must not stop this component); a link, so
    // templates can wire it.
    platform::ObjectLink<platform::Text> lbCountDown;
    bool isShowClock = false;    // the countdown is running
    std::int32_t countDown = 0;  // whole seconds left
    float timer = 0;             // game seconds gathered toward the next second
    Callback<> onCompleted;      // may be absent

protected:
    void Awake() override;
    void Update() override;
};
