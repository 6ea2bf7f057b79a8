// Line starts of a text file, so a viewer can show, search and print files
// of any length without holding their text.  Lines end in LF or CR LF; a
// final line without a line end still counts, a trailing line end does not
// add an empty line (the same rule as splitLines).
//
// Only some line starts are kept: one every so many lines, and one sooner
// where lines are long, so the index of any file takes a small fraction of
// its size (at most 16 bytes for every 1024 bytes of file, whatever the shape
// of its lines); a line is found by reading forward from the mark before it,
// which is at most a mark's spacing of lines and bytes away.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mvx {

// A mark of the line index at the first line start at least `lines` lines
// or `bytes` bytes past the one before it.
struct LineMarkSpacing {
    std::uint32_t lines = 1024;
    std::uint32_t bytes = 64 * 1024;
};

class LineIndex {
public:
    // A line start the index keeps: line number and byte offset.
    struct Mark {
        std::uint64_t line = 0;
        std::uint64_t offset = 0;
    };
    using Spacing = LineMarkSpacing;

    LineIndex() = default;
    explicit LineIndex(Spacing spacing);

    // Feeds the next bytes of the text; blocks may cut lines anywhere.
    void append(const char* data, std::size_t size);
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    // Closes the index after the last block.
    void finish();
    void clear();

    static LineIndex build(std::string_view bytes, Spacing spacing = {});

    std::size_t lineCount() const { return finished_ ? static_cast<std::size_t>(lineCount_) : 0; }
    std::uint64_t size() const { return size_; }
    // Longest line in bytes, line end included.
    std::uint64_t longestLine() const { return longest_; }
    Spacing spacing() const { return spacing_; }

    // The last mark at or before line i, and at or before byte `offset`.
    Mark markForLine(std::uint64_t i) const;
    Mark markForOffset(std::uint64_t offset) const;
    std::size_t markCount() const { return marks_.size(); }
    // Heap bytes the marks take (the deque's blocks and its map).
    std::size_t memoryBytes() const;

private:
    // A line ends; the next one starts at `next`.
    void lineEnd(std::uint64_t next);
    // Where the index stands while a block is read: line ends seen, the
    // start and the longest line so far, and where the next mark falls due.
    struct Run {
        std::uint64_t lineEnds, lineStart, longest, markLines, markOffset;
    };
    // The line ends of two 64-byte pieces from `base` on, a bit for each.
    void takePieces(Run& r, std::uint64_t base, std::uint64_t lo, std::uint64_t hi);
    void takeSlowly(std::uint64_t base, std::uint64_t mask);
    struct PieceTaker;

    Spacing spacing_;
    std::deque<Mark> marks_{Mark{}};
    Mark lastMark_;
    std::uint64_t size_ = 0;
    std::uint64_t lineEnds_ = 0;    // LFs seen
    std::uint64_t lineStart_ = 0;   // start of the line being read
    std::uint64_t longest_ = 0;
    std::uint64_t lineCount_ = 0;
    Run slow_{};   // the state handed to takeSlowly
    bool finished_ = false;
};

// The LFs among `size` bytes, counted a vector at a time.
std::uint64_t countLineEnds(const char* data, std::size_t size);

// Cuts the line end (LF or CR LF) off a line's bytes.
std::string_view withoutLineEnd(std::string_view line);

// How the Find and Replace dialogs search: the direction, and whether case
// and whole words count.
struct SearchOptions {
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// Where a search of a file ended: the match's line and byte, or none, or
// stopped before it was done.
struct FileMatch {
    enum class Outcome { Found, NotFound, Stopped };
    Outcome outcome = Outcome::NotFound;
    std::size_t line = 0;
    std::size_t col = 0;
};

// A set of bytes (a word's, the blanks): what a run of one kind is made of.
using ByteClass = std::array<bool, 256>;

// A text file opened for reading by lines: the file stays open, so a bare
// name keeps pointing at the same file when the current directory changes,
// and a file rewritten meanwhile reads short instead of failing.  Reads stay
// within the size the file had when it was indexed.
class LineFile {
public:
    LineFile() = default;
    explicit LineFile(LineIndex::Spacing spacing) : index_(spacing) {}
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens a system name (resolved with resolvePath) and indexes its lines.
    // False when it is not a readable regular file; the file is closed then.
    bool open(std::string_view name);
    // The same over a text held in memory.
    void openBytes(std::string bytes);
    void close();
    bool isOpen() const { return fd_ >= 0 || inMemory_; }

