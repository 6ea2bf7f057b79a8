/*
 * Converts text between Windows-1252 bytes and UTF-8. Decoding maps each byte to a code point,
 * with 0x80..0x9F going through kHighBlock and the other bytes keeping their value, and appendUtf8
 * writes it out. Encoding walks the UTF-8 with nextCodePoint and maps each code point back with
 * toCp1252. A failure there either becomes "?" or stops the encoding, depending on strict. isUtf8
 * is a separate validator that rejects the whole text at the first bad sequence instead of
 * skipping it.
 */
#include "platform/core/codepage.h"

#include <array>
#include <cstdint>

namespace mvx {

namespace {

// Unicode of the bytes 0x80..0x9F; the five positions the code page leaves
// undefined keep their C1 control, so every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // A two-byte form for values from 0x80 to 0x7FF: 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int toCp1252(char32_t c)
{
    // These ranges map to the byte of the same value. 0x80..0x9F are left to the table, because
    // those bytes stand for other code points.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // A linear search of the 32 entries; a C1 control kept in the table maps back to its own byte.
    for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        if (kHighBlock[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Decodes one UTF-8 sequence at `i`; returns false for a malformed one
// (overlong, surrogate, beyond U+10FFFF, cut short), consuming one byte.
bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& c)
{
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    int len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The comma operator sets the sequence length, the lead byte's payload bits and the
        // smallest value that length may encode.
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The sequence would run past the end of the input.
    if (i + len > s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Exactly one byte is consumed on every failure, so the caller resumes at the next
            // byte and each bad byte yields one "?".
            ++i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms are caught by min: C0 80 decodes to 0, which is below 0x80 and so rejected.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += len;
    return true;
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        // Each byte gives exactly one code point, so every input byte has an output.
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(out, kHighBlock[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

namespace {

// Characters the code page cannot hold become "?", or end the encoding
// (false) when `strict`.
bool encodeCp1252(std::string_view utf8, std::string& out, bool strict)
{
    // Appends without clearing; both callers pass a fresh string.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        // A malformed sequence and an unmappable code point are handled alike, as -1.
        const int b = nextCodePoint(utf8, i, c) ? toCp1252(c) : -1;
        if (b < 0 && strict)
            return false;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return true;
}

} // namespace

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    encodeCp1252(utf8, out, false);
    return out;
}

std::optional<std::string> utf8ToCp1252Exact(std::string_view utf8)
{
    std::string out;
    // Partial output is dropped, so the caller gets all or nothing.
    if (!encodeCp1252(utf8, out, true))
        return std::nullopt;
    return out;
}

bool isUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n counts continuation bytes. C0 and C1 could only begin overlong two-byte forms, and a
        // lead above F4 would pass U+10FFFF, so those bytes are rejected at once.
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1Fu; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0Fu; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07u; }
        else return false;
        // All n continuation bytes must lie inside the text, so i + n must still be a valid index.
        if (i + n >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Skips the lead byte and its n continuation bytes.
        i += n + 1;
    }
    return true;
}

} // namespace mvx
