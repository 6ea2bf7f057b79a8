#include "platform/ui/dialogs.h"

#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/ui/dialogscript.h"
#include "platform/ui/filefilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace mvx::ui {

using script::Answer;
using script::DialogKind;
using script::Shown;

QString toQt(const std::string& bytes)
{
    return QString::fromStdString(mvx::cp1252ToUtf8(bytes));
}

std::string fromQt(const QString& text)
{
    return mvx::utf8ToCp1252(text.toStdString());
}

std::string fieldText(const QLineEdit* field)
{
    return fromQt(field->text());
}

QString nameToQt(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

QString captionToQt(const std::string& name)
{
    return nameToQt(name).toUpper();
}

std::string nameFromQt(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

QString messageToQt(const std::string& bytes)
{
    return mvx::isUtf8(bytes) ? QString::fromStdString(bytes) : toQt(bytes);
}

namespace {

// ---- message boxes ----------------------------------------------------------

const char* standardCaption(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return "Warning";
    case MsgType::Error: return "Error";
    case MsgType::Information: return "Information";
    case MsgType::Confirmation: return "Confirm";
    }
    return "";
}

QMessageBox::Icon standardIcon(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

unsigned effectiveButtons(unsigned buttons)
{
    return buttons == 0 ? unsigned(mbOK) : buttons;
}

// What closing the box without a button counts as.
int closeResult(unsigned buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    return mrOk;
}

int resultOf(QMessageBox::StandardButton b, unsigned buttons)
{
    switch (b) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    default: return closeResult(buttons);
    }
}

int showMessageBox(const std::string& text, MsgType type, unsigned buttons, QWidget* parent)
{
    QMessageBox box(standardIcon(type), QString::fromLatin1(standardCaption(type)), messageToQt(text),
                    QMessageBox::NoButton, parent);
    struct Button {
        MsgButton bit;
        QMessageBox::StandardButton qt;
    };
    static const Button order[] = {
        {mbYes, QMessageBox::Yes}, {mbNo, QMessageBox::No}, {mbOK, QMessageBox::Ok}, {mbCancel, QMessageBox::Cancel}};
    QPushButton* escape = nullptr;
    const int escapeResult = closeResult(buttons);
    for (const Button& b : order) {
        if (!(buttons & b.bit))
            continue;
        QPushButton* pb = box.addButton(b.qt);
        if (resultOf(b.qt, buttons) == escapeResult)
            escape = pb;
    }
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return escapeResult;
    return resultOf(box.standardButton(clicked), buttons);
}

// ---- file dialogs -------------------------------------------------------------

bool isPattern(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// What the original dialogs did after a choice, shared by the real and the
// scripted dialog.  `selectedFilter` is the 1-based entry the user had
// selected; when unknown, the first entry that lists the name is taken.
std::string finishFileChoice(FileDialogSpec& setup, std::string chosen, bool save, int selectedFilter)
{
    // Held absolute, as the folder becomes current below.
    chosen = mvx::absoluteName(chosen, mvx::currentDir());
    if (save)
        chosen = applyDefaultExt(chosen, setup.defaultExt);
    setup.fileName = chosen;
    if (selectedFilter > 0) {
        setup.filterIndex = selectedFilter;
    } else {
        const std::vector<FilterEntry> entries = parseFilter(setup.filter);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (filterMatches(entries[i], chosen)) {
                setup.filterIndex = int(i) + 1;
                break;
            }
    }
    const std::string folder = mvx::folderPart(chosen);
    if (!folder.empty())
        mvx::setCurrentDir(folder);
    return chosen;
}

Shown fileShown(DialogKind kind, const FileDialogSpec& setup)
{
    Shown s;
    s.kind = kind;
    s.caption = setup.title;
    s.text = setup.title;
    s.filter = setup.filter;
    s.filterIndex = setup.filterIndex;
    s.fileName = setup.fileName;
    s.defaultExt = setup.defaultExt;
    s.initial = setup.initialDir;
    return s;
}

QString startFolder(const std::string& initialDir)
{
    if (initialDir.empty())
        return QDir::currentPath();
    return nameToQt(mvx::resolvePath(initialDir));
}

// Filters the dialog's list by entry `index` of the filter, ignoring case.
void matchWithoutCase(QFileDialog& dlg, const std::vector<FilterEntry>& entries, int index)
{
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!model || index < 0 || index >= int(entries.size()))
        return;
    QStringList patterns;
    for (const std::string& p : qtMatchPatterns(entries[std::size_t(index)]))
        patterns << toQt(p);
    model->setNameFilters(patterns);
}

std::optional<std::string> runFileDialog(FileDialogSpec& setup, bool save, QWidget* parent)
{
    QFileDialog dlg(parent, toQt(setup.title));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(setup.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !setup.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    std::string ext = setup.defaultExt;
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    // Qt then appends it before its overwrite question, as the original did.
    if (save && !ext.empty())
        dlg.setDefaultSuffix(toQt(ext));

    const std::vector<FilterEntry> entries = parseFilter(setup.filter);
    QStringList nameFilters;
    for (const std::string& f : qtNameFilters(entries))
        nameFilters << toQt(f);
    if (!nameFilters.isEmpty()) {
        dlg.setNameFilters(nameFilters);
        const int index = setup.filterIndex >= 1 && setup.filterIndex <= nameFilters.size() ? setup.filterIndex : 1;
        dlg.selectNameFilter(nameFilters.at(index - 1));
        matchWithoutCase(dlg, entries, index - 1);
        // The dialog takes the shown patterns as they are spelt; the list
        // is filtered again, without regard to case, after each choice.
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &entries, nameFilters](const QString& f) {
            matchWithoutCase(dlg, entries, int(nameFilters.indexOf(f)));
        });
    }

    // A name with a folder opens in that folder; a pattern selects nothing.
    const std::string folder = mvx::folderPart(setup.fileName);
    const QString start = folder.empty() ? startFolder(setup.initialDir) : nameToQt(mvx::resolvePath(folder));
    dlg.setDirectory(start);
    if (!setup.fileName.empty() && !isPattern(setup.fileName)) {
        // The system's upper-cased name selects the file as it is spelt here.
        const std::string native = mvx::resolvePath(mvx::joinName(nameFromQt(start), mvx::fileNamePart(setup.fileName)));
        dlg.selectFile(nameToQt(mvx::fileNamePart(native)));
    } else if (!setup.fileName.empty()) {
        // A pattern stands in the name field, as the system's dialogs show it.
        dlg.selectFile(nameToQt(mvx::fileNamePart(setup.fileName)));
    }

    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // With the details hidden the dialog names the entry by its shown text.
    int selected = 0;
    for (int i = 0; i < nameFilters.size() && selected == 0; ++i) {
        const QString& f = nameFilters.at(i);
        const QString shown = f.left(f.lastIndexOf(QLatin1String(" (")));
        if (f == dlg.selectedNameFilter() || shown == dlg.selectedNameFilter())
            selected = i + 1;
    }
    return finishFileChoice(setup, nameFromQt(files.first()), save, selected);
}

std::optional<std::string> fileDialog(FileDialogSpec& setup, bool save, QWidget* parent)
{
    if (!script::active())
        return runFileDialog(setup, save, parent);
    Answer a;
    if (!script::take(fileShown(save ? DialogKind::Save : DialogKind::Open, setup), a) || a.cancel)
        return std::nullopt;
    return finishFileChoice(setup, a.value, save, 0);
}

// The scripted directory and input dialogs: the answer's text, or nothing.
std::optional<std::string> scriptedText(DialogKind kind, const std::string& caption, const std::string& text,
                                        const std::string& initial)
{
    Shown s;
    s.kind = kind;
    s.caption = caption;
    s.text = text;
    s.initial = initial;
    Answer a;
    if (!script::take(s, a) || a.cancel)
        return std::nullopt;
    return a.value;
}

// ---- the system's own modal dialogs -----------------------------------------------

// Button text as the user reads it: "&Store" is "Store", "&&" is "&".
QString withoutAccessKeys(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && ++i == text.size())
            break;
        out += text.at(i);
    }
    return out;
}

