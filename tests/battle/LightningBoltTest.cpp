// The storm's lightning bolt: the shape of a drawing, its redraw and life, and each chain's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/LightningBolt.h"
#include "platform/math/Quaternion.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Vector3;

// A bolt whose physics step a test takes one at a time.
class SteppedLightning : public Lightning {
public:
    // Runs one physics step of this bolt directly, with no engine frame around it. The tests rely
    // on each call moving the bolt's clocks on by 0.02 s.
    void Step() { FixedUpdate(); }
};

class LightningBoltTest : public testing_support::EngineTest {
protected:
    // gtest builds a new fixture for each test, so this runs before every body. Components are
    // registered before a test creates objects or instantiates templates that need them, and the
    // fixed seed makes each test see the same random shapes on every run.
    LightningBoltTest() {
        platform::ComponentRegistry& registry = platform::ComponentRegistry::Global();
        platform::RegisterPlatformComponents(registry);
        platform::RegisterRenderComponents(registry);
        RegisterLightningComponents(registry);
        platform::Random::InitState(5);
    }

    // Builds the bolt in code rather than from the shipped template, so a test sets any field it
    // cares about before calling BuildChains or Create.
    SteppedLightning* MakeBolt() {
        return platform::GameObject::Create("Bolt")->AddComponent<SteppedLightning>();
    }
    // Looks only at direct children of the bolt and skips those without the component. The
    // pointers are borrowed from the scene, so they must not be kept past a frame that may destroy
    // a chain.
    static std::vector<LineSubLightning*> Chains(Lightning* bolt) {
        std::vector<LineSubLightning*> out;
        for (platform::Transform* child : bolt->transform()->children())
            if (auto* c = child->gameObject()->GetComponent<LineSubLightning>()) out.push_back(c);
        return out;
    }
    // The number of physics steps of 0.02 s after which a float clock reaches `limit`.
    static int StepsToReach(float limit) {
        // Adds step by step instead of dividing, so the sum gathers the same float rounding as a
        // clock fed 0.02f per step; a division could land one step off. For a limit of 0.11, five
        // steps give 0.10 and the sixth gives 0.12, so the result is 6. A limit of zero gives 0.
        float t = 0.0f;
        int n = 0;
        while (t < limit) {
            t += 0.02f;
            ++n;
        }
        return n;
    }
};

// ---------------------------------------------------------------- the shape

TEST_F(LightningBoltTest, FiveRoundsGiveAMainChainOfThirtyTwoJoinedSegments) {
    SteppedLightning* bolt = MakeBolt();
    const Vector3 top{0, 6, 0}, bottom{1, -3, 0};
    for (int drawing = 0; drawing < 5; ++drawing) {
        bolt->BuildChains(top, bottom);
        ASSERT_FALSE(bolt->molniya2.empty());
        const auto& main = bolt->molniya2[0];
        // Each round halves every segment: 1, 2, 4, 8, 16, then 32 after the fifth. The check is
        // fatal because front() and back() below need a chain that is not empty.
        ASSERT_EQ(main.size(), 32u);
        EXPECT_EQ(main.front().startP, top);
        EXPECT_EQ(main.back().endP, bottom);
        // Neighbours must share the very same point, so the comparison is exact. Writing i + 1 <
        // size() also avoids the unsigned wrap that size() - 1 would give on an empty chain.
        for (std::size_t i = 0; i + 1 < main.size(); ++i) EXPECT_EQ(main[i].endP, main[i + 1].startP);
        for (const auto& seg : main) {
            EXPECT_FLOAT_EQ(seg.a, 1.0f);
            EXPECT_FLOAT_EQ(seg.widthLightning, bolt->WidthLightning);
            EXPECT_EQ(seg.startP.z, 0.0f);  // the screen plane
        }
        // Branches: 1 to 16 segments, each generation fainter and thinner.
        for (std::size_t c = 1; c < bolt->molniya2.size(); ++c) {
            const auto& branch = bolt->molniya2[c];
            const std::size_t n = branch.size();
            // A branch is halved only in the rounds left after its birth: one born in round 1 has
            // four rounds to go and ends with 16 segments, one born in round 5 stays at 1.
            EXPECT_TRUE(n == 1 || n == 2 || n == 4 || n == 8 || n == 16) << n;
            // Recovers the generation from the alpha, which is divided by 1.5 each time. An alpha
            // of 0.444 gives log(2.25) / log(1.5) = 2, and rounding removes the float error.
            // Widths must then agree: in generation 2 the main width is divided by 6.25 and the
            // glow width by 2.25.
            const float generations = std::round(std::log(1.0f / branch[0].a) / std::log(1.5f));
            EXPECT_GE(generations, 1.0f);
            EXPECT_NEAR(branch[0].widthLightning, bolt->WidthLightning / std::pow(2.5f, generations), 1e-6f);
            EXPECT_NEAR(branch[0].widthLightning_glow, bolt->WidthLightningGlow / std::pow(1.5f, generations), 1e-6f);
        }
    }
}

