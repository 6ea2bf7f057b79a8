// The builder's deck reader: reads a deck once and sorts its lines into
// the builder's model (the units it can describe, the names of the deck's
// equations and constants, the ASSIGN lines, the SIMULATION line and every
// other line in order).  No widgets: messages are collected in order for
// the dialog to show.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "inputforms/builderitems.h"

namespace mvx::forms {

// Units of these types are not described: their lines are copied through.
inline constexpr std::array<std::int32_t, 16> CopiedTypes = {9,  14, 15, 17, 19, 24, 25, 26,
                                                             27, 28, 29, 40, 41, 55, 56, 65};
bool IsCopiedType(std::int32_t TypeNo);

struct TBuilderModel {
    std::vector<TUnitItem> UnitList;
    // The deck's equations and constants, then the generated constants.
    std::vector<TConstItem> ConstList;
    std::vector<std::string> OtherLines;
    std::vector<std::string> AssignLines;
    // The lines after the deck's END, as read.
    std::vector<std::string> afterEnd;
    std::string InfoDir;
    std::string SimLine;
    std::vector<TBuildMessage> Messages;
    // A component-information file could not be opened.
    bool infoOpenFailed = false;
};

// Describes one unit (its component-information file); false when the file
// could not be opened.
using TUnitDescriber =
    std::function<bool(TUnitItem&, const std::vector<TConstItem>&, std::vector<TBuildMessage>&)>;

// Sorts the deck's lines into the model; units are described by `describe`.
void MakeDeckFromLines(const std::vector<std::string>& DeckLines, TBuilderModel& M,
                       const TUnitDescriber& describe);

// Reads the deck file; units are described from the files in M.InfoDir.
// False when the deck cannot be read (the model stays empty).
bool MakeDeck(const std::string& FileName, TBuilderModel& M);

} // namespace mvx::forms
