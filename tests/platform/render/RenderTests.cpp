// Render state: camera conversions, sorting layers and drawing order, sprite flips and bounds,
// lines and trails, and template copies of the render components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Builds cameras and sprites in a fresh engine for each test. The layer table is shared state, so
// tests that replace it rely on the destructor to bring the standard layers back.
class RenderTest : public testing_support::EngineTest {
protected:
    // Done in the destructor so that it also happens when an ASSERT leaves a test early.
    ~RenderTest() override { SortingLayer::ResetLayers(); }

    Camera* MakeCamera(Vector3 position, const std::string& tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform()->SetPosition(position);
        return go->AddComponent<Camera>();
    }
    // Only the depth can be chosen, x and y are 0, because the drawing order tests need just
    // layer, order and z.
    SpriteRenderer* Sprite(const std::string& name, const std::string& layer, int order, float z) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(0, 0, z));
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sortingLayerName = layer;
        s->sortingOrder = order;
        return s;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each case gives one point in three spaces, and all six conversions are checked against it, so a
// pair of functions that are wrong in matching ways can't hide behind a round trip.
TEST_F(RenderTest, CameraConvertsBetweenWorldViewportAndScreen) {
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        Rect rect;
        Vector3 world, viewport, screen;
    };
    // Camera at (10, 2, -10), half height 5: on 1280 x 720 one world unit is 72 pixels and
    // the view is 17.78 units wide.
    const float halfWidth = 5.0f * 1280.0f / 720.0f;
    const Rect full{0, 0, 1, 1};
    // The z of viewport and screen points is the distance in front of the camera at z -10: a world
    // z of 0 gives 10, and -5 gives 5. Points outside the view are not clamped: 20 units left of
    // the centre is 640 - 20 * 72 = -800. On the portrait screen a unit is 1920 / 10 = 192 pixels,
    // so one unit right and up of the centre is (540 + 192, 960 + 192). In the right half the
    // centre lies at 640 + 320 = 960, while the viewport point stays (0.5, 0.5).
    const Case cases[] = {
        {"centre", 1280, 720, full, {10, 2, 0}, {0.5f, 0.5f, 10}, {640, 360, 10}},
        {"bottom left", 1280, 720, full, {10 - halfWidth, -3, 0}, {0, 0, 10}, {0, 0, 10}},
        {"top right, nearer", 1280, 720, full, {10 + halfWidth, 7, -5}, {1, 1, 5}, {1280, 720, 5}},
        {"one unit right and up", 1280, 720, full, {11, 3, 0}, {0.5f + 1 / (2 * halfWidth), 0.6f, 10}, {712, 432, 10}},
        {"off screen left", 1280, 720, full, {-10, 2, 0}, {0.5f - 20 / (2 * halfWidth), 0.5f, 10}, {-800, 360, 10}},
        {"portrait phone", 1080, 1920, full, {11, 3, 0}, {0.5f + 1 / (2 * 5 * 0.5625f), 0.6f, 10}, {540 + 192, 1152, 10}},
        {"right half of the screen", 1280, 720, {0.5f, 0, 0.5f, 1}, {10, 2, 0}, {0.5f, 0.5f, 10}, {960, 360, 10}},
    };
    Camera* camera = MakeCamera({10, 2, -10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The one camera serves all cases, so it has to follow the current resolution and rect at
        // each conversion rather than keep values from when it was made.
        Screen::SetResolution(c.screenWidth, c.screenHeight);
        camera->rect = c.rect;
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport, 1e-4f);
        // Looser than for viewport points, since these numbers run to hundreds of pixels and float
        // rounding grows with them.
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 2e-3f);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world, 1e-3f);
        ExpectNear(camera->ScreenToViewportPoint(c.screen), c.viewport, 1e-4f);
        ExpectNear(camera->ViewportToScreenPoint(c.viewport), c.screen, 2e-3f);
    }
    // The last case left the camera on half of the screen, so the full view is set again for the
    // checks below.
    Screen::SetResolution(1280, 720);
    camera->rect = full;
    EXPECT_EQ(camera->pixelWidth(), 1280);
    EXPECT_EQ(camera->pixelHeight(), 720);
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    // The world width of one pixel, as the battle measures it.
    float pixel = camera->ScreenToWorldPoint({1, 1, 0}).x - camera->ScreenToWorldPoint({0, 0, 0}).x;
    EXPECT_NEAR(pixel, 1.0f / 72.0f, 1e-5f);
    EXPECT_NEAR(2.0f * camera->orthographicSize * camera->aspect(), 2 * halfWidth, 1e-4f);
}