TEST_F(LightningBoltTest, BranchCountsFollowTheRoundTheyAreBornIn) {
    SteppedLightning* bolt = MakeBolt();
    bolt->ProbabilityAdditionalLightning = 1.0f;  // a branch at every midpoint
    bolt->BuildChains({0, 5, 0}, {0, -3, 0});
    int sixteen = 0, single = 0;
    for (const auto& chain : bolt->molniya2) {
        if (chain.size() == 16) ++sixteen;
        if (chain.size() == 1) ++single;
    }
    EXPECT_EQ(bolt->molniya2[0].size(), 32u);
    EXPECT_EQ(sixteen, 1);  // born of the single segment of the first round
    EXPECT_GT(single, 0);   // born in the last round
    // A branch leaves from a point of the chain it grew from.
    const auto& first = bolt->molniya2[1];
    bool onMain = false;
    // The midpoint made by the first split stays a joint of the main chain through all later
    // rounds, so the branch's start can be found among the segment ends by exact comparison.
    for (const auto& seg : bolt->molniya2[0]) onMain |= seg.endP == first.front().startP;
    EXPECT_TRUE(onMain);

    // Rebuilding on the same bolt also shows that BuildChains drops the earlier chains: with no
    // branches allowed, the main chain alone remains.
    bolt->ProbabilityAdditionalLightning = 0.0f;
    bolt->BuildChains({0, 5, 0}, {0, -3, 0});
    EXPECT_EQ(bolt->molniya2.size(), 1u);
}

TEST_F(LightningBoltTest, EndsCloserThanATenThousandthStayOnTheirStraightLine) {
    SteppedLightning* bolt = MakeBolt();
    // The ends lie about 0.000005 apart, well under the 0.0001 limit, so midpoints must get no
    // sideways shift in either mode. The y bounds below are inclusive because at this distance
    // halving can round a point onto an end.
    const Vector3 a{2, 1, 0}, b{2, 1.000005f, 0};
    for (Lightning::TypeMode mode : {Lightning::TypeMode::_2D, Lightning::TypeMode::_3D}) {
        bolt->TypeModeLightning = mode;
        bolt->BuildChains(a, b);
        for (const auto& seg : bolt->molniya2[0]) {
            EXPECT_EQ(seg.endP.x, 2.0f);
            EXPECT_EQ(seg.endP.z, 0.0f);
            EXPECT_GE(seg.endP.y, a.y);
            EXPECT_LE(seg.endP.y, b.y);
        }
    }
}

TEST_F(LightningBoltTest, ThreeDimensionalModeLeavesTheScreenPlane) {
    SteppedLightning* bolt = MakeBolt();
    bolt->TypeModeLightning = Lightning::TypeMode::_3D;
    bolt->BuildChains({0, 5, 0}, {0, -3, 0});
    bool offPlane = false;
    // Both ends have z = 0, so any depth must come from the displacement of midpoints. One joint
    // off the plane is enough, since a random shift may leave others close to it.
    for (const auto& seg : bolt->molniya2[0]) offPlane |= std::fabs(seg.endP.z) > 1e-4f;
    EXPECT_TRUE(offPlane);
    EXPECT_EQ(bolt->molniya2[0].size(), 32u);
}

// ---------------------------------------------------------------- redraw and life

