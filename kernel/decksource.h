// The lines of a deck, read one at a time, so that no deck is held whole:
// a line's first bytes come with it, the rest is read again from where it
// lies only where a statement needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::kernel {

// A line longer than this (after its leading blanks) is held only in part.
constexpr std::size_t kLineHeadMax = std::size_t(1) << 20;

struct DeckLine {
    std::uint64_t offset = 0; // of its first byte in the deck
    std::uint64_t length = 0; // without its line end
    std::uint64_t lead = 0;   // blanks and tabs before the head
    std::string head;         // the bytes after them, at most kLineHeadMax
    bool cut() const { return lead + head.size() < length; }
};

class DeckSource {
public:
    virtual ~DeckSource() = default;
    // The next line (split at LF, a CR before it dropped); false at the
    // end, or on a read error (then failed() is true).
    virtual bool next(DeckLine& line) = 0;
    // Back to the first line.
    virtual bool rewind() = 0;
    // Bytes of a line given before: at most `size` of them from `from`.
    virtual bool read(const DeckLine& line, std::uint64_t from, std::size_t size, std::string& out) = 0;
    bool failed() const { return failed_; }

    // The line as it stands (of a line not cut, without its lead: the head).
    std::string whole(const DeckLine& line);

protected:
    bool failed_ = false;
};

// Over bytes held in memory (a decoded input form, a test's text).
class TextDeckSource : public DeckSource {
public:
    explicit TextDeckSource(std::string_view text) : text_(text) {}
    bool next(DeckLine& line) override;
    bool rewind() override;
    bool read(const DeckLine& line, std::uint64_t from, std::size_t size, std::string& out) override;

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Over a regular file read in blocks.
class FileDeckSource : public DeckSource {
public:
    FileDeckSource() = default;
    ~FileDeckSource() override;
    FileDeckSource(const FileDeckSource&) = delete;
    FileDeckSource& operator=(const FileDeckSource&) = delete;

    // False for a file that cannot be opened or is not a regular file.
    bool open(const std::string& path);
    bool next(DeckLine& line) override;
    bool rewind() override;
    bool read(const DeckLine& line, std::uint64_t from, std::size_t size, std::string& out) override;

private:
    bool fill();

    int fd_ = -1;
    std::vector<char> buf_ = std::vector<char>(std::size_t(1) << 16);
    std::size_t bufPos_ = 0, bufLen_ = 0;
    std::uint64_t bufOffset_ = 0; // of buf_[0] in the file
};

} // namespace mvx::kernel
