/*
 * Shows and edits the printer, paper and orientation of a QPrinter, writing back only what the
 * user changed. The constructor snapshots the printer with currentChoice into before_, fills the
 * controls from it and refills the paper list and location whenever another printer is picked. On
 * OK, accept compares the snapshot with shown() through applyChoice. An empty printer name stands
 * for PDF output throughout, both in PrinterChoice and in the printer list's item data.
 */
#include "platform/ui/printsetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mvx::ui {

namespace {

// Caption of the list's last entry, whose item data is an empty string, the PDF file.
const char kToFile[] = "Print to File (PDF)";

// Equivalence compares the sizes, so one paper known under two names or ids counts as the same.
bool samePaper(const QPageSize& a, const QPageSize& b)
{
    return a.isEquivalentTo(b);
}

} // namespace

PrinterChoice currentChoice(const QPrinter& printer)
{
    PrinterChoice c;
    // Only native output has a queue name; PDF output leaves the name empty, which matches the PDF
    // entry.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        c.printer = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    c.paper = layout.pageSize();
    c.orientation = layout.orientation();
    return c;
}

std::vector<QPageSize> papersFor(const QString& printer, const QPageSize& inUse)
{
    std::vector<QPageSize> papers;
    // PDF output has no queue to ask, so it is offered a fixed list of eight common sizes.
    if (printer.isEmpty()) {
        for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                         QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid})
            papers.emplace_back(id);
    } else {
        for (const QPageSize& p : QPrinterInfo::printerInfo(printer).supportedPageSizes())
            papers.push_back(p);
    }
    // An invalid inUse is never added; a valid one the list lacks goes first, ahead of the
    // printer's own sizes.
    if (inUse.isValid()) {
        bool listed = false;
        for (const QPageSize& p : papers)
            listed = listed || samePaper(p, inUse);
        if (!listed)
            papers.insert(papers.begin(), inUse);
    }
    return papers;
}

void applyChoice(QPrinter& printer, const PrinterChoice& before, const PrinterChoice& after)
{
    // A changed name switches the output format as well: empty selects PDF, anything else native
    // output on that queue.
    const bool newPrinter = after.printer != before.printer;
    if (newPrinter) {
        if (after.printer.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
        } else {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(after.printer);
        }
    }
    // A new printer comes with its own defaults: what was shown with it is
    // what the user chose.
    if (newPrinter || !samePaper(after.paper, before.paper))
        printer.setPageSize(after.paper);
    if (newPrinter || after.orientation != before.orientation)
        printer.setPageOrientation(after.orientation);
}

// before_ is taken once, before any control changes, and stays the baseline for both fillPapers
// and accept.
TPrintSetupDialog::TPrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer), before_(currentChoice(printer))
{
    setObjectName("PrintSetupDlg");
    setWindowTitle("Print Setup");

    auto* printerBox = new QGroupBox("Printer", this);
    Printers = new QComboBox(printerBox);
    Printers->setObjectName("printers");
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        Printers->addItem(info.printerName(), info.printerName());
    Printers->addItem(kToFile, QString());
    Where = new QLabel(printerBox);
    Where->setObjectName("where");
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow("&Name:", Printers);
    printerForm->addRow("Where:", Where);

    auto* paperBox = new QGroupBox("Paper", this);
    Paper = new QComboBox(paperBox);
    Paper->setObjectName("paper");
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow("&Size:", Paper);

    auto* orientationBox = new QGroupBox("Orientation", this);
    Portrait = new QRadioButton("&Portrait", orientationBox);
    Portrait->setObjectName("portrait");
    Landscape = new QRadioButton("&Landscape", orientationBox);
    Landscape->setObjectName("landscape");
    auto* orientationRow = new QVBoxLayout(orientationBox);
    orientationRow->addWidget(Portrait);
    orientationRow->addWidget(Landscape);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(paperBox, 1);
    pageRow->addWidget(orientationBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(pageRow);
    layout->addWidget(buttons);

    // What is in use is what shows.
    int index = Printers->findData(before_.printer);
    // When findData finds no entry for the printer in use, the last entry, the PDF file, is
    // selected.
    Printers->setCurrentIndex(index < 0 ? Printers->count() - 1 : index);
    fillPapers(before_.paper);
    (before_.orientation == QPageLayout::Landscape ? Landscape : Portrait)->setChecked(true);
    showWhere();
    // Connected only after the first fill, so setting the initial index triggers no refill; on a
    // change, the paper now shown is carried over to the new printer.
    connect(Printers, &QComboBox::currentIndexChanged, this, [this] {
        fillPapers(shown().paper);
        showWhere();
    });
}

void TPrintSetupDialog::fillPapers(const QPageSize& keep)
{
    const QString printer = Printers->currentData().toString();
    // A printer that lacks the paper shown offers its own default.
    QPageSize wanted = keep;
    // Only a different real printer is checked; the printer in use and the PDF file keep the paper
    // shown.
    if (printer != before_.printer && !printer.isEmpty()) {
        bool supported = false;
        for (const QPageSize& p : QPrinterInfo::printerInfo(printer).supportedPageSizes())
            supported = supported || samePaper(p, keep);
        if (!supported)
            wanted = QPrinterInfo::printerInfo(printer).defaultPageSize();
    }
    // For the printer in use, its original paper is always listed even when another paper is
    // selected; for others the wanted paper is the one ensured.
    const QPageSize inUse = printer == before_.printer ? before_.paper : wanted;
    // Blocked so that clearing and refilling emit no index changes while the list is half built.
    QSignalBlocker block(Paper);
    Paper->clear();
    for (const QPageSize& p : papersFor(printer, inUse)) {
        Paper->addItem(p.name(), QVariant::fromValue(p));
        // Adding to the cleared list selects the first entry, so that entry stays selected when no
        // entry matches wanted.
        if (samePaper(p, wanted))
            Paper->setCurrentIndex(Paper->count() - 1);
    }
}

void TPrintSetupDialog::showWhere()
{
    const QString printer = Printers->currentData().toString();
    if (printer.isEmpty()) {
        Where->setText("A PDF file, named when a job prints");
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    // The location is preferred, with the description shown when no location is set.
    Where->setText(info.location().isEmpty() ? info.description() : info.location());
}

PrinterChoice TPrintSetupDialog::shown() const
{
    PrinterChoice c;
    c.printer = Printers->currentData().toString();
    c.paper = Paper->currentData().value<QPageSize>();
    c.orientation = Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return c;
}

void TPrintSetupDialog::accept()
{
    // The printer is updated before QDialog::accept, so it already holds the choice when the
    // dialog reports acceptance.
    applyChoice(printer_, before_, shown());
    QDialog::accept();
}

} // namespace mvx::ui
