#include "inputforms/qeldarform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStringListModel>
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

#include <limits>
#include <utility>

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
#include "platform/ui/bitmapfile.h"
#include "platform/ui/controlstate.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keypreview.h"
#include "shell/compiling.h"
#include "shell/editlogic.h"
#include "shell/filedispatch.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/linkglyphs.h"
#include "shell/printing.h"
#include "shell/saveasname.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/unitsystem.h"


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
    l->setGeometry(toQRect(box.rect));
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
    r.Top = e.Descriptor.rect.Top - 1;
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

// A band holds this many elements and starts a new one only where no
// control of its elements reaches into the next element's rows, so a
// click lands in the band that holds the control under it.  Past four
// times as many it starts one in any case: rows that each reach into the
// next are rows of link buttons, aligned one under the other, and there
// the next row's button is on top anyway.
constexpr int kBandElements = 48;
constexpr int kBandElementsMost = 4 * kBandElements;
constexpr const char* kBandProperty = "formBand";

// The rows the controls of an element take in their container.
std::pair<int, int> elementRows(const TFormElement& e)
{
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    auto add = [&](const TRect& r) {
        top = std::min(top, r.Top);
        bottom = std::max(bottom, r.Bottom());
    };
    switch (e.Kind) {
    case ekText:
    case ekNumber:
    case ekFile:
        add(e.Descriptor.rect);
        if (e.Kind == ekNumber)
            add(e.UnitsLabel.rect);
        if (e.Kind != ekText || e.hasField)
            add(e.Control);
        break;
    case ekList:
        if (e.Descriptor.Placed)
            add(e.Descriptor.rect);
        if (e.Shown)
            add(ListFieldRect(e));
        break;
    case ekPicture:
    case ekLinkPicture:
        add(e.Control);
        break;
    case ekGroup:
    case ekCheckGroup:
    case ekRadioGroup:
        add(e.box);
        break;
    }
    if (e.hasButton)
        add(e.Button);
    return {top, bottom};
}

int currentUnitSystem(const TShellState& State)
{
    return UnitSystemShown(State.SetupOptions.UnitSystem);
}

} // namespace

TQELDARForm::TQELDARForm(TShellHost& Host, QWidget* parent) : TMdiChild(Host, wkInputForm, parent)
{
    setObjectName("QELDARForm");
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    content_ = new QWidget;
    content_->setObjectName("ScrollBoxContent");

    ScrollBox->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    preview_ = std::make_unique<mvx::ui::KeyPreview>(this, [this](QKeyEvent& key) { return FormKeyDown(key); });
    Host.state().QELDARForm = this;
}

TQELDARForm::~TQELDARForm() = default;

bool TQELDARForm::ReadDeck(const std::string& Name)
{
    doc = {};
    setScreenCursor(ScreenCursor::HourGlass);
    TCompiling* box = host().progressBox();
    if (box) {
        box->show();
        box->FormActivate();
        box->Update(0);
    }
    TProgressBoxUpdate progress(box);
    TDiskFormFiles files(mvx::folderPart(Name), host().state().ProgramDir);
    TQtFormMetrics metrics;
    const TReadResult result = ReadForm(Name, doc, files, metrics, currentUnitSystem(host().state()), &progress);
    if (box)
        box->hide();
    setScreenCursor(ScreenCursor::Default);

    for (const TFormMessage& m : result.Messages)
        MsgDlg(m.Text, mkError, m.Beep);
    if (result.Status == TReadStatus::Failed)
        return false;

    setScreenCursor(ScreenCursor::HourGlass);
    pictureErrors_.clear();
    buildControls();
    setWindowTitle(mvx::ui::captionToQt(doc.FileName));
    setScreenCursor(ScreenCursor::Default);
    for (const std::string& m : pictureErrors_)
        MsgDlg(m, mkError, true);
    return true;
}

