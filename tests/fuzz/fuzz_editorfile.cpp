// The editor's file reading: the text holds the lines the line reader
// gives, in a small multiple of the file's size; written back and read
// again it holds the same lines; an insertion and its removal anywhere
// leave it as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/core/textlines.h"
#include "platform/core/texteditorbuffer.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

std::vector<std::string> linesOf(const mvx::TextBuffer& b)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < b.lineCount(); ++i)
        out.push_back(b.line(i));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    std::vector<std::string> expected = mvx::splitLines(bytes);
    if (expected.empty())
        expected.emplace_back();

    mvx::TextBuffer b;
    b.assign(std::string(bytes));
    const std::vector<std::string> read = linesOf(b);
    FUZZ_CHECK(read == expected);
    FUZZ_CHECK(b.heldBytes() <= std::max<std::size_t>(4 * size + 16 * expected.size(), 64 * 1024));

    mvx::TextBuffer back;
    back.assign(mvx::joinLinesCrlf(read));
    FUZZ_CHECK(linesOf(back) == expected);

    // An insertion of the input's own first bytes at a place it chooses.
    if (size >= 2) {
        const std::size_t line = data[0] % b.lineCount();
        const mvx::TextPos at{line, data[1] % (b.lineLength(line) + 1)};
        const std::string_view piece = bytes.substr(2, std::min<std::size_t>(size - 2, 64));
        const mvx::TextPos end = b.insert(at, piece);
        FUZZ_CHECK(b.text(at, end) == piece);
        b.remove(at, end);
        FUZZ_CHECK(linesOf(b) == expected);
    }
    return 0;
}
