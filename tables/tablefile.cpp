/*
 * Lays a table out as bytes and reads it back. EncodeTable writes a fixed header, one name slot
 * per entry of RunDeckNames, and one record per column followed by that column's values.
 * DecodeTable checks the counts and the exact size before it reads the same layout. Both store one
 * more than the columns and one more than the runs, so entry 0 of each column's values travels
 * with the rest. SaveTableFile and ReadTableFile wrap the two with the file system, and
 * SecondDeckName derives the fallback deck's name.
 */
#include "tables/tablefile.h"


#include "platform/core/binary.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::tables {

namespace {

// The header is the deck name's field (256 bytes for its 255 characters), the two 32-bit counts
// and six 16-bit geometry values. The 2 closing bytes after the last column are counted apart in
// TableFileSize.
constexpr std::uint64_t HeaderSize = 276;   // deck name, C, R, client origin and rectangle; 2 close the file
// Each run deck name takes its 96 characters plus one byte, the slot size shortStr is given with
// RunDeckNameCapacity below.
constexpr std::uint64_t RunDeckSlot = RunDeckNameCapacity + 1;
constexpr std::uint64_t ColumnRecordSize = 60;
// One Real10 per cell.
constexpr std::uint64_t ValueSize = 10;

// Leaves nothing set when the caller passed no `problem`.
void fail(std::string* problem, const std::string& why)
{
    if (problem)
        *problem = why;
}

// Keeps only the low 16 bits, so a coordinate outside -32768..32767 wraps: 40000 is stored as
// -25536.
std::int16_t low16(std::int32_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu));
}

// A column with fewer than R values is padded with 0, so every record still has the length
// TableFileSize counts.
void writeColumn(ByteWriter& w, const TColumnRec& col, int colNo, std::size_t R)
{
    w.i16(static_cast<std::int16_t>(colNo));
    w.i16(0);                  // reserved
    w.zeros(2);                // reserved
    w.shortStr(col.Name, ColumnNameCapacity);
    w.zeros(3 + 4);            // padding, the place of the values pointer
    w.realFmt(col.Fmt);
    w.zeros(4 + 2 + 2 + 4);    // reserved, MatchNo, padding, the place of the next pointer
    for (std::size_t r = 0; r < R; ++r)
        w.real10(r < col.Values.size() ? col.Values[r] : 0.0L);
}

} // namespace

// Every value starts at 9.99e99, which lies above 1E20 and so is no run value. The vectors get
// runs + 1 entries because entry 0 is unused.
TTable NewTable(const std::string& deck, int runs, const std::vector<std::string>& names)
{
    TTable t;
    t.DeckName = deck;
    t.RunDeckNames.assign(static_cast<std::size_t>(runs) + 1, std::string());
    for (const std::string& n : names) {
        TColumnRec c;
        c.Name = n.substr(0, ColumnNameCapacity);
        c.Values.assign(static_cast<std::size_t>(runs) + 1, 9.99e99L);
        t.Columns.push_back(std::move(c));
    }
    return t;
}

// R and C are the stored counts, one more than the runs and the columns. For 3 runs and 2 columns:
// 276 + 2 + 97 * 4 + 2 * (60 + 10 * 4) = 866 bytes.
std::uint64_t TableFileSize(std::int64_t R, std::int64_t C)
{
    return HeaderSize + 2 + RunDeckSlot * static_cast<std::uint64_t>(R) +
           static_cast<std::uint64_t>(C - 1) * (ColumnRecordSize + ValueSize * static_cast<std::uint64_t>(R));
}

std::vector<std::uint8_t> EncodeTable(const TTable& table, const TTableGeometry& g)
{
    // R counts RunDeckNames, that is runs + 1, and every column writes exactly R values whatever
    // its Values holds.
    const std::size_t R = table.RunDeckNames.size();
    ByteWriter w;
    w.shortStr(table.DeckName, 255);
    // Both counts are stored one higher than the columns and runs, as DecodeTable expects.
    w.i32(static_cast<std::int32_t>(table.Columns.size() + 1));
    w.i32(static_cast<std::int32_t>(R));
    // The two zeros stand where the rectangle's left and top go, so DecodeTable's width, g[4] -
    // g[2], comes back as Width.
    for (std::int32_t v : {g.originX, g.originY, 0, 0, g.Width, g.Height})
        w.i16(low16(v));
    // The file keeps 96 characters of a run deck's name; the names have no
    // meaning once their run is over, so a longer one is kept cut.
    for (const std::string& name : table.RunDeckNames)
        w.shortStr(name, RunDeckNameCapacity);
    for (std::size_t c = 0; c < table.Columns.size(); ++c)
        writeColumn(w, table.Columns[c], static_cast<int>(c + 1), R);
    w.i16(0);
    return w.take();
}

