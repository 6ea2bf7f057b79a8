// The main window's file commands: dispatch by extension, companion files,
// recent files, Open, New and the Windows-menu document entries.
#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <memory>
#include <new>

#include "app/mainwindow.h"
#include "inputforms/deckconstants.h"
#include "inputforms/qeldarform.h"
#include "platform/core/filenames.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/textviewer.h"
#include "plot/plotwindow.h"
#include "shell/diagramform.h"
#include "shell/editform.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/indexdlg.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/mdichild.h"
#include "shell/recentfiles.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/viewform.h"
#include "tables/tablewindow.h"

namespace {

using mvx::ui::ScreenCursor;
using mvx::ui::setScreenCursor;

// Runs the opening or reading of a file.  A failure to allocate on the way
// is reported with the file's name and ends only that opening: the shell
// and every other window go on as they were.
bool OpenedWithinMemory(const std::string& Name, const std::function<void()>& open)
{
    // Only std::bad_alloc is caught. Any other exception passes on to the caller.
    try {
        open();
        return true;
    } catch (const std::bad_alloc&) {
        // Callers such as ReadaFile may have set the hourglass. It is reset first so the message
        // is not shown under it.
        setScreenCursor(ScreenCursor::Default);
        MsgDlg("There is not enough memory to open " + mvx::displayName(Name) + ".", mkError, true);
        return false;
    }
}

} // namespace

// Returns the first child, in mdiChildren() order, whose kind matches, or null when none does. The
// Listing, Table and Diagram commands use it to choose between bringing a window forward and
// opening one.
TMdiChild* TMVXSHELLFORM::firstOfKind(int kind) const
{
    for (TMdiChild* c : mdiChildren())
        if (c->isKind(kind))
            return c;
    return nullptr;
}

void TMVXSHELLFORM::bringToFront(TMdiChild* child)
{
    // A child that has no subwindow is left alone.
    if (QMdiSubWindow* sub = child->subWindow()) {
        sub->show();
        mdiArea_->setActiveSubWindow(sub);
    }
}

TMdiChild* TMVXSHELLFORM::openViewer(const std::string& fileName, const std::string& caption, int kind)
{
    // The unique_ptr frees the viewer when opening throws bad_alloc. Only a viewer that opened and
    // was added is released to outlive this call.
    auto v = std::make_unique<TViewForm>(*this, kind);
    v->Viewer->setFileName(fileName);
    if (!OpenedWithinMemory(fileName, [&] { v->Viewer->open(); }))
        return nullptr;
    v->setWindowTitle(mvx::ui::captionToQt(caption));
    addChild(v.get());
    return v.release();
}

bool TMVXSHELLFORM::openTextEditor(const std::string& Name, bool QeldarSource)
{
    // A file larger than MaxEditorFileSize opens in a viewer instead of the editor. When the size
    // cannot be read, the file still goes to the editor.
    const std::optional<std::uint64_t> size = mvx::fileSize(Name);
    if (size && *size > MaxEditorFileSize) {
        MsgDlg(TooLargeForEditorText(mvx::displayName(Name), *size), mkInformation, false);
        // A viewer of the output kind: its commands and menu state, and no
        // Windows-menu entry brings it forward in place of a listing.
        return openViewer(Name, Name, wkOutput) != nullptr;
    }
    // The editor is added before it reads, so a failed read has to delete its subwindow again.
    auto* e = new TEditForm(*this);
    addChild(e);
    const bool opened = OpenedWithinMemory(Name, [&] {
        if (QeldarSource)
            e->openQeldarSource(Name);
        else
            e->Open(Name);
    });
    if (!opened) {
        // Part of a file must never be shown as if it were the file.
        delete e->subWindow();
        return false;
    }
    e->Activated();
    return true;
}

