/*
 * Tests the path helpers that let names written with backslashes and in any letter case reach
 * files on a case-sensitive file system. A fixture builds a small tree in a temporary folder, with
 * mixed-case names and entries that differ only in case. It restores the current directory
 * afterwards, because several tests change it. Table tests cover the pure string helpers: the
 * folder, base and extension splitters, program and library names, wildcard matching, and absolute
 * and joined names. Fixture tests cover resolvePath for absolute, relative and wholly upper-cased
 * names, as well as file kinds, listing, changing and reading the current folder, removal and
 * display names.
 */
#include "platform/core/filenames.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "tests/support/tempdir.h"
#include "tests/support/unprivileged.h"

using namespace mvx;

namespace {

std::string upper(std::string s)
{
    // Only ASCII letters are folded, and bytes above 0x7F stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string backslashes(std::string s)
{
    // Turns a native path into the backslashed form in which the names arrive.
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string realPath(const std::string& p)
{
    char buf[PATH_MAX];
    // Gives an empty string when realpath fails. Results that come from the working directory are
    // compared through this canonical form rather than through root().
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// Entries of `folder` in the order the directory lists them.
std::vector<std::string> directoryOrder(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list. The entries '.' and '..' are kept, as
    // readdir returns them.
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// A tree with mixed-case names, and the current directory put back after.
class FileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the tree is built, so that TearDown can go back to it even after a test has
        // changed directory.
        saved_ = currentDir();
        tmp_.write("Examples/Example.dck", "deck");
        tmp_.write("Examples/Sub Dir/Data.TXT", "data");
        tmp_.write("Runs.Old/Deck.dck", "old run");
        // Case/a and Case/A are exact twins, while Case/b has no capital twin. This lets the
        // resolver's choice between an exact match and a case-folded match be told apart.
        tmp_.write("Case/a", "lower");
        tmp_.write("Case/A", "upper");
        tmp_.write("Case/b", "lower b");
    }
    // An ASSERT in TearDown fails the test if the saved directory can no longer be entered.
    void TearDown() override { ASSERT_EQ(chdir(saved_.c_str()), 0); }

    std::string root() const { return tmp_.path(); }

    TempDir tmp_;
    std::string saved_;
};

// The rules kResolveCases holds the resolver to: separators of either kind, and runs of them,
// become one slash, and a trailing one is dropped. Each existing component takes its on-disk
// spelling. A missing component, and everything after it, keeps the given spelling. Components '.'
// and '..' are kept, not collapsed, yet the name after '..' is still matched in the folder it
// leads to. An exact spelling beats a folded one, so CASE\A gives Case/A but CASE\B gives Case/b.
struct ResolveCase {
    const char* given;
    const char* resolved;
};

// Names below the tree's root, as the system would give them.
const std::vector<ResolveCase> kResolveCases = {
    {"Examples/Example.dck", "Examples/Example.dck"},
    {"EXAMPLES\\EXAMPLE.DCK", "Examples/Example.dck"},
    {"examples/example.DCK", "Examples/Example.dck"},
    {"EXAMPLES\\SUB DIR/DATA.txt", "Examples/Sub Dir/Data.TXT"},
    {"EXAMPLES\\\\EXAMPLE.DCK", "Examples/Example.dck"},
    {"EXAMPLES//\\EXAMPLE.DCK", "Examples/Example.dck"},
    {"EXAMPLES\\", "Examples"},
    {"EXAMPLES\\NEW.DCK", "Examples/NEW.DCK"},
    {"EXAMPLES\\MISSING\\SUB DIR\\X.DCK", "Examples/MISSING/SUB DIR/X.DCK"},
    {"EXAMPLES\\.\\EXAMPLE.DCK", "Examples/./Example.dck"},
    {"EXAMPLES\\..\\RUNS.OLD\\DECK.DCK", "Examples/../Runs.Old/Deck.dck"},
    {"RUNS.OLD\\DECK.LST", "Runs.Old/DECK.LST"},
    {"CASE\\A", "Case/A"},
    {"case\\a", "Case/a"},
    {"CASE\\B", "Case/b"},
    {"CASE\\a\\x", "Case/a/x"},
};

} // namespace

TEST_F(FileNames, ResolvesAbsoluteNames)
{
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(resolvePath(root() + "/" + c.given), root() + "/" + c.resolved);
        // The root's own slashes are turned into backslashes too, so the resolver has to convert
        // every separator, not only those below the root.
        EXPECT_EQ(resolvePath(backslashes(root()) + "\\" + c.given), root() + "/" + c.resolved);
    }
}

TEST_F(FileNames, ResolvesRelativeToTheCurrentDirectory)
{
    ASSERT_EQ(chdir(root().c_str()), 0);
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(resolvePath(c.given), c.resolved);
        // A leading '.\' comes back as './', so a relative name stays relative instead of being
        // made absolute.
        EXPECT_EQ(resolvePath(std::string(".\\") + c.given), std::string("./") + c.resolved);
    }
}

