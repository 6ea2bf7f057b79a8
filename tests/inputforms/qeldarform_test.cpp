// The input-form window in the real shell: opened through the dispatcher,
// its controls where the layout puts them, groups switched by clicks, the
// keys, the close question and the menu state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollArea>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "inputforms/formlayout.h"
#include "inputforms/qeldarform.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/texteditor.h"
#include "shell/compiling.h"
#include "shell/editform.h"
#include "shell/lib1.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/inputforms/formwindowfixture.h"

namespace {

// Where a test leaves a screenshot of what it checked, when asked to
// (MVX_SCREENSHOT_DIR): taken under a real display for the documentation.
void Screenshot(QWidget& w, const char* name)
{
    // Only when MVX_SCREENSHOT_DIR is set: the widget is grabbed as rendered and saved under that
    // directory with the given name.
    if (const char* dir = std::getenv("MVX_SCREENSHOT_DIR"))
        w.grab().save(QString::fromStdString(std::string(dir) + "/" + name));
}

TEST_F(QeldarFormTest, OpensAsAFormWithItsControlsWhereTheLayoutPutsThem)
{
    // Open returns the form window, or nullptr when no form was shown.
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    // One input-form window, and no QELDAR source window.
    EXPECT_EQ(ofKind(wkInputForm).size(), 1u);
    EXPECT_TRUE(ofKind(wkQeldarSource).empty());
    EXPECT_EQ(f->FileName(), form_);
    // The shell keeps the form as its input file, and the Input command names it.
    EXPECT_EQ(w_.InputFileName, form_);
    EXPECT_EQ(w_.command("Input1")->text().toStdString(), "Input " + mvx::ui::captionToQt(form_).toStdString());
    // A form that has just been opened is unchanged.
    EXPECT_FALSE(f->DCKChanged());

    // Controls is indexed like doc.Elements, so element i and control i belong together.
    for (std::size_t i = 0; i < f->doc.Elements.size(); ++i) {
        const TFormElement& e = f->doc.Elements[i];
        const auto& c = f->Controls[i];
        if (c.Edit) {
            // formGeometry gives a control's rectangle in the coordinates the layout uses; a field
            // must match its element's rectangle exactly.
            EXPECT_EQ(f->formGeometry(c.Edit), toQRect(e.Control)) << e.DescLine;
        }
        if (c.FileField) {
            // As wide as its name needs, never narrower than laid out.
            const QRect g = f->formGeometry(c.FileField);
            EXPECT_EQ(g.topLeft(), toQRect(e.Control).topLeft()) << e.DescLine;
            EXPECT_EQ(g.height(), e.Control.Height) << e.DescLine;
            EXPECT_GE(g.width(), e.Control.Width) << e.DescLine;
            // At least 4 pixels wider than the file name's text.
            EXPECT_GE(g.width(), c.FileField->fontMetrics().horizontalAdvance(c.FileField->text()) + 4)
                << e.DescLine;
        }
        if (c.UnitsLabel) {
            EXPECT_EQ(f->formGeometry(c.UnitsLabel), toQRect(e.UnitsLabel.rect)) << e.DescLine;
        }
        if (c.Group) {
            EXPECT_EQ(f->formGeometry(c.Group), toQRect(e.box)) << e.DescLine;
        }
        // Only a descriptor that the layout placed has a rectangle to match.
        if (c.Descriptor && e.Descriptor.Placed) {
            EXPECT_EQ(f->formGeometry(c.Descriptor), toQRect(e.Descriptor.rect)) << e.DescLine;
        }
        // Fields of a group lie in its box.
        if (e.InGroup && e.Kind != ekGroup && c.Descriptor) {
            // groupIndex is the element index of the group; the group's box must be an ancestor of
            // the descriptor.
            EXPECT_TRUE(f->Controls[static_cast<std::size_t>(e.groupIndex)].Group->isAncestorOf(c.Descriptor));
        }
    }
    // The values come from the saved form.
    EXPECT_EQ(C(*f, "Heating power").Edit->text(), "2.5");
    EXPECT_EQ(C(*f, "Month of the simulation").ListField->currentText(), "February");
    EXPECT_EQ(C(*f, "Listing file").FileField->text(), "TANKHOUR.TXT");
    EXPECT_EQ(C(*f, "Case title").Edit->text(), "First trial");
    // The saved state: the insulated wall hidden, the hourly listing on.
    EXPECT_TRUE(C(*f, "INSULATED").Group->isHidden());
    EXPECT_FALSE(C(*f, "STEEL").Group->isHidden());
    EXPECT_TRUE(C(*f, "Wall").Items[0]->isChecked());
    EXPECT_FALSE(C(*f, "Wall").Items[1]->isChecked());
    EXPECT_TRUE(C(*f, "Output").Items[0]->isChecked());
    // The window takes the form's width, at the top left of the frame.
    ASSERT_TRUE(FormClientWidth(f->doc).has_value());
    // The window's width is the one that FormClientWidth gives for this form.
    EXPECT_EQ(f->width(), *FormClientWidth(f->doc));
    EXPECT_EQ(f->subWindow()->pos(), QPoint(0, 0));
    // The hourglass is off again.
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QeldarFormTest, UnitsFollowTheUnitSystem)
{
    // Setting 1 gives kW and 2.5 for the heating power; settings 0, 2 and 3 all give BTU/h and
    // 8530.3.
    const struct {
        int system;
        const char* power;
        const char* unit;
    } cases[] = {{1, "2.5", "kW"}, {2, "8530.3", "BTU/h"}, {0, "8530.3", "BTU/h"}, {3, "8530.3", "BTU/h"}};
    // Any setting but 1 is secondary.
    for (const auto& c : cases) {
        // Each pass opens the form again, so that the new setting is read.
        w_.state().SetupOptions.UnitSystem = c.system;
        TQELDARForm* f = Open(form_);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(C(*f, "Heating power").UnitsLabel->text().toStdString(), c.unit) << c.system;
        EXPECT_EQ(C(*f, "Heating power").Edit->text().toStdString(), c.power) << c.system;
        // Single-byte units show as their characters.
        EXPECT_EQ(C(*f, "Start temperature").UnitsLabel->text(), c.system == 1 ? QString("°C") : QString("°F"));
    }
}

// The encoded form must open to the same snapshot as the plain one.
TEST_F(QeldarFormTest, EncodedTwinOpensIdentically)
{
    TQELDARForm* plain = Open(form_);
    ASSERT_NE(plain, nullptr);
    const std::vector<std::string> expected = snapshot(*plain);
    TQELDARForm* encoded = Open(data_.path() + "/TANKFORM.QLX");
    ASSERT_NE(encoded, nullptr);
    // Opening the encoded form replaces the plain one, so there is still only one input form.
    EXPECT_EQ(ofKind(wkInputForm).size(), 1u);
    EXPECT_EQ(snapshot(*encoded), expected);
}

TEST_F(QeldarFormTest, ItemClicksShowAndHideGroupsAndMoveLaterElements)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    const std::vector<std::string> before = snapshot(*f);
    // The groups this test watches, and the first item of the output check box.
    QGroupBox* hourly = C(*f, "HOURLY").Group;
    QGroupBox* steel = C(*f, "STEEL").Group;
    QGroupBox* insulated = C(*f, "INSULATED").Group;
    QGroupBox* output = C(*f, "Output").Group;
    QAbstractButton* listing = C(*f, "Output").Items[0];

