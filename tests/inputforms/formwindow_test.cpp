// The input form as a document of the real shell: File/Save and Save as,
// the close question's Yes, number fields checked when left, the units
// items, Calculate with the form's BEFORE and AFTER programs, File/Print,
// F1, link buttons and file fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include "platform/core/formlines.h"
#include "inputforms/formlinks.h"
#include "inputforms/formwriter.h"
#include "inputforms/helpdlg.h"
#include "inputforms/makeqeldardlg.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/printing.h"
#include "shell/setupdlg.h"
#include "app/startup.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/inputforms/formwindowfixture.h"
#include "tests/support/activatechild.h"
#include "tests/support/findchild.h"

namespace fs = std::filesystem;

namespace {

// The deck line of a constant in a written form ("NAME = value").
std::string DeckLineOf(const std::string& file, const std::string& name)
{
    const auto bytes = mvx::readFileBytes(file);
    if (!bytes)
        return {};
    bool encoded = IsEncodedFormName(file);
    for (const std::string& line : SplitFormLines(*bytes, encoded, 255))
        if (line.rfind(name + " =", 0) == 0)
            return line;
    return {};
}

// The value of a constant in a written form.
long double DeckValueOf(const std::string& file, const std::string& name)
{
    const std::string line = DeckLineOf(file, name);
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? -1 : std::stold(line.substr(eq + 1));
}

// Types a field's whole new text as the user does.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

std::string MakeExecutable(TempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.write(name, text);
    ::chmod(path.c_str(), 0755);
    return path;
}

class FormWindowTest : public QeldarFormTest {
protected:
    void SetUp() override
    {
        QeldarFormTest::SetUp();
        w_.state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
        w_.state().Printer.outputFile.clear();
    }
    void TearDown() override
    {
        w_.state().Printer.outputFile.clear();
        QeldarFormTest::TearDown();
    }
    // Calculate starts the program directory's run host, whose end-of-run
    // question is answered.
    void useRunHost()
    {
        useDistRunHost();
        hostAnswers("modal Continue\n");
    }
    // Opens a form as the user does; the progress box that showed while
    // it was read has given the activation back.
    TQELDARForm* Open(const std::string& name)
    {
        TQELDARForm* f = QeldarFormTest::Open(name);
        QApplication::processEvents();
        w_.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &w_);
        return f;
    }
    TShellDialogs dialogs_{w_};
};

TEST_F(FormWindowTest, SaveWritesTheEditedFieldAndKeepsABackup)
{
    for (const char* name : {"TANKFORM.QLD", "TANKFORM.QLX"}) {
        script::begin();
        const std::string file = data_.file(name);
        const std::string before = readAll(file);
        TQELDARForm* f = Open(file);
        ASSERT_NE(f, nullptr) << name;
        Retype(C(*f, "Water mass").Edit, "750");
        EXPECT_TRUE(f->DCKChanged());
        w_.command("Save1")->trigger();
        EXPECT_TRUE(script::shown().empty()) << script::shown()[0].text;
        EXPECT_FALSE(f->DCKChanged()) << name;
        EXPECT_EQ(DeckValueOf(file, "MASS"), 750) << DeckLineOf(file, "MASS");
        EXPECT_EQ(readAll(data_.file("TANKFORM.BAK")), before) << name;
        // The encoded form stays encoded; the plain one plain.
        EXPECT_EQ(readAll(file).rfind("*QELDAR", 0) == 0, std::string(name) == "TANKFORM.QLD") << name;
        // Read back, the form shows what was saved.
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Open(file);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(C(*f, "Water mass").Edit->text(), "750");
        EXPECT_EQ(C(*f, "Heating power").Edit->text(), "2.5");
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fs::remove(data_.file("TANKFORM.BAK"));
    }
}

TEST_F(FormWindowTest, SavedUntouchedTheFormKeepsEveryLine)
{
    // A hidden list element and a dependent one that no shown list sets,
    // each with an output path of 110 characters, and a number of 20 digits.
    const std::string longPath = data_.path() + "/" + std::string(109 - data_.path().size(), 'r');
    ASSERT_EQ(longPath.size(), 110u);
    data_.write("OUTS.DAT", "1\r\nOne,one.txt\r\n");
    const std::vector<std::string> lines = {
        "*QELDAR",
        "ASSIGN " + longPath + ".OUT 10",
        "*|<Printer file|OUTS.DAT|-1|2|0",
        "ASSIGN " + longPath + ".PLT 11",
        "*|<Plot file|OUTS.DAT|0|2|0",
        "X = 1.2345678901234567891",
        "*|Precise|-|-|0|1|0|9|0",
        "END",
    };
    const std::string file = data_.write("LONG.QLD", JoinFormLines(lines, false));
    script::begin();
    TQELDARForm* f = Open(file);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->DCKChanged());
    w_.command("Save1")->trigger();
    EXPECT_TRUE(script::shown().empty()) << script::shown()[0].text;
    const std::vector<std::string> written = SplitFormLines(readAll(file), false, mvx::kNoCut);
    ASSERT_EQ(written.size(), lines.size());
    EXPECT_EQ(written[1], lines[1]);
    EXPECT_EQ(written[3], lines[3]);
    // The number in as many digits as it needs, and no fewer.
    EXPECT_EQ(DeckValueOf(file, "X"), 1.2345678901234567891L) << written[5];
}

