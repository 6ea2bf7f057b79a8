// The metafile player: records drawn onto a QImage and checked by pixel,
// the mapping of the window onto the target, embedded bitmaps, and
// damaged files.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/ui/wmfplayer.h"
#include "tests/platform/ui/wmfwriter.h"

using namespace mvx::ui;

namespace {

constexpr QRgb White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Black = 0xFF000000;

// Parses the bytes, failing the current test with the parser's message if they are refused, then
// plays the picture onto a white RGB32 image. A null target stands for the whole image, so the
// default maps the window onto 0,0 to 100,100. After a refused parse the picture is still played,
// so the case goes on to report its pixel mismatches as well.
QImage Render(const Bytes& file, QSize size = {100, 100}, QRectF target = {})
{
    WmfPicture pic;
    std::string error;
    EXPECT_TRUE(parseWmf(file, pic, error)) << error;
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    playWmf(pic, p, target.isNull() ? QRectF(QPointF(0, 0), QSizeF(size)) : target);
    // Painting is finished before the image leaves the function, so every record has reached the
    // pixels the caller reads.
    p.end();
    return img;
}

struct PixelCheck {
    QPoint at;
    QRgb color;
};

// Every check runs even after a mismatch, and each failure names the case, the coordinates and the
// actual colour in hex.
void ExpectPixels(const QImage& img, const std::vector<PixelCheck>& checks, const std::string& name)
{
    for (const PixelCheck& c : checks)
        EXPECT_EQ(img.pixel(c.at), c.color)
            << name << ": pixel (" << c.at.x() << ", " << c.at.y() << ") is " << std::hex << img.pixel(c.at);
}

// Bounds of the pixels that are not white.
QRect InkBounds(const QImage& img)
{
    // r starts as a null QRect and each non-white pixel unites a 1 x 1 rectangle into it, so an
    // all-white image yields an empty rectangle, which callers test with isEmpty.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != White)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Only an exact match counts, so antialiased edge pixels in blended colours are not found; the
// scan stops at the first hit.
bool HasColor(const QImage& img, QRgb color)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == color)
                return true;
    return false;
}

// One logical unit per pixel of a 100 x 100 image; a red brush and no pen.
WmfWriter RedFill()
{
    // Objects take table slots in creation order, so the brush is slot 0 and the null pen slot 1.
    WmfWriter w;
    w.windowExt(100, 100).brush(kRed).select(0).nullPen().select(1);
    return w;
}

// A red pen three units wide and no brush.
WmfWriter RedLine()
{
    // The pen is slot 0 and the brush made with style 1 is slot 1; the "null brush outlines only"
    // case below shows that this brush leaves interiors white.
    WmfWriter w;
    w.windowExt(100, 100).pen(kRed, 3).select(0).brush(kBlack, 1).select(1);
    return w;
}

} // namespace