    // Unchecking the hourly listing hides its group.
    QTest::mouseClick(listing, Qt::LeftButton, {}, QPoint(5, listing->height() / 2));
    EXPECT_FALSE(listing->isChecked());
    EXPECT_TRUE(hourly->isHidden());
    // A click counts as a change of the form.
    EXPECT_TRUE(f->DCKChanged());
    // Checking the item again brings back every control as it was. The change flag stays set, as
    // another test shows.
    QTest::mouseClick(listing, Qt::LeftButton, {}, QPoint(5, listing->height() / 2));
    EXPECT_FALSE(hourly->isHidden());
    EXPECT_EQ(snapshot(*f), before);

    // Choosing the insulated wall swaps the groups; everything below the
    // steel wall moves by the difference of their heights.
    const int outputTop = f->formGeometry(output).y();
    // The output group's top was measured before the wall is changed.
    QAbstractButton* insulatedItem = C(*f, "Wall").Items[1];
    QTest::mouseClick(insulatedItem, Qt::LeftButton, {}, QPoint(5, insulatedItem->height() / 2));
    EXPECT_TRUE(insulatedItem->isChecked());
    EXPECT_FALSE(C(*f, "Wall").Items[0]->isChecked());
    EXPECT_TRUE(steel->isHidden());
    EXPECT_FALSE(insulated->isHidden());
    // The output group moves by the insulated group's height minus the steel group's height, so it
    // moves down when the insulated group is taller.
    EXPECT_EQ(f->formGeometry(output).y(), outputTop - steel->height() + insulated->height());
    // Clicking the chosen item again changes nothing.
    const std::vector<std::string> chosen = snapshot(*f);
    // Clicking the chosen item again changes nothing.
    QTest::mouseClick(insulatedItem, Qt::LeftButton, {}, QPoint(5, insulatedItem->height() / 2));
    EXPECT_EQ(snapshot(*f), chosen);
    // Tab takes the fields of the group now shown in file order.
    const std::vector<QWidget*> stops = f->tabStops();
    // Finds the edit of the field that belongs to the insulated group.
    QLineEdit* insulatedLoss = nullptr;
    for (std::size_t i = 0; i < f->doc.Elements.size(); ++i)
        if (f->doc.Elements[i].groupIndex == elementNamed(*f, "INSULATED") && f->Controls[i].Edit)
            insulatedLoss = f->Controls[i].Edit;
    const auto loss = std::find(stops.begin(), stops.end(), insulatedLoss);
    ASSERT_NE(loss, stops.end());
    // There must be a stop after the field for the second Tab.
    ASSERT_NE(loss + 1, stops.end());
    (*(loss - 1))->setFocus();
    // Tab from the stop before the field lands on it; Tab from the field lands on the next stop.
    QTest::keyClick(*(loss - 1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), *loss);
    QTest::keyClick(*loss, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), *(loss + 1));
    // The controls follow the document.
    for (std::size_t i = 0; i < f->doc.Elements.size(); ++i)
        if (f->Controls[i].Group) {
            // After the move, each group box still matches its element's rectangle.
            EXPECT_EQ(f->formGeometry(f->Controls[i].Group), toQRect(f->doc.Elements[i].box));
        }
}

