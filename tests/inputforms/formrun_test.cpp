// The example form end to end without its window: a field changed in the
// document, the form written back, and the written deck (plain and
// encoded) run by the real run host and kernel of the program directory,
// whose output shows the value.
#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

#include "inputforms/formload.h"
#include "inputforms/formwriter.h"
#include "platform/core/textlines.h"
#include "tests/inputforms/fixedmetrics.h"
#include "tests/support/runhost.h"
#include "tests/support/distdir.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;
namespace fs = std::filesystem;

namespace {

const std::string Dist = distDir();

int runHost(const std::string& deck, const std::string& workDir)
{
    return runHostUnattended(Dist, deck, workDir);
}

// The first row's value of the daily output: the tank's start temperature.
std::string firstRowValue(const std::string& outFile)
{
    const auto lines = mvx::readTextLines(outFile);
    if (!lines || lines->size() < 2)
        return {};
    const std::string& row = (*lines)[1];
    const std::size_t v = row.find_first_not_of(' ', row.find(' '));
    return v == std::string::npos ? std::string() : row.substr(v);
}

} // namespace

TEST(FormRun, AnEditedFieldReachesTheKernelsOutput)
{
    TempDir dir;
    for (const char* f : {"TANKFORM.QLD", "TANK.BMP", "TANK.TXT", "FLUIDS.DAT", "TANKHOUR.TXT"})
        fs::copy_file(Dist + "/examples/" + f, dir.file(f));
    TDiskFormFiles files(dir.path(), Dist);
    FixedMetrics metrics;
    TFormDocument doc;
    const TReadResult r = ReadForm(dir.file("TANKFORM.QLD"), doc, files, metrics, 1);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    ASSERT_TRUE(r.Messages.empty()) << r.Messages[0].Text;

    TFormElement* start = nullptr;
    for (TFormElement& e : doc.Elements)
        if (e.Kind == ekNumber && e.Descriptor.Caption == "Start temperature")
            start = &e;
    ASSERT_NE(start, nullptr);
    start->editText = "42.5";
    start->editModified = true;

    // Over itself (Save), then as an encoded twin (Save as).
    const TWriteResult saved = WriteDeck(doc, dir.file("TANKFORM.QLD"), files);
    ASSERT_TRUE(saved.ok) << saved.Messages[0].Text;
    EXPECT_TRUE(fs::exists(dir.file("TANKFORM.BAK")));
    ASSERT_EQ(runHost(dir.file("TANKFORM.QLD"), Dist), 0);
    EXPECT_EQ(firstRowValue(dir.file("TANKFORM.OUT")), "4.2500000E+01");

    fs::create_directory(dir.file("enc"));
    for (const char* f : {"TANK.BMP", "TANK.TXT", "FLUIDS.DAT", "TANKHOUR.TXT"})
        fs::copy_file(dir.file(f), dir.file(std::string("enc/") + f));
    const TWriteResult encoded = WriteDeck(doc, dir.file("enc/TANKFORM.QLX"), files);
    ASSERT_TRUE(encoded.ok) << encoded.Messages[0].Text;
    ASSERT_NE(readAll(dir.file("enc/TANKFORM.QLX")).substr(0, 7), "*QELDAR");
    ASSERT_EQ(runHost(dir.file("enc/TANKFORM.QLX"), Dist), 0);
    EXPECT_EQ(firstRowValue(dir.file("enc/TANKFORM.OUT")), "4.2500000E+01");
    // The listing shows the deck decoded.
    EXPECT_NE(readAll(dir.file("enc/TANKFORM.LST")).find("TSTART = 4.2500000000000E+01"), std::string::npos);
}