TEST_F(LightningBoltTest, RedrawsEveryEleventhOfASecondAndIsGoneExactlyAtItsEnd) {
    SteppedLightning* bolt = MakeBolt();
    // Taken while the object is alive, since the raw bolt pointer can't be used once the object is
    // destroyed. The reference turns false at that point, which the last check uses.
    platform::Ref<platform::GameObject> object(bolt->gameObject());
    bolt->Create({0, 6, 0}, {1, -3, 0});
    EXPECT_TRUE(bolt->HasStart);
    EXPECT_FALSE(bolt->HasEnd);
    std::size_t chains = Chains(bolt).size();
    EXPECT_EQ(chains, bolt->molniya2.size());

    // The loop below stops one step short of this count, so that the ending step can be taken and
    // examined alone.
    const int lifeSteps = StepsToReach(bolt->MaxTimeLifeLightning);
    std::vector<int> redraws;
    float sinceDrawing = 0.0f;
    std::vector<int> expected;
    for (int step = 1; step < lifeSteps; ++step) {
        sinceDrawing += 0.02f;
        // Mirrors the redraw clock: add, compare, then reset to zero rather than subtract the
        // interval. The surplus 0.01 s is dropped, so drawings fall six steps apart, at 6, 12, 18
        // and so on.
        if (sinceDrawing >= bolt->DeltaTimeNextSubLightning) {
            expected.push_back(step);
            sinceDrawing = 0.0f;
        }
        bolt->Step();
        const std::size_t now = Chains(bolt).size();
        // No engine frame runs between these steps, so earlier chains are not cleared away and a
        // rise in the child count marks a new drawing.
        if (now > chains) redraws.push_back(step);
        chains = now;
    }
    EXPECT_EQ(redraws, expected);
    // Two empty lists would compare equal above, so this makes sure that at least one redraw was
    // due, and it protects front() below.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), 6);  // 0.12 s: the first step at least 0.11 s on
    EXPECT_FALSE(bolt->gameObject()->IsDestroying());

    // The last step: gone, with no drawing in it (a drawing restarts the redraw clock).
    const float sinceLast = bolt->deltaTime;
    // Segment 15 ends where the two halves of the main chain meet, the midpoint of the first
    // round. Each drawing shifts it at random, so an unchanged value shows that no new drawing was
    // made.
    const Vector3 midpoint = bolt->molniya2[0][15].endP;
    bolt->Step();
    EXPECT_FLOAT_EQ(bolt->deltaTime, sinceLast + 0.02f);
    EXPECT_EQ(bolt->molniya2[0][15].endP, midpoint);
    EXPECT_FALSE(bolt->HasStart);
    // Destruction is deferred: the object is only marked here, so the bolt can still be read until
    // the next frame removes it.
    EXPECT_TRUE(bolt->gameObject()->IsDestroying());
    Frames(1);
    EXPECT_FALSE(object);
}

// A drawing falls due in the very step the life ends: the bolt ends without it.
TEST_F(LightningBoltTest, TheStepThatEndsTheBoltDrawsNothing) {
    SteppedLightning* bolt = MakeBolt();
    // The redraw clock then runs in step with the life: both are due in the same step.
    bolt->DeltaTimeNextSubLightning = bolt->MaxTimeLifeLightning;
    bolt->Create({0, 6, 0}, {1, -3, 0});
    const int lifeSteps = StepsToReach(bolt->MaxTimeLifeLightning);
    for (int i = 1; i < lifeSteps; ++i) bolt->Step();
    // Confirms that the bolt stands one step before the end with its redraw clock still short of
    // the interval, so the next step is the first in which both fall due.
    ASSERT_LT(bolt->deltaTime, bolt->DeltaTimeNextSubLightning);
    const std::size_t chains = bolt->molniya2.size();
    const Vector3 midpoint = bolt->molniya2[0][15].endP;
    bolt->Step();
    EXPECT_TRUE(bolt->gameObject()->IsDestroying());
    EXPECT_GE(bolt->deltaTime, bolt->DeltaTimeNextSubLightning);  // a drawing would have reset it
    EXPECT_EQ(bolt->molniya2.size(), chains);
    EXPECT_EQ(bolt->molniya2[0][15].endP, midpoint);
}

