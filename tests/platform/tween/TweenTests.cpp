/*
 * Checks the ease curves by direct calls, and the tweens by running engine frames of 1/60 s and
 * reading back the objects they change. A tween test builds its objects, starts tweens or a
 * sequence on them, runs a number of frames worked out from the durations, then looks at values,
 * callback logs and handles. Callbacks write to locals of the test by reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

struct EaseCase {
    EaseType type;
    float t;
    float expected;
};

TEST(EaseTest, TableOfValues) {
    // The last two rows lie outside 0 to 1 and show that t is clamped first: unclamped, InQuad at
    // -1 would give 1, not 0. The InOut curves are two halves, so InOutQuad gives 2 * 0.25 * 0.25
    // = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75.
    const EaseCase cases[] = {
        {EaseType::Linear, 0.25f, 0.25f},     {EaseType::InQuad, 0.5f, 0.25f},
        {EaseType::OutQuad, 0.5f, 0.75f},     {EaseType::InOutQuad, 0.25f, 0.125f},
        {EaseType::InOutQuad, 0.75f, 0.875f}, {EaseType::InCubic, 0.5f, 0.125f},
        {EaseType::OutCubic, 0.5f, 0.875f},   {EaseType::InOutSine, 0.5f, 0.5f},
        {EaseType::InOutSine, 0.25f, 0.14644661f}, {EaseType::InSine, 0.5f, 0.29289323f},
        {EaseType::OutSine, 0.5f, 0.70710677f},    {EaseType::OutBack, 0.5f, 1.0876975f},
        {EaseType::InBack, 0.5f, -0.0876975f},     {EaseType::OutBounce, 0.5f, 0.765625f},
        {EaseType::OutBounce, 0.2f, 0.3025f},      {EaseType::InBounce, 0.5f, 0.234375f},
        {EaseType::OutExpo, 0.5f, 0.96875f},       {EaseType::InCirc, 0.6f, 0.2f},
        {EaseType::Linear, 1.5f, 1.0f},            {EaseType::InQuad, -1.0f, 0.0f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-5f) << "type " << (int)c.type << " t " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The casts walk the enum by number from 0, so a curve numbered after InOutBounce would go
    // unchecked until this bound is moved.
    for (int i = 0; i <= (int)EaseType::InOutBounce; ++i) {
        EXPECT_NEAR(Ease((EaseType)i, 0.0f), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(Ease((EaseType)i, 1.0f), 1.0f, 1e-5f) << i;
    }
}

class TweenTest : public testing_support::EngineTest {};

TEST_F(TweenTest, FirstFrameStepsWithThatFramesDelta) {
    GameObject* go = GameObject::Create("Mover");
    Tween t = DOMoveX(go->transform(), 1.0f, 1.0f).SetEase(EaseType::Linear);
    go->transform()->SetPosition({0.5f, 0, 0});  // changed after the tween was made, before its first step
    Frames(1);
    // The start is read at the first step, so the way left is 0.5 and one frame covers 0.5 / 60. A
    // start taken at creation would give 1 / 60, and a first frame without a step would leave 0.5.
    EXPECT_NEAR(go->transform()->position().x, 0.5f + 0.5f / 60.0f, 1e-5f);
    Frames(59);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 1.0f);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, SequenceEndsOnItsSummedDurationWithoutDrift) {
    GameObject* go = GameObject::Create("Seq");
    std::vector<std::string> order;
    Sequence s = DOTween::MakeSequence(go);
    s.Append(DOMoveX(go->transform(), 1.0f, 0.5f).OnComplete([&] { order.push_back("a"); }));
    // Join starts beside the tween appended before it, at 0 s, and adds nothing to the length. The
    // parts sum to 0.5 + 0.3 + 0.7 = 1.5 s, with the callback at 0.8 s.
    s.Join(DOScale(go->transform(), 2.0f, 0.25f).OnComplete([&] { order.push_back("join"); }));
    s.AppendInterval(0.3f);
    s.AppendCallback([&] { order.push_back("callback"); });
    s.Append(DOMoveX(go->transform(), 3.0f, 0.7f).OnComplete([&] { order.push_back("b"); }));
    s.OnComplete([&] { order.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);

    // 1.5 s at 1/60 s is 90 frames: done in frame 90, not 91.
    Frames(89);
    EXPECT_TRUE(s.IsActive());
    Frames(1);
    EXPECT_FALSE(s.IsActive());
    // Ordered by end time: the join ends at 0.25 s, before the move it was joined to at 0.5 s. The
    // sequence's own callback comes after that of its last part.
    EXPECT_EQ(order, (std::vector<std::string>{"join", "a", "callback", "b", "done"}));
    EXPECT_FLOAT_EQ(go->transform()->position().x, 3.0f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
}

TEST_F(TweenTest, LeftoverOfOneLoopCarriesIntoTheNext) {
    GameObject* go = GameObject::Create("Loop");
    int loops = 0;
    Sequence s = DOTween::MakeSequence(go);
    // Each pass takes six frames. Time past the end of a pass has to count for the next one, or
    // rounding could push the ends a frame late and the count would fall short of ten.
    s.AppendInterval(0.1f).AppendCallback([&] { ++loops; });
    s.SetLoops(-1);
    Frames(60);  // 1 s of 0.1 s loops: exactly ten, no loop lost to rounding
    EXPECT_EQ(loops, 10);
}

TEST_F(TweenTest, YoyoLoopsRunBackAndIncrementalLoopsStack) {
    GameObject* a = GameObject::Create("Yoyo");
    GameObject* b = GameObject::Create("Incremental");
    DOMoveX(a->transform(), 1.0f, 0.5f).SetEase(EaseType::Linear).SetLoops(2, LoopType::Yoyo);
    DOMoveX(b->transform(), 1.0f, 0.5f).SetEase(EaseType::Linear).SetLoops(3, LoopType::Incremental);
    Frames(45);  // 0.75 s
    // At 0.75 s both are halfway through their second loop: the yoyo is on its way from 1 back to
    // 0, the incremental one from 1 to 2.
    EXPECT_NEAR(a->transform()->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b->transform()->position().x, 1.5f, 1e-5f);
    Frames(45);
    EXPECT_NEAR(a->transform()->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(b->transform()->position().x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, ClocksAtTimeScaleZero) {
    GameObject* go = GameObject::Create("Popup");
    CanvasGroup* group = go->AddComponent<CanvasGroup>();
    float game = 0;
    DOFade(group, 0.0f, 1.0f).SetEase(EaseType::Linear).SetUpdate(true);
    DOVirtual::Float(go, 0.0f, 1.0f, 1.0f, [&](float v) { game = v; }).SetEase(EaseType::Linear);
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);  // real time runs during the pause
    EXPECT_EQ(game, 0.0f);                   // game time is frozen
    Time::SetTimeScale(1.0f);
    Frames(30);
    // Also shows that the float tween was alive during the pause: a callback that did not run at
    // all would have passed the check for 0 above.
    EXPECT_NEAR(game, 0.5f, 1e-5f);
}

TEST_F(TweenTest, FadesReachEveryColouredKind) {
    GameObject* go = GameObject::Create("Kinds");
    Text* text = go->AddComponent<Text>();
    Image* image = go->AddComponent<Image>();
    SpriteRenderer* sprite = go->AddComponent<SpriteRenderer>();
    DOFade(text, 0.0f, 0.5f);
    DOFade(image, 0.25f, 0.5f);
    DOFade(sprite, 0.0f, 0.5f);
    DOFillAmount(image, 0.0f, 0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(text->color.r, 50.0f / 255.0f);  // only alpha moves
}

TEST_F(TweenTest, DestroyedOwnerDropsTweenAndCallbacks) {
    GameObject* owner = GameObject::Create("Owner");
    GameObject* moved = GameObject::Create("Moved");
    int calls = 0;
    Tween delayed = DOVirtual::DelayedCall(owner, 0.1f, [&] { ++calls; });
    // Moves one object but belongs to another, so it has to end with the owner although its target
    // lives on.
    Tween move = DOMoveX(moved->transform(), 5.0f, 0.2f).SetOwner(owner).OnComplete([&] { ++calls; });
    Sequence seq = DOTween::MakeSequence(owner);
    seq.AppendInterval(0.1f).AppendCallback([&] { ++calls; });
    Frames(2);
    const float x = moved->transform()->position().x;
    Object::Destroy(owner);
    Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FLOAT_EQ(moved->transform()->position().x, x);
}

TEST_F(TweenTest, KillByTargetOrOwnerAndKillWithComplete) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int completed = 0;
    DOMoveX(a->transform(), 1.0f, 1.0f).OnComplete([&] { ++completed; });
    DOVirtual::DelayedCall(a, 1.0f, [&] { ++completed; });
    Tween kept = DOMoveX(b->transform(), 2.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(1);
    // Kill gives the number of tweens it dropped. The transform matches only the move; the delayed
    // call hangs on the GameObject and needs the second call. Neither runs its callback.
    EXPECT_EQ(DOTween::Kill(a->transform()), 1);
    EXPECT_EQ(DOTween::Kill(a), 1);
    EXPECT_EQ(completed, 0);
    // Kill(true) jumps to the end value and runs OnComplete at once, without a frame.
    kept.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 2.0f);
    Frames(70);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(DOTween::TweensCount(), 0);
}

}  // namespace
