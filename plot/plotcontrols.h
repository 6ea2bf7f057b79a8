// Controls both plot dialogs have: an axis's number style, decimals,
// range, scale and tick fields; and the line type, symbol and colour as
// three previews, each with a spin button whose tag holds the value shown
// (the lower arrow steps forward, the upper arrow back, with wrap-around).
#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QToolButton;

struct TAxisFields {
    QComboBox *Style = nullptr, *Digits = nullptr;
    QRadioButton *Linear = nullptr, *Log = nullptr;
    QLineEdit *Min = nullptr, *Max = nullptr, *Ticks = nullptr;
};
// A dialog's own names for one axis's fields.
struct TAxisNames {
    QComboBox*& style;
    QComboBox*& digits;
    QLineEdit*& min;
    QLineEdit*& max;
    QLineEdit*& ticks;
    QRadioButton*& linear;
    QRadioButton*& log;
    void operator=(const TAxisFields& f);
};
// Adds them to an axis group's grid (four columns) from `row` on; the style
// list holds `styles`, the decimals list "0" to "9".
TAxisFields AddAxisFields(QGridLayout& grid, int row, const QStringList& styles);

// Gives each control its object name: a dialog's controls are found by name.
void NameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls);

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    TSpinButton(int last, QWidget* parent = nullptr);
    int Tag = 0;
    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;
    // The handlers: Down adds one (after the last comes 0), Up takes one.
    void DownClick();
    void UpClick();

signals:
    void changed();

private:
    int last_;
};

class TPreview : public QWidget {
    Q_OBJECT
public:
    explicit TPreview(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {60, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

// The three previews with their spin buttons and captions, for a dialog's
// layout.
struct TLinePreviews {
    explicit TLinePreviews(QWidget* parent);
    // Adds "Line", "Symbol" and "Color" rows from `row` on.
    void addTo(QGridLayout& grid, int row, int column);
    void Set(int lineType, int symbol, int color);

    TSpinButton *SpinLine, *SpinSymbol, *SpinColor;
    TPreview *PaintLine, *PaintSymbol, *PaintColor;
};

// The previews' drawing.
void PaintLinePaint(QPainter& p, const QRect& box, int type);
void PaintSymbolPaint(QPainter& p, const QRect& box, int symbol);
void PaintColorPaint(QPainter& p, const QRect& box, int color);
