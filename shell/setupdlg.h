// The setup dialog: run options (CNFGMV.MVX), input-form defaults, tool
// commands and directories, and the programs and bitmaps of link buttons.
// A thin binding of its controls to the settings the host holds (TShellState) and to the
// files' logic in settingsfile.h and runoptions.h.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "platform/ui/dialogs.h"
#include "shell/runoptions.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TShellHost;
struct TShellState;

class TSetupDlg : public QDialog {
    Q_OBJECT
public:
    // Shows and changes the settings `Host` holds.
    explicit TSetupDlg(TShellHost& Host, QWidget* parent = nullptr);

    // Reads ProgramDir's MVXSHELL.DFT into the settings of `State`.  Uses no
    // control of the dialog, so it runs before the dialog exists.  False
    // when the file is missing (the message has been shown): the shell
    // cannot go on.
    static bool ReadDFT(TShellState& State);

    void FormCreate();
    void TabSetClick(int index);
    void FormActivate();
    void OKBtnClick();
    void StoreClick();
    void SpeedButton1Click(QToolButton* Sender);
    void ApplyUnitSystem();

    // Number of glyphs the k-th bitmap button (1 to 4) shows: 2 for a
    // bitmap 32 pixels wide (normal and disabled side by side), else 1.
    int NumGlyphs(int k) const;

    mvx::ui::FileDialogSpec OpenPictureDialog1;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    TShellHost& host_;
    // The controls; each has its field's name as its object name.  Those
    // kept in arrays are named: the run options as RunOptionInfo names
    // them, the directory edits MORVEXX to FENWIKX, the link edits
    // LinkFile1E to LinkFile4E and their bitmap buttons SpeedButton1 to
    // SpeedButton4.
    QStackedWidget* Notebook = nullptr;
    QTabBar* TabSet = nullptr;

    std::array<QCheckBox*, kRunOptionCount> runOptionBoxes{};

    QGroupBox *QELDARGroup = nullptr, *UnitBox = nullptr;
    QRadioButton *SIB = nullptr, *English = nullptr;
    QCheckBox *Header = nullptr, *Simulationcard = nullptr;

    QLineEdit *Compile = nullptr, *Build = nullptr, *DOSCommand = nullptr;

    // ToolDirs[0] to [5]: MORVEX, VANTOR (or Norvane), KELDIM, XOQ, HALM, FENWIK.
    std::array<QLineEdit*, 6> dirEdits{};
    QLineEdit* VANTORX = nullptr;
    QLabel* VantorLabel = nullptr;

    std::array<QLineEdit*, 4> linkEdits{};
    std::array<QToolButton*, 4> speedButtons{};

    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *Store = nullptr;
    QGroupBox* Version = nullptr;
    QRadioButton *B16 = nullptr, *B32 = nullptr;

    // Every text fits its 255-byte field of the settings file; otherwise
    // the message names it, its page shows and nothing is applied.
    bool fieldsFit();
    QWidget* createConfigPage();
    QWidget* createQeldarPage();
    QWidget* createCompilePage();
    QWidget* createDirectoriesPage();
    QWidget* createLinksPage();
    QWidget* createButtonPanel();
    void loadGlyph(int k, const std::string& fileName);
    // The k-th bitmap button shows link button k's picture.
    void showGlyph(int k);
    void closeWithoutRunOptions();

    // The run-option file was missing when the dialog was shown: it closes
    // without applying anything.
    bool noRunOptions_ = false;
};