void TQELDARForm::buildControls()
{
    QPalette p = content_->palette();
    p.setColor(QPalette::Window, toQColor(doc.hasBackground ? doc.Background : TRgb{255, 255, 255}));
    content_->setPalette(p);
    content_->setAutoFillBackground(true);
    ScrollBox->setPalette(p);
    Controls.assign(doc.Elements.size(), {});
    fieldElements_.clear();
    bands_.clear();
    lastBand_.clear();
    elementBand_.assign(doc.Elements.size(), -1);
    for (std::size_t i = 0; i < doc.Elements.size(); ++i) {
        buildElement(i);
        const TElementControls& c = Controls[i];
        for (QWidget* control :
             {static_cast<QWidget*>(c.Descriptor), static_cast<QWidget*>(c.UnitsLabel), static_cast<QWidget*>(c.Edit),
              static_cast<QWidget*>(c.ListField), static_cast<QWidget*>(c.FileField), static_cast<QWidget*>(c.Image),
              static_cast<QWidget*>(c.AppButton), static_cast<QWidget*>(c.Group)})
            if (control)
                bands_[static_cast<std::size_t>(elementBand_[i])].controls.push_back(control);
        for (const QWidget* field : {static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.ListField),
                                     static_cast<QWidget*>(c.FileField)})
            if (field)
                fieldElements_.emplace(field, static_cast<int>(i));
    }
    // A group's rows do not move within it.
    for (std::size_t b = 0; b < bands_.size(); ++b)
        if (bands_[b].container != content_)
            settleBand(b);
    // Qt's Tab follows the file order too; it skips what is hidden.
    const std::vector<QWidget*> stops = focusControls(false);
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    applyDocument();
}

QWidget* TQELDARForm::bandFor(std::size_t index)
{
    if (elementBand_[index] >= 0)
        return bands_[static_cast<std::size_t>(elementBand_[index])].widget;
    const TFormElement& e = doc.Elements[index];
    QWidget* container = content_;
    if (e.InGroup && e.Kind != ekGroup && e.groupIndex >= 0)
        container = Controls[static_cast<std::size_t>(e.groupIndex)].Group;
    const std::pair<int, int> rows = elementRows(e);
    const auto last = lastBand_.find(container);
    int band = last == lastBand_.end() ? -1 : last->second;
    if (band >= 0) {
        const TBand& b = bands_[static_cast<std::size_t>(band)];
        if (b.elements >= kBandElementsMost || (b.elements >= kBandElements && rows.first >= b.rowsEnd))
            band = -1;
    }
    if (band < 0) {
        TBand b;
        b.container = container;
        b.widget = new QWidget(container);
        b.widget->setObjectName("Band");
        b.widget->setProperty(kBandProperty, true);
        b.widget->setGeometry(0, 0, container->width(), 0);
        bands_.push_back(b);
        band = static_cast<int>(bands_.size()) - 1;
        lastBand_[container] = band;
    }
    TBand& b = bands_[static_cast<std::size_t>(band)];
    ++b.elements;
    b.rowsEnd = std::max(b.rowsEnd, rows.second);
    elementBand_[index] = band;
    return b.widget;
}

void TQELDARForm::settleBand(std::size_t band)
{
    TBand& b = bands_[band];
    const int at = b.widget->y();
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    for (const QWidget* w : b.controls)
        if (!w->isHidden()) {
            top = std::min(top, at + w->y());
            bottom = std::max(bottom, at + w->y() + w->height());
        }
    if (top > bottom)
        top = bottom = at;
    if (top != at)
        for (QWidget* w : b.controls)
            w->move(w->x(), w->y() + at - top);
    b.widget->setGeometry(0, top, b.container->width(), bottom - top);
}

QRect TQELDARForm::formGeometry(const QWidget* control) const
{
    const QWidget* band = control->parentWidget();
    if (band && band->property(kBandProperty).toBool())
        return control->geometry().translated(band->pos());
    return control->geometry();
}

void TQELDARForm::buildElement(std::size_t index)
{
    const TFormElement& e = doc.Elements[index];
    QWidget* parent = bandFor(index);

    switch (e.Kind) {
    case ekText: buildText(index, parent); break;
    case ekNumber: buildNumber(index, parent); break;
    case ekList: buildList(index, parent); break;
    case ekFile: buildFile(index, parent); break;
    case ekPicture:
    case ekLinkPicture: buildPicture(index, parent); break;
    case ekGroup:
    case ekCheckGroup:
    case ekRadioGroup: buildGroup(index); break;
    }
    if (e.hasButton)
        buildLinkButton(index, parent);
    // Pictures and groups take the next-row rule only: their placeholder
    // labels are never seen.
    const TElementControls& c = Controls[index];
    if (c.Descriptor && !e.Descriptor.Placed)
        c.Descriptor->hide();
}

