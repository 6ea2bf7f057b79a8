#include "inputforms/qeldarform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "inputforms/formgroups.h"
#include "inputforms/formhelp.h"
#include "inputforms/formlinks.h"
#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "inputforms/formprintqt.h"
#include "inputforms/formunits.h"
#include "inputforms/formwriter.h"
#include "inputforms/helpdlg.h"
#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/ui/controlstate.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keypreview.h"
#include "shell/compiling.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "shell/linkglyphs.h"
#include "shell/printing.h"
#include "shell/shellhost.h"
#include "shell/unitsystem.h"

QPointer<TQELDARForm> QELDARForm;

namespace {

using namespace mvx::forms;
using mvx::ui::ScreenCursor;
using mvx::ui::setScreenCursor;
using mvx::ui::nameToQt;
using mvx::ui::toQt;

QRect toQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width, r.Height};
}

QColor toQColor(const TRgb& c)
{
    return {c.R, c.G, c.B};
}

// A control in the font, colour and alignment of a font class.
void styleControl(QWidget* w, const TFontClass& font)
{
    w->setFont(FontOf(font));
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(font.Color));
    p.setColor(QPalette::Text, toQColor(font.Color));
    p.setColor(QPalette::ButtonText, toQColor(font.Color));
    w->setPalette(p);
}

