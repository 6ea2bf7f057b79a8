// The line encoding of encoded input-form files and the one rule that makes
// a file encoded.  Kept apart from the rest of the format so that the
// kernel, which is handed a form's own file to run, decodes it the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mvx::forms {

// The one rule that makes a file encoded, for reading and writing alike:
// its own name (the last path component), upper-cased, holds ".QLX"
// anywhere.  A folder's name does not count.
bool IsEncodedFormName(std::string_view name);

std::string EncodeLine(std::string_view line);
std::string DecodeLine(std::string_view line);

// The lines of a form file.  A plain file splits at CR LF or LF; an encoded
// one only at CR LF, since its lines may hold any byte (10, 13 and 26
// among them) and are decoded after the split.  Lines are cut to `cut`
// bytes (the reader's 255; a writer copies them whole).
std::vector<std::string> SplitFormLines(std::string_view bytes, bool encoded, std::size_t cut = 255);
// The file's bytes from lines: each line encoded when asked, CR LF after it.
std::string JoinFormLines(const std::vector<std::string>& lines, bool encoded);
// False when the encoded line would hold CR LF, which would split it on
// reading; a writer refuses such a line instead of corrupting the file.
bool CanEncodeLine(std::string_view line);

// A deck's text as the kernel reads it: an encoded form decoded, anything
// else as it is.
std::string DeckText(std::string_view bytes, std::string_view name);

} // namespace mvx::forms