// Each case renders at one logical unit per pixel and probes points inside and outside its figure.
// rec() writes parameters in record order, which runs backwards: the pie's {10, 50, 50, 90, 90,
// 90, 10, 10} gives end point (50, 10), start point (90, 50), then bottom 90, right 90, top 10,
// left 10, so the sweep from the right middle to the top middle covers the upper right quarter
// around (50, 50).
TEST(WmfPlayer, ShapesFillAndStrokeWhereTheyShould)
{
    using namespace wmf;
    struct Case {
        const char* name;
        // A factory rather than a writer, so each case builds its file only when the loop reaches
        // it.
        std::function<WmfWriter()> file;
        std::vector<PixelCheck> checks;
    };
    // Worked probes: the round rectangle's corners of 40 x 40 units leave (12, 12) white while
    // (50, 12) on the straight top edge is red. The arc's probe (78, 22) lies on the radius-40
    // circle at 45 degrees. MoveTo {50, 10} means y 50, x 10, so the line is horizontal. Closing
    // the polyline would run from (90, 80) to (10, 20), through (50, 50), which must stay white.
    // Both poly-polygon squares turn the same way, so winding mode fills the inner one.
    const std::vector<Case> cases = {
        {"rectangle", [] { return RedFill().rectangle(20, 20, 80, 80); },
         {{{50, 50}, Red}, {{21, 21}, Red}, {{10, 10}, White}, {{85, 50}, White}}},
        {"ellipse", [] { return RedFill().rec(Ellipse, {80, 80, 20, 20}); },
         {{{50, 50}, Red}, {{50, 24}, Red}, {{22, 22}, White}, {{78, 78}, White}}},
        {"round rectangle", [] { return RedFill().rec(RoundRect, {40, 40, 90, 90, 10, 10}); },
         {{{50, 50}, Red}, {{50, 12}, Red}, {{12, 12}, White}}},
        {"polygon", [] { return RedFill().points(Polygon, {{10, 90}, {90, 90}, {50, 10}}); },
         {{{50, 70}, Red}, {{15, 20}, White}, {{85, 20}, White}}},
        {"pie of the upper right quarter",
         [] { return RedFill().rec(Pie, {10, 50, 50, 90, 90, 90, 10, 10}); },
         {{{70, 30}, Red}, {{30, 30}, White}, {{30, 70}, White}, {{70, 70}, White}}},
        {"chord of the upper right quarter",
         [] { return RedFill().rec(Chord, {10, 50, 50, 90, 90, 90, 10, 10}); },
         {{{75, 25}, Red}, {{60, 40}, White}, {{30, 70}, White}}},
        {"poly-polygon, alternate fill leaves the hole",
         [] {
             return RedFill().rec(PolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70,
                                                70, 30, 70});
         },
         {{{20, 20}, Red}, {{50, 50}, White}}},
        {"poly-polygon, winding fill fills the hole",
         [] {
             return RedFill().rec(SetPolyFillMode, {2}).rec(PolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10,
                                                                          90, 30, 30, 70, 30, 70, 70, 30, 70});
         },
         {{{20, 20}, Red}, {{50, 50}, Red}}},
        {"move and line", [] { return RedLine().rec(MoveTo, {50, 10}).rec(LineTo, {50, 90}); },
         {{{50, 50}, Red}, {{89, 50}, Red}, {{50, 40}, White}, {{5, 50}, White}}},
        {"polyline is not closed or filled",
         [] { return RedLine().points(Polyline, {{10, 20}, {90, 20}, {90, 80}}); },
         {{{50, 20}, Red}, {{90, 50}, Red}, {{50, 50}, White}}},
        {"arc draws the upper right quarter only",
         [] { return RedLine().rec(Arc, {10, 50, 50, 90, 90, 90, 10, 10}); },
         {{{78, 22}, Red}, {{50, 50}, White}, {{22, 78}, White}, {{22, 22}, White}}},
        {"null brush outlines only",
         [] { return WmfWriter().windowExt(100, 100).brush(kBlack, 1).select(0).rectangle(20, 20, 80, 80); },
         {{{50, 50}, White}, {{20, 50}, Black}}},
        {"a frame around the whole picture keeps its right and bottom sides",
         [] { return WmfWriter().windowExt(100, 100).pen(kRed).select(0).brush(kBlack, 1).select(1).rectangle(0, 0, 100, 100); },
         {{{0, 50}, Red}, {{50, 0}, Red}, {{99, 50}, Red}, {{50, 99}, Red}, {{98, 50}, White}, {{50, 98}, White}}},
        {"default brush is white, default pen black",
         [] { return WmfWriter().windowExt(100, 100).rectangle(20, 20, 80, 80); },
         {{{50, 50}, White}, {{20, 50}, Black}}},
    };
    // c.file() builds the writer here, and bytes() gives the file that Render parses.
    for (const Case& c : cases)
        ExpectPixels(Render(c.file().bytes()), c.checks, c.name);
}

// Device x = target.left + (x - orgX) * target.width / extX, and likewise for y. With origin 100
// and extent 200 onto 100 pixels, the rectangle 150..250 lands on 25..75. With origin y 200 and
// extent -200, y 0..100 lands on 100..50, so the red quarter is at the lower left.
TEST(WmfPlayer, WindowOriginAndExtentMapOntoTheTarget)
{
    struct Case {
        const char* name;
        WmfWriter file;
        QRectF target;   // empty: the whole 100 x 100 image
        std::vector<PixelCheck> checks;
    };
    // In the zero extent case the earlier 100 x 100 extent from RedFill stays in force, so 0..50
    // fills the top left quarter. In the clipping case the rectangle reaches far outside the
    // window, yet (10, 10) and (90, 90), outside the 25..75 target, stay white.
    const std::vector<Case> cases = {
        {"origin and extent scale down",
         WmfWriter().windowOrg(100, 100).windowExt(200, 200).brush(kRed).select(0).nullPen().select(1).rectangle(
             150, 150, 250, 250),
         {},
         {{{50, 50}, Red}, {{27, 27}, Red}, {{20, 20}, White}, {{80, 80}, White}}},
        {"negative y extent turns the picture upside down",
         WmfWriter().windowOrg(0, 200).windowExt(200, -200).brush(kRed).select(0).nullPen().select(1).rectangle(
             0, 0, 100, 100),
         {},
         {{{25, 75}, Red}, {{25, 25}, White}, {{75, 75}, White}}},
        {"placeable bounds without window records",
         WmfWriter().placeable(0, 0, 1000, 1000, 1000).brush(kRed).select(0).nullPen().select(1).rectangle(
             0, 0, 500, 500),
         {},
         {{{25, 25}, Red}, {{75, 75}, White}}},
        {"target away from the origin",
         RedFill().rectangle(0, 0, 100, 100),
         QRectF(50, 50, 50, 50),
         {{{75, 75}, Red}, {{25, 25}, White}, {{75, 25}, White}}},
        {"drawing outside the window is clipped to the target",
         RedFill().rectangle(-100, -100, 200, 200),
         QRectF(25, 25, 50, 50),
         {{{50, 50}, Red}, {{10, 10}, White}, {{90, 90}, White}}},
        {"a zero extent is ignored",
         RedFill().windowExt(0, 0).rectangle(0, 0, 50, 50),
         {},
         {{{25, 25}, Red}, {{75, 75}, White}}},
    };
    for (const Case& c : cases)
        ExpectPixels(Render(c.file.bytes(), {100, 100}, c.target), c.checks, c.name);
}

