// Scripted dialogs for tests.  While a script is active no dialog blocks:
// each one takes the next queued answer and is recorded with every text it
// showed.  A dialog that finds no answer (or one of another kind) is
// reported to the unexpected-dialog handler at once and answered with
// Cancel or nothing, so a test fails instead of hanging.
//
// Another process (the run host started by the shell in a test) takes its
// script from the environment: MVX_DIALOG_SCRIPT names a file of answers,
// one per line, and MVX_DIALOG_LOG a file to which every shown dialog is
// appended.  An unexpected dialog there is logged and ends the process with
// exit code 97.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace mvx::ui::script {

enum class DialogKind { Message, Open, Save, Directory, Input, Modal, Progress };

const char* kindName(DialogKind k);

struct Shown {
    DialogKind kind = DialogKind::Message;
    std::string caption;
    std::string text;        // message text, prompt, or dialog title
    int msgType = 0;         // MsgType for messages
    unsigned buttons = 0;    // MsgButton set for messages
    std::string filter;      // file dialogs: the original filter string
    int filterIndex = 0;
    std::string fileName;    // file dialogs: the file name set before showing
    std::string defaultExt;
    std::string initial;     // directory/input: initial value
};

struct Answer {
    DialogKind kind = DialogKind::Message;
    // Message: the modal result (mrYes...).  Modal: the result when `action`
    // leaves the dialog open.  File/directory/input: ignored.
    int result = 0;
    // File, directory, input: the answer text; `cancel` answers Cancel.
    // Progress: `cancel` stops the work as the box shows, else it runs on.
    // (Named apart from the helper text() below, which C++ requires.)
    std::string value;
    bool cancel = false;
    // Modal: clicks the button with this caption (access-key "&" ignored).
    std::string button;
    // Modal: runs on the live dialog before `button` is clicked.
    std::function<void(QDialog&)> action;

    static Answer message(int modalResult);
    static Answer file(DialogKind kind, std::string name);
    static Answer cancelled(DialogKind kind);
    static Answer text(DialogKind kind, std::string value);
    static Answer modal(std::string button, std::function<void(QDialog&)> action = {});
    static Answer progress(bool stop);
};

bool active();
void begin();   // clears queue, record and beep count; scripting on
void end();     // scripting off
void push(Answer a);
std::size_t pending();
const std::vector<Shown>& shown();
int beeps();

using UnexpectedHandler = std::function<void(const Shown& shown, const std::string& why)>;
void setUnexpectedHandler(UnexpectedHandler h);
UnexpectedHandler unexpectedHandler();

// Called by the dialogs layer.
void recordBeep();
// Takes the next answer for a dialog of `kind` that shows `s`.  Returns false
// (after reporting) when the script has none that fits.
bool take(const Shown& s, Answer& out);
// Reports a dialog the script cannot drive (for example a modal answer whose
// button the dialog lacks) to the unexpected-dialog handler.
void reportUnexpected(const Shown& s, const std::string& why);

// Loads MVX_DIALOG_SCRIPT / MVX_DIALOG_LOG when set.  Line format:
//   message Yes|No|OK|Cancel
//   open <file> | save <file> | directory <dir> | input <text>
//   open-cancel | save-cancel | directory-cancel | input-cancel
//   modal <button caption>
//   progress stop | progress run
// Log lines: "<kind>\t<caption>\t<text>" per shown dialog (newline, CR and
// tab in texts written as \n, \r, \t), and "unexpected\t<kind>\t<why>" or
// "script-error\t<line>" before the process ends with exit code 97.
void loadFromEnvironment();
// Whether the script came from the environment (another process's test).
bool fromEnvironment();

} // namespace mvx::ui::script
