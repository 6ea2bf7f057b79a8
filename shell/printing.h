// The shared print service: one printer, one running job, and the running
// print position that every window's Print advances with PrintNewLine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QDateTime;
class QLocale;
class QPainter;
class QPrinter;
class QPrintDialog;
class QPagedPaintDevice;
class QWidget;

namespace Printu {

// The page layout and print position of the service's job, in printer
// pixels.  A job sets the layout when it starts; each window's Print
// advances CurrentY with PrintNewLine.
struct TJobState {
    bool Printing = false;       // a print job of the print dialog is under way
    std::int32_t CurrentY = 0;   // next line's position on the page
    std::int32_t PageMargin = 0; // top and bottom margin: long side div 11
    std::int32_t LeftMargin = 0; // PageMargin div 2
    std::int32_t PrintLineHeight = 0;
    std::int32_t PrinterPPI = 0; // printer pixels counted as one inch
    std::int32_t Page = 0;       // the page being printed, 0 outside a job
};
TJobState& Job();

// The one printer of the shell (set up by File/Print Setup).  On a machine
// without a printer it prints to a PDF file.
QPrinter& Printer();

// Before a job on Printer(): when it prints to a file, asks for the file's
// name (offering the last one; the first time, in the folder of `document`,
// the file of the window printed first).  False when the user cancelled:
// no job.
bool ChooseOutputFile(QWidget* parent, const std::string& document = {});

// Print Setup offers what a job honours.  The file a job prints to is
// chosen when it prints (ChooseOutputFile, which asks whether to replace
// it), so the set-up neither names it nor asks that question; the job
// options of the printer's properties (banner pages, scheduling, billing,
// priority) and pages per sheet only reach a real printer, so they are
// offered for a printer, not for the PDF file.
void TrimPrintSetup(QPrintDialog& dialog);

// Runs `job` on Printer().  A printer that prints to a PDF file gets the
// whole document first, which then replaces the file through a temporary
// one: a file that could not be written whole is reported by returning
// false with the reason in `writeError`, and leaves no cut file behind.
// False with no reason when the job itself returned false.
bool PrintOnPrinter(const std::function<bool(QPagedPaintDevice&)>& job, std::string& writeError);

// The painter of the running job, or nullptr outside a job.  Windows draw
// their contents on it at x = LeftMargin, y = CurrentY.
QPainter* Canvas();
// Page size in printer pixels.
int PageWidth();
int PageHeight();

// Advances CurrentY by H; during a job, starts a new page with its header
// when CurrentY passes the bottom margin.
void PrintNewLine(int H);

// Tests and the print dialog: run a job on any paged device (a PDF writer,
// a recording device) instead of the shared printer.  Returns false when the
// device could not start printing.  On a start it sets the margins and the
// line height, prints the first-page header, sets Printing and puts CurrentY
// below the header; EndJob ends the document and clears Printing.
bool BeginJob(QPagedPaintDevice& device);
bool BeginJob();   // on Printer()
void EndJob();

// Page arithmetic and header texts, apart from any device.

struct TPageMargins {
    std::int32_t PrinterPPI = 0;
    std::int32_t PageMargin = 0;
    std::int32_t LeftMargin = 0;
};
// The long side of the page counts as 11 inches.
TPageMargins MarginsFor(int pageWidth, int pageHeight, bool landscape);

struct TLineAdvance {
    std::int32_t Y = 0;      // CurrentY afterwards
    bool newPage = false;    // a page break with its header is due
};
// PrintNewLine's arithmetic: CurrentY + H, and a break when it passes the
// bottom margin while printing; the line that broke starts the new page.
TLineAdvance AdvanceLine(std::int32_t currentY, int H, bool printing, int pageHeight, int pageMargin);

// "MVXSHELL Ver. " and the version, cut to 20 characters.
std::string VersionHeader(const std::string& version);
// The date and time of the page headers: the locale's short date and its
// time with seconds (no time zone).
std::string DateTimeText(const QDateTime& when, const QLocale& locale);

} // namespace Printu