TEST_F(FileNames, ResolvesAWholeUpperCasedPath)
{
    // The system upper-cases whole paths, the folders above ours included.
    const std::string given = backslashes(upper(root())) + "\\EXAMPLES\\SUB DIR\\DATA.TXT";
    const std::string resolved = resolvePath(given);
    EXPECT_EQ(resolved, root() + "/Examples/Sub Dir/Data.TXT");
    // Reading through the result shows that it names the real file and is not just a plausible
    // string.
    EXPECT_EQ(readAll(resolved), "data");
}

TEST_F(FileNames, RootsAndEmptyNames)
{
    // Any run of separators on its own is the root. The empty name stays empty, and '.' is kept
    // rather than expanded to the current directory.
    EXPECT_EQ(resolvePath("\\"), "/");
    EXPECT_EQ(resolvePath("/"), "/");
    EXPECT_EQ(resolvePath("\\\\/"), "/");
    EXPECT_EQ(resolvePath(""), "");
    EXPECT_EQ(resolvePath("."), ".");
}

TEST_F(FileNames, SeveralCaseMatchesTakeTheFirstListed)
{
    // Neither aB nor Ab is spelt like AB, so the resolver must pick among folded matches, and it
    // takes the first one listed. The expectation therefore comes from readdir order. AB.x only
    // shares a prefix and must not be chosen.
    tmp_.write("Multi/aB", "1");
    tmp_.write("Multi/Ab", "2");
    tmp_.write("Multi/AB.x", "3");
    std::string first;
    for (const std::string& n : directoryOrder(root() + "/Multi"))
        if (n == "aB" || n == "Ab") {
            first = n;
            break;
        }
    // Without this, a listing that lacked both names would turn the expectation into the folder
    // path itself.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(resolvePath(root() + "/MULTI/AB"), root() + "/Multi/" + first);
}

TEST(FileNameParts, Table)
{
    struct Case {
        const char* name;
        std::size_t start;
        const char* part;
        const char* folder;
        const char* base;
        const char* ext;
    };
    // fileNameStart is the index just past the last separator of either kind. folderPart drops
    // that separator and any run before it, and a lone leading separator gives "/", even when it
    // is a backslash. baseName strips only the last extension and keeps the given separators. The
    // extension begins at the last dot of the file part, so a dotted folder such as RUNS.OLD
    // contributes none, and a trailing dot is an extension on its own.
    const std::vector<Case> cases = {
        {"C:\\RUNS.OLD\\DECK.DCK", 12, "DECK.DCK", "C:\\RUNS.OLD", "C:\\RUNS.OLD\\DECK", ".DCK"},
        {"RUNS.OLD\\DECK", 9, "DECK", "RUNS.OLD", "RUNS.OLD\\DECK", ""},
        {"DECK.DCK.BAK", 0, "DECK.DCK.BAK", "", "DECK", ".BAK"},
        {"DECK", 0, "DECK", "", "DECK", ""},
        {"/X", 1, "X", "/", "/X", ""},
        {"\\X.Y", 1, "X.Y", "/", "\\X", ".Y"},
        {"A/B\\C.O1", 4, "C.O1", "A/B", "A/B\\C", ".O1"},
        {"A\\\\B.TXT", 3, "B.TXT", "A", "A\\\\B", ".TXT"},
        {"DIR\\", 4, "", "DIR", "DIR\\", ""},
        {"DECK.", 0, "DECK.", "", "DECK", "."},
        {"", 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileNameStart(c.name), c.start);
        EXPECT_EQ(fileNamePart(c.name), c.part);
        EXPECT_EQ(folderPart(c.name), c.folder);
        EXPECT_EQ(baseName(c.name), c.base);
        EXPECT_EQ(fileExtension(c.name), c.ext);
    }
}

