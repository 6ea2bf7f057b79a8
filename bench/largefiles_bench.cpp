// Large ordinary files through the readers that once held them whole: each
// case runs in a process of its own (so its peak memory is its own), three
// times; the figures are the medians.  Runs on the offscreen platform.
//   editor: 5 MB of empty lines, and one line of 10 MB, opened in an editor
//           window: time to the first screen, peak memory, memory the text
//           takes (target: under 1 s, at most 4 x size + 16 bytes a line)
//   dispatch: a 1 GB listing opened through the shell's dispatcher, against
//           the same listing in a viewer window alone (target: at most 64 MB
//           above the viewer's own peak)
//   ini:    MVXSHELL.INI of 5 million empty lines read at start
//   kernel: a deck of 100 000 equations read and built by the stand-in
//           kernel (target: at most 1 KB an equation)
//   diagram: a 25 MB metafile of six 1-bit 5 792 x 5 792 bitmaps shown in
//           a diagram window (target: at most 4 x the file held while shown)
//   bitmap: a 1 x 1 bitmap at the head of a file of 1 GB against the same
//           bitmap in a file of its own: shown in a diagram window, as a
//           project index's preview, and copied by the diagram's Save as
//           (target: the same time and peak whatever the file's size)
// Arguments: none for every case, or case names.
#include <QApplication>
#include <QElapsedTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "bench/benchhost.h"
#include "bench/benchprocess.h"
#include "kernel/deck.h"
#include "kernel/model.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/texteditor.h"
#include "platform/ui/textviewer.h"
#include "shell/diagramform.h"
#include "shell/editform.h"
#include "shell/indexdlg.h"
#include "shell/lib1.h"
#include "shell/shellini.h"
#include "shell/shellstate.h"
#include "shell/viewform.h"

