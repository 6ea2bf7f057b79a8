// The insert-and-delete-runs dialog "Insert or Delete Table Runs": empty
// runs inserted into the table, or runs deleted, at the top, at the bottom
// or after a given run.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTableForm;

class TInsertRunsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInsertRunsDlg(TTableForm* table, QWidget* parent = nullptr);

    static constexpr int HelpContext = 68;

    bool InsertMode = true;
    int Where = 0;   // 0 at top, 1 at bottom, 2 after a run
    int InsertRunsAfterRow = 2;
    int InsertRunsCount = 10;

    void FormActivate();
    void setWhere(int where);
    void OKBtnClick();

    QLabel* Label1 = nullptr;
    QLineEdit* RowsEdit = nullptr;
    QRadioButton *InsertButton = nullptr, *DeleteButton = nullptr;
    QRadioButton *Attop = nullptr, *Atbottom = nullptr, *AfterRow = nullptr;
    QLineEdit* AfterRowEdit = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refuse(QLineEdit* edit);

    QPointer<TTableForm> table_;
};
