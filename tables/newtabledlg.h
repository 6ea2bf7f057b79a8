// The new-table dialog "New Parametric Table": which of a deck's constants
// become the table's columns and how many runs it has.  In edit mode the
// same dialog changes the open table's column set.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "inputforms/builderitems.h"
#include "tables/picklists.h"
#include "tables/tablefile.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A list that takes drops from either list of the dialog.
class TPickListBox : public QListWidget {
public:
    explicit TPickListBox(QWidget* parent) : QListWidget(parent) {}
    std::function<void()> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TNewTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewTableDlg(QWidget* parent = nullptr);

    static constexpr int HelpContext = 64;

    std::string DeckFileName;
    bool EditMode = false;

    // Create mode: offers the constants (those with a name).
    void fillFromConstants(const std::vector<mvx::forms::TConstItem>& constants);
    // Edit mode: the table's columns are chosen, the deck's other
    // constants offered.  A column the deck no longer declares stays
    // chosen under its own name.
    void fillForTable(const mvx::tables::TTable& table, const std::vector<mvx::forms::TConstItem>& constants);

    // After OK: the number of runs (create mode) and the chosen names in
    // column order.
    int runCount() const { return runCount_; }
    std::vector<std::string> chosenNames() const { return dst_.Names(); }

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void OKBtnClick();

    QLineEdit* Runs = nullptr;
    QLabel *RunL = nullptr, *SrcLabel = nullptr, *DstLabel = nullptr;
    TPickListBox *SrcList = nullptr, *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeSelection();
    void showLists();
    void SetButtons();
    void showItem(const mvx::tables::TPickList& list, QListWidgetItem* item);

    mvx::tables::TPickList src_{true}, dst_{false};
    int runCount_ = 0;
    bool syncing_ = false;
};