QLineEdit* TQELDARForm::newTypedField(std::size_t index, QWidget* parent, const TFontClass& font,
                                      std::string TFormElement::*text, int maxLength)
{
    const TFormElement& e = doc.Elements[index];
    QLineEdit* edit = newEdit(parent, e.Control, font, InputTag, e.*text, maxLength);
    connect(edit, &QLineEdit::textEdited, this, [this, index, text](const QString& t) {
        doc.Elements[index].*text = mvx::ui::fromQt(t);
        doc.Elements[index].editModified = true;
    });
    edit->installEventFilter(this);
    return edit;
}

void TQELDARForm::buildText(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(1));
    if (e.hasField)
        c.Edit = newTypedField(index, parent, e.Style.Font(1), &TFormElement::fieldText, e.maxLength);
}

void TQELDARForm::buildNumber(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Descriptor = newLabel(parent, e.Descriptor, e.Style.Font(2));
    c.Edit = newTypedField(index, parent, e.Style.Font(2), &TFormElement::editText, 25);
    c.UnitsLabel = newLabel(parent, e.UnitsLabel, e.Style.Font(3));
}

void TQELDARForm::buildList(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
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
    // One model filled at once: a list file of a million rows is one
    // insertion, not a million, and no item objects of their own.  The
    // field's width is the layout's; nothing scans the items for it.
    c.ListField->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QStringList items;
    items.reserve(static_cast<qsizetype>(e.listItems.size()));
    for (const std::string& item : e.listItems)
        items.append(toQt(item));
    c.ListField->setModel(new QStringListModel(std::move(items), c.ListField));
    c.ListField->setCurrentIndex(e.itemIndex);
    // The row shown is the saved one, also for an empty list.
    doc.Elements[index].SavedIndex = doc.Elements[index].itemIndex = c.ListField->currentIndex();
    connect(c.ListField, &QComboBox::currentIndexChanged, this,
            [this, index](int row) { doc.Elements[index].itemIndex = row; });
    // The opened list is a window of its own, out of the form's key
    // preview.
    c.ListField->view()->installEventFilter(this);
    c.ListField->setGeometry(toQRect(ListFieldRect(e)));
}

