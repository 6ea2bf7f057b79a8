// The plot setup dialog "Plot Setup": a new plot, or lines added to a plot
// (overlay), from the columns of a plot-data file of the deck's folder.
// Lives as long as the shell; the shell sets FileName, Overlay and
// TargetPlot before it shows it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>

#include "plot/plotcontrols.h"
#include "plot/plotdata.h"
#include "plot/plotfile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TPlotForm;
class TShellHost;

class TPlotSetup : public QDialog {
    Q_OBJECT
public:
    // Adds its plots to `Host`; a new plot starts from `Template`, which
    // the dialog sets to the axes chosen.
    TPlotSetup(TShellHost& Host, mvx::plot::TPlotRec& Template, QWidget* parent = nullptr);

    static constexpr int HelpContext = 70;

    // Set by the shell.
    bool Overlay = false;
    QPointer<TPlotForm> TargetPlot;
    std::string FileName;
    std::string SavedFileName;

    // The column store of the file read last, and the files listed.
    mvx::plot::PlotColumns Store;
    mvx::plot::PlotFileList Files;
    // The window the last OK made or added to.
    QPointer<TPlotForm> lastPlot;

    void FormActivate();
    void PlotFileListChange();
    void ListBoxXClick();
    void ListBoxYClick();
    void OKBtnClick();
    void CancelBtnClick();
    void SetXList();
    void SetYList();
    void SetRows();
    void MinMax(int Axis);

    ~TPlotSetup() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TShellHost& host_;
    mvx::plot::TPlotRec& template_;
    // The controls; each has its field's name as its object name.
    QComboBox* PlotFileList = nullptr;
    QListWidget *ListBoxX = nullptr, *ListBoxY = nullptr;
    QComboBox *XStyle = nullptr, *XDigits = nullptr, *YStyle = nullptr, *YDigits = nullptr;
    QLineEdit *MinXV = nullptr, *MaxXV = nullptr, *TicksVX = nullptr;
    QLineEdit *MinYV = nullptr, *MaxYV = nullptr, *TicksVY = nullptr;
    QRadioButton *LinearX = nullptr, *LogX = nullptr, *LinearY = nullptr, *LogY = nullptr;
    QLineEdit *FromRowV = nullptr, *ToRowV = nullptr;
    std::unique_ptr<TLinePreviews> previews;
    QCheckBox *SmoothingBox = nullptr, *LegendBox = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

    void releaseStore();
    bool shown_ = false;
    bool readTicks(QLineEdit* edit, std::int32_t& ticks);
};
