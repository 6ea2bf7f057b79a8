// The example form printed onto a PDF page through the QPainter canvas and
// read back as text: each shown element's label, value and unit, the items
// of its groups, nothing of a hidden group.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "inputforms/formprintqt.h"
#include "inputforms/formunits.h"
#include "tests/support/distdir.h"
#include "tests/support/tempdir.h"

using namespace mvx::forms;

namespace {

const std::string Dist = distDir();

std::string pdfText(const std::string& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().toStdString();
}

std::size_t count(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(FormPrintingPdf, TheExampleFormOnAPage)
{
    TFormDocument doc;
    TDiskFormFiles files(Dist + "/examples", Dist);
    TQtFormMetrics metrics;
    ASSERT_EQ(ReadForm(Dist + "/examples/TANKFORM.QLD", doc, files, metrics, 1).Status, TReadStatus::Ok);
    for (TFormElement& e : doc.Elements)
        if (e.Descriptor.Caption == "Heating power") {
            e.editText = "7.5";
            e.editModified = true;
        }

    TempDir dir;
    const std::string pdf = dir.file("form.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(600);
        QPainter painter(&writer);
        int y = 300;
        TPainterPrintCanvas canvas(painter, [&](int h) { y += h; }, [&] { return y; });
        const TPrintPage page{writer.width() / 22, 60, writer.width(), 600.0 / 96};
        PrintForm(doc, canvas, page);
        EXPECT_GT(y, 300);
        EXPECT_LT(y, writer.height());
    }
    const std::string text = pdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
    for (const char* word : {"Heating power", "7.5", "kW", "Case title", "First trial", "Steel wall", "Insulated wall",
                             "Hourly listing", "Listing file", "TANKHOUR.TXT", "Tank wall"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    // The insulated wall's group is hidden: its loss coefficient is not printed.
    EXPECT_EQ(count(text, "Loss coefficient"), 1u) << text;
}