TEST_F(QeldarFormTest, DownAndTabMoveBetweenFieldsAlsoOutOfALIst)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    const std::vector<QWidget*> stops = f->tabStops();
    // The form has at least six stops, so the keys below have room to move.
    ASSERT_GE(stops.size(), 6u);
    // Fields of hidden groups take no focus.
    for (QWidget* w : stops)
        EXPECT_FALSE(C(*f, "INSULATED").Group->isAncestorOf(w));

    // No stop lies inside the hidden insulated group.
    stops[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), stops[0]);
    // Down moves like Tab, and Up goes back one stop.
    QTest::keyClick(stops[0], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), stops[1]);
    QTest::keyClick(stops[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), stops[2]);
    QTest::keyClick(stops[2], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), stops[1]);

    // A drop-down list keeps its row; Down and Up move on.
    QComboBox* month = C(*f, "Month of the simulation").ListField;
    month->setFocus();
    const int row = month->currentIndex();
    // The month list's position among the stops.
    const auto at = std::find(stops.begin(), stops.end(), month) - stops.begin();
    // Down on a closed list moves to the next stop instead of changing the month, so the form
    // stays unchanged.
    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(month->currentIndex(), row);
    EXPECT_EQ(QApplication::focusWidget(), stops[static_cast<std::size_t>(at + 1)]);
    EXPECT_FALSE(f->DCKChanged());

    // Shift+End and Shift+Home: the last and the first field; End alone
    // stays in the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
    // Shift+End reaches the last stop, and Shift+Home the first.
    EXPECT_EQ(QApplication::focusWidget(), stops.back());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), stops.front());
    // End alone doesn't leave the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), stops.front());
}

TEST_F(QeldarFormTest, DownKeepsItsMeaningInADeckEditor)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    // While the form is the active window, it previews the keys.
    EXPECT_TRUE(f->keysPreviewed());
    const std::string notes = data_.write("notes.txt", "one\r\ntwo\r\nthree\r\n");
    // Opening a text file makes its editor the active window.
    w_.ReadaFile(notes);
    auto* editor = qobject_cast<TEditForm*>(w_.activeChild());
    ASSERT_NE(editor, nullptr);
    // The form's key preview is off while another window is active.
    EXPECT_FALSE(f->keysPreviewed());
    editor->Editor->setFocus();
    // The caret is placed at the start of the text.
    editor->Editor->selectRange(0, 0, 0, 0);
    QTest::keyClick(editor->Editor, Qt::Key_Down);
    // Down moved the caret to the second line, so the form did not take the key.
    EXPECT_EQ(editor->Editor->caret().line, 1u);

    // The Input command brings the form back, and its key preview is on again.
    w_.Input1Click();
    EXPECT_EQ(w_.activeChild(), f);
    EXPECT_TRUE(f->keysPreviewed());
}

TEST_F(QeldarFormTest, MenuStateOfAnInputForm)
{
    ASSERT_NE(Open(form_), nullptr);
    EXPECT_EQ(w_.activeChild()->Tag(), wkInputForm);
    // For an input form, the save, print, editing and Calculate commands are on; undo, search and
    // making a QELDAR file are off.
    for (QAction* on : {w_.command("Save1"), w_.command("Saveas1"), w_.command("Print1"), w_.command("Cut1"),
                        w_.command("Copy1"), w_.command("Paste1"), w_.command("Clear1"), w_.command("Calculate1")})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    for (QAction* off : {w_.command("Undo1"), w_.command("Find1"), w_.command("Replace1"),
                         w_.command("SearchAgain1"), w_.command("MakeQELDARfile1")})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
}

TEST_F(QeldarFormTest, ClosingAChangedFormAsks)
{
    // For each answer to the close question: whether the form closes, and how many dialogs appear.
    struct {
        const char* name;
        std::vector<int> answers;
        bool closed;
        std::size_t dialogs;
    } cases[] = {
        {"cancel", {mvx::ui::mrCancel}, false, 1},
        {"no", {mvx::ui::mrNo}, true, 1},
        // Yes writes the form and lets it close.
        {"yes", {mvx::ui::mrYes}, true, 1},
    };
    for (const auto& c : cases) {
        script::begin();
        // The form is watched through a QPointer, because closing may delete it.
        QPointer<TQELDARForm> f = Open(form_);
        ASSERT_NE(f, nullptr);
        QAbstractButton* listing = C(*f, "Output").Items[0];
        // The click makes the form changed, so closing it asks the question.
        QTest::mouseClick(listing, Qt::LeftButton, {}, QPoint(5, listing->height() / 2));
        for (int a : c.answers)
            script::push(Answer::message(a));
        f->subWindow()->close();
        // Deletion is deferred, so the deferred deletes are processed before the form is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(script::shown().size(), c.dialogs) << c.name;
        EXPECT_EQ(script::shown()[0].text, form_ + " has been changed.  Save it?") << c.name;
        // Cancel keeps the form; No and Yes let it close.
        EXPECT_EQ(f.isNull(), c.closed) << c.name;
        if (f) {
            // Put the item back: unchanged, the form closes without a question.
            QTest::mouseClick(listing, Qt::LeftButton, {}, QPoint(5, listing->height() / 2));
            // Clicking the item back doesn't clear the change flag. ClearModify does, and the form
            // then closes without a question.
            EXPECT_TRUE(f->DCKChanged());
            f->ClearModify();
            f->subWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(f.isNull()) << c.name;
        }
        // No input form is left after any case.
        EXPECT_EQ(openForm(), nullptr);
    }
}

