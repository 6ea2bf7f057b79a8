#include "tables/rundeck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::tables {

namespace {

constexpr std::size_t MatchNameLength = 20;

std::string upperBase(const std::string& deck)
{
    const std::string base = baseName(deck);
    const std::size_t start = fileNameStart(base);
    return base.substr(0, start) + UpperStr(base.substr(start));
}

std::string undefinedText(int col, int run)
{
    return "Parameter in the col #" + IntStr(col) + ", run #" + IntStr(run) + " isn't defined";
}

std::string base36(long long n)
{
    static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    do {
        s.insert(s.begin(), digits[n % 36]);
        n /= 36;
    } while (n > 0);
    return s;
}

// The folder's native path, resolved once for all the run decks.
std::string nativeFolder(const std::string& deck)
{
    const std::string folder = folderPart(deck);
    return folder.empty() ? std::string(".") : resolvePath(folder);
}

// Upper-cased names of everything in the folder, listed once.
std::set<std::string> namesIn(const std::string& native)
{
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec))
        names.insert(UpperStr(it->path().filename().string()));
    return names;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class TCreate { Written, Exists, Failed };

// A new file only: a name that exists, whatever it is, is left alone.
// Run decks live for one table run, so they are not synced.
TCreate createNew(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? TCreate::Exists : TCreate::Failed;
    const bool ok = writeAll(fd, bytes);
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return TCreate::Failed;
    }
    return TCreate::Written;
}

// A name as the kernel takes it from before a "=": without the blanks and
// tabs around it.
std::string MatchName(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos)
        return {};
    return std::string(text.substr(from, text.find_last_not_of(" \t") + 1 - from));
}

} // namespace

std::string ShortDeckName(const std::string& deck)
{
    std::string s = UpperStr(fileNamePart(baseName(deck)));
    if (s.size() >= 2 && s[1] == ':')
        s.erase(0, 2);
    return s;
}

std::string RunSuffix(int run)
{
    return run <= 1 ? std::string() : IntStr(run - 1);
}

std::string RunDeckName(const std::string& deck, int run)
{
    return upperBase(deck) + RunSuffix(run) + ".TMP";
}

bool IsDefinedValue(long double v)
{
    return !std::isnan(v) && v <= 1e20L;
}

std::string ValueText(TRealFmt fmt, long double v)
{
    if (fmt.Kind != 2 || !std::isfinite(v) || std::fabs(v) == BlankMark)
        return RealToStr(fmt, v);
    // The shortest text that reads back as v tells how many digits it needs;
    // the closest text of that many digits then reads back as v too.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    int significant = 0;
    for (const char* p = buf; p < r.ptr && *p != 'e'; ++p)
        significant += *p >= '0' && *p <= '9';
    const int decimals = std::clamp(significant - 1, 1, 17);
    return RealToStr(TRealFmt{0, static_cast<std::int16_t>(decimals)}, v);
}

std::string RunDeckLine(const std::string& line, const std::string& shortName, const std::string& suffix,
                        const TColumnValues& values)
{
    std::string out = line;
    std::string upper = UpperStr(out);
    if (upper.rfind("ASS", 0) == 0 && !shortName.empty()) {
        const std::size_t at = upper.find(shortName + ".");
        if (at != std::string::npos && at >= 4) {
            out.insert(at + shortName.size(), suffix);
            upper = UpperStr(out);
        }
    }
    for (const auto& [name, value] : values) {
        const std::size_t eq = upper.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string left = MatchName(upper.substr(0, eq));
        if (left == UpperStr(name)) {
            out = name + "=" + value;
            upper = UpperStr(out);
        }
    }
    return out;
}

TColumnValues RunValues(const TTable& table, int run, int* undefinedColumn)
{
    TColumnValues values;
    values.reserve(table.Columns.size());
    *undefinedColumn = 0;
    for (std::size_t k = 0; k < table.Columns.size(); ++k) {
        const TColumnRec& col = table.Columns[k];
        const long double v = col.Values[static_cast<std::size_t>(run)];
        if (!IsDefinedValue(v)) {
            *undefinedColumn = static_cast<int>(k + 1);
            return values;
        }
        values.emplace_back(MatchName(col.Name.substr(0, MatchNameLength)), ValueText(col.Fmt, v));
    }
    return values;
}

