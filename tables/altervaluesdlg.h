// The alter-values dialog "Alter Table Values": one column of the table
// over a range of runs cleared, or set to a series from a first value by
// an increment, a multiplier or evenly towards a last value.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>

#include "tables/tablereshape.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TTableForm;

class TAlterValuesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAlterValuesDlg(TTableForm* table, QWidget* parent = nullptr);

    static constexpr int HelpContext = 65;

    mvx::tables::TStepKind StepKind = mvx::tables::skIncrement;

    void FormActivate();
    void ClearValuesClick();
    void SetValuesClick();
    void LastIncBoxMouseDown();
    void setStepKind(mvx::tables::TStepKind kind);
    void OKBtnClick();
    void Button1Click();
    // Checks the entries and alters the table; true when an entry was
    // rejected (the dialog stays open).
    bool FillTable();

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit *FirstRunV = nullptr, *LastRunV = nullptr;
    QListWidget* ListBox = nullptr;
    QRadioButton *ClearValues = nullptr, *SetValues = nullptr;
    QLabel* FirstValueL = nullptr;
    QLineEdit* FirstValue = nullptr;
    QLabel* LastIncBox = nullptr;
    QLineEdit* IncorLast = nullptr;
    QMenu* PopupMenu = nullptr;
    QPushButton *OKBtn = nullptr, *Button1 = nullptr, *Cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool rejectField(QLineEdit* edit);
    void showValueControls();
    // The controls of a series, which "Clear Values" hides.
    std::array<QWidget*, 4> valueControls() const;

    QPointer<TTableForm> table_;
};
