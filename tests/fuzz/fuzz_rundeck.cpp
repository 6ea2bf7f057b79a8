// Run-deck generation: a table and a deck from the bytes, every run's run
// deck made in memory and read back.  Each line is the deck's, whole, but
// for an assignment of a column's constant, which carries the value of the
// last column of that name; the value reads back as the row's value (for
// a column whose format is chosen per value, the value's double), read in
// the C locale.  A run stops at its first undefined value and nowhere else.
//
// Bytes: columns (1 to 8), runs (1 to 8); per column a name (length byte,
// at most 30 characters), a format kind and digits; per run and column a
// Real10; the rest is the deck.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/reals.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tables/rundeck.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/numbertext.h"

using namespace mvx::tables;

namespace {

struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() { return n ? (--n, *p++) : 0; }
    std::string take(std::size_t k)
    {
        k = std::min(k, n);
        std::string s(reinterpret_cast<const char*>(p), k);
        p += k;
        n -= k;
        return s;
    }
};

// Without the blanks and tabs around it, as the kernel reads a name.
std::string trimmed(const std::string& s)
{
    const std::size_t from = s.find_first_not_of(" \t");
    return from == std::string::npos ? std::string() : s.substr(from, s.find_last_not_of(" \t") + 1 - from);
}

// The line after the run's number went into a file name it assigns.
std::string assigned(const std::string& line, const std::string& shortName, const std::string& suffix)
{
    const std::string upper = UpperStr(line);
    if (upper.rfind("ASS", 0) != 0 || shortName.empty())
        return line;
    const std::size_t at = upper.find(shortName + ".");
    if (at == std::string::npos || at < 4)
        return line;
    return line.substr(0, at + shortName.size()) + suffix + line.substr(at + shortName.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in{data, size};
    const int columns = 1 + in.byte() % 8;
    const int runs = 1 + in.byte() % 8;
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c)
        names.push_back(in.take(in.byte() % (ColumnNameCapacity + 1)));
    TTable table = NewTable("/d/Work/Pump.dck", runs, names);
    for (TColumnRec& col : table.Columns) {
        col.Fmt.Kind = in.byte() % 3;
        col.Fmt.Digits = static_cast<std::int8_t>(in.byte());
    }
    for (int r = 1; r <= runs; ++r)
        for (TColumnRec& col : table.Columns) {
            mvx::Real10Bytes b{};
            const std::string raw = in.take(b.size());
            std::memcpy(b.data(), raw.data(), raw.size());
            col.Values[static_cast<std::size_t>(r)] = mvx::decodeReal10(b);
        }
    const std::vector<std::string> deck = mvx::splitLines(fuzz::text(in.p, in.n));
    const std::string shortName = ShortDeckName(table.DeckName);
    FUZZ_CHECK(shortName == "PUMP");

    for (int r = 1; r <= runs; ++r) {
        int undefined = 0;
        const TColumnValues values = RunValues(table, r, &undefined);
        for (int c = 1; c <= columns; ++c) {
            const long double v = table.Columns[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r)];
            if (undefined == 0 || c < undefined)
                FUZZ_CHECK(v <= 1e20L);
            else if (c == undefined)
                FUZZ_CHECK(!(v <= 1e20L));
        }
        if (undefined)
            continue;
        FUZZ_CHECK(values.size() == static_cast<std::size_t>(columns));
        std::vector<std::string> upperNames;
        for (const auto& v : values)
            upperNames.push_back(UpperStr(v.first));

        const std::vector<std::string> back = mvx::splitLines(RunDeckText(deck, shortName, r, values));
        FUZZ_CHECK(back.size() == deck.size());
        for (std::size_t i = 0; i < deck.size(); ++i) {
            const std::string line = assigned(deck[i], shortName, RunSuffix(r));
            const std::string upper = UpperStr(line);
            const std::size_t eq = upper.find('=');
            // The column whose value the line takes: the last of its name,
            // or the first when the name is empty (its line then starts
            // with "=", which no later column matches).
            int winner = 0;
            if (eq != std::string::npos && eq > 0) {
                const std::string left = trimmed(upper.substr(0, eq));
                for (int c = 1; c <= columns; ++c)
                    if (upperNames[static_cast<std::size_t>(c - 1)] == left && !(winner && left.empty()))
                        winner = c;
            }
            if (!winner) {
                FUZZ_CHECK(back[i] == line);
                continue;
            }
            const auto& [name, text] = values[static_cast<std::size_t>(winner - 1)];
            FUZZ_CHECK(back[i] == name + "=" + text);
            const TColumnRec& col = table.Columns[static_cast<std::size_t>(winner - 1)];
            const long double v = col.Values[static_cast<std::size_t>(r)];
            // Checked against the number syntax and the value, not the
            // formatter: the kernel reads doubles, so a format chosen per
            // value runs the value's double.
            if (col.Fmt.Kind == 2 && std::isfinite(v) && std::fabs(v) != BlankMark &&
                std::isfinite(static_cast<double>(v)))
                fuzz::checkDoubleText(v, text);
            else
                fuzz::checkRealText(col.Fmt.Kind == 2 ? mvx::TRealFmt{0, 17} : col.Fmt, v, text, BlankMark);
        }
    }
    return 0;
}
