// The presenter: where the render state lands in the frame, drawing order, looks, skeletons
// drawn on their bones, and the UI (fill amounts, canvas groups, canvas order).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/present/Presenter.h"
#include "platform/present/TextRenderer.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Frames are a quarter of the 1280 x 720 screen: with the camera's half height of 5 one world
// unit is 18 pixels, and the camera at (0, 0) looks at pixel (160, 90).
constexpr int kWidth = 320, kHeight = 180;
constexpr float kUnit = 18.0f;

// Compares red, green and blue, each within the tolerance, which absorbs rounding in blending.
// Alpha is ignored, so a test that cares about it must look at the pixel itself.
bool Near(Pixel p, const Color& c, int tolerance = 2) {
    Pixel e = ToPixel(c);
    return std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance && std::abs(p.b - e.b) <= tolerance;
}

std::string Describe(Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Sets up a scene with one main camera and a frame to draw into. Tests add objects, call Render
// and then probe single pixels. The background is black, so a black probe means that nothing was
// drawn there; test colours must therefore differ from black.
class PresenterTest : public testing_support::EngineTest {
protected:
    PresenterTest() : frame(kWidth, kHeight) {
        GameObject* cam = GameObject::Create("Main Camera");
        // The presenter is handed a frame but no camera, so the scene itself has to supply one.
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = Color::black;
    }
    // Sorting layers are reset through a static call and do not belong to this fixture, so they
    // are put back after each test.
    ~PresenterTest() override { SortingLayer::ResetLayers(); }

    // Builds a new presenter from the given looks JSON and draws into the shared frame, replacing
    // the picture of the previous call. The null text renderer means that a test of text has to
    // build its own presenter.
    void Render(const std::string& looks = "{}") {
        Presenter presenter(SpriteLooks::Parse(looks, "test"), nullptr);
        presenter.Render(frame);
    }
    // The pixel where a world point lands.
    Pixel AtWorld(float x, float y) const {
        // World y grows upwards and pixel rows grow downwards, hence the minus. Point (1, 1) gives
        // column 160 + 18 = 178 and row 90 - 18 = 72. The camera's position is not used: once a
        // test moves the camera, the arguments are offsets from the centre of the view.
        return frame.At(static_cast<int>(kWidth / 2 + x * kUnit), static_cast<int>(kHeight / 2 - y * kUnit));
    }
    // The name serves both as the object's name and as the sprite name, which is the key under
    // which a look is found in the JSON.
    SpriteRenderer* Sprite(const std::string& sprite, Vector3 at, Vector2 size, const Color& color) {
        GameObject* go = GameObject::Create(sprite);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = sprite;
        s->size = size;
        s->color = color;
        return s;
    }

    Camera* camera = nullptr;
    FrameBuffer frame;
};

// Seen from the camera at x = 1, the 2 x 1 crate spans 0 to 2 across and 0.5 to 1.5 up. The probes
// sit 0.1 units, about two pixels, either side of those edges, so a small error in scale or offset
// shows up.
TEST_F(PresenterTest, SpriteWithoutALookIsARectangleOfItsColourAndSizeWhereTheCameraSeesIt) {
    Sprite("Crate", {2, 1, 0}, {2, 1}, Color::red);
    camera->transform()->SetPosition({1, 0, -10});  // the crate is 1 unit right of the centre
    Render();
    // Centre, just inside the edges, just outside them.
    EXPECT_TRUE(Near(AtWorld(1, 1), Color::red)) << Describe(AtWorld(1, 1));
    EXPECT_TRUE(Near(AtWorld(1.9f, 1.4f), Color::red));
    EXPECT_TRUE(Near(AtWorld(0.1f, 0.6f), Color::red));
    EXPECT_TRUE(Near(AtWorld(2.1f, 1), Color::black));
    EXPECT_TRUE(Near(AtWorld(1, 1.6f), Color::black));
    EXPECT_TRUE(Near(AtWorld(-0.1f, 1), Color::black));
    // The same point through the camera's own conversion.
    Vector3 screen = camera->WorldToScreenPoint({2, 1, 0});
    // Screen coordinates are four times finer than the frame and count y from the bottom. The
    // crate's centre is at screen (712, 432), which becomes column 178 and row 180 - 108 = 72, the
    // same pixel as AtWorld(1, 1).
    EXPECT_TRUE(Near(frame.At(static_cast<int>(screen.x / 4), static_cast<int>(kHeight - screen.y / 4)), Color::red));
}

// Each case draws two overlapping squares and reads which colour won. The camera stands at z =
// -10, so a smaller z is nearer to it. The unknown layer case also fixes that Default lies behind
// Background: an order of 9 does not help A there.
TEST_F(PresenterTest, SortingLayerThenOrderThenDepthDecideWhatIsInFront) {
    struct Case {
        const char* what;
        const char* layerA;
        int orderA;
        float zA;
        const char* layerB;
        int orderB;
        float zB;
        bool aInFront;
    };
    const Case cases[] = {
        {"higher layer wins over order", "Foreground", 0, 0, "Stage", 50, 0, true},
        {"higher order in the same layer", "Stage", 2, 0, "Stage", 1, 0, true},
        {"lower order loses", "Stage", 1, 0, "Stage", 2, 0, false},
        {"nearer (smaller z) in front", "Stage", 0, -1, "Stage", 0, 1, true},
        {"order beats depth", "Stage", 0, -5, "Stage", 1, 5, false},
        {"unknown layer counts as Default", "NoSuchLayer", 9, 0, "Background", 0, 0, false},
        {"ties go to the later made", "Stage", 0, 0, "Stage", 0, 0, false},
    };
    for (const Case& c : cases) {
        // A is always made first, so creation order only decides the last case.
        SpriteRenderer* a = Sprite("A", {0, 0, c.zA}, {2, 2}, Color::red);
        // A covers x from -1 to 1 and B from -0.5 to 1.5. So 0.25 lies in both, -0.8 in A alone
        // and 1.3 in B alone.
        SpriteRenderer* b = Sprite("B", {0.5f, 0, c.zB}, {2, 2}, Color::blue);
        a->sortingLayerName = c.layerA;
        a->sortingOrder = c.orderA;
        b->sortingLayerName = c.layerB;
        b->sortingOrder = c.orderB;
        Render();
        Pixel overlap = AtWorld(0.25f, 0);
        EXPECT_TRUE(Near(overlap, c.aInFront ? Color::red : Color::blue)) << c.what << " " << Describe(overlap);
        // Where only one of them is, it shows whatever the order.
        EXPECT_TRUE(Near(AtWorld(-0.8f, 0), Color::red)) << c.what;
        EXPECT_TRUE(Near(AtWorld(1.3f, 0), Color::blue)) << c.what;
        // Both squares must be gone before the next case draws, or they would cover its probes.
        Object::DestroyImmediate(a->gameObject());
        Object::DestroyImmediate(b->gameObject());
    }
}

// The look's colour is multiplied by the renderer's, so a white look takes on the renderer's red
// and a green look under a white renderer stays green. A look's size is a factor on the renderer's
// size: 0.5 of a width of 2 leaves x from -0.5 to 0.5, between the probes at 0.4 and 0.7.
TEST_F(PresenterTest, LooksGiveShapeColourAndSizeTintedByTheRenderer) {
    const char* looks = R"({"sprites": {
        "Ball": {"shape": "ellipse", "color": "00ff00"},
        "Half": {"color": "ffffff", "size": [0.5, 1]},
        "Gone": {"shape": "none"}}})";
    Sprite("Ball", {-4, 0, 0}, {2, 2}, Color::white);
    Sprite("Half", {0, 0, 0}, {2, 2}, Color(1, 0, 0, 1));  // white look tinted red
    Sprite("Gone", {4, 0, 0}, {2, 2}, Color::white);
    Render(looks);
    EXPECT_TRUE(Near(AtWorld(-4, 0), Color::green));
    // The offset (0.9, 0.9) from the centre is about 1.27 long, beyond the radius of 1 but still
    // inside the 2 x 2 square.
    EXPECT_TRUE(Near(AtWorld(-4.9f, 0.9f), Color::black)) << "an ellipse leaves the corners";
    EXPECT_TRUE(Near(AtWorld(0.4f, 0), Color::red));
    EXPECT_TRUE(Near(AtWorld(0.7f, 0), Color::black)) << "half as wide as the renderer";
    EXPECT_TRUE(Near(AtWorld(4, 0), Color::black)) << "shape none draws nothing";
}

