/*
 * Compares a child's world and local positions, bit by bit, with the same formulas written out in
 * full. For each mix of parent rotation, offset and scale it sets the child's local position and
 * reads the world one, then sets the world position and reads the local one back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/object/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

using TransformTest = testing_support::EngineTest;

// Float equality would take 0.0 and -0.0 as equal and a NaN as unequal to itself; comparing the
// bits tells the zeros apart and lets equal NaNs match.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A child's world position and its way back through an unturned parent come out bit for bit as
// the full rotation product gives them, signs of zero, infinities and NaNs included, whether the
// parent's identity is stored with positive or negative zeros.
TEST_F(TransformTest, AnUnturnedParentGivesTheFullProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1e-40f lies below the smallest normal float, so flushing such values to zero would show.
    const Vector3 points[] = {{0.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}, {-0.0f, 2.5f, -3.0f}, {1e-40f, -1e-40f, 0.0f},
                              {inf, 1.0f, -0.0f},  {-0.0f, nan, 1.0f},     {0.1f, 0.2f, 0.3f}};
    const Quaternion identities[] = {Quaternion(0.0f, 0.0f, 0.0f, 1.0f), Quaternion(-0.0f, -0.0f, -0.0f, 1.0f)};
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    auto expectSame = [](const Vector3& got, const Vector3& want) {
        EXPECT_EQ(Bits(got.x), Bits(want.x));
        EXPECT_EQ(Bits(got.y), Bits(want.y));
        EXPECT_EQ(Bits(got.z), Bits(want.z));
    };
    for (const Quaternion& q : identities)
        for (const Vector3& offset : {Vector3(0.0f, 0.0f, 0.0f), Vector3(-0.0f, -0.0f, -0.0f), Vector3(1.5f, -2.0f, 0.25f)})
            for (const Vector3& scale : {Vector3(1, 1, 1), Vector3(-1, 0.5f, 2)})
                for (const Vector3& p : points) {
                    Transform* t = parent->transform();
                    t->SetLocalRotation(q);
                    t->SetLocalPosition(offset);
                    t->SetLocalScale(scale);
                    child->transform()->SetLocalPosition(p);
                    // For example, point (0.1, 0.2, 0.3) with scale (-1, 0.5, 2) and offset (1.5,
                    // -2, 0.25) gives about (1.4, -1.9, 0.85).
                    expectSame(child->transform()->position(), q * Vector3::Scale(scale, p) + offset);
                    // The way back undoes the steps in reverse order: offset, rotation, then
                    // scale.
                    const Vector3 back = Quaternion::Inverse(q) * (p - offset);
                    auto safe = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
                    child->transform()->SetPosition(p);
                    expectSame(child->transform()->localPosition(),
                               Vector3(safe(back.x, scale.x), safe(back.y, scale.y), safe(back.z, scale.z)));
                }
}

}  // namespace
