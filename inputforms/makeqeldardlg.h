// The dialog that builds an input-form file from a deck: the deck's units,
// and for the unit selected the descriptions of its parameters and inputs,
// whose chosen values become named, described fields of the form.
#pragma once

#include <QDialog>
#include <string>

#include "inputforms/builderdeck.h"
#include "platform/ui/dialogs.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
struct TShellState;

class TMakeQELDARDlg : public QDialog {
    Q_OBJECT
public:
    // Builds with the settings of `State`.
    explicit TMakeQELDARDlg(const TShellState& State, QWidget* parent = nullptr);

    // Reads the deck into the model, shows the build's messages and fills
    // the lists.  False when the deck cannot be read (the message has been
    // shown): the dialog is then not to be shown.
    bool MakeDeck(const std::string& FileName);

    void FormActivate();
    void FillUnitBox();
    void FillParamInputBox();
    void SetParamInputBox();
    void UnitBoxClick(int row);
    void AllClick();
    void NoneClick();
    void OKBtnClick();

    // The MORVEX directory: the setting, or the program directory when it
    // names no folder (as Calculate takes it).
    std::string morvexDir() const;
    // DeckFileName cut before the first "." of its name, with ".QLD".
    std::string proposedName() const;

    std::string DeckFileName;
    std::string SimLine() const { return model.SimLine; }
    mvx::forms::TBuilderModel model;

    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *All = nullptr, *None = nullptr;
    QListWidget *ParBox = nullptr, *InpBox = nullptr, *UnitBox = nullptr;
    QGroupBox* IncludeBox = nullptr;
    QCheckBox *Header = nullptr, *Simulationcard = nullptr;
    mvx::ui::FileDialogSpec SaveQLD;

    QListWidget* LastEntered = nullptr;
    std::int32_t CurrentUnit = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const TShellState& state_;
    // Rows of one list from the descriptions and the values they describe.
    void fillBox(QListWidget* box, const std::vector<mvx::forms::TDescItem>& descs,
                 const std::vector<mvx::forms::TWordItem>& values);
    void storeBox(QListWidget* box, std::vector<mvx::forms::TDescItem>& descs,
                  const std::vector<mvx::forms::TWordItem>& values);
    void selectEditable(QListWidget* box, bool on);
    mvx::forms::TUnitItem* Shown();
    bool rowEditable(QListWidget* box, int row);
};
