// The software rasteriser: which pixels a shape covers, alpha blending, and PNG round trips.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/present/FrameBuffer.h"
#include "platform/present/Png.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// The set pixels of a buffer cleared to transparent, as rows of '#' and '.'.
std::string Picture(const FrameBuffer& fb) {
    std::string out;
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) out += fb.At(x, y).a ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(RasterTest, RectCoversThePixelsWhoseCentresItContains) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        const char* picture;  // 6 x 4
    };
    const Case cases[] = {
        {"whole pixels", 1, 1, 4, 3,
         "......\n"
         ".###..\n"
         ".###..\n"
         "......\n"},
        {"corners in any order", 4, 3, 1, 1,
         "......\n"
         ".###..\n"
         ".###..\n"
         "......\n"},
        // An edge at 1.4 still includes the pixel centred at 1.5; one at 1.6 does not.
        {"fractional edges", 1.4f, 0.6f, 3.6f, 2.4f,
         "......\n"
         ".###..\n"
         "......\n"
         "......\n"},
        {"clipped by the buffer", -10, -10, 2, 100,
         "##....\n"
         "##....\n"
         "##....\n"
         "##....\n"},
        {"thinner than a pixel centre", 2.6f, 0, 3.4f, 4,
         "......\n"
         "......\n"
         "......\n"
         "......\n"},
    };
    for (const Case& c : cases) {
        FrameBuffer fb(6, 4);
        fb.FillRect(c.x0, c.y0, c.x1, c.y1, Color::red);
        EXPECT_EQ(Picture(fb), c.picture) << c.what;
    }
}

TEST(RasterTest, AlphaBlendsOverWhatIsThere) {
    struct Case {
        Color under, over;
        Pixel expected;
    };
    const Case cases[] = {
        {Color::white, Color(1, 0, 0, 0.5f), {255, 128, 128, 255}},
        {Color::black, Color(0, 0, 1, 0.25f), {0, 0, 64, 255}},
        {Color::black, Color(0, 1, 0, 1), {0, 255, 0, 255}},
        {Color::white, Color(0, 0, 0, 0), {255, 255, 255, 255}},
        // Onto a transparent buffer the alpha accumulates too.
        {Color(0, 0, 0, 0), Color(1, 1, 1, 0.5f), {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        FrameBuffer fb(1, 1);
        fb.Clear(c.under);
        fb.FillRect(0, 0, 1, 1, c.over);
        Pixel p = fb.At(0, 0);
        EXPECT_NEAR(p.r, c.expected.r, 1);
        EXPECT_NEAR(p.g, c.expected.g, 1);
        EXPECT_NEAR(p.b, c.expected.b, 1);
        EXPECT_NEAR(p.a, c.expected.a, 1);
    }
    // Two halves make three quarters.
    FrameBuffer fb(1, 1);
    fb.Clear(Color::black);
    fb.FillRect(0, 0, 1, 1, Color(1, 1, 1, 0.5f));
    fb.FillRect(0, 0, 1, 1, Color(1, 1, 1, 0.5f));
    EXPECT_NEAR(fb.At(0, 0).r, 191, 1);
}

TEST(RasterTest, PolygonsFillByTheEvenOddRule) {
    // A rotated square (diamond) and a ring whose hole stays empty.
    FrameBuffer fb(7, 7);
    const Vector2 diamond[] = {{3.5f, 0}, {7, 3.5f}, {3.5f, 7}, {0, 3.5f}};
    fb.FillPolygon(diamond, Color::red);
    EXPECT_EQ(Picture(fb),
              "...#...\n"
              "..###..\n"
              ".#####.\n"
              "#######\n"
              ".#####.\n"
              "..###..\n"
              "...#...\n");

    FrameBuffer ring(6, 6);
    std::vector<std::vector<Vector2>> contours = {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}};
    ring.FillContours(contours, Color::red);
    EXPECT_EQ(Picture(ring),
              "######\n"
              "######\n"
              "##..##\n"
              "##..##\n"
              "######\n"
              "######\n");
}

TEST(RasterTest, EllipseFollowsItsRotatedAxes) {
    // Half axes of 4 along x and 1 along y, then the same turned upright.
    FrameBuffer wide(9, 9), tall(9, 9);
    wide.FillEllipse({4.5f, 4.5f}, {4, 0}, {0, 1}, Color::red);
    tall.FillEllipse({4.5f, 4.5f}, {0, 4}, {-1, 0}, Color::red);
    EXPECT_TRUE(wide.At(1, 4).a && wide.At(7, 4).a);
    EXPECT_FALSE(wide.At(4, 1).a || wide.At(4, 7).a || wide.At(0, 0).a);
    EXPECT_TRUE(tall.At(4, 1).a && tall.At(4, 7).a);
    EXPECT_FALSE(tall.At(1, 4).a || tall.At(7, 4).a);
    // Degenerate axes draw nothing rather than dividing by zero.
    FrameBuffer flat(4, 4);
    flat.FillEllipse({2, 2}, {2, 0}, {4, 0}, Color::red);
    EXPECT_EQ(Picture(flat), "....\n....\n....\n....\n");
}

TEST(RasterTest, EveryFillStaysInsideTheClip) {
    // A mask's clip (the left half): the ellipse and the image fill stop at it as the rects do.
    FrameBuffer ellipse(6, 4), image(6, 4), rect(6, 4);
    for (FrameBuffer* fb : {&ellipse, &image, &rect}) fb->SetClip(0, 0, 3, 4);
    ellipse.FillEllipse({3, 2}, {3, 0}, {0, 2}, Color::red);
    image.FillRectWhere(0, 0, 6, 4, Color::red, [](float, float) { return true; });
    rect.FillRect(0, 0, 6, 4, Color::red);
    EXPECT_EQ(Picture(image), Picture(rect));
    EXPECT_EQ(Picture(rect), "###...\n###...\n###...\n###...\n");
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x) EXPECT_FALSE(ellipse.At(x, y).a) << x << "," << y;
    EXPECT_TRUE(ellipse.At(1, 2).a);
}