void TMVXSHELLFORM::ReadaFile(const std::string& Name)
{
    CommandScope scope(*this);
    // The file enters the recent list before it is known to open. In QELDAR mode a non-QELDAR file
    // is still opened after the error message.
    AddRecentFile(RecentFiles, Name);
    recentSession_.open(Name);
    FixFileNameList();

    const std::string Ext = OpenExtension(Name);
    if (state_.QeldarMode && !IsInputFormExtension(Ext))
        MsgDlg(Name + " is not a QELDAR file.", mkError, true);

    setScreenCursor(ScreenCursor::HourGlass);
    // What no window below catches (the companion files, say) ends here.
    OpenedWithinMemory(Name, [&] {
        if (IsDeckExtension(Ext) || IsInputFormExtension(Ext)) {
            const bool deck = IsDeckExtension(Ext);
            // Opening a deck closes the deck editors, and opening an input form closes the input
            // forms. If a window refuses to close, nothing opens and the input file stays as it
            // was.
            if (DisposeMORVEXWindows(deck ? wkDeckEditor : wkInputForm)) {
                refreshCompanionEntries(Name, true);
                bool opened = false;
                if (deck)
                    opened = openTextEditor(Name, false);
                else
                    OpenedWithinMemory(Name, [&] { opened = OpenQELDARForm(*this, Name) != nullptr; });
                if (opened) {
                    // Only a window that actually opened becomes the input file and the Input
                    // entry.
                    setEntry(command("Input1"), "Input", Name);
                    InputFileName = Name;
                }
            }
        } else if (Ext == ".MSP") {
            TPlotForm* plot = TPlotForm::newInShell(*this, PlotTemplate);
            bool opened = false;
            OpenedWithinMemory(Name, [&] { opened = plot->Open(Name); });
            // The plot window exists before the read, so a failed read deletes it.
            if (!opened)
                delete plot->subWindow();
        } else if (Ext == ".BMP" || Ext == ".DGM" || Ext == ".WMF") {
            // GetDGMFile looks for .BMP and .WMF companions of the name and shows the .BMP one
            // whenever that exists. The picture shown can therefore differ from the file chosen.
            GetDGMFile(Name);
        } else if (Ext == ".TBL") {
            GetTBLFile(Name, true);
        } else if (Ext == ".PLT") {
            GetPLTFile(Name, true);
        } else if (Ext == ".LST") {
            GetLSTFile(Name, true);
        } else {
            // Any other extension opens as text in the editor, or in a viewer when the file is too
            // large.
            openTextEditor(Name, false);
        }
    });
    FixFileNameList();
    setScreenCursor(ScreenCursor::Default);
}

// When opening, the diagram window is shown and the table entry is set. After a run (Opening
// false), diagram and table windows are left as they are. Listing, output and plot windows close
// either way, and their entries are rebuilt without opening any.
void TMVXSHELLFORM::refreshCompanionEntries(const std::string& Name, bool Opening)
{
    if (Opening)
        GetDGMFile(Name);
    GetLSTFile(Name, false);
    GetOUTFile(Name, false);
    if (Opening)
        GetTBLFile(Name, false);
    GetPLTFile(Name, false);
}

void TMVXSHELLFORM::GetLSTFile(const std::string& Name, bool Open)
{
    // If a listing window refuses to close, the Listing entry keeps its old value.
    if (!DisposeMORVEXWindows(wkListing))
        return;
    const std::string L = CompanionName(Name, ".LST");
    if (FileExist(L)) {
        if (Open)
            openViewer(L, L, wkListing);
        // The entry is set whether or not a window was opened, and cleared when the file is
        // missing.
        setEntry(command("Listing1"), "Listing", L);
    } else {
        setEntry(command("Listing1"), "Listing", "");
    }
}

