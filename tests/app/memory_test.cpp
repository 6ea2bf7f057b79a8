// Files that cannot be held: a failure to allocate while a file is opened
// is reported with its name, and the shell goes on with every other window
// and its edits.  The memory limit is a cap on single allocations made
// through operator new, which this program replaces (the sanitizers' own
// allocator never fails an allocation by throwing, and an address-space
// limit cannot be set under them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/filenames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/texteditor.h"
#include "platform/ui/textviewer.h"
#include "plot/plotwindow.h"
#include "shell/editform.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "shell/viewform.h"
#include "shell/windowkind.h"
#include "tests/plot/mspimage.h"
#include "tests/support/shellfixture.h"

namespace {

// The cap starts at the largest size_t, so no request can exceed it and allocation is unlimited
// until an AllocationCap lowers it. It is atomic because operator new may be called from any
// thread.
std::atomic<std::size_t> gAllocationCap{static_cast<std::size_t>(-1)};

// Returns null instead of throwing, so the nothrow forms can call it directly. The plain forms
// pass an alignment of 0, which is at most alignof(max_align_t) and so takes the malloc path.
// Larger alignments, which come only from the align_val_t forms, go to posix_memalign.
void* allocate(std::size_t size, std::size_t align = 0)
{
    // The cap is checked before the zero-size bump. With a cap of 262144, a request for 262145
    // bytes fails and one for exactly 262144 passes.
    if (size > gAllocationCap.load(std::memory_order_relaxed))
        return nullptr;
    // malloc(0) may return null, which the caller would take as a failure, so a zero-byte request
    // asks for one byte.
    if (size == 0)
        size = 1;
    if (align <= alignof(std::max_align_t))
        return std::malloc(size);
    void* p = nullptr;
    // A nonzero result from posix_memalign is a failure, and p is then not returned.
    return posix_memalign(&p, align, size) == 0 ? p : nullptr;
}

// The throwing forms of operator new must signal failure with std::bad_alloc rather than null. The
// shell under test sees exactly this when a capped allocation is refused.
void* allocateOrThrow(std::size_t size, std::size_t align = 0)
{
    if (void* p = allocate(size, align))
        return p;
    throw std::bad_alloc();
}

// Allocations above `bytes` fail while it lives.
struct AllocationCap {
    // The cap holds from construction to destruction, so it covers a braced scope. An ASSERT that
    // leaves the scope early still restores the unlimited value.
    explicit AllocationCap(std::size_t bytes) { gAllocationCap = bytes; }
    ~AllocationCap() { gAllocationCap = static_cast<std::size_t>(-1); }
};

} // namespace

// Each throwing form, plain or aligned, goes through allocateOrThrow, and each nothrow form goes
// through allocate. Replacing them all means no allocation made through operator new bypasses the
// cap.
void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
// Every block comes from malloc or posix_memalign, and both are released with std::free. For that
// reason, each delete form, sized, aligned or nothrow, frees the same way.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace script = mvx::ui::script;

class MemoryTest : public ShellWindowTest {};