// Each of the first three cameras misses exactly one condition: the tag, being enabled, or an
// active object. As long as only those exist there is no main camera.
TEST_F(RenderTest, MainCameraIsTheEnabledTaggedCameraOfAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, -10}, "Untagged");
    Camera* off = MakeCamera({0, 0, -10});
    off->SetEnabled(false);
    Camera* hidden = MakeCamera({0, 0, -10});
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, -10});
    EXPECT_EQ(Camera::main(), main);
    // This camera was made before `main`, so it takes over as soon as it is enabled. The choice is
    // worked out when asked for and does not stick with the earlier answer.
    off->SetEnabled(true);
    EXPECT_EQ(Camera::main(), off) << "the first made wins";
    (void)untagged;
}

// A layer's value is its index in the table, so moving or adding a name changes what is drawn over
// what.
TEST_F(RenderTest, SortingLayersAreValuedByTheirPlaceInTheTable) {
    EXPECT_EQ(SortingLayer::layers(),
              (std::vector<std::string>{"Default", "Background", "Middleground", "Stage", "Foreground", "UI"}));
    struct Case {
        const char* name;
        int value;
    };
    // "Nope" is not in the table and gets the 0 of Default.
    for (const Case& c : {Case{"Default", 0}, Case{"Background", 1}, Case{"Stage", 3}, Case{"UI", 5}, Case{"Nope", 0}})
        EXPECT_EQ(SortingLayer::GetLayerValueFromName(c.name), c.value) << c.name;

    // The second "Sky" is dropped and the first keeps its place, so Default moves up to index 2
    // and Front to 3.
    SortingLayer::SetLayers({"Sky", "Stage", "Sky", "Default", "Front"});
    EXPECT_EQ(SortingLayer::layers(), (std::vector<std::string>{"Sky", "Stage", "Default", "Front"}));
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Front"), 3);
    // The fallback is Default's current index, which is 2 in this table, and not a fixed 0.
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Nope"), 2) << "unknown names sort with Default";
    SortingLayer::SetLayers({"Back"});
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Default"), 0) << "Default is always there";
    EXPECT_TRUE(SortingLayer::Exists("Back"));
    // SetLayers replaces the table and does not add to it, so names from the previous one are
    // gone.
    EXPECT_FALSE(SortingLayer::Exists("Stage"));
}

// The order is decided by layer, then sortingOrder, then z with the larger (farther) first, and at
// last by which was made first. The sprites are created out of order, so the result can't come
// from creation alone.
TEST_F(RenderTest, VisibleRenderersComeInDrawingOrder) {
    Sprite("ui", "UI", 0, 0);
    Sprite("bgNear", "Background", 0, 1);
    Sprite("bgFar", "Background", 0, 5);
    Sprite("unitLow", "Stage", 0, -4.7f);   // near the bottom of the field: in front
    Sprite("unitHigh", "Stage", 0, -2.3f);  // further up the field: behind
    // Equal to "unitHigh" in layer, order and z. Creation order decides, which keeps such pairs
    // from swapping from one call to the next.
    Sprite("unitHighTwin", "Stage", 0, -2.3f);
    Sprite("stageBack", "Stage", -1, 0);
    // An order of 100 does not lift it over the other layers: the layer is compared first, so it
    // is drawn before everything else.
    Sprite("default", "Default", 100, 0);
    // Disabled renderers and those on inactive objects are left out of the list altogether.
    Sprite("off", "Stage", 0, 0)->SetEnabled(false);
    Sprite("hidden", "Stage", 0, 0)->gameObject()->SetActive(false);
    GameObject* lineObject = GameObject::Create("line");
    // Lines and sprites are sorted together. At z 0 this line would lie behind the units, but its
    // order of 5 puts it in front of them.
    auto* line = lineObject->AddComponent<LineRenderer>();
    line->sortingLayerName = "Stage";
    line->sortingOrder = 5;

    std::vector<std::string> names;
    for (Renderer* r : RenderState::Visible()) names.push_back(r->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"default", "bgFar", "bgNear", "stageBack", "unitHigh", "unitHighTwin",
                                               "unitLow", "line", "ui"}));
}

