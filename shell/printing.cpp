#include "shell/printing.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QToolButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <limits>
#include <memory>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "shell/filedispatch.h"
#include "shell/shellstate.h"

namespace Printu {

namespace {

QPrinter* SharedPrinter = nullptr;

// The running job; Device is null outside one.
struct TJob {
    QPagedPaintDevice* device = nullptr;
    std::unique_ptr<QPainter> painter;
    TJobState state;
};
TJob Running;

QFont ArialFont(int pointSize)
{
    return QFont(QStringLiteral("Arial"), pointSize);
}

// The canvas's TextOut: (x, y) is the top-left corner of the text.
void TextOut(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

// The date and time of a header line, ending at the page width less half
// the left margin.
void DrawDateTime(QPainter& p, int y)
{
    const QString text = mvx::ui::toQt(DateTimeText(QDateTime::currentDateTime(), QLocale::system()));
    const int right = PageWidth() - Running.state.LeftMargin / 2;
    TextOut(p, right - p.fontMetrics().horizontalAdvance(text), y, text);
}

void NewPageWithHeader()
{
    QPainter& p = *Running.painter;
    const QFont kept = p.font();
    const QPen keptPen = p.pen();
    Running.device->newPage();
    ++Running.state.Page;
    p.setFont(ArialFont(10));
    const int y = Running.state.PageMargin / 4;
    TextOut(p, Running.state.LeftMargin, y, QStringLiteral("Page %1").arg(Running.state.Page));
    DrawDateTime(p, y);
    p.setFont(kept);
    p.setPen(keptPen);
}

// The set-up's file name row stays out of the way: hidden, and disabled,
// which keeps the dialog from checking the file (and asking whether to
// replace it) when it closes.
void HideFileName(QPrintDialog& dialog)
{
    for (const char* name : {"lOutput", "filename", "fileBrowser"})
        if (QWidget* w = dialog.findChild<QWidget*>(name)) {
            w->hide();
            w->setEnabled(false);
        }
}

// Watches the print dialog: its file name row is hidden whenever it is
// shown, and its printer properties are trimmed as they are shown, for
// the destination chosen then.
class PropertiesTrimmer : public QObject {
public:
    explicit PropertiesTrimmer(QPrintDialog& dialog) : QObject(&dialog), dialog_(dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            // Showing the dialog fills its fields anew.
            HideFileName(dialog_);
        } else if (watched == &dialog_ && event->type() == QEvent::ChildAdded) {
            // Still being made, it is no dialog yet: each child is watched
            // until it shows itself as one.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
        } else if (watched != &dialog_ && event->type() == QEvent::Show) {
            if (auto* properties = qobject_cast<QDialog*>(watched))
                trim(*properties);
        }
        return false;
    }

private:
    void trim(QDialog& properties) const
    {
        const auto* printers = dialog_.findChild<QComboBox*>("printers");
        // Print to File (PDF) is the last entry of the printers.
        const bool toFile = printers && printers->currentIndex() == printers->count() - 1;
        if (auto* tabs = properties.findChild<QTabWidget*>("tabs"))
            for (const char* page : {"QCupsJobWidget", "cupsPropertiesPage"})
                if (QWidget* w = properties.findChild<QWidget*>(page))
                    tabs->setTabVisible(tabs->indexOf(w), !toFile);
        if (QWidget* perSheet = properties.findChild<QWidget*>("pagesPerSheetButtonGroup"))
            perSheet->setVisible(!toFile);
    }

    QPrintDialog& dialog_;
};

} // namespace

void TrimPrintSetup(QPrintDialog& dialog)
{
    HideFileName(dialog);
    // Choosing a printer gives the row back; it is taken away again.
    if (auto* printers = dialog.findChild<QComboBox*>("printers"))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, [&dialog] { HideFileName(dialog); });
    new PropertiesTrimmer(dialog);
}

QPrinter& Printer()
{
    if (!SharedPrinter) {
        SharedPrinter = new QPrinter(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty())
            SharedPrinter->setOutputFormat(QPrinter::PdfFormat);
        // Freed with the application, while the print system still exists.
        qAddPostRoutine([] {
            delete SharedPrinter;
            SharedPrinter = nullptr;
        });
    }
    return *SharedPrinter;
}

bool ChooseOutputFile(QWidget* parent, const std::string& document)
{
    QPrinter& printer = Printer();
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return true;
    static mvx::ui::FileDialogSpec dialog = [] {
        mvx::ui::FileDialogSpec d;
        d.title = "Print to File";
        d.filter = "PDF files|*.PDF|All files|*.*";
        d.defaultExt = "PDF";
        d.overwritePrompt = true;
        return d;
    }();
    const std::string last = mvx::ui::nameFromQt(printer.outputFileName());
    dialog.fileName = last.empty() ? "*.PDF" : last;
    // Where the document is, or the home folder; never the program's.
    dialog.initialDir = DocumentFolder(document);
    if (!last.empty() && !mvx::isDirectory(mvx::folderPart(last)))
        dialog.fileName = mvx::joinName(dialog.initialDir, mvx::fileNamePart(last));
    // Naming a print file is not choosing a working folder.
    const std::string keptDir = mvx::currentDir();
    const auto chosen = mvx::ui::saveFileDialog(dialog, parent);
    mvx::setCurrentDir(keptDir);
    if (!chosen)
        return false;
    printer.setOutputFileName(mvx::ui::nameToQt(*chosen));
    return true;
}