TEST_F(LightningBoltTest, ALoopingBoltRestartsItsClockInsteadOfEnding) {
    SteppedLightning* bolt = MakeBolt();
    bolt->HasLoop = true;
    bolt->Create({0, 6, 0}, {1, -3, 0});
    const int lifeSteps = StepsToReach(bolt->MaxTimeLifeLightning);
    // Takes the full count of steps, including the one that would end a bolt without the loop
    // flag. The clock must then read exactly zero, with the overshoot past the life not carried
    // over.
    for (int i = 0; i < lifeSteps; ++i) bolt->Step();
    EXPECT_FALSE(bolt->gameObject()->IsDestroying());
    EXPECT_TRUE(bolt->HasStart);
    EXPECT_FLOAT_EQ(bolt->time, 0.0f);
}

TEST_F(LightningBoltTest, LaterDrawingsUseTheMovedEnds) {
    SteppedLightning* bolt = MakeBolt();
    bolt->Create({0, 6, 0}, {1, -3, 0});
    bolt->SetStartPos({5, 7, 0});
    bolt->SetEndPos({6, -3, 0});
    // Six steps reach 0.12 s, the first point past the 0.11 s interval, so the sixth makes the
    // drawing that picks up the moved ends.
    for (int i = 0; i < 6; ++i) bolt->Step();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(bolt->molniya2[0].front().startP, (Vector3{5, 7, 0}));
    EXPECT_EQ(bolt->molniya2[0].back().endP, (Vector3{6, -3, 0}));
}

// ---------------------------------------------------------------- a chain's lines and fade

class LineSubLightningTest : public LightningBoltTest, public ::testing::WithParamInterface<float> {
protected:
    // A fatal assertion can't be used in a function that returns a value, so a failed load is
    // recorded and null is returned. Each caller therefore checks the pointer with ASSERT_NE
    // before using it.
    LineSubLightning* MakeChain() {
        const platform::Template* t = platform::Resources::Load("Lightning/LightningChain");
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        return platform::Resources::Instantiate(t)->GetComponent<LineSubLightning>();
    }
};

