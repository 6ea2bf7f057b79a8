// Text files as the system keeps them: bytes (Windows-1252), lines ending in
// CR LF when written, CR LF or LF when read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mvx {

constexpr std::size_t kNoCut = static_cast<std::size_t>(-1);
constexpr std::size_t kShortStrMax = 255;

// Splits on CR LF or LF; a final line without a line end still counts, a
// trailing line end does not add an empty line.  Lines longer than `cut`
// are cut to `cut` bytes.
std::vector<std::string> splitLines(std::string_view bytes, std::size_t cut = kNoCut);
// The same one line at a time: the line that starts at `pos`, without its
// line end and cut to `cut`; `pos` moves to the next line.  False when
// `pos` is at the end.
bool nextLine(std::string_view bytes, std::size_t& pos, std::string_view& line, std::size_t cut = kNoCut);
std::string joinLinesCrlf(const std::vector<std::string>& lines);

// Paths here are names as the system gives them; they are resolved with
// resolvePath (filenames.h) first.
std::optional<std::string> readFileBytes(std::string_view path);
// Opens a regular file for reading without blocking; -1 when it is no
// regular file or cannot be opened.  `size` (when given) gets its size.
int openRegularFile(std::string_view path, std::uint64_t* size = nullptr);
// Up to n bytes at `offset` of an open file, fewer at its end; `failed`
// (when given) is set when a read failed.
std::size_t readFileAt(int fd, std::uint64_t offset, void* out, std::size_t n, bool* failed = nullptr);
std::optional<std::vector<std::string>> readTextLines(std::string_view path, std::size_t cut = kNoCut);

// The first line of a text, without its line end, cut to `cut` bytes.
std::string_view firstLine(std::string_view bytes, std::size_t cut = kShortStrMax);
// Reads no more of the file than its first line needs, in reads of at most
// `block` bytes (4096; tests make it small).  An unreadable file gives
// nothing.
std::optional<std::string> readFirstLine(std::string_view path, std::size_t cut = kShortStrMax,
                                         std::size_t block = 4096);

// Splits a text into lines as splitLines does, without copying: `visit`
// gets each line (cut to `cut` bytes) and returns false to stop.
using TextLineVisitor = std::function<bool(std::string_view)>;
void forEachLine(std::string_view bytes, const TextLineVisitor& visit, std::size_t cut = kNoCut);
// The same over a file read in blocks, so that it is never held whole: the
// rest of a line beyond `cut` is skipped as it is read.  False when the file
// cannot be read (lines seen before a read error have been visited).
bool forEachFileLine(std::string_view path, const TextLineVisitor& visit, std::size_t cut);

// What stands at `path` (links followed) when it exists and is not a
// regular file: "a folder", "a FIFO (named pipe)", "a character device",
// ..., or "a loop of symbolic links".  Nothing for a regular file or for
// nothing there at all.
std::optional<std::string> notRegularFileKind(std::string_view path);
// "<path> is <kind>, not a regular file", the path shown as messages show it.
std::string notRegularFileText(std::string_view path, const std::string& kind);
// "File <path> is <kind>, not a regular file." for a name (resolved first)
// that stands for something other than a regular file; nothing otherwise.
std::optional<std::string> notRegularFileMessage(std::string_view name);
// Why a file that is there cannot be read: notRegularFileMessage, or "File
// <path> cannot be read: <the system's reason>."  Nothing for a readable
// file or for nothing there at all.
std::optional<std::string> unreadableFileMessage(std::string_view name);

// Writes a temporary file in the target's folder and renames it over the
// target, so a failed write leaves the old file as it was.  Symbolic links
// are followed to the real file; a file with other hard links, or one in a
// folder where no temporary file can be made, is rewritten in place once
// the whole content is ready.  On failure, `error` (when given) receives a
// short reason.  A target that, once its links are followed, exists and is
// not a regular file is refused, with a reason that names it and says what
// it is.
bool writeFileAtomic(std::string_view path, std::string_view bytes, std::string* error = nullptr);
bool writeTextLinesAtomic(std::string_view path, const std::vector<std::string>& lines,
                          std::string* error = nullptr);

} // namespace mvx
