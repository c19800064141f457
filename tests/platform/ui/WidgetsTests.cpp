// The widgets of the menus: rect offsets, masks, the pointer module's clicks and drags, text
// fields, dropdowns, the recycling list, the preferred width of a text and the canvas camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class WidgetsTest : public testing_support::EngineTest {
protected:
    WidgetsTest() {
        RegisterUiComponents(ComponentRegistry::Global());  // the list copies its rows by type name
        Screen::SetResolution(1280, 720);
        // The tests inject touches into Input; this component is what turns them into clicks and
        // drags while frames run.
        GameObject::Create("EventSystem")->AddComponent<PointerInput>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // Anchored at the parent's centre. Inside this class the name hides the type of the same name,
    // so tests write platform::Rect for the type.
    GameObject* Rect(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->AddComponent<RectTransform>()->SetAnchorsAndPosition({0.5f, 0.5f}, position, size);
        return go;
    }
    // Screen point of a canvas point given from the canvas centre.
    static Vector2 At(Vector2 fromCentre) { return {640.0f + fromCentre.x, 360.0f + fromCentre.y}; }

    // Press and release come in before the same frame and still have to count as one click. The
    // touches take effect only once frames run.
    void Tap(Vector2 screen) {
        Input::InjectTouchBegan(screen);
        Input::InjectTouchEnded(screen);
        Frames(2);
    }

    GameObject* canvas = nullptr;
};

TEST_F(WidgetsTest, OffsetsAreTheCornersFromTheAnchorsAndStretchInsetsFromTheParent) {
    GameObject* go = Rect(canvas, "Box", {0, 0}, {200, 100});
    auto* rt = go->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {10, 20};
    // The pivot is centred, so the corners lie half the size from the position: 10 - 100 = -90 and
    // 20 - 50 = -30.
    EXPECT_EQ(rt->offsetMin(), Vector2(-90, -30));
    EXPECT_EQ(rt->offsetMax(), Vector2(110, 70));
    rt->SetOffsetMax({150, 70});  // the other corner stays
    EXPECT_EQ(rt->offsetMin(), Vector2(-90, -30));
    // The width becomes 150 + 90 = 240 with the lower left corner held, so the position has to
    // move to x = 30 with the centre.
    EXPECT_EQ(rt->sizeDelta, Vector2(240, 100));

    rt->Stretch({20, 10}, {30, 40});
    const platform::Rect r = rt->canvasRect();
    EXPECT_FLOAT_EQ(r.xMin(), 20);
    EXPECT_FLOAT_EQ(r.yMin(), 10);
    EXPECT_FLOAT_EQ(r.xMax(), 1280 - 30);
    EXPECT_FLOAT_EQ(r.yMax(), 720 - 40);
}

