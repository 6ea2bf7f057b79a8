/*
 * Lays out document windows by integer arithmetic on the area's size; StepsIn keeps both layouts
 * sound for a zero step or no room.
 */
#include "shell/mdilayout.h"

#include <algorithm>

namespace {

// How many offsets of `step` fit into `room` (at least none).
int StepsIn(int room, int step)
{
    return step > 0 && room > 0 ? room / step : 0;
}

} // namespace

std::vector<QRect> CascadeRects(int count, QSize area, int step)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    // Example: area 600x450, step 20, 10 windows: room 150 gives 7 steps, cycle 8 and size
    // 460x310, and the ninth window starts over at offset 0.
    const int room = std::min(area.width(), area.height()) / 3;
    const int cycle = std::min(count, StepsIn(room, step) + 1);
    const QSize size(std::max(1, area.width() - (cycle - 1) * step), std::max(1, area.height() - (cycle - 1) * step));
    for (int i = 0; i < count; ++i) {
        const int offset = (i % cycle) * step;
        rects.emplace_back(QPoint(offset, offset), size);
    }
    return rects;
}

QRect NewChildRect(QSize area, int index, int step)
{
    // Example: area 500x400, step 20: size 300x240, fits min(10, 8) = 8, so index 3 sits at 60 and
    // index 9 wraps to 0.
    const QSize size(std::max(1, area.width() * 3 / 5), std::max(1, area.height() * 3 / 5));
    const int fits = std::min(StepsIn(area.width() - size.width(), step), StepsIn(area.height() - size.height(), step));
    const int offset = (std::max(0, index) % (fits + 1)) * step;
    return QRect(QPoint(offset, offset), size);
}
