// MORVEX32: runs one deck through the kernel library MVXLIB32.
#include "platform/core/programargs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/fonts.h"
#include "runhost/startup.h"

#include <QApplication>

#include <string>
#include <vector>

// QApplication receives its own argument count and vector from TProgramArgs, while RunHost gets
// the program path and the remaining arguments; the process exits with whatever RunHost::run
// returns.
int main(int argc, char** argv)
{
    mvx::TProgramArgs command(argc, argv);
    QApplication app(command.toolkitArgc(), command.toolkitArgv());
    QApplication::setApplicationName(QStringLiteral("MORVEX32"));
    mvx::ui::script::loadFromEnvironment();
    mvx::ui::installFontSubstitutes();

    runhost::RunHost host(command.programPath(), command.args());
    return host.run();
}
