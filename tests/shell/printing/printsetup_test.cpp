// Print Setup: the printer, the paper and the orientation in use, on one
// page; OK changes what the user changed and nothing else.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/ui/printsetup.h"

using mvx::ui::TPrintSetupDialog;

namespace {

// Sets PDF output, the paper and the orientation on the caller's printer and returns that same
// printer, so each dialog starts from a known page layout.
QPrinter& PdfPrinter(QPrinter& printer, const QPageSize& paper, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(paper);
    printer.setPageOrientation(orientation);
    return printer;
}

} // namespace

TEST(PrintSetup, ShowsThePaperAndOrientationInUse)
{
    // A 100 x 150 mm size built from its dimensions, not from a standard id, stands for a paper
    // the dialog's list does not hold.
    const QPageSize postcard(QSizeF(100, 150), QPageSize::Millimeter, "Postcard");
    struct Case {
        QPageSize paper;
        QPageLayout::Orientation orientation;
    } cases[] = {
        {QPageSize(QPageSize::A4), QPageLayout::Portrait},
        {QPageSize(QPageSize::Letter), QPageLayout::Landscape},
        {QPageSize(QPageSize::Legal), QPageLayout::Portrait},
        {postcard, QPageLayout::Landscape},   // a paper the list lacks is shown too
    };
    for (const Case& c : cases) {
        // A fresh printer and dialog for each case, so nothing picked in one case carries into the
        // next.
        QPrinter printer(QPrinter::HighResolution);
        TPrintSetupDialog dlg(PdfPrinter(printer, c.paper, c.orientation));
        const mvx::ui::PrinterChoice shown = dlg.shown();
        // With PDF output the shown choice carries no printer name, while the printer list shows
        // its print-to-file entry.
        EXPECT_TRUE(shown.printer.isEmpty());
        EXPECT_EQ(dlg.Printers->currentText(), "Print to File (PDF)");
        // isEquivalentTo compares sizes and ignores names, so the custom postcard passes as long
        // as its dimensions come through.
        EXPECT_TRUE(shown.paper.isEquivalentTo(c.paper)) << c.paper.name().toStdString() << " shown as "
                                                          << shown.paper.name().toStdString();
        EXPECT_EQ(shown.orientation, c.orientation) << c.paper.name().toStdString();
    }
}

TEST(PrintSetup, OkChangesOnlyWhatTheUserChanged)
{
    const QPageSize postcard(QSizeF(100, 150), QPageSize::Millimeter, "Postcard");
    struct Case {
        const char* name;
        QPageSize paperBefore;
        QPageLayout::Orientation orientationBefore;
        int pickPaper;   // index of the paper list to pick, -1 none
        // Which orientation button is checked before OK; in "nothing changed" Landscape is checked
        // while the page is already landscape, so the dialog sees no change.
        bool pickLandscape;
        QPageSize paperAfter;
        QPageLayout::Orientation orientationAfter;
    } cases[] = {
        {"nothing changed", QPageSize(QPageSize::Letter), QPageLayout::Landscape, -1, true,
         QPageSize(QPageSize::Letter), QPageLayout::Landscape},
        {"orientation only", postcard, QPageLayout::Portrait, -1, true, postcard, QPageLayout::Landscape},
        {"paper only", QPageSize(QPageSize::A4), QPageLayout::Landscape, 4, true, QPageSize(QPageSize::Letter),
         QPageLayout::Landscape},
    };
    for (const Case& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        TPrintSetupDialog dlg(PdfPrinter(printer, c.paperBefore, c.orientationBefore));
        // A negative pickPaper leaves the paper list as the dialog set it; "paper only" expects
        // index 4 to be Letter, so it depends on the order of that list.
        if (c.pickPaper >= 0)
            dlg.Paper->setCurrentIndex(c.pickPaper);
        (c.pickLandscape ? dlg.Landscape : dlg.Portrait)->setChecked(true);
        // Accepting writes the dialog's choice into the printer, whose page layout is then read
        // back.
        dlg.accept();
        const QPageLayout after = printer.pageLayout();
        EXPECT_TRUE(after.pageSize().isEquivalentTo(c.paperAfter))
            << c.name << ": " << after.pageSize().name().toStdString();
        EXPECT_EQ(after.orientation(), c.orientationAfter) << c.name;
        // OK must leave the output format as PDF in every case, whatever else it changed.
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat) << c.name;
    }
}

TEST(PrintSetup, CancelChangesNothing)
{
    QPrinter printer(QPrinter::HighResolution);
    TPrintSetupDialog dlg(PdfPrinter(printer, QPageSize(QPageSize::Letter), QPageLayout::Landscape));
    // Both the paper and the orientation are changed before rejecting, so a leak of either one
    // shows in the checks below.
    dlg.Paper->setCurrentIndex(0);
    dlg.Portrait->setChecked(true);
    dlg.reject();
    EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrintSetup, OffersThePrinterPaperAndOrientationAndNothingAJobIgnores)
{
    QPrinter printer(QPrinter::HighResolution);
    TPrintSetupDialog dlg(PdfPrinter(printer, QPageSize(QPageSize::A4), QPageLayout::Portrait));
    // isVisible is only true once the dialog itself has been shown.
    dlg.show();
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.Printers, dlg.Paper, dlg.Portrait, dlg.Landscape})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // No margins, copies, ranges, pages per sheet or further pages.
    EXPECT_TRUE(dlg.findChildren<QAbstractSpinBox*>().isEmpty());
    EXPECT_TRUE(dlg.findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(dlg.findChildren<QTabWidget*>().isEmpty());
    // Exactly two combo boxes, the printer list and the paper list, and two radio buttons, one for
    // each orientation.
    EXPECT_EQ(dlg.findChildren<QComboBox*>().size(), 2);
    EXPECT_EQ(dlg.findChildren<QRadioButton*>().size(), 2);
    EXPECT_EQ(dlg.windowTitle(), "Print Setup");
}
