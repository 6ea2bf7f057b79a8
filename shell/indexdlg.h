// The project index dialog "Select Project": the projects of an index file
// (.IDX), each opened through the main window's file dispatcher, with a
// preview picture and a help file.
//
// Use: TIndexDlg dlg(host, parent); dlg.IndexFile = name; mvx::ui::execModal(dlg);
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "shell/projectindex.h"

class QLabel;
class QListWidget;
class QPushButton;
class QImage;

// The preview of an entry's picture file (any format Qt reads), read only
// as far as the picture needs; a null image when it cannot be shown.
QImage IndexPreview(const std::string& picture);
// The same, with the reason when a picture is there but cannot be shown.
QImage IndexPreview(const std::string& picture, std::string& why);
class TShellHost;

class TIndexDlg : public QDialog {
    Q_OBJECT
public:
    // Projects are opened through `Host`.
    explicit TIndexDlg(TShellHost& Host, QWidget* parent = nullptr);

    void FormCreate();
    // Fills the dialog from IndexFile; runs each time the dialog becomes
    // active.
    void FormActivate();
    void theListClick();
    void OKBtnClick();
    void theListDblClick();
    void HelpBtnClick();

    // A name of the selected entry as it is opened and tested.
    std::string entryFile(const std::string& Name) const;

    std::string IndexFile;
    bool Opening = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* theList = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TShellHost& host_;
    // The entry of the selected row; nil when none is selected.
    const TIndexEntry* Selected() const;
    void clearPreview();

    // The list's entries, row by row.
    std::vector<TIndexEntry> entries_;
    // An unreadable index is reported once.
    bool indexFailed_ = false;
};
