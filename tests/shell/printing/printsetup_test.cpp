// Print Setup on the shared printer: the file a job prints to is not named
// there, so closing it asks nothing about that file; the printer
// properties of the PDF file offer no job options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "platform/ui/dialogs.h"
#include "shell/printing.h"
#include "tests/support/tempdir.h"

namespace {

// Closes every message box that shows up meanwhile, and counts them.
class MessageBoxWatch {
public:
    MessageBoxWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    ++shown;
                    box->done(QMessageBox::Yes);
                }
        });
        timer_.start();
    }
    int shown = 0;

private:
    QTimer timer_;
};

} // namespace

TEST(PrintSetup, NamesNoFileAndAsksNothingAboutOne)
{
    TempDir dir;
    const std::string existing = dir.write("LAST.PDF", "the last job's file");
    QPrinter& printer = Printu::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(mvx::ui::nameToQt(existing));
    QPrintDialog dlg(&printer);
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    Printu::TrimPrintSetup(dlg);
    MessageBoxWatch watch;
    bool hidden = false;
    QTimer::singleShot(0, &dlg, [&] {
        hidden = true;
        for (const char* name : {"filename", "fileBrowser", "lOutput"})
            if (QWidget* w = dlg.findChild<QWidget*>(name))
                hidden = hidden && !w->isVisible() && !w->isEnabled();
        dlg.accept();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(hidden);
    // The file is asked for, with its question, when a job prints.
    EXPECT_EQ(watch.shown, 0);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

TEST(PrintSetup, ThePdfFilesPropertiesOfferOnlyWhatAPdfFileHonours)
{
    QPrinter& printer = Printu::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dlg(&printer);
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    Printu::TrimPrintSetup(dlg);
    std::vector<std::string> tabs;
    bool perSheet = true, sawProperties = false;
    QTimer::singleShot(0, &dlg, [&] {
        auto* printers = dlg.findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);   // Print to File (PDF)
        QPushButton* properties = dlg.findChild<QPushButton*>("properties");
        ASSERT_NE(properties, nullptr);
        // The properties dialog runs modally inside the click.
        QTimer::singleShot(0, &dlg, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || d == &dlg || !d->isVisible())
                    continue;
                sawProperties = true;
                if (auto* t = d->findChild<QTabWidget*>("tabs"))
                    for (int i = 0; i < t->count(); ++i)
                        if (t->isTabVisible(i))
                            tabs.push_back(mvx::ui::fromQt(t->tabText(i)));
                if (QWidget* g = d->findChild<QWidget*>("pagesPerSheetButtonGroup"))
                    perSheet = g->isVisibleTo(d);
                d->reject();
            }
        });
        properties->click();
        dlg.reject();
    });
    dlg.exec();
    ASSERT_TRUE(sawProperties);
    // Paper, orientation and margins; no banner pages, scheduling,
    // billing, priority or pages per sheet.
    EXPECT_EQ(tabs, std::vector<std::string>{"Page"});
    EXPECT_FALSE(perSheet);
}