TEST_F(FormWindowTest, APictureTooLargeToShowIsNamed)
{
    // 7000 x 7000 pixels in a file of a few kilobytes: Qt refuses to
    // decode it for its allocation limit.
    QImage big(7000, 7000, QImage::Format_Mono);
    big.fill(0);
    ASSERT_TRUE(big.save(QString::fromStdString(data_.file("BIG.PNG")), "PNG"));
    const std::string file =
        data_.write("BIGPIC.QLD", JoinFormLines({"*QELDAR", "*|<PICTURE> BIG.PNG", "X = 1", "*|X|-|-|0|1|0|9|0"}, false));
    script::begin();
    script::push(Answer::message(mvx::ui::mrOk));
    TQELDARForm* f = Open(file);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "Figure file " + data_.file("BIG.PNG") +
                                           " cannot be shown: it is too large (7000 x 7000 pixels, more than the 128 "
                                           "MB a picture may take)");
    // The rest of the form is there.
    EXPECT_EQ(C(*f, "X").Edit->text(), "1");
}

TEST_F(FormWindowTest, SaveAsWritesTheNewFileAndTheWindowNamesIt)
{
    const std::string before = readAll(form_);
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    Retype(C(*f, "Start temperature").Edit, "20.0");
    const std::string target = data_.file("COPY.QLX");
    script::push(Answer::file(DialogKind::Save, target));
    w_.command("Saveas1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].fileName, form_);
    EXPECT_EQ(readAll(form_), before);
    EXPECT_FALSE(fs::exists(data_.file("TANKFORM.BAK")));
    EXPECT_EQ(DeckValueOf(target, "TSTART"), 20) << DeckLineOf(target, "TSTART");
    EXPECT_NE(readAll(target).rfind("*QELDAR", 0), 0u);
    EXPECT_EQ(f->FileName(), target);
    EXPECT_EQ(f->windowTitle(), mvx::ui::captionToQt(target));
    EXPECT_FALSE(f->DCKChanged());
}

// A backup that cannot be written is named as the file that failed, with
// why; the form is left as it was, and Save as offers the way out, each
// time Save is tried.
TEST_F(FormWindowTest, ABackupThatCannotBeWrittenIsNamedAndSaveAsIsOffered)
{
    const std::string before = readAll(form_);
    const std::string backup = data_.mkdir("TANKFORM.BAK");
    QPointer<TQELDARForm> f = Open(form_);
    ASSERT_NE(f, nullptr);
    Retype(C(*f, "Water mass").Edit, "750");
    const std::string text = "The backup " + backup + " of " + form_ + " could not be written (" + backup +
                             " is a folder, not a regular file); " + form_ +
                             " is left as it was.  Save the form under another name?";
    for (int attempt = 0; attempt < 2; ++attempt) {
        script::begin();
        script::push(Answer::message(mvx::ui::mrNo));
        w_.command("Save1")->trigger();
        ASSERT_EQ(script::shown().size(), 1u) << attempt;
        EXPECT_EQ(script::shown()[0].text, text) << attempt;
        EXPECT_EQ(readAll(form_), before) << attempt;
        EXPECT_TRUE(f->DCKChanged()) << attempt;
    }
    const std::string copy = data_.file("MINE.QLD");
    script::begin();
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::file(DialogKind::Save, copy));
    w_.command("Save1")->trigger();
    EXPECT_EQ(DeckValueOf(copy, "MASS"), 750);
    EXPECT_EQ(f->FileName(), copy);
    EXPECT_FALSE(f->DCKChanged());
}