std::optional<TTableContents> DecodeTable(std::span<const std::uint8_t> bytes, std::string* problem)
{
    ByteReader rd(bytes);
    TTableContents out;
    TTable& t = out.table;
    std::int32_t C = 0, R = 0;
    if (!rd.shortStr(t.DeckName, 255) || !rd.i32(C) || !rd.i32(R)) {
        fail(problem, "the file is too short");
        return std::nullopt;
    }
    // R is runs + 1, so 2 to MaxRuns + 1 admits 1 to 9999 runs; the same offset makes C admit 0 to
    // 100 columns.
    if (R < 2 || R > MaxRuns + 1) {
        fail(problem, "its number of runs, " + std::to_string(static_cast<long long>(R) - 1) +
                          ", lies outside 1 to " + std::to_string(MaxRuns));
        return std::nullopt;
    }
    if (C < 1 || C > MaxColumns + 1) {
        fail(problem, "its number of columns, " + std::to_string(static_cast<long long>(C) - 1) +
                          ", lies outside 0 to " + std::to_string(MaxColumns));
        return std::nullopt;
    }
    // The exact size is checked before any name or value is read, so the fixed-size reads below
    // line up with the buffer; their results are checked together at the end.
    if (bytes.size() != TableFileSize(R, C)) {
        fail(problem, "its size does not match its counts");
        return std::nullopt;
    }
    std::int16_t g[6] = {};
    for (std::int16_t& v : g)
        rd.i16(v);
    // Width and height are the stored right and bottom less the left and top, which EncodeTable
    // writes as 0.
    out.geometry = {g[0], g[1], g[4] - g[2], g[5] - g[3]};

    t.RunDeckNames.resize(static_cast<std::size_t>(R));
    for (std::string& name : t.RunDeckNames)
        rd.shortStr(name, RunDeckNameCapacity);
    t.Columns.resize(static_cast<std::size_t>(C - 1));
    for (TColumnRec& col : t.Columns) {
        // The stored column number is not checked; its place in the file decides which column it
        // is.
        rd.skip(6);   // ColNo (the position decides) and the reserved fields
        rd.shortStr(col.Name, ColumnNameCapacity);
        rd.skip(3 + 4);
        rd.realFmt(col.Fmt);
        rd.skip(4 + 2 + 2 + 4);
        col.Values.resize(static_cast<std::size_t>(R));
        for (long double& v : col.Values)
            rd.real10(v);
    }
    std::int16_t closing = 0;
    rd.i16(closing);
    // A read past the end is reported as a short file; a read that stayed in bounds but is damaged
    // is reported as an overlong name.
    if (!rd.ok() || rd.damaged()) {
        fail(problem, rd.ok() ? "a name in it is longer than its field" : "the file is too short");
        return std::nullopt;
    }
    return out;
}

bool SaveTableFile(const std::string& name, const TTable& table, const TTableGeometry& geometry,
                   std::string* problem)
{
    // The file holds 255 characters of the deck's name; a longer one, kept
    // cut, would name another deck.
    if (table.DeckName.size() > 255) {
        fail(problem, "the name of its deck is longer than 255 characters");
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodeTable(table, geometry);
    return writeFileAtomic(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, problem);
}

std::optional<TTableContents> ReadTableFile(const std::string& name, std::string* problem)
{
    const auto size = fileSize(name);
    if (!size) {
        fail(problem, "it cannot be opened");
        return std::nullopt;
    }
    // A file larger than the biggest table (9999 runs and 100 columns, 10,976,278 bytes) is
    // refused before it is read into memory.
    if (*size > TableFileSize(MaxRuns + 1, MaxColumns + 1)) {
        fail(problem, "it is larger than any table");
        return std::nullopt;
    }
    const auto bytes = readFileBytes(name);
    if (!bytes) {
        fail(problem, "it cannot be read");
        return std::nullopt;
    }
    return DecodeTable({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, problem);
}

std::string SecondDeckName(const std::string& deckName, const std::string& tableFileName)
{
    // The extension is taken only when the last dot follows the last separator. For "A.B\DECK" the
    // dot lies in the folder, so no extension is added. substr(dot, 4) keeps the dot and at most
    // three characters.
    const std::size_t folderEnd = deckName.find_last_of("\\/:");
    const std::size_t dot = deckName.rfind('.');
    std::string ext;
    if (dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd))
        ext = deckName.substr(dot, 4);
    return baseName(tableFileName) + ext;
}

} // namespace mvx::tables