Qt::Alignment labelAlignment(std::uint8_t align)
{
    switch (align) {
    case alRight: return Qt::AlignRight | Qt::AlignTop;
    case alCenter: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

QLabel* newLabel(QWidget* parent, const TLabelBox& box, const TFontClass& font)
{
    auto* l = new QLabel(toQt(box.Caption), parent);
    styleControl(l, font);
    l->setAlignment(labelAlignment(box.Align));
    l->setGeometry(toQRect(box.Rect));
    return l;
}

// A field without the 3D look: a one-pixel frame and no padding, so the
// text fits the height the layout gives (the font's height + 2).  Drawn
// by the field itself: a style sheet costs every control of a large form
// a style of its own.
class TFieldEdit : public QLineEdit {
public:
    explicit TFieldEdit(QWidget* parent) : QLineEdit(parent)
    {
        setFrame(false);
        setTextMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        QPainter p(this);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QLineEdit* newEdit(QWidget* parent, const TRect& rect, const TFontClass& font, int tag, const std::string& text,
                   int maxLength)
{
    auto* e = new TFieldEdit(parent);
    styleControl(e, font);
    e->setGeometry(toQRect(rect));
    e->setProperty("Tag", tag);
    // Before the text: setting the length again puts the cursor at the
    // end, which scrolls the start of a long value out of sight.
    mvx::ui::setMaxLengthOrNone(e, maxLength);
    e->setText(toQt(text));
    e->setCursorPosition(0);
    e->setModified(false);
    return e;
}

// The progress box while the file is read.
class TProgressBoxUpdate : public TReadProgress {
public:
    explicit TProgressBoxUpdate(TCompiling* box) : box_(box) {}
    void Update(int line) override
    {
        if (box_ && box_->isVisible())
            box_->Update(line);
    }

private:
    QPointer<TCompiling> box_;
};

// A drop-down list from its label's top less one to two pixels below
// its font, so that it fits its row: lists stacked one above the other,
// or under a number field, do not overlap.
TRect ListFieldRect(const TFormElement& e)
{
    TRect r = e.Control;
    r.Top = e.Descriptor.Rect.Top - 1;
    r.Height = e.Control.Height + 3;
    return r;
}

// A file field is at least as wide as the layout made it, and wide
// enough for its name in its own font.
int FileFieldWidth(const QLineEdit& field, int minimum)
{
    const int text = field.fontMetrics().horizontalAdvance(field.text());
    // The one-pixel frame each side and the edit's own text margin.
    return std::max(minimum, text + 2 + 2 * 2 + 2);
}

// The current directory is put back on every way out (a file dialog
// changes it).
struct RememberDir {
    std::string dir = mvx::currentDir();
    ~RememberDir() { mvx::setCurrentDir(dir); }
};

int currentUnitSystem()
{
    return UnitSystemShown(Globals::SetupOptions.UnitSystem);
}

} // namespace

TQELDARForm::TQELDARForm(QWidget* parent) : TMdiChild(wkInputForm, parent)
{
    setObjectName("QELDARForm");
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    Content = new QWidget;
    Content->setObjectName("ScrollBoxContent");

    ScrollBox->setWidget(Content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    Preview = std::make_unique<mvx::ui::KeyPreview>(this, [this](QKeyEvent& key) { return FormKeyDown(key); });
    QELDARForm = this;
}

TQELDARForm::~TQELDARForm() = default;

bool TQELDARForm::ReadDeck(const std::string& Name)
{
    Doc = {};
    setScreenCursor(ScreenCursor::HourGlass);
    TCompiling* box = ShellHost() ? ShellHost()->progressBox() : nullptr;
    if (box) {
        box->show();
        box->FormActivate();
        box->Update(0);
    }
    TProgressBoxUpdate progress(box);
    TDiskFormFiles files(mvx::folderPart(Name), Globals::ProgramDir);
    TQtFormMetrics metrics;
    const TReadResult result = ReadForm(Name, Doc, files, metrics, currentUnitSystem(), &progress);
    if (box)
        box->hide();
    setScreenCursor(ScreenCursor::Default);

    for (const TFormMessage& m : result.Messages)
        MsgDlg(m.Text, mkError, m.Beep);
    if (result.Status == TReadStatus::Failed)
        return false;

    setScreenCursor(ScreenCursor::HourGlass);
    BuildControls();
    setWindowTitle(mvx::ui::captionToQt(Doc.FileName));
    setScreenCursor(ScreenCursor::Default);
    return true;
}

void TQELDARForm::BuildControls()
{
    QPalette p = Content->palette();
    p.setColor(QPalette::Window, toQColor(Doc.HasBackground ? Doc.Background : TRgb{255, 255, 255}));
    Content->setPalette(p);
    Content->setAutoFillBackground(true);
    ScrollBox->setPalette(p);
    Controls.assign(Doc.Elements.size(), {});
    FieldElements.clear();
    for (std::size_t i = 0; i < Doc.Elements.size(); ++i) {
        BuildElement(i);
        const TElementControls& c = Controls[i];
        for (const QWidget* field : {static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ListField),
                                     static_cast<QWidget*>(c.FileField)})
            if (field)
                FieldElements.emplace(field, static_cast<int>(i));
    }
    // Qt's Tab follows the file order too; it skips what is hidden.
    const std::vector<QWidget*> stops = FocusControls(false);
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    ApplyDocument();
}

void TQELDARForm::BuildElement(std::size_t index)
{
    const TFormElement& e = Doc.Elements[index];
    QWidget* parent = Content;
    if (e.InGroup && e.Kind != ekGroup && e.GroupIndex >= 0)
        parent = Controls[static_cast<std::size_t>(e.GroupIndex)].Group;

    switch (e.Kind) {
    case ekText: BuildText(index, parent); break;
    case ekNumber: BuildNumber(index, parent); break;
    case ekList: BuildList(index, parent); break;
    case ekFile: BuildFile(index, parent); break;
    case ekPicture:
    case ekLinkPicture: BuildPicture(index, parent); break;
    case ekGroup:
    case ekCheckGroup:
    case ekRadioGroup: BuildGroup(index); break;
    }
    if (e.HasButton)
        BuildLinkButton(index, parent);
    // Pictures and groups take the next-row rule only: their placeholder
    // labels are never seen.
    const TElementControls& c = Controls[index];
    if (c.Descriptor && !e.Descriptor.Placed)
        c.Descriptor->hide();
}

QLineEdit* TQELDARForm::NewTypedField(std::size_t index, QWidget* parent, const TFontClass& font,
                                      std::string TFormElement::*text, int maxLength)
{
    const TFormElement& e = Doc.Elements[index];
    QLineEdit* edit = newEdit(parent, e.Control, font, InputTag, e.*text, maxLength);
    connect(edit, &QLineEdit::textEdited, this, [this, index, text](const QString& t) {
        Doc.Elements[index].*text = mvx::ui::fromQt(t);
        Doc.Elements[index].EditModified = true;
    });
    edit->installEventFilter(this);
    return edit;
}

void TQELDARForm::BuildText(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(1));
    if (e.HasField)
        c.Edit = NewTypedField(index, parent, e.Style.Font(1), &TFormElement::FieldText, e.MaxLength);
}

void TQELDARForm::BuildNumber(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
    c.Edit = NewTypedField(index, parent, e.Style.Font(2), &TFormElement::EditText, 25);
    c.UnitsLabel = newLabel(parent, e.UnitsLabel, e.Style.Font(3));
}

void TQELDARForm::BuildList(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
    if (!e.Shown)
        return;
    c.ListField = new QComboBox(parent);
    styleControl(c.ListField, e.Style.Font(2));
    c.ListField->setProperty("Tag", FileInputTag);
    // No padding above and below the text: the closed list shows it
    // whole, underscores and descenders too, in the row it has.
    c.ListField->setStyleSheet("QComboBox { padding-top: 0px; padding-bottom: 0px; }");
    for (const std::string& item : e.ListItems)
        c.ListField->addItem(toQt(item));
    c.ListField->setCurrentIndex(e.ItemIndex);
    // The row shown is the saved one, also for an empty list.
    Doc.Elements[index].SavedIndex = Doc.Elements[index].ItemIndex = c.ListField->currentIndex();
    connect(c.ListField, &QComboBox::currentIndexChanged, this,
            [this, index](int row) { Doc.Elements[index].ItemIndex = row; });
    // The opened list is a window of its own, out of the form's key
    // preview.
    c.ListField->view()->installEventFilter(this);
    c.ListField->setGeometry(toQRect(ListFieldRect(e)));
}

void TQELDARForm::BuildFile(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
    c.FileField = newEdit(parent, e.Control, e.Style.Font(2), FileInputTag, {}, 0);
    // The name is the form's text; it changes through the open dialog only.
    c.FileField->setText(toQt(e.FileName));
    c.FileField->setCursorPosition(0);
    c.FileField->setReadOnly(true);
    c.FileField->resize(FileFieldWidth(*c.FileField, e.Control.Width), c.FileField->height());
    c.FileField->installEventFilter(this);
}

void TQELDARForm::BuildPicture(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Image = new QLabel(parent);
    c.Image->setGeometry(toQRect(e.Control));
    if (e.IsQuoted) {
        styleControl(c.Image, PictureTextFont);
        c.Image->setText(toQt(e.PictureText));
    } else {
        c.Image->setPixmap(QPixmap(nameToQt(e.PicturePath)));
    }
    if (!e.Argument.empty())
        c.Image->setToolTip(toQt(e.Argument));
    if (e.LinkNo > 0) {
        c.Image->setCursor(Qt::PointingHandCursor);
        c.Image->installEventFilter(this);
    }
}

void TQELDARForm::BuildGroup(std::size_t index)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Group = new QGroupBox(toQt(e.Caption), Content);
    c.Group->setObjectName(toQt(e.GroupName));
    styleControl(c.Group, e.Style.Font(1));
    c.Group->setFlat(false);
    c.Group->setGeometry(toQRect(e.Box));
    for (std::size_t k = 0; k < e.Items.size(); ++k) {
        const TGroupItem& it = e.Items[k];
        QAbstractButton* b = e.Kind == ekCheckGroup ? static_cast<QAbstractButton*>(new QCheckBox(c.Group))
                                                    : static_cast<QAbstractButton*>(new QRadioButton(c.Group));
        b->setText(toQt(it.Caption));
        styleControl(b, e.Style.Font(2));
        b->setGeometry(toQRect(it.Rect));
        connect(b, &QAbstractButton::clicked, this, [this, index, k] { ItemClicked(index, k); });
        c.Items.push_back(b);
    }
}

void TQELDARForm::BuildLinkButton(std::size_t index, QWidget* parent)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    c.AppButton = new QToolButton(parent);
    c.AppButton->setGeometry(toQRect(e.Button));
    c.AppButton->setFocusPolicy(Qt::NoFocus);
    c.AppButton->setAutoRaise(true);
    c.AppButton->setToolTip(toQt(e.ButtonArgument));
    connect(c.AppButton, &QToolButton::clicked, this, [this, index] { RunLink(index); });
    if (e.ButtonLinkNo >= 1 && e.ButtonLinkNo <= 4) {
        const TLinkGlyph& glyph = LinkGlyph(e.ButtonLinkNo);
        c.AppButton->setIcon(glyph.icon);
        c.AppButton->setIconSize(glyph.Size);
    }
}

