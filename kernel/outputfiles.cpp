#include "kernel/outputfiles.h"

#include "kernel/numbers.h"
#include "platform/core/codepage.h"
#include "platform/core/textlines.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::kernel {

namespace {

// Wide enough for "-1.2345678E+100".
constexpr std::size_t kColumnWidth = 16;

void appendColumn(std::string& line, std::string_view text, bool last)
{
    line += text;
    if (last)
        return;
    const std::size_t width = std::max(kColumnWidth, text.size() + 1);
    line.append(width - text.size(), ' ');
}

} // namespace

TextOut::~TextOut()
{
    close();
}

bool TextOut::create(const std::string& path)
{
    close();
    failed_ = false;
    error_ = 0;
    // Opened without blocking, so a FIFO without a reader cannot stall the
    // run, and emptied only once it is known to be a regular file: a FIFO,
    // a device or a folder is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A FIFO without a reader answers "no such device": what it is,
        // the caller says better.
        const int why = errno;
        return fail(notRegularFileKind(path) ? 0 : why);
    }
    struct stat st;
    const int statError = fstat(fd, &st) != 0 ? errno : 0;
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // What else stands there the caller says in its own words.
        return fail(statError);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(why);
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const int why = errno;
        ::close(fd);
        return fail(why);
    }
    return true;
}

bool TextOut::fail(int error)
{
    if (!failed_)
        error_ = error;
    failed_ = true;
    return false;
}

bool TextOut::writeLine(std::string_view line)
{
    if (!writePart(line) || !writePart("\r\n"))
        return false;
    return std::fflush(file_) == 0 || fail(errno ? errno : EIO);
}

bool TextOut::writePart(std::string_view part)
{
    if (!file_ || failed_)
        return false;
    errno = 0;
    return std::fwrite(part.data(), 1, part.size(), file_) == part.size() || fail(errno ? errno : EIO);
}

bool TextOut::close()
{
    if (!file_)
        return !failed_;
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int closeError = errno;
    file_ = nullptr;
    if (!flushed)
        return fail(flushError ? flushError : EIO);
    if (!closed)
        return fail(closeError ? closeError : EIO);
    return !failed_;
}

std::string nameInText(std::string_view path)
{
    return utf8ToCp1252(path);
}

std::string headerLine(const std::vector<std::string>& names)
{
    std::string line;
    appendColumn(line, "TIME", names.empty());
    for (std::size_t i = 0; i < names.size(); ++i)
        appendColumn(line, names[i], i + 1 == names.size());
    return line;
}

std::string unitsLine(std::size_t columns)
{
    // Time is in hours; the kernel knows no units of the variables.
    std::string line;
    appendColumn(line, "h", columns == 0);
    for (std::size_t i = 0; i < columns; ++i)
        appendColumn(line, "-", i + 1 == columns);
    return line;
}

std::string rowLine(double time, const std::vector<double>& values)
{
    std::string line;
    appendColumn(line, columnText(time), values.empty());
    for (std::size_t i = 0; i < values.size(); ++i)
        appendColumn(line, columnText(values[i]), i + 1 == values.size());
    return line;
}

bool RowFile::open(const std::string& path, RowFileKind kind, const std::vector<std::string>& names)
{
    return out_.create(path) && out_.writeLine(headerLine(names)) &&
           (kind == RowFileKind::Output || out_.writeLine(unitsLine(names.size())));
}

bool RowFile::writeRow(double time, const std::vector<double>& values)
{
    return out_.writeLine(rowLine(time, values));
}

} // namespace mvx::kernel
