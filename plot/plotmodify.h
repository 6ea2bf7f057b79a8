// What OK and Delete of the modify plot dialog do to a plot record: every
// field is checked before any is written, so a refused OK leaves the plot
// as it was.
#pragma once

#include <cstdint>
#include <string>

#include "plot/plotfile.h"

namespace mvx::plot {

struct ModifyAxis {
    std::string Title;
    std::string Min, Max, Ticks;   // the edits' texts
    bool Log = false;
    bool Grid = false;
    int Style = -1;                // 0 "E", 1 "F"; -1 none chosen: kept
    int Digits = -1;               // 0..9; -1 none chosen: kept
};

struct ModifyChoice {
    ModifyAxis X, Y;
    bool Legend = false;
    int Line = -1;                 // 0-based line chosen; -1: no line changed
    std::int32_t LineType = 0, Symbol = 0, Color = 0;
    bool Smoothing = false;
};

struct ModifyRefusal {
    enum Field { None, MinX, MaxX, MinY, MaxY, TicksX, TicksY };
    Field field = None;
    // Shown to the user; empty where the refusal is a beep only.
    std::string message;
    bool refused() const { return field != None; }
};

// Checks the choices and, when all are accepted, writes them into the
// record; a refusal writes nothing.
ModifyRefusal ApplyModify(TPlotRec& rec, const ModifyChoice& c);

// An axis whose range cannot be drawn: a bound that is not a number or is
// infinite, or a log axis with a bound that is not above 0. No dialog
// makes one; a plot file made elsewhere can hold it.
struct UnusableAxes {
    bool X = false, Y = false;
    bool any() const { return X || Y; }
};
UnusableAxes FindUnusableAxes(const TPlotRec& rec);

// Scales each axis named to the lines' points as a new plot's axes are:
// linear, with the range, ticks and decimals the setup proposes (0..1 when
// the plot has no points).
void ScaleAxesToData(TPlotRec& rec, UnusableAxes which);

// Removes line Line (0-based); the lines after it move down whole.
void DeletePlotLine(TPlotRec& rec, int Line);

} // namespace mvx::plot
