// Text files the kernel writes while it runs: the listing, the output file
// of a printer and the plot-data file.  Lines end in CR LF and each one is
// flushed as it is written, so the files are whole after every call.  A
// file that fails once (a full disk, a size limit) takes nothing more: a
// later line that did fit would leave a gap in it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::kernel {

class TextOut {
public:
    TextOut() = default;
    ~TextOut();
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    // Creates the file (replacing one that exists).
    bool create(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // False when the line, or anything before it, could not be written.
    bool writeLine(std::string_view line);
    // Part of a line, for a line written in pieces; writeLine ends it.
    bool writePart(std::string_view part);
    // False when what was written could not be flushed or closed.
    bool close();
    bool failed() const { return failed_; }
    // The system's error number of the first failure; 0 when there was none,
    // or when the file was refused for not being a regular file.
    int error() const { return error_; }

private:
    bool fail(int error);

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int error_ = 0;
};

// A file's name as the kernel's text files hold it: Windows-1252 like all
// their text.  A character the code page has no place for, and each byte of
// a name that is not UTF-8, becomes "?".
std::string nameInText(std::string_view path);

// Columns of an output row: TIME, then one per input.  A row never begins
// with a blank, since the plot-data reader would take it for a units line.
std::string headerLine(const std::vector<std::string>& names);
std::string unitsLine(std::size_t columns);
std::string rowLine(double time, const std::vector<double>& values);

enum class RowFileKind { Output, PlotData };

class RowFile {
public:
    // Header line (and units line for plot data).  On failure created()
    // tells whether the file was made and only its header failed.
    bool open(const std::string& path, RowFileKind kind, const std::vector<std::string>& names);
    bool created() const { return out_.isOpen(); }
    bool writeRow(double time, const std::vector<double>& values);
    bool close() { return out_.close(); }
    int error() const { return out_.error(); }

private:
    TextOut out_;
};

} // namespace mvx::kernel