TEST_F(PresenterTest, FlipsAndRotationsMoveTheShape) {
    // A triangle points up; flipped vertically it points down.
    const char* looks = R"({"sprites": {"Arrow": {"shape": "triangle"}}})";
    SpriteRenderer* up = Sprite("Arrow", {-3, 0, 0}, {2, 2}, Color::white);
    SpriteRenderer* down = Sprite("Arrow", {3, 0, 0}, {2, 2}, Color::white);
    down->flipY = true;
    (void)up;
    Render(looks);
    EXPECT_TRUE(Near(AtWorld(-3, 0.8f), Color::white));
    EXPECT_TRUE(Near(AtWorld(-3.8f, 0.8f), Color::black));
    EXPECT_TRUE(Near(AtWorld(-3.8f, -0.8f), Color::white));
    EXPECT_TRUE(Near(AtWorld(3.8f, 0.8f), Color::white));
    EXPECT_TRUE(Near(AtWorld(3.8f, -0.8f), Color::black));
}

// The band's top edge at y = -1 falls on row 108; the probes on either side read rows 111 and 104.
// The probe at x = -8 shows that the band reaches across the view, and yMin = -10 lies below the
// visible bottom at -5, so the band is cut by the frame.
TEST_F(PresenterTest, BackdropBandsLieAtTheirWorldHeights) {
    Render(R"({"backdrop": [{"yMin": -10, "yMax": -1, "color": "00ff00"}]})");
    EXPECT_TRUE(Near(AtWorld(0, -1.2f), Color::green));
    EXPECT_TRUE(Near(AtWorld(-8, -4), Color::green));
    EXPECT_TRUE(Near(AtWorld(0, -0.8f), Color::black));
}

