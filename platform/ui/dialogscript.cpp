/*
 * Keeps one process-wide script state: a queue of answers, a record of every dialog shown, a beep
 * count, an unexpected-dialog handler and, in environment mode, a log file path. The dialogs layer
 * calls take() for each dialog. take() first records and logs the dialog, then hands out the front
 * answer only when its kind matches and, for message boxes, its result is one of the box's
 * buttons; otherwise it goes through reportUnexpected(). begin() clears the queue, so it must run
 * before answers are pushed. loadFromEnvironment() calls begin() itself, then parses the script
 * file line by line into the same queue.
 */
#include "platform/ui/dialogscript.h"

#include "platform/ui/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

namespace mvx::ui::script {

namespace {

// begin() resets every field here except handler, so a handler set once stays in force across
// scripts.
struct State {
    bool active = false;
    std::deque<Answer> queue;
    std::vector<Shown> shown;
    int beeps = 0;
    UnexpectedHandler handler;
    // Out-of-process mode (loadFromEnvironment).
    bool fromEnvironment = false;
    std::string logFile;
};

// A function-local static, so the state is built on first use and does not depend on static
// initialization order across files.
State& state()
{
    static State s;
    return s;
}

constexpr int unexpectedExitCode = 97;

// Keeps each log entry on one line with unambiguous tab separators: a caption holding a real tab
// is written with a backslash and "t" in its place.
std::string escapeForLog(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Opens, appends, flushes and closes the file for every line, so the log is complete even when
// _Exit follows at once. Does nothing without a log file, and a failed open is dropped silently.
void appendLog(const std::string& line)
{
    const State& st = state();
    if (st.logFile.empty())
        return;
    if (std::FILE* f = std::fopen(st.logFile.c_str(), "ab")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
        std::fclose(f);
    }
}

// Nothing in another process can answer: leave a trace and stop it.
[[noreturn]] void endProcess(const std::string& line)
{
    appendLog(line);
    // _Exit runs no destructors or atexit handlers, so open stdio buffers are flushed by hand
    // first.
    std::fflush(nullptr);
    std::_Exit(unexpectedExitCode);
}

const char* resultName(int r)
{
    switch (r) {
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrYes: return "Yes";
    case mrNo: return "No";
    default: return "none";
    }
}

// Checks that a scripted message result names a button the box actually shows. For example, mrNo
// against mbYes|mbOK fails, and with buttons 0 only mrOk passes.
bool isButtonOf(int result, unsigned buttons)
{
    if (buttons == 0)
        buttons = mbOK;   // a box without buttons gets OK
    switch (result) {
    case mrOk: return buttons & mbOK;
    case mrCancel: return buttons & mbCancel;
    case mrYes: return buttons & mbYes;
    case mrNo: return buttons & mbNo;
    default: return false;
    }
}

// Splits at the first space: the word picks the kind, and the rest is the value, spaces included.
// Text kinds need the space even for an empty value ("input " answers an empty text), while their
// -cancel forms must have none. Any other line returns false.
bool parseLine(const std::string& line, Answer& out)
{
    const std::size_t sp = line.find(' ');
    const std::string word = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    struct Named {
        const char* name;
        DialogKind kind;
    };
    static const Named textKinds[] = {
        {"open", DialogKind::Open},
        {"save", DialogKind::Save},
        {"directory", DialogKind::Directory},
        {"input", DialogKind::Input},
    };
    if (word == "message") {
        static const std::pair<const char*, int> results[] = {
            {"Yes", mrYes}, {"No", mrNo}, {"OK", mrOk}, {"Cancel", mrCancel}};
        for (const auto& [name, r] : results)
            if (rest == name) {
                out = Answer::message(r);
                return true;
            }
        return false;
    }
    if (word == "progress" && (rest == "stop" || rest == "run")) {
        out = Answer::progress(rest == "stop");
        return true;
    }
    // Both "modal" and "modal " leave rest empty and are rejected, since an answer must name a
    // button.
    if (word == "modal") {
        if (rest.empty())
            return false;
        out = Answer::modal(rest);
        return true;
    }
    for (const Named& k : textKinds) {
        if (word == k.name && sp != std::string::npos) {
            out = Answer::text(k.kind, rest);
            return true;
        }
        if (word == std::string(k.name) + "-cancel" && sp == std::string::npos) {
            out = Answer::cancelled(k.kind);
            return true;
        }
    }
    return false;
}

} // namespace

// Also gives the first field of each log line; the final return covers values outside the
// enumeration.
const char* kindName(DialogKind k)
{
    switch (k) {
    case DialogKind::Message: return "message";
    case DialogKind::Open: return "open";
    case DialogKind::Save: return "save";
    case DialogKind::Directory: return "directory";
    case DialogKind::Input: return "input";
    case DialogKind::Modal: return "modal";
    case DialogKind::Progress: return "progress";
    }
    return "?";
}

Answer Answer::message(int modalResult)
{
    Answer a;
    a.kind = DialogKind::Message;
    a.result = modalResult;
    return a;
}

// File answers are stored exactly like text answers, in value.
Answer Answer::file(DialogKind kind, std::string name)
{
    return text(kind, std::move(name));
}

// Sets result to mrCancel as well as cancel, so readers of either field see Cancel.
Answer Answer::cancelled(DialogKind kind)
{
    Answer a;
    a.kind = kind;
    a.cancel = true;
    a.result = mrCancel;
    return a;
}

Answer Answer::text(DialogKind kind, std::string value)
{
    Answer a;
    a.kind = kind;
    a.value = std::move(value);
    return a;
}

Answer Answer::modal(std::string button, std::function<void(QDialog&)> action)
{
    Answer a;
    a.kind = DialogKind::Modal;
    a.button = std::move(button);
    a.action = std::move(action);
    return a;
}

Answer Answer::progress(bool stop)
{
    Answer a;
    a.kind = DialogKind::Progress;
    a.cancel = stop;
    return a;
}

bool active()
{
    return state().active;
}

// Leaves the handler alone and turns off environment mode; the log is cleared until
// loadFromEnvironment sets it again.
void begin()
{
    State& st = state();
    st.active = true;
    st.queue.clear();
    st.shown.clear();
    st.beeps = 0;
    st.fromEnvironment = false;
    st.logFile.clear();
}

// Keeps the queue, record and beep count, so a test can still read pending(), shown() and beeps()
// after ending.
void end()
{
    State& st = state();
    st.active = false;
    st.fromEnvironment = false;
    st.logFile.clear();
}

void push(Answer a)
{
    state().queue.push_back(std::move(a));
}

std::size_t pending()
{
    return state().queue.size();
}

const std::vector<Shown>& shown()
{
    return state().shown;
}

int beeps()
{
    return state().beeps;
}

void setUnexpectedHandler(UnexpectedHandler h)
{
    state().handler = std::move(h);
}

UnexpectedHandler unexpectedHandler()
{
    return state().handler;
}

void recordBeep()
{
    ++state().beeps;
}

// In environment mode the process ends here and the handler never runs. Otherwise the handler, if
// set, is called and control returns to the caller.
void reportUnexpected(const Shown& s, const std::string& why)
{
    State& st = state();
    if (st.fromEnvironment)
        endProcess(std::string("unexpected\t") + kindName(s.kind) + "\t" + escapeForLog(why));
    if (st.handler)
        st.handler(s, why);
}

// The dialog is recorded and logged before any check, so even an unanswered one shows in shown()
// and the log. On a kind mismatch the queued answer stays in place. A message answer that fails
// the button check has already been popped, so it is consumed.
bool take(const Shown& s, Answer& out)
{
    State& st = state();
    st.shown.push_back(s);
    appendLog(std::string(kindName(s.kind)) + "\t" + escapeForLog(s.caption) + "\t" + escapeForLog(s.text));
    if (st.queue.empty()) {
        reportUnexpected(s, "no answer queued");
        return false;
    }
    if (st.queue.front().kind != s.kind) {
        reportUnexpected(s, std::string("the next answer is for a ") + kindName(st.queue.front().kind) +
                                " dialog");
        return false;
    }
    Answer a = std::move(st.queue.front());
    st.queue.pop_front();
    if (s.kind == DialogKind::Message && !isButtonOf(a.result, s.buttons)) {
        reportUnexpected(s, std::string("the answer ") + resultName(a.result) + " is not a button of this box");
        return false;
    }
    out = std::move(a);
    return true;
}

bool fromEnvironment()
{
    return state().fromEnvironment;
}

// Does nothing unless at least one variable is set. With only MVX_DIALOG_LOG set, scripting is on
// with an empty queue, so the first dialog is logged and ends the process.
void loadFromEnvironment()
{
    const char* scriptFile = std::getenv("MVX_DIALOG_SCRIPT");
    const char* logFile = std::getenv("MVX_DIALOG_LOG");
    if (!scriptFile && !logFile)
        return;
    begin();
    State& st = state();
    st.fromEnvironment = true;
    if (logFile)
        st.logFile = logFile;
    if (!scriptFile)
        return;
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in)
        endProcess(std::string("script-error\tcannot read ") + scriptFile);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF script keeps its CR; stripping it makes both
        // line-ending styles parse alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Answer a;
        // A line we cannot read would shift every later answer.
        if (!parseLine(line, a))
            endProcess("script-error\t" + escapeForLog(line));
        push(std::move(a));
    }
}

} // namespace mvx::ui::script