TEST(WmfPlayer, NaturalSizeComesFromPlaceableBoundsElseWindowExtent)
{
    struct Case {
        const char* name;
        WmfWriter file;
        double ppi;
        QSize size;
    };
    const std::vector<Case> cases = {
        {"placeable, an inch and a half", WmfWriter().placeable(0, 0, 1440, 720, 960).windowExt(5, 5), 96, {144, 72}},
        {"placeable at another screen", WmfWriter().placeable(100, 0, -100, 1000, 1000), 120, {24, 120}},
        {"window extent as pixels", WmfWriter().windowExt(300, -200).windowExt(10, 10), 96, {300, 200}},
        {"neither", WmfWriter().rectangle(0, 0, 10, 10), 96, {}},
    };
    for (const Case& c : cases) {
        WmfPicture pic;
        std::string error;
        ASSERT_TRUE(parseWmf(c.file.bytes(), pic, error)) << c.name << ": " << error;
        EXPECT_EQ(wmfNaturalSize(pic, c.ppi), c.size) << c.name;
    }
}

// Only the colour at the centre is checked. In the first case the null pen takes slot 0 and the
// red brush slot 1. Selecting and then deleting slot 0 frees it while the null pen stays in use,
// so the blue brush lands in slot 0 and is the one select(0) picks. In the second case the palette
// holds slot 0, so the brush is 1 and the null pen 2.
TEST(WmfPlayer, ObjectTableFollowsCreateSelectAndDelete)
{
    struct Case {
        const char* name;
        WmfWriter file;
        QRgb inside;
    };
    // A failed select leaves the default white brush, which is why two of these cases expect white
    // inside.
    const std::vector<Case> cases = {
        {"a deleted slot is taken by the next object",
         WmfWriter().windowExt(100, 100).nullPen().brush(kRed).select(0).remove(0).brush(kBlue).select(0)
             .rectangle(20, 20, 80, 80),
         Blue},
        {"objects that are not drawn with still take a slot",
         WmfWriter().windowExt(100, 100).rec(wmf::CreatePalette, {0x300, 0}).brush(kRed).nullPen().select(1)
             .select(2).rectangle(20, 20, 80, 80),
         Red},
        {"an index beyond the table is skipped",
         WmfWriter().windowExt(100, 100).brush(kRed).select(40).rectangle(20, 20, 80, 80),
         White},
        {"a deleted object cannot be selected",
         WmfWriter().windowExt(100, 100).brush(kRed).remove(0).select(0).rectangle(20, 20, 80, 80),
         White},
        {"deleting the selected brush keeps it in use",
         WmfWriter().windowExt(100, 100).brush(kRed).select(0).remove(0).rectangle(20, 20, 80, 80),
         Red},
    };
    for (const Case& c : cases)
        ExpectPixels(Render(c.file.bytes()), {{{50, 50}, c.inside}}, c.name);
}

