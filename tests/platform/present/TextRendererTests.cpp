// Labels with markup drawn by the text renderer: a span's colour, weight and size reach its
// pixels, lines wrap and fit over spans of several styles, escaped text shows as typed, and a
// label without markup draws the same whether markup is read or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/present/Presenter.h"
#include "platform/present/TextRenderer.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Where the pixels of one kind lie in a frame.
struct Extent {
    int count = 0;
    // The bounds start inverted, the low ones far beyond the frames used here and the high ones at
    // -1, so the first matching pixel sets all four.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // inclusive bounds
    // Both ends are inclusive, so columns 3 to 5 are 3 wide. With no match the bounds mean nothing
    // and the size is 0.
    int width() const { return count ? x1 - x0 + 1 : 0; }
    int height() const { return count ? y1 - y0 + 1 : 0; }
};

// Returns a value that no longer depends on the frame, so an Extent stays good after the next Draw
// overwrites the pixels it was measured from.
Extent Find(const FrameBuffer& f, const std::function<bool(Pixel)>& kind) {
    Extent e;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (kind(f.At(x, y))) {
                ++e.count;
                e.x0 = std::min(e.x0, x);
                e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y);
                e.y1 = std::max(e.y1, y);
            }
    return e;
}

// Glyph edges blend into the black background. A blended white edge keeps its three channels about
// equal, so it can't pass as red, and the faintest edges count as neither colour.
bool Reddish(Pixel p) { return p.r > 100 && p.g < 40 && p.b < 40; }
bool Whitish(Pixel p) { return p.r > 100 && p.g > 100 && p.b > 100; }
// One bright channel is enough, so this matches the red text as well as the white.
bool Lit(Pixel p) { return p.r > 60 || p.g > 60 || p.b > 60; }

// Draws strings into one shared frame on a black background. Tests change `style` between calls,
// and each Draw uses the style as it stands at that moment.
class RichTextRenderTest : public ::testing::Test {
protected:
    RichTextRenderTest() : frame(400, 120) {
        // Without a font the style stays at its defaults, which does no harm because SetUp then
        // skips the test before its body runs.
        if (!text.available()) return;
        style.pixelSize = 24;
        style.color = Color::white;
        style.richText = true;
    }
    void SetUp() override {
        if (!text.available()) GTEST_SKIP() << "no font on this machine";
    }
    // Clears the frame first, so it holds only the latest string. The result is a reference to the
    // shared frame, not a copy: measure it before drawing again, or copy it as the on/off
    // comparison below does.
    const FrameBuffer& Draw(const std::string& s, Rect rect = Rect(0, 0, 400, 120)) {
        frame.Clear(Color::black);
        text.Draw(frame, s, rect, style);
        return frame;
    }

    TextRenderer text;
    TextStyle style;
    FrameBuffer frame;
};

TEST_F(RichTextRenderTest, AColouredSpanTakesTheTagsColourTimesTheLabelsAlpha) {
    // Measured on its own first: the right edge of "ab" gives the place that the red span must lie
    // beyond.
    const Extent plainLeft = Find(Draw("ab "), Whitish);
    Draw("ab <color=#ff0000>CD</color> ef");
    const Extent red = Find(frame, Reddish), white = Find(frame, Whitish);
    ASSERT_GT(red.count, 30);
    EXPECT_GT(red.x0, plainLeft.x1) << "the red span comes after the white text before it";
    EXPECT_GT(white.x1, red.x1) << "the white text after it";
    // In the columns the red span covers, no row may hold a white pixel: the tag colours its whole
    // span and nothing beside it slips in.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = red.x0; x <= red.x1; ++x) EXPECT_FALSE(Whitish(frame.At(x, y))) << x << ", " << y;

    // The label's alpha (a canvas group's fade included) scales the span's colour.
    style.color.a = 0.5f;
    Draw("<color=#ff0000>CD</color>");
    int strongest = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) strongest = std::max<int>(strongest, frame.At(x, y).r);
    // Full red at alpha 0.5 over black is 255 * 0.5, about 128. The brightest pixel is used
    // because edge pixels are darker.
    EXPECT_NEAR(strongest, 128, 3);
    // Green and blue stay dark, so the label's white is replaced by the tag's colour; only its
    // alpha is multiplied in.
    EXPECT_EQ(Find(frame, [](Pixel p) { return p.g > 10 || p.b > 10; }).count, 0);
}

TEST_F(RichTextRenderTest, BoldAndSizeChangeTheSpanOnOneBaseline) {
    const int regular = Find(Draw("Enemy"), Lit).count;
    const int bold = Find(Draw("<b>Enemy</b>"), Lit).count;
    // Integer arithmetic for "at least a tenth more": 1000 lit pixels in the regular weight ask
    // for more than 1100 in bold.
    EXPECT_GT(bold, regular * 11 / 10) << "bold strokes are heavier";
    EXPECT_GT(Find(Draw("<i>Enemy</i>"), Lit).count, 0);

    const Extent small = Find(Draw("x"), Lit);
    // The letter x has no descender, so its lowest row marks the baseline. Red and white let the
    // two sizes be measured apart in one frame.
    Draw("<color=#ff0000>x</color><size=48>x</size>");
    const Extent left = Find(frame, Reddish), right = Find(frame, Whitish);
    // Size 48 is twice the label's 24. Asking for more than one and a half times leaves room for
    // rounding to whole pixels.
    EXPECT_GT(right.height(), left.height() * 3 / 2) << "the <size> span is drawn bigger";
    // The big neighbour must not change the small letter, which is as tall as when drawn alone.
    EXPECT_EQ(left.height(), small.height());
    EXPECT_NEAR(left.y1, right.y1, 1) << "both sizes stand on one baseline";
}