TEST(UpperExtensions, Table)
{
    // The extension is taken from the last component only, cut to a dot plus three characters
    // (.dckx gives .DCK), and upper-cased in ASCII only, so a byte such as \xe9 keeps its value.
    const struct {
        const char* name;
        const char* ext;
    } cases[] = {
        {"deck.Dck", ".DCK"},
        {"C:\\RUNS.OLD\\deck.dckx", ".DCK"},   // dotted folder, long extension
        {"C:\\RUNS.DCK\\NOTES", ""},
        {"/runs/pump.v2.qldx", ".QLD"},
        {"m.fo", ".FO"},
        {"noext", ""},
        {"deck.", "."},
        {"a.d\xe9k", ".D\xe9K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperExtension(c.name), c.ext) << c.name;
}

TEST(ProgramNames, Table)
{
    struct Case {
        const char* name;
        const char* program;
        const char* library;
    };
    // programFileName drops only a .exe or .dll extension, in any case, and only from the last
    // component. libraryFileName puts "lib" before the file part and ".so" after it. A .dll
    // extension is replaced, but .exe stays inside the name, so X.exe gives libX.exe.so while
    // X.DLL gives libX.so. A file part that is only ".exe" is kept whole.
    const std::vector<Case> cases = {
        {"MORVEX32.exe", "MORVEX32", "libMORVEX32.exe.so"},
        {"C:\\TOOLS\\MORVEX32.EXE", "C:\\TOOLS\\MORVEX32", "C:\\TOOLS\\libMORVEX32.EXE.so"},
        {"MVXLIB32.DLL", "MVXLIB32", "libMVXLIB32.so"},
        {"/opt/mvx/MvxLib32.Dll", "/opt/mvx/MvxLib32", "/opt/mvx/libMvxLib32.so"},
        {"KERNEL\\MVXLIB32", "KERNEL\\MVXLIB32", "KERNEL\\libMVXLIB32.so"},
        {"NOTES.TXT", "NOTES.TXT", "libNOTES.TXT.so"},
        {"TOOLS.EXE\\PROG", "TOOLS.EXE\\PROG", "TOOLS.EXE\\libPROG.so"},
        {"DIR\\.exe", "DIR\\.exe", "DIR\\lib.exe.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(programFileName(c.name), c.program);
        EXPECT_EQ(libraryFileName(c.name), c.library);
    }
}

TEST_F(FileNames, ReadableFilesAndFolders)
{
    // The named pipe is an entry that exists but is neither a regular file nor a folder, and it
    // must count as neither, like /dev/null. Opening a FIFO for reading waits for a writer, so any
    // check that opened it could block the test.
    ASSERT_EQ(mkfifo((root() + "/Examples/Pipe").c_str(), 0600), 0);
    struct Case {
        std::string name;
        bool file;
        bool folder;
    };
    const std::vector<Case> cases = {
        {root() + "\\EXAMPLES\\EXAMPLE.DCK", true, false},
        {root() + "/Examples/Example.dck", true, false},
        {root() + "\\EXAMPLES", false, true},
        {root() + "\\EXAMPLES\\MISSING.DCK", false, false},
        {root() + "\\EXAMPLES\\PIPE", false, false},
        {"/dev/null", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isReadableFile(c.name), c.file);
        EXPECT_EQ(isDirectory(c.name), c.folder);
    }
}

TEST_F(FileNames, UnreadableFileIsNotReadable)
{
    const std::string p = root() + "/Examples/Example.dck";
    // The mode-0 check runs through runUnprivileged, because a process with elevated rights could
    // still read the file.
    mvx::test::runUnprivileged({root()}, [&] {
        ASSERT_TRUE(isReadableFile(p));
        ASSERT_EQ(chmod(p.c_str(), 0), 0);
        EXPECT_FALSE(isReadableFile(p));
    });
}

TEST(Wildcards, Table)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // '*' matches any run, the empty one included, and '?' matches exactly one character. A
    // leading dot gets no special treatment, and only ASCII letters fold. The row of forty a's
    // with many stars and no B fails only after every placement of the stars is ruled out, which a
    // plain backtracking matcher does in time that grows very fast.
    const std::vector<Case> cases = {
        {"*.DCK", "deck.dck", true},
        {"*.DCK", "deck.dckx", false},
        {"*.DCK", ".dck", true},
        {"?.TXT", "a.txt", true},
        {"?.TXT", "ab.txt", false},
        {"?.TXT", ".txt", false},
        {"DECK?", "DECK", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"A*B*C", "aXXbYYc", true},
        {"A*B*C", "aXXbYYcD", false},
        {"*A*A*A*A*B", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"**a", "a", true},
        {"*.idx", "PROJ.IDX", true},
        {"\xE9*", "\xC9x", false},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match);
    }
}

TEST_F(FileNames, FindFilesListsRegularFilesOnly)
{
    tmp_.write("Find/A.DCK", "");
    tmp_.write("Find/b.dck", "");
    tmp_.write("Find/c.txt", "");
    tmp_.write("Find/d.dck.bak", "");
    // A folder, a pipe and a symlink all match *.DCK. Only the link, which points to a regular
    // file, may be listed, along with the two real files; d.dck.bak does not match.
    tmp_.mkdir("Find/Sub.dck");
    ASSERT_EQ(mkfifo((root() + "/Find/pipe.dck").c_str(), 0600), 0);
    ASSERT_EQ(symlink("A.DCK", (root() + "/Find/link.dck").c_str()), 0);

    const std::vector<std::string> expected = {"A.DCK", "b.dck", "link.dck"};
    const auto found = findFiles(root() + "\\FIND", "*.DCK");
    EXPECT_EQ(sorted(found), expected);
    std::vector<std::string> listed;
    for (const auto& n : directoryOrder(root() + "/Find"))
        if (std::find(expected.begin(), expected.end(), n) != expected.end())
            listed.push_back(n);
    // Found names come back in directory order, not sorted. This is checked by filtering the raw
    // listing down to the expected names.
    EXPECT_EQ(found, listed);

    // The pattern is folded against names, and each name comes back in its on-disk spelling.
    EXPECT_EQ(findFiles(root() + "/Find", "C.*"), (std::vector<std::string>{"c.txt"}));
    EXPECT_TRUE(findFiles(root() + "/Find", "*.LST").empty());
    EXPECT_TRUE(findFiles(root() + "/Nowhere", "*").empty());

    ASSERT_TRUE(setCurrentDir(root() + "\\FIND"));
    // An empty folder name stands for the current directory.
    EXPECT_EQ(sorted(findFiles("", "*.dck")), expected);
}

TEST_F(FileNames, CurrentDirectory)
{
    // setCurrentDir resolves its argument the way resolvePath does, so an upper-cased, backslashed
    // path still reaches the real folder.
    ASSERT_TRUE(setCurrentDir(backslashes(upper(root())) + "\\EXAMPLES\\SUB DIR"));
    EXPECT_EQ(currentDir(), realPath(root() + "/Examples/Sub Dir"));
    ASSERT_TRUE(setCurrentDir(".."));
    EXPECT_EQ(currentDir(), realPath(root() + "/Examples"));
    // Neither a missing folder nor an empty name changes the directory, which the last check
    // confirms.
    EXPECT_FALSE(setCurrentDir(root() + "/NOWHERE"));
    EXPECT_FALSE(setCurrentDir(""));
    EXPECT_EQ(currentDir(), realPath(root() + "/Examples"));
}

TEST_F(FileNames, Remove)
{
    EXPECT_TRUE(removeFile(root() + "\\EXAMPLES\\EXAMPLE.DCK"));
    EXPECT_FALSE(isReadableFile(root() + "/Examples/Example.dck"));
    EXPECT_FALSE(removeFile(root() + "\\EXAMPLES\\EXAMPLE.DCK"));
    EXPECT_FALSE(removeFile(root() + "\\EXAMPLES"));  // a folder is not a file
    EXPECT_FALSE(removeFile(""));
}

TEST_F(FileNames, ExactSpellingWinsAndAnEmptyTwinGivesWay)
{
    // Two files in twins differ only in case. The folders runs and RUNS differ only in case, and
    // only runs holds a deck; the same holds for cc/dist and cc/DIST.
    tmp_.write("twins/deck.dck", "1");
    tmp_.write("twins/DECK.DCK", "99");
    tmp_.write("runs/deck.dck", "run");
    tmp_.mkdir("RUNS");
    tmp_.write("cc/dist/MVXSHELL.DFT", "dft");
    tmp_.mkdir("cc/DIST");
    const ResolveCase cases[] = {
        {"twins/deck.dck", "twins/deck.dck"},
        {"twins/DECK.DCK", "twins/DECK.DCK"},
        // Exact spellings that lead nowhere give way to one that finds it.
        {"RUNS/DECK.DCK", "runs/deck.dck"},
        {"runs/deck.dck", "runs/deck.dck"},
        {"CC/DIST/MVXSHELL.DFT", "cc/dist/MVXSHELL.DFT"},
        {"cc/DIST/mvxshell.dft", "cc/dist/MVXSHELL.DFT"},
        // A new name stays in the folder spelt as given.
        {"RUNS/NEW.LST", "RUNS/NEW.LST"},
        {"cc/DIST", "cc/DIST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(resolvePath(root() + "/" + c.given), root() + "/" + c.resolved);
    }
}

TEST(AbsoluteNames, Table)
{
    // A relative name is joined to the base with its backslashes turned into slashes. A leading
    // './' is dropped, '..' is kept, and a base's trailing slash is not doubled. A name that
    // starts with a separator or a drive letter keeps everything but its separator style. Bytes
    // are carried over unchanged, and an empty name stays empty.
    const struct {
        const char* name;
        const char* base;
        const char* absolute;
    } cases[] = {
        {"deck.dck", "/start", "/start/deck.dck"},
        {"./examples/EXAMPLE.DCK", "/start", "/start/examples/EXAMPLE.DCK"},
        {"sub\\a.dck", "/start", "/start/sub/a.dck"},
        {"../x.dck", "/start/", "/start/../x.dck"},
        {".", "/start", "/start"},
        {"/abs/Deck.dck", "/start", "/abs/Deck.dck"},
        {"\\ABS\\DECK.DCK", "/start", "/ABS/DECK.DCK"},
        {"C:\\RUNS\\A.DCK", "/start", "C:/RUNS/A.DCK"},
        {"\xd0\xb4.dck", "/\xc3\x9c", "/\xc3\x9c/\xd0\xb4.dck"},
        {"", "/start", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(absoluteName(c.name, c.base), c.absolute) << c.name;
}

TEST(JoinNames, Table)
{
    // A separator is added only when the folder is non-empty and does not already end in one of
    // either kind. The folder's own separators are left alone.
    EXPECT_EQ(joinName("/opt/mvx", "MVXSHELL.DFT"), "/opt/mvx/MVXSHELL.DFT");
    EXPECT_EQ(joinName("/opt/mvx/", "MVXSHELL.DFT"), "/opt/mvx/MVXSHELL.DFT");
    EXPECT_EQ(joinName("C:\\MVX\\", "A"), "C:\\MVX\\A");
    EXPECT_EQ(joinName("/", "A"), "/A");
    EXPECT_EQ(joinName("", "A"), "A");
}

TEST_F(FileNames, DisplayNamesAreResolvedWithSlashes)
{
    // A display name is the resolved path with slashes. A last part that does not exist keeps its
    // given spelling, and a relative name is made absolute from the current directory, hence the
    // realPath comparison.
    EXPECT_EQ(displayName(backslashes(upper(root())) + "\\EXAMPLES\\SUB DIR\\DATA.TXT"),
              root() + "/Examples/Sub Dir/Data.TXT");
    EXPECT_EQ(displayName(backslashes(upper(root())) + "\\EXAMPLES\\MVXSHELL.HLP"), root() + "/Examples/MVXSHELL.HLP");
    ASSERT_EQ(chdir(root().c_str()), 0);
    EXPECT_EQ(displayName("EXAMPLES\\EXAMPLE.DCK"), realPath(root()) + "/Examples/Example.dck");
    // The empty name stays empty and is not turned into the current directory.
    EXPECT_EQ(displayName(""), "");
}