// Text of height 30 is drawn at the reference point (50, 50) with a transparent background, and
// the bounds of its ink are checked against that point, allowing one pixel either way. The
// capitals "HH" have no descender, so with baseline alignment the ink ends at the reference line
// and rises above it.
TEST(WmfPlayer, TextIsAlignedOnItsReferencePoint)
{
    struct Case {
        const char* name;
        int align;
        std::function<void(QRect)> check;
    };
    const std::vector<Case> cases = {
        {"left top", 0,
         [](QRect r) {
             EXPECT_GE(r.left(), 49);
             EXPECT_GE(r.top(), 49);
         }},
        {"right bottom", 2 | 8,
         [](QRect r) {
             EXPECT_LE(r.right(), 51);
             EXPECT_LE(r.bottom(), 51);
         }},
        {"centre baseline", 6 | 24,
         [](QRect r) {
             EXPECT_LT(r.left(), 45);
             EXPECT_GT(r.right(), 55);
             EXPECT_LT(r.top(), 45);
             EXPECT_LE(r.bottom(), 51);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfWriter w;
        // The case's flags are passed unchanged: 0 gives left top, 2 | 8 right bottom, and 6 | 24
        // centre baseline.
        w.windowExt(100, 100).font(-30).select(0).rec(wmf::SetBkMode, {1}).rec(wmf::SetTextAlign, {c.align});
        w.textOut(50, 50, "HH");
        const QRect ink = InkBounds(Render(w.bytes()));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.height(), 12);   // the font's size in logical units
        c.check(ink);
    }
}

// The colour words give the blue text and the green background that the checks look for. In opaque
// mode, mode 2, the green fills only the box behind the text, so the far corner (90, 90) stays
// white; in transparent mode, mode 1, no green appears at all.
TEST(WmfPlayer, TextColourAndBackground)
{
    auto file = [](int bkMode) {
        WmfWriter w;
        w.windowExt(100, 100).font(-30).select(0).rec(wmf::SetTextColor, {0, 0xFF});
        w.rec(wmf::SetBkColor, {0xFF00, 0}).rec(wmf::SetBkMode, {bkMode}).textOut(10, 10, "HH");
        return w.bytes();
    };
    const QImage opaque = Render(file(2));
    EXPECT_TRUE(HasColor(opaque, Blue));
    EXPECT_TRUE(HasColor(opaque, Green));
    EXPECT_EQ(opaque.pixel(90, 90), White);
    const QImage transparent = Render(file(1));
    EXPECT_TRUE(HasColor(transparent, Blue));
    EXPECT_FALSE(HasColor(transparent, Green));
}

// The parameters are the reference point 0,0, a length of 4 bytes, the options and the rectangle,
// followed by the text. With option 2 the rectangle 60..100 is filled green while (50, 55), just
// above it, stays white, and the text is not clipped, since its ink reaches past x 30. Option 4
// keeps all ink inside 0..19, and with no option the rectangle neither fills nor clips.
TEST(WmfPlayer, ExtTextOutFillsAndClipsItsRectangle)
{
    // The text sits in the top half; the rectangle is given per case.
    auto file = [](int options, WmfBox box) {
        WmfWriter w;
        w.windowExt(100, 100).font(-40).select(0).rec(wmf::SetBkMode, {1}).rec(wmf::SetBkColor, {0xFF00, 0});
        Bytes p;
        for (int v : {0, 0, 4, options, box.left, box.top, box.right, box.bottom})
            put16(p, v);
        for (char ch : std::string("WWWW"))
            p.push_back(std::uint8_t(ch));
        w.raw(wmf::ExtTextOut, p);
        return w.bytes();
    };
    const QImage opaque = Render(file(0x0002, {0, 60, 100, 100}));
    EXPECT_EQ(opaque.pixel(50, 80), Green);
    EXPECT_EQ(opaque.pixel(50, 55), White);
    EXPECT_GT(InkBounds(opaque).right(), 30);
    const QRect clipped = InkBounds(Render(file(0x0004, {0, 0, 20, 20})));
    ASSERT_FALSE(clipped.isEmpty());
    EXPECT_LE(clipped.right(), 19);
    EXPECT_LE(clipped.bottom(), 19);
    EXPECT_GT(InkBounds(Render(file(0, {0, 0, 20, 20}))).right(), 30);
}

// With origin y 100 and extent -100, device y = 100 - y, so logical y 80 lands on device row 20,
// where the unflipped file puts its text. The two renders must match pixel for pixel, which fails
// if the glyphs are mirrored or drawn upside down.
TEST(WmfPlayer, TextStaysUprightWhenTheYAxisPointsUp)
{
    auto file = [](bool flipped) {
        WmfWriter w;
        if (flipped)
            w.windowOrg(0, 100).windowExt(100, -100);
        else
            w.windowExt(100, 100);
        w.font(-30).select(0).rec(wmf::SetBkMode, {1}).textOut(20, flipped ? 80 : 20, "Ty");
        return w.bytes();
    };
    const QImage upright = Render(file(false));
    ASSERT_FALSE(InkBounds(upright).isEmpty());
    EXPECT_EQ(Render(file(true)), upright);
}

// Each 2 x 2 source is stretched over the whole image, so each source pixel covers one quadrant,
// probed at its centre. With a colour count of 0 the table length follows from the depth, two
// entries for 1 bit, so index 1 is black. In the padded case each 3-pixel row of 8 bits is padded
// out to 4 bytes, and the third column must not shift the rows.
TEST(WmfPlayer, EmbeddedBitmapsLandWhereTheRecordPutsThem)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    const std::vector<std::uint32_t> palette = {kRed, kGreen, kBlue, kBlack};
    struct Case {
        const char* name;
        Bytes dib;
        QRgb tl, tr, bl, br;
    };
    const std::vector<Case> cases = {
        {"1 bit", MakeDib(1, Grid{{0, 1}, {1, 0}}, {kRed, kBlue}), Red, Blue, Blue, Red},
        {"1 bit, table size implied", MakeDib(1, Grid{{1, 0}, {0, 0}}, {kGreen, kBlack}, false, 0), Black, Green,
         Green, Green},
        {"4 bits", MakeDib(4, Grid{{0, 1}, {2, 3}}, palette), Red, Green, Blue, Black},
        {"8 bits", MakeDib(8, Grid{{3, 2}, {1, 0}}, palette), Black, Blue, Green, Red},
        {"24 bits", MakeDib(24, Grid{{kRed, kGreen}, {kBlue, kWhite}}), Red, Green, Blue, White},
        {"32 bits", MakeDib(32, Grid{{kBlue, kRed}, {kGreen, kBlack}}), Blue, Red, Green, Black},
        {"24 bits top-down", MakeDib(24, Grid{{kRed, kGreen}, {kBlue, kBlack}}, {}, true), Red, Green, Blue, Black},
        {"8 bits, rows padded", MakeDib(8, Grid{{0, 1, 1}, {2, 3, 3}}, palette), Red, Green, Blue, Black},
    };
    for (const Case& c : cases) {
        // The source is the 2 x 2 top left corner of every bitmap.
        WmfWriter file;
        file.windowExt(100, 100).raw(wmf::StretchDib, StretchDibParams(0, 0, 2, 2, 0, 0, 100, 100) + c.dib);
        ExpectPixels(Render(file.bytes()), {{{25, 25}, c.tl}, {{75, 25}, c.tr}, {{25, 75}, c.bl}, {{75, 75}, c.br}},
                     c.name);
    }
}

