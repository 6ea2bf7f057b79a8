/*
 * Reads and rewrites the run-option file. ParseRunOptions turns its lines into seven flags, and
 * RewriteRunOptions stamps new flags onto the first character of the old lines; the Bytes variants
 * wrap both with the line splitter and the CRLF joiner. ReadRunOptions reads only as many lines as
 * the flags need. RewriteRunOptionsFile reads the whole old file, saves it as CNFGMV.BAK, then
 * writes the rewritten bytes over CNFGMV.MVX. RunOptionInfo gives each flag's check-box name and
 * caption in file order, and DefaultRunOptions uses the captions to build a fresh file.
 */
#include "shell/runoptions.h"

#include <cerrno>
#include <cstring>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

const std::array<TRunOptionInfo, kRunOptionCount> RunOptionInfo = {{
    {"SimStatus", "Display Simulation Status"},
    {"WriteHeader", "Write MORVEX Header"},
    {"WriteLabels", "Write Printer Labels"},
    {"WriteUnits", "Write Output Units"},
    {"CheckUnlinked", "Check for Unlinked Subroutines"},
    {"CheckInputOutput", "Check Input-Output Connections"},
    {"PrintWarnings", "Print Warning Messages"},
}};

namespace {

// Flags are always written as upper-case Y or N, although ParseRunOptions also accepts a
// lower-case y.
char FlagChar(bool on)
{
    return on ? 'Y' : 'N';
}

} // namespace

TRunFlags ParseRunOptions(const std::vector<std::string>& lines)
{
    TRunFlags flags{};
    for (int i = 0; i < kRunOptionCount; ++i) {
        const std::size_t line = static_cast<std::size_t>(i) + 1;
        flags[i] = line < lines.size() && !lines[line].empty() && (lines[line][0] == 'Y' || lines[line][0] == 'y');
    }
    return flags;
}

TRunFlags RunOptionsFromBytes(std::string_view bytes)
{
    return ParseRunOptions(mvx::splitLines(bytes, mvx::kShortStrMax));
}

std::vector<std::string> RewriteRunOptions(const std::vector<std::string>& oldLines, const TRunFlags& flags)
{
    // Kept lines are cut to kShortStrMax characters, so no rewritten line is longer than the limit
    // the splitter is given.
    auto cut = [](std::string s) {
        if (s.size() > mvx::kShortStrMax) s.resize(mvx::kShortStrMax);
        return s;
    };
    std::vector<std::string> lines;
    lines.push_back(oldLines.empty() ? std::string() : cut(oldLines[0]));
    for (int i = 0; i < kRunOptionCount; ++i) {
        const std::size_t n = static_cast<std::size_t>(i) + 1;
        // Only the first character is replaced, so the text after the flag survives. Old lines
        // after the eighth are not copied.
        std::string line = n < oldLines.size() ? cut(oldLines[n]) : std::string();
        if (line.empty())
            line.push_back(FlagChar(flags[i]));
        else
            line[0] = FlagChar(flags[i]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string RewriteRunOptionsBytes(std::string_view oldBytes, const TRunFlags& flags)
{
    return mvx::joinLinesCrlf(RewriteRunOptions(mvx::splitLines(oldBytes, mvx::kShortStrMax), flags));
}

std::vector<std::string> DefaultRunOptions(const TRunFlags& flags)
{
    std::vector<std::string> lines{"MORVEX run options"};
    for (int i = 0; i < kRunOptionCount; ++i)
        lines.push_back(std::string(1, FlagChar(flags[i])) + " " + RunOptionInfo[i].Caption);
    return lines;
}

std::string RunOptionsFileName(const std::string& programDir)
{
    return mvx::joinName(programDir, "CNFGMV.MVX");
}

std::string RunOptionsBackupName(const std::string& programDir)
{
    return mvx::joinName(programDir, "CNFGMV.BAK");
}

std::optional<TRunFlags> ReadRunOptions(const std::string& programDir)
{
    // The flags are in the lines after the first: the file is read that far
    // and no further, whatever follows them.
    std::vector<std::string> lines;
    const auto take = [&](std::string_view line) {
        lines.emplace_back(line);
        // Returns false once the title and seven option lines are held, which ends the read at the
        // eighth line.
        return lines.size() < std::size_t(kRunOptionCount) + 1;
    };
    if (!mvx::forEachFileLine(mvx::resolvePath(RunOptionsFileName(programDir)), take, mvx::kShortStrMax))
        return std::nullopt;
    return ParseRunOptions(lines);
}

bool RewriteRunOptionsFile(const std::string& programDir, const TRunFlags& flags, std::string* error,
                           std::string* failed)
{
    const std::string path = mvx::resolvePath(RunOptionsFileName(programDir));
    const std::string backup = mvx::resolvePath(RunOptionsBackupName(programDir));
    // failed is set before anything is tried, so a read failure names CNFGMV.MVX itself.
    if (failed)
        *failed = path;
    const std::optional<std::string> old = mvx::readFileBytes(path);
    if (!old) {
        if (error) *error = std::string("it cannot be read: ") + std::strerror(errno);
        return false;
    }
    // The backup is written before the new file replaces the old one, and
    // each replacement is a rename: whatever fails, CNFGMV.MVX is whole.
    if (!mvx::writeFileAtomic(backup, *old, error)) {
        if (failed)
            *failed = backup;
        return false;
    }
    // This is reached only after the backup holds the old bytes, so CNFGMV.BAK always has the
    // content that this write replaces.
    return mvx::writeFileAtomic(path, RewriteRunOptionsBytes(*old, flags), error);
}
