#include "shell/menustate.h"

#include "platform/core/filenames.h"
#include "shell/lib1.h"
#include "shell/windowkind.h"

bool IsDeckName(const std::string& fileName)
{
    const std::string ext = mvx::upperExtension(fileName);
    return ext == ".DCK" || ext == ".QLD" || ext == ".DEK";
}

bool IsModuleName(const std::string& fileName)
{
    return mvx::upperExtension(fileName) == ".FOR";
}

namespace {

enum Column : std::size_t { NoChild, AnyChild, Editors, InputForm, Viewers, Plot, Table, NoColumn };

Column KindColumn(int kind)
{
    switch (KindTraits(kind).menuColumn) {
    case KindMenuColumn::Editors: return Editors;
    case KindMenuColumn::InputForm: return InputForm;
    case KindMenuColumn::Viewers: return Viewers;
    case KindMenuColumn::Plot: return Plot;
    case KindMenuColumn::Table: return Table;
    case KindMenuColumn::None: break;
    }
    return NoColumn;
}

std::optional<bool> StateOf(char state, const ActiveWindowInfo& a)
{
    switch (state) {
    case '1': return true;
    case '0': return false;
    case 'U': return a.canUndo;
    case 'D': return IsDeckName(a.fileName);
    case 'M':
        if (IsModuleName(a.fileName))
            return true;
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<bool> MenuState(const MenuRule& rule, const ActiveWindowInfo& a)
{
    if (!a.present)
        return StateOf(rule.states[NoChild], a);
    const Column column = KindColumn(a.kind);
    if (column != NoColumn)
        if (const std::optional<bool> own = StateOf(rule.states[column], a))
            return own;
    return StateOf(rule.states[AnyChild], a);
}