// The helpers write the source and destination values in reverse order, as the records store them,
// after the 32-bit raster operation word. Blit sources count rows from the top, as the green
// result of source (1, 0) shows, while the stretched bitmap record counts them from the bottom.
TEST(WmfPlayer, BlitSourceAndDestinationRectangles)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    const Bytes dib = MakeDib(24, Grid{{kRed, kGreen}, {kBlue, kBlack}});
    auto bitBlt = [&](int xSrc, int ySrc, int w, int h, int xDst, int yDst) {
        Bytes p;
        put32(p, 0x00CC0020);
        for (int v : {ySrc, xSrc, h, w, yDst, xDst})
            put16(p, v);
        return p + dib;
    };
    auto stretchBlt = [&](int xSrc, int ySrc, int wSrc, int hSrc, int xDst, int yDst, int wDst, int hDst) {
        Bytes p;
        put32(p, 0x00CC0020);
        for (int v : {hSrc, wSrc, ySrc, xSrc, hDst, wDst, yDst, xDst})
            put16(p, v);
        return p + dib;
    };
    struct Case {
        const char* name;
        WmfWriter file;
        std::vector<PixelCheck> checks;
    };
    // With a 10 x 10 window each unit is 10 pixels, so a 2 x 2 blit at (2, 2) covers 20..40, with
    // one source pixel per 10 x 10 block. A destination at x 100 with width -100 runs back to 0,
    // so the red left pixel lands on the right half.
    const std::vector<Case> cases = {
        {"bit blit at an offset, scaled by the window",
         WmfWriter().windowExt(10, 10).raw(wmf::DibBitBlt, bitBlt(0, 0, 2, 2, 2, 2)),
         {{{25, 25}, Red}, {{35, 25}, Green}, {{25, 35}, Blue}, {{35, 35}, Black}, {{15, 15}, White},
          {{45, 45}, White}}},
        {"stretch blit of the top right pixel",
         WmfWriter().windowExt(100, 100).raw(wmf::DibStretchBlt, stretchBlt(1, 0, 1, 1, 0, 0, 100, 100)),
         {{{10, 10}, Green}, {{90, 90}, Green}}},
        {"stretched bitmap source counts rows from the bottom",
         WmfWriter().windowExt(100, 100).raw(wmf::StretchDib, StretchDibParams(0, 0, 1, 1, 0, 0, 100, 100) + dib),
         {{{10, 10}, Blue}, {{90, 90}, Blue}}},
        {"negative destination width mirrors",
         WmfWriter().windowExt(100, 100).raw(wmf::StretchDib,
                                             StretchDibParams(0, 0, 2, 2, 100, 0, -100, 100) + dib),
         {{{25, 25}, Green}, {{75, 25}, Red}}},
    };
    for (const Case& c : cases)
        ExpectPixels(Render(c.file.bytes()), c.checks, c.name);
}