// Save as onto something that is no file says what it is, with no error
// number of the system's in front.
TEST_F(FormWindowTest, SaveAsOntoAFolderOrADeviceSaysWhatItIs)
{
    const std::string folder = data_.mkdir("FOLDER.QLD");
    const std::string device = data_.file("DEVICE.QLD");
    fs::create_symlink("/dev/null", device);
    const struct {
        std::string target, text;
    } cases[] = {
        {folder, "Could not write " + folder + " (" + folder + " is a folder, not a regular file)."},
        {device, "Could not write " + device + " (/dev/null is a character device, not a regular file)."},
    };
    for (const auto& c : cases) {
        script::begin();
        QPointer<TQELDARForm> f = Open(form_);
        ASSERT_NE(f, nullptr);
        Retype(C(*f, "Water mass").Edit, "750");
        script::push(Answer::file(DialogKind::Save, c.target));
        script::push(Answer::message(mvx::ui::mrOk));
        w_.command("Saveas1")->trigger();
        ASSERT_EQ(script::shown().size(), 2u) << c.target;
        EXPECT_EQ(script::shown()[1].text, c.text);
        EXPECT_TRUE(f->DCKChanged()) << c.target;
        EXPECT_EQ(f->FileName(), form_) << c.target;
        script::push(Answer::message(mvx::ui::mrNo));
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FormWindowTest, CloseQuestionsYesWritesTheForm)
{
    QPointer<TQELDARForm> f = Open(form_);
    ASSERT_NE(f, nullptr);
    Retype(C(*f, "Heating power").Edit, "7.5");
    script::push(Answer::message(mvx::ui::mrYes));
    f->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(DeckValueOf(form_, "POWER"), 7.5) << DeckLineOf(form_, "POWER");
    EXPECT_TRUE(fs::exists(data_.file("TANKFORM.BAK")));
}

TEST_F(FormWindowTest, NumberFieldsAreCheckedWhenLeft)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"20000", "This parameter must be >= 1 and <= 10000"},
        {"0", "This parameter must be >= 1 and <= 10000"},
        {"12a", "Illegal character in input"},
        {"", "The input field is empty"},
        {"10000", nullptr},
    };
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLineEdit* mass = C(*f, "Water mass").Edit;
    QLineEdit* start = C(*f, "Start temperature").Edit;
    for (const auto& c : cases) {
        script::begin();
        Retype(mass, c.text);
        if (c.message)
            script::push(Answer::message(mvx::ui::mrOk));
        QTest::keyClick(mass, Qt::Key_Tab);
        QApplication::processEvents();
        if (!c.message) {
            EXPECT_TRUE(script::shown().empty()) << c.text;
            EXPECT_EQ(QApplication::focusWidget(), start) << c.text;
            continue;
        }
        ASSERT_EQ(script::shown().size(), 1u) << c.text;
        EXPECT_EQ(script::shown()[0].text, c.message) << c.text;
        EXPECT_EQ(script::shown()[0].msgType, static_cast<int>(mvx::ui::MsgType::Error)) << c.text;
        EXPECT_EQ(script::beeps(), 1) << c.text;
        // The field keeps the focus with its whole text selected.
        EXPECT_EQ(QApplication::focusWidget(), mass) << c.text;
        EXPECT_EQ(mass->selectedText(), mass->text()) << c.text;
    }
    // A field that does not pass stops File/Save before anything is written.
    const std::string before = readAll(form_);
    Retype(mass, "0");
    script::begin();
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("Save1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(readAll(form_), before);
    EXPECT_TRUE(f->DCKChanged());
}

TEST_F(FormWindowTest, UnitsItemsConvertTheOpenFormBothWaysWithoutDrift)
{
    // The setup dialog's units (the QELDAR menu's units items go the same
    // way, through the shell's unit-system switch).
    TSetupDlg* setup = w_.setupDialog();
    ASSERT_NE(setup, nullptr);
    const auto units = [&](bool secondary) {
        Child<QRadioButton>(*setup, secondary ? "English" : "SIB")->setChecked(true);
        setup->ApplyUnitSystem();
    };
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLineEdit* power = C(*f, "Heating power").Edit;
    QLineEdit* start = C(*f, "Start temperature").Edit;
    Retype(C(*f, "Water mass").Edit, "600");
    QTest::keyClick(C(*f, "Water mass").Edit, Qt::Key_Tab);
    QApplication::processEvents();
    units(true);
    EXPECT_EQ(power->text(), "8530.3");
    EXPECT_EQ(C(*f, "Heating power").UnitsLabel->text(), "BTU/h");
    EXPECT_EQ(start->text(), "59.0");
    EXPECT_EQ(C(*f, "Start temperature").UnitsLabel->text(), QString("°F"));
    EXPECT_EQ(C(*f, "Water mass").Edit->text(), "1323");
    // Every unit label shows its whole text.
    for (const auto& c : f->Controls) {
        if (c.UnitsLabel) {
            EXPECT_GE(c.UnitsLabel->width(), c.UnitsLabel->fontMetrics().horizontalAdvance(c.UnitsLabel->text()))
                << c.UnitsLabel->text().toStdString();
        }
    }
    for (int k = 0; k < 3; ++k) {
        units(false);
        units(true);
    }
    units(false);
    EXPECT_EQ(power->text(), "2.5");
    EXPECT_EQ(start->text(), "15.0");
    EXPECT_EQ(C(*f, "Heating power").UnitsLabel->text(), "kW");
    // The edit survives the switches and the save writes it as typed.
    EXPECT_TRUE(f->DCKChanged());
    w_.command("Save1")->trigger();
    EXPECT_EQ(DeckValueOf(form_, "MASS"), 600) << DeckLineOf(form_, "MASS");
    // Values not typed into come back exactly as they were.
    EXPECT_EQ(DeckValueOf(form_, "POWER"), 2.5L) << DeckLineOf(form_, "POWER");
    EXPECT_EQ(DeckValueOf(form_, "TSTART"), 15.0L) << DeckLineOf(form_, "TSTART");
}