void TQELDARForm::buildFile(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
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

void TQELDARForm::buildPicture(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Image = new QLabel(parent);
    c.Image->setGeometry(toQRect(e.Control));
    if (e.isQuoted) {
        styleControl(c.Image, PictureTextFont);
        c.Image->setText(toQt(e.PictureText));
    } else {
        // A picture Qt refuses would leave its place empty without a word.
        QImage image;
        std::string why;
        if (mvx::ui::readPictureFile(e.picturePath, image, why))
            c.Image->setPixmap(QPixmap::fromImage(image));
        else
            pictureErrors_.push_back("Figure file " + mvx::displayName(e.picturePath) + " cannot be shown: " + why);
    }
    if (!e.Argument.empty())
        c.Image->setToolTip(toQt(e.Argument));
    if (e.LinkNo > 0) {
        c.Image->setCursor(Qt::PointingHandCursor);
        c.Image->installEventFilter(this);
    }
}

void TQELDARForm::buildGroup(std::size_t index)
{
    const TFormElement& e = doc.Elements[index];
    TElementControls& c = Controls[index];
    c.Group = new QGroupBox(toQt(e.Caption), bandFor(index));
    c.Group->setObjectName(toQt(e.GroupName));
    styleControl(c.Group, e.Style.Font(1));
    c.Group->setFlat(false);
    c.Group->setGeometry(toQRect(e.box));
    for (std::size_t k = 0; k < e.Items.size(); ++k) {
        const TGroupItem& it = e.Items[k];
        QAbstractButton* b = e.Kind == ekCheckGroup ? static_cast<QAbstractButton*>(new QCheckBox(c.Group))
                                                    : static_cast<QAbstractButton*>(new QRadioButton(c.Group));
        b->setText(toQt(it.Caption));
        styleControl(b, e.Style.Font(2));
        b->setGeometry(toQRect(it.rect));
        connect(b, &QAbstractButton::clicked, this, [this, index, k] { itemClicked(index, k); });
        c.Items.push_back(b);
    }
}

void TQELDARForm::buildLinkButton(std::size_t index, QWidget* parent)
{
    const TFormElement& e = doc.Elements[index];
    TElementControls& c = Controls[index];
    c.AppButton = new QToolButton(parent);
    c.AppButton->setGeometry(toQRect(e.Button));
    c.AppButton->setFocusPolicy(Qt::NoFocus);
    c.AppButton->setAutoRaise(true);
    c.AppButton->setToolTip(toQt(e.buttonArgument));
    connect(c.AppButton, &QToolButton::clicked, this, [this, index] { runLink(index); });
    if (e.buttonLinkNo >= 1 && e.buttonLinkNo <= 4) {
        const TLinkGlyph& glyph = LinkGlyph(e.buttonLinkNo);
        c.AppButton->setIcon(glyph.icon);
        c.AppButton->setIconSize(glyph.Size);
    }
}

void TQELDARForm::applyDocument()
{
    // The form's own controls sit in bands: a top in the scroll box is
    // one in the band less the band's.
    auto moveTop = [](QWidget* w, int top) {
        if (w)
            w->move(w->x(), top - w->parentWidget()->y());
    };
    for (std::size_t i = 0; i < doc.Elements.size(); ++i) {
        const TFormElement& e = doc.Elements[i];
        TElementControls& c = Controls[i];
        if (c.Group) {
            c.Group->resize(e.box.Width, e.box.Height);
            c.Group->move(e.box.Left, e.box.Top - c.Group->parentWidget()->y());
            c.Group->setVisible(e.Visible);
            for (std::size_t k = 0; k < c.Items.size(); ++k)
                mvx::ui::setCheckedQuietly(c.Items[k], e.Items[k].Checked);
            continue;
        }
        if (e.InGroup)
            continue;
        moveTop(c.Descriptor, e.Descriptor.rect.Top);
        moveTop(c.UnitsLabel, e.UnitsLabel.rect.Top);
        moveTop(c.Edit, e.Control.Top);
        moveTop(c.ListField, ListFieldRect(e).Top);
        moveTop(c.FileField, e.Control.Top);
        moveTop(c.Image, e.Control.Top);
        moveTop(c.AppButton, e.Button.Top);
    }
    int right = 0, bottom = 0;
    for (const TBand& b : bands_) {
        if (b.container != content_)
            continue;
        for (const QWidget* w : b.controls)
            if (!w->isHidden()) {
                const QRect g = w->geometry().translated(b.widget->pos());
                right = std::max(right, g.right() + 1);
                bottom = std::max(bottom, g.bottom() + 1);
            }
    }
    content_->resize(std::max(right + 10, ScrollBox->viewport()->width()),
                    std::max(bottom + 10, ScrollBox->viewport()->height()));
    for (std::size_t b = 0; b < bands_.size(); ++b)
        if (bands_[b].container == content_)
            settleBand(b);
}

void TQELDARForm::itemClicked(std::size_t element, std::size_t item)
{
    TElementControls& c = Controls[element];
    const TFormElement& e = doc.Elements[element];
    const int el = static_cast<int>(element), it = static_cast<int>(item);
    if (e.Kind == ekCheckGroup) {
        SetItemChecked(doc, el, it, c.Items[item]->isChecked());
    } else if (!e.Items[item].Checked) {
        // A radio item's handler runs only when it becomes the chosen one.
        ChooseRadioItem(doc, el, it);
    }
    applyDocument();
}

std::vector<QWidget*> TQELDARForm::tabStops() const
{
    return focusControls(true);
}

std::vector<QWidget*> TQELDARForm::focusControls(bool shownOnly) const
{
    std::vector<QWidget*> stops;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TElementControls& c = Controls[i];
        const TFormElement& e = doc.Elements[i];
        const bool hidden = e.InGroup && e.groupIndex >= 0 &&
                            !doc.Elements[static_cast<std::size_t>(e.groupIndex)].Visible;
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

void TQELDARForm::focusControl(QWidget* control)
{
    control->setFocus(Qt::TabFocusReason);
    // The scroll box follows the focus, as Tab makes it do.
    ScrollBox->ensureWidgetVisible(control);
}

void TQELDARForm::focusStep(int from, int step)
{
    const std::vector<QWidget*> stops = tabStops();
    if (stops.empty())
        return;
    const int n = static_cast<int>(stops.size());
    const int next = from < 0 ? (step > 0 ? 0 : n - 1) : ((from + step) % n + n) % n;
    focusControl(stops[static_cast<std::size_t>(next)]);
}

void TQELDARForm::pageStep(bool down)
{
    const std::vector<QWidget*> stops = tabStops();
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
    if (at == stops.end())
        return;
    const int h = height();
    const int start = formGeometry(*at).top();
    const int target = down ? start + h : start - h;
    std::size_t k = static_cast<std::size_t>(at - stops.begin());
    // Walk while the tops go the one way, stopping before the first
    // control past the page.
    while (true) {
        const std::size_t next = down ? k + 1 : k - 1;
        if ((down && next >= stops.size()) || (!down && k == 0))
            break;
        const int top = formGeometry(stops[next]).top(), current = formGeometry(stops[k]).top();
        if (down ? (top < current || top > target) : (top > current || top < target))
            break;
        k = next;
    }
    focusControl(stops[k]);
}

bool TQELDARForm::FormKeyDown(QKeyEvent& Key)
{
    const std::vector<QWidget*> stops = tabStops();
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
    const int focused = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
    const Qt::KeyboardModifiers mods = Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (Key.key()) {
    case Qt::Key_Up:
        focusStep(focused, -1);
        return true;
    case Qt::Key_Down:
        // Alt+Down opens a drop-down list, as the platform has it.
        if (mods.testFlag(Qt::AltModifier) && qobject_cast<QComboBox*>(QApplication::focusWidget()))
            return false;
        // Down moves on like Tab, also out of controls that use the key.
        focusStep(focused, 1);
        return true;
    case Qt::Key_PageUp:
        if (mods == Qt::NoModifier)
            pageStep(false);
        else if (mods == Qt::ControlModifier)
            focusStep(-1, 1);
        else
            return false;
        return true;
    case Qt::Key_PageDown:
        if (mods == Qt::NoModifier)
            pageStep(true);
        else if (mods == Qt::ControlModifier)
            focusStep(-1, -1);
        else
            return false;
        return true;
    case Qt::Key_Home:
        if (mods != Qt::ShiftModifier)
            return false;
        focusStep(-1, 1);
        return true;
    case Qt::Key_End:
        if (mods != Qt::ShiftModifier)
            return false;
        focusStep(-1, -1);
        return true;
    case Qt::Key_F1: {
        if (mods != Qt::NoModifier)
            return false;
        const int i = elementOf(QApplication::focusWidget());
        showHelp(i < 0 ? 0 : doc.Elements[static_cast<std::size_t>(i)].HelpNo);
        return true;
    }
    default:
        return false;
    }
}

bool TQELDARForm::keysPreviewed() const
{
    return preview_->isActive();
}

bool TQELDARForm::DCKChanged() const
{
    return mvx::forms::DCKChanged(doc);
}

void TQELDARForm::ClearModify()
{
    mvx::forms::ClearModify(doc);
    for (TElementControls& c : Controls)
        if (c.Edit)
            c.Edit->setModified(false);
}

int TQELDARForm::elementOf(const QWidget* w) const
{
    // Asked for every event of every field: a look-up, not a walk.
    const auto it = fieldElements_.find(w);
    return it == fieldElements_.end() ? -1 : it->second;
}

bool TQELDARForm::checkInput(std::size_t element)
{
    const TFieldCheck r = CheckField(doc.Elements[element], doc.UnitSystem);
    if (r.ok)
        return true;
    QPointer<QLineEdit> edit = Controls[element].Edit;
    // Another field's focus-out meanwhile checks nothing.
    const bool wasChecking = checking_;
    checking_ = true;
    MsgDlg(r.Message, mkError, r.Beep);
    if (edit) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    checking_ = wasChecking;
    return false;
}

void TQELDARForm::runPendingChecks()
{
    // In the order the fields were left; one that does not pass has the
    // focus back, and the fields left after it are not asked about.
    while (!pendingChecks_.empty() && !checking_) {
        const int i = pendingChecks_.front();
        pendingChecks_.erase(pendingChecks_.begin());
        if (!checkInput(static_cast<std::size_t>(i)))
            pendingChecks_.clear();
    }
}

bool TQELDARForm::CheckactiveInput()
{
    QWidget* focused = focusWidget();
    if (!focused || focused->property("Tag").toInt() != InputTag)
        return true;
    const int i = elementOf(focused);
    return i < 0 || checkInput(static_cast<std::size_t>(i));
}

bool TQELDARForm::listKeyLeaves(QObject* watched, QEvent* event)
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
        const std::vector<QWidget*> stops = tabStops();
        const auto at = std::find(stops.begin(), stops.end(), c.ListField);
        focusStep(at == stops.end() ? -1 : static_cast<int>(at - stops.begin()), step);
        return true;
    }
    return false;
}