TEST_F(QeldarFormTest, TypingInAFieldCountsAsAChange)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLineEdit* mass = C(*f, "Water mass").Edit;
    mass->setFocus();
    // Typing one character counts as a change.
    QTest::keyClicks(mass, "0");
    EXPECT_TRUE(f->DCKChanged());
    // With the flag cleared, choosing another list row counts as a change too.
    f->ClearModify();
    C(*f, "Fluid in the tank").ListField->setCurrentIndex(1);
    EXPECT_TRUE(f->DCKChanged());
}

TEST_F(QeldarFormTest, OneInputFormAtATime)
{
    TQELDARForm* first = Open(form_);
    ASSERT_NE(first, nullptr);
    QAbstractButton* listing = C(*first, "Output").Items[0];
    QTest::mouseClick(listing, Qt::LeftButton, {}, QPoint(5, listing->height() / 2));

    // Refusing the first form's question keeps it and opens nothing.
    script::push(Answer::message(mvx::ui::mrCancel));
    // Open returns the form that is already open, still changed.
    EXPECT_EQ(Open(data_.path() + "/TANKFORM.QLX"), first);
    EXPECT_EQ(ofKind(wkInputForm).size(), 1u);

    // The first form goes; its address may come back for the second, so
    // it is watched, not compared.
    const QPointer<TQELDARForm> watched(first);
    // No discards the first form's changes, and the second form opens.
    script::push(Answer::message(mvx::ui::mrNo));
    TQELDARForm* second = Open(data_.path() + "/TANKFORM.QLX");
    ASSERT_NE(second, nullptr);
    // The first form's deletion is deferred; processing it lets the QPointer see that the form is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    ASSERT_EQ(ofKind(wkInputForm).size(), 1u);
    EXPECT_EQ(ofKind(wkInputForm)[0], second);
}

TEST_F(QeldarFormTest, AFailedReadingShowsNoWindow)
{
    // A group-closing line when no group is open.
    const std::string broken = data_.write("broken.qld", "*QELDAR\r\n*|]\r\n");
    // OK for the message about it.
    script::push(Answer::message(mvx::ui::mrOk));
    EXPECT_EQ(Open(broken), nullptr);
    ASSERT_EQ(script::shown().size(), 1u);
    // The message gives the line the reading stopped at.
    EXPECT_EQ(script::shown()[0].text, "Line 2.  Groups close command encountered with no open group.");
    // This message beeps once.
    EXPECT_EQ(script::beeps(), 1);
    EXPECT_TRUE(ofKind(wkInputForm).empty());
    // The shell keeps no input file name, and the cursor is back to normal.
    EXPECT_TRUE(w_.InputFileName.empty());
    EXPECT_EQ(mvx::ui::screenCursor(), mvx::ui::ScreenCursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QeldarFormTest, AFormWithAnOpenGroupIsShownAfterItsMessage)
{
    // A group that is opened and never closed.
    const std::string open = data_.write("open.qld", "*QELDAR\r\n*|[G|Group\r\n*|*Inside\r\n");
    script::push(Answer::message(mvx::ui::mrOk));
    TQELDARForm* f = Open(open);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(script::shown().size(), 1u);
    // The form is still shown after this message, and without a beep.
    EXPECT_EQ(script::shown()[0].text, "This file is missing a group close command.");
    EXPECT_EQ(script::beeps(), 0);
    // The field inside the open group is on the form.
    EXPECT_EQ(C(*f, "Inside").Descriptor->text(), "Inside");
}

TEST_F(QeldarFormTest, TheProgressBoxCountsTheLinesRead)
{
    // A progress box that the shell reads the form through.
    TCompiling box;
    std::int64_t clock = 0;
    // Each TickCount call moves the clock on by 1000, so the box sees time pass at every look.
    box.TickCount = [&] { return clock += 1000; };
    // Only the progress box is given to the shell; the other three dialogs stay null.
    w_.setDialogs(nullptr, nullptr, nullptr, &box);
    ASSERT_NE(Open(form_), nullptr);
    // The box is hidden again once the form is open.
    EXPECT_FALSE(box.isVisible());
    const std::string text = readAll(form_);
    std::size_t lines = 0;
    // The file's line count is its number of '\n' characters.
    for (char ch : text)
        lines += ch == '\n';
    // The box's line label shows that count: every line of the file was read.
    EXPECT_EQ(box.LineL->text().toStdString(), std::to_string(lines));
    // The box is taken back from the shell before it goes out of scope.
    w_.setDialogs(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(QeldarFormTest, InputReopensTheClosedForm)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    // Deleting the subwindow removes the form's window.
    delete f->subWindow();
    EXPECT_TRUE(ofKind(wkInputForm).empty());
    // Input opens the form again from the name the shell kept.
    w_.Input1Click();
    ASSERT_EQ(ofKind(wkInputForm).size(), 1u);
    EXPECT_EQ(ofKind(wkInputForm)[0]->FileName(), form_);
}

} // namespace

namespace {

TEST_F(QeldarFormTest, ClearDeletesTheSelectionOfTheFocusedFieldOnly)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    QLineEdit* mass = C(*f, "Water mass").Edit;
    mass->setFocus();
    // Selects the first character of the water mass.
    mass->setSelection(0, 1);
    // Clear deletes only the selected character, leaving "00".
    w_.Clear1Click();
    EXPECT_EQ(mass->text(), "00");
    // A file field is no number or text field.
    QLineEdit* file = C(*f, "Listing file").FileField;
    file->setFocus();
    file->selectAll();
    // Clear leaves the selected file field as it was.
    w_.Clear1Click();
    EXPECT_EQ(file->text(), "TANKHOUR.TXT");
}

} // namespace