void TMVXSHELLFORM::GetOUTFile(const std::string& Name, bool Open)
{
    if (!DisposeMORVEXWindows(wkOutput))
        return;
    // The Output menu is rebuilt from scratch. The item is re-enabled here and disabled again only
    // when no file matches.
    menu("Output1")->clear();
    command("Output1Item")->setEnabled(true);

    const std::string base = mvx::baseName(Name);
    const std::string folder = mvx::folderPart(base);
    int found = 0;
    // The base name's file part plus ".O*" is the pattern. For a base RUN, every RUN.O* file in
    // its folder gets an entry, and each one is opened too when Open is true.
    for (const std::string& match : mvx::findFiles(folder, mvx::fileNamePart(base) + ".O*")) {
        ++found;
        // The entry shows the bare name and keeps the full one.
        const std::string full = folder.empty() ? match : folder + "/" + match;
        // '&' is doubled so that Qt shows it literally instead of taking it as a shortcut marker.
        QAction* entry = menu("Output1")->addAction(mvx::ui::captionToQt(match).replace('&', "&&"));
        // The full path travels in the action's data as Latin-1. OpenOutFile converts it back byte
        // for byte.
        entry->setData(QString::fromLatin1(full.data(), static_cast<int>(full.size())));
        connect(entry, &QAction::triggered, this, [this, entry] { OpenOutFile(entry); });
        if (Open)
            openViewer(full, match, wkOutput);
    }
    if (found == 0) {
        command("Output1Item")->setText("Output");
        command("Output1Item")->setEnabled(false);
    }
}

void TMVXSHELLFORM::GetPLTFile(const std::string& Name, bool Open)
{
    // Plot windows close here; one with changes not yet saved asks first,
    // and stays open when the answer keeps it.
    QList<QPointer<TMdiChild>> plots;
    for (TMdiChild* c : mdiChildren())
        if (c->isKind(wkPlot))
            plots.append(c);
    for (const QPointer<TMdiChild>& c : plots) {
        // An unmodified plot closes without being asked.
        if (c && c->Modified() && !c->CloseQuery())
            continue;
        if (c)
            delete c->subWindow();
    }
    const std::string P = CompanionName(Name, ".PLT");
    if (FileExist(P)) {
        // PltFileName is the file Overlay Plot sets up from. It is cleared when no .PLT companion
        // exists.
        PltFileName = P;
        if (Open)
            openViewer(P, P, wkListing);
    } else {
        PltFileName.clear();
    }
}

void TMVXSHELLFORM::addTableWindow(TTableForm* table)
{
    QPointer<TMdiChild> front = activeChild();
    const bool alone = mdiChildren().isEmpty();
    QMdiSubWindow* sub = addChild(table);
    // Cascades the new table. With no window before it, or none active, it goes to (10,20).
    // Otherwise it goes 24 pixels right and down from the active window, so a front window at
    // (100,50) puts the table at (124,74).
    const QPoint at = alone || !front || !front->subWindow() ? QPoint(10, 20) : front->subWindow()->pos() + QPoint(24, 24);
    PlaceNormal(*sub, [at](QMdiSubWindow& f) { f.move(at); });
}

void TMVXSHELLFORM::GetTBLFile(const std::string& Name, bool Open)
{
    if (!DisposeMORVEXWindows(wkTable))
        return;
    const std::string T = CompanionName(Name, ".TBL");
    if (FileExist(T)) {
        // Any table still held in tableForm_ is deleted before a new one may open.
        if (tableForm_)
            delete tableForm_->subWindow();
        if (Open) {
            auto* t = new TTableForm(*this);
            addTableWindow(t);
            bool read = false;
            OpenedWithinMemory(T, [&] { read = t->ReadTable(T, [this](const std::string& deck) {
                    // Whether the deck yields constants, for a table read from a file.
                    DeckConstants = mvx::forms::ReadDeckConstants(deck);
                    return DeckConstants.has_value();
                }); });
            // tableForm_ points only at a table that has read its file. A table that failed to
            // read is removed.
            if (read) {
                tableForm_ = t;
                t->Activated();
            } else {
                delete t->subWindow();
            }
        }
        setEntry(command("Table1"), "Table", T);
    } else {
        setEntry(command("Table1"), "Table", "");
    }
}

