/*
 * Checks canvas scaling, rect layout, hit testing and the widgets built on it, on a screen of 1280
 * x 720 unless a test sets another. The tests build a small tree of canvases, rects and buttons
 * with the helpers of UiTest, then compare rects, hits and clicks with numbers worked out by hand.
 * Only the touch test runs a frame; the others read results right after a change. Positions given
 * to the helpers count from the parent's centre, while hit points and canvasRect count from the
 * lower left corner, so the centre is (640, 360).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class UiTest : public testing_support::EngineTest {
protected:
    // Screen is static, so a size set by one test would reach the next. It is set on the way in
    // and put back on the way out, for the tests here that change it and for suites that run
    // later.
    UiTest() { Screen::SetResolution(1280, 720); }
    ~UiTest() override { Screen::SetResolution(1280, 720); }

    GameObject* MakeCanvas(const std::string& name, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // A centred rect of `size` at `position` (canvas units from the parent's centre).
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->AddComponent<RectTransform>()->SetAnchorsAndPosition({0.5f, 0.5f}, position, size);
        return go;
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = MakeRect(parent, name, position, size);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
};

struct ScreenCase {
    int width, height;
    float match;
    float scale;
    Vector2 screen;
    Vector2 canvas;
};

TEST_F(UiTest, CanvasScalesReferenceResolutionToTheScreen) {
    // The scale blends the width ratio to 1280 with the height ratio to 720 in log space: match 0
    // takes the width, 1 the height. For 2560 x 720 at 0.5 the ratios are 2 and 1, so it is 2 to
    // the power 0.5 = 1.414, and 1000 pixels become 707.1 units. A linear blend would give 1.5.
    const ScreenCase cases[] = {
        {1280, 720, 0.0f, 1.0f, {640, 360}, {640, 360}},
        {2560, 1440, 0.0f, 2.0f, {100, 50}, {50, 25}},
        {1920, 1080, 1.0f, 1.5f, {1920, 1080}, {1280, 720}},
        {2560, 720, 0.0f, 2.0f, {2560, 720}, {1280, 360}},
        {2560, 720, 1.0f, 1.0f, {2560, 720}, {2560, 720}},
        {2560, 720, 0.5f, 1.41421354f, {1000, 0}, {707.106781f, 0}},  // log blend, not linear
        {640, 360, 0.0f, 0.5f, {320, 180}, {640, 360}},
    };
    GameObject* go = MakeCanvas("Hud");
    Canvas* canvas = go->GetComponent<Canvas>();
    // One canvas serves the whole table with no frame between rows, so the scale has to follow the
    // screen and the match value when it is read.
    for (const ScreenCase& c : cases) {
        Screen::SetResolution(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        const Vector2 p = canvas->ScreenToCanvasPoint(c.screen);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(p.y, c.canvas.y, 1e-3f);
        const Vector2 back = canvas->CanvasToScreenPoint(p);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(canvas->size().x, c.width / c.scale, 1e-2f);
    }
}

TEST_F(UiTest, WorldPointReachesTheCanvasThroughTheCamera) {
    Screen::SetResolution(2560, 1440);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    // Half the view height in world units, so y = 5 is the top edge and x runs to 5 * 16 / 9 =
    // 8.89.
    cam->AddComponent<Camera>()->orthographicSize = 5.0f;
    cam->transform()->SetPosition({0, 0, -10});
    // The canvas is handed no camera and has to find the one above.
    Canvas* canvas = MakeCanvas("Hud")->GetComponent<Canvas>();
    const Vector2 centre = canvas->WorldToCanvasPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    const Vector2 top = canvas->WorldToCanvasPoint({0, 5, 0});
    EXPECT_NEAR(top.y, 720.0f, 1e-3f);
    // (960, 540) lies halfway from the centre to the upper right corner, so half of each world
    // extent comes out.
    const Vector3 world = canvas->CanvasToWorldPoint({960, 540}, 10.0f);
    EXPECT_NEAR(world.x, 5.0f * 16.0f / 9.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(world.y, 2.5f, 1e-3f);
}

TEST_F(UiTest, RectsFollowAnchorsPivotAndScale) {
    GameObject* hud = MakeCanvas("Hud");
    // Stretched across the bottom 100 units, inset 10 on each side.
    GameObject* bar = MakeRect(hud, "Bar", {}, {});
    auto* rt = bar->GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {-20, 100};
    // Width is the anchor span plus sizeDelta: 1280 - 20 = 1260, centred on 640 by the pivot, so x
    // starts at 10. The anchors span no height, which leaves the 100 alone.
    EXPECT_EQ(rt->canvasRect(), Rect(10, 0, 1260, 100));
    // Top-right corner child, pivot at its own top-right, doubled by the transform.
    GameObject* icon = MakeRect(bar, "Icon", {}, {});
    auto* irt = icon->GetComponent<RectTransform>();
    irt->anchorMin = irt->anchorMax = irt->pivot = {1, 1};
    irt->anchoredPosition = {-5, -5};
    irt->sizeDelta = {20, 30};
    icon->transform()->SetLocalScale({2, 2, 1});
    // The bar's upper right corner is (1270, 100), and the offset moves the pivot to (1265, 95).
    // The doubled size of 40 x 60 reaches left and down from there, which gives (1225, 35). rect()
    // stays in local units from the pivot, without the scale.
    EXPECT_EQ(irt->canvasRect(), Rect(1225, 35, 40, 60));
    EXPECT_EQ(irt->rect(), Rect(-20, -30, 20, 30));
}

TEST_F(UiTest, HitTestFindsTheTopmostTargetAndGroupsBlockOrPassThrough) {
    GameObject* hud = MakeCanvas("Hud");
    // From the centre, Under spans x from -100 to 100 and Over from -50 to 150, so -90 meets Under
    // alone and 0 meets both.
    Button* under = MakeButton(hud, "Under", {0, 0}, {200, 200});
    Button* over = MakeButton(hud, "Over", {50, 0}, {200, 200});  // later sibling: on top
    GameObject* label = MakeRect(over->gameObject(), "Label", {}, {100, 40});
    label->AddComponent<Text>()->text = "Miner";
    GameObject* top = MakeCanvas("Popups", 5);
    Button* popup = MakeButton(top, "Popup", {-80, 0}, {10, 10});

    struct Case {
        Vector2 point;
        Selectable* expected;
    };
    auto check = [&](const std::vector<Case>& cases, const char* stage) {
        for (const Case& c : cases) {
            auto hit = UI::RaycastScreen(c.point);
            Selectable* got = hit ? hit->selectable : nullptr;
            EXPECT_EQ(got, c.expected) << stage << " at " << c.point.x << "," << c.point.y;
        }
    };
    const Vector2 centre{640, 360};
    check({{centre + Vector2(-90, 0), under},
           {centre + Vector2(0, 0), over},       // label is no raycast target: the button gets it
           {centre + Vector2(-80, 0), popup},    // higher canvas first
           {centre + Vector2(400, 0), nullptr}},
          "plain");

    CanvasGroup* group = over->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    check({{centre, under}}, "passing through");

    group->blocksRaycasts = true;
    // A widget that is not interactable still catches the hit, unlike one with blocksRaycasts off:
    // the button underneath must not get the click.
    group->interactable = false;
    EXPECT_EQ(UI::FindInteractableAt(centre), nullptr);  // covered by a disabled widget
    EXPECT_EQ(UI::RaycastScreen(centre)->selectable, over);

    over->gameObject()->SetActive(false);
    check({{centre, under}}, "inactive");
}

TEST_F(UiTest, ClickByPathFiresOnClickOnceThroughTheHitTest) {
    GameObject* hud = MakeCanvas("Hud");
    GameObject* buttons = MakeRect(hud, "BuildButtons", {0, -300}, {800, 100});
    Button* miner = MakeButton(buttons, "Miner", {-300, 0}, {100, 100});
    Button* archer = MakeButton(buttons, "Archer", {-150, 0}, {100, 100});
    int minerClicks = 0, archerClicks = 0;
    miner->onClick.Connect([&] { ++minerClicks; });
    archer->onClick.Connect([&] { ++archerClicks; });

    // Click returns whether the click arrived, and the listener has run by then; no frame is
    // needed.
    EXPECT_TRUE(UI::Click("Hud/BuildButtons/Miner"));
    EXPECT_EQ(minerClicks, 1);
    EXPECT_EQ(archerClicks, 0);

    miner->interactable = false;
    EXPECT_FALSE(UI::Click("Hud/BuildButtons/Miner"));
    EXPECT_EQ(minerClicks, 1);

    // A panel laid over the button takes the tap, as it would for a finger.
    miner->interactable = true;
    // A later child of the canvas than BuildButtons, so it is hit before the Miner inside that
    // branch.
    GameObject* cover = MakeRect(hud, "Cover", {-300, -300}, {300, 300});
    cover->AddComponent<Image>();
    EXPECT_FALSE(UI::Click("Hud/BuildButtons/Miner"));
    EXPECT_EQ(minerClicks, 1);

    EXPECT_FALSE(UI::Click("Hud/BuildButtons/Zeus"));
    EXPECT_EQ(minerClicks, 1);
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    GameObject* hud = MakeCanvas("Hud");
    ToggleGroup* group = hud->AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Toggle*> toggles;
    const char* names[] = {"Attack", "Defend", "Garrison"};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = MakeRect(hud, names[i], {i * 120.0f, 0}, {100, 100});
        go->AddComponent<Image>();
        Toggle* t = go->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(i == 1);
        t->SetGroup(group);
        // Copied into the lambda, because this string ends with the pass while the listener lives
        // on.
        std::string name = names[i];
        t->onValueChanged.Connect([&events, name](bool on) { events.push_back(name + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    EXPECT_TRUE(UI::Click("Hud/Attack"));
    EXPECT_EQ(events, (std::vector<std::string>{"Defend-", "Attack+"}));
    EXPECT_TRUE(toggles[0]->isOn);
    EXPECT_FALSE(toggles[1]->isOn);

    // The one that is on cannot be clicked off; the change is still reported.
    events.clear();
    EXPECT_TRUE(UI::Click("Hud/Attack"));
    EXPECT_TRUE(toggles[0]->isOn);
    EXPECT_EQ(events, (std::vector<std::string>{"Attack+"}));

    group->allowSwitchOff = true;
    events.clear();
    UI::Click("Hud/Attack");
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(events, (std::vector<std::string>{"Attack-"}));
}

TEST_F(UiTest, ScrollRectNormalizedPositionMovesTheContent) {
    GameObject* hud = MakeCanvas("Hud");
    GameObject* view = MakeRect(hud, "View", {0, 0}, {400, 300});
    GameObject* content = MakeRect(view, "Content", {0, 0}, {1200, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content.Set(content->GetComponent<RectTransform>());
    // The content is 800 wider than the view and starts centred, so half of that is scrolled away.
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(scroll->normalizedPosition().y, 0.0f);  // fits vertically
    scroll->SetHorizontalNormalizedPosition(0.0f);
    // At 0 the left edges meet: the view starts at 640 - 200 = 440. At 1 the right edges meet at
    // 840.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->canvasRect().xMin(), 440.0f, 1e-3f);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->canvasRect().xMax(), 840.0f, 1e-3f);
    scroll->Scroll({200, 0});  // dragging right shows more of the left
    // 200 of the 800 hidden units take 0.25 off 1. The far larger drag below stops at the end.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-5f);
    scroll->Scroll({-5000, 0});
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(UiTest, RadialAndLinearFillsCoverTheirShare) {
    Image image;
    image.type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vector2 point;
        bool filled;
    };
    // Points run from 0 to 1 from the lower left corner. Origin 0 is left for Horizontal and
    // bottom for Vertical and Radial360; origin 1 is right for Horizontal and 2 is top for
    // Radial360. The Vertical row tells bottom from top: 0.6 is past a fill of 0.5 from below but
    // inside one from above.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, {0.2f, 0.5f}, true},
        {Image::FillMethod::Horizontal, 0, 0.3f, {0.4f, 0.5f}, false},
        {Image::FillMethod::Horizontal, 1, 0.3f, {0.8f, 0.5f}, true},
        {Image::FillMethod::Vertical, 0, 0.5f, {0.5f, 0.6f}, false},
        {Image::FillMethod::Radial360, 2, 0.25f, {0.9f, 0.9f}, true},   // top, clockwise: upper right
        {Image::FillMethod::Radial360, 2, 0.25f, {0.1f, 0.9f}, false},
        {Image::FillMethod::Radial360, 0, 0.5f, {0.1f, 0.5f}, true},    // from the bottom: left half
        {Image::FillMethod::Radial360, 0, 0.5f, {0.9f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        EXPECT_EQ(image.FilledAt(c.point), c.filled) << (int)c.method << " " << c.origin << " " << c.point.x << "," << c.point.y;
    }
}

TEST_F(UiTest, PointerOverUiForTouches) {
    GameObject* hud = MakeCanvas("Hud");
    MakeButton(hud, "Pause", {0, 0}, {100, 100});
    Input::InjectTouchBegan({640, 360}, 0);
    Input::InjectTouchBegan({10, 10}, 1);
    Frames(1);
    EXPECT_TRUE(UI::IsPointerOverGameObject(0));
    EXPECT_FALSE(UI::IsPointerOverGameObject(1));
    EXPECT_TRUE(UI::IsPointerOverGameObject());  // finger 0 drives the mouse
}

}  // namespace
