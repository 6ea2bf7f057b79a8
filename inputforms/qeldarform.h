// The input-form window: one control per element of the form's document,
// placed where the layout put it.  The document (formmodel.h) decides;
// the window copies its values, tops and visibility to the controls and
// reports the user's clicks back to it.
#pragma once

#include <QPointer>
#include <QRect>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inputforms/formmodel.h"
#include "inputforms/formwriter.h"
#include "shell/mdichild.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace mvx::ui {
class KeyPreview;
}

class TQELDARForm;
// Opens Name as an input form in Host: the new window is kept in the
// host's QELDARForm, reads the file and is added to the frame.  Nullptr
// when the reading failed (the window is gone then).
TQELDARForm* OpenQELDARForm(TShellHost& Host, const std::string& Name);

// Control tags: number and text fields, list and file fields.
inline constexpr int InputTag = 21;
inline constexpr int FileInputTag = 22;

class TQELDARForm : public TMdiChild {
    Q_OBJECT
public:
    explicit TQELDARForm(TShellHost& Host, QWidget* parent = nullptr);
    ~TQELDARForm() override;

    // Reads an input-form file into this new window and builds its
    // controls.  The reading's messages are shown in order.  False when the
    // reading failed: the window must not be shown.
    bool ReadDeck(const std::string& Name);

    // The form differs from its file: an item was clicked, a field typed
    // in, another row chosen or a file field changed.
    bool DCKChanged() const;
    // Clears every change mark (after a save).
    void ClearModify();

    std::string FileName() const override { return doc.FileName; }
    bool holdsEdits() const override { return true; }
    bool Modified() const override { return DCKChanged(); }
    bool Save() override;
    bool saveAs(mvx::ui::FileDialogSpec& Dialog) override;
    std::string runDeck() const override { return doc.FileName; }
    // The form's BEFORE and AFTER commands, as argument lists.
    std::optional<std::vector<std::string>> beforeRunCommand() const override;
    std::optional<std::vector<std::string>> afterRunCommand() const override;
    void Print(Printu::TPrintJob& job) override;
    void ConvertUnits(int from, int to) override;
    // Checks the field that has the focus as leaving it would; false (after
    // its message) when it does not pass.
    bool CheckactiveInput();
    // Writes the form to Name (its own file: a backup first) and reports
    // what failed.  When its own file changed since it was read, the save
    // is refused and Save as offered instead.  True when written.
    bool WriteDeck(const std::string& Name, mvx::forms::TSaveCheck Check);
    // Element help for a help number (F1).
    void showHelp(int HelpNo);
    // Starts the link program of an element (link button or picture).
    void runLink(std::size_t element);
    // A file field's open dialog.
    void ShowOpenFileDlg(std::size_t element);
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Clear() override;
    void Activated() override;

    // The keys of the form, seen before the focused control sees them.
    // True when the key is used up.
    bool FormKeyDown(QKeyEvent& Key);
    // The keys are previewed: the form is the active window.
    bool keysPreviewed() const;

    // The controls of one element; those it has not are nullptr.
    struct TElementControls {
        QLabel* Descriptor = nullptr;
        QLabel* UnitsLabel = nullptr;
        QLineEdit* Edit = nullptr;       // number field or free-text field
        QComboBox* ListField = nullptr;
        QLineEdit* FileField = nullptr;
        QLabel* Image = nullptr;
        QToolButton* AppButton = nullptr;
        QGroupBox* Group = nullptr;      // its own group box (kinds 5 to 7)
        std::vector<QAbstractButton*> Items;
    };

    mvx::forms::TFormDocument doc;
    std::vector<TElementControls> Controls;
    QScrollArea* ScrollBox = nullptr;

    // The controls that take the focus, in tab order (file order); those
    // of hidden groups are left out.
    std::vector<QWidget*> tabStops() const;
    // Where the layout put a control: in the scroll box for the form's own
    // controls, in its group box for those of a group.
    QRect formGeometry(const QWidget* control) const;

private:
    friend TQELDARForm* OpenQELDARForm(TShellHost& Host, const std::string& Name);

    std::vector<QWidget*> focusControls(bool shownOnly) const;
    void buildControls();
    // The bands of rows the controls sit in (below).
    // The band the controls of element `index` go in; a new one when the
    // last band of its container is full.
    QWidget* bandFor(std::size_t index);
    // Puts a band where its shown controls are and its controls back at
    // their places in the band's container.
    void settleBand(std::size_t band);
    // The controls of element `index`, by its kind, and its link button.
    void buildElement(std::size_t index);
    void buildText(std::size_t index, QWidget* parent);
    void buildNumber(std::size_t index, QWidget* parent);
    void buildList(std::size_t index, QWidget* parent);
    void buildFile(std::size_t index, QWidget* parent);
    void buildPicture(std::size_t index, QWidget* parent);
    void buildGroup(std::size_t index);
    void buildLinkButton(std::size_t index, QWidget* parent);
    // A field the user types the element's `text` into.
    QLineEdit* newTypedField(std::size_t index, QWidget* parent, const mvx::forms::TFontClass& font,
                             std::string mvx::forms::TFormElement::*text, int maxLength);
    // Copies tops, visibility and item states of the document to the controls.
    void applyDocument();
    void itemClicked(std::size_t element, std::size_t item);
    void sizeWindow();
    void onFocusedInput(void (*edit)(QLineEdit&));
    void focusControl(QWidget* control);
    void focusStep(int from, int step);
    void pageStep(bool down);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A key that leaves an opened drop-down list for the next or previous
    // field; true when it did.
    bool listKeyLeaves(QObject* watched, QEvent* event);
    // The element whose field is w; -1 when none.
    int elementOf(const QWidget* w) const;
    // The exit check of a field; false after its message, the field keeps
    // the focus with its text selected.
    bool checkInput(std::size_t element);
    // Shows the number fields' texts and unit labels of the document.
    void showNumberFields();
    // The exit checks of the fields left, which run once the focus has
    // moved.
    void runPendingChecks();
    std::vector<int> pendingChecks_;
    std::vector<std::string> pictureErrors_;  // pictures that cannot be shown, told once the form is built
    bool checking_ = false;
    // The element of each number, text, list and file field.
    std::unordered_map<const QWidget*, int> fieldElements_;

    QWidget* content_ = nullptr;
    // The controls of a few dozen consecutive elements share a band, a
    // bare widget in the scroll box or in a group box, so that no widget
    // has thousands of children: painting walks a control's siblings.
    struct TBand {
        QWidget* widget = nullptr;
        QWidget* container = nullptr;  // the scroll box's content or a group box
        std::vector<QWidget*> controls;
        int elements = 0;
        int rowsEnd = std::numeric_limits<int>::min();  // the lowest bottom of its elements' rows
    };
    std::vector<TBand> bands_;
    std::unordered_map<const QWidget*, int> lastBand_;  // per container, while the controls are built
    std::vector<int> elementBand_;  // per element, its band; -1 none
    std::unique_ptr<mvx::ui::KeyPreview> preview_;
};

