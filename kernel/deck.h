// A deck as read: statements sorted into plain structs, with the line of
// everything so that later checks can name it.  No names are resolved here.
#pragma once

#include "kernel/decksource.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::kernel {

struct DeckError {
    int line = 0;
    std::string reason;
};

// One word of a value list, with the deck line it stands on.
struct Token {
    std::string text;
    int line = 0;
};

// NAME=expression of a CONSTANTS or EQUATIONS block.
struct Definition {
    std::string name;       // upper case
    std::string expression; // as written
    int line = 0;
};

struct UnitDef {
    int number = 0;
    int type = 0;
    int line = 0;
    std::vector<Token> parameters;
    std::vector<Token> connections; // "0,0", "3,2" or a name
    std::vector<Token> initialValues;
    std::vector<Token> derivatives;
    bool complete = true; // false when a statement fell short of its count
    bool hasTitles = false;
    int titlesLine = 0;
    std::string leftTitle, rightTitle;
};

struct Assignment {
    int logicalUnit = 0;
    std::string file; // as written
    int line = 0;
};

enum class ItemKind { Equation, Unit };

// An equation or a unit, in deck order: the order of evaluation.
struct DeckItem {
    ItemKind kind;
    std::size_t index; // into Deck::equations or Deck::units
};

struct Deck {
    std::vector<Definition> constants;
    std::vector<Definition> equations;
    std::vector<UnitDef> units;
    std::vector<DeckItem> order;
    std::vector<Assignment> assignments;
    bool hasSimulation = false;
    int simulationLine = 0;
    std::array<Token, 3> simulation; // start, stop, step
    int lastLine = 0;                // END, or the last line
    std::vector<DeckError> errors;
};

// Reads the deck's statements; its lines are not kept.
Deck readDeck(DeckSource& source);
Deck readDeck(std::string_view bytes);

// Statement keywords; they end a value list and cannot be names.
bool isKeyword(std::string_view upperWord);

} // namespace mvx::kernel