namespace {

TEST_F(QeldarFormTest, PageKeysMoveByTheWindowsHeight)
{
    // A form of 80 fields, one after another, taller than its window.
    std::string text = "*QELDAR\r\n";
    for (int k = 1; k <= 80; ++k)
        text += "*|*Field " + std::to_string(k) + "|value|0\r\n";
    TQELDARForm* f = Open(data_.write("long.qld", text));
    ASSERT_NE(f, nullptr);
    const std::vector<QWidget*> stops = f->tabStops();
    ASSERT_EQ(stops.size(), 80u);
    const int h = f->height();
    // The last field lies below the window's height, so reaching it takes more than one page.
    ASSERT_LT(h, f->formGeometry(stops.back()).y());

    // The last field whose top is at most a page below the focused one.
    auto pageBelow = [&](std::size_t from) {
        std::size_t k = from;
        // Walks forward while the next stop's top is at most h below the starting stop's top. With
        // stops 20 pixels apart and h of 300, it stops at stop 15.
        while (k + 1 < stops.size() && f->formGeometry(stops[k + 1]).y() <= f->formGeometry(stops[from]).y() + h)
            ++k;
        return k;
    };
    stops[0]->setFocus();
    // Page Down from the first field lands on that stop.
    QTest::keyClick(stops[0], Qt::Key_PageDown);
    const std::size_t down = pageBelow(0);
    ASSERT_GT(down, 0u);
    EXPECT_EQ(QApplication::focusWidget(), stops[down]);
    // Page Up goes back to the first field.
    QTest::keyClick(stops[down], Qt::Key_PageUp);
    EXPECT_EQ(QApplication::focusWidget(), stops[0]);

    // Ctrl+Page Down jumps to the last field and Ctrl+Page Up to the first.
    QTest::keyClick(stops[0], Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), stops.back());
    // The scroll box has followed the focus to the end of the form.
    const QRect shown(stops.back()->mapTo(f->ScrollBox->viewport(), QPoint(0, 0)), stops.back()->size());
    // The last field's rectangle, in viewport coordinates, lies wholly inside the viewport.
    EXPECT_TRUE(f->ScrollBox->viewport()->rect().contains(shown));
    QTest::keyClick(stops.back(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), stops.front());
}

TEST_F(QeldarFormTest, QeldarModeOpensAnEncodedFormWithoutAReport)
{
    // In QELDAR mode the encoded form opens with no message at all.
    w_.state().QeldarMode = true;
    EXPECT_NE(Open(data_.path() + "/TANKFORM.QLX"), nullptr);
    EXPECT_TRUE(script::shown().empty());
    EXPECT_EQ(ofKind(wkInputForm).size(), 1u);
}

} // namespace

