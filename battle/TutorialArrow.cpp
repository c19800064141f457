/*
 * Places, turns and hides a single arrow: PointAt activates it and stamps the time, and
 * FixedUpdate switches it off once that stamp is older than timeToLive. A stamp of 0 means nobody
 * has pointed yet, which is why Start hides the arrow only then.
 */
#include "battle/TutorialArrow.h"

#include <cmath>

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

void TutorialArrow::Awake() { instance_ = platform::Ref<TutorialArrow>(this); }

void TutorialArrow::Start() {
    instance_ = platform::Ref<TutorialArrow>(this);
    rectTransform = platform::Ref<platform::Transform>(transform());
    if (timeOfLastPoint == 0) gameObject()->SetActive(false);
}

void TutorialArrow::OnDestroy() {
    // A newer arrow may have taken the slot; it must not be cleared by the old one.
    if (instance_.get() == this) instance_ = nullptr;
}

void TutorialArrow::PointAt(const platform::Vector3& point, float distance, float ttl) {
    timeToLive = ttl;
    gameObject()->SetActive(true);
    const platform::Vector3 o = originTransform ? originTransform->position() : transform()->position();
    platform::Vector3 d(point.x - o.x, point.y - o.y, 0 - o.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.00001f)
        d = platform::Vector3(d.x / length, d.y / length, d.z / length);
    else
        d = platform::Vector3(0, 0, 0);
    // From origin (0, 0) to (3, 4) with distance 1, d is (0.6, 0.8), the angle about 53 degrees
    // and the arrow's place (2.4, 3.2).
    const float angle = std::atan2(d.y, d.x) * 57.29578f;
    transform()->SetEulerAngles({0, 0, angle});
    const platform::Vector3 p = transform()->position();
    transform()->SetPosition({point.x - d.x * distance, point.y - d.y * distance, p.z});
    timeOfLastPoint = platform::Time::time();
}

void TutorialArrow::FixedUpdate() {
    if (platform::Time::time() - timeOfLastPoint > timeToLive) gameObject()->SetActive(false);
}

void TutorialArrow::VisitState(platform::FieldVisitor& v) {
    v.Field("timeToLive", timeToLive);
    v.Field("timeOfLastPoint", timeOfLastPoint);
}