void TMVXSHELLFORM::GetDGMFile(const std::string& Name)
{
    if (!DisposeMORVEXWindows(wkDiagram))
        return;
    // A file name without a dot has no diagram, and the Diagram entry is left unchanged.
    if (mvx::fileNamePart(Name).find('.') == std::string::npos)
        return;

    const std::string B = CompanionName(Name, ".BMP");
    const std::string W = CompanionName(Name, ".WMF");
    const bool bitmap = FileExist(B);
    // The .BMP is preferred and the .WMF is the fallback. With neither, the Diagram entry is
    // cleared.
    const std::string picture = bitmap ? B : (FileExist(W) ? W : std::string());
    if (picture.empty()) {
        setEntry(command("Diagram1"), "Diagram", "");
        return;
    }

    auto* d = new TDiagramForm(*this);
    QMdiSubWindow* sub = addChild(d);
    bool loaded = false;
    OpenedWithinMemory(picture, [&] { loaded = d->LoadFromFile(picture); });
    if (!loaded) {
        // The reason has been shown; an empty window would only mislead.
        delete sub;
        setEntry(command("Diagram1"), "Diagram", "");
        return;
    }
    d->setWindowTitle(mvx::ui::captionToQt(picture));
    if (bitmap) {
        PlaceNormal(*sub, [d](QMdiSubWindow& f) {
            const QSize pic = d->pictureSize();
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QPoint origin = d->mapToGlobal(QPoint(0, 0));
            QSize client = d->size();
            // Each side fits the picture plus 2 pixels only when the picture, placed at the
            // window's global origin, ends inside the primary screen. Otherwise that side keeps
            // its size. For example, origin x 200, a 640-wide picture and a 1920-wide screen give
            // a client width of 642.
            if (origin.x() + pic.width() < screen.width())
                client.setWidth(pic.width() + 2);
            if (origin.y() + pic.height() < screen.height())
                client.setHeight(pic.height() + 2);
            // The frame's margin (subwindow size minus the diagram's size) is added back, so the
            // client area, not the frame, gets the computed size.
            f.resize(client + (f.size() - d->size()));
        });
    }
    setEntry(command("Diagram1"), "Diagram", picture);
}

void TMVXSHELLFORM::Open1Click()
{
    CommandScope scope(*this);
    // Every window that asks before Open is asked in turn. One refusal cancels the command.
    for (TMdiChild* c : mdiChildren()) {
        if (!c->askedByOpen())
            continue;
        if (!askBeforeFreeing(c))
            return;
    }
    DisposeMORVEXWindows(wkOutput);

    if (HasIndexFiles) {
        OpenDialog.defaultExt = ".IDX";
        OpenDialog.filterIndex = 4;
        // A pattern name becomes *.IDX. A real name keeps only its extension as the pattern, with
        // the matching filter, so C:/P/RUN.DCK becomes *.DCK.
        if (!OpenDialog.fileName.empty() && OpenDialog.fileName[0] == '*') {
            OpenDialog.fileName = "*.IDX";
        } else {
            const std::string ext = mvx::upperExtension(OpenDialog.fileName);
            OpenDialog.fileName = "*" + ext;
            OpenDialog.filterIndex = OpenFilterIndex(ext);
        }
    }
    if (state_.QeldarMode) {
        const bool star = !OpenDialog.fileName.empty() && OpenDialog.fileName[0] == '*';
        // The first Open with index files shows the project index and no file dialog. Later Opens
        // show the dialog.
        if (HasIndexFiles && FirstOpen) {
            // The first Open of the front end shows the project index.
            TIndexDlg dlg(*this, this);
            dlg.IndexFile = IndexFileName;
            mvx::ui::execModal(dlg);
            FirstOpen = false;
            return;
        }
        if (HasIndexFiles) {
            OpenDialog.defaultExt = ".IDX";
            OpenDialog.filterIndex = 1;
            OpenDialog.filter = "Index files|*.IDX|QELDAR files|*.QLD";
            if (star)
                OpenDialog.fileName = "*.IDX";
        } else {
            OpenDialog.defaultExt = ".QLD";
            OpenDialog.filterIndex = 1;
            OpenDialog.filter = "QELDAR files|*.QLD";
            if (star)
                OpenDialog.fileName = "*.QLD";
        }
    }

    if (const auto chosen = mvx::ui::openFileDialog(OpenDialog, this)) {
        // A chosen .IDX file opens the index dialog instead of being read.
        if (mvx::upperExtension(*chosen) == ".IDX") {
            TIndexDlg dlg(*this, this);
            dlg.IndexFile = *chosen;
            mvx::ui::execModal(dlg);
        } else {
            ReadaFile(*chosen);
        }
    }
    setScreenCursor(ScreenCursor::Default);
    UpdateMenu();
}