namespace {

TEST_F(QeldarFormTest, AnEmptyListIsNoChange)
{
    // A list file with a count of 0 and no rows.
    data_.write("EMPTY.DAT", "0\r\n");
    // A list element reading EMPTY.DAT, after the constant X.
    TQELDARForm* f = Open(data_.write("list.qld", "*QELDAR\r\nX = 1\r\n*|<Choice|EMPTY.DAT|1|1|0\r\n"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(C(*f, "Choice").ListField, nullptr);
    EXPECT_EQ(C(*f, "Choice").ListField->count(), 0);
    // The empty list sets no row, so the form stays unchanged.
    EXPECT_FALSE(f->DCKChanged());
}

} // namespace

namespace {

TEST_F(QeldarFormTest, FileOpenOpensTheChosenForm)
{
    // The scripted answer to the File Open dialog is the encoded form.
    script::push(Answer::file(DialogKind::Open, data_.path() + "/TANKFORM.QLX"));
    w_.Open1Click();
    // File Open opens it as the only input form, and it becomes active.
    ASSERT_EQ(ofKind(wkInputForm).size(), 1u);
    EXPECT_EQ(openForm()->FileName(), data_.path() + "/TANKFORM.QLX");
    EXPECT_EQ(w_.activeChild(), openForm());
}

} // namespace

namespace {

// A form a new user meets: exponent values, descenders in free text,
// underscores in a closed list, a captioned radio group, short labels
// beside automatic fields.
std::string ReadableForm()
{
    // Each constant is followed by its descriptor line. FLOW's 100000 shows as 1.0000E+05. In the
    // secondary system DIFF's -0.04504 shows as -8.1072E-02, which is -0.04504 times 1.8.
    return "*QELDAR\r\n"
           "*|*Case title|gjpq typed jelly|1\r\n"
           "FLOW = 100000\r\n"
           "*|Flow|kg/h|lb/h|0|2.20462|0|1.0000E+09|0\r\n"
           "PI = 123456.789\r\n"
           "*|Number 12|-|-|0|1|0|1000000.000|0\r\n"
           "DIFF = -0.04504\r\n"
           "*|Diff|K|F|0|1.8|-100|100.0E0|0\r\n"
           "ASSIGN out_a.txt 4\r\n"
           "*|<Output|OUTS.DAT|1|2|0\r\n"
           "*|(Wall|Wall type\r\n"
           "*|Steel wall|\r\n"
           "*|Insulated wall|\r\n"
           "*|)\r\n";
}

TEST_F(QeldarFormTest, FieldsShowWhatTheyHoldWhole)
{
    // The closed list's file: a count of 2 and two rows. out_a.txt, the file of the ASSIGN line,
    // exists.
    data_.write("OUTS.DAT", "2\r\nout_a.txt,out_a.txt\r\nout_b.txt,out_b.txt\r\n");
    data_.write("out_a.txt", "");
    const std::string file = data_.write("READABLE.QLD", ReadableForm());
    // Both unit systems, each on a newly opened form.
    for (const bool secondary : {false, true}) {
        w_.state().SetupOptions.UnitSystem = secondary ? 2 : 1;
        TQELDARForm* f = Open(file);
        ASSERT_NE(f, nullptr);
        // Lets layout and resizing finish before anything is measured.
        QApplication::processEvents();
        for (const auto& c : f->Controls) {
            if (c.Edit) {
                // The whole text in the field, from its first character.
                // Less the text margins and the edit's own two pixels a side.
                const QMargins m = c.Edit->textMargins();
                // The room for text is the contents width, less the text margins and 2 pixels on
                // each side.
                const int room = c.Edit->contentsRect().width() - m.left() - m.right() - 2 * 2;
                EXPECT_LE(c.Edit->fontMetrics().horizontalAdvance(c.Edit->text()), room)
                    << c.Edit->text().toStdString();
                // The cursor is at 0, so the start of the text is visible.
                EXPECT_EQ(c.Edit->cursorPosition(), 0) << c.Edit->text().toStdString();
                // The text area is at least one font height tall, leaving room for descenders.
                EXPECT_GE(c.Edit->contentsRect().height() - m.top() - m.bottom(), c.Edit->fontMetrics().height())
                    << "descenders: " << c.Edit->text().toStdString();
            }
            if (c.ListField) {
                QStyleOptionComboBox opt;
                opt.initFrom(c.ListField);
                // The combo's edit-field rectangle must be a full font height, so that underscores
                // aren't cut off.
                const QRect text = c.ListField->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                        QStyle::SC_ComboBoxEditField, c.ListField);
                EXPECT_GE(text.height(), c.ListField->fontMetrics().height()) << "underscores";
            }
            // No label's text under its field.
            if (c.Descriptor && !c.Descriptor->isHidden() && !c.Descriptor->text().isEmpty()) {
                // A label's text must end at or before the left edge of its field.
                for (QWidget* field : {static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ListField)}) {
                    if (field) {
                        EXPECT_LE(c.Descriptor->x() + c.Descriptor->fontMetrics().horizontalAdvance(c.Descriptor->text()),
                                  field->x())
                            << c.Descriptor->text().toStdString();
                    }
                }
            }
            if (c.Group && !c.Group->title().isEmpty() && !c.Items.empty()) {
                // A titled group's first item starts below the top of the group's contents, clear
                // of the frame line.
                EXPECT_GE(c.Items.front()->y(), c.Group->contentsRect().top()) << "the item below the frame line";
            }
        }
        if (!secondary) {
            EXPECT_EQ(C(*f, "Flow").Edit->text(), "1.0000E+05");
            EXPECT_EQ(C(*f, "Number 12").Edit->text(), "123456.789");
            Screenshot(*f, "inputform-readable.png");
        } else {
            EXPECT_EQ(C(*f, "Diff").Edit->text(), "-8.1072E-02");
        }
        // The form is closed and deleted, so the second pass opens a new one.
        f->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The unit system goes back to primary.
    w_.state().SetupOptions.UnitSystem = 1;
}

TEST_F(QeldarFormTest, KeysLeaveAnOpenedListAsAClosedOne)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    const std::vector<QWidget*> stops = f->tabStops();
    QComboBox* month = C(*f, "Month of the simulation").ListField;
    // The month list's position among the stops, with a stop on each side of it.
    const auto at = static_cast<std::size_t>(std::find(stops.begin(), stops.end(), month) - stops.begin());
    ASSERT_LT(at + 1, stops.size());
    struct Case {
        Qt::Key key;
        QWidget* lands;
    };
    // With its list open, each key closes the list and moves as it would from the closed list:
    // Down and Tab to the next stop, Up to the previous one.
    for (const Case& c : {Case{Qt::Key_Down, stops[at + 1]}, Case{Qt::Key_Tab, stops[at + 1]},
                          Case{Qt::Key_Up, stops[at - 1]}}) {
        month->setFocus();
        const int row = month->currentIndex();
        // Alt+Down opens the list, as the platform has it.
        QTest::keyClick(month, Qt::Key_Down, Qt::AltModifier);
        // Alt+Down must have opened the popup.
        ASSERT_TRUE(month->view()->isVisible()) << c.key;
        // The key goes to the popup's view.
        QTest::keyClick(month->view(), c.key);
        EXPECT_FALSE(month->view()->isVisible()) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), c.lands) << c.key;
        // The month stays as it was.
        EXPECT_EQ(month->currentIndex(), row) << c.key;
    }
    // None of the keys changed the form.
    EXPECT_FALSE(f->DCKChanged());
}