void TQELDARForm::ApplyDocument()
{
    int right = 0, bottom = 0;
    auto extend = [&](QWidget* w) {
        if (w && !w->isHidden()) {
            right = std::max(right, w->geometry().right() + 1);
            bottom = std::max(bottom, w->geometry().bottom() + 1);
        }
    };
    for (std::size_t i = 0; i < Doc.Elements.size(); ++i) {
        const TFormElement& e = Doc.Elements[i];
        TElementControls& c = Controls[i];
        if (c.Group) {
            c.Group->move(e.Box.Left, e.Box.Top);
            c.Group->resize(e.Box.Width, e.Box.Height);
            c.Group->setVisible(e.Visible);
            for (std::size_t k = 0; k < c.Items.size(); ++k)
                mvx::ui::setCheckedQuietly(c.Items[k], e.Items[k].Checked);
            extend(c.Group);
            continue;
        }
        if (e.InGroup)
            continue;
        auto moveTop = [&](QWidget* w, int top) {
            if (w)
                w->move(w->x(), top);
            extend(w);
        };
        moveTop(c.Descriptor, e.Descriptor.Rect.Top);
        moveTop(c.UnitsLabel, e.UnitsLabel.Rect.Top);
        moveTop(c.Edit, e.Control.Top);
        moveTop(c.ListField, ListFieldRect(e).Top);
        moveTop(c.FileField, e.Control.Top);
        moveTop(c.Image, e.Control.Top);
        moveTop(c.AppButton, e.Button.Top);
    }
    Content->resize(std::max(right + 10, ScrollBox->viewport()->width()),
                    std::max(bottom + 10, ScrollBox->viewport()->height()));
}

