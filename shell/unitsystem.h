// The unit system of input forms' number fields, and the one place that
// changes it (the setup dialog and the main window's units items).
#pragma once

#include <cstdint>

enum TUnitSystem : std::int32_t {
    usPrimary = 1,
    usSecondary = 2,
};

// The unit system a setting stands for: 1 primary, any other value
// secondary.  Forms, their reader and writer, the setup dialog and the units
// items all ask this.
constexpr TUnitSystem UnitSystemShown(std::int32_t UnitSystem)
{
    return UnitSystem == usPrimary ? usPrimary : usSecondary;
}

class TShellHost;

// Makes NewSystem the unit system of Host; every open input form converts
// its number fields from the system before.
void ChangeUnitSystem(TShellHost& Host, int NewSystem);
