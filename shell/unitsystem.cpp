/*
 * Stores the new unit setting, then converts open input forms only when the shown system changes.
 */
#include "shell/shellstate.h"
#include "shell/unitsystem.h"

#include "shell/mdichild.h"
#include "shell/shellhost.h"

void ChangeUnitSystem(TShellHost& Host, int NewSystem)
{
    TShellState& state = Host.state();
    const int OldSystem = UnitSystemShown(state.SetupOptions.UnitSystem);
    state.SetupOptions.UnitSystem = NewSystem;
    // For example, going from 3 to 2 shows secondary both times, so only the stored value changes.
    if (OldSystem == UnitSystemShown(NewSystem))
        return;
    for (TMdiChild* child : Host.mdiChildren()) {
        if (!child->kindTraits().convertsUnits)
            continue;
        child->ConvertUnits(OldSystem, NewSystem);
        child->update();
    }
}