TEST_F(FormWindowTest, TheSetupAndTheFormReadTheUnitSystemAlike)
{
    TSetupDlg* setup = w_.setupDialog();
    ASSERT_NE(setup, nullptr);
    prog_.write("CNFGMV.MVX", "");
    for (const int setting : {0, 3}) {
        w_.state().SetupOptions.UnitSystem = setting;
        setup->FormActivate();
        EXPECT_TRUE(Child<QRadioButton>(*setup, "English")->isChecked()) << setting;
        TQELDARForm* f = Open(form_);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(C(*f, "Heating power").Edit->text(), "8530.3") << setting;
        // Secondary is what the form shows already: choosing it converts nothing.
        Child<QRadioButton>(*setup, "English")->setChecked(true);
        setup->ApplyUnitSystem();
        EXPECT_EQ(C(*f, "Heating power").Edit->text(), "8530.3") << setting;
        EXPECT_EQ(w_.state().SetupOptions.UnitSystem, 2);
        Child<QRadioButton>(*setup, "SIB")->setChecked(true);
        setup->ApplyUnitSystem();
        EXPECT_EQ(C(*f, "Heating power").Edit->text(), "2.5") << setting;
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(script::shown().empty()) << script::shown()[0].text;
}

TEST_F(FormWindowTest, CalculateRunsBeforeTheSaveQuestionTheRunHostAndAfter)
{
    useRunHost();
    // BEFORE leaves a mark; AFTER copies the run's output, so it ran after
    // the run host had written it.  Both are programs with arguments; BEFORE
    // names its program as the original system's files do.
    const std::string out = data_.file("TANKFORM.OUT");
    std::string text = readAll(form_);
    const std::string commands = "*|<BEFORE> /usr/bin/touch.EXE \"" + data_.file("before mark") + "\"\r\n" +
                                 "*|<AFTER> /bin/cp " + out + " " + data_.file("after.out") + "\r\n";
    text.insert(text.find("*|<TAB2"), commands);
    data_.write("TANKFORM.QLD", text);
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->beforeRunCommand().has_value());

    Retype(C(*f, "Start temperature").Edit, "42.5");
    script::push(Answer::message(mvx::ui::mrYes));
    ActivateChild(f);
    w_.command("Calculate1")->trigger();

    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "Do you wish to save file " + form_ + " before calling MORVEX?");
    EXPECT_EQ(DeckValueOf(form_, "TSTART"), 42.5L) << DeckLineOf(form_, "TSTART");
    EXPECT_TRUE(fs::exists(data_.file("before mark")));
    const auto rows = mvx::readTextLines(out);
    ASSERT_TRUE(rows && rows->size() > 1) << hostLog();
    EXPECT_NE((*rows)[1].find("4.2500000E+01"), std::string::npos) << (*rows)[1];
    EXPECT_EQ(readAll(data_.file("after.out")), readAll(out));
    EXPECT_FALSE(f->DCKChanged());
}

TEST_F(FormWindowTest, ABeforeCommandThatCannotStartStopsCalculate)
{
    useRunHost();
    std::string text = readAll(form_);
    text.insert(text.find("*|<TAB2"), "*|<BEFORE> " + data_.file("NOPROG") + " arg\r\n");
    data_.write("TANKFORM.QLD", text);
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    ActivateChild(f);
    script::push(Answer::message(mvx::ui::mrOk));
    w_.command("Calculate1")->trigger();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "File " + data_.file("NOPROG") + " was not found.");
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_FALSE(fs::exists(data_.file("TANKFORM.OUT")));
}

