// Every modal question of the system goes through here: message boxes, the
// common dialogs (open, save, directory, input query) and the shell's own
// modal dialogs.  In tests the answers come from a script (dialogscript.h).
// Texts are the system's bytes (Windows-1252); conversion for display is done
// here.
#pragma once

#include <optional>
#include <string>

class QDialog;
class QLineEdit;
class QString;
class QWidget;

namespace mvx::ui {

enum class MsgType { Warning, Error, Information, Confirmation };

// Buttons as a set.
enum MsgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
};

// Modal results of the original class library.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

// The platform's message dialog with the standard caption and icon of its
// type; returns the modal result of the button pressed (closing the box
// counts as Cancel when it has Cancel, else No, else OK).
int messageDlg(const std::string& text, MsgType type, unsigned buttons, QWidget* parent = nullptr);

// The system's default beep.  Tests count beeps through the script.
void beep();

// A persistent file dialog set-up, like the original's dialog components:
// the caller keeps it and each use updates `fileName` and `filterIndex`.
struct FileDialogSpec {
    std::string title;
    // Original filter string: "Desc|*.X|Desc2|*.Y;*.Z".
    std::string filter;
    int filterIndex = 1;          // 1-based
    std::string defaultExt;       // without or with a leading "."
    std::string fileName;         // may be a pattern such as "*.DCK"
    std::string initialDir;
    bool fileMustExist = false;
    bool overwritePrompt = false;
};

// Show an open or save dialog.  On a choice: returns the chosen full name,
// stores it in setup.fileName, sets setup.filterIndex, and makes the chosen
// file's folder the current directory, as the original dialogs did.
std::optional<std::string> openFileDialog(FileDialogSpec& setup, QWidget* parent = nullptr);
std::optional<std::string> saveFileDialog(FileDialogSpec& setup, QWidget* parent = nullptr);

std::optional<std::string> selectDirectory(const std::string& caption, const std::string& initial,
                                           QWidget* parent = nullptr);

// Returns the edited text, or nothing when cancelled.  The text is a
// command line: the bytes it names files with, as typed (UTF-8 here).
std::optional<std::string> inputQuery(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, QWidget* parent = nullptr);

// Gives a dialog the system's dialog border: its layout's fixed size, so a
// window manager offers no sizing handle or maximize button.  execModal does
// this; modeless dialogs call it before they are first shown.
void fixDialogFrame(QDialog& dialog);

// Runs one of the system's own modal dialogs and returns its result code.
// Scripted in tests: the queued answer acts on the live dialog.
int execModal(QDialog& dialog);

// Qt text of a system text (Windows-1252 file contents), and back.
QString toQt(const std::string& bytes);
std::string fromQt(const QString& text);
// The system text a field holds.
std::string fieldText(const QLineEdit* field);

// Qt text of a file name, and back: names are the file system's bytes,
// never recoded, shown decoded as UTF-8.
QString nameToQt(const std::string& name);
std::string nameFromQt(const QString& name);
// A file name as captions and menu entries show it: decoded, upper-cased.
QString captionToQt(const std::string& name);

// A message, which may join system texts and file names: UTF-8 when the
// whole of it is valid UTF-8, else Windows-1252.
QString messageToQt(const std::string& bytes);

} // namespace mvx::ui
