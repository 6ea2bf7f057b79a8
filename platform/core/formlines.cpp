/*
 * Shifts each byte of a form line by its position to encode or decode it, and splits or joins
 * whole files at CR LF. CanEncodeLine lets a writer refuse lines that would not split back.
 */
#include "platform/core/formlines.h"

#include <algorithm>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

namespace {

// The shift of the line encoding.  Chosen so that an encoded CR LF pair
// inside a line needs characters at positions past 127 of plain ASCII text.
constexpr int LineKey = 242;

} // namespace

bool IsEncodedFormName(std::string_view name)
{
    return upperAscii(fileNamePart(name)).find(".QLX") != std::string::npos;
}

std::string EncodeLine(std::string_view line)
{
    std::string out(line);
    // Byte i is shifted by i + 1 - LineKey modulo 256. For example, 'A' (65) at i = 0 gives (66 -
    // 242) & 0xFF = 80.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + (i + 1) - LineKey) & 0xFF);
    return out;
}

std::string DecodeLine(std::string_view line)
{
    std::string out(line);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) - (i + 1) + LineKey) & 0xFF);
    return out;
}

bool CanEncodeLine(std::string_view line)
{
    return EncodeLine(line).find("\r\n") == std::string::npos;
}

std::vector<std::string> SplitFormLines(std::string_view bytes, bool encoded, std::size_t cut)
{
    if (!encoded)
        return splitLines(bytes, cut);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        // Without a final CR LF the last line runs to the end. A trailing CR LF adds no empty
        // line.
        const bool last = end == std::string_view::npos;
        if (last)
            end = bytes.size();
        // The cut is applied before decoding. Positions restart at each line, so the decoded bytes
        // stay aligned.
        lines.push_back(DecodeLine(bytes.substr(start, std::min(end - start, cut))));
        start = last ? bytes.size() : end + 2;
    }
    return lines;
}

std::string JoinFormLines(const std::vector<std::string>& lines, bool encoded)
{
    std::string out;
    for (const std::string& line : lines) {
        out += encoded ? EncodeLine(line) : line;
        out += "\r\n";
    }
    return out;
}

std::string DeckText(std::string_view bytes, std::string_view name)
{
    if (!IsEncodedFormName(name))
        return std::string(bytes);
    // Decodes every line whole and rejoins them plain, with CR LF after each one.
    return JoinFormLines(SplitFormLines(bytes, true, kNoCut), false);
}

} // namespace mvx::forms