void TQELDARForm::ItemClicked(std::size_t element, std::size_t item)
{
    TElementControls& c = Controls[element];
    const TFormElement& e = Doc.Elements[element];
    const int el = static_cast<int>(element), it = static_cast<int>(item);
    if (e.Kind == ekCheckGroup) {
        SetItemChecked(Doc, el, it, c.Items[item]->isChecked());
    } else if (!e.Items[item].Checked) {
        // A radio item's handler runs only when it becomes the chosen one.
        ChooseRadioItem(Doc, el, it);
    }
    ApplyDocument();
}

std::vector<QWidget*> TQELDARForm::TabStops() const
{
    return FocusControls(true);
}

std::vector<QWidget*> TQELDARForm::FocusControls(bool shownOnly) const
{
    std::vector<QWidget*> stops;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TElementControls& c = Controls[i];
        const TFormElement& e = Doc.Elements[i];
        const bool hidden = e.InGroup && e.GroupIndex >= 0 &&
                            !Doc.Elements[static_cast<std::size_t>(e.GroupIndex)].Visible;
        if (shownOnly && (hidden || (c.Group && !e.Visible)))
            continue;
        for (QWidget* w : {static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ListField),
                           static_cast<QWidget*>(c.FileField)})
            if (w)
                stops.push_back(w);
        for (QAbstractButton* b : c.Items)
            stops.push_back(b);
    }
    return stops;
}

void TQELDARForm::FocusControl(QWidget* control)
{
    control->setFocus(Qt::TabFocusReason);
    // The scroll box follows the focus, as Tab makes it do.
    ScrollBox->ensureWidgetVisible(control);
}

void TQELDARForm::FocusStep(int from, int step)
{
    const std::vector<QWidget*> stops = TabStops();
    if (stops.empty())
        return;
    const int n = static_cast<int>(stops.size());
    const int next = from < 0 ? (step > 0 ? 0 : n - 1) : ((from + step) % n + n) % n;
    FocusControl(stops[static_cast<std::size_t>(next)]);
}

void TQELDARForm::PageStep(bool down)
{
    const std::vector<QWidget*> stops = TabStops();
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
    if (at == stops.end())
        return;
    const int h = height();
    const int start = (*at)->y();
    const int target = down ? start + h : start - h;
    std::size_t k = static_cast<std::size_t>(at - stops.begin());
    // Walk while the tops go the one way, stopping before the first
    // control past the page.
    while (true) {
        const std::size_t next = down ? k + 1 : k - 1;
        if ((down && next >= stops.size()) || (!down && k == 0))
            break;
        const int top = stops[next]->y(), current = stops[k]->y();
        if (down ? (top < current || top > target) : (top > current || top < target))
            break;
        k = next;
    }
    FocusControl(stops[k]);
}

