/*
 * Checks the shortcuts that read and write a transform's position, rotation and scale. A child
 * under a moved and turned parent makes world and local values differ, so a helper working in the
 * wrong space gives a wrong number. Where no Space is passed, position and rotation are expected
 * in world space. Single-axis setters must leave the other axes alone.
 */
#include <gtest/gtest.h>

#include "core/TransformExtensions.h"
#include "tests/core/CoreTestSupport.h"

using namespace platform;

namespace {

class CoreTransformExtensions : public core_test::CoreTest {};

TEST_F(CoreTransformExtensions, Rotation2DMapsToMinus180UpToBelow180) {
    Transform* t = GameObject::Create("Spinner")->transform();
    // Angles from 180 upwards come back less 360, so 270 reads as -90 and 180 itself as -180.
    const std::pair<float, float> cases[] = {{0, 0}, {90, 90}, {179, 179}, {180, -180}, {270, -90}, {359, -1}};
    for (const auto& [z, expected] : cases) {
        t->SetEulerAngles({0, 0, z});
        EXPECT_NEAR(TransformExtensions::GetRotation2D(t), expected, 1e-3f) << z;
    }
    TransformExtensions::SetRotation2D(t, -90);
    // GetRotation does not apply that mapping, so the -90 just written reads as 270.
    EXPECT_NEAR(TransformExtensions::GetRotation(t).z, 270, 1e-3f);
}

TEST_F(CoreTransformExtensions, WorldAndLocalFramesUnderAParent) {
    Transform* parent = GameObject::Create("Popup")->transform();
    // A quarter turn plus an offset makes every world value of the child differ from its local one
    // in a way that is easy to work out.
    parent->SetPosition({10, 5, 0});
    parent->SetEulerAngles({0, 0, 90});
    Transform* child = GameObject::Create("Panel")->transform();
    child->SetParent(parent, false);

    TransformExtensions::SetRotation2D(child, 45, Space::Self);
    EXPECT_NEAR(TransformExtensions::GetRotation2D(child, Space::Self), 45, 1e-3f);
    // World rotation is the parent's 90 plus the local 45.
    EXPECT_NEAR(TransformExtensions::GetRotation2D(child), 135, 1e-3f);
    TransformExtensions::SetRotation(child, {0, 0, 30});
    // Setting 30 in world space needs a local angle of 30 - 90 = -60.
    EXPECT_NEAR(TransformExtensions::GetRotation2D(child, Space::Self), -60, 1e-3f);

    TransformExtensions::SetPosition(child, {1, 0, 0}, Space::Self);
    // The parent's quarter turn takes the local (1, 0, 0) to (0, 1, 0), and its position (10, 5,
    // 0) is then added.
    EXPECT_EQ(TransformExtensions::GetPosition(child), Vector3(10, 6, 0));
    // SetX changes the world x. In the parent's turned frame that is a move along local y, so the
    // helper cannot simply overwrite the local x.
    TransformExtensions::SetX(child, 3);
    EXPECT_EQ(TransformExtensions::GetPosition(child), Vector3(3, 6, 0)) << "y and z kept";
    TransformExtensions::SetY(child, -2);
    EXPECT_EQ(TransformExtensions::GetPosition(child), Vector3(3, -2, 0));
    TransformExtensions::SetPosition(child, 1, 2, 3);
    EXPECT_EQ(TransformExtensions::GetPosition(child), Vector3(1, 2, 3));
    EXPECT_NEAR(TransformExtensions::GetPosX(child), 1, 1e-5f);
    EXPECT_NEAR(TransformExtensions::GetPosY(child), 2, 1e-5f);

    TransformExtensions::SetLocalPosition(child, {1, 2, 3});
    TransformExtensions::SetLocalX(child, 7);
    TransformExtensions::SetLocalZ(child, 9);
    // The local setters ignore the parent, so these values come back just as written.
    EXPECT_EQ(child->localPosition(), Vector3(7, 2, 9));
    TransformExtensions::SetLocalY(child, 4);
    EXPECT_EQ(TransformExtensions::GetLocalPosY(child), 4);
}

TEST_F(CoreTransformExtensions, ScaleShortcutsAreLocal) {
    Transform* t = GameObject::Create("Icon")->transform();
    TransformExtensions::SetScale(t, 2.0f);
    EXPECT_EQ(TransformExtensions::GetScale(t), Vector3(2, 2, 2));
    TransformExtensions::SetScale(t, 3.0f, 4.0f);
    // The two-number form sets z to 1 instead of keeping the 2 from the uniform scale before it.
    EXPECT_EQ(t->localScale(), Vector3(3, 4, 1));
    TransformExtensions::SetScaleX(t, 5);
    TransformExtensions::SetScaleY(t, 6);
    EXPECT_EQ(TransformExtensions::GetScaleX(t), 5);
    EXPECT_EQ(TransformExtensions::GetScaleY(t), 6);
    TransformExtensions::SetScale(t, Vector3(1, 2, 3));
    EXPECT_EQ(t->localScale(), Vector3(1, 2, 3));
}

}  // namespace