std::string RunDeckText(const std::vector<std::string>& deckLines, const std::string& shortName, int run,
                        const TColumnValues& values)
{
    const std::string suffix = RunSuffix(run);
    std::string text;
    for (const std::string& line : deckLines) {
        text += RunDeckLine(line, shortName, suffix, values);
        text += "\r\n";
    }
    return text;
}

TRunDeckNamer::TRunDeckNamer(const std::string& deck, std::set<std::string> taken)
    : folder_(deck.substr(0, fileNameStart(deck))), deck_(deck), taken_(std::move(taken))
{
}

std::string TRunDeckNamer::Name(int run)
{
    const std::string preferred = RunDeckName(deck_, run);
    if (preferred.size() <= RunDeckPathMax && taken_.insert(UpperStr(preferred.substr(folder_.size()))).second)
        return preferred;
    return fallback();
}

std::string TRunDeckNamer::fallback()
{
    if (folder_.size() >= RunDeckPathMax)
        return {};
    const std::size_t room = RunDeckPathMax - folder_.size();
    for (;;) {
        const std::string stem = "~" + base36(next_);
        if (stem.size() > room)
            return {};  // every later name is as long or longer
        ++next_;
        const std::string name = stem.size() + 4 <= room ? stem + ".TMP" : stem;
        if (taken_.insert(name).second)
            return folder_ + name;
    }
}

TRunDecks WriteTableDeck(TTable& table, const TRunDeckIO& io)
{
    TRunDecks res;
    const int runs = table.Runs();
    if (runs <= 0)
        return res;
    const auto fail = [&](const std::string& text) {
        io.Error(text);
        res.Failed = true;
        return res;
    };

    const std::string native = nativeFolder(table.DeckName);
    std::set<std::string> taken = namesIn(native);
    taken.insert(UpperStr(fileNamePart(table.DeckName)));
    for (const std::string& keep : io.Keep)
        if (!keep.empty() && nativeFolder(keep) == native)
            taken.insert(UpperStr(fileNamePart(keep)));
    TRunDeckNamer namer(table.DeckName, std::move(taken));
    std::vector<std::string> names(static_cast<std::size_t>(runs));
    for (int i = 1; i <= runs; ++i)
        names[static_cast<std::size_t>(i - 1)] = namer.Name(i);
    const auto unnamed = std::count(names.begin(), names.end(), std::string());
    if (unnamed > 0) {
        const auto first = std::find(names.begin(), names.end(), std::string()) - names.begin() + 1;
        return fail("Runs without a run deck: " + IntStr(unnamed) + " of " + IntStr(runs) + ", the first run " +
                    IntStr(first) + ".  No free name in the folder of " + displayName(table.DeckName) +
                    " fits in " + IntStr(static_cast<long long>(RunDeckPathMax)) +
                    " characters, the longest deck path MORVEX takes.  Nothing was run.");
    }

    const std::string shortName = ShortDeckName(table.DeckName);
    std::optional<std::vector<std::string>> lines;
    for (int i = 1; i <= runs; ++i) {
        int undefined = 0;
        const TColumnValues values = RunValues(table, i, &undefined);
        if (undefined)
            return fail(undefinedText(undefined, i));
        if (!lines)  // once, when the first run deck is written
            lines = readTextLines(table.DeckName);
        if (!lines)
            return fail("The deck " + displayName(table.DeckName) + " could not be read.");

        const std::string text = RunDeckText(*lines, shortName, i, values);
        std::string name = names[static_cast<std::size_t>(i - 1)];
        TCreate made = TCreate::Failed;
        // A file that has come since the folder was listed keeps its name.
        while (!name.empty() &&
               (made = createNew(joinName(native, name.substr(fileNameStart(name))), text)) == TCreate::Exists)
            name = namer.Name(i);
        if (made != TCreate::Written)
            return fail("Error writing table file " + displayName(name.empty() ? RunDeckName(table.DeckName, i) : name));
        table.RunDeckNames[static_cast<std::size_t>(i - 1)] = name;
        res.written.push_back(name);
        if (io.Progress)
            io.Progress(i, runs);
    }
    return res;
}

void DeleteRunDecks(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        removeFile(name);
}

} // namespace mvx::tables
