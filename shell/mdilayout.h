// Where the main window puts its document windows inside the MDI area:
// plain arithmetic on the area's size and a caption's height.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

// Windows/Cascade: `count` windows, back to front, each one caption height
// (`step`) right of and below the one behind it, all of one large size.
// When the offsets would eat more than a third of the area, the cascade
// starts again at the top left.
std::vector<QRect> CascadeRects(int count, QSize area, int step);

// A new document window, the `index`-th open one: three fifths of the area,
// offset by `index` caption heights, and wholly inside the area.
QRect NewChildRect(QSize area, int index, int step);
