// File/Print and File/Print Setup on the shell's shared printer.  Without a
// printer the job goes to a PDF file named once per job; the PDF is read
// back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <vector>

#include "app/startup.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/printsetup.h"
#include "shell/lib1.h"
#include "shell/printdlg.h"
#include "shell/printing.h"
#include "tests/support/pdfpages.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;

namespace {

std::string RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().toStdString();
}

std::string PdfText(const std::string& pdf)
{
    return RunTool("pdftotext", {QString::fromStdString(pdf), "-"});
}

// The left edges of every word "X" that pdftotext finds, top to bottom.
std::vector<double> LeftEdgesOf(const std::string& word, const std::string& pdf)
{
    const std::string html = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    std::vector<double> edges;
    const std::string tail = ">" + word + "</word>";
    for (std::size_t at = html.find(tail); at != std::string::npos; at = html.find(tail, at + 1)) {
        const std::size_t open = html.rfind("<word", at);
        const std::size_t x = html.find("xMin=\"", open);
        if (open == std::string::npos || x == std::string::npos || x > at)
            continue;
        edges.push_back(std::stod(html.substr(x + 6)));
    }
    return edges;
}

// Files of the process cannot grow past `bytes` while it lives: a write
// beyond fails (EFBIG) instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

class PrintCommandTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        // The machine's printers, if it has any, are not for tests: the
        // set-up's PDF file, as a user would choose it.
        w_.state().Printer.printer().setOutputFormat(QPrinter::PdfFormat);
        w_.state().Printer.outputFile.clear();
        w_.resize(900, 700);
        w_.show();
    }
    void TearDown() override
    {
        w_.state().Printer.outputFile.clear();
        ShellWindowTest::TearDown();
    }
    // Opens a file as the user does and waits for its window to be active.
    void Open(const std::string& name)
    {
        w_.ReadaFile(name);
        QApplication::processEvents();
    }
    // File/Print with the window active last preselected, OK, and the
    // PDF file named.
    void printActiveTo(const std::string& pdf)
    {
        script::push(Answer::modal("OK"));
        script::push(Answer::file(DialogKind::Save, pdf));
        w_.command("Print1")->trigger();
    }
    TShellDialogs dialogs_{w_};
};

} // namespace

TEST_F(PrintCommandTest, TwoWindowsPrintToThePdfFileNamedForTheJob)
{
    const std::string deck = data_.write("DECK.DCK", "* the deck to print\r\nSIMULATION 0 10 1\r\nEND\r\n");
    const std::string lst = data_.write("RUN.LST", "LISTING LINE ONE\r\nLISTING LINE TWO\r\n");
    Open(deck);
    Open(lst);
    ASSERT_TRUE(w_.command("Print1")->isEnabled());

    const std::string pdf = data_.file("JOB.PDF");
    script::push(Answer::modal("OK", [](QDialog& d) { static_cast<TPrintDlg&>(d).IncAllBtnClick(); }));
    script::push(Answer::file(DialogKind::Save, pdf));
    w_.command("Print1")->trigger();

    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[0].caption, "Select Windows to Print");
    EXPECT_EQ(script::shown()[1].kind, DialogKind::Save);
    EXPECT_EQ(script::shown()[1].caption, "Print to File");
    EXPECT_EQ(script::shown()[1].fileName, "*.PDF");
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("MVXSHELL Ver. "), std::string::npos) << text;
    EXPECT_NE(text.find("* the deck to print"), std::string::npos) << text;
    EXPECT_NE(text.find("SIMULATION 0 10 1"), std::string::npos) << text;
    EXPECT_NE(text.find("LISTING LINE ONE"), std::string::npos) << text;
    EXPECT_NE(text.find("LISTING LINE TWO"), std::string::npos) << text;
    // The listing, active last, prints first.
    EXPECT_LT(text.find("LISTING LINE ONE"), text.find("* the deck to print")) << text;
}

TEST_F(PrintCommandTest, APrintFileNameOfNonAsciiLettersIsTheFileSystemsBytes)
{
    Open(data_.write("RUN.LST", "LISTING\r\n"));
    const std::string pdf = data_.file("R\xC3\x89SUM\xC3\x89.PDF");  // UTF-8, as the file system holds it
    printActiveTo(pdf);
    EXPECT_NE(PdfText(pdf).find("LISTING"), std::string::npos);
}

TEST_F(PrintCommandTest, EachJobAsksForItsFileAndCancelPrintsNothing)
{
    Open(data_.write("RUN.LST", "LISTING\r\n"));
    const std::string first = data_.mkdir("OUT") + "/FIRST.PDF";
    const std::string dirBefore = mvx::currentDir();
    printActiveTo(first);
    ASSERT_NE(PdfText(first).find("LISTING"), std::string::npos);
    EXPECT_EQ(mvx::currentDir(), dirBefore);   // naming the file changes no folder

    // The next job offers the last file and prints nothing when cancelled.
    std::remove(first.c_str());
    script::push(Answer::modal("OK"));
    script::push(Answer::cancelled(DialogKind::Save));
    w_.command("Print1")->trigger();
    ASSERT_EQ(script::shown().size(), 4u);
    EXPECT_EQ(script::shown()[3].fileName, first);
    EXPECT_FALSE(FileExist(first));
}

