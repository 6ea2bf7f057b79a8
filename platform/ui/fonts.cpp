#include "platform/ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace mvx::ui {

const std::vector<FontSubstitute>& fontSubstitutes()
{
    // Liberation Mono, Sans and Serif keep the advance widths of the faces
    // they stand for; DejaVu is the fallback of the same pitch.
    static const std::vector<FontSubstitute> table = {
        {"MS LineDraw", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Terminal", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    };
    return table;
}

void installFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const FontSubstitute& s : fontSubstitutes()) {
        QStringList faces;
        for (const char* r : s.replacements)
            faces << QString::fromLatin1(r);
        QFont::insertSubstitutions(QString::fromLatin1(s.face), faces);
    }
}

} // namespace mvx::ui
