#include "inputforms/qeldarform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "inputforms/formgroups.h"
#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "platform/core/filenames.h"
#include "platform/ui/controlstate.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keypreview.h"
#include "shell/compiling.h"
#include "shell/editlogic.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "shell/setupdlg.h"
#include "shell/shellhost.h"

QPointer<TQELDARForm> QELDARForm;

namespace {

using namespace mvx::forms;
using mvx::ui::ScreenCursor;
using mvx::ui::setScreenCursor;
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

// Fields without the 3D look: a one-pixel frame and no padding, so the
// text fits the height the layout gives (the font's height + 2).
QLineEdit* newEdit(QWidget* parent, const TRect& rect, const TFontClass& font, int tag, const std::string& text)
{
    auto* e = new QLineEdit(parent);
    styleControl(e, font);
    e->setStyleSheet("QLineEdit { border: 1px solid #808080; padding: 0px; margin: 0px; background: white; }");
    e->setGeometry(toQRect(rect));
    e->setProperty("Tag", tag);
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

int currentUnitSystem()
{
    return Globals::SetupOptions.UnitSystem == 2 ? 2 : 1;
}

} // namespace

TQELDARForm::TQELDARForm(QWidget* parent) : TMdiChild(parent)
{
    Tag = wkInputForm;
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
    TCompiling* box = ShellHost() ? ShellHost()->ProgressBox() : nullptr;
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
    for (std::size_t i = 0; i < Doc.Elements.size(); ++i)
        BuildElement(i);
    // Qt's Tab follows the file order too; it skips what is hidden.
    const std::vector<QWidget*> stops = FocusControls(false);
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    ApplyDocument();
}

void TQELDARForm::BuildElement(std::size_t index)
{
    const TFormElement& e = Doc.Elements[index];
    TElementControls& c = Controls[index];
    QWidget* parent = Content;
    if (e.InGroup && e.Kind != ekGroup && e.GroupIndex >= 0)
        parent = Controls[static_cast<std::size_t>(e.GroupIndex)].Group;

    switch (e.Kind) {
    case ekText:
        c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(1));
        if (e.HasField) {
            c.Edit = newEdit(parent, e.Control, e.Style.Font(1), InputTag, e.FieldText);
            mvx::ui::setMaxLengthOrNone(c.Edit, e.MaxLength);
        }
        break;
    case ekNumber: {
        c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
        const std::string shown = e.ValueIsNumber ? RealToStr(e.Fmt, e.ShownValue(currentUnitSystem())) : e.ValueText;
        c.Edit = newEdit(parent, e.Control, e.Style.Font(2), InputTag, shown);
        c.Edit->setMaxLength(25);
        c.UnitsLabel = newLabel(parent, e.UnitsLabel, e.Style.Font(3));
        break;
    }
    case ekList:
        c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
        if (e.Shown) {
            c.ListField = new QComboBox(parent);
            styleControl(c.ListField, e.Style.Font(2));
            c.ListField->setProperty("Tag", FileInputTag);
            for (const std::string& item : e.ListItems)
                c.ListField->addItem(toQt(item));
            c.ListField->setCurrentIndex(e.SavedIndex);
            // The row shown is the saved one, also for an empty list.
            Doc.Elements[index].SavedIndex = c.ListField->currentIndex();
            // The list is made 4 pixels higher than its font and placed 4
            // above its label; it lies behind the row above where they meet.
            QRect r = toQRect(e.Control);
            r.setHeight(e.Control.Height + 4);
            c.ListField->setGeometry(r);
            c.ListField->lower();
        }
        break;
    case ekFile:
        c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
        c.FileField = newEdit(parent, e.Control, e.Style.Font(2), FileInputTag, e.FileName);
        connect(c.FileField, &QLineEdit::textEdited, this, [this, index] { Controls[index].FileChanged = true; });
        break;
    case ekPicture:
    case ekLinkPicture:
        c.Image = new QLabel(parent);
        c.Image->setGeometry(toQRect(e.Control));
        if (e.IsQuoted) {
            styleControl(c.Image, PictureTextFont);
            c.Image->setText(toQt(e.PictureText));
        } else {
            c.Image->setPixmap(QPixmap(QString::fromStdString(e.PicturePath)));
        }
        if (!e.Argument.empty())
            c.Image->setToolTip(toQt(e.Argument));
        if (e.LinkNo > 0)
            c.Image->setCursor(Qt::PointingHandCursor);
        break;
    case ekGroup:
    case ekCheckGroup:
    case ekRadioGroup: {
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
        break;
    }
    }
    if (e.HasButton) {
        c.AppButton = new QToolButton(parent);
        c.AppButton->setGeometry(toQRect(e.Button));
        c.AppButton->setFocusPolicy(Qt::NoFocus);
        c.AppButton->setAutoRaise(true);
        c.AppButton->setToolTip(toQt(e.ButtonArgument));
        TSetupDlg* setup = ShellHost() ? ShellHost()->SetupDialog() : nullptr;
        if (setup && e.ButtonLinkNo >= 1 && e.ButtonLinkNo <= 4)
            if (QToolButton* glyph = setup->SpeedButtons[static_cast<std::size_t>(e.ButtonLinkNo - 1)]) {
                c.AppButton->setIcon(glyph->icon());
                c.AppButton->setIconSize(glyph->iconSize());
            }
    }
    // Pictures and groups take the next-row rule only: their placeholder
    // labels are never seen.
    if (c.Descriptor && !e.Descriptor.Placed)
        c.Descriptor->hide();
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
        moveTop(c.ListField, e.Control.Top);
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
    if (Doc.Modified)
        return true;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TElementControls& c = Controls[i];
        if (c.Edit && c.Edit->isModified())
            return true;
        if (c.ListField && c.ListField->currentIndex() != Doc.Elements[i].SavedIndex)
            return true;
        if (c.FileField && c.FileChanged)
            return true;
    }
    return false;
}

void TQELDARForm::ClearModify()
{
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        TElementControls& c = Controls[i];
        if (c.Edit)
            c.Edit->setModified(false);
        if (c.ListField)
            Doc.Elements[i].SavedIndex = c.ListField->currentIndex();
        c.FileChanged = false;
    }
    Doc.Modified = false;
}

void TQELDARForm::RefuseSave()
{
    MsgDlg(Doc.FileName + " cannot be saved: input forms are not written in this version.", mkInformation, false);
}

bool TQELDARForm::CloseQuery()
{
    if (!DCKChanged())
        return true;
    switch (MsgDlg(ChangedQuestion(Doc.FileName), mkWarningYesNoCancel, false)) {
    case mrYes:
        // Nothing can write the form yet: the window stays with its edits.
        RefuseSave();
        return false;
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TQELDARForm::Save()
{
    if (DCKChanged())
        RefuseSave();
    return false;
}

bool TQELDARForm::SaveAs(mvx::ui::FileDialogSpec&)
{
    RefuseSave();
    return false;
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
    QMdiSubWindow* sub = host->AddChild(form);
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
