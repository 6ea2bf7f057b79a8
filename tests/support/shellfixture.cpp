/*
 * Builds the byte files the shell tests need and sets up the main-window fixture. SetUp saves the
 * current directory, writes a minimal MVXSHELL.DFT into a fresh program folder and starts the
 * window on it. TearDown removes the dialog-script variables that hostAnswers may have set and
 * restores the directory. DistRunHostTest adds the program directory's run host on top of that
 * setup.
 */
#include "tests/support/shellfixture.h"

#include <cstdint>
#include <cstdlib>

#include "platform/core/filenames.h"
#include "shell/lib1.h"

std::string MinimalDft()
{
    std::string dft(5452, '\0');
    dft[0] = 1;        // UnitSystem
    dft[4116] = 5;     // link entry count
    return dft;
}

std::string TinyBmp()
{
    std::string b = {'B', 'M'};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    // File header: a total size of 62 (a 14-byte header, a 40-byte info header and 8 pixel bytes),
    // two reserved words, and pixels starting at offset 54.
    u32(14 + 40 + 8); u16(0); u16(0); u32(14 + 40);
    // Info header: 2 x 1 pixels, one plane, 24 bits, no compression, and 8 image bytes, which are
    // two 3-byte pixels padded to a 4-byte row.
    u32(40); u32(2); u32(1); u16(1); u16(24); u32(0); u32(8); u32(2835); u32(2835); u32(0); u32(0);
    b.append("\x00\x00\xff\xff\xff\xff\x00\x00", 8);
    return b;
}

void ShellWindowTest::SetUp()
{
    savedDir_ = mvx::currentDir();
    prog_.write("MVXSHELL.DFT", MinimalDft());
    // The system upper-cases its program directory; the file layer finds
    // the real folder.
    w_.state().ProgramDir = UpperStr(prog_.path());
    ASSERT_TRUE(w_.FormCreate());
}

void ShellWindowTest::TearDown()
{
    unsetenv("MVX_DIALOG_SCRIPT");
    unsetenv("MVX_DIALOG_LOG");
    mvx::setCurrentDir(savedDir_);
}

void ShellWindowTest::hostAnswers(const std::string& answers)
{
    // Setting the variable again overwrites any earlier script, so the last call wins.
    setenv("MVX_DIALOG_SCRIPT", host_.write("host-script", answers).c_str(), 1);
    setenv("MVX_DIALOG_LOG", hostLogFile().c_str(), 1);
}

void DistRunHostTest::SetUp()
{
    ShellWindowTest::SetUp();
    useDistRunHost();
}

void ShellWindowTest::useDistRunHost()
{
    w_.state().SetupPaths.ToolDirs[tdMORVEX] = distDir();
}

std::string ShellWindowTest::hostLog() const
{
    return readAll(hostLogFile());
}

QList<TMdiChild*> ShellWindowTest::ofKind(int kind) const
{
    QList<TMdiChild*> out;
    for (TMdiChild* c : w_.mdiChildren())
        if (c->isKind(kind))
            out << c;
    return out;
}