TEST_F(QeldarFormTest, DropDownListsOverlapNoOtherField)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    // Each field with the group it lies in (-1: the form itself).
    std::vector<std::pair<QWidget*, int>> fields;
    // Visible edits, lists and file fields, each with its group.
    for (std::size_t i = 0; i < f->Controls.size(); ++i) {
        const auto& c = f->Controls[i];
        const TFormElement& e = f->doc.Elements[i];
        for (QWidget* w : {static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ListField),
                           static_cast<QWidget*>(c.FileField)})
            if (w && !w->isHidden())
                fields.emplace_back(w, e.InGroup ? e.groupIndex : -1);
    }
    int lists = 0;
    for (const auto& [list, group] : fields) {
        // Only lists are checked against the other fields.
        if (!qobject_cast<QComboBox*>(list))
            continue;
        ++lists;
        // Tall enough for its text.
        EXPECT_GE(list->height(), list->fontMetrics().height() + 2);
        for (const auto& [other, otherGroup] : fields) {
            // A list is compared only with fields of the same group, or with the form's own
            // fields.
            if (other != list && otherGroup == group) {
                EXPECT_FALSE(f->formGeometry(list).intersects(f->formGeometry(other)))
                    << mvx::ui::fromQt(static_cast<QComboBox*>(list)->currentText()) << " and "
                    << other->metaObject()->className() << " at " << f->formGeometry(other).y();
            }
        }
    }
    // The tank form has three visible lists.
    EXPECT_EQ(lists, 3);
}

} // namespace

namespace {

// A number element of the large form below.
std::string NumberLines(const std::string& name, int k)
{
    // For "A" and 3 this gives the line A3 = 3.5 and a descriptor "A field 3" with units m and ft.
    const std::string n = std::to_string(k);
    return name + n + " = " + n + ".5\r\n*|" + name + " field " + n + "|m|ft|0|3.28084|0|1000|0\r\n";
}

TEST_F(QeldarFormTest, ALargeFormsControlsAnswerWhereTheyAreShown)
{
    // Fields before and after a group of many fields that a check box
    // switches.
    std::string text = "*QELDAR\r\n*|{Options|Options\r\n*|Show the group|G\r\n*|}\r\n";
    // 200 fields come first, then the 120 fields of group G, which the Options check box switches,
    // then 200 more.
    for (int k = 1; k <= 200; ++k)
        text += NumberLines("A", k);
    text += "*|[G|The group\r\n";
    for (int k = 1; k <= 120; ++k)
        text += NumberLines("G", k);
    text += "*|]\r\n";
    for (int k = 1; k <= 200; ++k)
        text += NumberLines("B", k);
    TQELDARForm* f = Open(data_.write("large.qld", text));
    ASSERT_NE(f, nullptr);

    // Painting a control walks its siblings: no widget of the form holds
    // more than a few dozen rows of controls.
    int most = 0;
    // Counts the direct children of every widget of the form; a count of 200 or more would mean
    // all rows hang under one parent.
    for (const QWidget* w : f->findChildren<QWidget*>())
        most = std::max(most, static_cast<int>(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
    EXPECT_LT(most, 200);

    // The scroll box's content widget, whose coordinates childAt takes below.
    QWidget* content = f->ScrollBox->widget();
    const int group = elementNamed(*f, "G");
    QAbstractButton* item = C(*f, "Options").Items[0];
    // Shown, hidden and shown again, so that both states and the switch back are checked.
    for (const bool shown : {true, false, true}) {
        // Clicks only when the item's state differs from the one wanted.
        if (item->isChecked() != shown)
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(5, item->height() / 2));
        // The group element's Visible follows the check box.
        ASSERT_EQ(f->doc.Elements[static_cast<std::size_t>(group)].Visible, shown);
        // Every field where the layout put it, and the one a click there
        // reaches.
        for (std::size_t i = 0; i < f->doc.Elements.size(); ++i) {
            const TFormElement& e = f->doc.Elements[i];
            const auto& c = f->Controls[i];
            if (!c.Edit)
                continue;
            // Each field, its label and its units stay at the layout's positions in every state.
            EXPECT_EQ(f->formGeometry(c.Edit), toQRect(e.Control)) << e.DescLine;
            EXPECT_EQ(f->formGeometry(c.Descriptor), toQRect(e.Descriptor.rect)) << e.DescLine;
            EXPECT_EQ(f->formGeometry(c.UnitsLabel).topLeft(), toQRect(e.UnitsLabel.rect).topLeft()) << e.DescLine;
            const bool inGroup = e.InGroup && e.groupIndex == group;
            // The fields of the hidden group can't be clicked, so they are skipped.
            if (inGroup && !shown)
                continue;
            QPoint at = f->formGeometry(c.Edit).center();
            // A field of the group is placed relative to the group box, so the box's top left is
            // added to reach content coordinates.
            if (inGroup)
                at += f->formGeometry(f->Controls[static_cast<std::size_t>(group)].Group).topLeft();
            // A click at the field's centre reaches the field itself.
            EXPECT_EQ(content->childAt(at), c.Edit) << e.DescLine << (shown ? " shown" : " hidden");
        }
    }
    // Down walks every field in file order.
    const std::vector<QWidget*> stops = f->tabStops();
    // The check box item, plus 520 number fields.
    ASSERT_EQ(stops.size(), 1u + 200 + 120 + 200);
    stops.front()->setFocus();
    // Down from each stop reaches the next one. The group's fields are included, since the loop
    // above leaves the group shown.
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        QTest::keyClick(stops[k], Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), stops[k + 1]) << k;
    }
    // The scroll box has followed.
    const QRect last(stops.back()->mapTo(f->ScrollBox->viewport(), QPoint(0, 0)), stops.back()->size());
    // The scroll box kept the last field in view.
    EXPECT_TRUE(f->ScrollBox->viewport()->rect().contains(last));
}