// Five window kinds are each given an 8 MiB file (8u << 20 = 8388608 bytes) and opened under a 256
// KiB cap. Each open must fail with a message while the edited deck stays intact.
TEST_F(MemoryTest, AFileTooLargeForMemoryIsReportedAndTheOtherWindowKeepsItsEdits)
{
    // Every window kind that reads a file of its own.
    const std::string filler(8u << 20, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
    } cases[] = {
        {"BIG.TXT", filler, wkTextEditor},
        {"BIG.LST", std::string(8u << 20, '\n'), wkListing},
        {"BIG.QLD", "*QELDAR\r\n" + filler, wkInputForm},
        {"BIG.TBL", filler, wkTable},
        {"BIG.BMP", "BM" + filler, wkDiagram},
    };
    // The deck is opened and edited before any failure, so every later check of Modified() shows
    // that the edit survived.
    const std::string deck = data_.write("ONE.DCK", "END\r\n");
    w_.ReadaFile(deck);
    auto* editor = qobject_cast<TEditForm*>(w_.activeChild());
    ASSERT_NE(editor, nullptr);
    editor->Editor->insertPlainText("CONSTANTS 0\n");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string big = data_.write(c.name, c.bytes);
        // Queues the OK answer for the message box the failure raises, so the open does not wait
        // on a dialog.
        script::push(script::Answer::message(mvx::ui::mrOk));
        {
            // The cap is scoped to ReadaFile alone, so the checks that follow run with unlimited
            // allocation.
            const AllocationCap cap(256u << 10);
            w_.ReadaFile(big);
        }
        ASSERT_FALSE(script::shown().empty());
        // Builds the expected text with displayName, so it matches the name exactly as the shell
        // presents it.
        EXPECT_EQ(script::shown().back().text, "There is not enough memory to open " + mvx::displayName(big) + ".");
        for (TMdiChild* child : w_.mdiChildren())
            EXPECT_NE(child->Tag(), c.kind) << "a window of what could not be read";
        // After each failure only the deck editor is left open.
        ASSERT_EQ(w_.mdiChildren().size(), 1);
        EXPECT_TRUE(editor->Modified());
    }

    // A plot file is read as far as its counts go: what memory cannot hold
    // is a line's points.  The window keeps the lines read before them.
    {
        // The two-line image is patched at two offsets and resized, so one line claims 1 << 20 =
        // 1048576 points. At 12 bytes each that adds 12582912 bytes, far above the 256 KiB cap.
        mvx::plot::msp::Image f = mvx::plot::msp::twoLineFile();
        const std::int32_t points = 1 << 20;
        f.i32(256, 1);
        f.i32(8476, points);
        f.b.resize(8476 + 156 + 12 * std::size_t(points));
        const std::string big = data_.write("BIG.MSP", std::string(f.view()));
        script::push(script::Answer::message(mvx::ui::mrOk));
        {
            const AllocationCap cap(256u << 10);
            w_.ReadaFile(big);
        }
        ASSERT_FALSE(script::shown().empty());
        EXPECT_EQ(script::shown().back().text,
                  "Insufficient memory available for opening the plot " + mvx::displayName(big) + ".");
        TPlotForm* plot = nullptr;
        for (TMdiChild* child : w_.mdiChildren())
            if (child->Tag() == wkPlot)
                plot = qobject_cast<TPlotForm*>(child);
        ASSERT_NE(plot, nullptr);
        // Unlike the other kinds, a plot window is left open, but it holds zero lines and an empty
        // file name.
        EXPECT_EQ(plot->PlotRec.LineCount, 0);
        EXPECT_EQ(plot->plotFileName, "");
        EXPECT_TRUE(editor->Modified());
        // Deleting the subwindow and then flushing DeferredDelete events ensures the plot is
        // really gone before the child count is checked.
        delete plot->subWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(w_.mdiChildren().size(), 1);
    }

    // The deck is saved afterwards, with its edit.
    w_.childActivated(editor);
    // The save writes the edit with CRLF line endings ahead of the original END line.
    w_.Save1Click();
    EXPECT_EQ(readAll(deck), "CONSTANTS 0\r\nEND\r\n");
    EXPECT_FALSE(editor->Modified());
}

TEST_F(MemoryTest, ALineTooLargeForMemoryIsShownAndMovedAlongAndAKeyWithoutMemoryIsReported)
{
    const std::string deck = data_.write("ONE.DCK", "END\r\n");
    w_.ReadaFile(deck);
    auto* editor = qobject_cast<TEditForm*>(w_.activeChild());
    ASSERT_NE(editor, nullptr);
    editor->Editor->insertPlainText("CONSTANTS 0\n");

    // The first line is 8388608 characters long, far above the 256 KiB cap used below.
    const std::size_t length = 8u << 20;
    const std::string listing = data_.write("LONG.LST", std::string(length, 'x') + "\r\nEND\r\n");
    w_.ReadaFile(listing);
    TViewForm* viewer = nullptr;
    for (TMdiChild* child : w_.mdiChildren())
        if (child->Tag() == wkListing)
            viewer = qobject_cast<TViewForm*>(child);
    ASSERT_NE(viewer, nullptr);
    // Delivers the key press synchronously to the viewer widget, so the caret can be checked right
    // after each call.
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(viewer->Viewer, &press);
    };
    {
        const AllocationCap cap(256u << 10);
        // The end of the line is reached and painted without holding the line.
        key(Qt::Key_End);
        EXPECT_EQ(viewer->Viewer->caret(), (mvx::TextPos{0, length}));
        EXPECT_GT(viewer->Viewer->horizontalScrollBar()->value(), 0);
        EXPECT_FALSE(viewer->Viewer->viewport()->grab().isNull());
        key(Qt::Key_Down);
        EXPECT_EQ(viewer->Viewer->caret(), (mvx::TextPos{1, 3}));
        // Word moves read the line a block at a time from the caret.
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(viewer->Viewer->caret(), (mvx::TextPos{0, length}));
        key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(viewer->Viewer->caret(), mvx::TextPos{});
    }
    // Processes any deferred events so that a message raised late would show up in the check that
    // follows.
    QApplication::processEvents();
    EXPECT_TRUE(script::shown().empty());
    script::push(script::Answer::message(mvx::ui::mrOk));
    {
        // Not even a block to read: the key ends, the caret stays.
        const AllocationCap cap(4u << 10);
        // Under a 4 KiB cap even one block read fails: exactly one message is shown and the caret
        // stays at the start.
        key(Qt::Key_Right, Qt::ControlModifier);
    }
    QApplication::processEvents();
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].text, "There is not enough memory to read " + mvx::displayName(listing) + ".");
    EXPECT_EQ(viewer->Viewer->caret(), mvx::TextPos{});

    // The deck must be the active child, because Save acts on the active window.
    w_.childActivated(editor);
    w_.Save1Click();
    EXPECT_EQ(readAll(deck), "CONSTANTS 0\r\nEND\r\n");
}

} // namespace
