// A deck turned into something that can run: names resolved, expressions
// compiled, units connected, files named.  Every problem found on the way
// is a deck error with its line.
#pragma once

#include "kernel/deck.h"
#include "kernel/expression.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace mvx::kernel {

struct EquationModel {
    std::string name;
    int line = 0;
    Expression expression;
    double* value = nullptr;
};

struct UnitModel {
    int number = 0;
    int type = 0;
    int line = 0;
    std::vector<double> parameters;
    std::vector<const double*> inputs;
    std::vector<std::string> inputNames; // column and curve names
    std::vector<double*> outputs;
    std::vector<double> previousInputs; // integrator: inputs of the last step
    std::vector<double> currentInputs;  // integrator: inputs of this step
    std::string file;                   // printer, plot-data writer
    long long every = 1;                // rows every so many steps
};

struct OnlinePlotModel {
    bool present = false;
    std::size_t unit = 0; // index into Model::units
    int leftCount = 0;
    int rightCount = 0;
    double leftMin = 0, leftMax = 0, rightMin = 0, rightMax = 0;
    double pages = 0, divisions = 0, pause = 0;
    std::string leftTitle, rightTitle;
};

struct Model {
    std::vector<DeckError> errors; // sorted by line
    std::deque<double> storage;    // every value; addresses never move
    double* time = nullptr;
    double start = 0, stop = 0, step = 0;
    long long intervals = 0; // steps from start to stop
    std::vector<std::pair<std::string, double>> constants;
    std::vector<EquationModel> equations;
    std::vector<UnitModel> units;
    std::vector<DeckItem> order;
    std::string listingFile;
    OnlinePlotModel online;
};

// Where a deck's companion files go.
struct DeckPlace {
    std::string deckFile; // resolved deck file
    std::string folder;   // its folder; empty for the current folder
    std::string base;     // deck name cut before the first "." of its last component
};

std::string listingFileFor(const DeckPlace& place);
// A file name of the deck's folder, resolved.
std::string fileInDeckFolder(const DeckPlace& place, const std::string& name);

// The model is never copied or moved: expressions hold addresses into it.
std::unique_ptr<Model> buildModel(const Deck& deck, const DeckPlace& place);

} // namespace mvx::kernel