    std::size_t lineCount() const { return index_.lineCount(); }
    std::uint64_t size() const { return index_.size(); }
    const LineIndex& index() const { return index_; }

    // Byte offset of line i; the size of the text for i = lineCount() (and
    // where reading stopped when the file got shorter).
    std::uint64_t lineStart(std::size_t i) const;
    // The line that holds byte `offset` (the last line for offsets past the end).
    std::size_t lineAt(std::uint64_t offset) const;
    // Line i without its line end; at most `maxBytes` bytes of it, from byte
    // `from` of the line on.
    std::string line(std::size_t i, std::size_t maxBytes = static_cast<std::size_t>(-1), std::size_t from = 0) const;
    // A byte of a line and its display column.
    struct LinePlace {
        std::size_t byte = 0;
        std::size_t column = 0;
    };
    // The display column of byte `pos` of line i (tab stops every `tabSize`
    // columns), and the last tab stop at or before display column `col`;
    // both read the line a block at a time, never holding it, and go on from
    // where the last call stopped when they can.
    std::size_t columnOfByte(std::size_t i, std::size_t pos, int tabSize) const;
    LinePlace tabStopAtOrBefore(std::size_t i, std::size_t col, int tabSize) const;
    // Length of line i without its line end, read without holding the line.
    std::size_t lineLength(std::size_t i) const;
    // Lines [first, first + count) (clipped to the file), each without its
    // line end, read in one go.
    std::vector<std::string> lines(std::size_t first, std::size_t count) const;

    // The end of the run of bytes of `kind` from byte `from` of line i on
    // (`from` itself when that byte is not of the kind or ends the line),
    // and the start of the run that ends at byte `to` (at most the line's
    // length); both read the line a block of `blockBytes` at a time from
    // there, never holding it.
    std::size_t runEnd(std::size_t i, std::size_t from, const ByteClass& kind,
                       std::size_t blockBytes = std::size_t(16) << 10) const;
    std::size_t runStart(std::size_t i, std::size_t to, const ByteClass& kind,
                         std::size_t blockBytes = std::size_t(16) << 10) const;

    // Searches for `text` from byte `col` of line `line`: forward for a
    // match that starts there or later, backward for one that ends there or
    // sooner; a match never takes a line end.  Reads a block of about
    // `blockBytes` at a time; `progress`(bytes searched, bytes to search),
    // called after each block, returns false to stop.
    using SearchProgress = std::function<bool(std::uint64_t, std::uint64_t)>;
    FileMatch find(const std::string& text, const SearchOptions& options, std::size_t line, std::size_t col,
                   const SearchProgress& progress = {}, std::size_t blockBytes = std::size_t(1) << 20) const;

    // Byte offset of byte `col` of line i (the line's end at most).
    std::uint64_t offsetOf(std::size_t i, std::size_t col) const;
    // Visits the bytes [from, to) a block of about `blockBytes` at a time
    // until `visit` returns false.
    using BlockVisitor = std::function<bool(std::string_view)>;
    void forEachBlock(std::uint64_t from, std::uint64_t to, const BlockVisitor& visit,
                      std::size_t blockBytes = std::size_t(1) << 20) const;