TEST_F(RichTextRenderTest, LinesWrapBetweenWordsOfAnyStyleAndBestFitStillFits) {
    // A 140 pixel wide rect holds "aaaa bbbb" but not the third word.
    Draw("aaaa <color=#ff0000>bbbb</color> <b>cccc</b>", Rect(0, 0, 140, 120));
    const Extent red = Find(frame, Reddish), white = Find(frame, Whitish);
    ASSERT_GT(red.count, 0);
    // "aaaa" and "cccc" are both white and no letter here has a descender. Had the bold word
    // stayed on the first line, the lowest white row would be about level with the red one.
    EXPECT_GT(white.y1, red.y1 + 10) << "the bold word went to the next line";

    // Shrunk to fit: nothing is drawn outside the rect, the big span included.
    style.bestFit = true;
    style.minSize = 4;
    const Rect box(100, 40, 120, 30);
    Draw("<size=60>Big</size> words <color=#ff0000>red</color>", box);
    const Extent all = Find(frame, Lit);
    ASSERT_GT(all.count, 0);
    EXPECT_GE(all.x0, 100);
    // The box covers x from 100 to 220 and y from 40 to 70, which are the four limits checked
    // here.
    EXPECT_LE(all.x1, 220);
    EXPECT_GE(all.y0, 40);
    EXPECT_LE(all.y1, 70);
    // The last word is still there in its colour, so the text was fitted by shrinking and not by
    // leaving words out.
    EXPECT_GT(Find(frame, Reddish).count, 0);
}

TEST_F(RichTextRenderTest, EscapedMarkupShowsItsCharactersWithoutColour) {
    const std::string name = "<color=red>x</color>";
    style.richText = false;
    // With markup off the tags are drawn as typed. This is the reference that the escaped text is
    // compared with.
    const Extent literal = Find(Draw(name), Lit);
    style.richText = true;
    const Extent escaped = Find(Draw(Text::EscapeMarkup(name)), Lit);
    // The frame still holds the escaped text at this point. The check has to come before the next
    // Draw, which replaces it.
    EXPECT_EQ(Find(frame, Reddish).count, 0);
    EXPECT_NEAR(escaped.width(), literal.width(), 2) << "every character is drawn, the invisible mark adds nothing";
    // Allows a difference of one fiftieth, that is 20 pixels in 1000.
    EXPECT_NEAR(escaped.count, literal.count, literal.count / 50);
    EXPECT_LT(Find(Draw(name), Lit).width(), literal.width() / 3) << "unescaped, only the x shows";
}

TEST_F(RichTextRenderTest, TextWithoutMarkupDrawsTheSameWithMarkupOnOrOff) {
    // The last sample has a lone "<" and a <u> tag, and both must come out as plain characters
    // with markup switched on.
    const char* samples[] = {"Kill 5 Enemy", "two words\nand a much longer second line", "1 < 2 and <u>u</u>"};
    for (const char* s : samples) {
        for (bool bestFit : {false, true}) {
            style.bestFit = bestFit;
            style.alignment = bestFit ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft;
            style.richText = false;
            Draw(s, Rect(10, 10, 180, 60));
            // A copy, not a reference: the next Draw clears and refills `frame`.
            const FrameBuffer off = frame;
            style.richText = true;
            Draw(s, Rect(10, 10, 180, 60));
            // Two blank frames would also be equal, so something must have been drawn first.
            ASSERT_GT(Find(off, Lit).count, 0);
            // Compares the raw bytes, four to a pixel, so even a difference of one level in one
            // channel fails.
            EXPECT_TRUE(std::equal(off.data(), off.data() + 4 * off.width() * off.height(), frame.data())) << s;
        }
    }
}

class RichTextPresenterTest : public testing_support::EngineTest {};

// Goes the whole way from a Text component on a canvas through the Presenter to pixels. The first
// render leaves supportRichText as it was created, the second turns it off.
TEST_F(RichTextPresenterTest, ALabelReadsItsMarkupUnlessTurnedOff) {
    auto renderer = std::make_unique<TextRenderer>();
    // The font check needs the renderer here, since the Presenter takes ownership of it further
    // down.
    if (!renderer->available()) GTEST_SKIP() << "no font on this machine";
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    // A black background, so that the lit pixels counted below belong to the label.
    cam->AddComponent<Camera>()->backgroundColor = Color::black;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(canvas->transform(), false);
    label->AddComponent<RectTransform>()->SetAnchorsAndPosition({0, 0}, {640, 360}, {1200, 200});
    auto* t = label->AddComponent<Text>();
    t->text = "Kill <color=yellow><b>5</b></color> Enemy";
    t->fontSize = 80;
    t->color = Color::white;
    Presenter presenter(SpriteLooks(), std::move(renderer));
    FrameBuffer frame(320, 180);
    // Low blue is what tells the yellow "5" from the white words around it.
    auto yellow = [](Pixel p) { return p.r > 150 && p.g > 150 && p.b < 60; };
    presenter.Render(frame);
    const Extent shown = Find(frame, yellow);
    EXPECT_GT(shown.count, 5);
    // Kept as a number because the next Render reuses the same frame.
    const int width = Find(frame, Lit).width();
    t->supportRichText = false;
    presenter.Render(frame);
    EXPECT_EQ(Find(frame, yellow).count, 0);
    EXPECT_GT(Find(frame, Lit).width(), width) << "the tags show as text";
}

}  // namespace