TEST_F(FormWindowTest, FilePrintPrintsTheFormToPdf)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QApplication::processEvents();
    const std::string pdf = data_.file("FORM.PDF");
    script::push(Answer::modal("OK"));
    script::push(Answer::file(DialogKind::Save, pdf));
    w_.command("Print1")->trigger();
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string text = p.readAllStandardOutput().toStdString();
    for (const char* shown : {"Heated water tank", "Heating power", "2.5", "kW", "Water mass", "500", "February",
                              "Listing file", "TANKHOUR.TXT", "Steel wall"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST_F(FormWindowTest, F1ShowsTheHelpOfTheFocusedElement)
{
    data_.write("TANKFORM.HLP", ".TOPIC=3\r\nThe mass of the water\r\nin the tank.\r\n  Second line\r\n.TOPIC=4\r\nOther\r\n");
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->doc.Elements[static_cast<std::size_t>(elementNamed(*f, "Water mass"))].HelpNo, 3);
    const struct {
        const char* field;   // nullptr: a check box has the focus
        const char* caption;
        const char* text;    // how the text starts
    } cases[] = {
        {"Water mass", "Water mass", "The mass of the water in the tank."},
        {nullptr, "Dialog", "Help is not available for this entry."},
    };
    for (const auto& c : cases) {
        script::begin();
        QWidget* focus = c.field ? static_cast<QWidget*>(C(*f, c.field).Edit)
                                 : static_cast<QWidget*>(C(*f, "Output").Items[0]);
        focus->setFocus();
        QString shown;
        script::push(Answer::modal("OK", [&](QDialog& d) { shown = static_cast<THelpDlg&>(d).Info1->toPlainText(); }));
        QTest::keyClick(focus, Qt::Key_F1);
        ASSERT_EQ(script::shown().size(), 1u) << c.caption;
        EXPECT_EQ(script::shown()[0].kind, DialogKind::Modal);
        EXPECT_EQ(script::shown()[0].caption, c.caption);
        EXPECT_TRUE(shown.startsWith(c.text)) << shown.toStdString();
    }
}

TEST_F(FormWindowTest, LinkButtonStartsItsProgramAndAsksWhenItIsMissing)
{
    TempDir tools;
    const std::string viewer = MakeExecutable(tools, "viewer", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args\"\n");
    w_.state().SetupPaths.LinkApps[1] = tools.file("missing viewer");
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QToolButton* button = C(*f, "Water mass").AppButton;
    ASSERT_NE(button, nullptr);

    // No: nothing starts.
    script::push(Answer::message(mvx::ui::mrNo));
    button->click();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, LinkMissingQuestion(tools.file("missing viewer")));
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_FALSE(fs::exists(tools.file("args")));

    // Yes and a program chosen: it runs with the argument, and the next
    // click starts it without asking.
    script::begin();
    script::push(Answer::message(mvx::ui::mrYes));
    script::push(Answer::file(DialogKind::Open, viewer));
    button->click();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].filter, LinkBrowseFilter);
    EXPECT_EQ(w_.state().SetupPaths.LinkApps[1], viewer);
    button->click();
    EXPECT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(readAll(tools.file("args")), "TANK.TXT\nTANK.TXT\n");
}

TEST_F(FormWindowTest, LinkButtonsShowTheSetupDialogsPictureOfTheirNumber)
{
    const auto colourOf = [](const QIcon& icon, QIcon::Mode mode) {
        return icon.pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 3);
    };
    // Until the setup dialog loads a bitmap, the built-in picture.
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(C(*f, "Water mass").AppButton, nullptr);
    const QIcon builtIn = C(*f, "Water mass").AppButton->icon();
    EXPECT_FALSE(builtIn.isNull());
    f->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A bitmap 32 pixels wide: the normal picture left, the disabled one right.
    QImage bitmap(32, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            bitmap.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(bitmap.save(QString::fromStdString(prog_.file("LINK1.BMP")), "BMP"));
    w_.state().LinkBitmaps[1] = prog_.file("LINK1.BMP");
    prog_.write("CNFGMV.MVX", "");
    TSetupDlg* setup = w_.setupDialog();
    ASSERT_NE(setup, nullptr);
    setup->FormActivate();
    f = Open(form_);
    ASSERT_NE(f, nullptr);
    QToolButton* button = C(*f, "Water mass").AppButton;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    EXPECT_EQ(colourOf(button->icon(), QIcon::Normal), QColor(Qt::red));
    EXPECT_EQ(colourOf(button->icon(), QIcon::Disabled), QColor(Qt::blue));
    EXPECT_EQ(colourOf(Child<QToolButton>(*setup, "SpeedButton1")->icon(), QIcon::Normal), QColor(Qt::red));
    // Link button 2 keeps the built-in picture.
    EXPECT_EQ(colourOf(Child<QToolButton>(*setup, "SpeedButton2")->icon(), QIcon::Normal),
              colourOf(builtIn, QIcon::Normal));
    EXPECT_TRUE(script::shown().empty()) << script::shown()[0].text;
}

TEST_F(FormWindowTest, ALinkedPictureStartsItsProgramWhenClicked)
{
    TempDir tools;
    w_.state().SetupPaths.LinkApps[2] =
        MakeExecutable(tools, "viewer", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args\"\n");
    std::string text = readAll(form_);
    text.insert(text.find("*|*Case title"), "*|<APPLINK2 TANK.BMP center TANK.TXT\r\n");
    data_.write("TANKFORM.QLD", text);
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLabel* picture = nullptr;
    for (std::size_t i = 0; i < f->doc.Elements.size(); ++i)
        if (f->doc.Elements[i].Kind == ekLinkPicture)
            picture = f->Controls[i].Image;
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(readAll(tools.file("args")), "TANK.TXT\n");
}