TEST_F(PrintCommandTest, ListingColumnsLineUpOnPaper)
{
    // Narrow and wide letters before a column: a proportional face would
    // put the column at three different places.
    Open(data_.write("COLS.LST", "iiiiiiii X\r\nWWWWWWWW X\r\n12345678 X\r\n"));
    const std::string pdf = data_.file("COLS.PDF");
    printActiveTo(pdf);

    const std::vector<double> edges = LeftEdgesOf("X", pdf);
    ASSERT_EQ(edges.size(), 3u) << readAll(pdf).size();
    EXPECT_NEAR(edges[0], edges[1], 0.05);
    EXPECT_NEAR(edges[0], edges[2], 0.05);
    EXPECT_NE(RunTool("pdffonts", {QString::fromStdString(pdf)}).find("LiberationMono"), std::string::npos);
}

TEST_F(PrintCommandTest, PrintSetupOpenedAgainShowsThePaperInUseAndKeepsIt)
{
    QPrinter& printer = w_.state().Printer.printer();
    // Letter and landscape, chosen once.
    script::push(Answer::modal("OK", [](QDialog& d) {
        auto& setup = static_cast<mvx::ui::TPrintSetupDialog&>(d);
        setup.Paper->setCurrentIndex(setup.Paper->findText(QPageSize(QPageSize::Letter).name()));
        setup.Landscape->setChecked(true);
    }));
    w_.command("PrintSetup1")->trigger();
    // Opened again: it shows them; OK keeps them.
    mvx::ui::PrinterChoice shown;
    script::push(Answer::modal("OK", [&](QDialog& d) { shown = static_cast<mvx::ui::TPrintSetupDialog&>(d).shown(); }));
    w_.command("PrintSetup1")->trigger();
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].caption, "Print Setup");
    EXPECT_TRUE(shown.paper.isEquivalentTo(QPageSize(QPageSize::Letter))) << shown.paper.name().toStdString();
    EXPECT_EQ(shown.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // Every later job prints on it.
    Open(data_.write("RUN.LST", "LISTING\r\n"));
    const std::string pdf = data_.file("LETTER.PDF");
    printActiveTo(pdf);
    EXPECT_NE(PdfTool("pdfinfo", pdf).find("792 x 612 pts (letter)"), std::string::npos) << PdfTool("pdfinfo", pdf);
}

TEST_F(PrintCommandTest, PrintToFileAfterPrintSetupProposesTheDocumentsFolder)
{
    const std::string lst = data_.write("RUNS/RUN.LST", "LISTING\r\n");
    Open(lst);
    script::push(Answer::modal("OK"));
    w_.command("PrintSetup1")->trigger();
    script::push(Answer::modal("OK"));
    script::push(Answer::cancelled(DialogKind::Save));
    w_.command("Print1")->trigger();
    ASSERT_EQ(script::shown().size(), 3u);
    EXPECT_EQ(script::shown()[2].caption, "Print to File");
    EXPECT_EQ(script::shown()[2].fileName, "*.PDF");
    EXPECT_EQ(script::shown()[2].initial, data_.path() + "/RUNS");
}

TEST_F(PrintCommandTest, AFileThatCannotBeWrittenWholeIsReported)
{
    Open(data_.write("RUN.LST", "LISTING\r\n"));
    const std::string pdf = data_.write("FULL.PDF", "the last job's file");
    script::push(Answer::modal("OK"));
    script::push(Answer::file(DialogKind::Save, pdf));
    script::push(Answer::message(mvx::ui::mrOk));
    {
        // Writes stop after 2 KB, as on a disk that has filled up.
        FileSizeLimit limit(2048);
        w_.command("Print1")->trigger();
    }
    ASSERT_EQ(script::shown().size(), 3u);
    EXPECT_EQ(script::shown()[2].kind, DialogKind::Message);
    EXPECT_EQ(script::shown()[2].text.rfind("The print file " + pdf + " could not be written: ", 0), 0u)
        << script::shown()[2].text;
    // No cut file: the old one is as it was, and nothing else was left.
    EXPECT_EQ(readAll(pdf), "the last job's file");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data_.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FULL.PDF", "RUN.LST"}));
}

TEST_F(PrintCommandTest, TheKeyboardGoesBackToTheWindowPrintedFrom)
{
    Open(data_.write("DECK.DCK", "END\r\n"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    printActiveTo(data_.file("JOB.PDF"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w_);
    EXPECT_EQ(QApplication::focusWidget(), editor);
}
