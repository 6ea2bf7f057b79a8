#include "shell/viewform.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/core/filenames.h"
#include "platform/core/lineindex.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/findreplace.h"
#include "platform/ui/textviewer.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"

#include <functional>
#include <new>

namespace {

// Runs a command that reads the viewer's file; a failure to allocate (a
// line of a gigabyte searched or copied) is reported with the file's name
// and ends only the command.
void ReportReadFailure(const std::string& fileName)
{
    MsgDlg("There is not enough memory to read " + mvx::displayName(fileName) + ".", mkError, true);
}

bool ReadWithinMemory(const std::string& fileName, const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const std::bad_alloc&) {
        ReportReadFailure(fileName);
        return false;
    }
}

} // namespace

TViewForm::TViewForm(TShellHost& Host, int Kind, QWidget* parent) : TMdiChild(Host, Kind, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Viewer = new mvx::ui::TextViewer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Viewer);
    setFocusProxy(Viewer);
    connect(Viewer, &mvx::ui::TextViewer::readFailed, this, [this] { ReportReadFailure(Viewer->fileName()); });
}

std::string TViewForm::FileName() const
{
    return Viewer->fileName();
}

void TViewForm::Find(const TFindDialog& Sender)
{
    const std::string text = CutStr(Sender.findText, 255);
    mvx::SearchOptions options;
    options.down = Sender.Down;
    options.matchCase = Sender.matchCase;
    const std::string findText = Sender.findText;
    bool found = true;
    // A long search pumps events: the window may close meanwhile.
    const QPointer<TViewForm> self(this);
    const std::string fileName = Viewer->fileName();
    ReadWithinMemory(fileName, [&] { found = Viewer->findNext(text, options); });
    if (!self)
        return;
    if (!found && !Viewer->findStopped())
        Beep();
    FindDialog.findText = findText;
}

void TViewForm::Print(Printu::TPrintJob& job)
{
    QPainter* canvas = job.canvas();
    if (!canvas)
        return;
    QFont font = canvas->font();
    font.setFamily(QStringLiteral("MS LineDraw"));
    canvas->setFont(font);
    const int tab = Viewer->tabSize();
    const auto printLine = [&](std::size_t, std::string_view line) {
        const std::string shown = mvx::expandTabs(line, tab, 255);
        // Like the original's text output, y is the top of the line; the
        // font is read each time because a page break may have replaced it.
        const int ascent = canvas->fontMetrics().ascent();
        canvas->drawText(job.state().LeftMargin, job.state().CurrentY + ascent, mvx::ui::toQt(shown));
        job.printNewLine(job.state().PrintLineHeight);
        return true;
    };
    // A printed line shows at most 255 columns, and every byte takes one at
    // least: a line's first 255 bytes are all it needs, however long it is.
    ReadWithinMemory(Viewer->fileName(),
                     [&] { Viewer->file().forEachLine(0, false, printLine, std::size_t(1) << 20, 255); });
}

bool TViewForm::servesEditCommands() const
{
    return kindTraits().viewer;
}

void TViewForm::Copy()
{
    if (servesEditCommands())
        ReadWithinMemory(Viewer->fileName(), [&] { Viewer->copy(); });
}

// The find dialog of the window, made when it is first needed.
mvx::ui::TFindDialog* TViewForm::findDialogWindow()
{
    auto* dlg = findChild<mvx::ui::TFindDialog*>("ViewerFindDialog");
    if (dlg)
        return dlg;
    dlg = new mvx::ui::TFindDialog(this);
    dlg->setObjectName("ViewerFindDialog");
    // The viewer searches without the whole-word choice.
    if (QWidget* wholeWord = dlg->findChild<QWidget*>("WholeWord"))
        wholeWord->hide();
    connect(dlg, &mvx::ui::TSearchDialog::find, this, [this, dlg] {
        FindDialog.Down = dlg->Down();
        FindDialog.matchCase = dlg->matchCase();
        TFindDialog request;
        request.findText = dlg->findText();
        request.Down = dlg->Down();
        request.matchCase = dlg->matchCase();
        Find(request);
    });
    return dlg;
}

void TViewForm::Find()
{
    if (!servesEditCommands())
        return;
    mvx::ui::TFindDialog* dlg = findDialogWindow();
    dlg->setFindText(FindDialog.findText);
    dlg->setDown(FindDialog.Down);
    dlg->setMatchCase(FindDialog.matchCase);
    dlg->Execute();
}

void TViewForm::SearchAgain(bool, bool)
{
    if (servesEditCommands())
        Find(FindDialog);
}