// dibWith overwrites four bytes, least significant first, at a byte offset in the bitmap header:
// offset 0 holds the header size, 4 the width, 12 the planes and bit depth, and 16 the
// compression. In "record of size 0" the 18-byte header and the 10-byte window extent record put
// record 2 at byte 28, the number the message must quote.
TEST(WmfPlayer, DamagedFilesAreRefusedWithTheReason)
{
    using namespace wmf;
    using Grid = std::vector<std::vector<std::uint32_t>>;
    const Bytes goodDib = MakeDib(24, Grid{{kRed}});
    auto dibWith = [&](int offset, std::uint32_t value) {
        Bytes d = goodDib;
        for (int i = 0; i < 4; ++i)
            d[offset + i] = std::uint8_t(value >> (8 * i));
        return StretchDibParams(0, 0, 1, 1, 0, 0, 10, 10) + d;
    };
    // Long enough for any header check, but with the wrong first bytes.
    Bytes bmp = {'B', 'M'};
    bmp.resize(40, 0);
    Bytes cutPlaceable = WmfWriter().placeable(0, 0, 10, 10, 96).bytes();
    cutPlaceable.resize(14);
    // Without the end record, the rectangle is the last record, so cutting three bytes cuts into
    // its parameters.
    Bytes truncated = RedFill().rectangle(0, 0, 10, 10).eof(false).bytes();
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // The counts must be checked against the record before any points are read. Two polygons of
    // 60000 points each must be reported as 120000, so the sum must not wrap around in 16 bits.
    const std::vector<Case> cases = {
        {"empty", {}, "too short for a metafile header"},
        {"a bitmap file", bmp, "not a Windows metafile"},
        {"cut in the placeable header", cutPlaceable, "too short for its placeable header"},
        {"placeable with no units per inch", WmfWriter().placeable(0, 0, 10, 10, 0).bytes(), "0 units per inch"},
        {"record of size 0", WmfWriter().windowExt(10, 10).junk({0, 0, 0, 0, 0x1B, 0x04}).bytes(),
         "record 2 at byte 28 gives a size of 0 words"},
        {"record larger than the file", WmfWriter().junk({0xFF, 0xFF, 0, 0, 0x1B, 0x04, 0, 0}).bytes(),
         "runs past the end of the file"},
        {"record cut inside its parameters", truncated, "runs past the end of the file"},
        {"record header cut short", WmfWriter().eof(false).junk({5, 0, 0}).bytes(), "is cut short"},
        {"too few parameters", WmfWriter().rec(Rectangle, {1, 2}).bytes(), "fewer parameters"},
        {"huge point count", WmfWriter().rec(Polygon, {30000, 1, 1, 2, 2}).bytes(), "gives 30000 points but holds 2"},
        {"negative point count", WmfWriter().rec(Polyline, {-4, 1, 1}).bytes(), "negative point count"},
        {"huge polygon count", WmfWriter().rec(PolyPolygon, {60000, 3, 3}).bytes(), "gives 60000 polygons"},
        {"polygon counts beyond the points", WmfWriter().rec(PolyPolygon, {2, 60000, 60000, 1, 1}).bytes(),
         "gives 120000 points"},
        {"text longer than its record", WmfWriter().rec(TextOut, {200, 0x4141, 0, 0}).bytes(), "text of 200 bytes"},
        {"extended text longer than its record", WmfWriter().rec(ExtTextOut, {0, 0, 90, 0, 0x4141}).bytes(),
         "text of 90 bytes"},
        {"font record cut short", WmfWriter().rec(CreateFontIndirect, {-12, 0, 0}).bytes(), "fewer parameters"},
        {"bitmap too large", WmfWriter().raw(StretchDib, dibWith(4, 0x7FFFFFFF)).bytes(), "too large"},
        {"bitmap without width", WmfWriter().raw(StretchDib, dibWith(4, 0)).bytes(), "bitmap of 0 x 1 pixels"},
        {"bitmap bits cut short", WmfWriter().raw(StretchDib, dibWith(4, 4000)).bytes(), "bits are cut short"},
        {"bitmap of 16 bits per pixel", WmfWriter().raw(StretchDib, dibWith(12, 1 | (16u << 16))).bytes(),
         "16 bits per pixel"},
        {"compressed bitmap", WmfWriter().raw(StretchDib, dibWith(16, 1)).bytes(), "compressed"},
        {"core bitmap header", WmfWriter().raw(StretchDib, dibWith(0, 12)).bytes(), "header of 12 bytes"},
        {"bitmap header longer than the record", WmfWriter().raw(StretchDib, dibWith(0, 5000)).bytes(),
         "longer than its record"},
    };
    // A refused file must leave the picture with no records, so nothing partly parsed can be
    // played.
    for (const Case& c : cases) {
        WmfPicture pic;
        std::string error;
        EXPECT_FALSE(parseWmf(c.file, pic, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(pic.recordCount(), 0u) << c.name;
    }
}

// Each file must parse, counting in unknownRecords the records that are kept but not drawn. A copy
// then has a rectangle added after them, and its red centre shows that playing goes on past a
// skipped record. The last StretchDibParams argument 1 marks the bitmap as palette indices.
TEST(WmfPlayer, RecordsItCannotDrawAreSkipped)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    struct Case {
        const char* name;
        WmfWriter file;
        std::size_t unknown;
    };
    // Seven 16-bit values follow the operation word, and no bitmap comes after them.
    Bytes patBlt;   // a bit blit without a bitmap
    put32(patBlt, 0x00F00021);
    for (int v : {0, 0, 0, 10, 10, 0, 0})
        put16(patBlt, v);
    const std::vector<Case> cases = {
        {"unknown record", RedFill().rec(0x0999, {1, 2, 3}), 1},
        {"bit blit without a bitmap", RedFill().raw(wmf::DibBitBlt, patBlt), 1},
        {"bitmap of palette indices",
         RedFill().raw(wmf::StretchDib, StretchDibParams(0, 0, 1, 1, 0, 0, 100, 100, 1) + MakeDib(24, Grid{{kBlue}})),
         1},
        {"no end record", RedFill().eof(false), 0},
    };
    for (const Case& c : cases) {
        WmfPicture pic;
        std::string error;
        ASSERT_TRUE(parseWmf(c.file.bytes(), pic, error)) << c.name << ": " << error;
        EXPECT_EQ(pic.unknownRecords, c.unknown) << c.name;
        WmfWriter drawn = c.file;
        ExpectPixels(Render(drawn.eof(true).rectangle(20, 20, 80, 80).bytes()), {{{50, 50}, Red}}, c.name);
    }
}

// A 1-bit bitmap holds at most two table entries, so declaring three is refused with this exact
// message, and the output image stays null.
TEST(WmfPlayer, DibColourTableLargerThanTheDepthAllows)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    const Bytes dib = MakeDib(1, Grid{{0}}, {kRed, kBlue}, false, 3);
    QImage img;
    std::string error;
    EXPECT_FALSE(decodeDib(dib, img, error));
    EXPECT_EQ(error, "colour table of 3 entries for 1 bits per pixel");
    EXPECT_TRUE(img.isNull());
}

