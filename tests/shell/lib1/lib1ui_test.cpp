/*
 * Tests the two lib1 dialog helpers through the scripted dialog layer. MsgDlg maps a kind number
 * to a message type, a set of buttons and the answer it returns. GetEditReal reads a real from a
 * line edit under a mode that decides which values it accepts. Each row calls script::begin before
 * acting and queues any box answer with script::push. shown() and beeps() then report which boxes
 * appeared and how many beeps sounded.
 */
#include "shell/lib1.h"
#include "shell/lib1ui.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"

namespace {

namespace script = mvx::ui::script;
using mvx::ui::MsgType;

// ------------------------------------------------------------------ MsgDlg

struct KindCase {
    // A MsgDlg kind, the type and buttons its box should have, and the scripted answer MsgDlg
    // should return.
    int kind;
    MsgType type;
    unsigned buttons;
    int answer;
};

TEST(lib1MsgDlg, KindsGiveTypeButtonsAndResult)
{
    using mvx::ui::mbCancel;
    using mvx::ui::mbNo;
    using mvx::ui::mbOK;
    using mvx::ui::mbYes;
    // Kinds 0 and 4 both give an error box with OK only. The answers are chosen so that each
    // return differs from a default OK where the buttons allow it.
    const KindCase cases[] = {
        {0, MsgType::Error, mbOK, mrOk},
        {1, MsgType::Information, mbOK, mrOk},
        {2, MsgType::Warning, mbOK | mbCancel, mrCancel},
        {3, MsgType::Error, mbYes | mbNo, mrNo},
        {4, MsgType::Error, mbOK, mrOk},
        {5, MsgType::Warning, mbYes | mbNo, mrYes},
        {6, MsgType::Warning, mbYes | mbNo, mrNo},
        {7, MsgType::Warning, mbYes | mbNo | mbCancel, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Kind " + std::to_string(c.kind));
        script::begin();
        script::push(script::Answer::message(c.answer));
        const std::string text = "Text of kind " + std::to_string(c.kind);
        // The false third argument asks for no beep, so the count stays 0.
        EXPECT_EQ(MsgDlg(text, c.kind, false), c.answer);
        ASSERT_EQ(script::shown().size(), 1u);
        const script::Shown& s = script::shown()[0];
        EXPECT_EQ(s.kind, script::DialogKind::Message);
        EXPECT_EQ(s.text, text);
        EXPECT_EQ(s.msgType, static_cast<int>(c.type));
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(script::beeps(), 0);
    }
}

TEST(lib1MsgDlg, BeepsBeforeTheBoxWhenAsked)
{
    script::push(script::Answer::message(mrOk));
    EXPECT_EQ(MsgDlg("Done", 1, true), mrOk);
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_EQ(script::shown().size(), 1u);
}

// A kind outside 0 to 7 shows no box and returns 0.
TEST(lib1MsgDlg, UnknownKindShowsNothing)
{
    for (int kind : {-1, 8, 100}) {
        SCOPED_TRACE("Kind " + std::to_string(kind));
        script::begin();
        EXPECT_EQ(MsgDlg("Nothing", kind, false), 0);
        EXPECT_EQ(MsgDlg("Nothing", kind, true), 0);
        EXPECT_TRUE(script::shown().empty());
        // Only the second call asks for a beep, so a count of one means the beep comes even
        // without a box.
        EXPECT_EQ(script::beeps(), 1);  // the beep still sounds
    }
}

// ------------------------------------------------------------- GetEditReal

// A window with the edit box under test and another box that holds the
// focus beforehand, so that a rejection visibly moves it.
class lib1GetEditReal : public testing::Test {
protected:
    // The window owns both edits through their parent, and other starts with the focus.
    lib1GetEditReal()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        other->setFocus();
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

struct ModeCase {
    int mode;
    long double lo, hi;
    const char* text;
    bool ok;
    long double value;
};

// In these rows, mode 1 needs a value above 0 and mode 2 one of at least 0. Mode 3 takes lo to hi
// inclusive, mode 4 hi or below, mode 5 the range without its ends, and mode 65 lo up to but not
// including hi. Modes 0, 7, 64 and 66 take any number, and a negative mode refuses all.
TEST_F(lib1GetEditReal, ModesAcceptOrReject)
{
    const ModeCase cases[] = {
        {1, 0, 0, "0", false, 0},
        {1, 0, 0, "0.1", true, 0.1L},
        {2, 0, 0, "0", true, 0},
        {2, 0, 0, "-0.1", false, 0},
        {3, 0, 1, "0", true, 0},
        {3, 0, 1, "1", true, 1},
        {3, 0, 1, "1.01", false, 0},
        {3, 0, 1, "-1", false, 0},
        {4, 0, 1, "1", true, 1},
        {4, 5, 1, "-3", true, -3},  // Lo plays no part
        {4, 0, 1, "2", false, 0},
        {5, 0, 1, "0", false, 0},
        {5, 0, 1, "1", false, 0},
        {5, 0, 1, "0.5", true, 0.5L},
        {6, 0, 1, "1", true, 1},
        {6, 0, 1, "1.5", false, 0},
        {65, 0, 1, "0", true, 0},
        {65, 0, 1, "1", false, 0},
        {65, 0, 1, "0.999", true, 0.999L},
        {0, 0, 0, "-1e30", true, -1e30L},
        {0, 0, 0, "abc", false, 0},
        {0, 0, 0, " 2", true, 2},
        {0, 0, 0, "2 ", false, 0},
        {7, 10, 0, "5", true, 5},
        {64, 10, 0, "5", true, 5},
        {66, 10, 0, "5", true, 5},
        {-1, 0, 1, "0.5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Mode " + std::to_string(c.mode) + " \"" + c.text + "\"");
        script::begin();
        other->setFocus();
        edit->setText(c.text);
        edit->deselect();
        long double value = 123;
        // ok starts opposite to the expected result, so GetEditReal must set it.
        bool ok = !c.ok;
        GetEditReal(edit, value, ok, c.mode, c.lo, c.hi);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(script::beeps(), c.ok ? 0 : 1);
        // A rejection sets the value to 0, beeps once, moves the focus to the edit and selects all
        // its text. No box is shown either way.
        EXPECT_EQ(window.focusWidget(), c.ok ? other : edit);
        EXPECT_EQ(edit->hasSelectedText(), !c.ok);
        if (!c.ok) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        EXPECT_TRUE(script::shown().empty());
    }
}

TEST_F(lib1GetEditReal, EmptyBoxRejectedInEveryMode)
{
    // Even the widest range refuses an empty edit: the value becomes 0 and the focus moves to the
    // edit.
    for (int mode : {-5, -1, 0, 1, 2, 3, 4, 5, 6, 7, 65}) {
        SCOPED_TRACE("Mode " + std::to_string(mode));
        script::begin();
        other->setFocus();
        edit->clear();
        long double value = 123;
        bool ok = true;
        GetEditReal(edit, value, ok, mode, -1e30L, 1e30L);
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(window.focusWidget(), edit);
        // A negative mode and the failed conversion each beep.
        EXPECT_EQ(script::beeps(), mode < 0 ? 2 : 1);
    }
}

TEST_F(lib1GetEditReal, NegativeModeWithBadTextBeepsTwice)
{
    edit->setText("x");
    long double value = 123;
    bool ok = true;
    // A negative mode and the failed conversion each beep, giving two.
    GetEditReal(edit, value, ok, -1, 0, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(script::beeps(), 2);
}

TEST_F(lib1GetEditReal, TextIsCutAt255)
{
    // The 256th character is not read.
    edit->setText(QString(254, '0') + "1x");
    long double value = 0;
    bool ok = false;
    GetEditReal(edit, value, ok, 0, 0, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 1);
}

} // namespace
