// Text files as the system keeps them: bytes (Windows-1252), lines ending in
// CR LF when written, CR LF or LF when read.
#pragma once

#include <cstddef>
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
std::optional<std::vector<std::string>> readTextLines(std::string_view path, std::size_t cut = kNoCut);

// Writes a temporary file in the target's folder and renames it over the
// target, so a failed write leaves the old file as it was.  Symbolic links
// are followed to the real file; a file with other hard links, or one in a
// folder where no temporary file can be made, is rewritten in place once
// the whole content is ready.  On failure, `error` (when given) receives a
// short reason.
bool writeFileAtomic(std::string_view path, std::string_view bytes, std::string* error = nullptr);
bool writeTextLinesAtomic(std::string_view path, const std::vector<std::string>& lines,
                          std::string* error = nullptr);

} // namespace mvx
