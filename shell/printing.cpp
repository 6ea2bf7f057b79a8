#include "shell/printing.h"

#include <QBuffer>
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

QFont ArialFont(int pointSize)
{
    return QFont(QStringLiteral("Arial"), pointSize);
}

// The canvas's TextOut: (x, y) is the top-left corner of the text.
void TextOut(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

// A painter tells its engine only what differs from a new painter's
// defaults, and an engine that printed before keeps its last pen and brush:
// each is set to something else first, so the job's state reaches it.
void StartInNamedState(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setPen(QPen(Qt::black));
    p.setBrush(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setFont(ArialFont(9));
}

} // namespace

namespace {

// A new printer with the chosen printer, paper and orientation.
std::unique_ptr<QPrinter> CopyOfPrinter(const QPrinter& chosen)
{
    auto copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
    copy->setOutputFormat(chosen.outputFormat());
    if (chosen.outputFormat() == QPrinter::NativeFormat)
        copy->setPrinterName(chosen.printerName());
    copy->setFullPage(chosen.fullPage());
    copy->setPageLayout(chosen.pageLayout());
    copy->setCreator(chosen.creator());
    return copy;
}

} // namespace

TPrinterSettings::TPrinterSettings() = default;
TPrinterSettings::~TPrinterSettings() = default;

TPrinterSettings::TPrinterSettings(const TPrinterSettings& other) : outputFile(other.outputFile)
{
    if (other.printer_)
        printer_ = CopyOfPrinter(*other.printer_);
}

TPrinterSettings& TPrinterSettings::operator=(const TPrinterSettings& other)
{
    if (this != &other) {
        outputFile = other.outputFile;
        printer_ = other.printer_ ? CopyOfPrinter(*other.printer_) : nullptr;
    }
    return *this;
}

QPrinter& TPrinterSettings::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty())
            printer_->setOutputFormat(QPrinter::PdfFormat);
    }
    return *printer_;
}

bool TPrinterSettings::printsToFile()
{
    return printer().outputFormat() == QPrinter::PdfFormat;
}

std::unique_ptr<QPrinter> TPrinterSettings::jobPrinter(const std::string& title)
{
    auto job = CopyOfPrinter(printer());
    job->setDocName(mvx::ui::messageToQt(title));
    return job;
}

bool ChooseOutputFile(TPrinterSettings& settings, QWidget* parent, const std::string& document)
{
    if (!settings.printsToFile())
        return true;
    static mvx::ui::FileDialogSpec dialog = [] {
        mvx::ui::FileDialogSpec d;
        d.title = "Print to File";
        d.filter = "PDF files|*.PDF|All files|*.*";
        d.defaultExt = "PDF";
        d.overwritePrompt = true;
        return d;
    }();
    // Only the user's own choice is offered again, never a name the
    // platform filled in.
    const std::string& last = settings.outputFile;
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
    settings.outputFile = *chosen;
    return true;
}

std::string JobTitle(const std::vector<std::string>& windowNames)
{
    std::string title = "MVXSHELL";
    if (windowNames.empty())
        return title;
    title += " - " + windowNames.front();
    if (windowNames.size() > 1)
        title += " and " + std::to_string(windowNames.size() - 1) + " more";
    return title;
}

bool PrintOnPrinter(TPrinterSettings& settings, const std::string& title,
                    const std::function<bool(QPagedPaintDevice&)>& job, std::string& writeError)
{
    writeError.clear();
    if (!settings.printsToFile())
        return job(*settings.jobPrinter(title));
    // The PDF writer reports no failed write: the document is made in
    // memory and written as a whole, as a save is.
    const QPrinter& chosen = settings.printer();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(chosen.resolution());
        writer.setPageLayout(chosen.pageLayout());
        writer.setCreator(chosen.creator());
        writer.setTitle(mvx::ui::messageToQt(title));
        if (!job(writer))
            return false;
    }
    const std::string file = mvx::resolvePath(settings.outputFile);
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

int TPrintJob::pageWidth() const
{
    return started() ? device_.width() : 0;
}

int TPrintJob::pageHeight() const
{
    return started() ? device_.height() : 0;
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

void TPrintJob::printNewLine(int H)
{
    const TLineAdvance a = AdvanceLine(state_.CurrentY, H, state_.Printing, pageHeight(), state_.PageMargin);
    if (a.newPage && started())
        newPageWithHeader();
    state_.CurrentY = a.Y;
}

// The date and time of a header line, ending at the page width less half
// the left margin.
void TPrintJob::drawDateTime(QPainter& p, int y) const
{
    const QString text = mvx::ui::toQt(DateTimeText(QDateTime::currentDateTime(), QLocale::system()));
    const int right = pageWidth() - state_.LeftMargin / 2;
    TextOut(p, right - p.fontMetrics().horizontalAdvance(text), y, text);
}

void TPrintJob::newPageWithHeader()
{
    QPainter& p = *painter_;
    const QFont kept = p.font();
    const QPen keptPen = p.pen();
    device_.newPage();
    ++state_.Page;
    p.setFont(ArialFont(10));
    const int y = state_.PageMargin / 4;
    TextOut(p, state_.LeftMargin, y, QStringLiteral("Page %1").arg(state_.Page));
    drawDateTime(p, y);
    p.setFont(kept);
    p.setPen(keptPen);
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

TPrintJob::TPrintJob(QPagedPaintDevice& device) : device_(device)
{
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&device))
        return;
    painter_ = std::move(painter);

    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const TPageMargins m = MarginsFor(device.width(), device.height(), landscape);
    state_.PrinterPPI = m.PrinterPPI;
    state_.PageMargin = m.PageMargin;
    state_.LeftMargin = m.LeftMargin;
    state_.Page = 1;
    state_.Printing = true;

    QPainter& p = *painter_;
    StartInNamedState(p);
    p.setClipRect(0, 0, device.width(), device.height());

    const int y = state_.PageMargin / 4;
    TextOut(p, state_.LeftMargin, y, mvx::ui::toQt(VersionHeader(ProgramVersion)));
    drawDateTime(p, y);

    p.setFont(ArialFont(10));
    state_.PrintLineHeight = p.fontMetrics().height() + 1;
    state_.CurrentY = state_.PageMargin / 4 + 3 * state_.PrintLineHeight;
}

TPrintJob::~TPrintJob()
{
    if (!painter_)
        return;
    painter_->setClipping(false);
    painter_->end();
    painter_.reset();
    state_.Page = 0;
    state_.Printing = false;
}

} // namespace Printu