TEST_F(QeldarFormTest, ControlsReachingIntoTheNextRowTakeTheirClicksInALargeForm)
{
    // Link buttons taller than their rows on every other row, and on
    // every row further down, where no band can end between two rows.
    std::string text = "*QELDAR\r\n";
    // 500 rows. Even rows up to 100 and every row from 101 get a button: 50 + 400 = 450.
    for (int k = 1; k <= 500; ++k) {
        const std::string n = std::to_string(k);
        const bool button = k > 100 || k % 2 == 0;
        // Rows with a button end in "|1|ARG" and the row number.
        text += "X" + n + " = " + n + "\r\n*|Row " + n + "|m|ft|0|3.28084|0|1000|0" + (button ? "|1|ARG" + n : "") +
                "\r\n";
    }
    TQELDARForm* f = Open(data_.write("buttons.qld", text));
    ASSERT_NE(f, nullptr);
    QWidget* content = f->ScrollBox->widget();
    // A click reaches the control of the latest row that lies under it, as
    // if every control were a sibling of every other.
    std::vector<QWidget*> controls;
    // The controls in element order: the descriptor, edit, units label and button of each row.
    for (const auto& c : f->Controls)
        for (QWidget* w : {static_cast<QWidget*>(c.Descriptor), static_cast<QWidget*>(c.Edit),
                           static_cast<QWidget*>(c.UnitsLabel), static_cast<QWidget*>(c.AppButton)})
            if (w)
                controls.push_back(w);
    // Searching from the end, the latest control that contains the point is expected, as if every
    // control were a sibling painted in order.
    auto expected = [&](QPoint at) -> QWidget* {
        for (auto w = controls.rbegin(); w != controls.rend(); ++w)
            if (f->formGeometry(*w).contains(at))
                return *w;
        return nullptr;
    };
    int buttons = 0;
    for (std::size_t i = 0; i < f->Controls.size(); ++i) {
        const auto& c = f->Controls[i];
        const QPoint field = f->formGeometry(c.Edit).center();
        // Every field takes a click at its centre.
        EXPECT_EQ(content->childAt(field), c.Edit) << i;
        if (!c.AppButton)
            continue;
        ++buttons;
        const QRect button = f->formGeometry(c.AppButton);
        // The button reaches more than 2 pixels below its row's label, into the next row.
        ASSERT_GT(button.bottom(), f->formGeometry(c.Descriptor).bottom() + 2);
        // Three points: the centre, and near the bottom edge both in the middle and at the left.
        for (const QPoint at : {button.center(), QPoint(button.center().x(), button.bottom() - 1),
                                QPoint(button.left() + 1, button.bottom() - 1)}) {
            // Where no control lies, the click goes to the form itself.
            QWidget* under = content->childAt(at);
            // Anything that isn't a control, such as a container, counts as the form itself.
            if (std::find(controls.begin(), controls.end(), under) == controls.end())
                under = nullptr;
            EXPECT_EQ(under, expected(at)) << i;
        }
    }
    // 50 buttons on even rows up to 100, plus one on each of the 400 rows after that.
    EXPECT_EQ(buttons, 50 + 400);
}

TEST_F(QeldarFormTest, TheFirstFieldTakesTheFocusWhenTheFormOpens)
{
    TQELDARForm* f = Open(form_);
    ASSERT_NE(f, nullptr);
    // Lets the opening finish, including giving the focus.
    QApplication::processEvents();
    QLineEdit* first = C(*f, "Case title").Edit;
    // The case title is the first stop, and it has the focus.
    ASSERT_EQ(f->tabStops().front(), first);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // It shows the start of its value, whole selected: what the user
    // types, as the keyboard delivers it, replaces it as after Tab.
    EXPECT_EQ(first->cursorPosition(), 0);
    // The whole value is selected.
    EXPECT_EQ(first->selectedText(), first->text());
    // Keys sent to no widget go to the focused one, as real typing does, and they replace the
    // selected title.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "Second trial");
    EXPECT_EQ(first->text(), "Second trial");
    EXPECT_TRUE(f->DCKChanged());
    // No to the close question of the changed form.
    script::push(Answer::message(mvx::ui::mrNo));
    f->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The fields of a group saved hidden are passed over.
    f = Open(data_.write("focus.qld", "*QELDAR\r\n*|#*|[H|Hidden\r\n*|#X = 1\r\n"
                                      "*|#*|In the hidden group|-|-|0|1|0|10|0\r\n*|#*|]\r\n"
                                      "*|{Options|Options\r\n*|Show H|H\r\n*|}\r\n"
                                      "Y = 2\r\n*|After the group|-|-|0|1|0|10|0\r\n"));
    ASSERT_NE(f, nullptr);
    QApplication::processEvents();
    // Group H was saved hidden.
    ASSERT_TRUE(C(*f, "H").Group->isHidden());
    // The focus passes over the hidden group's field to the first field shown, the Options item.
    EXPECT_EQ(QApplication::focusWidget(), C(*f, "Options").Items[0]);
}

} // namespace