TEST(WmfPlayer, RandomDamageNeverReadsOutOfBounds)
{
    // Every record kind once, then bytes changed at random: each variant
    // either parses and plays or is refused with a reason.  The sanitizers
    // of the test build catch any read past the data.
    using namespace wmf;
    using Grid = std::vector<std::vector<std::uint32_t>>;
    // The seed picture holds every record kind, and selecting 0, 1 and 2 brings the pen, brush and
    // font into use. The extended text uses options 6, combining the fill and clip flags 2 and 4
    // tested above.
    WmfWriter w;
    w.placeable(0, 0, 100, 100, 96).windowOrg(0, 0).windowExt(100, 100).pen(kRed, 2).brush(kBlue).font(-12);
    w.select(0).select(1).select(2).rec(SetTextAlign, {24}).rec(SetBkMode, {2}).rec(SetPolyFillMode, {2});
    w.rectangle(1, 1, 50, 50).rec(Ellipse, {9, 9, 1, 1}).rec(RoundRect, {4, 4, 9, 9, 1, 1});
    w.rec(Arc, {1, 5, 5, 9, 9, 9, 1, 1}).rec(Pie, {1, 5, 5, 9, 9, 9, 1, 1}).rec(Chord, {1, 5, 5, 9, 9, 9, 1, 1});
    w.points(Polygon, {{1, 1}, {9, 1}, {5, 9}}).points(Polyline, {{1, 1}, {9, 9}});
    w.rec(PolyPolygon, {2, 3, 3, 1, 1, 9, 1, 5, 9, 2, 2, 8, 2, 5, 8}).rec(MoveTo, {1, 1}).rec(LineTo, {9, 9});
    w.textOut(5, 5, "Abc").rec(ExtTextOut, {5, 5, 2, 6, 0, 0, 20, 20, 0x4242});
    w.raw(StretchDib, StretchDibParams(0, 0, 2, 2, 0, 0, 50, 50) + MakeDib(4, Grid{{0, 1}, {1, 0}}, {kRed, kBlue}));
    w.remove(0).remove(1);
    const Bytes good = w.bytes();
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated. Shifting
    // by 8 drops the low bits, which repeat with short periods in this kind of generator.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    QImage img(60, 60, QImage::Format_RGB32);
    int refused = 0;
    // Each variant changes one to four bytes. Every tenth one is also cut to a random length below
    // the original, which can be zero.
    for (int variant = 0; variant < 3000; ++variant) {
        Bytes file = good;
        const int changes = 1 + int(next() % 4);
        for (int i = 0; i < changes; ++i)
            file[next() % file.size()] = std::uint8_t(next());
        if (variant % 10 == 0)
            file.resize(next() % file.size());
        WmfPicture pic;
        std::string error;
        if (!parseWmf(file, pic, error)) {
            EXPECT_FALSE(error.empty());
            ++refused;
            continue;
        }
        // The image is reused without being cleared, since only the safety of parsing and playing
        // is checked. The painter ends when the loop body exits.
        QPainter p(&img);
        playWmf(pic, p, QRectF(0, 0, 60, 60));
    }
    // Without refusals the damage would never reach the parser's checks, and the loop would prove
    // little.
    EXPECT_GT(refused, 0);
}

