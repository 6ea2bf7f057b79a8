// Writes the seed files of the fuzz corpora with the project's own writers:
//   fuzz_mkseeds <corpus folder>
// Each target's seeds go to <corpus folder>/<target>/seed-*.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/formlines.h"
#include "platform/core/textlines.h"
#include "plot/plotdata.h"
#include "plot/plotfile.h"
#include "shell/recentfiles.h"
#include "shell/runoptions.h"
#include "shell/settingsfile.h"
#include "tables/tablefile.h"
#include "tests/platform/ui/wmfwriter.h"

namespace {

namespace fs = std::filesystem;
using namespace mvx::ui;

// Set by main before any seed function runs. Every seed is written below it, and recentFileSeeds
// uses its top level for a file that it removes afterwards.
fs::path corpus;

// Creates the target's folder when needed and truncates any existing seed of the same name, so
// running the tool again overwrites its seeds instead of adding to them. A stream that has failed
// after the write ends the tool with status 1.
void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path dir = corpus / target;
    fs::create_directories(dir);
    std::ofstream out(dir / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz_mkseeds: cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
}

// Copies the encoders' byte vectors into strings byte for byte, so the seed helper can write them.
std::string fromBytes(const std::vector<std::uint8_t>& b)
{
    return std::string(b.begin(), b.end());
}

// A name of exactly `n` characters that starts with `head`, so that names
// at a field's capacity differ.
std::string ofLength(const std::string& head, std::size_t n)
{
    // The head is cut to n, and the rest is filled by position, not by head. For example,
    // ofLength("CMD0 ", 8) gives "CMD0 " followed by 'A'+5, 'A'+6 and 'A'+7, which is "CMD0 FGH".
    std::string name = head.substr(0, n);
    for (std::size_t i = name.size(); i < n; ++i)
        name += static_cast<char>('A' + i % 26);
    return name;
}

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, not an
// error.
std::string readSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes seeds of the settings file from the real encoder: mostly defaults, most fields set, the
// same file cut before its link part, and every text slot filled.
void settingsSeeds()
{
    TSettings plain;
    plain.SetupOptions.UnitSystem = 1;
    plain.SetupOptions.IncludeHeader = 1;
    plain.SetupOptions.IncludeSimCard = 1;
    plain.SetupPaths.ToolDirs[tdMORVEX] = "C:\\MORVEX";
    seed("settingsfile", "default", fromBytes(*EncodeDFT(plain)));

    TSettings full = plain;
    full.SetupOptions.UnitSystem = 2;
    full.SetupOptions.Use32Bit = 1;
    full.ToolCommands[0] = "COMPILE.BAT";
    full.ToolCommands[1] = "REBUILD.BAT /A";
    full.ToolCommands[2] = "NOTEPAD";
    full.SetupPaths.ToolDirs[tdVANTOR] = "C:\\VANTOR";
    full.SetupPaths.LinkApps[1] = "C:\\TOOLS\\EDIT.EXE";
    full.LinkBitmaps[1] = "C:\\TOOLS\\EDIT.BMP";
    full.SetupPaths.LinkApps[3] = "CALC.EXE";
    full.SetupPaths.reservedInts[0] = 7;
    full.SetupPaths.reservedBytes[9] = 1;
    // Kept as a string because the "nolinks" seed below is cut from these same bytes.
    const std::string bytes = fromBytes(*EncodeDFT(full));
    seed("settingsfile", "links", bytes);
    // A file of the fixed blocks only.
    seed("settingsfile", "nolinks", bytes.substr(0, kDftLinkPartOffset));

    // Every text slot full: 255 characters, a link entry's program and
    // bitmap together with the mark between them.
    TSettings most = full;
    for (std::size_t i = 0; i < most.ToolCommands.size(); ++i)
        most.ToolCommands[i] = ofLength("CMD" + std::to_string(i) + " ", 255);
    for (std::size_t i = 0; i < most.SetupPaths.ToolDirs.size(); ++i)
        most.SetupPaths.ToolDirs[i] = ofLength("C:\\DIR" + std::to_string(i) + "\\", 255);
    // Link k gets a program of 100+20k characters and a bitmap of 255-app-1. For k=1 that is 120 +
    // 1 + 134 = 255, and for k=4 it is 180 + 1 + 74 = 255. Link 5 instead takes the whole 255 for
    // its program and has no bitmap.
    for (int k = 1; k <= kDftLinkSlots; ++k) {
        const std::size_t app = 100 + 20 * static_cast<std::size_t>(k);
        most.SetupPaths.LinkApps[k] = ofLength("C:\\APP" + std::to_string(k), k == 5 ? 255 : app);
        most.LinkBitmaps[k] = k == 5 ? std::string() : ofLength("C:\\BMP" + std::to_string(k), 255 - app - 1);
    }
    // All bits set in the reserved numbers, so a round trip that dropped or sign-changed any of
    // them would show.
    for (std::int32_t& v : most.SetupPaths.reservedInts)
        v = -1;
    for (std::uint8_t& v : most.SetupPaths.reservedBytes)
        v = 0xFF;
    seed("settingsfile", "full-slots", fromBytes(*EncodeDFT(most)));
}

// Writes seeds of the run-options file: one with every flag set, one with flags 1 and 4, and a
// rewrite of only the first four lines of that file with other flags, whose missing option lines
// the rewrite has to supply.
void runOptionSeeds()
{
    TRunFlags all;
    all.fill(true);
    seed("runoptions", "default", mvx::joinLinesCrlf(DefaultRunOptions(all)));
    TRunFlags some{};
    some[1] = some[4] = true;
    const auto lines = DefaultRunOptions(some);
    seed("runoptions", "mixed", mvx::joinLinesCrlf(lines));
    TRunFlags other{};
    other[0] = other[6] = true;
    seed("runoptions", "rewritten", mvx::joinLinesCrlf(RewriteRunOptions({lines.begin(), lines.begin() + 4}, other)));
    // Lines at the 255 characters a line is read to, and past them.
    std::vector<std::string> full{ofLength("MORVEX run options ", 255)};
    // Option lines alternate between "N " and a lowercase "y ". The first four are exactly 255
    // characters. Later ones are 256+i long (260 for i=4), so their ends lie past what a line is
    // read to.
    for (int i = 0; i < kRunOptionCount; ++i)
        full.push_back(ofLength(i % 2 ? "y " : "N ", i < 4 ? 255 : 256 + static_cast<std::size_t>(i)));
    seed("runoptions", "full-lines", mvx::joinLinesCrlf(full));
}

// Builds the list through AddRecentFile, with TANK.DCK added twice. It then saves the list with
// the shell's own writer and takes the bytes of that file as the seed. Failing to save ends the
// tool with status 1.
void recentFileSeeds()
{
    std::vector<std::string> names;
    for (const char* n : {"C:\\DECKS\\TANK.DCK", "C:\\DECKS\\PUMP.DCK", "D:\\RUN.OUT", "C:\\DECKS\\TANK.DCK"})
        AddRecentFile(names, n);
    // Written at the corpus root, not in a target's folder, and removed once its bytes have been
    // copied into the seed.
    const fs::path file = corpus / "MVXSHELL.FNL";
    std::string error;
    if (!SaveRecentFiles(file.string(), names, &error)) {
        std::fprintf(stderr, "fuzz_mkseeds: %s\n", error.c_str());
        std::exit(1);
    }
    seed("recentfiles", "list", readSource(file));
    fs::remove(file);
    // As many names as the list keeps, one more before them, one of 255
    // characters and one longer.
    std::vector<std::string> most;
    // The loop runs to MaxRecentFiles inclusive, giving one name more than the list keeps. Name 3
    // is 255 characters and name 5 is 300. These names go straight to RecentFilesBytes, not
    // through AddRecentFile.
    for (std::size_t i = 0; i <= MaxRecentFiles; ++i)
        most.push_back(i == 3 ? ofLength("C:\\LONG\\", 255)
                              : i == 5 ? ofLength("C:\\LONGER\\", 300) : "C:\\DECKS\\D" + std::to_string(i) + ".DCK");
    seed("recentfiles", "full-list", RecentFilesBytes(most));
}

// Two CR LF files: titles followed by lines that name files separated by commas or spaces, one
// with leading spaces; then a help text with an empty line and an indented line that ends in a
// space.
void projectIndexSeeds()
{
    seed("projectindex", "index",
         mvx::joinLinesCrlf({"Example projects", "Heating", "Choose a project", "Water tank",
                             "EXAMPLE.DCK, TANK.WMF, TANK.TXT", "Pump in a loop", "  \\PUMPS\\PUMP.DCK PUMP.WMF",
                             "Without a picture", "C:\\OTHER\\ONLY.DCK"}));
    seed("projectindex", "help",
         mvx::joinLinesCrlf({"The tank is warmed by a heater.", "Its power follows the time", "of day.", "",
                             "  Indented: a line of its own ", "Last line"}));
}

// Each seed is written by the test writer of metafile records. Objects are selected by their
// index, and object 0 is removed before the next brush is created and selected by that same index.
void wmfSeeds()
{
    const auto save = [](const std::string& name, const Bytes& b) { seed("wmfplayer", name, fromBytes(b)); };
    // The PolyPolygon record holds 2 polygons of 3 points each, followed by their 6 points as 12
    // coordinates.
    save("shapes", WmfWriter()
                       .windowOrg(0, 0)
                       .windowExt(100, 100)
                       .brush(kRed)
                       .select(0)
                       .pen(kBlue, 2, 1)
                       .select(1)
                       .rectangle(10, 10, 60, 50)
                       .rec(wmf::Ellipse, {90, 90, 40, 40})
                       .rec(wmf::RoundRect, {8, 8, 95, 95, 70, 70})
                       .rec(wmf::Arc, {0, 100, 100, 0, 80, 80, 20, 20})
                       .rec(wmf::Pie, {100, 0, 0, 100, 80, 80, 20, 20})
                       .rec(wmf::Chord, {50, 0, 0, 50, 80, 80, 20, 20})
                       .rec(wmf::MoveTo, {5, 5})
                       .rec(wmf::LineTo, {95, 95})
                       .remove(0)
                       .brush(kGreen, 2, 3)
                       .select(0)
                       .rec(wmf::SetBkMode, {2})
                       .rec(wmf::SetPolyFillMode, {2})
                       .points(wmf::Polygon, {{10, 90}, {50, 60}, {90, 90}})
                       .points(wmf::Polyline, {{0, 0}, {100, 0}, {100, 100}})
                       .rec(wmf::PolyPolygon, {2, 3, 3, 0, 0, 10, 0, 0, 10, 50, 50, 60, 50, 50, 60})
                       .bytes());
    // The text is split into two literals because "\xB0C" would be read as a single hex escape
    // that swallows the C. ExtTextOut carries its 4 characters "Loss" packed two to a 16-bit word,
    // the first in the low byte.
    save("text", WmfWriter()
                     .placeable(0, 0, 1440, 720, 1440)
                     .rec(wmf::SetTextColor, {0x00FF, 0})
                     .rec(wmf::SetBkColor, {0xFFFF, 0x00FF})
                     .rec(wmf::SetTextAlign, {6 | 24})
                     .font(-120)
                     .select(0)
                     .textOut(100, 100, "Tank \xB0" "C")
                     .rec(wmf::ExtTextOut, {300, 50, 4, 6, 40, 280, 400, 320, 'L' | 'o' << 8, 's' | 's' << 8})
                     .font(200, "")
                     .select(1)
                     .textOut(700, 400, "odd")
                     .bytes());
    // A 2×2 bitmap at 24 bits per pixel given by its colours, and a 3×2 bitmap at 8 bits per pixel
    // given by indexes into a 3-colour palette.
    const Bytes dib = MakeDib(24, {{kRed, kGreen}, {kBlue, kWhite}});
    const Bytes dib8 = MakeDib(8, {{0, 1, 2}, {2, 1, 0}}, {kBlack, kRed, kWhite}, true);
    // The parameters of the two blit records are a 32-bit raster operation followed by 16-bit
    // numbers, 6 for the plain blit and 8 for the stretch. The bitmap follows them in each record.
    Bytes bitBlt;
    put32(bitBlt, 0x00CC0020);
    for (int v : {0, 0, 2, 3, 10, 10})
        put16(bitBlt, v);
    Bytes stretchBlt;
    put32(stretchBlt, 0x00CC0020);
    for (int v : {2, 2, 0, 0, 50, 50, 0, 0})
        put16(stretchBlt, v);
    save("bitmaps", WmfWriter()
                        .windowExt(100, 100)
                        .raw(wmf::StretchDib, StretchDibParams(0, 0, 2, 2, 0, 0, 100, -100) + dib)
                        .raw(wmf::DibBitBlt, bitBlt + dib8)
                        .raw(wmf::DibStretchBlt, stretchBlt + MakeDib(1, {{0, 1}, {1, 0}}, {kBlack, kWhite}))
                        .rec(wmf::CreatePalette, {0x300, 0})
                        .bytes());
}

// Mixes CR LF with bare LF, and includes an empty line, tabs and a last line with no ending.
void lineIndexSeeds()
{
    seed("lineindex", "text", "First line\r\nsecond\tline\n\n\tindented\r\n  Word, word.\r\nno end");
}

// Seeds from files in the source folder and from written lines. Topic marks differ in case and
// spacing, and a help topic spans joined lines, an indented line and an empty one.
void sourceSeeds(const fs::path& source)
{
    seed("errortext", "err.txt", readSource(source / "kernel" / "err.txt"));
    seed("headerfile", "Header.txt", readSource(source / "inputforms" / "Header.txt"));
    seed("helpfile", "PUMP.HLP", mvx::joinLinesCrlf({".TOPIC=12", "Twelve.", ".topic = 3", "First line",
                                                     "joined here.", "  Indented starts a line.", "",
                                                     "After an empty line.", ".TOPIC=4", "Four"}));
    seed("deckreader", "EXAMPLE.DCK", readSource(source / "examples" / "EXAMPLE.DCK"));
    seed("deckreader", "online", mvx::joinLinesCrlf({"CONSTANTS 1", "K=2", "EQUATIONS 2", "UP=K*TIME",
                                                     "DOWN=10-TIME", "UNIT 1 TYPE 5", "PARAMETERS 8",
                                                     "2 0 20 -5 15 -1 6 1", "INPUTS 3", "UP DOWN 0,0", "0 0 7",
                                                     "TITLES Rising and falling | Constant",
                                                     "SIMULATION 0 10 0.5", "END"}));
    seed("deckreader", "errors", mvx::joinLinesCrlf({"EQUATIONS 1", "Q=NOWHERE*2", "UNIT 1 TYPE 42",
                                                     "PARAMETERS 2", "1", "ASSIGN OUT.TXT 3",
                                                     "SIMULATION 0 1"}));
    // The same decks as encoded forms hold them.
    for (const char* name : {"EXAMPLE.DCK", "online", "errors"})
        seed("encodeddeck", std::string(name) + ".QLX",
             mvx::forms::JoinFormLines(mvx::splitLines(readSource(corpus / "deckreader" / ("seed-" + std::string(name)))), true));
}

// A plot of two lines on a log X axis with gridlines and a legend, and the
// plot-data file of the kernel's shape it could come from.
void plotSeeds()
{
    using namespace mvx::plot;
    // The X axis is logarithmic and runs from 1 to 1000.
    TPlotRec rec;
    rec.XTitle = "Time";
    rec.YTitle = "Power";
    rec.XMin = 1;
    rec.XMax = 1000;
    rec.YMin = -2.5L;
    rec.YMax = 10;
    rec.XLog = 1;
    rec.XGridLines = 1;
    rec.XMinorCount = 2;
    rec.YMinorCount = 1;
    rec.XTickCount = 5;
    rec.YTickCount = 7;
    rec.XFormat = {0, 1};
    rec.YFormat = {1, 2};
    rec.Legend = 1;
    for (int k = 0; k < 2; ++k) {
        TPlotLine& l = rec.Lines[static_cast<std::size_t>(k)];
        l.PointCount = 4;
        l.LineNo = k + 1;
        l.YColumn = k + 1;
        l.XName = "TIME";
        l.YName = k == 0 ? "QHEAT" : "QLOSS";
        l.XUnits = "h";
        l.YUnits = "kW";
        l.FromRow = 1;
        l.ToRow = 4;
        l.LineType = k + 1;
        l.Symbol = 3 + k;
        l.Color = k + 1;
        for (int p = 0; p < 4; ++p) {
            // Points are stored as Real6 bytes. X runs 1, 301, 601, 901, and Y is 2k+p, so 0 to 3
            // for the first line and 2 to 5 for the second.
            l.XData.push_back(mvx::encodeReal6(1 + p * 300.0).bytes);
            l.YData.push_back(mvx::encodeReal6(k * 2.0 + p).bytes);
        }
    }
    rec.LineCount = 2;
    std::vector<std::uint8_t> bytes;
    EncodePlotFile("Tank temperatures", rec, bytes);
    seed("plotfile", "two-lines.MSP", fromBytes(bytes));

    // Every line in use, every text at its field's capacity.
    TPlotRec most = rec;
    most.XTitle = ofLength("Time ", 30);
    most.YTitle = ofLength("Power ", 30);
    for (int k = 0; k < MaxPlotLines; ++k) {
        TPlotLine& l = most.Lines[static_cast<std::size_t>(k)];
        l = rec.Lines[static_cast<std::size_t>(k % 2)];
        l.LineNo = k + 1;
        l.XName = ofLength("TIME" + std::to_string(k), 20);
        l.YName = ofLength("Q" + std::to_string(k), 20);
        l.XUnits = ofLength("h", 20);
        l.YUnits = ofLength("kW", 20);
        l.PointCount = 1 + k % 3;
        l.XData.resize(static_cast<std::size_t>(l.PointCount));
        l.YData.resize(static_cast<std::size_t>(l.PointCount), mvx::encodeReal6(-1.5).bytes);
        l.ToRow = l.PointCount;
    }
    most.LineCount = MaxPlotLines;
    bytes.clear();
    EncodePlotFile(ofLength("Tank temperatures ", 255), most, bytes);
    seed("plotfile", "full-record.MSP", fromBytes(bytes));
    // Names, then units, then rows in 16-character fields, written in the layout the kernel
    // writes.
    seed("plotdata", "EXAMPLE.PLT",
         mvx::joinLinesCrlf({"TIME            U1.1            QHEAT           QLOSS", "h               -               -               -",
                             "0.0000000E+00   1.5000000E+01   4.0000000E+00   5.0000000E-01",
                             "5.0000000E-01   1.5001234E+01   4.5176381E+00   5.0012340E-01"}));
    seed("plotdata", "no-header", "1 2 3\n4 5 6\n");
    {
        // As many columns as the store holds, names and units of 20.
        std::string names, units, row1, row2;
        // Column c is named C<c>_ padded to 20, and its two values are "<c>.5E+00" and
        // "-<c>.25E-03".
        for (int c = 0; c < MaxPlotColumns; ++c) {
            names += ofLength("C" + std::to_string(c) + "_", 20) + " ";
            units += ofLength("u" + std::to_string(c), 20) + " ";
            row1 += std::to_string(c) + ".5E+00 ";
            row2 += "-" + std::to_string(c) + ".25E-03 ";
        }
        seed("plotdata", "full-columns.PLT", mvx::joinLinesCrlf({names, units, row1, row2}));
    }
    // Includes a three-digit exponent (E+102). One element holds an embedded LF, so the file gets
    // a line that ends in LF alone inside the CR LF lines.
    seed("plotdata", "kernel-rows.PLT",
         mvx::joinLinesCrlf({"TIME            U1.1            U1.2", "h               -               -",
                             "0.0000000E+00   -1.2345678E+02  9.8765432E-03",
                             "1.0000000E-01   -1.2345679E+02  -9.8765433E-03",
                             "2.0000000E-01   1.2345680E+02   9.8765434E+22",
                             "3.0000000E-01   -1.2345681E+02  9.8765435E-16",
                             "4.0000000E-01   1.2345682E+102  9.8765436E-03",
                             "5.0000000E-01   -1.2345683E+02  9.8765437E-03\n6.0000000E-01   1.0E+00         2.0E+00",
                             "7.0000000E-01   -1.2345684E+02  9.8765438E-03",
                             "8.0000000E-01   -1.2345685E+02  9.8765439E-03"}));
}

// Each column holds one value more than there are runs: index 0 and then one per run, here 4
// values for 3 runs. RunDeckNames has 4 entries to match.
void tableSeeds()
{
    using namespace mvx::tables;
    TTable t = NewTable("C:\\WORK\\PUMP.DCK", 3, {"MASS", "POWER"});
    t.Columns[0].Values = {0, 500, 600, 700};
    t.Columns[1].Values = {0, 8, 1e99L, 9.99e99L};
    t.Columns[1].Fmt = {1, 2};
    t.RunDeckNames = {"C:\\WORK\\PUMP.TMP", "C:\\WORK\\PUMP1.TMP", "C:\\WORK\\PUMP2.TMP", ""};
    seed("tablefile", "3x2.TBL", fromBytes(EncodeTable(t, {10, 20, 321, 130})));
    seed("tablefile", "no-columns.TBL", fromBytes(EncodeTable(NewTable("D.DCK", 1, {}), {})));

    // Every field at its capacity: a deck name of 255, run deck names of
    // 96, as many columns as a table holds, names of 30; negative values in
    // fixed and exponent form.
    std::vector<std::string> names;
    for (int c = 0; c < MaxColumns; ++c)
        names.push_back(ofLength("K" + std::to_string(c) + "_", ColumnNameCapacity));
    TTable most = NewTable(ofLength("C:\\WORK\\", 255), 2, names);
    for (std::size_t r = 0; r < most.RunDeckNames.size(); ++r)
        most.RunDeckNames[r] = ofLength("C:\\RUNS\\R" + std::to_string(r), RunDeckNameCapacity);
    for (std::size_t c = 0; c < most.Columns.size(); ++c) {
        TColumnRec& col = most.Columns[c];
        // Format kinds cycle through 0 to 2 and digits through 0 to 4.
        col.Fmt = {static_cast<std::uint8_t>(c % 3), static_cast<std::int16_t>(c % 5)};
        // For column 2 the values are -3.5 and -0.025; for column 3 they are -4.5 and 1e99.
        col.Values = {0, -1.5L - static_cast<long double>(c), c % 2 ? 1e99L : -0.0125L * static_cast<long double>(c)};
    }
    // -1 and 32767 sit at the ends of the 16-bit range in which the file keeps the window's place.
    seed("tablefile", "full-fields.TBL", fromBytes(EncodeTable(most, {-1, 32767, 640, 480})));
}

// The run-deck target's bytes: columns and runs (8 each, the most it
// takes), per column a name of 30 (a length byte first), a format kind and
// digits, per run and column a Real10, then the deck that sets them.
void runDeckSeeds()
{
    // Brace initialisation gives two bytes, each of value 7, not seven copies of one byte.
    std::string bytes{7, 7};
    std::vector<std::string> deck{"* Pump", "CONSTANTS 8"};
    for (int c = 0; c < 8; ++c) {
        const std::string name = ofLength("K" + std::to_string(c) + "_", 30);
        // The length byte comes before the name, and each name here is 30 characters.
        bytes += static_cast<char>(name.size());
        bytes += name;
        bytes += static_cast<char>(c % 3);
        bytes += static_cast<char>(c % 4);
        deck.push_back(name + " = " + std::to_string(c));
    }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // For r=0, c=0 the value is 2.25. For r=1, c=0 it is -1.5·1·2 = -3.
            const long double v = (r % 2 ? -1.5L : 2.25L) * (c + 1) * (r + 1);
            const mvx::Real10Bytes b = mvx::encodeReal10(v);
            bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
    deck.insert(deck.end(), {"ASSIGN pump.out 10", "SIMULATION 0 1 0.1", "END"});
    // The deck's CR LF text follows the binary part directly.
    bytes += mvx::joinLinesCrlf(deck);
    seed("rundeck", "full-names.bin", bytes);
}

// The shell's own settings, the web address at the 255 characters kept.
void shellIniSeeds()
{
    // The whole address, its prefix included, is 255 characters.
    seed("shellini", "full-address", "UseNorvane=1\r\nWebSite=" + ofLength("https://example.com/", 255) + "\r\n");
}

} // namespace

// Takes the corpus folder and the source folder. Any other argument count prints the usage and
// returns 2.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_mkseeds <corpus folder> <source folder>\n");
        return 2;
    }
    // Must be set before the first seed call, since every seed helper writes below it.
    corpus = argv[1];
    settingsSeeds();
    runOptionSeeds();
    recentFileSeeds();
    projectIndexSeeds();
    wmfSeeds();
    lineIndexSeeds();
    plotSeeds();
    tableSeeds();
    runDeckSeeds();
    shellIniSeeds();
    // The only step that reads the source folder.
    sourceSeeds(argv[2]);
    return 0;
}
