/*
 * Wraps a transform's position, scale and rotation in calls that touch one component or choose a
 * frame by argument. The single-component setters share one pattern: copy the whole vector, change
 * one member, assign the whole back. The 2D rotation pair works on the z angle in degrees, signed
 * on reading.
 */
#include "core/TransformExtensions.h"

using platform::Transform;
using platform::Vector3;

Vector3 TransformExtensions::GetPosition(const Transform* t) { return t->position(); }
float TransformExtensions::GetPosX(const Transform* t) { return t->position().x; }
float TransformExtensions::GetPosY(const Transform* t) { return t->position().y; }
float TransformExtensions::GetLocalPosY(const Transform* t) { return t->localPosition().y; }

// Space::Self writes the position local to the transform; any other value writes the world
// position.
void TransformExtensions::SetPosition(Transform* t, const Vector3& pos, Space space) {
    if (space == Space::Self)
        t->SetLocalPosition(pos);
    else
        t->SetPosition(pos);
}

void TransformExtensions::SetPosition(Transform* t, float x, float y, float z) { t->SetPosition({x, y, z}); }

void TransformExtensions::SetX(Transform* t, float x) {
    // p is a copy, so changing it has no effect on the transform until SetPosition writes it back.
    Vector3 p = t->position();
    p.x = x;
    t->SetPosition(p);
}

void TransformExtensions::SetY(Transform* t, float y) {
    Vector3 p = t->position();
    p.y = y;
    t->SetPosition(p);
}

void TransformExtensions::SetLocalPosition(Transform* t, const Vector3& pos) { t->SetLocalPosition(pos); }

void TransformExtensions::SetLocalX(Transform* t, float x) {
    // Reads and writes the local position; mixing in the world position here would shift the
    // untouched components under a moved parent.
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

void TransformExtensions::SetLocalY(Transform* t, float y) {
    Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

void TransformExtensions::SetLocalZ(Transform* t, float z) {
    Vector3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
}

Vector3 TransformExtensions::GetScale(const Transform* t) { return t->localScale(); }
float TransformExtensions::GetScaleX(const Transform* t) { return t->localScale().x; }
float TransformExtensions::GetScaleY(const Transform* t) { return t->localScale().y; }
void TransformExtensions::SetScale(Transform* t, float s) { t->SetLocalScale({s, s, s}); }
void TransformExtensions::SetScale(Transform* t, const Vector3& scale) { t->SetLocalScale(scale); }
// z is overwritten with 1, not kept; SetScaleX and SetScaleY leave the other components as they
// are.
void TransformExtensions::SetScale(Transform* t, float x, float y) { t->SetLocalScale({x, y, 1.0f}); }

void TransformExtensions::SetScaleX(Transform* t, float x) {
    Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}

void TransformExtensions::SetScaleY(Transform* t, float y) {
    Vector3 s = t->localScale();
    s.y = y;
    t->SetLocalScale(s);
}

Vector3 TransformExtensions::GetRotation(const Transform* t) { return t->eulerAngles(); }

void TransformExtensions::SetRotation(Transform* t, const Vector3& euler, Space space) {
    if (space == Space::Self)
        t->SetLocalEulerAngles(euler);
    else
        t->SetEulerAngles(euler);
}

float TransformExtensions::GetRotation2D(const Transform* t, Space space) {
    float z = space == Space::Self ? t->localEulerAngles().z : t->eulerAngles().z;
    // Angles from 180 up become negative: 270 reads as -90 and 180 as -180, while 179 stays. An
    // angle set as -90 therefore reads back as about -90.
    return z >= 180.0f ? z - 360.0f : z;
}

void TransformExtensions::SetRotation2D(Transform* t, float angle, Space space) {
    // The quaternion replaces the whole rotation, so an earlier tilt about x or y is lost.
    platform::Quaternion q = platform::Quaternion::Euler(0.0f, 0.0f, angle);
    if (space == Space::Self)
        t->SetLocalRotation(q);
    else
        t->SetRotation(q);
}
