#pragma once
// TutorialArrow: the HUD's pointer for guided steps and tips. PointAt shows it `distance` short
// of a point on the line from its origin, turned toward the point, for `timeToLive` seconds of
// game time; a caller that renews it every step keeps it up only as long as it renews it.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {
class Transform;
}

class TutorialArrow : public platform::Component {
public:
    TutorialArrow() { UseSteps(platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "TutorialArrow"; }
    static TutorialArrow* instance() { return instance_.get(); }
    static void ResetForTests() { instance_ = nullptr; }

    platform::Ref<platform::Transform> rectTransform;
    platform::Ref<platform::Transform> originTransform;  // the point the arrow is aimed from
    float timeToLive = 0;       // s the arrow stays after the last PointAt
    float timeOfLastPoint = 0;  // game time of the last PointAt

    void PointAt(const platform::Vector3& point, float distance, float timeToLive);
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<TutorialArrow> instance_;
};
