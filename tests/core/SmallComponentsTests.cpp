/*
 * Runs small components through simulated frames and checks what they did to their objects. The
 * timer tests step game time past chosen moments and look at activeSelf just before and just after
 * a wait should end. The rotation test compares each object with an angle computed from the number
 * of physics steps taken. The remaining tests check opening a URL, the level of a debug log line,
 * and creation by type name with fields filled from JSON.
 */
#include <gtest/gtest.h>

#include "core/CheckTimeUI.h"
#include "core/CoreComponents.h"
#include "core/SmallComponents.h"
#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "tests/core/CoreTestSupport.h"

using namespace platform;

namespace {

// RunUntil's 1e-9 slack keeps a time sum that rounds just below the target from costing one more
// frame.
class CoreSmallComponents : public core_test::CoreTest {
protected:
    // Steps frames until `seconds` of game time have passed since the test began.
    void RunUntil(double seconds) {
        while (Time::timeAsDouble() + 1e-9 < seconds) Frames(1);
    }
};

TEST_F(CoreSmallComponents, SetInActiveAfterTimeRestartsItsWaitOnEveryEnable) {
    GameObject* arrow = Inactive("Arrow");
    arrow->AddComponent<SetInActiveAfterTime>()->secondsToWait = 1;
    arrow->SetActive(true);  // wait until 1.0

    RunUntil(0.5);
    arrow->SetActive(false);  // cancels it
    RunUntil(0.8);
    arrow->SetActive(true);  // a new wait until 1.8
    // By 1.5 the first wait, due at 1.0, would have fired, while the one begun at 0.8 still runs.
    RunUntil(1.5);
    EXPECT_TRUE(arrow->activeSelf()) << "the first wait no longer counts";
    RunUntil(1.9);
    EXPECT_FALSE(arrow->activeSelf());

    arrow->SetActive(true);  // and once more from this enable
    // Enabled at about 1.9, the object is due to go at about 2.9, so 2.5 and 3.0 lie on either
    // side.
    RunUntil(2.5);
    EXPECT_TRUE(arrow->activeSelf());
    RunUntil(3.0);
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(CoreSmallComponents, OnDemandWaitsStartOnlyByCallAndDeactivationCancelsThemAll) {
    GameObject* arrow = GameObject::Create("Arrow");
    auto* timer = arrow->AddComponent<SetInActiveAfterTimeOnDemand>();
    timer->secondsToWait = 1;
    RunUntil(2);
    EXPECT_TRUE(arrow->activeSelf()) << "nothing starts on enable";

    timer->StartTimer();  // until 3.0
    RunUntil(2.5);
    timer->StartTimer();  // until 3.5
    // Only the first wait has run out here, and that is enough to deactivate the object.
    RunUntil(3.1);
    EXPECT_FALSE(arrow->activeSelf());
    arrow->SetActive(true);
    // The second wait was due at 3.5, so still being active at 4.5 also shows that enabling
    // started no new one.
    RunUntil(4.5);
    EXPECT_TRUE(arrow->activeSelf()) << "the second wait went with the deactivation";
}

TEST_F(CoreSmallComponents, RotateObjectSpinsEveryPhysicsStep) {
    struct Case {
        RotateObject::AxisType axis;
        RotateObject::RotateType direction;
        Vector3 perSecond;  // degrees about x, y, z
    };
    using A = RotateObject::AxisType;
    using R = RotateObject::RotateType;
    // An axis type does not turn about the axis of the same letter: X turns about z, Y about x and
    // Z about y. LEFT and RIGHT have opposite signs, and a value outside the enumeration must give
    // no turn.
    const Case cases[] = {
        {A::X, R::LEFT, {0, 0, 100}},  {A::X, R::RIGHT, {0, 0, -100}}, {A::Y, R::LEFT, {-100, 0, 0}},
        {A::Y, R::RIGHT, {100, 0, 0}}, {A::Z, R::LEFT, {0, -100, 0}},  {A::Z, R::RIGHT, {0, 100, 0}},
        {static_cast<A>(7), R::LEFT, {0, 0, 0}},
    };
    std::vector<RotateObject*> spinners;
    for (const Case& c : cases) {
        auto* r = GameObject::Create("Prop")->AddComponent<RotateObject>();
        r->axisType = c.axis;
        r->rotateType = c.direction;
        spinners.push_back(r);
    }
    Frames(30);
    // The step count is read from the engine because physics steps do not match frames one to one.
    const auto steps = static_cast<float>(engine().time().physicsStepCount);
    ASSERT_GT(steps, 0);
    for (std::size_t i = 0; i < spinners.size(); ++i) {
        // At 100 degrees per second and 0.02 s per step, each step adds 2 degrees.
        Quaternion expected = Quaternion::Euler(cases[i].perSecond * (0.02f * steps));
        EXPECT_LT(Quaternion::Angle(spinners[i]->transform()->localRotation(), expected), 0.01f) << "case " << i;
    }
}

TEST_F(CoreSmallComponents, OpenUrlAndTDebug) {
    GameObject::Create("Button")->AddComponent<OpenUrl>()->OpenURL("https://example.org/privacy");
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "https://example.org/privacy");

    // TDebug::Log writes at Error level although the text is plain information.
    TDebug::Log("remote config: 3 values");
    EXPECT_TRUE(log.Contains("remote config: 3 values", LogLevel::Error));
}

TEST_F(CoreSmallComponents, RegisteredForTemplatesWithTheirFields) {
    ComponentRegistry registry;
    RegisterCoreComponents(registry);
    for (const char* name :
         {"CheckTimeUI", "RotateObject", "SetInActiveAfterTime", "SetInActiveAfterTimeOnDemand", "OpenUrl"}) {
        std::unique_ptr<Component> c = registry.Create(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->TypeName(), name);
    }
    auto spinner = registry.Create("RotateObject");
    // Enumerations are stored as numbers in the JSON: axisType 2 is Z and rotateType 0 is LEFT.
    EXPECT_TRUE(Json::FromJson(R"({"rotateSpeed":45,"axisType":2,"rotateType":0})", *spinner));
    auto* r = dynamic_cast<RotateObject*>(spinner.get());
    EXPECT_EQ(r->rotateSpeed, 45);
    EXPECT_EQ(r->axisType, RotateObject::AxisType::Z);
    EXPECT_EQ(r->rotateType, RotateObject::RotateType::LEFT);
}

}  // namespace
