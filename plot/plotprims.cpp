// Colours, pens, symbols, fonts and aligned text of the plot drawing.
#include <algorithm>
#include <array>

#include "plot/plotmath.h"
#include "plot/plotpass.h"

namespace mvx::plot {

// Looks up a plot colour number in a fixed 16-entry table; any number outside 0..15 yields
// 0x000000 instead of reading past the table.
PlotRgb PlotColor(int Index)
{
    static constexpr std::array<PlotRgb, 16> table = {
        0x000000, 0x0000FF, 0xFF0000, 0x008000, 0x800080, 0x800000, 0xFFFF00, 0x00FF00,
        0x808000, 0x00FFFF, 0x808080, 0xFF00FF, 0x000080, 0x008080, 0xC0C0C0, 0xFFFF00,
    };
    return Index >= 0 && Index < 16 ? table[static_cast<std::size_t>(Index)] : 0x000000;
}

// The width starts thin: Scale truncated, less 1, but at least 1, so screen Scale 1 gives 1 and a
// print Scale of 4 gives 3. The style is copied from `current` and only types 1..6 replace it, so
// an unknown type keeps the dash pattern already in use while still taking the new colour and the
// thin width.
PlotPen PlotPenFor(int Type, int ColorIndex, long double Scale, const PlotPen& current)
{
    const int thin = std::max(1, Trunc32(Scale) - 1);
    PlotPen p{current.style, thin, PlotColor(ColorIndex)};
    switch (Type) {
    case 1:
        p.style = PenStyle::Solid;
        break;
    case 2:
        p.style = PenStyle::Dot;
        break;
    case 3:
        p.style = PenStyle::Solid;
        // Twice the thin width where the cap of 5 would make it thinner
        // (printer scales of 3 and more).
        p.width = std::max(std::min(5, Trunc32(2 * Scale)), 2 * thin);
        break;
    case 4:
        p.style = PenStyle::Dash;
        break;
    case 5:
        p.style = PenStyle::DashDot;
        break;
    case 6:
        p.style = PenStyle::Solid;
        // Type 6 stays one unit wide at every scale, unlike the thin width, which grows with
        // Scale.
        p.width = 1;
        break;
    default:
        break;
    }
    return p;
}

// Style is a bit sum, taken apart from the top down: 4 underline, 2 italic, 1 bold, so 7 gives all
// three and 5 gives underline and bold. The value 8 instead forces Face 8 with no emphasis. Screen
// sizes are used as given; printed sizes are scaled and rounded, so Size 10 at Scale 4.2 gives 42.
PlotFontSpec MakePlotFont(int Face, int Size, long double Scale, bool Printing, bool Rotated, int ColorIndex,
                          int Style)
{
    PlotFontSpec f;
    f.pixelHeight = Printing ? Round32(Size * Scale) : Size;
    f.rotated = Rotated;
    f.color = PlotColor(ColorIndex);
    if (Style == 8) {
        Face = 8;
    } else {
        if (Style >= 4) {
            f.underline = true;
            Style -= 4;
        }
        if (Style >= 2) {
            f.italic = true;
            Style -= 2;
        }
        f.bold = Style == 1;
    }
    // Face 3 sets fixed pitch without naming a family; faces other than 1..4 and 8 leave the
    // family unset.
    switch (Face) {
    case 1:
        f.family = "Arial";
        break;
    case 2:
        f.family = "Times";
        break;
    case 3:
        f.fixedPitch = true;
        break;
    case 4:
    case 8:
        f.family = "Symbol";
        break;
    default:
        break;
    }
    return f;
}

// Draws marker Number centred on `at`, with half-size r = 3·Scale rounded. Numbers 1..7 are
// outlined shapes filled white, 8..14 the same shapes filled with the line colour (shape = Number
// − 7), and 15 is an unfilled cross. Numbers above 15 wrap: 16 gives 1, 30 gives 15, 31 gives 1.
void DrawSymbol(PlotCanvas& canvas, PlotPoint at, int Number, int ColorIndex, long double Scale)
{
    const std::int32_t r = Round32(3 * Scale);
    // Any size maps into 1..15 without looping.
    if (Number > 15)
        Number = (Number - 1) % 15 + 1;
    // A default pen is passed, so every marker is drawn solid whatever dash style the line uses.
    canvas.setPen(PlotPenFor(1, ColorIndex, Scale, PlotPen{}));
    // Zero and negative numbers set the pen but draw no marker.
    if (Number <= 0)
        return;
    const std::int32_t x = at.x, y = at.y;
    if (Number == 15) {
        canvas.drawLine({x - r, y - r}, {x + r, y + r});
        canvas.drawLine({x + r, y - r}, {x - r, y + r});
        return;
    }
    canvas.setBrush(Number <= 7 ? 0xFFFFFF : PlotColor(ColorIndex));
    const int shape = Number <= 7 ? Number : Number - 7;
    // Each outline is five points with the last closing back on the first, so one fixed-size
    // polygon serves every shape.
    std::array<PlotPoint, 5> p;
    switch (shape) {
    case 1:
        canvas.drawEllipse({x - r, y - r, x + r, y + r});
        return;
    case 2:
        p = {{{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}, {x - r, y - r}}};
        break;
    case 3:
        p = {{{x, y - r}, {x - r, y + r}, {x + r, y + r}, {x, y - r}, {x, y - r}}};
        break;
    case 4:
        p = {{{x - r, y + r}, {x + r, y - r}, {x + r, y + r}, {x - r, y - r}, {x - r, y + r}}};
        break;
    case 5:
        p = {{{x, y + r}, {x - r, y - r}, {x + r, y - r}, {x, y + r}, {x, y + r}}};
        break;
    case 6:
        p = {{{x - r, y - r}, {x + r, y + r}, {x - r, y + r}, {x + r, y - r}, {x - r, y - r}}};
        break;
    default:
        p = {{{x, y + r}, {x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}}};
        break;
    }
    canvas.drawPolygon(p);
}

std::int32_t DrawPass::scaled(long double v) const
{
    return Round32(v * target.Scale);
}

void DrawPass::setPlotPen(int type, int colorIndex)
{
    // The pass's previous pen goes in so that a line type outside 1..6 keeps its style.
    pen = PlotPenFor(type, colorIndex, target.Scale, pen);
    canvas.setPen(pen);
}

void DrawPass::makeFont(int entry, int sizeAdd, int styleAdd, bool rotated)
{
    // `entry` indexes view.Fonts without a bounds check. sizeAdd and styleAdd are added to the
    // entry's values before MakePlotFont splits the style bits.
    const PlotFontEntry& e = view.Fonts[static_cast<std::size_t>(entry)];
    font = MakePlotFont(e.FontFace, e.FontSize + sizeAdd, target.Scale, target.Printing, rotated, e.FontColor,
                        e.FontStyle + styleAdd);
    fontEntry = entry;
    canvas.setFont(font);
}

void DrawPass::makeSmallFont(int entry, int size)
{
    const PlotFontEntry& e = view.Fonts[static_cast<std::size_t>(entry)];
    font = MakePlotFont(e.FontFace, size, target.Scale, target.Printing, false, e.FontColor, e.FontStyle);
    canvas.setFont(font);
}

void DrawPass::plotTextOut(std::int32_t x, std::int32_t y, const std::string& s)
{
    // The recorded box spans the text plus 4 units of width. Centred text (TextAlignH 2) at x 100
    // with a padded width of 40 starts at 80.
    const std::int32_t w = canvas.textWidth(s) + 4;
    const std::int32_t h = canvas.textHeight(s);
    const std::int32_t left = TextAlignH == 1 ? x : TextAlignH == 2 ? x - w / 2 : x - w;
    const std::int32_t top = TextAlignV == 1 ? y : TextAlignV == 2 ? y - h / 2 : y - h;
    // The clip is dropped so labels outside the plot area are still drawn.
    canvas.resetClip();
    canvas.drawText({left, top}, s);
    fillPlotMinMax(left, top);
    fillPlotMinMax(left + w, top + h);
}

void DrawPass::plotMoveTo(std::int32_t x, std::int32_t y)
{
    canvas.moveTo({x, y});
    fillPlotMinMax(x, y);
}

void DrawPass::plotLineTo(std::int32_t x, std::int32_t y)
{
    canvas.lineTo({x, y});
    fillPlotMinMax(x, y);
}

// DrawnBox only ever widens here; each point pushes out whichever edges it passes.
void DrawPass::fillPlotMinMax(std::int32_t x, std::int32_t y)
{
    // The box describes the screen drawing only.
    if (target.Printing)
        return;
    PlotBox& b = view.DrawnBox;
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
}

void DrawPass::fillPlotMinMax(PlotBox box)
{
    fillPlotMinMax(box.left, box.top);
    fillPlotMinMax(box.right, box.bottom);
}

} // namespace mvx::plot
