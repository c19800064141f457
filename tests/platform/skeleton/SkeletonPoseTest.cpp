#include <gtest/gtest.h>

#include "tests/platform/skeleton/SkeletonTestSupport.h"

namespace skeleton_test {
namespace {

class SkeletonPoseTest : public SkeletonFixture {
protected:
    SkeletonPoseTest() : data(Soldier()) {}
    std::shared_ptr<const SkeletonData> data;

    static const Attachment* Shown(Skeleton& s, std::string_view slot) { return s.FindSlot(slot)->attachment(); }
    static std::string SpriteIn(Skeleton& s, std::string_view slot) {
        const Attachment* a = Shown(s, slot);
        return a ? a->sprite : "(none)";
    }
};

TEST_F(SkeletonPoseTest, WorldTransformsComposeDownTheParentChainAndMirror) {
    struct Case {
        float scaleX, scaleY, x;
        const char* bone;
        Vector2 position;
        float rotation;
    };
    const Case cases[] = {
        {1, 1, 0, "root", {0, 0}, 0},
        {1, 1, 0, "hip", {0, 1}, 0},
        {1, 1, 0, "arm", {0.5f, 1.25f}, 90},
        {1, 1, 0, "hand", {0.25f, 2.25f}, 120},
        // Mirrored left to right: x changes sign, angles reflect about the vertical.
        {-1, 1, 0, "hip", {0, 1}, 180},
        {-1, 1, 0, "arm", {-0.5f, 1.25f}, 90},
        {-1, 1, 0, "hand", {-0.25f, 2.25f}, 60},
        // Upside down, and moved: the skeleton's position offsets every bone.
        {1, -1, 0, "hand", {0.25f, -2.25f}, -120},
        {2, 2, 3, "hand", {3.5f, 4.5f}, 120},
    };
    Skeleton skeleton(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bone) + " at scale " + std::to_string(c.scaleX) + ", " + std::to_string(c.scaleY));
        skeleton.scaleX = c.scaleX;
        skeleton.scaleY = c.scaleY;
        skeleton.x = c.x;
        skeleton.UpdateWorldTransform();
        const Bone* bone = skeleton.FindBone(c.bone);
        ASSERT_NE(bone, nullptr);
        EXPECT_NEAR(bone->worldX(), c.position.x, 1e-5f);
        EXPECT_NEAR(bone->worldY(), c.position.y, 1e-5f);
        EXPECT_NEAR(Mathf::DeltaAngle(bone->WorldRotationX(), c.rotation), 0.0f, 1e-3f);
    }
    EXPECT_EQ(skeleton.FindBone("nope"), nullptr);
}

TEST_F(SkeletonPoseTest, ADeferredWorldTransformReadsAsOfWhenItWasDeferred) {
    Skeleton eager(data), lazy(data);
    for (Skeleton* s : {&eager, &lazy}) {
        s->scaleX = 2;
        s->x = 3;
    }
    eager.UpdateWorldTransform();
    lazy.DeferWorldTransform();
    // Moving and mirroring the skeleton after the deferral changes nothing a reader sees.
    lazy.scaleX = -1;
    lazy.x = -7;
    const Bone& a = *eager.FindBone("hand");
    const Bone& b = *lazy.FindBone("hand");
    EXPECT_EQ(a.worldX(), b.worldX());
    EXPECT_EQ(a.worldY(), b.worldY());
    EXPECT_EQ(a.a(), b.a());
    EXPECT_EQ(a.d(), b.d());

    // Setting the bones to the setup pose first computes what was deferred, from the pose before.
    Skeleton posed(data), deferred(data);
    for (Skeleton* s : {&posed, &deferred}) s->FindBone("arm")->rotation = 30;
    posed.UpdateWorldTransform();
    deferred.DeferWorldTransform();
    deferred.SetBonesToSetupPose();
    EXPECT_EQ(deferred.FindBone("hand")->worldX(), posed.FindBone("hand")->worldX());
    EXPECT_EQ(deferred.FindBone("hand")->worldY(), posed.FindBone("hand")->worldY());
    EXPECT_FLOAT_EQ(deferred.FindBone("arm")->rotation, 90.0f);
}

