#pragma once
// Shortcuts over a transform used by popups and animated widgets. `space` selects the world
// frame or the transform's own local frame (Space::Self).
#include "platform/math/Math.h"
#include "platform/object/Transform.h"

struct TransformExtensions {
    using Space = platform::Space;
    using Vector3 = platform::Vector3;

    static Vector3 GetPosition(const platform::Transform* t);
    static float GetPosX(const platform::Transform* t);
    static float GetPosY(const platform::Transform* t);
    static float GetLocalPosY(const platform::Transform* t);

    static void SetPosition(platform::Transform* t, const Vector3& pos, Space space = Space::World);
    static void SetPosition(platform::Transform* t, float x, float y, float z);
    // World x or y replaced, the other components kept.
    static void SetX(platform::Transform* t, float x);
    static void SetY(platform::Transform* t, float y);

    static void SetLocalPosition(platform::Transform* t, const Vector3& pos);
    static void SetLocalX(platform::Transform* t, float x);
    static void SetLocalY(platform::Transform* t, float y);
    static void SetLocalZ(platform::Transform* t, float z);

    // Local scale.
    static Vector3 GetScale(const platform::Transform* t);
    static float GetScaleX(const platform::Transform* t);
    static float GetScaleY(const platform::Transform* t);
    static void SetScale(platform::Transform* t, float s);  // (s, s, s)
    static void SetScale(platform::Transform* t, const Vector3& scale);
    static void SetScale(platform::Transform* t, float x, float y);  // (x, y, 1)
    static void SetScaleX(platform::Transform* t, float x);
    static void SetScaleY(platform::Transform* t, float y);

    // World rotation as Euler degrees, each in [0, 360).
    static Vector3 GetRotation(const platform::Transform* t);
    static void SetRotation(platform::Transform* t, const Vector3& euler, Space space = Space::World);
    // The z angle in degrees mapped to [-180, 180).
    static float GetRotation2D(const platform::Transform* t, Space space = Space::World);
    // A rotation of `angle` degrees about z only.
    static void SetRotation2D(platform::Transform* t, float angle, Space space = Space::World);
};