// A bitmap is kept in the file's bytes and decoded in its own depth only
// while it is drawn, and only what the painter shows of it is converted.
TEST(WmfPlayer, ABitmapTakesItsOwnDepthAndOnlyWhileDrawn)
{
    using Grid = std::vector<std::vector<std::uint32_t>>;
    // In a 512 x 512 one-bit bitmap the left half uses index 0, red, and the right half index 1,
    // blue.
    Grid halves(512, std::vector<std::uint32_t>(512, 0));
    for (auto& row : halves)
        std::fill(row.begin() + 256, row.end(), 1u);
    const Bytes dib = MakeDib(1, halves, {kRed, kBlue});
    WmfWriter file;
    file.windowExt(100, 100).raw(wmf::StretchDib, StretchDibParams(0, 0, 512, 512, 0, 0, 100, 100) + dib);
    const Bytes bytes = file.bytes();

    WmfPicture pic;
    std::string error;
    ASSERT_TRUE(parseWmf(bytes, pic, error)) << error;
    // Rows of 512 bits are 64 bytes, so the bits take 32768 bytes, against the 1 MiB a 32-bit copy
    // would need. Keeping the bitmap at four times the file size or less rules out such a copy.
    EXPECT_LE(pic.heldBytes(), 4 * bytes.size());
    EXPECT_EQ(pic.bitmapBytes, 512u / 8 * 512);

    QImage decoded;
    ASSERT_TRUE(decodeDib(dib, decoded, error)) << error;
    EXPECT_EQ(decoded.format(), QImage::Format_Mono);
    EXPECT_EQ(decoded.pixel(10, 10), Red);
    EXPECT_EQ(decoded.pixel(500, 10), Blue);

    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Only columns 60..99 may be painted. The right half is blue from x 50, so (62, 10) is blue,
    // while (25, 50), red in the bitmap, stays white because it is clipped away.
    p.setClipRect(60, 0, 40, 100);
    playWmf(pic, p, QRectF(0, 0, 100, 100));
    p.end();
    ExpectPixels(img, {{{75, 50}, Blue}, {{62, 10}, Blue}, {{25, 50}, White}}, "clipped");
    // Unclipped, the same picture shows both halves, so the white above was the clip at work and
    // not a failure to draw.
    ExpectPixels(Render(bytes), {{{25, 50}, Red}, {{75, 50}, Blue}}, "whole");
}
