/*
 * Exercises the dialog layer in three modes. With a script active, message boxes, input queries
 * and modal dialogs take answers queued by script::push, record each shown dialog in
 * script::shown, and report problems to the unexpected handler. After script::end, real Qt boxes
 * appear and are driven from a polling timer inside their own modal loop. In a forked child,
 * answers come from the file named by MVX_DIALOG_SCRIPT, and every dialog is written to the log
 * named by MVX_DIALOG_LOG. The RealDialogs fixture turns scripting off for its tests and back on
 * afterwards.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/progressbox.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace mvx::ui;
namespace script = mvx::ui::script;

namespace {

// Replaces the test main's failing handler for one test and puts it back.
class LocalHandler {
public:
    LocalHandler() : saved_(script::unexpectedHandler())
    {
        // The lambda captures this, so the object must outlive every dialog call it observes;
        // reasons and kinds grow in step, one entry per report.
        script::setUnexpectedHandler([this](const script::Shown& s, const std::string& why) {
            reasons.push_back(why);
            kinds.push_back(s.kind);
        });
    }
    ~LocalHandler() { script::setUnexpectedHandler(saved_); }
    std::vector<std::string> reasons;
    std::vector<script::DialogKind> kinds;

private:
    script::UnexpectedHandler saved_;
};

// ---- scripted message boxes ---------------------------------------------------

struct MessageCase {
    MsgType type;
    unsigned buttons;
    int answer;
    const char* caption;
};

TEST(ScriptedMessage, RecordsTheBoxAndReturnsTheQueuedResult)
{
    // Each case queues one answer and shows one box. It then checks that the box was recorded with
    // the caption its type maps to, where Confirmation shows as Confirm, and that the queue is
    // empty again.
    const MessageCase cases[] = {
        {MsgType::Warning, mbYes | mbNo | mbCancel, mrNo, "Warning"},
        {MsgType::Warning, mbOK | mbCancel, mrCancel, "Warning"},
        {MsgType::Error, mbYes | mbNo, mrYes, "Error"},
        {MsgType::Information, mbOK, mrOk, "Information"},
        {MsgType::Confirmation, mbYes | mbNo, mrNo, "Confirm"},
    };
    // The text holds a backslash path, a newline and a byte above 0x7F, so the record must keep it
    // byte for byte.
    const std::string text = "Do you wish to save file C:\\RUNS\\A.DCK before calling MORVEX?\ncaf\xE9";
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.caption);
        // begin clears what earlier passes recorded, so shown() holds only this box and its size
        // is 1.
        script::begin();
        script::push(script::Answer::message(c.answer));
        EXPECT_EQ(messageDlg(text, c.type, c.buttons), c.answer);
        ASSERT_EQ(script::shown().size(), 1u);
        const script::Shown& s = script::shown()[0];
        EXPECT_EQ(s.kind, script::DialogKind::Message);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.text, text);
        EXPECT_EQ(s.msgType, int(c.type));
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(script::pending(), 0u);
    }
}

TEST(ScriptedMessage, BeepsAreCounted)
{
    // Beeps are counted while scripting is on, and begin resets the count, here from 2 to 0.
    beep();
    beep();
    EXPECT_EQ(script::beeps(), 2);
    script::begin();
    EXPECT_EQ(script::beeps(), 0);
}

TEST(ScriptedMessage, WithoutAnAnswerTheHandlerIsCalledAndTheBoxIsClosed)
{
    // With nothing queued, the box closes as if dismissed: with Cancel when it has one, else No,
    // else OK. For example, Yes|No gives mrNo.
    const std::pair<unsigned, int> cases[] = {
        {mbYes | mbNo | mbCancel, mrCancel},
        {mbOK | mbCancel, mrCancel},
        {mbYes | mbNo, mrNo},
        {mbOK, mrOk},
    };
    for (const auto& [buttons, closed] : cases) {
        // A fresh handler on each pass, so reasons holds only this box's report.
        LocalHandler h;
        EXPECT_EQ(messageDlg("Question?", MsgType::Warning, buttons), closed) << buttons;
        ASSERT_EQ(h.reasons.size(), 1u);
        EXPECT_EQ(h.reasons[0], "no answer queued");
    }
}

TEST(ScriptedMessage, AnAnswerOfAnotherKindIsNotUsed)
{
    // An Input answer is queued while a message box asks. The box closes with No, and the report
    // names the kind the answer is for, while kinds records the kind that asked.
    script::push(script::Answer::text(script::DialogKind::Input, "ABC"));
    {
        LocalHandler h;
        EXPECT_EQ(messageDlg("Question?", MsgType::Warning, mbYes | mbNo), mrNo);
        ASSERT_EQ(h.reasons.size(), 1u);
        EXPECT_EQ(h.reasons[0], "the next answer is for a input dialog");
        EXPECT_EQ(h.kinds[0], script::DialogKind::Message);
    }
    // It stays queued for the dialog it was meant for.
    EXPECT_EQ(inputQuery("Name", "Enter a name", ""), "ABC");
}

TEST(ScriptedMessage, AnAnswerThatIsNotAButtonOfTheBoxIsReported)
{
    LocalHandler h;
    // Yes is queued for an OK-only box. It is reported as not one of its buttons, and the box
    // returns mrOk, the close result for a box with only OK.
    script::push(script::Answer::message(mrYes));
    EXPECT_EQ(messageDlg("Done.", MsgType::Information, mbOK), mrOk);
    ASSERT_EQ(h.reasons.size(), 1u);
    EXPECT_EQ(h.reasons[0], "the answer Yes is not a button of this box");
}

// ---- the real message box -------------------------------------------------------

// Runs `act` on the first modal widget that appears, from inside its loop.
void onModal(std::function<void(QWidget*)> act)
{
    // The call under test runs its own modal loop and does not return until the box closes, so a
    // 10 ms timer firing inside that loop is the only way to reach the box.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            const auto run = act;   // the lambda may go while this runs
            // The timer is stopped before act runs, so a further modal that act opens is not
            // picked up by this timer. deleteLater is used because this slot runs on the timer
            // itself.
            poll->stop();
            poll->deleteLater();
            run(w);
        }
    });
    poll->start();
}

void onMessageBox(std::function<void(QMessageBox*)> act)
{
    onModal([act](QWidget* w) {
        // A modal of another kind is rejected after the failure is recorded, so the call under
        // test still returns instead of hanging.
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            act(box);
        } else {
            ADD_FAILURE() << "not a message box";
            static_cast<QDialog*>(w)->reject();
        }
    });
}

class RealDialogs : public testing::Test {
protected:
    // With scripting off, messageDlg shows a real QMessageBox; begin in TearDown turns it back on
    // for the tests that follow.
    void SetUp() override { script::end(); }
    void TearDown() override { script::begin(); }
};

enum class Close { EscapeKey, CloseBox, ClickYes };

struct RealBoxCase {
    unsigned buttons;
    Close how;
    int expected;
};

TEST_F(RealDialogs, MessageBoxShowsTypeAndTextAndReturnsTheButton)
{
    // Escape and the close box give the same result as an unanswered scripted box: Cancel if
    // present, else No, else OK. A click on Yes returns mrYes.
    const RealBoxCase cases[] = {
        {mbYes | mbNo | mbCancel, Close::EscapeKey, mrCancel},
        {mbYes | mbNo | mbCancel, Close::CloseBox, mrCancel},
        {mbYes | mbNo | mbCancel, Close::ClickYes, mrYes},
        {mbYes | mbNo, Close::EscapeKey, mrNo},
        {mbYes | mbNo, Close::CloseBox, mrNo},
        {mbOK | mbCancel, Close::EscapeKey, mrCancel},
        {mbOK, Close::EscapeKey, mrOk},
    };
    for (const RealBoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " close " << int(c.how));
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        onMessageBox([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = int(box->buttons().size());
            switch (c.how) {
            case Close::EscapeKey: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
                break;
            }
            case Close::CloseBox: box->close(); break;
            case Close::ClickYes: box->button(QMessageBox::Yes)->click(); break;
            }
            // If the action left the box up, done(0) ends its loop, so messageDlg returns and the
            // remaining cases still run.
            if (box->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box->done(0);
            }
        });
        // The single byte 0xE9 in the text must reach Qt as the UTF-8 pair C3 A9, so messageDlg
        // converts the text from the single-byte code page.
        EXPECT_EQ(messageDlg("caf\xE9 is gone", MsgType::Warning, c.buttons), c.expected);
        EXPECT_EQ(title.toStdString(), "Warning");
        EXPECT_EQ(text.toStdString(), "caf\xC3\xA9 is gone");
        EXPECT_EQ(icon, QMessageBox::Warning);
        // Qt shows one button per flag set, so mbYes|mbNo|mbCancel gives 3.
        EXPECT_EQ(buttonCount, std::popcount(c.buttons));
    }
}

TEST_F(RealDialogs, MessageBoxCaptionAndIconOfEachType)
{
    // Error maps to the Critical icon, and Confirmation maps to Question with the caption Confirm.
    const std::tuple<MsgType, const char*, QMessageBox::Icon> cases[] = {
        {MsgType::Warning, "Warning", QMessageBox::Warning},
        {MsgType::Error, "Error", QMessageBox::Critical},
        {MsgType::Information, "Information", QMessageBox::Information},
        {MsgType::Confirmation, "Confirm", QMessageBox::Question},
    };
    for (const auto& [type, caption, icon] : cases) {
        QString title;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        onMessageBox([&](QMessageBox* box) {
            title = box->windowTitle();
            shownIcon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(messageDlg("Text", type, mbOK), mrOk);
        EXPECT_EQ(title.toStdString(), caption);
        EXPECT_EQ(shownIcon, icon);
    }
}

// ---- the system's own modal dialogs, scripted -----------------------------------

// A small dialog of the shell's kind: "&Store" keeps the edited name and
// closes, "Check" asks a question and stays open.
class StoreDialog : public QDialog {
public:
    StoreDialog()
    {
        setWindowTitle(QString::fromUtf8("Store caf\xC3\xA9"));
        auto* layout = new QHBoxLayout(this);
        edit = new QLineEdit(QStringLiteral("OLD"), this);
        store = new QPushButton(QStringLiteral("&Store"), this);
        check = new QPushButton(QStringLiteral("Check"), this);
        layout->addWidget(edit);
        layout->addWidget(store);
        layout->addWidget(check);
        connect(store, &QPushButton::clicked, this, [this] {
            stored = edit->text();
            accept();
        });
        // The question goes through messageDlg, so under a script it takes the next queued message
        // answer. Its result lands in checkAnswer, and the dialog stays open.
        connect(check, &QPushButton::clicked, this, [this] {
            checkAnswer = messageDlg("Is " + fromQt(edit->text()) + " right?", MsgType::Confirmation, mbYes | mbNo);
        });
    }
    void showEvent(QShowEvent* e) override
    {
        // Records that the dialog was really shown, so a test can tell a scripted run from one
        // where execModal gives up before showing it.
        shown = true;
        QDialog::showEvent(e);
    }
    QLineEdit* edit;
    QPushButton* store;
    QPushButton* check;
    QString stored;
    int checkAnswer = 0;
    bool shown = false;
};

TEST(ScriptedModal, ActionEditsAndTheButtonIsClicked)
{
    StoreDialog d;
    // The action runs first and edits the line. Then the button named Store is clicked, so stored
    // ends up NEW rather than OLD.
    script::push(script::Answer::modal("Store", [](QDialog& dlg) {
        dlg.findChild<QLineEdit*>()->setText(QStringLiteral("NEW"));
    }));
    EXPECT_EQ(execModal(d), QDialog::Accepted);
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.stored.toStdString(), "NEW");
    ASSERT_EQ(script::shown().size(), 1u);
    EXPECT_EQ(script::shown()[0].kind, script::DialogKind::Modal);
    // The UTF-8 title set on the dialog is recorded in single-byte form, with 0xE9.
    EXPECT_EQ(script::shown()[0].caption, "Store caf\xE9");
}

TEST(ScriptedModal, DialogsHaveTheirLayoutsFixedSize)
{
    // A resizable frame gets a sizing handle and a maximize button.
    StoreDialog d;
    QSize least, most;
    // The sizes are sampled while the dialog runs, after execModal has applied its sizing. Equal
    // minimum and maximum, both the layout's size hint, mean the frame cannot be resized.
    script::push(script::Answer::modal("Store", [&](QDialog& dlg) {
        least = dlg.minimumSize();
        most = dlg.maximumSize();
    }));
    execModal(d);
    EXPECT_EQ(least, most);
    EXPECT_EQ(least, d.sizeHint());
}

TEST_F(RealDialogs, InputBoxIsWideEnoughForItsCaption)
{
    QString title;
    int width = 0, captionWidth = 0;
    bool fixed = false;
    Qt::WindowFlags flags;
    // Polls like onModal, but waits for a QInputDialog in particular and skips any other modal
    // until one appears.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll->stop();
        poll->deleteLater();
        title = dlg->windowTitle();
        width = dlg->width();
        captionWidth = dlg->fontMetrics().horizontalAdvance(title);
        fixed = dlg->minimumSize() == dlg->maximumSize();
        flags = dlg->windowFlags();
        dlg->reject();
    });
    poll->start();
    // Rejecting the box makes inputQuery return a value that tests false.
    EXPECT_FALSE(inputQuery("User Command", "Execute User Command", "ls"));
    EXPECT_EQ(title.toStdString(), "User Command");
    // Room for the caption and the frame's buttons beside it.
    EXPECT_GE(width, captionWidth + 160);
    EXPECT_TRUE(fixed);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(ScriptedModal, DialogLeftOpenByTheButtonEndsWithTheAnswersResult)
{
    StoreDialog d;
    // Button names match with or without the ampersand: "&Check" finds Check, and "Store" above
    // finds "&Store". Check leaves the dialog open, so execModal ends it with the answer's result,
    // 5.
    script::Answer a = script::Answer::modal("&Check");
    a.result = 5;
    script::push(a);
    // This answers the question Check asks. The question sees the unedited text OLD, as shown()[1]
    // records.
    script::push(script::Answer::message(mrNo));
    EXPECT_EQ(execModal(d), 5);
    EXPECT_EQ(d.checkAnswer, mrNo);
    ASSERT_EQ(script::shown().size(), 2u);
    EXPECT_EQ(script::shown()[1].text, "Is OLD right?");
    EXPECT_TRUE(d.stored.isEmpty());
}

TEST(ScriptedModal, ActionThatClosesTheDialogClicksNothing)
{
    StoreDialog d;
    // The action ends the dialog itself with 3, so no button is clicked afterwards and stored
    // stays empty.
    script::push(script::Answer::modal("Store", [](QDialog& dlg) { dlg.done(3); }));
    EXPECT_EQ(execModal(d), 3);
    EXPECT_TRUE(d.stored.isEmpty());
}

TEST(ScriptedModal, CancelledRejects)
{
    StoreDialog d;
    // A cancelled answer for a modal rejects it without clicking anything.
    script::push(script::Answer::cancelled(script::DialogKind::Modal));
    EXPECT_EQ(execModal(d), QDialog::Rejected);
    EXPECT_TRUE(d.stored.isEmpty());
}

TEST(ScriptedModal, MissingOrDisabledButtonIsReportedAndRejected)
{
    // Delete is not a button at all, and Store is disabled just below. Both give the same report
    // and a rejected result.
    for (const char* button : {"Delete", "Store"}) {
        SCOPED_TRACE(button);
        LocalHandler h;
        StoreDialog d;
        d.store->setEnabled(false);
        script::push(script::Answer::modal(button));
        EXPECT_EQ(execModal(d), QDialog::Rejected);
        ASSERT_EQ(h.reasons.size(), 1u);
        EXPECT_EQ(h.reasons[0], std::string("no visible, enabled button \"") + button + "\"");
        EXPECT_TRUE(d.stored.isEmpty());
    }
}

TEST(ScriptedModal, WithoutAnAnswerTheDialogIsNeverShown)
{
    // With nothing queued, execModal rejects before the dialog is shown, so showEvent never runs
    // and shown stays false.
    LocalHandler h;
    StoreDialog d;
    EXPECT_EQ(execModal(d), QDialog::Rejected);
    EXPECT_FALSE(d.shown);
    ASSERT_EQ(h.reasons.size(), 1u);
    EXPECT_EQ(h.reasons[0], "no answer queued");
}

// ---- another process, scripted from the environment -------------------------------

struct ChildRun {
    int exitCode = -1;
    std::string log;
};

// Runs `body` in a child process scripted by `scriptText`; the body ends
// the child itself.
ChildRun runScriptedChild(const TempDir& dir, const std::string& scriptText, const std::function<int()>& body)
{
    // The files are made before the fork, so both processes use the same paths. The child turns
    // scripting off, points both variables at these files and loads them. _Exit then ends it
    // without running atexit handlers or static destructors.
    const std::string scriptFile = dir.write("answers.txt", scriptText);
    const std::string logFile = dir.file("dialogs.log");
    const pid_t pid = fork();
    if (pid == 0) {
        script::end();
        setenv("MVX_DIALOG_SCRIPT", scriptFile.c_str(), 1);
        setenv("MVX_DIALOG_LOG", logFile.c_str(), 1);
        script::loadFromEnvironment();
        std::_Exit(body());
    }
    ChildRun r;
    int status = 0;
    // A failed fork or wait, or an end by signal, leaves exitCode at -1 and the log empty.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return r;
    r.exitCode = WEXITSTATUS(status);
    r.log = readAll(logFile);
    return r;
}

TEST(EnvironmentScript, AnswersFromTheFileAndLogsEveryDialog)
{
    TempDir dir;
    // The script includes a CRLF line end and a blank line, which loading accepts. Answers are
    // used in order, one per dialog.
    const ChildRun r = runScriptedChild(dir,
                                        "message No\r\n"
                                        "\n"
                                        "input hello world\n"
                                        "save-cancel\n"
                                        "directory /tmp\n"
                                        "modal Store\n",
                                        [] {
                                            if (messageDlg("Save A.DCK?\nNow", MsgType::Warning,
                                                           mbYes | mbNo | mbCancel) != mrNo)
                                                return 1;
                                            if (inputQuery("Name", "Enter\ta name", "") != "hello world")
                                                return 2;
                                            FileDialogSpec setup;
                                            setup.title = "Save as";
                                            if (saveFileDialog(setup))
                                                return 3;
                                            if (selectDirectory("Folder", "") != "/tmp")
                                                return 4;
                                            StoreDialog d;
                                            if (execModal(d) != QDialog::Accepted || d.stored != "OLD")
                                                return 5;
                                            // Nothing answers this one.
                                            messageDlg("Really?", MsgType::Confirmation, mbYes | mbNo);
                                            // Not reached: the unanswered box above ends the child
                                            // with code 97, the value the test expects.
                                            return 6;
                                        });
    EXPECT_EQ(r.exitCode, 97);
    // Each log line is kind, caption and text, separated by tabs, with newlines and tabs in the
    // text escaped as \n and \t. Where the call gives only a title, it fills both fields. The
    // unanswered box adds an unexpected line naming the kind and the reason.
    EXPECT_EQ(r.log,
              "message\tWarning\tSave A.DCK?\\nNow\n"
              "input\tName\tEnter\\ta name\n"
              "save\tSave as\tSave as\n"
              "directory\tFolder\tFolder\n"
              "modal\tStore caf\xE9\tStore caf\xE9\n"
              "message\tConfirm\tReally?\n"
              "unexpected\tmessage\tno answer queued\n");
}

TEST(EnvironmentScript, AProgressBoxIsStoppedOrLeftToRun)
{
    TempDir dir;
    const ChildRun r = runScriptedChild(dir, "progress stop\nprogress run\n", [] {
        // The first progress answer stops this box at its first update, so update returns false
        // and stopped() is true. The second answer lets every update of the next box run.
        ProgressBox stopped(nullptr, "Find", 0);
        if (stopped.update("Searching the file: 1%") || !stopped.stopped())
            return 1;
        ProgressBox runs(nullptr, "Find", 0);
        for (int i = 0; i < 3; ++i)
            if (!runs.update("Searching the file: " + std::to_string(i) + "%"))
                return 2;
        return 0;
    });
    EXPECT_EQ(r.exitCode, 0);
    // Each box is logged once, at its first update, so the running box appears with 0% and not
    // with 1% or 2%.
    EXPECT_EQ(r.log, "progress\tFind\tSearching the file: 1%\nprogress\tFind\tSearching the file: 0%\n");
}

TEST(EnvironmentScript, AnswerOfAnotherKindEndsTheProcess)
{
    TempDir dir;
    // An open-dialog answer met by a message box logs the box and the reason, then ends the child
    // with 97 before return 1.
    const ChildRun r = runScriptedChild(dir, "open-cancel\n", [] {
        messageDlg("Error #5", MsgType::Error, mbOK);
        return 1;
    });
    EXPECT_EQ(r.exitCode, 97);
    EXPECT_EQ(r.log,
              "message\tError\tError #5\n"
              "unexpected\tmessage\tthe next answer is for a open dialog\n");
}

TEST(EnvironmentScript, UnreadableLineEndsTheProcessAtLoad)
{
    // Each bad line follows a valid one. The whole script is refused at load, which logs only
    // script-error with the line and ends the child with 97 before the body runs.
    for (const char* bad : {"message Maybe", "open", "modal", "print now", "input-cancel x", "progress later"}) {
        SCOPED_TRACE(bad);
        TempDir dir;
        const ChildRun r = runScriptedChild(dir, std::string("message OK\n") + bad + "\n", [] { return 1; });
        EXPECT_EQ(r.exitCode, 97);
        EXPECT_EQ(r.log, std::string("script-error\t") + bad + "\n");
    }
}

TEST(EnvironmentScript, NothingChangesWithoutTheVariables)
{
    TempDir dir;
    const pid_t pid = fork();
    // With neither variable set, loading leaves scripting inactive, and the child reports that
    // through its exit code.
    if (pid == 0) {
        script::end();
        unsetenv("MVX_DIALOG_SCRIPT");
        unsetenv("MVX_DIALOG_LOG");
        script::loadFromEnvironment();
        std::_Exit(script::active() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

TEST(DisplayTexts, NamesAreUtf8AndMessagesShowThemSo)
{
    // A path whose names are multi-byte UTF-8 passes to and from Qt unchanged in both directions.
    const std::string deck = "/tmp/\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9/\xd0\xb4\xd0\xb5\xd0\xba\xd0\xb0.dck";
    const QString shown = QString::fromUtf8(deck.c_str());
    EXPECT_EQ(mvx::ui::nameToQt(deck), shown);
    EXPECT_EQ(mvx::ui::nameFromQt(shown), deck);
    // A message naming it shows the name; one of file contents shows them
    // in the single-byte code page.
    EXPECT_EQ(mvx::ui::messageToQt(deck + " is not a QELDAR file."), shown + " is not a QELDAR file.");
    // The lone 0xE9 byte, which is not valid UTF-8, comes out as C3 A9, while the ASCII message
    // passes through as it is.
    EXPECT_EQ(mvx::ui::messageToQt("Cannot find caf\xe9"), QString::fromUtf8("Cannot find caf\xc3\xa9"));
    EXPECT_EQ(mvx::ui::messageToQt("plain"), "plain");
}
