// The print dialog "Select Windows to Print": picks MDI windows into a
// print list and prints them, in that order, in one job of the shared
// print service (printing.h).
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPushButton;
class TMdiChild;
class TShellHost;

namespace Printu {
class TPrintJob;
}

// The list name of a window, from its caption: a plot's "Plot n" (the text
// before the first ":"), else the part after the last "\".
std::string ShortWindowName(const std::string& caption);

// The box shown while a job runs.
class TPrintProgress : public QDialog {
    Q_OBJECT
public:
    explicit TPrintProgress(QWidget* parent = nullptr);
    QLabel* ProgressL = nullptr;
};

class TPrintDlg : public QDialog {
    Q_OBJECT
public:
    // Prints the windows of `Host`, with its printer settings.
    explicit TPrintDlg(TShellHost& Host, QWidget* parent = nullptr);

    static constexpr int HelpContext = 45;

    void FormActivate();
    void OKBtnClick();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void DstListDragDrop();
    void SrcListDragDrop();

    void MoveSelected(QListWidget* from, QListWidget* to);
    void SetButtons();
    int GetFirstSelection(QListWidget* list) const;
    void SetItem(QListWidget* list, int i);

    // The job of OK on any paged device.  False when the device could not
    // start printing (reported to the user); nothing is printed then.
    bool printList(QPagedPaintDevice& device);

    QListWidget *SrcList = nullptr, *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

signals:
    // Help: the shell shows this context of its help file.
    void HelpRequested(int context);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TShellHost& host_;
    void addWindow(QListWidget* list, TMdiChild* window);
    void printWindow(TMdiChild& window, Printu::TPrintJob& job);
};

