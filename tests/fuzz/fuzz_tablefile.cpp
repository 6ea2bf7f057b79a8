// Table files (.TBL): whatever the bytes, a table read keeps its limits,
// every column holds a value per row, what was read writes back the same
// bytes (but for the places not significant), and its cells show, copy
// and paste back without a fault.
#include <cstddef>
#include <cstdint>

#include "tables/tablefile.h"
#include "tables/tablemodel.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::tables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto c = DecodeTable({data, size});
    if (!c)
        return 0;
    const TTable& t = c->table;
    FUZZ_CHECK(t.Runs() >= 1 && t.Runs() <= MaxRuns);
    FUZZ_CHECK(t.Columns.size() <= static_cast<std::size_t>(MaxColumns));
    FUZZ_CHECK(size == TableFileSize(t.Runs() + 1, static_cast<std::int64_t>(t.Columns.size()) + 1));
    for (const TColumnRec& col : t.Columns) {
        FUZZ_CHECK(col.Values.size() == t.RunDeckNames.size());
        FUZZ_CHECK(col.Name.size() <= static_cast<std::size_t>(ColumnNameCapacity));
    }

    const std::vector<std::uint8_t> bytes = EncodeTable(t, c->geometry);
    FUZZ_CHECK(bytes.size() == size);
    const auto back = DecodeTable(bytes);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(EncodeTable(back->table, back->geometry) == bytes);

    TTable copy = t;
    const TCellRange all{1, 1, static_cast<int>(t.Columns.size()), t.Runs()};
    const std::string text = CopyText(copy, all);
    PasteText(copy, 1, 1, text);
    ClearCells(copy, all);
    return 0;
}
