// The input-form file the builder writes from its model: the chosen values
// of each unit become described constants before its UNIT line, with an
// optional header block (Header.txt of the MORVEX directory) and an
// optional simulation card of list and number fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inputforms/builderdeck.h"

namespace mvx::forms {

// TUnitItem::MakeConstants of every unit in order.
void MakeAllConstants(TBuilderModel& M);

// The 18 lines of the simulation card.
const std::vector<std::string>& SimulationCard();

// "*|*", each header line after "*|*", "*|*".
std::vector<std::string> HeaderBlock(const std::vector<std::string>& HeaderLines);

struct TFormOptions {
    // The header block's lines; none: no header block.
    std::optional<std::vector<std::string>> Header;
    bool simulationCard = false;
};

// The lines of the generated form (after MakeAllConstants).
std::vector<std::string> GenerateFormLines(const TBuilderModel& M, const TFormOptions& Options);

// The lines of the header file; none when it cannot be read, with the
// message to show.
std::optional<std::vector<std::string>> ReadHeaderFile(const std::string& FileName, std::string& Message);

// Writes the form, encoded when its name is an encoded form's; a file
// already there goes to its backup first (never over Deck, the deck the
// form is made from).  False with the message to show when it cannot be
// written.
bool WriteFormFile(const std::string& FileName, const std::vector<std::string>& Lines, std::string& Message,
                   const std::string& Deck = {});

} // namespace mvx::forms
