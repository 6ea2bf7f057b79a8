// The unit system of input forms' number fields, and the one place that
// changes it (the setup dialog and the main window's units items).
#pragma once

#include <cstdint>

enum TUnitSystem : std::int32_t {
    usPrimary = 1,
    usSecondary = 2,
};

// Makes NewSystem the unit system; every open input form converts its
// number fields from the system before.
void ChangeUnitSystem(int NewSystem);