bool TQELDARForm::eventFilter(QObject* watched, QEvent* event)
{
    if (listKeyLeaves(watched, event))
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    const int i = elementOf(w);
    if (event->type() == QEvent::FocusOut && i >= 0 && w->property("Tag").toInt() == InputTag && !checking_) {
        // Leaving the field, not the window: a menu or another application
        // taking the focus leaves it where it is.
        // The check runs once the focus has moved, so that taking it back
        // and selecting the text are the last word.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) {
            pendingChecks_.push_back(i);
            QTimer::singleShot(0, this, [this] { runPendingChecks(); });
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
                runLink(k);
                return true;
            }
    }
    return TMdiChild::eventFilter(watched, event);
}

bool TQELDARForm::WriteDeck(const std::string& Name, TSaveCheck Check)
{
    TDiskFormFiles files(mvx::folderPart(doc.FileName), host().state().ProgramDir);
    const std::string before = doc.FileName;
    setScreenCursor(ScreenCursor::HourGlass);
    const TWriteResult r = mvx::forms::WriteDeck(doc, Name, files, Check);
    setScreenCursor(ScreenCursor::Default);
    if (r.changedOnDisk || r.backupFailed) {
        // The file is another program's now, or cannot be kept: the edits
        // still go to another file.
        return saveElsewhere(r.Messages.front().Text + "  Save the form under another name?",
                             [this] { return saveAsAnew(); });
    }
    for (const TFormMessage& m : r.Messages)
        MsgDlg(m.Text, mkError, m.Beep);
    for (int k = 0; k < r.beeps; ++k)
        Beep();
    if (!r.ok)
        return false;
    ClearModify();
    // The window names the file it shows, and so does the Input entry.
    setWindowTitle(mvx::ui::captionToQt(doc.FileName));
    if (doc.FileName != before)
        host().inputFileRenamed(before, doc.FileName);
    return true;
}