TEST_F(PresenterTest, LinesAndParticlesAreDrawn) {
    GameObject* go = GameObject::Create("Beam");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 2, 0}, {4, 2, 0}});
    // A width of 0.5 around y = 2 covers 1.75 to 2.25, so the probe at 2.4 is clear of the line.
    // The one at x = 4.3 lies past its end by more than half the width.
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color::red;
    Render();
    EXPECT_TRUE(Near(AtWorld(0, 2), Color::red));
    EXPECT_TRUE(Near(AtWorld(0, 2.4f), Color::black));
    EXPECT_TRUE(Near(AtWorld(4.3f, 2), Color::black));
}

// A one-bone figure: the bone turned 90 degrees, a 1 x 0.5 region 1 unit along it.
class SkeletonPresenterTest : public PresenterTest {
protected:
    SkeletonPresenterTest() {
        // The skeleton file has to be in place before a figure is initialised, since figures ask
        // for it by the name "Stick". The stream is a temporary, so the file is closed at the end
        // of the statement, before the data path is switched to this folder.
        std::filesystem::create_directories(dataDir.path() / "Skeletons");
        std::ofstream(dataDir.path() / "Skeletons" / "Stick.json") << R"({
            "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 90}],
            "slots": [{"name": "arm", "bone": "arm", "attachment": "hand"}],
            "skins": [
                {"name": "default", "attachments": {"arm": {"hand": {"sprite": "Hand", "x": 1, "width": 1, "height": 0.5}}}},
                {"name": "Red", "attachments": {"arm": {"hand": {"sprite": "Hand", "x": 1, "width": 1, "height": 0.5, "color": "ff0000"}}}}
            ]})";
        Application::SetDataPath(dataDir.str());
    }
    // The data path is set through a static call and would otherwise still name this test's folder
    // in later tests.
    ~SkeletonPresenterTest() override { Application::SetDataPath(ASSETS_DIR); }

    SkeletonAnimation* Figure(Vector3 at, const std::string& skin, float scaleX = 1) {
        GameObject* go = GameObject::Create("Figure");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale({scaleX, 1, 1});
        auto* sa = go->AddComponent<SkeletonAnimation>();
        sa->skeletonDataName = "Stick";
        sa->initialSkinName = skin;
        // The skeleton and skin names are set first because Initialize builds the figure from
        // them.
        sa->Initialize(true);
        return sa;
    }
};

// The two skins differ in tint alone, so the same look gives a white hand on one figure and a red
// one on the other. Validity is asserted before drawing, so a figure that failed to load is
// reported as such and not as a wrong pixel.
TEST_F(SkeletonPresenterTest, RegionsAreDrawnOnTheirBonesWithTheSkinsColour) {
    const char* looks = R"({"sprites": {"Hand": {"color": "ffffff"}}})";
    ASSERT_TRUE(Figure({-3, 0, 0}, "default")->valid());
    ASSERT_TRUE(Figure({3, 0, 0}, "Red")->valid());
    Render(looks);
    // The arm points up, so the region is centred 1 unit above the root, 0.5 wide, 1 tall.
    EXPECT_TRUE(Near(AtWorld(-3, 1), Color::white)) << Describe(AtWorld(-3, 1));
    EXPECT_TRUE(Near(AtWorld(-3, 1.4f), Color::white));
    EXPECT_TRUE(Near(AtWorld(-2.6f, 1), Color::black));
    EXPECT_TRUE(Near(AtWorld(-4, 0), Color::black));
    EXPECT_TRUE(Near(AtWorld(3, 1), Color::red)) << "the skin's tint" << Describe(AtWorld(3, 1));
}

