// File/Setup through the real menu command, with the dialogs the start-up
// makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/support/findchild.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;

TEST_F(ShellWindowTest, FileSetupOpensTheSetupDialogOfTheStartUp)
{
    // A CNFGMV.MVX whose seven Y/N lines set the run-option boxes the Setup dialog loads.
    prog_.write("CNFGMV.MVX", "run options\r\nY\r\nY\r\nN\r\nN\r\nY\r\nY\r\nN\r\n");
    // Connects the start-up's dialogs to the window so that Setup1 opens the real Setup dialog.
    TShellDialogs dialogs(w_);
    QString title;
    script::push(Answer::modal("OK", [&title](QDialog& d) {
        title = d.windowTitle();
        // Changes the command field so that the test can see OK copy it into ToolCommands[2].
        Child<QLineEdit>(d, "DOSCommand")->setText("EDIT NOTES.TXT");
    }));
    w_.command("Setup1")->trigger();
    EXPECT_EQ(title, "MVXSHELL Setup");
    EXPECT_EQ(w_.state().ToolCommands[2], "EDIT NOTES.TXT");
    // OK rewrote the run options from the boxes.
    EXPECT_EQ(readAll(prog_.file("CNFGMV.MVX")), "run options\r\nY\r\nY\r\nN\r\nN\r\nY\r\nY\r\nN\r\n");
    // Rewriting the run options leaves a CNFGMV.BAK backup beside the file.
    EXPECT_TRUE(mvx::isReadableFile(prog_.file("CNFGMV.BAK")));
}
