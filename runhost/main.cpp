// MORVEX32: runs one deck through the kernel library MVXLIB32.
#include "platform/ui/dialogscript.h"
#include "platform/ui/fonts.h"
#include "runhost/startup.h"

#include <QApplication>
#include <QFile>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MORVEX32"));
    mvx::ui::script::loadFromEnvironment();
    mvx::ui::installFontSubstitutes();

    // The arguments after Qt has taken its own, as the bytes given.
    std::vector<std::string> args;
    const QStringList qtArgs = QCoreApplication::arguments();
    for (qsizetype i = 1; i < qtArgs.size(); ++i)
        args.push_back(QFile::encodeName(qtArgs.at(i)).toStdString());

    runhost::RunHost host(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                          std::move(args));
    return host.run();
}
