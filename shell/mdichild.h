// The child-window protocol: every document window of the shell is a
// TMdiChild inside an MDI sub-window of the main window.  Its window kind
// is its class's (an editor's follows the file it holds); the frame asks
// the window what it needs to know rather than listing kinds.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/windowkind.h"

class QMdiSubWindow;
class TShellHost;

namespace Printu {
class TPrintJob;
}

namespace mvx {
struct TOwnFile;
}
namespace mvx::ui {
struct FileDialogSpec;
}

// Runs `place` on the frame as it stands when it is neither maximized nor
// minimized, then gives the frame its state back: what `place` sets is
// where the frame is restored to.  A maximized frame that is moved or
// sized directly stays maximized in name only, drawn over a part of the
// area while the windows it no longer covers are not repainted.
void PlaceNormal(QMdiSubWindow& frame, const std::function<void(QMdiSubWindow&)>& place);

class TMdiChild : public QWidget {
    Q_OBJECT
public:
    // `Host` is the frame the window is made for; it outlives the window.
    TMdiChild(TShellHost& Host, int Kind, QWidget* parent = nullptr);

    // The frame the window was made for, and through it the shared state.
    TShellHost& host() const { return host_; }

    // The window's kind (windowkind.h).
    int Tag() const { return Kind; }
    // Whether the window is of the kind given: the windows of one kind are
    // looked up by it (DisposeMORVEXWindows, the Windows entries).
    bool isKind(int kind) const { return Kind == kind; }

    // What the window's kind answers (windowkind.h).
    WindowKindTraits kindTraits() const { return KindTraits(Kind); }
    // What the frame asks of the window; by default its kind answers.
    // Edits text: Compile Module serves it.
    virtual bool isEditor() const { return KindTraits(Kind).editor; }
    // Holds a deck or an input form: New Table and a table's run use it.
    virtual bool holdsDeck() const { return KindTraits(Kind).holdsDeck; }
    // The Windows menu's Input entry brings it forward.
    virtual bool isInputWindow() const { return KindTraits(Kind).inputWindow; }
    // File/Open asks its close question before the dialog.
    virtual bool askedByOpen() const { return KindTraits(Kind).askedByOpen; }
    // A print job prints it where the last window ended, two blank lines
    // after it.
    virtual bool printsInFlow() const { return KindTraits(Kind).printsInFlow; }
    // A print job keeps it whole on a page of its own, which it shares with
    // nothing that follows; PrintHeight is its printed height.
    virtual bool printsWholePage() const { return false; }
    virtual int PrintHeight(const Printu::TPrintJob&) { return 0; }

    // The file the window shows, as the system names it; empty when none.
    virtual std::string FileName() const { return {}; }
    // Editors: whether Undo has something to undo.
    virtual bool canUndo() const { return false; }
    // The close question, one for every window, asked when closeAsks():
    // the window's file (or its kind's phrase, "This plot", while it has
    // none) followed by " has been changed.  Save it?"; Yes saves
    // (saveOnClose), No discards, Cancel refuses.  Returns true when the
    // window may close.
    virtual bool CloseQuery();
    // Prints the contents at the job's print position (printing.h).
    virtual void Print(Printu::TPrintJob&) {}

    // The document operations of the frame's commands.  Each window does
    // what its kind does; the defaults do nothing.
    // File/Save: writes the document under its own name.  False when
    // nothing was written.
    virtual bool Save() { return false; }
    // Gives the window the name chosen for it and writes it there.
    virtual bool saveUnder(const std::string& /*Name*/) { return false; }
    // File/Save as on this window.  By default the dialog proposes no name
    // and nothing is written.
    virtual bool saveAs(mvx::ui::FileDialogSpec& Dialog);
    // The window edits a document that a save question guards.
    virtual bool holdsEdits() const { return false; }
    // The document has changes that are not saved.
    virtual bool Modified() const { return false; }
    // The deck that Calculate runs from this window; empty when none.
    virtual std::string runDeck() const { return {}; }
    // The programs Calculate (and a table run) starts before and after the
    // run of runDeck, as argument lists; none when the window has none.
    virtual std::optional<std::vector<std::string>> beforeRunCommand() const { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> afterRunCommand() const { return std::nullopt; }
    virtual void Undo() {}
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Clear() {}
    // Edit/Find: shows the window's find dialog.
    virtual void Find() {}
    // Edit/Replace: shows the window's replace dialog; false when it has none.
    virtual bool Replace() { return false; }
    // Search Again: repeats the window's last search of the kind given.
    virtual void SearchAgain(bool /*FindActive*/, bool /*ReplaceActive*/) {}
    // Input forms convert their number fields when the unit system changes.
    virtual void ConvertUnits(int /*from*/, int /*to*/) {}

    // Activation: the child becomes the active child and the menus follow.
    virtual void Activated();

    // The MDI sub-window that frames this child, once it is added.
    QMdiSubWindow* subWindow() const;
    // Sizes or moves the frame through PlaceNormal; nothing before the
    // child is framed.
    void placeFrame(const std::function<void(QMdiSubWindow&)>& place);

protected:
    // What the close question asks of the window.  Whether closing asks:
    // when the document has unsaved changes.
    virtual bool closeAsks() const { return Modified(); }
    // Yes: saves the document under its own name, or through Save as while
    // it has none.  False keeps the window open.
    virtual bool saveOnClose();
    // Save as through a fresh Save dialog of the shell's files.
    bool saveAsAnew();

    // For a window whose kind follows what it holds (the editor).
    void setKind(int NewKind) { Kind = NewKind; }
    void closeEvent(QCloseEvent* event) override;
    // The Save dialog of Save as with nothing proposed: the row of the
    // empty extension applies.  The chosen name, or nothing when cancelled.
    std::optional<std::string> chooseUnproposedName(mvx::ui::FileDialogSpec& Dialog);
    // The window's own file is not as it was: `Question` says so and asks
    // whether to save under another name; Yes runs `saveAs`.  Whether that
    // saved.  The own file is never written over from here.
    bool saveElsewhere(const std::string& Question, const std::function<bool()>& saveAs);
    // Before Save writes over `target`: nothing when it is not the window's
    // own file or is as the window last read or wrote it (or is gone).
    // Otherwise another program has written or replaced it since, and the
    // answer is saveElsewhere's.
    std::optional<bool> saveElsewhereIfChanged(const mvx::TOwnFile& Own, const std::string& target,
                                               const std::function<bool()>& saveAs);

private:
    TShellHost& host_;
    int Kind;
};