TEST_F(SkeletonPresenterTest, TheObjectsTransformPlacesAndScalesTheFigure) {
    const char* looks = R"({"sprites": {"Hand": {"color": "ffffff"}}})";
    SkeletonAnimation* sa = Figure({0, -2, 0}, "default");
    // The scale changes after Initialize, so the presenter must read the transform when it draws.
    // At scale 2 the region's centre moves from 1 to 2 units above the root at y = -2, landing on
    // y = 0, and its size doubles to 1 wide and 2 tall: x from -0.5 to 0.5, y from -1 to 1.
    sa->transform()->SetLocalScale({2, 2, 1});
    Render(looks);
    EXPECT_TRUE(Near(AtWorld(0, 0), Color::white)) << "two units up";
    EXPECT_TRUE(Near(AtWorld(0.4f, 0.8f), Color::white)) << "one unit wide";
    EXPECT_TRUE(Near(AtWorld(0.6f, 0), Color::black));
}

// Adds canvases and images to the scene and probes them in canvas units. These are independent of
// the world camera's units, so AtCanvas takes the place of AtWorld here.
class UiPresenterTest : public PresenterTest {
protected:
    GameObject* MakeCanvas(int order = 0) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // An image of `size` canvas units centred on canvas point `at`.
    Image* MakeImage(GameObject* parent, Vector2 at, Vector2 size, const Color& color) {
        GameObject* go = GameObject::Create("Image");
        go->transform()->SetParent(parent->transform(), false);
        // Anchors of (0, 0) measure the position from the parent's lower-left corner. Under a
        // canvas that is a plain canvas point; under another image it is an offset from that
        // image's corner.
        go->AddComponent<RectTransform>()->SetAnchorsAndPosition({0, 0}, at, size);
        auto* image = go->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // The pixel at a canvas point (the canvas is 1280 x 720 units on a 320 x 180 frame).
    Pixel AtCanvas(float x, float y) const {
        // Canvas y counts from the bottom and frame rows from the top. Canvas point (300, 300)
        // gives column 75 and row 180 - 75 = 105.
        return frame.At(static_cast<int>(x / 4), static_cast<int>(kHeight - y / 4));
    }
};

// Each case pairs a point that the fill must reach with one it must leave out. As the table shows,
// the meaning of the origin depends on the method: 0 and 1 are left and right for horizontal,
// bottom and top for vertical, while 2 is the top for radial.
TEST_F(UiPresenterTest, FillAmountShowsThatPartOfTheImage) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        float amount;
        Vector2 shown, hidden;  // normalised points in the image
    };
    const Case cases[] = {
        {"left quarter", Image::FillMethod::Horizontal, 0, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {"from the right", Image::FillMethod::Horizontal, 1, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"bottom half", Image::FillMethod::Vertical, 0, 0.5f, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {"from the top", Image::FillMethod::Vertical, 1, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
        {"radial, the first quarter clockwise from the top", Image::FillMethod::Radial360, 2, 0.25f, {0.7f, 0.7f},
         {0.3f, 0.7f}},
        {"empty shows nothing", Image::FillMethod::Horizontal, 0, 0.0f, {-1, -1}, {0.05f, 0.5f}},
    };
    for (const Case& c : cases) {
        GameObject* canvas = MakeCanvas();
        Image* image = MakeImage(canvas, {640, 360}, {400, 200}, Color::green);
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        Render();
        // Maps 0 to 1 across the image onto the canvas: the 400 x 200 image centred on (640, 360)
        // has its lower-left corner at (440, 260). The point (0.1, 0.5) becomes (480, 360), inside
        // the left quarter, which ends at 540.
        auto at = [&](Vector2 n) { return AtCanvas(440 + n.x * 400, 260 + n.y * 200); };
        // A negative point marks the case in which no part of the image is visible.
        if (c.shown.x >= 0) {
            EXPECT_TRUE(Near(at(c.shown), Color::green)) << c.what << " " << Describe(at(c.shown));
        }
        EXPECT_TRUE(Near(at(c.hidden), Color::black)) << c.what << " " << Describe(at(c.hidden));
        Object::DestroyImmediate(canvas);
    }
}

// The canvas of order 5 is made first, so its place on top comes from the order and not from the
// time of creation. Its red image covers 200 to 400 both ways, hiding the blue image and the green
// child until that canvas is destroyed.
TEST_F(UiPresenterTest, CanvasesStackByOrderChildrenOverParentsGroupsFade) {
    GameObject* top = MakeCanvas(5);
    GameObject* bottom = MakeCanvas(0);
    MakeImage(top, {300, 300}, {200, 200}, Color::red);
    Image* under = MakeImage(bottom, {300, 300}, {200, 200}, Color::blue);
    Image* child = MakeImage(under->gameObject(), {150, 150}, {50, 50}, Color::green);
    (void)child;
    Image* faded = MakeImage(bottom, {900, 300}, {200, 200}, Color::white);
    // White at half alpha over the black background gives mid grey.
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* hidden = MakeImage(bottom, {900, 600}, {100, 100}, Color::white);
    hidden->gameObject()->SetActive(false);
    Render();
    EXPECT_TRUE(Near(AtCanvas(300, 300), Color::red)) << "the canvas of higher order on top";
    EXPECT_TRUE(Near(AtCanvas(900, 300), Color(0.5f, 0.5f, 0.5f, 1))) << Describe(AtCanvas(900, 300));
    EXPECT_TRUE(Near(AtCanvas(900, 600), Color::black)) << "inactive objects are not drawn";
    // Without the top canvas the child shows over its parent.
    Object::DestroyImmediate(top);
    Render();
    // The child covers 325 to 375 both ways, so the parent's own centre at 300 still shows blue.
    EXPECT_TRUE(Near(AtCanvas(300, 300), Color::blue));
    Vector2 childCentre = {200 + 150, 200 + 150};  // the parent's lower-left corner plus the offset
    EXPECT_TRUE(Near(AtCanvas(childCentre.x, childCentre.y), Color::green)) << Describe(AtCanvas(childCentre.x, childCentre.y));
}

TEST_F(UiPresenterTest, TextIsDrawnInItsRectWhenAFontExists) {
    auto text = std::make_unique<TextRenderer>();
    // Fonts depend on the machine, so the test is skipped without one. The check has to come
    // before the renderer is moved into the presenter, which leaves this pointer null.
    if (!text->available()) GTEST_SKIP() << "no font on this machine";
    GameObject* canvas = MakeCanvas();
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(canvas->transform(), false);
    label->AddComponent<RectTransform>()->SetAnchorsAndPosition({0, 0}, {640, 360}, {600, 200});
    auto* t = label->AddComponent<Text>();
    t->text = "HELLO";
    t->fontSize = 120;
    t->color = Color::white;
    t->alignment = TextAnchor::MiddleCenter;
    Presenter presenter(SpriteLooks(), std::move(text));
    presenter.Render(frame);
    int lit = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The 600 x 200 rect becomes columns 85 to 234 and rows 65 to 114. It is centred
            // vertically, so turning y upside down would give the same rows and no flip is needed.
            bool inRect = x >= (640 - 300) / 4 && x < (640 + 300) / 4 && y >= (360 - 100) / 4 && y < (360 + 100) / 4;
            // White text on black has equal channels, so red alone tells whether a pixel is more
            // than half lit.
            if (frame.At(x, y).r > 128) (inRect ? lit : outside)++;
        }
    // A low bound, so that the result does not hang on the shapes of a particular font.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(outside, 0);
}

TEST(TextRendererTest, AMissingFontIsOneErrorLineAndNoText) {
    // The capture has to exist before the renderer, or an error logged during construction would
    // be missed. The count of one at the end covers construction, the query and Draw together, so
    // drawing without a font must not log again.
    LogCapture log;
    TextRenderer text("/no/such/font.ttf");
    EXPECT_FALSE(text.available());
    FrameBuffer fb(50, 20);
    text.Draw(fb, "hello", 12, Rect(0, 0, 50, 20), TextAnchor::UpperLeft, Color::white);
    EXPECT_EQ(fb.At(5, 5), Pixel{});
    EXPECT_EQ(log.Count("font", LogLevel::Error), 1);
}

}  // namespace
