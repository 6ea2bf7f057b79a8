/*
 * Produces a deck's lines one at a time, from bytes in memory or from a regular file read in 64
 * KiB blocks. Both go through LineBuilder, which counts a line's length and leading blanks but
 * keeps at most kLineHeadMax + 1 bytes of its head, so a line of any length costs bounded memory.
 * A DeckLine records its byte offset and length, so whole and read can fetch all of it later; the
 * file source uses pread there, leaving the position next reads from untouched.
 */
#include "kernel/decksource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mvx::kernel {

namespace {

bool isLeadBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Builds a line from its parts as they are read: blanks before the head
// are counted, the head is kept up to its limit, the rest only counted.
class LineBuilder {
public:
    explicit LineBuilder(DeckLine& line, std::uint64_t offset) : line_(line)
    {
        line_.offset = offset;
        line_.length = 0;
        line_.lead = 0;
        line_.head.clear();
    }
    void add(std::string_view part)
    {
        if (part.empty())
            return;
        line_.length += part.size();
        // Tracks whether the last byte seen so far is a CR, across parts.
        lastCr_ = part.back() == '\r';
        // The lead may span parts; inLead_ stays true while every part so far was blanks.
        if (inLead_) {
            const auto first = std::find_if_not(part.begin(), part.end(), isLeadBlank);
            line_.lead += static_cast<std::uint64_t>(first - part.begin());
            part.remove_prefix(static_cast<std::size_t>(first - part.begin()));
            inLead_ = part.empty();
        }
        // One byte past the limit, so that a CR there is still seen to end the line.
        if (line_.head.size() <= kLineHeadMax)
            line_.head.append(part.substr(0, std::min(part.size(), kLineHeadMax + 1 - line_.head.size())));
    }
    void finish(bool endedByLf)
    {
        // Only a CR right before the LF is dropped; a CR ending a last line without LF stays in
        // the length.
        if (endedByLf && lastCr_)
            --line_.length;
        const std::uint64_t rest = line_.length - std::min(line_.length, line_.lead);
        // Caps the head at the bytes after the lead and at kLineHeadMax: "AB\r\n" gives length 2,
        // rest 2 and head "AB".
        line_.head.resize(static_cast<std::size_t>(std::min<std::uint64_t>({line_.head.size(), rest, kLineHeadMax})));
    }

private:
    DeckLine& line_;
    bool inLead_ = true;
    bool lastCr_ = false;
};

} // namespace

std::string DeckSource::whole(const DeckLine& line)
{
    // The head alone is the line only when nothing was cut and no blanks led it; otherwise all
    // length bytes are read again from the offset, lead included.
    if (!line.cut() && line.lead == 0)
        return line.head;
    std::string text;
    if (!read(line, 0, static_cast<std::size_t>(line.length), text))
        failed_ = true;
    return text;
}

bool TextDeckSource::next(DeckLine& line)
{
    if (pos_ >= text_.size())
        return false;
    LineBuilder b(line, pos_);
    // A last line without LF is still returned; text ending in LF gives no empty line after it.
    const std::size_t end = text_.find('\n', pos_);
    b.add(text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_));
    b.finish(end != std::string_view::npos);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    return true;
}

bool TextDeckSource::rewind()
{
    pos_ = 0;
    return true;
}

bool TextDeckSource::read(const DeckLine& line, std::uint64_t from, std::size_t size, std::string& out)
{
    // from and size are clamped to the line, so the view stays inside it.
    const std::uint64_t at = line.offset + std::min(from, line.length);
    const std::uint64_t count = std::min<std::uint64_t>(size, line.length - std::min(from, line.length));
    out.assign(text_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count)));
    return true;
}

FileDeckSource::~FileDeckSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileDeckSource::open(const std::string& path)
{
    // Without blocking, so a FIFO is turned away before a byte is read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st;
    const int flags = fcntl(fd_, F_GETFL);
    // Only a regular file is kept; O_NONBLOCK is then cleared so later reads block as usual.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool FileDeckSource::fill()
{
    // bufOffset_ moves past the block just used, so line offsets stay counted from the file's
    // start.
    bufOffset_ += bufLen_;
    bufPos_ = bufLen_ = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A read error sets failed_ and, like the end of the file, returns false.
        if (n < 0)
            failed_ = true;
        bufLen_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        return n > 0;
    }
}

bool FileDeckSource::next(DeckLine& line)
{
    if (fd_ < 0 || failed_ || (bufPos_ == bufLen_ && !fill()))
        return false;
    LineBuilder b(line, bufOffset_ + bufPos_);
    for (;;) {
        const std::string_view block(buf_.data() + bufPos_, bufLen_ - bufPos_);
        const std::size_t end = block.find('\n');
        b.add(block.substr(0, end));
        if (end != std::string_view::npos) {
            bufPos_ += end + 1;
            b.finish(true);
            return true;
        }
        // No LF in the rest of this block: the line goes on into the next one.
        bufPos_ = bufLen_;
        if (!fill())
            break;
    }
    b.finish(false);
    // A read error while the last line was read drops that line.
    return !failed_;
}

bool FileDeckSource::rewind()
{
    if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    // Also clears failed_ below, so reading may start again.
    bufOffset_ = 0;
    bufPos_ = bufLen_ = 0;
    failed_ = false;
    return true;
}

bool FileDeckSource::read(const DeckLine& line, std::uint64_t from, std::size_t size, std::string& out)
{
    const std::uint64_t count = std::min<std::uint64_t>(size, line.length - std::min(from, line.length));
    out.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < out.size()) {
        // Short reads are continued; the end of the file or an error ends the loop with the bytes
        // read so far and false.
        const ssize_t n = pread(fd_, out.data() + done, out.size() - done,
                                static_cast<off_t>(line.offset + from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            out.resize(done);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace mvx::kernel