TEST_F(FormWindowTest, FileFieldsChooseTheirFileThroughTheOpenDialog)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLineEdit* field = C(*f, "Listing file").FileField;
    const auto press = [&] { QTest::mousePress(field, Qt::LeftButton, {}, QPoint(3, 3)); };

    // Cancelled: the name stays, and the form counts as changed.
    script::push(Answer::cancelled(DialogKind::Open));
    press();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].filter, FileFieldFilter("TANKHOUR.TXT"));
    EXPECT_EQ(field->text(), "TANKHOUR.TXT");
    EXPECT_TRUE(f->DCKChanged());

    // A name with a blank cannot stand on the ASSIGN line.
    script::begin();
    script::push(Answer::file(DialogKind::Open, data_.file("two words.txt")));
    script::push(Answer::message(mvx::ui::mrOk));
    press();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].msgType, static_cast<int>(mvx::ui::MsgType::Error));
    EXPECT_EQ(field->text(), "TANKHOUR.TXT");

    // A long name widens the field; the save writes it.
    const std::string chosen = data_.file("A_MUCH_LONGER_LISTING_NAME.TXT");
    script::begin();
    script::push(Answer::file(DialogKind::Open, chosen));
    press();
    EXPECT_EQ(mvx::ui::fromQt(field->text()), chosen);
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()));
    w_.command("Save1")->trigger();
    EXPECT_NE(readAll(form_).find("ASSIGN " + chosen + " 3"), std::string::npos);

    // A name of non-ASCII letters shows as the file system spells it, and
    // goes into the deck as the form's text (Windows-1252).
    const std::string accented = data_.file("\xC3\x89T\xC3\x89.TXT");
    script::begin();
    script::push(Answer::file(DialogKind::Open, accented));
    press();
    EXPECT_TRUE(field->text().endsWith(QString::fromUtf8("/\xC3\x89T\xC3\x89.TXT"))) << field->text().toStdString();
    // The dialog starts in the form's folder, wherever the program stands.
    EXPECT_EQ(script::shown()[0].initial, data_.path());
    w_.command("Save1")->trigger();
    EXPECT_NE(readAll(form_).find("ASSIGN " + data_.path() + "/\xC9T\xC9.TXT 3"), std::string::npos);

    // A name the form's text cannot hold is refused when it is chosen.
    script::begin();
    script::push(Answer::file(DialogKind::Open, data_.file("out_\xC5\x82.txt")));
    script::push(Answer::message(mvx::ui::mrOk));
    press();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text, "The file name " + data_.file("out_\xC5\x82.txt") +
                                           " holds characters that the form's text cannot hold.  Choose another name.");
    EXPECT_TRUE(field->text().endsWith(QString::fromUtf8("/\xC3\x89T\xC3\x89.TXT")));
}