TEST_F(LineSubLightningTest, DrawsTheCentreThroughThePointsWithCapsTurnedAlongTheEnds) {
    LineSubLightning* chain = MakeChain();
    ASSERT_NE(chain, nullptr);
    const std::vector<Vector3> points{{0, 0, 0}, {1, -1, 0}, {2, 0, 0}, {3, 1, 0}};
    // After the points and colour come the alpha factor 1.0, the main width 0.2, the glow width
    // 0.3, the full life 0.6, and the sorting layer and order. The checks below trace each of
    // these to the renderers.
    chain->CreateSubLightning(points, platform::Color{0, 0, 1, 1}, 1.0f, 0.2f, 0.3f, 0.6f, "Background", 7);
    ASSERT_TRUE(chain->centerRend && chain->centerRend_glow && chain->startRend && chain->endRend_glow);
    EXPECT_EQ(chain->centerRend->positions, points);
    EXPECT_EQ(chain->centerRend_glow->positions, points);
    EXPECT_EQ(chain->StartPointSp->localPosition(), points.front());
    EXPECT_EQ(chain->EndPointSp_glow->localPosition(), points.back());
    // Caps reach half a line width beyond the chain's end points, in the cap's own space: 0.2 / 2
    // = 0.1 for the main line and 0.3 / 2 = 0.15 for the glow. The start cap extends towards
    // negative x, the end cap towards positive x.
    EXPECT_FLOAT_EQ(chain->startRend->GetPosition(0).x, -0.1f);
    EXPECT_FLOAT_EQ(chain->startRend_glow->GetPosition(0).x, -0.15f);
    EXPECT_FLOAT_EQ(chain->endRend->GetPosition(chain->endRend->positionCount() - 1).x, 0.1f);
    // The first segment points down at 45 degrees, the last up at 45.
    const Vector3 startDir = chain->StartPointSp->localRotation() * Vector3{1, 0, 0};
    const Vector3 endDir = chain->EndPointSp->localRotation() * Vector3{1, 0, 0};
    EXPECT_NEAR(startDir.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(startDir.y, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(endDir.y, std::sqrt(0.5f), 1e-5f);
    for (platform::LineRenderer* main : {chain->startRend.get(), chain->centerRend.get(), chain->endRend.get()}) {
        EXPECT_EQ(main->sortingLayerName, "Background");
        EXPECT_EQ(main->sortingOrder, 7);
        EXPECT_FLOAT_EQ(main->startWidth, 0.2f);
        EXPECT_FLOAT_EQ(main->startColor.a, 2.0f);  // twice the fade, which starts at a
    }
    for (platform::LineRenderer* glow :
         {chain->startRend_glow.get(), chain->centerRend_glow.get(), chain->endRend_glow.get()}) {
        // Glow lines sit one sorting order below the main lines, 7 - 1 = 6. They take the given
        // colour, and their alpha is the fade itself rather than twice it.
        EXPECT_EQ(glow->sortingOrder, 6);
        EXPECT_FLOAT_EQ(glow->endWidth, 0.3f);
        EXPECT_FLOAT_EQ(glow->startColor.b, 1.0f);
        EXPECT_FLOAT_EQ(glow->startColor.a, 1.0f);
    }
}

// A chain of alpha factor a lives 0.6 x a seconds, fading evenly from a to nothing.
TEST_P(LineSubLightningTest, FadesOverItsShareOfTheLifeThenDestroysItself) {
    const float a = GetParam();
    LineSubLightning* chain = MakeChain();
    ASSERT_NE(chain, nullptr);
    platform::Ref<platform::GameObject> object(chain->gameObject());
    chain->CreateSubLightning({{0, 0, 0}, {0, -1, 0}}, platform::Color{0, 0, 1, 1}, a, 0.1f, 0.1f, 0.6f, "Background", 1);
    // The three parameters give lives of 0.6 s, 0.4 s and about 0.267 s.
    const float life = 0.6f * a;
    EXPECT_NEAR(chain->MaxTimeLife, life, 1e-6f);
    engine().RunUntil([&] { return chain->t >= life / 2.0f; }, 600);
    // Uses the chain's actual clock, because the run stops on the first frame at or past the
    // halfway point, not exactly on it. With a = 1 and t = 0.3 the fade is 1 x 0.3 / 0.6 = 0.5,
    // and the main line's alpha is 1.0.
    const float expectedFade = a * (life - chain->t) / life;
    EXPECT_NEAR(chain->centerRend_glow->startColor.a, expectedFade, 1e-5f);
    EXPECT_NEAR(chain->centerRend->startColor.a, 2.0f * expectedFade, 1e-5f);
    // Checks that the run really stopped near the middle. The tolerance of 5% of a allows an
    // overshoot of 5% of the life, about 0.013 s for the shortest chain.
    EXPECT_NEAR(expectedFade, a / 2.0f, a * 0.05f);
    const bool gone = engine().RunUntil([&] { return !object; }, 600);
    ASSERT_TRUE(gone);
    // Engine time stands in for the chain's age here, which holds only if the chain is created at
    // time zero, before any frame has run.
    EXPECT_GE(platform::Time::time(), life);
    EXPECT_LE(platform::Time::time(), life + 0.1f);
}

// The main chain, its branches and their branches.
INSTANTIATE_TEST_SUITE_P(Generations, LineSubLightningTest,
                         ::testing::Values(1.0f, 1.0f / 1.5f, 1.0f / 1.5f / 1.5f));

TEST_F(LightningBoltTest, TheShippedBoltDrawsItsChainsFromItsTemplate) {
    const platform::Template* t = platform::Resources::Load("Lightning/Lightning");
    ASSERT_NE(t, nullptr);
    platform::GameObject* go = platform::Resources::Instantiate(t);
    Lightning* bolt = go->GetComponent<Lightning>();
    ASSERT_NE(bolt, nullptr);
    bolt->Create({0, 6, 0}, {0, -3, 0});
    const std::vector<LineSubLightning*> chains = Chains(bolt);
    ASSERT_EQ(chains.size(), bolt->molniya2.size());
    // Child order follows molniya2, so the first child is the main chain. Its 32 joined segments
    // need 33 points.
    EXPECT_EQ(chains[0]->centerRend->positionCount(), 33);
    EXPECT_NEAR(chains[0]->MaxTimeLife, 0.6f, 1e-6f);
    EXPECT_FALSE(log.Contains("", platform::LogLevel::Warning));
}

}  // namespace
