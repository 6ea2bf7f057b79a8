/*
 * Lets the user pick a project from an index file and open it through the shell host, with a
 * preview picture and a help file for each entry. FormActivate rereads the index each time the
 * dialog is shown or activated. It copies the entries into entries_, one per list row, which
 * Selected relies on. Entry names resolve relative to the index file after conversion from
 * Windows-1252. A row enables OK only when its project file exists and Help only when its help
 * file exists. Opening stops activations from refilling the list while a project opens.
 */
#include "shell/indexdlg.h"

#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/bitmapfile.h"
#include "platform/ui/dialogs.h"
#include "shell/helpviewer.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/shellhost.h"

#include <unistd.h>

QImage IndexPreview(const std::string& picture, std::string& why)
{
    // Opened by its bytes (the name is the system's, not this platform's)
    // and handed to Qt's reader as a file: a format's reader takes what
    // the picture needs, never the whole of a huge file, and refuses past
    // its allocation limit.
    const int fd = mvx::openRegularFile(picture);
    // A negative descriptor means no picture, and `why` stays as it was, so the caller shows no
    // reason.
    if (fd < 0)
        return {};
    QFile file;
    // Once opened, QFile owns the descriptor and closes it; when the open fails the descriptor is
    // still ours, hence the explicit close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImage image;
    try {
        mvx::ui::readPicture(file, image, why);
    } catch (const std::bad_alloc&) {
        // A preview is a preview: none, and the dialog goes on.
        why = "there is not enough memory to show it";
        image = QImage();
    }
    return image;
}

QImage IndexPreview(const std::string& picture)
{
    std::string why;
    return IndexPreview(picture, why);
}