    // Walks lines from `first` forward (or backward, down to line 0), reading
    // blocks of about `blockBytes`; `visit`(line number, bytes without line
    // end, at most the first `maxBytes` of them) returns false to stop.
    // Returns false when it was stopped.  Forward, with a limit, a line is
    // held only as far as the limit, however long it is.
    using LineVisitor = std::function<bool(std::size_t, std::string_view)>;
    bool forEachLine(std::size_t first, bool backward, const LineVisitor& visit,
                     std::size_t blockBytes = std::size_t(1) << 20,
                     std::size_t maxBytes = static_cast<std::size_t>(-1)) const;

private:
    // Reads up to `n` bytes at `offset` (never past the indexed size); the
    // count read, fewer when the file got shorter.
    std::size_t readAt(std::uint64_t offset, char* out, std::size_t n) const;
    // Reads [from, to) of the file; a shorter file gives fewer bytes.
    std::string readRange(std::uint64_t from, std::uint64_t to) const;
    // Offset of the LF that ends the line starting at `from`, or the end of
    // what can be read.  `found` tells which.
    std::uint64_t lineEndFrom(std::uint64_t from, bool& found) const;
    bool forEachLineBackward(std::size_t first, const LineVisitor& visit) const;
    // Where a walk over a line's columns stopped, and the last tab stop it
    // passed.
    struct ColumnCursor {
        std::size_t line = static_cast<std::size_t>(-1);
        int tabSize = 0;
        LinePlace at, stop;
    };
    // Walks line i until byte `toByte`, or until the column would pass
    // `toColumn`, or to its end, going on from `cursor` or `other` when it
    // can; `cursor` is left where it stopped.
    void walkColumns(std::size_t i, std::size_t toByte, std::size_t toColumn, int tabSize, ColumnCursor& cursor,
                     const ColumnCursor& other) const;

    // Tab stops that walks over a long line passed, a few lines' worth:
    // a walk starts from the nearest one before where it goes.
    struct ColumnMarks {
        std::size_t line = static_cast<std::size_t>(-1);
        int tabSize = 0;
        std::vector<LinePlace> places;
        std::uint64_t used = 0;
    };

    int fd_ = -1;
    bool inMemory_ = false;
    std::string bytes_; // the text opened from memory
    LineIndex index_;
    // The line start found last, where the next look-up may start from.
    mutable LineIndex::Mark cursor_;
    // One cursor for columns of bytes (the caret) and one for tab stops (the
    // first column shown), so that neither walk undoes the other.
    mutable ColumnCursor byteColumns_, tabStops_;
    mutable std::array<ColumnMarks, 4> columnMarks_;
    mutable std::uint64_t columnMarksClock_ = 0;
};

// Finds a search text within lines' bytes (Windows-1252), the search of the
// editor and the viewer; keeps its buffers between lines, so a search over
// a large file does not allocate per line.  The caller walks the lines in
// the options' direction.
class LineMatcher {
public:
    LineMatcher(std::string text, const SearchOptions& options);
    // Position of the first match starting at or after `from`; npos when none.
    std::size_t find(std::string_view line, std::size_t from = 0);
    // Position of the last match that ends at or before `limit`; npos when none.
    std::size_t findBackward(std::string_view line, std::size_t limit = std::string_view::npos);

private:
    std::string_view prepare(std::string_view line);
    // Whether a match at `pos` counts: whole words, and never the CR of a
    // line's CR LF.
    bool accepts(std::string_view line, std::size_t pos) const;

    std::string text_;
    SearchOptions options_;
    std::string folded_;
};

// Windows-1252 letter case: upper case of a byte, letters of the code page
// included; and whether a byte belongs to a word.
unsigned char upperCp1252(unsigned char c);
bool isWordByte(unsigned char c);

// Display text of a line: tabs expanded to stops every `tabSize` columns.
std::string expandTabs(std::string_view line, int tabSize, std::size_t maxColumns = static_cast<std::size_t>(-1));
// Display column of byte `pos` of a line, and the byte at display column `col`.
std::size_t columnOfByte(std::string_view line, std::size_t pos, int tabSize);
std::size_t byteOfColumn(std::string_view line, std::size_t col, int tabSize);

} // namespace mvx
