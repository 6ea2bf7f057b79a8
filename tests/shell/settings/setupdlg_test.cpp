/*
 * Tests the setup dialog against a host whose shell state is seeded in SetUp and a temporary
 * program directory that holds the run-options file CNFGMV.MVX. Each test shows the modal dialog
 * through the scripted runner. Run queues a modal answer whose callback acts on the live dialog
 * before the runner clicks the named button, and message or file answers queued afterwards feed
 * the boxes the dialog raises in turn. The checks then read back the shell state, the rewritten
 * run options, the backup CNFGMV.BAK and the settings file MVXSHELL.DFT.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "shell/mdichild.h"
#include "shell/settingsfile.h"
#include "shell/setupdlg.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/support/findchild.h"
#include "tests/support/shellhost.h"
#include "tests/support/tempdir.h"

namespace script = mvx::ui::script;

namespace {

// One title line, seven flag lines in the order of RunOptionInfo, and two extra lines, all ending
// in CRLF. Lowercase y reads as checked and n as unchecked (see want in
// ShowsTheSettingsAndTheRunOptions). When the dialog rewrites the file, it keeps only eight lines,
// so the two extra lines are dropped.
const std::string kRunOptions =
    "MORVEX run options\r\n"
    "Y Display Simulation Status\r\n"
    "y Write MORVEX Header\r\n"
    "N Write Printer Labels\r\n"
    "n Write Output Units\r\n"
    "Y Check for Unlinked Subroutines\r\n"
    "N Check Input-Output Connections\r\n"
    "Y Print Warning Messages\r\n"
    "line nine\r\n"
    "line ten\r\n";

// Records each ConvertUnits call as a (from, to) pair, so a test can see which open windows the
// dialog asked to convert and in which direction.
class UnitsChild : public TMdiChild {
public:
    UnitsChild(TShellHost& host, int kind) : TMdiChild(host, kind) {}
    void ConvertUnits(int from, int to) override { calls.emplace_back(from, to); }
    std::vector<std::pair<int, int>> calls;
};

class SettingsDialog : public testing::Test {
protected:
    TTestShellHost host_;
    // The state seeded here is read only when the dialog is shown, not when dlg is built, so a
    // test can still change it before calling Run.
    void SetUp() override
    {
        cwd = mvx::currentDir();
        host_.state().ProgramDir = dir.path();
        dir.write("CNFGMV.MVX", kRunOptions);
        // Gives primary units, the header on and the simulation card off, as
        // ShowsTheSettingsAndTheRunOptions checks.
        host_.state().SetupOptions = {1, 1, 0, 0};
        // Index 0 is the Compile field, index 1 is Build and index 2 is the DOSCommand field.
        // Entries past these are cleared by Store.
        host_.state().ToolCommands = {"F77 %1", "MAKE MORVEX", "EDIT.EXE"};
        // Index 0 maps to the MORVEXX field, index 1 to VANTORX and index 2 to KELDIMX; the Store
        // test relies on index 2.
        host_.state().SetupPaths.ToolDirs = {"C:\\MORVEX", "C:\\VANTOR", "C:\\KELDIM",
                                            "C:\\XOQ",    "C:\\HALM",   "C:\\FENWIK"};
        // Link applications are indexed from 1, matching LinkFile1E to LinkFile4E and the Tag of
        // SpeedButton1 to SpeedButton4.
        for (int k = 1; k <= 4; ++k)
            host_.state().SetupPaths.LinkApps[k] = "C:\\APP" + std::to_string(k) + ".EXE";
    }
    // Restores the directory recorded in SetUp, so any directory the dialog left current does not
    // reach the next test.
    void TearDown() override { mvx::setCurrentDir(cwd); }

    // Shows the dialog through the modal runner; `action` acts on the live
    // dialog, then `button` is clicked.
    int Run(const std::string& button, std::function<void(TSetupDlg&)> action = {})
    {
        // The answer must be queued before execModal, because the runner takes it from the queue
        // while the dialog is open. Run then returns the dialog's result code.
        script::push(script::Answer::modal(button, [action](QDialog& d) {
            if (action) action(static_cast<TSetupDlg&>(d));
        }));
        return mvx::ui::execModal(dlg);
    }

    // Writes a red width x 16 BMP into the temporary directory and returns its path. A width of 32
    // yields two glyphs; 16 or 24 yields one.
    std::string Bitmap(const std::string& name, int width) const
    {
        QImage image(width, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = dir.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    // Splits the run-options file as it stands after the dialog closed, so a test can compare it
    // line by line.
    std::vector<std::string> runOptionLines() const
    {
        return mvx::splitLines(readAll(dir.file("CNFGMV.MVX")));
    }

    TempDir dir;
    std::string cwd;
    // Declared after host_, so the host is built before the dialog and outlives it.
    TSetupDlg dlg{host_};
};

} // namespace

TEST_F(SettingsDialog, ControlsCarryTheirNamesAndCaptions)
{
    struct Case {
        const char* name;
        const char* caption;
    };
    const Case buttons[] = {
        {"SimStatus", "Display Simulation Status"}, {"WriteHeader", "Write MORVEX Header"},
        {"WriteLabels", "Write Printer Labels"},    {"WriteUnits", "Write Output Units"},
        {"CheckUnlinked", "Check for Unlinked Subroutines"},
        {"CheckInputOutput", "Check Input-Output Connections"},
        {"PrintWarnings", "Print Warning Messages"}, {"SIB", "Primary units"},
        {"English", "Secondary units"},             {"Header", "Header"},
        {"Simulationcard", "Simulation card"},      {"OKBtn", "OK"},
        {"CancelBtn", "Cancel"},                    {"Store", "Store"},
        {"B16", "16 bit"},                          {"B32", "32 bit"},
    };
    // Each control is looked up by object name. The ASSERT stops at the first missing one, so its
    // caption is never read through a null pointer.
    for (const Case& c : buttons) {
        auto* b = dlg.findChild<QAbstractButton*>(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text().toStdString(), c.caption) << c.name;
    }
    for (const char* edit : {"Compile", "Build", "DOSCommand", "VANTORX", "LinkFile1E", "LinkFile2E", "LinkFile3E",
                             "LinkFile4E"})
        EXPECT_NE(dlg.findChild<QLineEdit*>(edit), nullptr) << edit;
    // Each speed button's Tag property equals the link slot it belongs to.
    for (int k = 1; k <= 4; ++k) {
        auto* b = dlg.findChild<QToolButton*>(QString("SpeedButton%1").arg(k));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->property("Tag").toInt(), k);
    }
    EXPECT_EQ(dlg.windowTitle().toStdString(), "MVXSHELL Setup");
    EXPECT_TRUE(dlg.findChild<QGroupBox*>("Version")->isHidden());
    EXPECT_TRUE(Child<QRadioButton>(dlg, "B16")->isChecked());
}

TEST_F(SettingsDialog, ShowsTheSettingsAndTheRunOptions)
{
    host_.state().SetupOptions.Use32Bit = 1;
    host_.state().UseNorvane = true;
    // Slot 4 gets a 32-wide bitmap, which gives two glyphs; slot 1 has none and reports one.
    host_.state().LinkBitmaps[4] = Bitmap("TWO.BMP", 32);
    const int result = Run("Cancel", [](TSetupDlg& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "SIB")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(d, "English")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(d, "Header")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(d, "Simulationcard")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(d, "B32")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(d, "B16")->isChecked());
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "Compile")), "F77 %1");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "Build")), "MAKE MORVEX");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "DOSCommand")), "EDIT.EXE");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "MORVEXX")), "C:\\MORVEX");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "VANTORX")), "C:\\VANTOR");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "FENWIKX")), "C:\\FENWIK");
        // With UseNorvane set, the label reads Norvane.
        EXPECT_EQ(Child<QLabel>(d, "VantorLabel")->text().toStdString(), "Norvane");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "LinkFile1E")), "C:\\APP1.EXE");
        EXPECT_EQ(mvx::ui::fieldText(Child<QLineEdit>(d, "LinkFile4E")), "C:\\APP4.EXE");
        EXPECT_EQ(d.NumGlyphs(1), 1);
        EXPECT_EQ(d.NumGlyphs(4), 2);
        // Follows the flags in kRunOptions: Y, y, N, n, Y, N, Y.
        const bool want[] = {true, true, false, false, true, false, true};
        for (int i = 0; i < kRunOptionCount; ++i)
            EXPECT_EQ(Child<QCheckBox>(d, RunOptionInfo[i].Name)->isChecked(), want[i]) << i;

        // The tab set at the bottom names and switches the pages.
        ASSERT_EQ(Child<QTabBar>(d, "TabSet")->count(), 5);
        const char* tabs[] = {"Config", "QELDAR", "Compile", "Directories", "Links"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Child<QTabBar>(d, "TabSet")->tabText(i).toStdString(), tabs[i]);
        // Choosing tab 3 on the tab bar brings the page named Directories to the front of the
        // Notebook stack.
        Child<QTabBar>(d, "TabSet")->setCurrentIndex(3);
        EXPECT_EQ(Child<QStackedWidget>(d, "Notebook")->currentWidget()->objectName().toStdString(), "Directories");
    });
    EXPECT_EQ(result, QDialog::Accepted);   // Cancel closes with the result OK too

    // Closing rewrote the run options from the check boxes.
    EXPECT_EQ(runOptionLines(),
              (std::vector<std::string>{"MORVEX run options", "Y Display Simulation Status", "Y Write MORVEX Header",
                                        "N Write Printer Labels", "N Write Output Units",
                                        "Y Check for Unlinked Subroutines", "N Check Input-Output Connections",
                                        "Y Print Warning Messages"}));
    // The backup keeps the original bytes, including the two extra lines and the CRLF endings.
    EXPECT_EQ(readAll(dir.file("CNFGMV.BAK")), kRunOptions);
    // Cancel does not create the settings file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("MVXSHELL.DFT")));
}

TEST_F(SettingsDialog, StoreAppliesTheEditsAndWritesTheSettingsFile)
{
    // These slots lie past the fields the dialog shows. After Store they read empty.
    host_.state().ToolCommands[5] = "stale";
    host_.state().SetupPaths.ToolDirs[6] = "stale";
    host_.state().SetupPaths.LinkApps[5] = "stale";
    const std::string bitmap = Bitmap("ONE.BMP", 16);
    host_.state().LinkBitmaps[2] = bitmap;
    Run("Store", [](TSetupDlg& d) {
        Child<QRadioButton>(d, "English")->setChecked(true);
        Child<QCheckBox>(d, "Header")->setChecked(false);
        Child<QCheckBox>(d, "Simulationcard")->setChecked(true);
        Child<QLineEdit>(d, "Compile")->setText("G77 -c");
        // Exactly 255 characters is accepted and kept whole (see the check on ToolDirs[2]).
        Child<QLineEdit>(d, "KELDIMX")->setText(QString(255, 'k'));
        // Everything from the control byte on is dropped, so the stored value is only C:\NEW.EXE.
        Child<QLineEdit>(d, "LinkFile2E")->setText("C:\\NEW.EXE\x01junk");
        Child<QCheckBox>(d, "SimStatus")->setChecked(false);
        Child<QCheckBox>(d, "WriteUnits")->setChecked(true);
    });

    // Choosing English stores UnitSystem 2.
    EXPECT_EQ(host_.state().SetupOptions.UnitSystem, 2);
    EXPECT_EQ(host_.state().SetupOptions.IncludeHeader, 0);
    EXPECT_EQ(host_.state().SetupOptions.IncludeSimCard, 1);
    EXPECT_EQ(host_.state().ToolCommands[0], "G77 -c");
    EXPECT_EQ(host_.state().ToolCommands[5], "");
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[2], std::string(255, 'k'));
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[6], "");
    EXPECT_EQ(host_.state().SetupPaths.LinkApps[2], "C:\\NEW.EXE");
    EXPECT_EQ(host_.state().SetupPaths.LinkApps[5], "");

    // The settings file has a fixed size, kDftSize. It decodes without the damaged flag and
    // carries the same values as the shell state, including the bitmap path set before the dialog
    // opened.
    const std::string file = readAll(dir.file("MVXSHELL.DFT"));
    ASSERT_EQ(file.size(), kDftSize);
    const TDftContents stored =
        DecodeDFT(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    EXPECT_FALSE(stored.damaged);
    EXPECT_EQ(stored.Settings.SetupOptions.UnitSystem, 2);
    EXPECT_EQ(stored.Settings.ToolCommands, host_.state().ToolCommands);
    EXPECT_EQ(stored.Settings.SetupPaths.ToolDirs, host_.state().SetupPaths.ToolDirs);
    EXPECT_EQ(stored.Settings.SetupPaths.LinkApps[2], "C:\\NEW.EXE");
    EXPECT_EQ(stored.Settings.LinkBitmaps[2], bitmap);

    const auto lines = runOptionLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "N Display Simulation Status");
    EXPECT_EQ(lines[4], "Y Write Output Units");
}

TEST_F(SettingsDialog, NamesAndCommandsAreKeptAsTheBytesGiven)
{
    const std::string barbel = "tools/B\xC3\xA4rbel";                     // as a folder prompt chose it
    const std::string copy = "/data/Kopie \xC3\x84/dist2";
    const std::string greek = "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6";
    const std::string command = "touch /tmp/usercmd-\xC3\x9C.txt";
    // Seeded directly as UTF-8 bytes, without going through the field.
    host_.state().SetupPaths.ToolDirs[tdKELDIM] = barbel;
    QString shown;
    Run("Store", [&](TSetupDlg& d) {
        shown = Child<QLineEdit>(d, "KELDIMX")->text();
        Child<QLineEdit>(d, "MORVEXX")->setText(QString::fromUtf8(copy.c_str()));
        Child<QLineEdit>(d, "VANTORX")->setText(QString::fromUtf8(greek.c_str()));
        Child<QLineEdit>(d, "DOSCommand")->setText(QString::fromUtf8(command.c_str()));
    });
    // The field shows those bytes decoded as UTF-8. When stored, they are written back byte for
    // byte.
    EXPECT_EQ(shown, QString::fromUtf8("tools/B\u00e4rbel"));
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdKELDIM], barbel);
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdMORVEX], copy);
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdVANTOR], greek);
    EXPECT_EQ(host_.state().ToolCommands[2], command);

    // A restart reads what was stored.
    host_.state() = TShellState{};
    host_.state().ProgramDir = dir.path();
    ASSERT_TRUE(TSetupDlg::ReadDFT(host_.state()));
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdKELDIM], barbel);
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdMORVEX], copy);
    EXPECT_EQ(host_.state().SetupPaths.ToolDirs[tdVANTOR], greek);
    EXPECT_EQ(host_.state().ToolCommands[2], command);
}

TEST_F(SettingsDialog, TextThatDoesNotFitItsFieldIsRefused)
{
    // 128 Greek letters are 256 bytes: one more than a field holds.
    QString tooLong;
    // U+03B1 takes two bytes in UTF-8, so 128 of them make 256 bytes and 127 of them make 254.
    for (int i = 0; i < 128; ++i)
        tooLong += QChar(0x3B1);
    const QString fits = tooLong.left(127);
    const struct {
        const char* button;
        const char* edit;
        const char* message;
        std::function<std::string()> stored;
    } cases[] = {
        {"OKBtn", "XOQX", "The XOQ directory takes 256 bytes; the settings file holds at most 255.",
         [this] { return host_.state().SetupPaths.ToolDirs[tdXOQ]; }},
        {"CancelBtn", "DOSCommand", "The User Command takes 256 bytes; the settings file holds at most 255.",
         [this] { return host_.state().ToolCommands[2]; }},
        {"Store", "LinkFile3E", "Link file application 3 takes 256 bytes; the settings file holds at most 255.",
         [this] { return host_.state().SetupPaths.LinkApps[3]; }},
    };
    // Each case has its own edit field and its own closing button; all three buttons check the
    // length before applying.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Starts a fresh record of shown boxes, so the index checks below see only this case.
        script::begin();
        host_.state().SetupOptions.UnitSystem = 1;
        bool stayedOpen = false, applied = false;
        // Maps the button's object name to its caption, since the runner's final click names the
        // caption.
        Run(c.button == std::string("OKBtn") ? "OK" : c.button == std::string("CancelBtn") ? "Cancel" : "Store",
            [&](TSetupDlg& d) {
                // The callback clicks the button itself with the too-long text. The refusal
                // message is answered by the queued OK. The dialog stays open, and the unit change
                // is not yet applied. The callback then puts in text that fits, so the runner's
                // own click closes the dialog.
                Child<QRadioButton>(d, "English")->setChecked(true);
                d.findChild<QLineEdit*>(c.edit)->setText(tooLong);
                script::push(script::Answer::message(mvx::ui::mrOk));
                d.findChild<QPushButton*>(c.button)->click();
                stayedOpen = d.isVisible();
                applied = host_.state().SetupOptions.UnitSystem != 1;
                d.findChild<QLineEdit*>(c.edit)->setText(fits);
            });
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(applied);
        // Entry 0 is the dialog itself and entry 1 is the refusal message.
        ASSERT_EQ(script::shown().size(), 2u);
        EXPECT_EQ(script::shown()[1].text, c.message);
        // The text that fits is kept whole.
        EXPECT_EQ(c.stored(), fits.toStdString());
        // The second click applied the unit change along with the text that fits.
        EXPECT_EQ(host_.state().SetupOptions.UnitSystem, 2);
    }
}

TEST_F(SettingsDialog, OkAndCancelApplyButDoNotWriteTheSettingsFile)
{
    const std::string old = "not touched";
    for (const char* button : {"OK", "Cancel"}) {
        SCOPED_TRACE(button);
        // Rewritten each round with content that is not a settings file, so any write by OK or
        // Cancel would show.
        dir.write("MVXSHELL.DFT", old);
        EXPECT_EQ(Run(button, [](TSetupDlg& d) { Child<QLineEdit>(d, "DOSCommand")->setText("NOTEPAD"); }),
                  QDialog::Accepted);
        EXPECT_EQ(host_.state().ToolCommands[2], "NOTEPAD");
        EXPECT_EQ(readAll(dir.file("MVXSHELL.DFT")), old);
        // Restores the seeded command, so the next round starts from the same state.
        host_.state().ToolCommands[2] = "EDIT.EXE";
    }
}

TEST_F(SettingsDialog, UnitSystemAndIncludeDefaults)
{
    struct Case {
        std::int32_t unitSystem, includeHeader;
        bool primaryShown, headerShown;
        std::int32_t unitAfter, headerAfter;
    };
    // UnitSystem other than 1 shows secondary units and is stored back as 2, so 7 and 0 both
    // become 2. IncludeHeader other than 1 shows the box unchecked and is stored as 0, so 3 and -1
    // both become 0.
    const Case cases[] = {
        {1, 1, true, true, 1, 1},
        {2, 0, false, false, 2, 0},
        {7, 3, false, false, 2, 0},
        {0, -1, false, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("UnitSystem " + std::to_string(c.unitSystem));
        host_.state().SetupOptions.UnitSystem = c.unitSystem;
        host_.state().SetupOptions.IncludeHeader = c.includeHeader;
        bool primary = false, secondary = false, header = false;
        Run("OK", [&](TSetupDlg& d) {
            primary = Child<QRadioButton>(d, "SIB")->isChecked();
            secondary = Child<QRadioButton>(d, "English")->isChecked();
            header = Child<QCheckBox>(d, "Header")->isChecked();
        });
        EXPECT_EQ(primary, c.primaryShown);
        EXPECT_EQ(secondary, !c.primaryShown);
        EXPECT_EQ(header, c.headerShown);
        EXPECT_EQ(host_.state().SetupOptions.UnitSystem, c.unitAfter);
        EXPECT_EQ(host_.state().SetupOptions.IncludeHeader, c.headerAfter);
    }
}

// Only the window of kind wkInputForm is asked to convert, from 1 to 2. The deck editor gets no
// call.
TEST_F(SettingsDialog, ChangedUnitSystemConvertsTheOpenInputForms)
{
    auto* form = new UnitsChild(host_, wkInputForm);
    auto* editor = new UnitsChild(host_, wkDeckEditor);
    host_.addChild(form);
    host_.addChild(editor);
    Run("Cancel", [](TSetupDlg& d) { Child<QRadioButton>(d, "English")->setChecked(true); });
    EXPECT_EQ(host_.state().SetupOptions.UnitSystem, 2);
    EXPECT_EQ(form->calls, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(editor->calls.empty());
}

TEST_F(SettingsDialog, MissingRunOptionFileClosesTheDialog)
{
    std::filesystem::remove(dir.file("CNFGMV.MVX"));
    bool closedByItself = false;
    // The callback runs before the runner clicks OK. processEvents lets the dialog's own queued
    // close take effect, and then the dialog is seen hidden.
    script::push(script::Answer::modal("OK", [&](QDialog& d) {
        QApplication::processEvents();
        closedByItself = !d.isVisible();
    }));
    // Answers the information box that asks for the file.
    script::push(script::Answer::message(mvx::ui::mrOk));
    const int result = mvx::ui::execModal(dlg);

    // The dialog closes itself with Rejected after one beep and one information box. It creates
    // neither the run-options file nor its backup, and it leaves the shell state as seeded.
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text, "Please put the CNFGMV.MVX file in the MVXSHELL directory");
    EXPECT_EQ(script::shown()[1].msgType, int(mvx::ui::MsgType::Information));
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("CNFGMV.MVX")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("CNFGMV.BAK")));
    EXPECT_EQ(host_.state().ToolCommands[0], "F77 %1");
}

// Run options that are there but are no file are said to be what they
// are, not to be missing.
TEST_F(SettingsDialog, RunOptionsThatAreNoFileAreSaidToBeWhatTheyAre)
{
    const std::string options = dir.file("CNFGMV.MVX");
    const struct {
        const char* what;
        std::function<void()> make;
        std::string text;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(options.c_str(), 0644), 0); },
         "File " + options + " is a FIFO (named pipe), not a regular file."},
        {"folder", [&] { std::filesystem::create_directory(options); },
         "File " + options + " is a folder, not a regular file."},
    };
    // Each case replaces the run-options path with something that exists but is not a regular
    // file. The dialog then closes with Rejected, and the message names what the path is.
    for (const auto& c : cases) {
        // Clears the record of shown boxes, so entry 1 belongs to this case.
        script::begin();
        std::filesystem::remove(options);
        c.make();
        script::push(script::Answer::modal("OK"));
        script::push(script::Answer::message(mvx::ui::mrOk));
        EXPECT_EQ(mvx::ui::execModal(dlg), QDialog::Rejected) << c.what;
        ASSERT_EQ(script::shown().size(), 2u) << c.what;
        EXPECT_EQ(script::shown()[1].text, c.text);
        std::filesystem::remove(options);
    }
}

// The backup is the file named when it is the one that cannot be written;
// the run options stay as they were.
TEST_F(SettingsDialog, ABackupOfTheRunOptionsThatCannotBeWrittenIsNamed)
{
    const std::string backup = dir.file("CNFGMV.BAK");
    // Writing a file inside CNFGMV.BAK makes the backup path a folder.
    dir.write("CNFGMV.BAK/keep", "x");
    script::push(script::Answer::modal("OK"));
    script::push(script::Answer::message(mvx::ui::mrOk));
    // The dialog still closes with Accepted. Only the message names the backup, and the run
    // options keep their bytes.
    EXPECT_EQ(mvx::ui::execModal(dlg), QDialog::Accepted);
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text,
              "Could not write " + backup + ": " + backup + " is a folder, not a regular file");
    EXPECT_EQ(readAll(dir.file("CNFGMV.MVX")), kRunOptions);
}

TEST_F(SettingsDialog, BitmapButtonTakesThePickedBitmap)
{
    struct Case {
        int width;
        int glyphs;
    };
    // Widths 16 and 24 give one glyph and 32 gives two.
    for (const Case c : {Case{16, 1}, Case{32, 2}, Case{24, 1}}) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        const std::string bitmap = Bitmap("PIC" + std::to_string(c.width) + ".BMP", c.width);
        int glyphs = 0;
        script::push(script::Answer::modal("OK", [&](QDialog& d) {
            Child<QToolButton>(d, "SpeedButton3")->click();
            glyphs = static_cast<TSetupDlg&>(d).NumGlyphs(3);
        }));
        // Answers the open-file prompt that the speed button raises with the bitmap just written.
        script::push(script::Answer::file(script::DialogKind::Open, bitmap));
        mvx::ui::execModal(dlg);
        EXPECT_EQ(glyphs, c.glyphs);
        EXPECT_EQ(host_.state().LinkBitmaps[3], bitmap);
        // The last box shown is that prompt, with its title and a filter in the form
        // description|pattern.
        const auto& shown = script::shown().back();
        EXPECT_EQ(shown.kind, script::DialogKind::Open);
        EXPECT_EQ(shown.text, "Select a bitmap for the button (16 x 16 or 32 x 16 pixels)");
        EXPECT_EQ(shown.filter, "Bitmaps (*.bmp)|*.bmp");
    }
}