TEST_F(RenderTest, FlipsMirrorTheImageOnItsQuadButNotItsBounds) {
    struct Case {
        bool flipX, flipY;
        Vector3 scale;
        // Where texture corners (0, 0) and (1, 1) land.
        Vector3 uv00, uv11;
    };
    // A 2 x 1 quad at (5, 0, 3) spans x from 4 to 6 and y from -0.5 to 0.5. flipX swaps the two x
    // values between the texture corners, flipY the two y values.
    const Case cases[] = {
        {false, false, {1, 1, 1}, {4, -0.5f, 3}, {6, 0.5f, 3}},
        {true, false, {1, 1, 1}, {6, -0.5f, 3}, {4, 0.5f, 3}},
        {false, true, {1, 1, 1}, {4, 0.5f, 3}, {6, -0.5f, 3}},
        {true, true, {1, 1, 1}, {6, 0.5f, 3}, {4, -0.5f, 3}},
        // A mirrored transform and flipX cancel out.
        {true, false, {-1, 1, 1}, {4, -0.5f, 3}, {6, 0.5f, 3}},
    };
    GameObject* go = GameObject::Create("Soldier");
    go->transform()->SetPosition(Vector3(5, 0, 3));
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->size = {2, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY << c.scale.x);
        sprite->flipX = c.flipX;
        sprite->flipY = c.flipY;
        go->transform()->SetLocalScale(c.scale);
        auto corners = sprite->WorldCorners();
        // The corners are indexed by texture corner: 0 is where (0, 0) lands and 2 is the opposite
        // one, (1, 1).
        ExpectNear(corners[0], c.uv00, 1e-5f);
        ExpectNear(corners[2], c.uv11, 1e-5f);
        // The bounds are the same in each case and their size stays positive, even with a scale of
        // -1.
        Bounds b = sprite->bounds();
        ExpectNear(b.center, {5, 0, 3}, 1e-5f);
        ExpectNear(b.size(), {2, 1, 0}, 1e-5f);
    }
    go->transform()->SetLocalScale({2, 2, 1});
    go->transform()->SetEulerAngles({0, 0, 90});
    // Scaled by 2 the quad is 4 x 2, and a quarter turn makes that 2 wide and 4 high. The bounds
    // enclose the turned quad, not the unturned size.
    ExpectNear(sprite->bounds().size(), {2, 4, 0}, 1e-4f);
}

TEST_F(RenderTest, LinesMayLiveInTheirObjectsSpace) {
    GameObject* go = GameObject::Create("Beam");
    go->transform()->SetPosition(Vector3(1, 2, 0));
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {4, 0, 0}});
    line->startWidth = 0.5f;
    line->endWidth = 0.2f;
    // From here on the points are offsets from the object, so (4, 0, 0) on an object at (1, 2, 0)
    // lies at (5, 2, 0) in the world.
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPositions(), (std::vector<Vector3>{{1, 2, 0}, {5, 2, 0}}));
    // The bounds grow on all sides by half of the wider end: 0.5 / 2 = 0.25, so x runs from 1 -
    // 0.25 to 5 + 0.25. The narrow end gets the same margin.
    ExpectNear(line->bounds().min(), {0.75f, 1.75f, 0}, 1e-5f);
    ExpectNear(line->bounds().max(), {5.25f, 2.25f, 0}, 1e-5f);

    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vector3(4, 0, 0)) << "grows with copies of the last point";
    // An index past the end is logged and ignored. It does not extend the line, which only
    // SetPositionCount and SetPositions do here.
    line->SetPosition(7, {1, 1, 1});
    EXPECT_TRUE(log.Contains("line position 7 out of range", LogLevel::Error));
    EXPECT_EQ(line->positionCount(), 3);
}