namespace {

// Converts the timer's nanoseconds to milliseconds with the fraction kept, so 2 500 000 ns gives
// 2.5 ms.
double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

std::string Dir()
{
    // The lambda runs once per process, on the first call. Every fixture, and the paths that the
    // kernel case hands to the model, sit in this one directory under LARGEFILES_BENCH_DIR or
    // /tmp.
    static const std::string dir = [] {
        const char* base = std::getenv("LARGEFILES_BENCH_DIR");
        std::string d = std::string(base ? base : "/tmp") + "/largefiles-bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes `count` copies of `unit`, once; the file's name.
std::string Fixture(const std::string& name, const std::string& unit, std::uint64_t count)
{
    const std::string path = Dir() + "/" + name;
    // An earlier run's file is reused only when its size is exactly unit.size() x count. A file of
    // any other size is written again from the start.
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == unit.size() * count)
        return path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string block;
    // Copies of the unit that fit in about 1 MB, and at least one. For "\n" that is 1 048 576
    // copies; for a 1000-byte unit it is 1048.
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, (1 << 20) / unit.size());
    for (std::uint64_t i = 0; i < perBlock; ++i)
        block += unit;
    for (std::uint64_t done = 0; done < count; done += perBlock) {
        // The last block is cut to what is left. For WIDE.TXT, with 10 000 units at 1048 a block,
        // nine full blocks give 9432 units and the tenth writes 568.
        const std::uint64_t n = std::min(perBlock, count - done);
        std::fwrite(block.data(), 1, n * unit.size(), f);
    }
    std::fclose(f);
    return path;
}

// One figure line for the parent: "ms peakMB heldMB".
int Report(double ms, long peakKbAbove, double heldMb)
{
    // The peak is turned from KB to MB. The parent reads exactly three numbers from this line with
    // sscanf.
    std::printf("%.1f %.1f %.1f\n", ms, peakKbAbove / 1024.0, heldMb);
    // This is the child's exit code, and Median3 rejects any run that exits with anything but 0.
    return 0;
}

int EditorCase(const std::string& path)
{
    // A first form is shown and left alive before the baseline is taken. The cost of fonts and the
    // first window then falls outside the figures.
    auto warm = std::make_unique<TEditForm>(bench::Host());   // fonts and the first window
    warm->show();
    QCoreApplication::processEvents();
    // The peak figure is VmHWM less the resident size read here, so it counts what the open adds
    // above the warmed-up process.
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    auto form = std::make_unique<TEditForm>(bench::Host());
    form->resize(800, 600);
    form->Open(path);
    form->show();
    // The viewport is repainted at once, so the time runs up to the first screen actually drawn
    // and not just to the end of Open.
    form->Editor->viewport()->repaint();
    QCoreApplication::processEvents();
    const double ms = Ms(t);
    // The third figure is what the editor reports as held, in MB.
    return Report(ms, bench::statusKb("VmHWM:") - before, form->Editor->heldBytes() / 1048576.0);
}

int ViewerCase(const std::string& path)
{
    // There is no warm-up here, so window creation falls inside the figures. The dispatch case is
    // set against this peak.
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    auto form = std::make_unique<TViewForm>(bench::Host());
    form->resize(800, 600);
    form->Viewer->setFileName(path);
    form->Viewer->open();
    form->show();
    QCoreApplication::processEvents();
    return Report(Ms(t), bench::statusKb("VmHWM:") - before, 0);
}

int DispatchCase(const std::string& path, const std::string& dist)
{
    TShellState start;
    start.ProgramDir = UpperStr(dist);
    TMVXSHELLFORM w(start);
    // If the shell cannot start from the program directory, the child exits 1 and Median3 reports
    // the case as failed.
    if (!w.FormCreate()) {
        std::fprintf(stderr, "largefiles_bench: the shell did not start from %s\n", dist.c_str());
        return 1;
    }
    QCoreApplication::processEvents();
    // The baseline is taken after the shell is up, so only the file's dispatch through ReadaFile
    // is measured.
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    w.ReadaFile(path);
    QCoreApplication::processEvents();
    return Report(Ms(t), bench::statusKb("VmHWM:") - before, 0);
}

int IniCase(const std::string& path)
{
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    const TShellIni ini = ReadShellIni(path);
    const double ms = Ms(t);
    // The added term is zero in both branches, so the time is left as it was measured.
    return Report(ms + (ini.UseNorvane ? 0 : 0), bench::statusKb("VmHWM:") - before, 0);
}

int KernelCase(int equations)
{
    // The whole deck text is built before the baseline. Each equation line looks like "E1 = K*TIME
    // + 1\r\n".
    std::string deck = "CONSTANTS 1\r\nK = 2\r\nEQUATIONS " + std::to_string(equations) + "\r\n";
    for (int i = 1; i <= equations; ++i)
        deck += "E" + std::to_string(i) + " = K*TIME + " + std::to_string(i) + "\r\n";
    deck += "SIMULATION 0 1 1\r\nEND\r\n";
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    const mvx::kernel::Deck d = mvx::kernel::readDeck(deck);
    const auto model = mvx::kernel::buildModel(d, {Dir() + "/BIG.DCK", Dir(), Dir() + "/BIG"});
    const double ms = Ms(t);
    // This uses VmRSS and not VmHWM. The figure is memory still resident while the model lives,
    // and the parent divides it by the equation count.
    const long peak = bench::statusKb("VmRSS:") - before;   // held while the model lives
    // A model that is missing, reports errors, or has fewer or more equations than asked exits 1.
    // A short build cannot pass as a cheap one.
    if (!model || !model->errors.empty() || model->equations.size() != std::size_t(equations)) {
        std::fprintf(stderr, "largefiles_bench: the deck did not build\n");
        return 1;
    }
    return Report(ms, peak, 0);
}

void Put16(std::string& b, unsigned v)
{
    // Writes the value little-endian, low byte first: 600 (0x0258) becomes 0x58, 0x02.
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void Put32(std::string& b, std::uint32_t v)
{
    // The low 16 bits go first, so 0x00CC0020 becomes the bytes 20 00 CC 00.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A metafile of six 1-bit bitmaps, each stretched over a sixth of its window.
std::string DiagramFixture()
{
    const std::string path = Dir() + "/BITMAPS.WMF";
    // Unlike Fixture, any existing file is reused whatever its size.
    if (std::filesystem::exists(path))
        return path;
    const int side = 5792;
    // Each 1-bit row is padded to whole 32-bit words. (5792 + 31) / 32 = 181 words, or 724 bytes.
    // Six bitmaps of 724 x 5792 bytes come to about 25 MB.
    const std::uint32_t stride = ((side + 31) / 32) * 4;
    std::string records;
    auto record = [&](unsigned fn, const std::string& params) {
        // The record size is counted in 16-bit words: three for the size and function fields, plus
        // half the parameter bytes. Every parameter string here has an even length.
        Put32(records, static_cast<std::uint32_t>(3 + params.size() / 2));
        Put16(records, fn);
        records += params;
    };
    std::string ext;
    Put16(ext, 600);
    Put16(ext, 600);
    record(0x020C, ext);   // window extent
    for (int k = 0; k < 6; ++k) {
        std::string p;
        Put32(p, 0x00CC0020);
        Put16(p, 0);   // usage: RGB colours
        // Only the last of the eight values changes per bitmap, stepping by 100 from 0 to 500
        // within the 600-unit extent written above.
        for (int v : {side, side, 0, 0, 100, 100, 0, k * 100})
            Put16(p, static_cast<unsigned>(v));
        for (std::uint32_t v : {40u, std::uint32_t(side), std::uint32_t(side)})
            Put32(p, v);
        Put16(p, 1);
        Put16(p, 1);
        for (int i = 0; i < 6; ++i)
            Put32(p, 0);
        Put32(p, 0x00000000);   // black
        Put32(p, 0x00FFFFFF);   // white
        std::string bits(stride * side, '\0');
        // Every third byte is set to a value that differs for each k, so the six pictures' bits
        // are neither all zero nor alike.
        for (std::size_t i = 0; i < bits.size(); i += 3)
            bits[i] = char(0x5A + k);
        p += bits;
        record(0x0F43, p);
    }
    // A closing record of three words with function 0 ends the record list.
    record(0x0000, {});
    std::string file;
    Put16(file, 1);
    Put16(file, 9);
    Put16(file, 0x300);
    // The header is 18 bytes, nine words. Its size field is the whole file in words, header
    // included.
    Put32(file, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(file, 0);
    Put32(file, 0);
    Put16(file, 0);
    file += records;
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

// The time and the peak memory from its making on.
struct Measured {
    Measured()
    {
        // Taking the baseline, resetting the peak and starting the clock at construction means an
        // object made just before the measured step times only what follows it.
        before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        clock.start();
    }
    long peakKb() const { return bench::statusKb("VmHWM:") - before; }
    long before;
    QElapsedTimer clock;
};

int DiagramCase(const std::string& path)
{
    const Measured m;
    auto form = std::make_unique<TDiagramForm>(bench::Host());
    form->resize(800, 600);
    if (!form->LoadFromFile(path))
        return 1;
    form->show();
    form->repaint();
    QCoreApplication::processEvents();
    const double ms = Ms(m.clock);
    // What stays resident while the form is shown, in MB. The parent divides it by the file's size
    // to get the ratio.
    const double held = (bench::statusKb("VmRSS:") - m.before) / 1024.0;
    return Report(ms, m.peakKb(), held);
}

// A 24-bit 1 x 1 bitmap, its file `size` bytes long (sparse after the
// picture).
std::string BitmapFixture(const std::string& name, std::uint64_t size)
{
    const std::string path = Dir() + "/" + name;
    std::string b = "BM";
    // The total of 58 bytes is a 54-byte header, whose end is where the pixels start, plus four
    // bytes of pixels.
    Put32(b, 58);
    Put32(b, 0);
    Put32(b, 54);   // pixels at
    for (std::uint32_t v : {40u, 1u, 1u})
        Put32(b, v);
    Put16(b, 1);
    Put16(b, 24);
    for (std::uint32_t v : {0u, 4u, 2835u, 2835u, 0u, 0u})
        Put32(b, v);
    // Three colour bytes and one pad byte, because each pixel row is padded to a multiple of four
    // bytes.
    b += std::string("\x20\x40\x80\x00", 4);   // one pixel, its row padded to 4
    std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
    // Extends the file with zero bytes up to `size`. The max keeps a size of 0 from cutting off
    // the 58 bytes just written.
    std::filesystem::resize_file(path, std::max<std::uint64_t>(size, b.size()));
    return path;
}

int PreviewCase(const std::string& path)
{
    const Measured m;
    const QImage image = IndexPreview(path);
    const double ms = Ms(m.clock);
    // Anything other than a 1 x 1 image counts as a failed run.
    if (image.size() != QSize(1, 1))
        return 1;
    return Report(ms, m.peakKb(), 0);
}

int SaveAsCase(const std::string& path)
{
    auto form = std::make_unique<TDiagramForm>(bench::Host());
    if (!form->LoadFromFile(path))
        return 1;
    const std::string copy = Dir() + "/COPY.BMP";
    // The scripted answer supplies the copy's path to the Save dialog, so saveAs runs without
    // anyone answering it.
    mvx::ui::script::begin();
    mvx::ui::script::push(mvx::ui::script::Answer::file(mvx::ui::script::DialogKind::Save, copy));
    mvx::ui::FileDialogSpec dialog;
    // Made after the load and the script setup, so only saveAs is timed and measured.
    const Measured m;
    const bool saved = form->saveAs(dialog);
    const double ms = Ms(m.clock);
    const long peak = m.peakKb();
    std::error_code ec;
    const auto copied = std::filesystem::file_size(copy, ec);
    // The copy is removed whether or not the run passed, so the next run starts without it.
    std::filesystem::remove(copy, ec);
    // The copy must be exactly the bitmap's own 58 bytes. Writing the whole 1 GB file, or nothing
    // at all, fails the run.
    if (!saved || copied != 58)
        return 1;
    return Report(ms, peak, 0);
}

// Runs one case in a child process three times; the median of each figure.
std::vector<double> Median3(const std::string& self, const std::vector<std::string>& args)
{
    std::vector<std::vector<double>> runs(3);
    for (int r = 0; r < 3; ++r) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0)
            return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, and the child does not keep
        // the read end.
        posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
        std::vector<std::string> all = {self, "--child"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent closes its own write end before reading. Otherwise read would never see end
        // of file and the loop would block after the child exits.
        close(pipeFd[1]);
        std::string out;
        char buf[256];
        for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        close(pipeFd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double a = -1, b = -1, c = -1;
        // A failed exit, or output without three numbers, gives an empty result for the whole
        // case, which the caller prints as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf %lf %lf", &a, &b, &c) != 3)
            return {};
        runs[static_cast<std::size_t>(r)] = {a, b, c};
    }
    std::vector<double> med;
    for (std::size_t k = 0; k < 3; ++k)
        med.push_back(bench::median({runs[0][k], runs[1][k], runs[2][k]}));
    return med;
}

std::string LoadAverage()
{
    // The first field of /proc/loadavg is the one-minute load average. It is printed at the start
    // and end to show how busy the machine was.
    std::ifstream in("/proc/loadavg");
    std::string a;
    in >> a;
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is set only when none was chosen already.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The benchmark's own resolved path, which Median3 runs again as the child.
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    const std::string dist = MVX_DIST_DIR_PATH;

    // Child mode: argv[2] names the case and argv[3] is its file, or for the kernel case the
    // equation count as text. Only the child creates a QApplication.
    if (argc >= 3 && std::string(argv[1]) == "--child") {
        QApplication app(argc, argv);
        const std::string what = argv[2];
        const std::string file = argc >= 4 ? argv[3] : "";
        if (what == "editor")
            return EditorCase(file);
        if (what == "viewer")
            return ViewerCase(file);
        if (what == "dispatch")
            return DispatchCase(file, dist);
        if (what == "ini")
            return IniCase(file);
        if (what == "kernel")
            return KernelCase(std::atoi(file.c_str()));
        if (what == "diagram")
            return DiagramCase(file);
        if (what == "preview")
            return PreviewCase(file);
        if (what == "saveas")
            return SaveAsCase(file);
        // An unknown case name makes the child exit 2, which the parent reports as failed.
        return 2;
    }

    // The parent cases are named by the arguments. A name that matches no branch below prints
    // nothing, and viewer, preview and saveas are reached only as children.
    std::vector<std::string> cases(argv + 1, argv + argc);
    if (cases.empty())
        cases = {"editor", "dispatch", "ini", "kernel", "diagram", "bitmap"};
    std::printf("load average at start: %s\n", LoadAverage().c_str());
    for (const std::string& c : cases) {
        if (c == "editor") {
            const std::uint64_t emptyLines = 5ull * 1000 * 1000;
            const std::string empty = Fixture("EMPTY.TXT", "\n", emptyLines);
            // 10 000 units of 1000 bytes with no line end form one 10 MB line.
            const std::string wide = Fixture("WIDE.TXT", std::string(1000, 'w'), 10ull * 1000);
            for (const auto& [name, path, size, lines] :
                 {std::tuple{"5 MB of empty lines", empty, 5e6, 5e6}, std::tuple{"one 10 MB line", wide, 1e7, 1.0}}) {
                const auto m = Median3(self, {"editor", path});
                if (m.empty()) {
                    std::printf("editor, %s: failed\n", name);
                    continue;
                }
                std::printf("editor, %s: %.0f ms to the first screen, peak %.1f MB, text held in %.1f MB "
                            "(limit %.1f MB)\n",
                            name, m[0], m[1], m[2], (4 * size + 16 * lines) / 1048576.0);
            }
        } else if (c == "dispatch") {
            std::string line = "  12.500  1.2345E+02  6.7890E+01  LISTING LINE\r\n";
            // The line is 48 bytes, so 2^30 / 48 gives 22 369 621 lines: 1 073 741 808 bytes, just
            // under 1 GiB.
            const std::string listing = Fixture("BIG.LST", line, (1ull << 30) / line.size());
            const auto viewer = Median3(self, {"viewer", listing});
            const auto shell = Median3(self, {"dispatch", listing});
            if (viewer.empty() || shell.empty()) {
                std::printf("dispatch: failed\n");
                continue;
            }
            std::printf("1 GB listing: viewer alone peak %.1f MB in %.0f ms; through the dispatcher peak %.1f MB "
                        "in %.0f ms: %.1f MB above the viewer (target at most 64)\n",
                        viewer[1], viewer[0], shell[1], shell[0], shell[1] - viewer[1]);
        } else if (c == "ini") {
            // Five million CRLF pairs make a 10 MB file.
            const std::string ini = Fixture("MVXSHELL.INI", "\r\n", 5ull * 1000 * 1000);
            const auto m = Median3(self, {"ini", ini});
            if (!m.empty())
                std::printf("MVXSHELL.INI of 5 million empty lines: %.0f ms, peak %.1f MB\n", m[0], m[1]);
        } else if (c == "diagram") {
            const std::string wmf = DiagramFixture();
            const double size = static_cast<double>(std::filesystem::file_size(wmf));
            const auto m = Median3(self, {"diagram", wmf});
            if (!m.empty())
                std::printf("diagram, %.1f MB metafile of six 1-bit bitmaps: shown in %.0f ms, peak %.1f MB, "
                            "%.1f MB held while shown = %.2f x the file (target at most 4)\n",
                            size / 1e6, m[0], m[1], m[2], m[2] * 1048576.0 / size);
        } else if (c == "bitmap") {
            const std::string alone = BitmapFixture("ALONE.BMP", 0);
            // This file is 1 GiB, mostly zero bytes after the bitmap, while ALONE.BMP is its bare
            // 58 bytes.
            const std::string huge = BitmapFixture("HUGE.BMP", 1ull << 30);
            for (const auto& [what, how] : {std::pair{"diagram", "shown in a diagram window"},
                                            std::pair{"preview", "an index's preview"},
                                            std::pair{"saveas", "copied by Save as"}}) {
                const auto small = Median3(self, {what, alone});
                const auto big = Median3(self, {what, huge});
                if (small.empty() || big.empty()) {
                    std::printf("bitmap, %s: failed\n", how);
                    continue;
                }
                std::printf("1 x 1 bitmap %s: in its own 58 bytes %.1f ms, peak %.1f MB; at the head of 1 GB "
                            "%.1f ms, peak %.1f MB\n",
                            how, small[0], small[1], big[0], big[1]);
            }
            // Unlike the other fixtures, these two files are removed after use.
            std::filesystem::remove(alone);
            std::filesystem::remove(huge);
        } else if (c == "kernel") {
            const int n = 100000;
            const auto m = Median3(self, {"kernel", std::to_string(n)});
            if (!m.empty())
                std::printf("kernel, %d equations read and built: %.0f ms, %.1f MB held = %.0f bytes an equation "
                            "(target at most 1024)\n",
                            n, m[0], m[1], m[1] * 1048576.0 / n);
        }
    }
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return 0;
}