QAbstractButton* findButton(QDialog& dialog, const std::string& caption)
{
    const QString wanted = withoutAccessKeys(toQt(caption));
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && withoutAccessKeys(b->text()) == wanted)
            return b;
    return nullptr;
}

// In another process's test a button may appear or be enabled only later
// (Continue once a run has ended): it is looked for again until this many
// milliseconds have passed.  In-process tests drive dialogs that are ready.
constexpr int ButtonPatienceMs = 120000;
constexpr int ButtonRetryMs = 20;

void clickWhenReady(QPointer<QDialog> guard, Answer a, Shown s, int waitedMs)
{
    if (!guard || !guard->isVisible())
        return;
    QDialog& dialog = *guard;
    QAbstractButton* b = findButton(dialog, a.button);
    if (!b) {
        if (script::fromEnvironment() && waitedMs < ButtonPatienceMs) {
            QTimer::singleShot(ButtonRetryMs, &dialog, [guard, a = std::move(a), s = std::move(s), waitedMs] {
                clickWhenReady(guard, a, s, waitedMs + ButtonRetryMs);
            });
            return;
        }
        script::reportUnexpected(s, "no visible, enabled button \"" + a.button + "\"");
        dialog.reject();
        return;
    }
    b->click();
    if (guard && guard->isVisible())
        guard->done(a.result);
}

