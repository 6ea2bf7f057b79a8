// The text of an editor window, held compactly: the lines' bytes in one gap
// buffer without their line ends, and one start offset a line in a second
// gap buffer, so a file costs about its size plus 8 bytes a line and an edit
// costs what it changes.  No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mvx {

// A position in the text: a line and a byte within it.
struct TextPos {
    std::size_t line = 0;
    std::size_t col = 0;
    bool operator==(const TextPos&) const = default;
    bool operator<(const TextPos& o) const { return line < o.line || (line == o.line && col < o.col); }
    bool operator>(const TextPos& o) const { return o < *this; }
    bool operator<=(const TextPos& o) const { return !(o < *this); }
    bool operator>=(const TextPos& o) const { return !(*this < o); }
};

class TextBuffer {
public:
    TextBuffer();

    // Takes a file's bytes: lines end in LF or CR LF, a final line without a
    // line end still counts, a trailing line end adds no line.  The bytes are
    // compacted in place.  An empty text is one empty line.
    void assign(std::string bytes);

    // Always at least one line.
    std::size_t lineCount() const { return lineTotal_; }
    std::size_t lineLength(std::size_t i) const { return lineStart(i + 1) - lineStart(i); }
    std::string line(std::size_t i) const;
    // Line i into `out`, reusing its storage.
    void lineInto(std::size_t i, std::string& out) const;
    std::size_t textBytes() const { return size_; }
    // The longest line assign() was given, in bytes.
    std::size_t longestAssigned() const { return longest_; }

    // The text from a to b, lines joined with `lineEnd`.
    std::string text(TextPos a, TextPos b, std::string_view lineEnd = "\n") const;
    TextPos end() const { return {lineCount() - 1, lineLength(lineCount() - 1)}; }
    // Keeps a position inside the text.
    TextPos clamp(TextPos p) const;

    // Inserts text whose lines are separated by LF; returns the position
    // after it.
    TextPos insert(TextPos at, std::string_view text);
    void remove(TextPos a, TextPos b);

    // Memory the text takes now: both buffers' capacities.
    std::size_t heldBytes() const;

private:
    std::size_t lineStart(std::size_t i) const;
    std::size_t offsetOf(TextPos p) const { return lineStart(p.line) + p.col; }
    void moveGap(std::size_t at);
    void reserveGap(std::size_t need);
    void moveLineGap(std::size_t at);
    void reserveLineGap(std::size_t need);

    // Bytes: [0, gapStart_) and [gapEnd_, text_.size()) of text_.
    std::string text_;
    std::size_t gapStart_ = 0, gapEnd_ = 0;
    std::size_t size_ = 0;

    // Starts of lines 1.. (line 0 starts at 0): the entries before the line
    // gap hold their start, those after it their distance from the text's
    // end, so an edit within one line moves no other entry.
    std::vector<std::uint64_t> starts_;
    std::size_t lineGapStart_ = 0, lineGapEnd_ = 0;
    std::size_t lineTotal_ = 1;
    std::size_t longest_ = 0;
};

} // namespace mvx