// Moves its object right by a fixed step every frame.
class Mover : public Component {
public:
    // Asks for the update step, the one in which Update below moves the object.
    Mover() { UseSteps(kStepUpdate); }
    // Can be changed while running: the trail test sets it to 0 to bring the object to a halt.
    float step = 0.06f;

protected:
    void Update() override { transform()->Translate(Vector3(step, 0, 0), Space::World); }
};

// A new point is laid once the object is at least minVertexDistance from the last one. At 0.06 per
// frame, one frame is too short for 0.1 and two make 0.12, hence a point every second frame.
// Points older than `time` are dropped from the front.
TEST_F(RenderTest, TrailsLayPointsAsTheObjectMovesAndDropOldOnes) {
    GameObject* go = GameObject::Create("Arrow");
    auto* mover = go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    Frames(60);  // 1 s at 0.06 per frame: a point every second frame (frames 1, 3, ... 59)
    // Only the points of the last half second are left: frames 31 to 59.
    EXPECT_EQ(trail->positionCount(), 15);
    // Index 0 is the oldest point left and the last index the newest: 31 * 0.06 = 1.86 and 59 *
    // 0.06 = 3.54.
    EXPECT_NEAR(trail->GetPosition(0).x, 31 * 0.06f, 1e-3f);
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 59 * 0.06f, 1e-3f);
    for (int i = 1; i < trail->positionCount(); ++i)
        EXPECT_NEAR(trail->GetPosition(i).x - trail->GetPosition(i - 1).x, 0.12f, 1e-3f);

    mover->step = 0;
    // No new points are laid from now on, so the trail can run empty, which is what autodestruct
    // waits for.
    trail->emitting = false;
    trail->autodestruct = true;
    // The Ref turns false once the object is destroyed. The plain pointers `go`, `mover` and
    // `trail` must not be used after the frames below.
    Ref<GameObject> ref(go);
    // The last points live for half a second, 30 frames at this rate, so 40 frames are enough for
    // them to fade.
    Frames(40);
    EXPECT_FALSE(ref) << "faded out and destroyed itself";
}

// The fields are set to values other than their defaults, so one that the copy loses shows up as a
// default. A new render field that should survive copying belongs both here and in the checks
// below.
TEST_F(RenderTest, TemplateCopiesKeepTheRenderFields) {
    RegisterRenderComponents(ComponentRegistry::Global());
    GameObject* original = GameObject::Create("Effect");
    auto* sprite = original->AddComponent<SpriteRenderer>();
    sprite->sprite = "Arrow";
    sprite->color = Color(1, 0.5f, 0.25f, 0.75f);
    sprite->flipX = true;
    sprite->sortingLayerName = "Stage";
    sprite->sortingOrder = -228;
    sprite->size = {0.5f, 0.1f};
    auto* camera = original->AddComponent<Camera>();
    camera->orthographicSize = 3.2f;
    camera->rect = {0, 0.5f, 1, 0.5f};
    auto* line = original->AddComponent<LineRenderer>();
    line->positions = {{1, 2, 3}, {4, 5, 6}};
    line->endColor = Color::red;

    GameObject* copy = Resources::Clone(original);
    ASSERT_NE(copy, nullptr);
    auto* s = copy->GetComponent<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite, "Arrow");
    EXPECT_EQ(s->color, Color(1, 0.5f, 0.25f, 0.75f));
    EXPECT_TRUE(s->flipX);
    // Left unset on the original, so this shows that copying flipX does not spill over into its
    // neighbour.
    EXPECT_FALSE(s->flipY);
    EXPECT_EQ(s->sortingLayerName, "Stage");
    EXPECT_EQ(s->sortingOrder, -228);
    EXPECT_EQ(s->size, Vector2(0.5f, 0.1f));
    EXPECT_FLOAT_EQ(copy->GetComponent<Camera>()->orthographicSize, 3.2f);
    EXPECT_EQ(copy->GetComponent<Camera>()->rect, Rect(0, 0.5f, 1, 0.5f));
    // Compared with the original's list, which also shows that cloning leaves the source object
    // intact.
    EXPECT_EQ(copy->GetComponent<LineRenderer>()->positions, line->positions);
    EXPECT_EQ(copy->GetComponent<LineRenderer>()->endColor, Color::red);
}

}  // namespace
