/*
 * Checks the file and line utilities on a POSIX system. splitLines is the reference: forEachLine,
 * forEachFileLine, readFirstLine and readTextLines must give the same lines, with optional cutting
 * of long lines. Names given with backslashes or in another letter case resolve to existing files
 * and folders. writeFileAtomic must replace contents without leaving temporary files and keep the
 * old file on every failure. It must also refuse non-regular targets, write through symbolic
 * links, keep hard links whole, and rewrite in place where no new file can be made.
 */
#include "platform/core/textlines.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/lockedfolder.h"
#include "tests/support/tempdir.h"

using namespace mvx;

namespace {

using Lines = std::vector<std::string>;

// Returns the sorted names in folder, without . and ..; a folder that can't be opened gives an
// empty list. Tests compare listings to show that no temporary file was left behind.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes 4096 bytes to `target` while a file-size limit of 16 bytes makes
// the write itself fail part way.
bool WriteUnderSizeLimit(const std::string& target, std::string* error)
{
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return true;   // reported by the caller as an unexpected success
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process. The limit is restored before the old handler, so no over-limit write can happen
    // once the signal is live again.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    bool written = true;
    // If the limit can't be lowered, written stays true and the caller's EXPECT_FALSE reports it.
    if (setrlimit(RLIMIT_FSIZE, &small) == 0) {
        written = writeFileAtomic(target, std::string(4096, 'n'), error);
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    signal(SIGXFSZ, oldHandler);
    return written;
}

} // namespace

TEST(SplitLines, LineEnds)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    // Only LF ends a line, and only a CR directly before it is dropped; a final line end makes no
    // empty last line, and empty input gives no lines at all.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"no line end", "a", {"a"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"mixed, last without end", "a\nb\r\nc", {"a", "b", "c"}},
        {"lone CR stays", "a\rb\n", {"a\rb"}},
        {"CR at the very end stays", "a\r", {"a\r"}},
        {"only the CR before LF goes", "a\r\r\n", {"a\r"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"NUL and high bytes kept", std::string("\0\xFF\r\n", 4), {std::string("\0\xFF", 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitLines(c.bytes), c.lines);
    }
}

TEST(SplitLines, CutsLongLines)
{
    const std::string exact(255, 'x');
    const std::string longer = std::string(255, 'y') + "tail";
    // The cut keeps the first n bytes of a line and drops the rest rather than starting a new
    // line: 255 'y' plus "tail" gives 255 'y', and a cut of 0 turns "abc" into one empty line.
    EXPECT_EQ(splitLines(exact + "\r\n" + longer + "\r\nz", kShortStrMax), (Lines{exact, std::string(255, 'y'), "z"}));
    EXPECT_EQ(splitLines("abcdef\r\nab\n", 3), (Lines{"abc", "ab"}));
    EXPECT_EQ(splitLines("abc\r\n", 0), (Lines{""}));
}

TEST(FileLines, StreamedLinesAreTheLinesSplitLinesGives)
{
    TempDir tmp;
    // Lines across the reader's 64 KB blocks, and a CR LF just past a cut.
    const std::string wide(70000, 'w');
    const std::vector<std::string> texts = {
        "", "a", "a\r\nb\r\n", "a\nb\r\nc", "a\rb\n", "a\r", "a\r\r\n", "\n\r\n\n",
        std::string("\0\xFF\r\n", 4), wide + "\r\n" + wide + "\ntail", std::string(65535, 'c') + "\r\nx",
        std::string(255, 'e') + "\r\n" + std::string(256, 'f') + "\r\n",
    };
    // Each text is read with no cut, with the 255-byte cut, with a small cut and with a zero cut;
    // the callbacks return true to keep reading.
    for (const std::size_t cut : {kNoCut, kShortStrMax, std::size_t(3), std::size_t(0)}) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE("text " + std::to_string(i) + ", cut " + std::to_string(cut));
            const std::string file = tmp.write("t" + std::to_string(i), texts[i]);
            Lines streamed, spanned;
            EXPECT_TRUE(forEachFileLine(file, [&](std::string_view l) { streamed.emplace_back(l); return true; }, cut));
            forEachLine(texts[i], [&](std::string_view l) { spanned.emplace_back(l); return true; }, cut);
            EXPECT_EQ(streamed, splitLines(texts[i], cut));
            EXPECT_EQ(spanned, splitLines(texts[i], cut));
        }
    }
    EXPECT_FALSE(forEachFileLine(tmp.file("missing"), [](std::string_view) { return true; }, kNoCut));
}

