/*
 * Builds the Qt widgets that the plot dialogs share: an axis's fields placed in a grid, spin
 * buttons that step a wrapping Tag, and previews that paint through a callback. TLinePreviews
 * connects each spin button's changed signal to its preview's update, so a click repaints that
 * preview from the new Tag. Set stores values from code and repaints the same way. Symbol previews
 * are drawn through the plot's own canvas and symbol code, and colour previews through PlotColor.
 */
#include "plot/plotcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "plot/plotdraw.h"
#include "plot/qtcanvas.h"

using namespace mvx::plot;

TAxisFields AddAxisFields(QGridLayout& g, int row, const QStringList& styles)
{
    // Every widget is parented to the widget the grid belongs to, so the grid must already be
    // installed on one.
    QWidget* box = g.parentWidget();
    TAxisFields f;
    f.Style = new QComboBox(box);
    f.Style->addItems(styles);
    f.Digits = new QComboBox(box);
    // Ten entries, so an entry's index equals its number of decimals.
    for (int d = 0; d <= 9; ++d)
        f.Digits->addItem(QString::number(d));
    g.addWidget(f.Style, row, 0);
    g.addWidget(f.Digits, row, 1);
    f.Linear = new QRadioButton("Linear", box);
    f.Log = new QRadioButton("Log", box);
    g.addWidget(f.Linear, row, 2);
    g.addWidget(f.Log, row, 3);
    f.Min = new QLineEdit(box);
    f.Max = new QLineEdit(box);
    f.Ticks = new QLineEdit(box);
    const std::pair<const char*, QLineEdit*> edits[] = {{"Minimum", f.Min}, {"Maximum", f.Max}, {"No. of Ticks", f.Ticks}};
    // Each edit takes its own row below the combo boxes: the caption spans columns 0–1 and the
    // edit columns 2–3. Starting at row r, the fields fill rows r to r+3.
    for (const auto& [caption, edit] : edits) {
        ++row;
        g.addWidget(new QLabel(caption, box), row, 0, 1, 2);
        g.addWidget(edit, row, 2, 1, 2);
    }
    return f;
}

void NameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls)
{
    for (const auto& [control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

// Assigning writes through the references, so the dialog's own member pointers end up pointing at
// the new widgets.
void TAxisNames::operator=(const TAxisFields& f)
{
    style = f.Style;
    digits = f.Digits;
    min = f.Min;
    max = f.Max;
    ticks = f.Ticks;
    linear = f.Linear;
    log = f.Log;
}

TSpinButton::TSpinButton(int last, QWidget* parent) : QWidget(parent), last_(last)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::DownArrow);
    // Two 16x11 buttons stacked with no margins or spacing give a 16x22 control, the same height
    // as a preview's minimum.
    for (QToolButton* b : {Up, Down}) {
        b->setFixedSize(16, 11);
        column->addWidget(b);
    }
    connect(Up, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(Down, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

void TSpinButton::DownClick()
{
    // With last_ 3, Tag 3 becomes 0 and Tag 1 becomes 2. Any Tag above last_ also goes to 0.
    Tag = Tag >= last_ ? 0 : Tag + 1;
    emit changed();
}

void TSpinButton::UpClick()
{
    // Tag 0, or any negative Tag, wraps to last_.
    Tag = Tag <= 0 ? last_ : Tag - 1;
    emit changed();
}

TPreview::TPreview(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint))
{
    setMinimumSize(60, 22);
}

void TPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_(p, rect());
}

namespace {

void blankBox(QPainter& p, const QRect& box, QColor fill)
{
    p.fillRect(box, fill);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The outline is shrunk by one pixel so it stays inside the box's right and bottom edges.
    p.drawRect(box.adjusted(0, 0, -1, -1));
}

void noneText(QPainter& p, const QRect& box)
{
    p.setPen(Qt::black);
    p.drawText(QRect(box.left() + 5, box.top() + 2, box.width() - 5, box.height() - 2),
               Qt::AlignLeft | Qt::AlignTop, "None");
}

} // namespace

void PaintLinePaint(QPainter& p, const QRect& box, int type)
{
    blankBox(p, box, Qt::white);
    if (type == 0) {
        noneText(p, box);
        return;
    }
    // For a box from top 0 to bottom 21, y is 11.
    const int y = (box.top() + box.bottom() + 1) / 2;
    const int left = box.left() + 5, right = box.right() + 1 - 5;
    // Types 1 and 2 are solid lines of width 1 and 2. Type 3 draws 5-pixel dashes every 10 pixels,
    // with the last dash cut off at the right inset.
    p.setPen(QPen(Qt::black, type == 2 ? 2 : 1, Qt::SolidLine, Qt::FlatCap));
    if (type != 3) {
        p.drawLine(left, y, right, y);
        return;
    }
    for (int x = left; x <= right; x += 10)
        p.drawLine(x, y, std::min(x + 5, right), y);
}

void PaintSymbolPaint(QPainter& p, const QRect& box, int symbol)
{
    blankBox(p, box, Qt::white);
    if (symbol == 0) {
        noneText(p, box);
        return;
    }
    // QRect's right and bottom are inclusive, while a PlotBox's are exclusive, hence the +1.
    const PlotBox clip{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    QPainterCanvas canvas(p, clip);
    DrawSymbol(canvas, {(clip.left + clip.right) / 2, (clip.top + clip.bottom) / 2}, symbol, 0, 1.0L);
}

void PaintColorPaint(QPainter& p, const QRect& box, int color)
{
    const PlotRgb rgb = PlotColor(color);
    // Splits 0xRRGGBB into its channels. Colour 0 gets no "None" text.
    blankBox(p, box, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

TLinePreviews::TLinePreviews(QWidget* parent)
{
    // Lines range over 0–3, symbols and colours over 0–15.
    SpinLine = new TSpinButton(3, parent);
    SpinSymbol = new TSpinButton(15, parent);
    SpinColor = new TSpinButton(15, parent);
    SpinLine->setObjectName("SpinLine");
    SpinSymbol->setObjectName("SpinSymbol");
    SpinColor->setObjectName("SpinColor");
    // The lambdas capture this, so the struct must stay at its address while the previews exist.
    PaintLine = new TPreview([this](QPainter& p, const QRect& r) { PaintLinePaint(p, r, SpinLine->Tag); }, parent);
    PaintSymbol =
        new TPreview([this](QPainter& p, const QRect& r) { PaintSymbolPaint(p, r, SpinSymbol->Tag); }, parent);
    PaintColor =
        new TPreview([this](QPainter& p, const QRect& r) { PaintColorPaint(p, r, SpinColor->Tag); }, parent);
    // A click only schedules a repaint, and the preview reads the Tag when it paints.
    QObject::connect(SpinLine, &TSpinButton::changed, PaintLine, qOverload<>(&QWidget::update));
    QObject::connect(SpinSymbol, &TSpinButton::changed, PaintSymbol, qOverload<>(&QWidget::update));
    QObject::connect(SpinColor, &TSpinButton::changed, PaintColor, qOverload<>(&QWidget::update));
}

void TLinePreviews::addTo(QGridLayout& grid, int row, int column)
{
    const std::pair<const char*, std::pair<TPreview*, TSpinButton*>> rows[] = {
        {"Line", {PaintLine, SpinLine}}, {"Symbol", {PaintSymbol, SpinSymbol}}, {"Color", {PaintColor, SpinColor}}};
    for (const auto& [caption, controls] : rows) {
        // The caption is parented like its preview.
        grid.addWidget(new QLabel(caption, controls.first->parentWidget()), row, column);
        grid.addWidget(controls.first, row, column + 1);
        grid.addWidget(controls.second, row, column + 2);
        ++row;
    }
}

void TLinePreviews::Set(int lineType, int symbol, int color)
{
    // Values are stored as given, with no range check. Setting the Tag directly emits no changed
    // signal, so the previews are updated explicitly.
    SpinLine->Tag = lineType;
    SpinSymbol->Tag = symbol;
    SpinColor->Tag = color;
    PaintLine->update();
    PaintSymbol->update();
    PaintColor->update();
}