void TMVXSHELLFORM::New1Click()
{
    // The new editor has no file name, so Save All routes it through Save As.
    auto* e = new TEditForm(*this);
    addChild(e);
    e->Activated();
}

void TMVXSHELLFORM::OpenFileItem(QAction* Sender)
{
    bool ok = false;
    const int K = Sender->data().toInt(&ok);
    // The action's data is its index in RecentFiles. A missing, non-integer or out-of-range value
    // does nothing.
    if (!ok || K < 0 || K >= static_cast<int>(RecentFiles.size()))
        return;
    CommandScope scope(*this);
    // F is a copy because ReadaFile adds to RecentFiles, which could move the entry the index
    // refers to.
    const std::string F = RecentFiles[static_cast<std::size_t>(K)];
    if (FileExist(F)) {
        mvx::setCurrentDir(mvx::folderPart(F));
        ReadaFile(F);
        UpdateMenu();
    } else {
        MsgDlg(RecentEntryProblem(F), mkWarningOkCancel, true);
        // A file that no longer exists leaves the recent list and the session after the warning,
        // whatever the answer.
        RecentFiles.erase(RecentFiles.begin() + K);
        recentSession_.drop(F);
        FixFileNameList();
    }
}

void TMVXSHELLFORM::OpenOutFile(QAction* Sender)
{
    const QByteArray raw = Sender->data().toString().toLatin1();
    const std::string F(raw.constData(), static_cast<std::size_t>(raw.size()));
    if (!FileExist(F)) {
        MsgDlg(F + " no longer exists", mkWarningOkCancel, true);
        return;
    }
    // A bare name leaves the current directory as it is.
    if (!mvx::folderPart(F).empty())
        mvx::setCurrentDir(mvx::folderPart(F));
    openViewer(F, mvx::fileNamePart(F), wkOutput);
    UpdateMenu();
}

void TMVXSHELLFORM::Input1Click()
{
    for (TMdiChild* c : mdiChildren()) {
        // A window already showing the input file comes forward instead of opening a second copy.
        if (c->isInputWindow() && c->FileName() == InputFileName) {
            bringToFront(c);
            UpdateMenu();
            return;
        }
    }
    if (!InputFileName.empty()) {
        setScreenCursor(ScreenCursor::HourGlass);
        // Input-form extensions open as a QELDAR form; anything else opens in the text editor.
        if (IsInputFormExtension(OpenExtension(InputFileName)))
            OpenQELDARForm(*this, InputFileName);
        else
            openTextEditor(InputFileName, false);
    }
    UpdateMenu();
    setScreenCursor(ScreenCursor::Default);
}

void TMVXSHELLFORM::Listing1Click()
{
    // An existing listing comes forward. Otherwise it is read again from the input file, and with
    // no input file nothing happens.
    if (TMdiChild* c = firstOfKind(wkListing))
        bringToFront(c);
    else if (!InputFileName.empty())
        GetLSTFile(InputFileName, true);
    UpdateMenu();
}

void TMVXSHELLFORM::Table1Click()
{
    if (TMdiChild* c = firstOfKind(wkTable))
        bringToFront(c);
    else if (!InputFileName.empty())
        GetTBLFile(InputFileName, true);
    UpdateMenu();
}

void TMVXSHELLFORM::Diagram1Click()
{
    if (TMdiChild* c = firstOfKind(wkDiagram))
        bringToFront(c);
    else if (!InputFileName.empty())
        GetDGMFile(InputFileName);
    UpdateMenu();
}