bool TQELDARForm::FormKeyDown(QKeyEvent& Key)
{
    const std::vector<QWidget*> stops = TabStops();
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
    const int focused = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
    const Qt::KeyboardModifiers mods = Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (Key.key()) {
    case Qt::Key_Up:
        FocusStep(focused, -1);
        return true;
    case Qt::Key_Down:
        // Alt+Down opens a drop-down list, as the platform has it.
        if (mods.testFlag(Qt::AltModifier) && qobject_cast<QComboBox*>(QApplication::focusWidget()))
            return false;
        // Down moves on like Tab, also out of controls that use the key.
        FocusStep(focused, 1);
        return true;
    case Qt::Key_PageUp:
        if (mods == Qt::NoModifier)
            PageStep(false);
        else if (mods == Qt::ControlModifier)
            FocusStep(-1, 1);
        else
            return false;
        return true;
    case Qt::Key_PageDown:
        if (mods == Qt::NoModifier)
            PageStep(true);
        else if (mods == Qt::ControlModifier)
            FocusStep(-1, -1);
        else
            return false;
        return true;
    case Qt::Key_Home:
        if (mods != Qt::ShiftModifier)
            return false;
        FocusStep(-1, 1);
        return true;
    case Qt::Key_End:
        if (mods != Qt::ShiftModifier)
            return false;
        FocusStep(-1, -1);
        return true;
    case Qt::Key_F1: {
        if (mods != Qt::NoModifier)
            return false;
        const int i = ElementOf(QApplication::focusWidget());
        ShowHelp(i < 0 ? 0 : Doc.Elements[static_cast<std::size_t>(i)].HelpNo);
        return true;
    }
    default:
        return false;
    }
}

bool TQELDARForm::KeysPreviewed() const
{
    return Preview->isActive();
}

bool TQELDARForm::DCKChanged() const
{
    return mvx::forms::DCKChanged(Doc);
}

void TQELDARForm::ClearModify()
{
    mvx::forms::ClearModify(Doc);
    for (TElementControls& c : Controls)
        if (c.Edit)
            c.Edit->setModified(false);
}

int TQELDARForm::ElementOf(const QWidget* w) const
{
    // Asked for every event of every field: a look-up, not a walk.
    const auto it = FieldElements.find(w);
    return it == FieldElements.end() ? -1 : it->second;
}

bool TQELDARForm::CheckInput(std::size_t element)
{
    const TFieldCheck r = CheckField(Doc.Elements[element], Doc.UnitSystem);
    if (r.Ok)
        return true;
    QPointer<QLineEdit> edit = Controls[element].Edit;
    // Another field's focus-out meanwhile checks nothing.
    const bool wasChecking = Checking;
    Checking = true;
    MsgDlg(r.Message, mkError, r.Beep);
    if (edit) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    Checking = wasChecking;
    return false;
}

bool TQELDARForm::CheckactiveInput()
{
    QWidget* focused = focusWidget();
    if (!focused || focused->property("Tag").toInt() != InputTag)
        return true;
    const int i = ElementOf(focused);
    return i < 0 || CheckInput(static_cast<std::size_t>(i));
}

bool TQELDARForm::ListKeyLeaves(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.modifiers() & Qt::AltModifier)
        return false;  // Alt+Up and Alt+Down close the list as usual
    int step = 0;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        step = -1;
        break;
    default:
        return false;
    }
    for (TElementControls& c : Controls) {
        if (!c.ListField || watched != c.ListField->view())
            continue;
        // The keys leave an opened list as they leave a closed one: the
        // row stays as it was chosen.
        c.ListField->hidePopup();
        const std::vector<QWidget*> stops = TabStops();
        const auto at = std::find(stops.begin(), stops.end(), c.ListField);
        FocusStep(at == stops.end() ? -1 : static_cast<int>(at - stops.begin()), step);
        return true;
    }
    return false;
}

bool TQELDARForm::eventFilter(QObject* watched, QEvent* event)
{
    if (ListKeyLeaves(watched, event))
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    const int i = ElementOf(w);
    if (event->type() == QEvent::FocusOut && i >= 0 && w->property("Tag").toInt() == InputTag && !Checking) {
        // Leaving the field, not the window: a menu or another application
        // taking the focus leaves it where it is.
        // The check runs once the focus has moved, so that taking it back
        // and selecting the text are the last word.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) {
            Checking = true;
            QTimer::singleShot(0, this, [this, i] {
                CheckInput(static_cast<std::size_t>(i));
                Checking = false;
            });
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (i >= 0 && w == Controls[static_cast<std::size_t>(i)].FileField) {
            ShowOpenFileDlg(static_cast<std::size_t>(i));
            return true;
        }
        for (std::size_t k = 0; k < Controls.size(); ++k)
            if (Controls[k].Image && watched == Controls[k].Image) {
                RunLink(k);
                return true;
            }
    }
    return TMdiChild::eventFilter(watched, event);
}