namespace {

QLabel* TitleLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Index texts are shown as they stand, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* Button(const char* caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, Enter does not press whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TIndexDlg::TIndexDlg(TShellHost& Host, QWidget* parent) : QDialog(parent), host_(Host)
{
    setObjectName("IndexDlg");
    setWindowTitle("Select Project");
    QFont f = font();
    f.setBold(true);
    setFont(f);

    Label1 = TitleLabel("Label1", this);
    QFont tf = Label1->font();
    tf.setPointSize(10);
    tf.setBold(true);
    Label1->setFont(tf);
    QPalette p = Label1->palette();
    // The first title line is red, 10-point bold; lines two and three keep the dialog's bold font.
    p.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(p);
    Label2 = TitleLabel("Label2", this);
    Label3 = TitleLabel("Label3", this);

    theList = new QListWidget(this);
    theList->setObjectName("theList");
    theList->setMinimumSize(280, 160);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(160, 160);
    // Scaled contents stretch any picture to 160 by 160 without keeping its proportions; word wrap
    // serves the text shown when a picture cannot be.
    Image1->setScaledContents(true);
    Image1->setWordWrap(true);

    OKBtn = Button("OK", "OKBtn", this);
    CancelBtn = Button("Cancel", "CancelBtn", this);
    HelpBtn = Button("Help", "HelpBtn", this);

    connect(theList, &QListWidget::itemSelectionChanged, this, &TIndexDlg::theListClick);
    connect(theList, &QListWidget::itemDoubleClicked, this, &TIndexDlg::theListDblClick);
    connect(OKBtn, &QPushButton::clicked, this, &TIndexDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TIndexDlg::HelpBtnClick);

    auto* body = new QHBoxLayout;
    body->addWidget(theList, 1);
    body->addWidget(Image1, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addLayout(body);
    layout->addLayout(buttons);

    FormCreate();
}

void TIndexDlg::FormCreate()
{
    Opening = false;
    OKBtn->setEnabled(false);
    HelpBtn->setEnabled(false);
}

bool TIndexDlg::event(QEvent* e)
{
    // Both activation and showing refill the list, so changes to the index file appear the next
    // time the dialog becomes active.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TIndexDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TIndexDlg::FormActivate()
{
    // Skipped while a project is being opened, so the list and the selection stay as they are.
    if (Opening)
        return;
    const auto read = ReadProjectIndex(IndexFile);
    if (!read && !indexFailed_) {
        // Once only: closing the message activates the dialog again.  The
        // dialog stays, empty, for Cancel.
        indexFailed_ = true;
        MsgDlg("The index file " + IndexFile + " could not be read.", mkError, true);
    }
    const TProjectIndex index = read ? *read : TProjectIndex{};
    Label1->setText(mvx::ui::toQt(index.Title[0]));
    Label2->setText(mvx::ui::toQt(index.Title[1]));
    Label3->setText(mvx::ui::toQt(index.Title[2]));

    theList->clear();
    // Kept in step with the list rows, so Selected can map a row number straight to its entry.
    entries_ = index.Entries;
    for (const TIndexEntry& e : entries_)
        theList->addItem(mvx::ui::toQt(e.Display));

    // The refill drops the selection, so both buttons stay off until a row is picked again.
    OKBtn->setEnabled(false);
    HelpBtn->setEnabled(false);
}

std::string TIndexDlg::entryFile(const std::string& Name) const
{
    // A name in the index is Windows-1252 text, like the rest of it; the
    // file system spells it in UTF-8.
    return IndexRelativeName(IndexFile, mvx::cp1252ToUtf8(Name));
}

const TIndexEntry* TIndexDlg::Selected() const
{
    const QList<QListWidgetItem*> items = theList->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = theList->row(items.first());
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size())
        return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

void TIndexDlg::clearPreview()
{
    Image1->clear();
}

void TIndexDlg::theListClick()
{
    const TIndexEntry* entry = Selected();
    // With no selection or no readable project file, both buttons go off and the preview is
    // cleared.
    if (!entry || !FileExist(entryFile(entry->Files.ProjectFile))) {
        OKBtn->setEnabled(false);
        HelpBtn->setEnabled(false);
        clearPreview();
        return;
    }
    OKBtn->setEnabled(true);
    const std::string picture = entryFile(entry->Files.PictureFile);
    QImage image;
    std::string why;
    // A missing picture gives no preview and no reason, so the label stays empty.
    if (FileExist(picture))
        image = IndexPreview(picture, why);
    clearPreview();
    // A picture that exists but cannot be read shows its reason as text; a failure with no reason
    // shows nothing.
    if (image.isNull() && !why.empty())
        Image1->setText(mvx::ui::nameToQt(mvx::displayName(picture) + " cannot be shown: " + why));
    else if (!image.isNull())
        Image1->setPixmap(QPixmap::fromImage(image));
    HelpBtn->setEnabled(FileExist(entryFile(entry->Files.HelpFile)));
}

void TIndexDlg::OKBtnClick()
{
    const TIndexEntry* entry = Selected();
    if (!entry || entry->Files.ProjectFile.empty())
        return;
    // Held absolute: opening it may change the current directory.
    const std::string F = mvx::absoluteName(entryFile(entry->Files.ProjectFile), mvx::currentDir());
    // FileExist tests readability. The message says why when the name is not a regular file, and
    // otherwise says it was not found.
    if (!FileExist(F)) {
        const std::optional<std::string> notRegular = mvx::notRegularFileMessage(F);
        MsgDlg(notRegular ? *notRegular : "File " + mvx::displayName(F) + " was not found", mkError, true);
        return;
    }
    // Set so that activations during the host's read do not refill the list.
    Opening = true;
    host_.ReadaFile(F);
    Opening = false;
    accept();
}

void TIndexDlg::theListDblClick()
{
    const TIndexEntry* entry = Selected();
    if (!entry || entry->Files.ProjectFile.empty())
        return;
    OKBtnClick();
    // Still visible only when OKBtnClick returned before accepting, as when the project file is
    // missing; the dialog then closes accepted as well.
    if (isVisible())
        accept();
}

void TIndexDlg::HelpBtnClick()
{
    const TIndexEntry* entry = Selected();
    if (!entry)
        return;
    // A modal viewer on the stack, made for each click; its subject is the entry's display text.
    TAddHelpDlg viewer(this);
    viewer.Subject = entry->Display;
    const std::string help = entryFile(entry->Files.HelpFile);
    if (FileExist(help)) {
        viewer.HelpFileName = help;
        viewer.SetupWindow();
        // A Windows help file is shown by the help document opener, so the viewer itself is not
        // run.
        if (!viewer.UsedWinHelp) {
            mvx::ui::execModal(viewer);
            // Back from the viewer the dialog is active again.
            FormActivate();
        }
    }
}