bool TQELDARForm::Save()
{
    return CheckactiveInput() && WriteDeck(doc.FileName, TSaveCheck::Unchanged);
}

bool TQELDARForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    if (!CheckactiveInput())
        return false;
    ProposeSaveAsName(Dialog, doc.FileName);
    // Proposed in the form's folder, or in the home folder once that is gone.
    Dialog.fileName = mvx::joinName(DocumentFolder(doc.FileName), mvx::fileNamePart(doc.FileName));
    QPointer<TQELDARForm> self = this;
    const auto chosen = mvx::ui::saveFileDialog(Dialog, this);
    // The user chose the name: it takes the form whatever the file holds.
    return chosen && self && WriteDeck(*chosen, TSaveCheck::None);
}

std::optional<std::vector<std::string>> TQELDARForm::beforeRunCommand() const
{
    return RunCommandArgs(doc.BeforeCommand);
}

std::optional<std::vector<std::string>> TQELDARForm::afterRunCommand() const
{
    return RunCommandArgs(doc.AfterCommand);
}

void TQELDARForm::showNumberFields()
{
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TFormElement& e = doc.Elements[i];
        if (e.Kind != ekNumber)
            continue;
        if (Controls[i].Edit) {
            Controls[i].Edit->setText(toQt(e.editText));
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
    const int beeps = mvx::forms::ConvertUnits(doc, from, to);
    for (int k = 0; k < beeps; ++k)
        Beep();
    showNumberFields();
}

void TQELDARForm::Print(Printu::TPrintJob& job)
{
    QPainter* canvas = job.canvas();
    if (!canvas)
        return;
    TPainterPrintCanvas printCanvas(*canvas, [&job](int H) { job.printNewLine(H); }, [&job] { return job.state().CurrentY; });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    PrintForm(doc, printCanvas,
              {job.state().LeftMargin, job.state().PrintLineHeight, job.pageWidth(),
               job.state().PrinterPPI / screenDpi});
}

void TQELDARForm::showHelp(int HelpNo)
{
    THelpDlg dlg(HelpCaption(doc, HelpNo), HelpText(doc.FileName, HelpNo), this);
    mvx::ui::execModal(dlg);
}

void TQELDARForm::runLink(std::size_t element)
{
    const TFormElement& e = doc.Elements[element];
    const std::optional<int> k = LinkIndex(e);
    if (!k)
        return;
    std::string& app = host().state().SetupPaths.LinkApps[static_cast<std::size_t>(*k)];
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
    host().RunProgramOK(LinkCommandArgs(mvx::programFileName(app), argument));
}

void TQELDARForm::ShowOpenFileDlg(std::size_t element)
{
    const RememberDir here;
    mvx::ui::FileDialogSpec open;
    open.filter = FileFieldFilter(doc.Elements[element].FileName);
    // The form's text names the file; the dialog takes the file system's
    // spelling, and starts where the form's names are found.
    open.fileName = mvx::cp1252ToUtf8(doc.Elements[element].FileName);
    open.initialDir = mvx::folderPart(doc.FileName);
    QPointer<TQELDARForm> self = this;
    const auto chosen = mvx::ui::openFileDialog(open, this);
    if (!self)
        return;
    TFormElement& e = doc.Elements[element];
    if (chosen) {
        const TChosenName name = ChosenFileName(*chosen);
        if (!name.Check.ok) {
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

void TQELDARForm::onFocusedInput(void (*edit)(QLineEdit&))
{
    // Only number and text fields take part in the clipboard commands.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (e && isAncestorOf(e) && e->property("Tag").toInt() == InputTag)
        edit(*e);
}

void TQELDARForm::Cut()
{
    onFocusedInput([](QLineEdit& e) { e.cut(); });
}

void TQELDARForm::Copy()
{
    onFocusedInput([](QLineEdit& e) { e.copy(); });
}

void TQELDARForm::Paste()
{
    onFocusedInput([](QLineEdit& e) { e.paste(); });
}

void TQELDARForm::Clear()
{
    onFocusedInput([](QLineEdit& e) { e.del(); });
}

void TQELDARForm::Activated()
{
    TMdiChild::Activated();
    preview_->setActive(true);
}

void TQELDARForm::sizeWindow()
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
    // Opened while another window is maximized, the form is maximized too,
    // and this is where it is restored to.
    placeFrame([&](QMdiSubWindow& f) {
        const int frameW = f.width() - width();
        int w = f.width();
        if (const std::optional<int> client = FormClientWidth(doc))
            w = *client + frameW;
        // As high as the screen less 70, but not past the bottom of the frame.
        int h = screenSize.height() - 70;
        if (QWidget* area = f.parentWidget())
            h = std::min(h, area->height());
        f.setGeometry(0, 0, w, h);
    });
}

TQELDARForm* OpenQELDARForm(TShellHost& Host, const std::string& Name)
{
    // Freed on every way out, a failure to allocate while reading too.
    auto owned = std::make_unique<TQELDARForm>(Host);
    if (!owned->ReadDeck(Name))
        return nullptr;
    TQELDARForm* form = owned.release();
    QMdiSubWindow* sub = Host.addChild(form);
    // The form watches its own activation: its keys are previewed only
    // while it is the active window.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, form,
                     [form](Qt::WindowStates, Qt::WindowStates now) {
                         form->preview_->setActive(now.testFlag(Qt::WindowActive));
                     });
    form->sizeWindow();
    form->Activated();
    // What the user types goes to the first field, which shows the start
    // of its value.
    const std::vector<QWidget*> stops = form->tabStops();
    if (!stops.empty()) {
        stops.front()->setFocus(Qt::OtherFocusReason);
        // Typing replaces the value, as after Tab.
        if (auto* edit = qobject_cast<QLineEdit*>(stops.front()))
            edit->setSelection(static_cast<int>(edit->text().size()), -static_cast<int>(edit->text().size()));
    }
    return form;
}