TEST_F(FormWindowTest, EditsSurviveAFileChangedByAnotherProgram)
{
    const std::string theirs = [&] {
        std::string text = readAll(form_);
        const std::size_t at = text.find("CP = 4.19");
        return text.replace(at, 9, "CP = 4.2");
    }();
    const std::string copy = data_.file("MINE.QLD");
    // File/Save, the close question's Yes, Calculate's save.
    for (int way = 0; way < 3; ++way) {
        script::begin();
        data_.write("TANKFORM.QLD", readAll(distFile("examples/TANKFORM.QLD")));
        fs::remove(copy);
        QPointer<TQELDARForm> f = Open(form_);
        ASSERT_NE(f, nullptr);
        Retype(C(*f, "Water mass").Edit, "750");
        data_.write("TANKFORM.QLD", theirs);  // sed -i on a constant line
        // Refused over the changed file: said so, and Save as offered.
        if (way > 0)
            script::push(Answer::message(mvx::ui::mrYes));  // the close or Calculate's question
        script::push(Answer::message(mvx::ui::mrYes));
        script::push(Answer::file(DialogKind::Save, copy));
        if (way == 0) {
            w_.command("Save1")->trigger();
        } else if (way == 1) {
            f->subWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(f.isNull()) << "the window closes once its edits are saved elsewhere";
        } else {
            useRunHost();
            ActivateChild(f);
            w_.command("Calculate1")->trigger();
            // The run is of the file the form now names.
            const auto rows = mvx::readTextLines(data_.file("MINE.OUT"));
            EXPECT_TRUE(rows && rows->size() > 1) << hostLog();
        }
        const std::vector<script::Shown> shown = script::shown();
        const std::size_t q = way == 0 ? 0 : 1;
        ASSERT_GT(shown.size(), q + 1) << way;
        EXPECT_EQ(shown[q].text, form_ + " has been changed or removed since the form was read.  "
                                          "Save the form under another name?") << way;
        EXPECT_EQ(shown[q + 1].kind, DialogKind::Save) << way;
        // Their file is as they left it; the form went to the copy, whole.
        EXPECT_EQ(readAll(form_), theirs) << way;
        EXPECT_EQ(DeckValueOf(copy, "MASS"), 750) << way;
        EXPECT_EQ(DeckValueOf(copy, "CP"), 4.19L) << way;
        if (f) {
            EXPECT_EQ(f->FileName(), copy);
            EXPECT_FALSE(f->DCKChanged());
            EXPECT_EQ(w_.command("Input1")->text(), "Input " + mvx::ui::captionToQt(copy)) << way;
            f->subWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Reopened, the copy shows the edit.
        f = Open(copy);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(C(*f, "Water mass").Edit->text(), "750");
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FormWindowTest, NamesInTheFormAreFoundAsTheFileSystemSpellsThem)
{
    // The form's text is Windows-1252: 0xF6 is "\xC3\xB6".  The files are
    // named in the file system's UTF-8.
    std::string text = readAll(form_);
    auto replace = [&](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("FLUIDS.DAT", "Stoffe \xF6.DAT");
    replace("TANK.BMP", "Bild_\xE4.BMP");
    replace("ASSIGN TANKHOUR.TXT", "ASSIGN ausgabe_\xE9.txt");
    data_.write("TANKFORM.QLD", text);
    data_.write("Stoffe \xC3\xB6.DAT", readAll(data_.file("FLUIDS.DAT")));
    data_.write("Bild_\xC3\xA4.BMP", readAll(data_.file("TANK.BMP")));
    const std::string out = data_.write("ausgabe_\xC3\xA9.txt", "");
    fs::remove(data_.file("FLUIDS.DAT"));
    fs::remove(data_.file("TANK.BMP"));

    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(script::shown().empty()) << script::shown()[0].text;
    EXPECT_GT(C(*f, "Fluid in the tank").ListField->count(), 1);
    EXPECT_EQ(C(*f, "Listing file").FileField->text(), QString::fromUtf8("ausgabe_\xC3\xA9.txt"));

    // The kernel finds the ASSIGN file the same way and writes into it.
    useRunHost();
    ActivateChild(f);
    w_.command("Calculate1")->trigger();
    const auto rows = mvx::readTextLines(out);
    ASSERT_TRUE(rows && rows->size() > 1) << hostLog();
    EXPECT_FALSE(fs::exists(data_.file("ausgabe_\xE9.txt")));
}

TEST_F(FormWindowTest, TheBuildersFormOfTheExampleDeckRunsLikeTheDeck)
{
    useRunHost();
    const std::string deck = data_.write("EXAMPLE.DCK", readAll(distFile("examples/EXAMPLE.DCK")));
    w_.ReadaFile(deck);
    TMdiChild* editor = w_.activeChild();
    ASSERT_TRUE(editor && editor->Tag() == wkDeckEditor);
    w_.command("Calculate1")->trigger();
    const std::string deckOut = readAll(data_.file("EXAMPLE.OUT"));
    ASSERT_GT(deckOut.size(), 100u) << hostLog();
    fs::remove(data_.file("EXAMPLE.OUT"));

    // Make QELDAR file: the printer's two parameters and the plot-data
    // writer's interval become fields.
    const std::string form = data_.file("BUILT.QLD");
    script::push(Answer::modal("OK", [](QDialog& d) {
        auto& dlg = static_cast<TMakeQELDARDlg&>(d);
        dlg.UnitBox->setCurrentRow(1);
        dlg.ParBox->item(0)->setSelected(true);
        dlg.ParBox->item(1)->setSelected(true);
        dlg.UnitBox->setCurrentRow(2);
        dlg.ParBox->item(0)->setSelected(true);
        dlg.Simulationcard->setChecked(false);
    }));
    script::push(Answer::file(DialogKind::Save, form));
    w_.command("MakeQELDARfile1")->trigger();
    ASSERT_EQ(script::pending(), 0u);
    ASSERT_TRUE(fs::exists(form));

    // The form opens in the form window without a message and runs
    // through Calculate to the deck's own output.
    TQELDARForm* f = Open(form);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(w_.activeChild(), f);
    int numbers = 0;
    for (const TFormElement& e : f->doc.Elements)
        numbers += e.Kind == ekNumber;
    EXPECT_EQ(numbers, 3);
    w_.command("Calculate1")->trigger();
    EXPECT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(readAll(data_.file("EXAMPLE.OUT")), deckOut) << readAll(form);
}

} // namespace

namespace {

// HOME for the length of a test.
class HomeFolder {
public:
    explicit HomeFolder(const std::string& home)
    {
        if (const char* h = std::getenv("HOME"))
            kept_ = h;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolder()
    {
        if (kept_)
            setenv("HOME", kept_->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    std::optional<std::string> kept_;
};

TEST_F(FormWindowTest, SaveAsAndPrintToFileStartInTheFormsFolderOrAtHome)
{
    TempDir home;
    const HomeFolder homeFolder(home.path());
    for (const bool gone : {false, true}) {
        script::begin();
        const std::string folder = data_.mkdir(gone ? "gone" : "kept");
        const std::string file = data_.write(std::string(gone ? "gone" : "kept") + "/SMALL.QLD",
                                             "*QELDAR\r\nX = 1\r\n*|Rate|-|-|0|1|0|10|0\r\n");
        TQELDARForm* f = Open(file);
        ASSERT_NE(f, nullptr);
        if (gone)
            fs::remove_all(folder);
        const std::string start = gone ? home.path() : folder;

        script::push(Answer::cancelled(DialogKind::Save));
        w_.command("Saveas1")->trigger();
        ASSERT_EQ(script::shown().size(), 1u) << gone;
        EXPECT_EQ(script::shown()[0].fileName, start + "/SMALL.QLD") << gone;

        // The first print file is asked for where the form is.
        w_.state().Printer.outputFile.clear();
        script::push(Answer::modal("OK"));
        script::push(Answer::cancelled(DialogKind::Save));
        w_.command("Print1")->trigger();
        ASSERT_EQ(script::shown().size(), 3u) << gone;
        EXPECT_EQ(script::shown()[2].caption, "Print to File");
        EXPECT_EQ(script::shown()[2].fileName, "*.PDF") << gone;
        EXPECT_EQ(script::shown()[2].initial, start) << gone;
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

namespace {

// Output of a poppler tool, empty when it failed.
QByteArray Poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The box of the first word `word` on the PDF's first page, in points.
std::optional<QRectF> WordBox(const std::string& pdf, const QString& word)
{
    const QString html =
        QString::fromUtf8(Poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf), "-"}));
    const QRegularExpression re("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">" +
                                QRegularExpression::escape(word) + "</word>");
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return std::nullopt;
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// The ink of a word: the pixel inside `box` farthest from the white page
// (anti-aliased edges are paler).
QColor InkIn(const QImage& page, const QRectF& box)
{
    QColor ink = Qt::white;
    for (int y = int(box.top()); y <= int(box.bottom()); ++y)
        for (int x = int(box.left()); x <= int(box.right()); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < ink.red() + ink.green() + ink.blue())
                ink = c;
        }
    return ink;
}

// Paper shows the groups as the screen does: a check-box group's caption
// in its box's colour, and an empty group that a ticked item names, which
// takes no room on the screen, not at all.
TEST_F(FormWindowTest, PaperShowsTheGroupsAsTheScreenDoes)
{
    TQELDARForm* f =
        Open(data_.write("GROUPS.QLD", "*QELDAR\r\n*|{Opts|Options\r\n*|Show notes|NOTES\r\n*|}\r\n"
                                       "*|[NOTES|Empty notes\r\n*|]\r\nX = 1\r\n*|After|-|-|0|1|0|10|0\r\n"));
    ASSERT_NE(f, nullptr);
    QGroupBox* options = C(*f, "Opts").Group;
    QGroupBox* notes = C(*f, "NOTES").Group;
    ASSERT_TRUE(C(*f, "Opts").Items[0]->isChecked());
    EXPECT_TRUE(notes->isHidden() || notes->height() == 0);
    const QColor screenCaption = options->palette().color(QPalette::WindowText);
    const QColor screenLabel = C(*f, "After").Descriptor->palette().color(QPalette::WindowText);
    ASSERT_NE(screenCaption, screenLabel);

    const std::string pdf = data_.file("GROUPS.PDF");
    script::push(Answer::modal("OK"));
    script::push(Answer::file(DialogKind::Save, pdf));
    w_.command("Print1")->trigger();
    const std::string text = Poppler("pdftotext", {QString::fromStdString(pdf), "-"}).toStdString();
    for (const char* shown : {"Options", "Show notes", "After"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("Empty notes"), std::string::npos) << text;

    // At 72 pixels an inch a pixel is a point of the word boxes.
    const std::string png = data_.file("PAGE");
    Poppler("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-singlefile", "-png", QString::fromStdString(pdf),
                         QString::fromStdString(png)});
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    const auto caption = WordBox(pdf, "Options"), label = WordBox(pdf, "After");
    ASSERT_TRUE(caption && label);
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 80 && std::abs(a.green() - b.green()) < 80 &&
               std::abs(a.blue() - b.blue()) < 80;
    };
    EXPECT_TRUE(near(InkIn(page, *caption), screenCaption)) << InkIn(page, *caption).name().toStdString();
    EXPECT_TRUE(near(InkIn(page, *label), screenLabel)) << InkIn(page, *label).name().toStdString();
}

} // namespace
