// List files of input forms: rows as line 1 counts them, columns split by
// the column rule, and every row found again by any of its columns (or a
// row before it that holds the same number there).
#include <cstddef>
#include <cstdint>

#include "inputforms/formfile.h"
#include "platform/core/textlines.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const auto file = ParseListFile(bytes);
    if (!file)
        return 0;
    const std::size_t lines = mvx::splitLines(bytes, mvx::kShortStrMax).size();
    FUZZ_CHECK(file->Rows.size() + 1 <= lines);
    // Keep the run short on files of many rows.
    const std::size_t rows = std::min<std::size_t>(file->Rows.size(), 64);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::string& row = file->Rows[r];
        int col = 1;
        for (; col <= 300; ++col) {
            const auto c = GetListColumn(row, col);
            if (!c)
                break;
            FUZZ_CHECK(c->size() <= row.size());
            const auto next = GetListColumn(row, col + 1);
            // Only the last column may hold a comma.
            if (next)
                FUZZ_CHECK(c->find(',') == std::string::npos);
            // Each lookup reads every row: the first columns show the rule.
            if (c->empty() || col > 16)
                continue;
            const TListMatch m = LookupListRow(*file, col, col, *c, 0);
            {
                FUZZ_CHECK(m.found && m.rowIndex >= 0 && static_cast<std::size_t>(m.rowIndex) <= r);
                // The row found holds the text, or a number equal to it.
                const auto asNumber = ParseReal(*c);
                FUZZ_CHECK(mvx::upperAscii(m.result) == mvx::upperAscii(*c) ||
                           (asNumber && ParseReal(m.result) == asNumber));
            }
        }
        // A row always has a first column, and columns end.
        FUZZ_CHECK(col > 1 && col <= 300);
        FUZZ_CHECK(!GetListColumn(row, col + 1));
    }
    return 0;
}
