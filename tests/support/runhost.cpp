/*
 * Runs the run host as a separate process with its own dialog script and log, waits for it, and
 * reports its exit code. The script is an empty file in a fresh temporary folder, which is removed
 * when the call returns, so any dialog ends the host.
 */
#include "tests/support/runhost.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "tests/support/tempdir.h"

int runHostUnattended(const std::string& dist, const std::string& deck, const std::string& workDir)
{
    TempDir logs;
    logs.write("script", "");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The run host asks nothing with /N; any dialog would end it with 97.
    env.insert("MVX_DIALOG_SCRIPT", QString::fromStdString(logs.file("script")));
    env.insert("MVX_DIALOG_LOG", QString::fromStdString(logs.file("dialogs")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(workDir));
    p.start(QString::fromStdString(dist + "/MORVEX32"), {QString::fromStdString(deck), "/N"});
    if (!p.waitForFinished(120000)) {
        // The host is killed and then waited for, so no running or unreaped host outlives the
        // call.
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
