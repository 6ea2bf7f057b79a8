// Where a text control really drew its glyphs: the ink of a line of "|"
// measured in a grab of the control, and the boundaries between the glyphs
// that follow from it.
#pragma once

#include <QColor>
#include <QImage>

#include <vector>

namespace testgrid {

// Darkness of a pixel against a white background (0 to 255).
inline int ink(const QImage& img, int x, int y)
{
    return 255 - qGray(img.pixel(x, y));
}

// Ink in the rectangle of pixels [x0, x1) x [y0, y1).
inline int inkIn(const QImage& img, int x0, int x1, int y0, int y1)
{
    int sum = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            sum += ink(img, x, y);
    return sum;
}

// Centres (x, weighted by ink) of the separate strokes in the band of rows
// [top, top + height) of an image: one a glyph of a line of "|".
inline std::vector<double> strokeCentres(const QImage& img, int top, int height)
{
    std::vector<double> column(static_cast<std::size_t>(img.width()), 0);
    for (int x = 0; x < img.width(); ++x)
        for (int y = top; y < top + height && y < img.height(); ++y)
            column[static_cast<std::size_t>(x)] += ink(img, x, y);
    std::vector<double> centres;
    double sum = 0, moment = 0;
    for (int x = 0; x <= img.width(); ++x) {
        const double v = x < img.width() ? column[static_cast<std::size_t>(x)] : 0;
        if (v > 0) {
            sum += v;
            moment += v * (x + 0.5);
        } else if (sum > 0) {
            centres.push_back(moment / sum);
            sum = moment = 0;
        }
    }
    return centres;
}

// Boundaries 0..n between n glyphs whose centres are given: halfway between
// neighbours, and half a glyph beyond the first and the last.
inline std::vector<double> boundaries(const std::vector<double>& c)
{
    std::vector<double> b;
    if (c.size() < 2)
        return b;
    b.push_back(c[0] - (c[1] - c[0]) / 2);
    for (std::size_t k = 1; k < c.size(); ++k)
        b.push_back((c[k - 1] + c[k]) / 2);
    b.push_back(c.back() + (c.back() - c[c.size() - 2]) / 2);
    return b;
}

// The x of each pixel column in the band that has a pixel of `colour`.
inline std::vector<int> columnsOf(const QImage& img, int top, int height, QColor colour)
{
    std::vector<int> xs;
    for (int x = 0; x < img.width(); ++x)
        for (int y = top; y < top + height && y < img.height(); ++y)
            if (img.pixelColor(x, y) == colour) {
                xs.push_back(x);
                break;
            }
    return xs;
}

} // namespace testgrid
