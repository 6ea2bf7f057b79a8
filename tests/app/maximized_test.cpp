// Windows opened while another is maximized: each kind opens maximized
// over the whole area, keeps a place of its own for when it is restored,
// and the area shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/mainwindow.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "tables/tablefile.h"
#include "tests/plot/mspimage.h"
#include "tests/support/shellfixture.h"
#include "tests/tables/tablebytes.h"

namespace {

class MaximizedTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        w_.resize(1000, 760);
        w_.show();
    }
    void TearDown() override
    {
        for (TMdiChild* c : w_.mdiChildren())
            delete c->subWindow();
        ShellWindowTest::TearDown();
    }

    QMdiSubWindow* newest() const
    {
        const QList<QMdiSubWindow*> subs = w_.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return subs.isEmpty() ? nullptr : subs.last();
    }
};

// Pixels of `a` that differ from `b` (images of one size).
int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(MaximizedTest, EveryKindOpensMaximizedOverTheWholeAreaWithAPlaceOfItsOwn)
{
    using mvx::tables::TTable;
    const std::string deck = data_.write("RUN/PUMP.DCK", "CONSTANTS 1\r\nMASS = 5\r\nEND\r\n");
    TTable table = mvx::tables::NewTable(deck, 2, {"MASS"});
    table.Columns[0].Values = {0, 1, 2};
    const std::string plot = data_.write("FRONT.MSP", Bytes(mvx::plot::msp::twoLineFile().b));
    const std::string text = data_.write("FRONT.TXT", "in front\r\n");
    struct {
        const char* file;
        std::string content;
        int kind;
        const std::string& front;   // maximized before: a window the file's opening keeps
    } cases[] = {
        {"RUN/PUMP.DCK", "CONSTANTS 1\r\nMASS = 5\r\nEND\r\n", wkDeckEditor, text},
        {"RUN/NOTES.TXT", "notes\r\n", wkTextEditor, plot},
        {"RUN/FIRST.LST", "listing\r\n", wkListing, plot},
        {"RUN/FORM.QLD", "*QELDAR\r\n* a form\r\nEND\r\n", wkInputForm, text},
        {"RUN/PLOT.MSP", Bytes(mvx::plot::msp::twoLineFile().b), wkPlot, plot},
        {"RUN/PUMP.TBL", Bytes(mvx::tables::EncodeTable(table, {0, 0, 200, 120})), wkTable, plot},
        {"RUN/PICTURE.BMP", TinyBmp(), wkDiagram, plot},
    };
    const QRect area = w_.mdiArea()->viewport()->rect();
    for (const auto& c : cases) {
        for (TMdiChild* open : w_.mdiChildren())
            delete open->subWindow();
        w_.ReadaFile(c.front);
        QPointer<QMdiSubWindow> maximized = newest();
        ASSERT_NE(maximized, nullptr);
        maximized->showMaximized();
        QApplication::processEvents();

        w_.ReadaFile(data_.write(c.file, c.content));
        QApplication::processEvents();
        QMdiSubWindow* sub = newest();
        ASSERT_NE(sub, nullptr) << c.file;
        ASSERT_NE(sub, maximized) << c.file;
        auto* child = qobject_cast<TMdiChild*>(sub->widget());
        ASSERT_NE(child, nullptr) << c.file;
        EXPECT_EQ(child->Tag(), c.kind) << c.file;
        // Maximized in fact, not only in name: it covers the area, in front,
        // and the one maximized before is restored.
        EXPECT_TRUE(sub->isMaximized()) << c.file;
        EXPECT_EQ(sub->geometry(), area) << c.file;
        EXPECT_EQ(w_.mdiArea()->activeSubWindow(), sub) << c.file;
        ASSERT_TRUE(maximized) << c.file;
        EXPECT_FALSE(maximized->isMaximized()) << c.file;
        // What the area shows is the new window.
        const QImage shown = w_.mdiArea()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage own = sub->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), own.size()) << c.file;
        EXPECT_LE(Differing(shown, own), shown.width() * shown.height() / 100) << c.file;
    }

    // Restored, the last one stands where it was placed, inside the area and
    // smaller than it; maximized again, it covers the area again.
    QMdiSubWindow* last = newest();
    last->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(last->geometry()));
    EXPECT_LT(last->width() * last->height(), area.width() * area.height());
    last->showMaximized();
    EXPECT_EQ(last->geometry(), area);
}

TEST_F(MaximizedTest, AWindowOpenedBesideNormalOnesOpensNormal)
{
    w_.ReadaFile(data_.write("A.LST", "a\r\n"));
    w_.ReadaFile(data_.write("NOTES.TXT", "b\r\n"));
    QMdiSubWindow* sub = newest();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_NE(sub->geometry(), w_.mdiArea()->viewport()->rect());
}
