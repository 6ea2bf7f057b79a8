// Text files the kernel writes while it runs: the listing, the output file
// of a printer and the plot-data file.  Lines end in CR LF and each one is
// flushed as it is written, so the files are whole after every call.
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
    bool writeLine(std::string_view line);
    // Part of a line, for a line written in pieces; writeLine ends it.
    bool writePart(std::string_view part);
    void close();

private:
    std::FILE* file_ = nullptr;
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
    // Header line (and units line for plot data).
    bool open(const std::string& path, RowFileKind kind, const std::vector<std::string>& names);
    bool writeRow(double time, const std::vector<double>& values);

private:
    TextOut out_;
};

} // namespace mvx::kernel