TEST(RasterTest, LinesHaveTheirWidthAndAtLeastOnePixel) {
    FrameBuffer fb(8, 5);
    fb.DrawLine({0, 2.5f}, {8, 2.5f}, 3, Color::red);
    EXPECT_EQ(Picture(fb),
              "........\n"
              "########\n"
              "########\n"
              "########\n"
              "........\n");
    FrameBuffer thin(4, 3);
    thin.DrawLine({0, 1.5f}, {4, 1.5f}, 0.1f, Color::red);
    EXPECT_EQ(Picture(thin), "....\n####\n....\n");
}

TEST(RasterTest, MasksBlendByCoverageAndClipAtTheEdges) {
    FrameBuffer fb(3, 2);
    fb.Clear(Color::black);
    const std::uint8_t mask[] = {255, 0, 128, 255};  // 2 x 2
    fb.BlendMask(2, 0, mask, 2, 2, 2, Color::white);  // the right column falls outside
    EXPECT_EQ(fb.At(2, 0).r, 255);
    EXPECT_NEAR(fb.At(2, 1).r, 128, 1);
    EXPECT_EQ(fb.At(1, 0).r, 0);
    fb.BlendMask(-1, -1, mask, 2, 2, 2, Color::white);  // only the bottom-right texel lands
    EXPECT_EQ(fb.At(0, 0).r, 255);
}

TEST(PngTest, WritesAndReadsBackTheSamePixels) {
    testing_support::TempDir dir;
    FrameBuffer fb(5, 3);
    fb.Clear(Color(0.2f, 0.4f, 0.6f, 1));
    fb.FillRect(1, 1, 3, 2, Color(1, 0, 0, 0.5f));
    fb.Set(4, 2, {1, 2, 3, 4});
    std::string file = dir.str() + "/frame.png";
    ASSERT_TRUE(WritePng(fb, file));
    auto back = ReadPng(file);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width(), 5);
    ASSERT_EQ(back->height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back->At(x, y), fb.At(x, y)) << x << "," << y;
}

TEST(PngTest, FailuresAreLoggedNotFatal) {
    testing_support::TempDir dir;
    LogCapture log;
    FrameBuffer fb(2, 2);
    EXPECT_FALSE(WritePng(fb, dir.str() + "/no/such/folder/frame.png"));
    EXPECT_FALSE(WritePng(FrameBuffer(), dir.str() + "/empty.png"));
    EXPECT_FALSE(ReadPng(dir.str() + "/missing.png").has_value());
    std::string notPng = dir.str() + "/text.png";
    FILE* f = std::fopen(notPng.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not an image at all", f);
    std::fclose(f);
    EXPECT_FALSE(ReadPng(notPng).has_value());
    // A truncated PNG: the header of a real one, cut short.
    std::string cut = dir.str() + "/cut.png";
    ASSERT_TRUE(WritePng(FrameBuffer(64, 64), cut));
    std::filesystem::resize_file(cut, 60);
    EXPECT_FALSE(ReadPng(cut).has_value());
    EXPECT_GE(log.Count("", LogLevel::Error), 5);
}

// Cut anywhere, a PNG is refused with nothing leaked (the sanitizer build checks the leaks):
// inside the image data the reader fails after it has allocated its row table.
TEST(PngTest, APngCutAtAnyLengthIsRefusedWithoutALeak) {
    testing_support::TempDir dir;
    LogCapture log;
    FrameBuffer fb(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) fb.Set(x, y, {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7),
                                                   static_cast<std::uint8_t>((x * y) & 0xFF), 255});
    const std::string whole = dir.str() + "/whole.png";
    ASSERT_TRUE(WritePng(fb, whole));
    const auto size = std::filesystem::file_size(whole);
    const std::string cut = dir.str() + "/cut.png";
    for (std::uintmax_t length = 8; length < size; length += 13) {
        std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, length);
        EXPECT_FALSE(ReadPng(cut).has_value()) << length;
    }
}

}  // namespace
