#include "shell/shellstate.h"
#include "shell/unitsystem.h"

#include "shell/mdichild.h"
#include "shell/shellhost.h"

void ChangeUnitSystem(int NewSystem)
{
    const int OldSystem = UnitSystemShown(ShellState().SetupOptions.UnitSystem);
    ShellState().SetupOptions.UnitSystem = NewSystem;
    if (OldSystem == UnitSystemShown(NewSystem))
        return;
    TShellHost* host = ShellHost();
    if (!host)
        return;
    for (TMdiChild* child : host->mdiChildren()) {
        if (!child->kindTraits().convertsUnits)
            continue;
        child->ConvertUnits(OldSystem, NewSystem);
        child->update();
    }
}