// A sparse file far larger than memory: only a reader that stops where the
// first line ends can answer at all.
TEST(FileLines, TheFirstLineIsReadWithoutTheRest)
{
    TempDir tmp;
    const std::string huge = tmp.write("HUGE.TXT", "*qeldar\r\nnext\r\n");
    // truncate extends the file to 2^40 bytes, nearly all of it a zero-filled hole after the two
    // lines.
    ASSERT_EQ(truncate(huge.c_str(), off_t(1) << 40), 0);
    EXPECT_EQ(readFirstLine(huge), "*qeldar");
    int seen = 0;
    // The callback returns false on the second line; stopping there is not a failure, so
    // forEachFileLine still returns true, having seen exactly two lines.
    EXPECT_TRUE(forEachFileLine(huge, [&](std::string_view) { return ++seen < 2; }, kShortStrMax));
    EXPECT_EQ(seen, 2);
}

TEST(FileLines, FirstLine)
{
    TempDir tmp;
    tmp.mkdir("Folder");
    struct Case {
        const char* what;
        std::optional<std::string> bytes;   // none: the name is not a file
        std::optional<std::string> line;
    };
    // readFirstLine cuts at 255 bytes; an empty file gives an empty line, while a folder or a
    // missing name gives nullopt. The 254- and 255-byte cases check that the CR before LF is
    // dropped right at the cut.
    const std::vector<Case> cases = {
        {"empty file", "", ""},
        {"CR LF", "*QELDAR\r\nrest", "*QELDAR"},
        {"LF, no end", "one", "one"},
        {"cut at 255", std::string(300, 'x') + "\r\n", std::string(255, 'x')},
        {"254 and CR LF", std::string(254, 'y') + "\r\nz", std::string(254, 'y')},
        {"255 and CR LF", std::string(255, 'y') + "\r\nz", std::string(255, 'y')},
        {"lone CR kept", "a\rb\nc", "a\rb"},
        {"not a file", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.bytes ? tmp.write("f.txt", *c.bytes) : tmp.file("FOLDER");
        EXPECT_EQ(readFirstLine(name), c.line);
        if (c.bytes) {
            EXPECT_EQ(std::string(firstLine(*c.bytes)), *c.line);
        }
    }
    EXPECT_EQ(readFirstLine(tmp.file("missing")), std::nullopt);
}

TEST(JoinLines, WritesCrLf)
{
    EXPECT_EQ(joinLinesCrlf({}), "");
    EXPECT_EQ(joinLinesCrlf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // A line ending in CR survives the round trip, since splitLines drops only the one CR directly
    // before each LF.
    EXPECT_EQ(splitLines(joinLinesCrlf({"a", "", "b\r"})), (Lines{"a", "", "b\r"}));
}

TEST(ReadFile, ResolvesTheSystemName)
{
    TempDir tmp;
    const std::string bytes("line 1\r\nline\xE9 2\n\0end", 20);
    tmp.write("Runs/Deck.dck", bytes);
    // The file was written as Runs/Deck.dck; backslashes and other letter cases must resolve to
    // it, and its embedded NUL and 0xE9 bytes come back unchanged.
    EXPECT_EQ(readFileBytes(tmp.path() + "\\RUNS\\DECK.DCK"), bytes);
    EXPECT_EQ(readTextLines(tmp.path() + "/runs/deck.dck"), (Lines{"line 1", "line\xE9 2", std::string("\0end", 4)}));
    EXPECT_EQ(readTextLines(tmp.path() + "/runs/deck.dck", 4), (Lines{"line", "line", std::string("\0end", 4)}));
}

TEST(ReadFile, RefusesWhatIsNotAFile)
{
    TempDir tmp;
    tmp.mkdir("Folder");
    ASSERT_EQ(mkfifo(tmp.file("pipe").c_str(), 0600), 0);
    // A missing name, a folder, a FIFO and the empty name all give no value.
    for (const std::string& name : {tmp.file("missing"), tmp.file("FOLDER"), tmp.file("pipe"), std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readFileBytes(name).has_value());
        EXPECT_FALSE(readTextLines(name).has_value());
    }
}

TEST(WriteFileAtomic, CreatesAndReplaces)
{
    TempDir tmp;
    tmp.mkdir("Sub");
    std::string error;
    // A new file lands in the resolved folder under the name given.
    ASSERT_TRUE(writeFileAtomic(tmp.path() + "\\SUB\\NEW.TXT", "one", &error)) << error;
    EXPECT_EQ(readAll(tmp.file("Sub/NEW.TXT")), "one");

    const std::string old = tmp.write("Sub/deck.dck", "old");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    // Replacing through another letter case of the name keeps the existing entry's name, deck.dck,
    // and its 0640 mode bits, as the stat and listing below check.
    ASSERT_TRUE(writeTextLinesAtomic(tmp.path() + "/SUB/DECK.DCK", {"a", "b"}, &error)) << error;
    EXPECT_EQ(readAll(old), "a\r\nb\r\n");
    struct stat st;
    ASSERT_EQ(stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesOf(tmp.file("Sub")), (std::vector<std::string>{"NEW.TXT", "deck.dck"}));

    // Empty content is allowed and leaves an empty file.
    ASSERT_TRUE(writeFileAtomic(old, "", &error)) << error;
    EXPECT_EQ(readAll(old), "");
}

TEST(WriteFileAtomic, FailureLeavesTheOldFileAndNoTemporary)
{
    TempDir tmp;
    tmp.write("Folder/inside.txt", "keep");
    tmp.write("Folder/deck.dck", "old deck");
    struct Case {
        const char* what;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"target is a folder", tmp.path() + "/FOLDER"},
        {"folder missing", tmp.path() + "/NOWHERE/deck.dck"},
        {"target's folder is a file", tmp.path() + "/Folder/deck.dck/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Each failure must set a message and leave both listings and the old deck unchanged, so
        // no temporary file may remain.
        EXPECT_FALSE(writeFileAtomic(c.target, "new", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(entriesOf(tmp.path()), (std::vector<std::string>{"Folder"}));
        EXPECT_EQ(entriesOf(tmp.file("Folder")), (std::vector<std::string>{"deck.dck", "inside.txt"}));
        EXPECT_EQ(readAll(tmp.file("Folder/deck.dck")), "old deck");
    }
    // The error pointer may be left out.
    EXPECT_FALSE(writeFileAtomic("", "x"));
}

TEST(WriteFileAtomic, FailedWriteLeavesTheOldFile)
{
    TempDir tmp;
    const std::string target = tmp.write("deck.dck", "old deck");
    std::string error;
    const bool written = WriteUnderSizeLimit(target, &error);

    // The write fails part way through; the old content and a listing with no temporary file must
    // remain.
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("write"), std::string::npos) << error;
    EXPECT_EQ(readAll(target), "old deck");
    EXPECT_EQ(entriesOf(tmp.path()), (std::vector<std::string>{"deck.dck"}));
}

TEST(WriteFileAtomic, RefusesATargetThatIsNotARegularFile)
{
    TempDir tmp;
    const std::string fifo = tmp.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = tmp.file("null");
    // Making a character device usually needs privileges, so that case is added only when mknod
    // succeeds.
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string socketName = tmp.file("sock");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path has a fixed size; addr was zeroed, so the copied path stays NUL-terminated.
    ASSERT_LT(socketName.size(), sizeof addr.sun_path);
    std::copy(socketName.begin(), socketName.end(), addr.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    tmp.mkdir("Folder");
    ASSERT_EQ(symlink("pipe", tmp.file("deck.dck").c_str()), 0);
    ASSERT_EQ(symlink("deck.dck", tmp.file("chain.dck").c_str()), 0);
    ASSERT_EQ(symlink("loop2.dck", tmp.file("loop1.dck").c_str()), 0);
    ASSERT_EQ(symlink("loop1.dck", tmp.file("loop2.dck").c_str()), 0);
    struct Case {
        std::string given, refused, kind;
        mode_t type;
    };
    // refused is the name the error must report. It is the FIFO itself for the links to it and for
    // the backslash, upper-case chain, and empty for the loop, where only the tail of the message
    // is checked.
    std::vector<Case> cases = {
        {fifo, fifo, "a FIFO (named pipe)", S_IFIFO},
        {tmp.file("deck.dck"), fifo, "a FIFO (named pipe)", S_IFIFO},
        {tmp.path() + "\\CHAIN.DCK", fifo, "a FIFO (named pipe)", S_IFIFO},
        {tmp.file("Folder"), tmp.file("Folder"), "a folder", S_IFDIR},
        {socketName, socketName, "a socket", S_IFSOCK},
        {tmp.file("loop1.dck"), "", "a loop of symbolic links", S_IFLNK},
    };
    if (haveDevice)
        cases.push_back({device, device, "a character device", S_IFCHR});
    const std::vector<std::string> before = entriesOf(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string error;
        EXPECT_FALSE(writeFileAtomic(c.given, "new", &error));
        if (c.refused.empty())
            EXPECT_NE(error.find(" is a loop of symbolic links, not a regular file"), std::string::npos) << error;
        else
            EXPECT_EQ(error, c.refused + " is " + c.kind + ", not a regular file");
        struct stat st;
        // lstat shows that each refused object kept its type, so nothing was replaced or removed.
        ASSERT_EQ(lstat((c.refused.empty() ? c.given : c.refused).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(entriesOf(tmp.path()), before);
    }
    // The link to the FIFO is still a link.
    struct stat st;
    ASSERT_EQ(lstat(tmp.file("deck.dck").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(notRegularFileKind(tmp.file("missing")), std::nullopt);
    EXPECT_EQ(notRegularFileKind(tmp.write("plain.txt", "x")), std::nullopt);
    close(sock);
}

TEST(WriteFileAtomic, FollowsSymbolicLinksToTheRealFile)
{
    TempDir tmp;
    const std::string real = tmp.write("real/deck.dck", "old");
    tmp.mkdir("links");
    const struct {
        const char* what;
        std::string link, target;
    } cases[] = {
        {"absolute link", tmp.file("abs.dck"), real},
        {"relative link", tmp.file("links/rel.dck"), "../real/deck.dck"},
        {"link to a link", tmp.file("links/chain.dck"), "rel.dck"},
    };
    for (const auto& c : cases)
        ASSERT_EQ(symlink(c.target.c_str(), c.link.c_str()), 0) << c.what;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("new through ") + c.what;
        // Relative link targets resolve against the link's own folder, so the chain's rel.dck
        // means links/rel.dck. Each write must leave the link a link and change only the real
        // file.
        ASSERT_TRUE(writeFileAtomic(c.link, text));
        struct stat st;
        ASSERT_EQ(lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(readAll(real), text);
    }
    EXPECT_EQ(entriesOf(tmp.file("real")), (std::vector<std::string>{"deck.dck"}));
}

TEST(WriteFileAtomic, KeepsAHardLinkedFileWhole)
{
    TempDir tmp;
    const std::string deck = tmp.write("deck.dck", "a much longer old text than the new one");
    const std::string other = tmp.file("other.dck");
    ASSERT_EQ(link(deck.c_str(), other.c_str()), 0);
    for (const std::string text : {"short", "and now a text longer than any before it"}) {
        // other.dck sees the new text and the link count stays 2, which holds only if the existing
        // file is rewritten; renaming a new file over deck.dck would leave other.dck with the old
        // text and a count of 1. Shorter then longer texts check both shrinking and growth.
        ASSERT_TRUE(writeFileAtomic(deck, text));
        EXPECT_EQ(readAll(other), text);
        struct stat st;
        ASSERT_EQ(stat(deck.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u);
    }
    EXPECT_EQ(entriesOf(tmp.path()), (std::vector<std::string>{"deck.dck", "other.dck"}));
}

TEST(WriteFileAtomic, RewritesInPlaceWhereNoTemporaryFileCanBeMade)
{
    TempDir tmp;
    const std::string deck = tmp.write("locked/deck.dck", "old deck");
    const LockedFolder locked(tmp.file("locked"));
    // Where the test user can still create files in the folder, the locked case can't be set up.
    if (!locked.locked())
        GTEST_SKIP() << "this file system lets the test user create files in any folder";
    // With no temporary file possible, the deck is rewritten in place, both longer and shorter
    // than before.
    std::string error;
    EXPECT_TRUE(writeFileAtomic(deck, "new deck, longer than the old", &error)) << error;
    EXPECT_EQ(readAll(deck), "new deck, longer than the old");
    EXPECT_TRUE(writeFileAtomic(deck, "short", &error)) << error;
    EXPECT_EQ(readAll(deck), "short");
    // A new file cannot be made there: reported, nothing made.
    EXPECT_FALSE(writeFileAtomic(tmp.file("locked/new.dck"), "x", &error));
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
    EXPECT_EQ(entriesOf(tmp.file("locked")), (std::vector<std::string>{"deck.dck"}));
}

TEST(WriteFileAtomic, FailedRewriteInPlaceLeavesTheOldContent)
{
    TempDir tmp;
    const std::string deck = tmp.write("deck.dck", "old deck");
    const std::string other = tmp.file("other.dck");
    // The hard link sends the write to the existing file itself, as KeepsAHardLinkedFileWhole
    // requires, so this covers a failure part way through an in-place rewrite; both names must
    // keep the old text.
    ASSERT_EQ(link(deck.c_str(), other.c_str()), 0);
    std::string error;
    const bool written = WriteUnderSizeLimit(deck, &error);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("write"), std::string::npos) << error;
    EXPECT_EQ(readAll(deck), "old deck");
    EXPECT_EQ(readAll(other), "old deck");
}
