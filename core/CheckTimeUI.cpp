/*
 * Drives a countdown label: LoadTime turns a target clock into whole seconds left, and Update
 * takes one off per gathered second until it calls back.
 */
#include "core/CheckTimeUI.h"

#include <algorithm>
#include <utility>

#include "core/TimeData.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

void CheckTimeUI::Awake() {
    if (lbCountDown) lbCountDown->gameObject()->SetActive(false);
}

void CheckTimeUI::LoadTime(double targetClock, Callback<> completed) {
    // Clamped while still 64 bits wide, so a very distant target saturates instead of wrapping in
    // countDown.
    countDown = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(TimeData::WholeSeconds(targetClock - TimeData::Now()), INT32_MIN, INT32_MAX));
    isShowClock = true;
    ShowCountDown();
    if (lbCountDown) lbCountDown->gameObject()->SetActive(true);
    onCompleted = std::move(completed);
}

void CheckTimeUI::ShowCountDown() {
    if (lbCountDown) lbCountDown->text = TimeData::GetTimeStr(std::max(countDown, 0), true);
}

void CheckTimeUI::Update() {
    if (!isShowClock) return;
    timer += platform::Time::deltaTime();
    if (timer < 1.0f) return;
    // The part above one second is dropped: a long frame advances the countdown by one only.
    timer = 0;
    // From 2 the label shows 1, then 0; the third tick finds 0 and completes.
    if (countDown > 0) {
        --countDown;
        ShowCountDown();
        return;
    }
    // Cleared before the callback, so a LoadTime made inside it leaves the new countdown running.
    isShowClock = false;
    onCompleted.Invoke();
}

void CheckTimeUI::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("lbCountDown", lbCountDown);
    v.Visit("isShowClock", isShowClock);
    v.Visit("countDown", countDown);
    v.Visit("timer", timer);
}