// Acts on the live dialog the way the answer says, from inside its own
// event loop.
void driveDialog(QDialog& dialog, const Answer& a, const Shown& s)
{
    if (a.cancel) {
        dialog.reject();
        return;
    }
    QPointer<QDialog> guard(&dialog);
    if (a.action)
        a.action(dialog);
    if (!guard || !dialog.isVisible())
        return;
    if (!a.button.empty()) {
        clickWhenReady(guard, a, s, 0);
        return;
    }
    dialog.done(a.result);
}

} // namespace

// The system's dialogs have a dialog border: their size is their layout's,
// so a window manager offers no resizing handle and no maximize button.
void fixDialogFrame(QDialog& dialog)
{
    if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // Fixed before the window is mapped: a window manager decides its
        // frame's buttons then.
        layout->activate();
    } else if (dialog.testAttribute(Qt::WA_Resized))
        dialog.setFixedSize(dialog.size());
}

int messageDlg(const std::string& text, MsgType type, unsigned buttons, QWidget* parent)
{
    buttons = effectiveButtons(buttons);
    if (!script::active())
        return showMessageBox(text, type, buttons, parent);
    Shown s;
    s.kind = DialogKind::Message;
    s.caption = standardCaption(type);
    s.text = text;
    s.msgType = int(type);
    s.buttons = buttons;
    Answer a;
    if (!script::take(s, a))
        return closeResult(buttons);
    return a.result;
}

void beep()
{
    QApplication::beep();
    script::recordBeep();
}

std::optional<std::string> openFileDialog(FileDialogSpec& setup, QWidget* parent)
{
    return fileDialog(setup, false, parent);
}

std::optional<std::string> saveFileDialog(FileDialogSpec& setup, QWidget* parent)
{
    return fileDialog(setup, true, parent);
}

std::optional<std::string> selectDirectory(const std::string& caption, const std::string& initial, QWidget* parent)
{
    if (script::active())
        return scriptedText(DialogKind::Directory, caption, caption, initial);
    QFileDialog dlg(parent, toQt(caption), startFolder(initial));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setFileMode(QFileDialog::Directory);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return nameFromQt(dlg.selectedFiles().first());
}

std::optional<std::string> inputQuery(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, QWidget* parent)
{
    if (script::active())
        return scriptedText(DialogKind::Input, caption, prompt, initial);
    QInputDialog dlg(parent);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(toQt(caption));
    dlg.setLabelText(toQt(prompt));
    dlg.setTextValue(nameToQt(initial));
    // A dialog border, wide enough for its caption beside the frame's
    // buttons and at least as wide as the system's input box.
    dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const int captionRoom = dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()) + 160;
    if (auto* edit = dlg.findChild<QLineEdit*>())
        edit->setMinimumWidth(std::max(captionRoom, 300) - 24);
    dlg.adjustSize();   // the input dialog lays itself out only on demand
    fixDialogFrame(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return nameFromQt(dlg.textValue());
}

int execModal(QDialog& dialog)
{
    fixDialogFrame(dialog);
    if (!script::active())
        return dialog.exec();
    Shown s;
    s.kind = DialogKind::Modal;
    s.caption = fromQt(dialog.windowTitle());
    s.text = s.caption;
    Answer a;
    if (!script::take(s, a)) {
        dialog.reject();
        return dialog.result();
    }
    QTimer::singleShot(0, &dialog, [&dialog, a = std::move(a), s] { driveDialog(dialog, a, s); });
    return dialog.exec();
}

} // namespace mvx::ui