// World values are computed when first read, yet read as computing them at the call would
// have given: local values changed after the call (through bones handed out before or after
// it) reach no world value until the next UpdateWorldTransform.
TEST_F(SkeletonPoseTest, WorldValuesReadAsOfTheTransformCallWhateverTheLocalsDoAfter) {
    Skeleton read(data), unread(data);
    for (Skeleton* s : {&read, &unread}) {
        s->FindBone("arm")->rotation = 30;
        s->UpdateWorldTransform();
    }
    const Vector2 hand = read.FindBone("hand")->worldPosition();  // computed now
    const float armA = read.FindBone("arm")->a();
    for (Skeleton* s : {&read, &unread}) {
        s->FindBone("arm")->rotation = 60;
        s->FindBone("hip")->x = 2;
    }
    EXPECT_EQ(unread.FindBone("hand")->worldPosition(), hand);
    EXPECT_EQ(unread.FindBone("arm")->a(), armA);
    EXPECT_EQ(read.FindBone("hand")->worldPosition(), hand);

    // A deferred transform, then the bones handed out and changed before anything is read.
    Skeleton eager(data), lazy(data);
    eager.UpdateWorldTransform();
    const Vector2 setupHand = eager.FindBone("hand")->worldPosition();
    lazy.DeferWorldTransform();
    Bone& hip = *lazy.FindBone("hip");
    hip.y = 5;
    EXPECT_EQ(lazy.FindBone("hand")->worldPosition(), setupHand);
    // One bone updated on its own takes its new locals; the others keep theirs.
    hip.UpdateWorldTransform();
    EXPECT_EQ(hip.worldY(), 5.0f);
    EXPECT_EQ(lazy.FindBone("hand")->worldPosition(), setupHand);
    lazy.UpdateWorldTransform();
    EXPECT_FLOAT_EQ(lazy.FindBone("hand")->worldY(), setupHand.y + 4.0f);
}

TEST_F(SkeletonPoseTest, FlipXSetsTheSignOfScaleXAndPointsMapBothWays) {
    Skeleton skeleton(data);
    skeleton.scaleX = 1.5f;
    skeleton.SetFlipX(true);
    EXPECT_TRUE(skeleton.flipX());
    EXPECT_FLOAT_EQ(skeleton.scaleX, -1.5f);
    skeleton.SetFlipX(true);
    EXPECT_FLOAT_EQ(skeleton.scaleX, -1.5f);
    skeleton.SetFlipX(false);
    EXPECT_FLOAT_EQ(skeleton.scaleX, 1.5f);

    skeleton.scaleX = 1.0f;
    skeleton.UpdateWorldTransform();
    const Bone& hand = *skeleton.FindBone("hand");
    EXPECT_NEAR(hand.WorldScaleX(), 2.0f, 1e-5f);
    EXPECT_NEAR(hand.WorldScaleY(), 1.0f, 1e-5f);
    // One unit along the hand's own x: its world scale 2, at 120 degrees.
    Vector2 tip = hand.LocalToWorld({1, 0});
    EXPECT_NEAR(tip.x, 0.25f - 1.0f, 1e-5f);
    EXPECT_NEAR(tip.y, 2.25f + 1.7320508f, 1e-5f);
    Vector2 back = hand.WorldToLocal(tip);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

TEST_F(SkeletonPoseTest, SetupPoseRestoresBonesAndSlots) {
    Skeleton skeleton(data);
    Bone& arm = *skeleton.FindBone("arm");
    arm.rotation = 10;
    arm.x = 4;
    arm.scaleY = 3;
    skeleton.FindSlot("weapon")->color = Color::clear;
    ASSERT_TRUE(skeleton.SetAttachment("weapon", "spear"));

    skeleton.SetBonesToSetupPose();
    EXPECT_FLOAT_EQ(arm.rotation, 90.0f);
    EXPECT_FLOAT_EQ(arm.x, 0.5f);
    EXPECT_FLOAT_EQ(arm.scaleY, 1.0f);
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "spear");  // slots untouched

    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "sword");
    EXPECT_EQ(skeleton.FindSlot("weapon")->color, Color(1, 0, 0, 128.0f / 255.0f));
}

