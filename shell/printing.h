// The print service: the printer settings, and the print job that each
// window's Print is handed and advances with printNewLine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDateTime;
class QLocale;
class QPainter;
class QPrinter;
class QPagedPaintDevice;
class QWidget;

namespace Printu {

// The page layout and print position of a job, in printer pixels.  A job
// sets the layout when it starts; each window's Print advances CurrentY
// with printNewLine.
struct TJobState {
    bool Printing = false;       // a print job of the print dialog is under way
    std::int32_t CurrentY = 0;   // next line's position on the page
    std::int32_t PageMargin = 0; // top and bottom margin: long side div 11
    std::int32_t LeftMargin = 0; // PageMargin div 2
    std::int32_t PrintLineHeight = 0;
    std::int32_t PrinterPPI = 0; // printer pixels counted as one inch
    std::int32_t Page = 0;       // the page being printed, 0 outside a job
};

// The printer settings of the shell: the printer (or a PDF file), the paper
// and the orientation that Print Setup shows and changes.  One owner (the
// shell's state) for Print Setup and every job; no job paints on it.
class TPrinterSettings {
public:
    TPrinterSettings();
    ~TPrinterSettings();
    // A copy chooses the same printer, paper and orientation.
    TPrinterSettings(const TPrinterSettings& other);
    TPrinterSettings& operator=(const TPrinterSettings& other);

    // Made on first use: on a machine without a printer it prints to a
    // PDF file.
    QPrinter& printer();
    bool printsToFile();
    // A printer of its own for one job, with the chosen printer, paper and
    // orientation, named `title` in the queue.  A print engine keeps the
    // pen and brush of the job before, so a job never paints on a printer
    // another job used.
    std::unique_ptr<QPrinter> jobPrinter(const std::string& title);

    // The PDF file the user chose for the last job; empty before the first.
    std::string outputFile;

private:
    std::unique_ptr<QPrinter> printer_;
};

// Before a job: when the settings print to a file, asks for the file's
// name (offering the one chosen last; the first time, or when its folder
// has gone, in the folder of `document`, the file of the window printed
// first, or the home folder).  False when the user cancelled: no job.
bool ChooseOutputFile(TPrinterSettings& settings, QWidget* parent, const std::string& document = {});

// The job's name in the queue and the PDF file's title: "MVXSHELL - " and
// the first window's name, with the count of the others.
std::string JobTitle(const std::vector<std::string>& windowNames);

// Runs `job` on a device of its own, made from the settings.  A PDF file
// gets the whole document first, which then replaces the file through a
// temporary one: a file that could not be written whole is reported by
// returning false with the reason in `writeError`, and leaves no cut file
// behind.  False with no reason when the job itself returned false.
bool PrintOnPrinter(TPrinterSettings& settings, const std::string& title,
                    const std::function<bool(QPagedPaintDevice&)>& job, std::string& writeError);

// One print job on a device, from its start (the constructor) to its end
// (the destructor), made by the print command and handed to each window's
// Print.  Its start sets the margins and the line height, draws the
// first-page header in Arial 9 black with no style, whatever the device's
// last job left, sets Printing and puts CurrentY below the header; its end
// clears Printing.  started() is false when the device could not start
// printing (another painter paints on it, say).
class TPrintJob {
public:
    explicit TPrintJob(QPagedPaintDevice& device);
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;
    bool started() const { return painter_ != nullptr; }
    // The painter the windows draw their contents on, at x = LeftMargin,
    // y = CurrentY; nullptr when the job did not start.
    QPainter* canvas() const { return painter_.get(); }
    QPagedPaintDevice& device() const { return device_; }
    TJobState& state() { return state_; }
    const TJobState& state() const { return state_; }
    // Page size in printer pixels; 0 when the job did not start.
    int pageWidth() const;
    int pageHeight() const;

    // Advances CurrentY by H; while printing, starts a new page with its
    // header when CurrentY passes the bottom margin.
    void printNewLine(int H);

private:
    void drawDateTime(QPainter& p, int y) const;
    void newPageWithHeader();

    QPagedPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
    TJobState state_;
};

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