bool TQELDARForm::WriteDeck(const std::string& Name, TSaveCheck Check)
{
    TDiskFormFiles files(mvx::folderPart(Doc.FileName), Globals::ProgramDir);
    const std::string before = Doc.FileName;
    setScreenCursor(ScreenCursor::HourGlass);
    const TWriteResult r = mvx::forms::WriteDeck(Doc, Name, files, Check);
    setScreenCursor(ScreenCursor::Default);
    if (r.ChangedOnDisk) {
        // The file is another program's now; the edits still go to
        // another file.
        if (MsgDlg(r.Messages.front().Text + "  Save the form under another name?", mkWarningYesNo, true) != mrYes)
            return false;
        mvx::ui::FileDialogSpec dialog;
        dialog.filter = SaveFilter;
        dialog.overwritePrompt = true;
        return saveAs(dialog);
    }
    for (const TFormMessage& m : r.Messages)
        MsgDlg(m.Text, mkError, m.Beep);
    for (int k = 0; k < r.Beeps; ++k)
        Beep();
    if (!r.Ok)
        return false;
    ClearModify();
    // The window names the file it shows, and so does the Input entry.
    setWindowTitle(mvx::ui::captionToQt(Doc.FileName));
    if (Doc.FileName != before)
        if (TShellHost* host = ShellHost())
            host->inputFileRenamed(before, Doc.FileName);
    return true;
}

bool TQELDARForm::CloseQuery()
{
    if (!DCKChanged())
        return true;
    switch (MsgDlg(ChangedQuestion(Doc.FileName), mkWarningYesNoCancel, false)) {
    case mrYes:
        return Save();
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TQELDARForm::Save()
{
    return CheckactiveInput() && WriteDeck(Doc.FileName, TSaveCheck::Unchanged);
}

bool TQELDARForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    if (!CheckactiveInput())
        return false;
    ProposeSaveAsName(Dialog, Doc.FileName);
    QPointer<TQELDARForm> self = this;
    const auto chosen = mvx::ui::saveFileDialog(Dialog, this);
    // The user chose the name: it takes the form whatever the file holds.
    return chosen && self && WriteDeck(*chosen, TSaveCheck::None);
}

std::optional<std::vector<std::string>> TQELDARForm::beforeRunCommand() const
{
    return RunCommandArgs(Doc.BeforeCommand);
}

std::optional<std::vector<std::string>> TQELDARForm::afterRunCommand() const
{
    return RunCommandArgs(Doc.AfterCommand);
}

void TQELDARForm::ShowNumberFields()
{
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TFormElement& e = Doc.Elements[i];
        if (e.Kind != ekNumber)
            continue;
        if (Controls[i].Edit) {
            Controls[i].Edit->setText(toQt(e.EditText));
            Controls[i].Edit->setCursorPosition(0);
            Controls[i].Edit->setModified(false);
        }
        if (QLabel* units = Controls[i].UnitsLabel) {
            // The other system's unit may be the longer text.
            units->setText(toQt(e.UnitsLabel.Caption));
            units->resize(units->fontMetrics().horizontalAdvance(units->text()), units->height());
        }
    }
}

void TQELDARForm::ConvertUnits(int from, int to)
{
    const int beeps = mvx::forms::ConvertUnits(Doc, from, to);
    for (int k = 0; k < beeps; ++k)
        Beep();
    ShowNumberFields();
}

void TQELDARForm::Print()
{
    QPainter* canvas = Printu::Canvas();
    if (!canvas)
        return;
    TPainterPrintCanvas printCanvas(*canvas, Printu::PrintNewLine, [] { return Printu::CurrentY; });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    PrintForm(Doc, printCanvas,
              {Printu::LeftMargin, Printu::PrintLineHeight, Printu::PageWidth(), Printu::PrinterPPI / screenDpi});
}

void TQELDARForm::ShowHelp(int HelpNo)
{
    THelpDlg dlg(HelpCaption(Doc, HelpNo), HelpText(Doc.FileName, HelpNo), this);
    mvx::ui::execModal(dlg);
}