bool PrintOnPrinter(const std::function<bool(QPagedPaintDevice&)>& job, std::string& writeError)
{
    writeError.clear();
    QPrinter& printer = Printer();
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return job(printer);
    // The PDF writer reports no failed write: the document is made in
    // memory and written as a whole, as a save is.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(printer.creator());
        writer.setTitle(printer.docName());
        if (!job(writer))
            return false;
    }
    const std::string file = mvx::resolvePath(mvx::ui::nameFromQt(printer.outputFileName()));
    const QByteArray& bytes = pdf.data();
    const QFileInfo target(mvx::ui::nameToQt(file));
    if (target.exists() && !target.isFile()) {
        // A device or a pipe is written to, never replaced by a file.
        QFile out(target.absoluteFilePath());
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            writeError = mvx::ui::nameFromQt(out.errorString());
            return false;
        }
        return true;
    }
    return mvx::writeFileAtomic(file, std::string_view(bytes.constData(), std::size_t(bytes.size())), &writeError);
}

QPainter* Canvas()
{
    return Running.painter.get();
}

TJobState& Job()
{
    return Running.state;
}

int PageWidth()
{
    return Running.device ? Running.device->width() : Printer().width();
}

int PageHeight()
{
    return Running.device ? Running.device->height() : Printer().height();
}

TPageMargins MarginsFor(int pageWidth, int pageHeight, bool landscape)
{
    TPageMargins m;
    m.PrinterPPI = (landscape ? pageWidth : pageHeight) / 11;
    m.PageMargin = m.PrinterPPI;
    m.LeftMargin = m.PageMargin / 2;
    return m;
}

TLineAdvance AdvanceLine(std::int32_t currentY, int H, bool printing, int pageHeight, int pageMargin)
{
    // Saturated, so that a huge block cannot wrap the position around.
    auto clamp32 = [](std::int64_t v) {
        return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    TLineAdvance a;
    a.Y = clamp32(std::int64_t(currentY) + H);
    if (printing && std::int64_t(a.Y) > std::int64_t(pageHeight) - pageMargin) {
        a.newPage = true;
        a.Y = clamp32(std::int64_t(pageMargin) + H);
    }
    return a;
}

void PrintNewLine(int H)
{
    // The page size matters only while printing: input-form layout runs
    // through here line by line and must not query the printer.
    const TLineAdvance a = AdvanceLine(Running.state.CurrentY, H, Running.state.Printing,
                                       Running.state.Printing ? PageHeight() : 0, Running.state.PageMargin);
    if (a.newPage && Running.device)
        NewPageWithHeader();
    Running.state.CurrentY = a.Y;
}

std::string VersionHeader(const std::string& version)
{
    return (std::string("MVXSHELL Ver. ") + version).substr(0, 20);
}

std::string DateTimeText(const QDateTime& when, const QLocale& locale)
{
    // Qt's long time format carries the time zone ("t"); the header has
    // none.  Quoted literals are kept as they are.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString time;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        time += c;
    }
    time = time.simplified();
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), time);
    return mvx::ui::fromQt(text);
}

bool BeginJob(QPagedPaintDevice& device)
{
    if (Running.device)
        return false;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&device))
        return false;

    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const TPageMargins m = MarginsFor(device.width(), device.height(), landscape);
    Running.state.PrinterPPI = m.PrinterPPI;
    Running.state.PageMargin = m.PageMargin;
    Running.state.LeftMargin = m.LeftMargin;

    Running.device = &device;
    Running.painter = std::move(painter);
    Running.state.Page = 1;
    Running.state.Printing = true;

    QPainter& p = *Running.painter;
    p.setFont(ArialFont(9));
    p.setPen(Qt::black);
    p.setClipRect(0, 0, device.width(), device.height());

    const int y = Running.state.PageMargin / 4;
    TextOut(p, Running.state.LeftMargin, y, mvx::ui::toQt(VersionHeader(ProgramVersion)));
    DrawDateTime(p, y);

    p.setFont(ArialFont(10));
    Running.state.PrintLineHeight = p.fontMetrics().height() + 1;
    Running.state.CurrentY = Running.state.PageMargin / 4 + 3 * Running.state.PrintLineHeight;
    return true;
}

bool BeginJob()
{
    return BeginJob(Printer());
}

void EndJob()
{
    if (Running.painter) {
        Running.painter->setClipping(false);
        Running.painter->end();
    }
    Running.painter.reset();
    Running.device = nullptr;
    Running.state.Page = 0;
    Running.state.Printing = false;
}

} // namespace Printu