TEST_F(SkeletonPoseTest, SkinsSwapAttachmentsOfTheSameNameAndFallBackToTheDefaultSkin) {
    Skeleton skeleton(data);
    EXPECT_EQ(skeleton.skin(), nullptr);
    EXPECT_EQ(SpriteIn(skeleton, "body"), "Units/Body");
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "sword");
    EXPECT_EQ(Shown(skeleton, "helm"), nullptr);
    EXPECT_EQ(Shown(skeleton, "root"), nullptr);

    ASSERT_TRUE(skeleton.SetSkin("gold"));
    EXPECT_EQ(skeleton.skin()->name(), "gold");
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "GoldSword");
    EXPECT_EQ(SpriteIn(skeleton, "body"), "Units/Body");  // only the default skin has one
    EXPECT_EQ(Shown(skeleton, "helm"), nullptr);          // no setup attachment to swap

    std::string error;
    ASSERT_TRUE(skeleton.SetAttachment("helm", "crown", &error)) << error;
    EXPECT_EQ(SpriteIn(skeleton, "helm"), "crown");
    ASSERT_TRUE(skeleton.SetAttachment("root", "StarEnemy"));  // found in the default skin
    EXPECT_EQ(Shown(skeleton, "root")->type, AttachmentType::Point);

    // Changing skin swaps what the old skin showed; the crown of "cap" replaces gold's.
    ASSERT_TRUE(skeleton.SetSkin("cap"));
    EXPECT_EQ(SpriteIn(skeleton, "helm"), "CapCrown");
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "GoldSword");  // "cap" has no sword: kept

    // An unknown skin changes nothing.
    EXPECT_FALSE(skeleton.SetSkin("silver"));
    EXPECT_TRUE(log.Contains("no skin 'silver'", LogLevel::Warning));
    EXPECT_EQ(skeleton.skin()->name(), "cap");

    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "sword");
    EXPECT_EQ(Shown(skeleton, "helm"), nullptr);
}

TEST_F(SkeletonPoseTest, SetAttachmentClearsWithAnEmptyNameAndRefusesUnknownNames) {
    Skeleton skeleton(data);
    struct Case {
        const char* slot;
        const char* attachment;
        bool ok;
        const char* error;
        const char* shownAfter;  // sprite in the slot afterwards, "(none)" when empty
    };
    const Case cases[] = {
        {"weapon", "spear", true, "", "spear"},
        {"weapon", "crown", false, "Attachment not found: crown, for slot: weapon", "spear"},
        {"helm", "crown", false, "Attachment not found: crown, for slot: helm", "(none)"},
        {"shield", "spear", false, "Slot not found: shield", nullptr},
        {"weapon", "", true, "", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " <- " + c.attachment);
        std::string error;
        EXPECT_EQ(skeleton.SetAttachment(c.slot, c.attachment, &error), c.ok);
        EXPECT_EQ(error, c.error);
        if (c.shownAfter) {
            EXPECT_EQ(SpriteIn(skeleton, c.slot), c.shownAfter);
        }
    }
    EXPECT_EQ(skeleton.GetAttachment("weapon", "sword"), data->defaultSkin()->GetAttachment(2, "sword"));
    EXPECT_EQ(skeleton.GetAttachment("shield", "sword"), nullptr);
}

TEST_F(SkeletonPoseTest, CombinedSkinTakesEachPartAndLaterPartsWin) {
    Skin outfit("outfit");
    outfit.AddSkin(*data->FindSkin("gold"));
    outfit.AddSkin(*data->FindSkin("cap"));
    ASSERT_EQ(outfit.entries().size(), 3u);  // weapon/sword, helm/cap, helm/crown

    Skeleton skeleton(data);
    skeleton.SetSkin(&outfit);
    EXPECT_EQ(skeleton.skin()->name(), "outfit");
    EXPECT_EQ(SpriteIn(skeleton, "weapon"), "GoldSword");
    ASSERT_TRUE(skeleton.SetAttachment("helm", "crown"));
    EXPECT_EQ(SpriteIn(skeleton, "helm"), "CapCrown");
    ASSERT_TRUE(skeleton.SetAttachment("helm", "cap"));

    // The skeleton holds its own copy: changing the outfit later changes nothing shown.
    outfit.Clear();
    EXPECT_NE(skeleton.GetAttachment("helm", "cap"), nullptr);

    // Entries can be removed and replaced one by one.
    Skin one("one");
    one.AddSkin(*data->FindSkin("cap"));
    one.RemoveAttachment(3, "cap");
    one.SetAttachment(3, "crown", data->FindSkin("gold")->GetAttachment(3, "crown"));
    ASSERT_EQ(one.entries().size(), 1u);
    EXPECT_EQ(one.GetAttachment(3, "crown")->sprite, "crown");
    EXPECT_EQ(one.GetAttachment(3, "cap"), nullptr);
}

}  // namespace
}  // namespace skeleton_test
