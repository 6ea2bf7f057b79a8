// The modify plot dialog "Modify Plot": titles, ranges, log scales, ticks,
// gridlines, formats and the legend of a plot window, and the line type,
// symbol, colour and smoothing of one of its lines; it also deletes lines.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "plot/plotcontrols.h"
#include "plot/plotmodify.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPlotForm;

class TModPlot : public QDialog {
    Q_OBJECT
public:
    explicit TModPlot(QWidget* parent = nullptr);

    static constexpr int HelpContext = 80;

    // Shows the dialog modally for a plot window; the window closes, without
    // a question, when its only line was deleted.
    static void showFor(TPlotForm* plot, QWidget* owner);

    QPointer<TPlotForm> TargetPlot;
    int SelectedLine = 0;   // 1-based
    // Delete took the plot's only line: the window is to be released.
    bool releaseTarget = false;

    void FormActivate();
    void OKBtnClick();
    void DeleteClick();
    void PlotLineBoxClick();
    void SetPlotLineInfo();
    mvx::plot::ModifyChoice choice() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controls; each has its field's name as its object name.
    QComboBox* PlotLineBox = nullptr;
    QPushButton* Delete = nullptr;
    QLineEdit *XAxisLabel = nullptr, *YAxisLabel = nullptr;
    QComboBox *XStyle = nullptr, *XDigits = nullptr, *YStyle = nullptr, *YDigits = nullptr;
    QLineEdit *MinXV = nullptr, *MaxXV = nullptr, *TicksVX = nullptr;
    QLineEdit *MinYV = nullptr, *MaxYV = nullptr, *TicksVY = nullptr;
    QRadioButton *LinearX = nullptr, *LogX = nullptr, *LinearY = nullptr, *LogY = nullptr;
    QCheckBox *XGridlines = nullptr, *YGridLines = nullptr;
    std::unique_ptr<TLinePreviews> previews;
    QCheckBox *SmoothingBox = nullptr, *LegendBox = nullptr;
    QLineEdit *FromRowV = nullptr, *ToRowV = nullptr;
    QLabel *FromRowL = nullptr, *ToRowL = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};