void TQELDARForm::RunLink(std::size_t element)
{
    const TFormElement& e = Doc.Elements[element];
    const std::optional<int> k = LinkIndex(e);
    if (!k)
        return;
    std::string& app = Globals::SetupPaths.LinkApps[static_cast<std::size_t>(*k)];
    if (!FileExist(mvx::programFileName(app))) {
        if (MsgDlg(LinkMissingQuestion(app), mkWarningYesNo, true) != mrYes)
            return;
        mvx::ui::FileDialogSpec browse;
        browse.filter = LinkBrowseFilter;
        browse.fileName = app;
        const RememberDir here;
        const auto chosen = mvx::ui::openFileDialog(browse, this);
        if (!chosen)
            return;
        // Kept in memory; the setup's Store writes it to the settings.
        app = CutStr(*chosen);
    }
    const std::string argument = LinkArgument(e);
    if (TShellHost* host = ShellHost())
        host->RunProgramOK(LinkCommandArgs(mvx::programFileName(app), argument));
}

void TQELDARForm::ShowOpenFileDlg(std::size_t element)
{
    const RememberDir here;
    mvx::ui::FileDialogSpec open;
    open.filter = FileFieldFilter(Doc.Elements[element].FileName);
    // The form's text names the file; the dialog takes the file system's
    // spelling, and starts where the form's names are found.
    open.fileName = mvx::cp1252ToUtf8(Doc.Elements[element].FileName);
    open.initialDir = mvx::folderPart(Doc.FileName);
    QPointer<TQELDARForm> self = this;
    const auto chosen = mvx::ui::openFileDialog(open, this);
    if (!self)
        return;
    TFormElement& e = Doc.Elements[element];
    if (chosen) {
        const TChosenName name = ChosenFileName(*chosen);
        if (!name.Check.Ok) {
            MsgDlg(name.Check.Message, mkError, name.Check.Beep);
        } else {
            e.FileName = name.Text;
            QLineEdit* field = Controls[element].FileField;
            field->setText(toQt(e.FileName));
            field->setCursorPosition(0);
            field->resize(FileFieldWidth(*field, e.Control.Width), field->height());
        }
    }
    // Also a cancelled dialog counts as a change.
    e.Changed = true;
}

void TQELDARForm::OnFocusedInput(void (*edit)(QLineEdit&))
{
    // Only number and text fields take part in the clipboard commands.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (e && isAncestorOf(e) && e->property("Tag").toInt() == InputTag)
        edit(*e);
}

void TQELDARForm::Cut()
{
    OnFocusedInput([](QLineEdit& e) { e.cut(); });
}

void TQELDARForm::Copy()
{
    OnFocusedInput([](QLineEdit& e) { e.copy(); });
}

void TQELDARForm::Paste()
{
    OnFocusedInput([](QLineEdit& e) { e.paste(); });
}

void TQELDARForm::Clear()
{
    OnFocusedInput([](QLineEdit& e) { e.del(); });
}

void TQELDARForm::Activated()
{
    TMdiChild::Activated();
    Preview->setActive(true);
}

void TQELDARForm::SizeWindow()
{
    QMdiSubWindow* sub = subWindow();
    if (!sub)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    if (screenSize.width() <= 640) {
        sub->showMaximized();
        return;
    }
    sub->showNormal();
    const int frameW = sub->width() - width();
    int w = sub->width();
    if (const std::optional<int> client = FormClientWidth(Doc))
        w = *client + frameW;
    // As high as the screen less 70, but not past the bottom of the frame.
    int h = screenSize.height() - 70;
    if (QWidget* area = sub->parentWidget())
        h = std::min(h, area->height());
    sub->setGeometry(0, 0, w, h);
}

TQELDARForm* OpenQELDARForm(const std::string& Name)
{
    TShellHost* host = ShellHost();
    auto* form = new TQELDARForm;
    if (!form->ReadDeck(Name) || !host) {
        delete form;
        return nullptr;
    }
    QMdiSubWindow* sub = host->addChild(form);
    // The form watches its own activation: its keys are previewed only
    // while it is the active window.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, form,
                     [form](Qt::WindowStates, Qt::WindowStates now) {
                         form->Preview->setActive(now.testFlag(Qt::WindowActive));
                     });
    form->SizeWindow();
    form->Activated();
    return form;
}