TEST_F(WidgetsTest, AMaskKeepsItsChildrenFromCatchingTouchesOutsideIt) {
    GameObject* view = Rect(canvas, "Viewport", {0, 0}, {200, 200});
    view->AddComponent<Mask>();
    GameObject* row = Rect(view, "Row", {0, 100}, {200, 100});  // half above the viewport
    row->AddComponent<Image>();
    auto* button = row->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Connect([&] { ++clicks; });
    // The row covers y from 50 to 150 and the mask ends at 100, so both taps are on the button and
    // only the mask tells them apart.
    Tap(At({0, 125}));  // on the row, outside the mask
    EXPECT_EQ(clicks, 0);
    Tap(At({0, 75}));  // on the row, inside the mask
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, APressAndReleaseClicksButADragScrollsInstead) {
    GameObject* view = Rect(canvas, "Scroll", {0, 0}, {400, 300});
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    GameObject* content = Rect(view, "Content", {0, 0}, {400, 900});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content.Set(content->GetComponent<RectTransform>());
    scroll->horizontal = false;
    // 1 is the top: the content's upper edge meets the view's at 150 above the centre, which puts
    // the item at 50 to 150.
    scroll->SetVerticalNormalizedPosition(1.0f);
    GameObject* item = Rect(content, "Item", {0, 400}, {400, 100});  // the first row, at the top
    item->AddComponent<Image>();
    int clicks = 0;
    item->AddComponent<Button>()->onClick.Connect([&] { ++clicks; });
    const float top = content->GetComponent<RectTransform>()->canvasRect().yMax();

    Input::InjectTouchBegan(At({0, 100}));
    // Press, move and release get a frame each, so that the move is seen while the finger is down.
    Frames(1);
    Input::InjectTouchMoved(At({0, 160}));
    Frames(1);
    Input::InjectTouchEnded(At({0, 160}));
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->canvasRect().yMax(), top + 60);

    // The row now covers 110 to 210 and the mask cuts it at 150, so 130 is in the part still
    // showing.
    Tap(At({0, 130}));  // the row went up with the content, half out of view
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, ATextFieldTakesTypedTextWhileFocusedUpToItsLimit) {
    GameObject* go = Rect(canvas, "Name", {0, 0}, {300, 60});
    go->AddComponent<Image>();
    GameObject* label = Rect(go, "Text", {0, 0}, {300, 60});
    auto* shown = label->AddComponent<Text>();
    GameObject* placeholder = Rect(go, "Placeholder", {0, 0}, {300, 60});
    auto* field = go->AddComponent<InputField>();
    field->textComponent.Set(shown);
    field->placeholder.Set(placeholder);
    field->characterLimit = 5;
    std::vector<std::string> changes, ends;
    field->onValueChanged.Connect([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.Connect([&](const std::string& t) { ends.push_back(t); });
    Frames(1);

    Input::InjectText("ignored");  // not focused yet
    // Text typed without focus is dropped and must not turn up later: the first change reported
    // below is "Zoë" alone.
    Frames(1);
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(placeholder->activeSelf());

    Tap(At({0, 0}));
    ASSERT_TRUE(field->isFocused());
    Input::InjectText("Zoë");
    Frames(1);
    Input::InjectText("\b\bé12345");  // two back (the ë is one character), then past the limit
    Frames(1);
    // The deletes leave "Z", then é and three digits fill the five characters. The limit counts
    // characters: in bytes é takes two, and one digit fewer would fit.
    EXPECT_EQ(field->text, "Zé123");
    EXPECT_EQ(shown->text, "Zé123");
    EXPECT_FALSE(placeholder->activeSelf());
    // One report per frame with its final text, not one per key.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zé123"}));

    Input::InjectKeyDown(KeyCode::Return);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Zé123"}));
}

TEST_F(WidgetsTest, TypedMarkupShowsAsTyped) {
    GameObject* go = Rect(canvas, "Name", {0, 0}, {300, 60});
    go->AddComponent<Image>();
    auto* shown = Rect(go, "Text", {0, 0}, {300, 60})->AddComponent<Text>();
    auto* field = go->AddComponent<InputField>();
    field->textComponent.Set(shown);
    Frames(1);
    Tap(At({0, 0}));
    Input::InjectText("<b>me</b>");
    Frames(1);
    // PlainText would give "me" if the label took the typed tags as markup.
    EXPECT_EQ(shown->PlainText(), "<b>me</b>");
}

TEST_F(WidgetsTest, ADropdownOpensItsOptionsAndAChosenOneIsShownAndReported) {
    GameObject* go = Rect(canvas, "Dropdown", {0, 100}, {300, 60});
    go->AddComponent<Image>();
    auto* caption = Rect(go, "Label", {0, 0}, {300, 60})->AddComponent<Text>();
    auto* dropdown = go->AddComponent<Dropdown>();
    dropdown->options = {"One", "Two", "Three"};
    dropdown->captionText.Set(caption);
    dropdown->itemHeight = 40;
    std::vector<int> chosen;
    dropdown->onValueChanged.Connect([&](int v) { chosen.push_back(v); });
    // The caption takes the first option in this frame, and that is not reported: chosen holds
    // only the tapped one at the end.
    Frames(1);
    EXPECT_EQ(caption->text, "One");

    Tap(At({0, 100}));
    ASSERT_TRUE(dropdown->IsExpanded());
    // The list hangs below: row 2 ("Three") is centred 2.5 rows under the dropdown's lower edge.
    Tap(At({0, 100 - 30 - 2.5f * 40}));
    // The lower edge is at 100 - 30 = 70, and rows of 40 put row 2 between -10 and -50, so the tap
    // at -30 hits its middle. Choosing also closes the list.
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_EQ(caption->text, "Three");
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(WidgetsTest, ARecyclingListKeepsOnlyTheRowsInViewAndRebindsThemAsItScrolls) {
    GameObject* view = Rect(canvas, "List", {0, 0}, {300, 250});
    GameObject* content = Rect(view, "Content", {0, 0}, {300, 0});
    GameObject* templ = Rect(content, "Row", {0, 0}, {300, 100});
    templ->AddComponent<Text>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content.Set(content->GetComponent<RectTransform>());
    auto* list = view->AddComponent<RecyclingListView>();
    list->itemTemplate.Set(templ->GetComponent<RectTransform>());
    list->itemHeight = 100;
    std::vector<int> bound;
    // Called when a row object gets an item, including when it takes over from another item, so it
    // has to write whatever depends on the index.
    list->onBindItem = [&](GameObject* row, int index) {
        bound.push_back(index);
        row->GetComponent<Text>()->text = "row " + std::to_string(index);
    };
    list->SetItemCount(1000);
    Frames(1);
    EXPECT_FALSE(templ->activeSelf());
    EXPECT_EQ(list->rowCount(), 4);  // 2.5 rows show, one more to scroll into
    // The content is as tall as all 1000 items at 100 each, so scrolling covers the full range
    // while only four rows exist.
    EXPECT_EQ(content->GetComponent<RectTransform>()->sizeDelta.y, 100000.0f);
    ASSERT_NE(list->RowFor(0), nullptr);
    EXPECT_EQ(list->RowFor(0)->GetComponent<Text>()->text, "row 0");

    bound.clear();
    list->ScrollTo(500);
    Frames(1);
    EXPECT_EQ(list->rowCount(), 4);
    // Item 0 lost its row to a later item, and RowFor gives null for an item without one.
    EXPECT_EQ(list->RowFor(0), nullptr);
    ASSERT_NE(list->RowFor(501), nullptr);
    EXPECT_EQ(list->RowFor(501)->name, "Item 501");
    EXPECT_EQ(list->RowFor(501)->GetComponent<Text>()->text, "row 501");
    EXPECT_EQ(bound, (std::vector<int>{500, 501, 502, 503}));

    bound.clear();
    list->ScrollTo(501);  // three rows stay bound, one is reused
    Frames(1);
    EXPECT_EQ(bound, std::vector<int>{504});
}

TEST_F(WidgetsTest, PreferredWidthGrowsWithTheWidestLineAndTheSize) {
    GameObject* go = Rect(canvas, "Label", {0, 0}, {100, 40});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "abcd";
    const float four = text->preferredWidth();
    EXPECT_GT(four, 0.0f);
    text->text = "ab\nabcdefgh";
    EXPECT_GT(text->preferredWidth(), four);
    text->fontSize = 40;
    text->text = "abcd";
    // This one needs the width to grow in proportion to the font size. Only relations are checked,
    // since the widths themselves depend on the measure in use.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 2 * four);
    text->text = "";
    EXPECT_EQ(text->preferredWidth(), 0.0f);
}

TEST_F(WidgetsTest, ACanvasKeepsTheCameraItIsGivenUntilThatCameraGoes) {
    GameObject* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    auto* c = canvas->GetComponent<Canvas>();
    // A camera in the scene is not enough: worldCamera gives only one that was set.
    EXPECT_EQ(c->worldCamera(), nullptr);
    c->SetWorldCamera(camera);
    EXPECT_EQ(c->worldCamera(), camera);
    Object::Destroy(cam);
    Frames(1);
    // The canvas must give null rather than a pointer to the destroyed camera.
    EXPECT_EQ(c->worldCamera(), nullptr);
}

TEST_F(WidgetsTest, TheScreenGivesItsSafeAreaAndOrientation) {
    EXPECT_EQ(Screen::safeArea(), platform::Rect(0, 0, 1280, 720));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetSafeArea({0, 30, 1280, 690});
    EXPECT_EQ(Screen::safeArea(), platform::Rect(0, 30, 1280, 690));
    Screen::SetResolution(720, 1280);  // a new shape: the whole screen, upright
    EXPECT_EQ(Screen::safeArea(), platform::Rect(0, 0, 720, 1280));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // Screen is static, and WidgetsTest has no destructor to put the size back.
    Screen::SetResolution(1280, 720);
}

}  // namespace
