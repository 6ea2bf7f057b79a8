/*
 * Builds the non-modal Find and Replace dialogs on a shared base, TSearchDialog. The base owns the
 * find field, the whole-word and match-case boxes, and the Find Next and Cancel buttons, and adds
 * no layout. Each subclass adds its own controls and places every control in its own grid. Cancel
 * hides the dialog instead of closing it, so the same instance, with its field values, is shown
 * again by the next Execute(). Replace and Replace All both emit replace() and are told apart
 * through replaceAllPressed_. The click methods press buttons through click(), taking the same
 * signal path as a mouse click.
 */
#include "platform/ui/findreplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"

namespace mvx::ui {

// ---- dialogs ----------------------------------------------------------------

TSearchDialog::TSearchDialog(QWidget* parent) : QDialog(parent)
{
    // Execute() therefore shows the dialog and returns at once, and the owner window stays usable
    // during a search.
    setModal(false);
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName("FindEdit");
    wholeWordBox_ = new QCheckBox("Match &whole word only", this);
    wholeWordBox_->setObjectName("WholeWord");
    matchCaseBox_ = new QCheckBox("Match &case", this);
    matchCaseBox_->setObjectName("MatchCase");
    findNextButton_ = new QPushButton("&Find Next", this);
    findNextButton_->setObjectName("FindNext");
    findNextButton_->setDefault(true);
    // Starts disabled; the textChanged handler below enables it once the field holds text.
    // setFindText with new, non-empty text does the same through that signal.
    findNextButton_->setEnabled(false);
    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("Cancel");

    connect(findEdit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { findNextButton_->setEnabled(!t.isEmpty()); });
    connect(findNextButton_, &QPushButton::clicked, this, &TSearchDialog::find);
    // Hiding rather than rejecting keeps the dialog alive and its texts and options set for the
    // next search.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::hide);
}

std::string TSearchDialog::findText() const
{
    // Gives the system's Windows-1252 bytes, not the field's Qt text.
    return fromQt(findEdit_->text());
}

void TSearchDialog::setFindText(const std::string& text)
{
    findEdit_->setText(toQt(text));
}

bool TSearchDialog::matchCase() const
{
    return matchCaseBox_->isChecked();
}

void TSearchDialog::setMatchCase(bool on)
{
    matchCaseBox_->setChecked(on);
}

bool TSearchDialog::wholeWord() const
{
    return wholeWordBox_->isChecked();
}

void TSearchDialog::setWholeWord(bool on)
{
    wholeWordBox_->setChecked(on);
}

// Runs on every showing: the frame is fixed before show(). raise() and activateWindow() bring an
// already visible dialog to the front. Selecting the whole find text lets new typing replace the
// previous search.
void TSearchDialog::Execute()
{
    fixDialogFrame(*this);
    show();
    raise();
    activateWindow();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

void TSearchDialog::clickFindNext()
{
    findNextButton_->click();
}

// Places the base's controls, which have no layout of their own, together with this dialog's
// direction group.
TFindDialog::TFindDialog(QWidget* parent) : TSearchDialog(parent)
{
    setWindowTitle("Find");
    auto* label = new QLabel("Fi&nd what:", this);
    label->setBuddy(findEdit_);

    auto* direction = new QGroupBox("Direction", this);
    upButton_ = new QRadioButton("&Up", direction);
    upButton_->setObjectName("Up");
    downButton_ = new QRadioButton("&Down", direction);
    downButton_->setObjectName("Down");
    // Down is the starting direction.
    downButton_->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(upButton_);
    dirLayout->addWidget(downButton_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(findEdit_, 0, 1, 1, 2);
    grid->addWidget(wholeWordBox_, 1, 0, 1, 2);
    grid->addWidget(matchCaseBox_, 2, 0, 1, 2);
    // The direction group spans rows 1 and 2 of column 2, beside the two check boxes.
    grid->addWidget(direction, 1, 2, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    // The button column spans all three rows of column 3; the stretch keeps the buttons at the
    // top.
    grid->addLayout(buttons, 0, 3, 3, 1);
}

bool TFindDialog::Down() const
{
    return downButton_->isChecked();
}

// The two radio buttons share the group box as parent and are exclusive, so checking one unchecks
// the other; setDown(false) checks Up.
void TFindDialog::setDown(bool on)
{
    (on ? downButton_ : upButton_)->setChecked(true);
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : TSearchDialog(parent)
{
    setWindowTitle("Replace");
    auto* findLabel = new QLabel("Fi&nd what:", this);
    findLabel->setBuddy(findEdit_);
    replaceEdit_ = new QLineEdit(this);
    replaceEdit_->setObjectName("ReplaceEdit");
    auto* replaceLabel = new QLabel("Re&place with:", this);
    replaceLabel->setBuddy(replaceEdit_);
    replaceButton_ = new QPushButton("&Replace", this);
    replaceButton_->setObjectName("Replace");
    replaceButton_->setEnabled(false);
    replaceAllButton_ = new QPushButton("Replace &All", this);
    replaceAllButton_->setObjectName("ReplaceAll");
    replaceAllButton_->setEnabled(false);

    // Added beside the base's textChanged handler; both run, so Find Next, Replace and Replace All
    // enable and disable together.
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        replaceButton_->setEnabled(!t.isEmpty());
        replaceAllButton_->setEnabled(!t.isEmpty());
    });
    connect(replaceButton_, &QPushButton::clicked, this, [this] {
        // Set before the emit, so receivers of replace() can read during the signal which button
        // was pressed.
        replaceAllPressed_ = false;
        emit replace();
    });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] {
        replaceAllPressed_ = true;
        emit replace();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findEdit_, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceEdit_, 1, 1);
    grid->addWidget(wholeWordBox_, 2, 0, 1, 2);
    grid->addWidget(matchCaseBox_, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton_);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAllButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);

    // Tab runs down the fields first: "Replace with" was made after the
    // base dialog's controls and would otherwise come last.
    QWidget::setTabOrder(findEdit_, replaceEdit_);
    QWidget::setTabOrder(replaceEdit_, wholeWordBox_);
    QWidget::setTabOrder(wholeWordBox_, matchCaseBox_);
    QWidget::setTabOrder(matchCaseBox_, findNextButton_);
    QWidget::setTabOrder(findNextButton_, replaceButton_);
    QWidget::setTabOrder(replaceButton_, replaceAllButton_);
    QWidget::setTabOrder(replaceAllButton_, cancelButton_);
}

std::string TReplaceDialog::replaceText() const
{
    return fromQt(replaceEdit_->text());
}

void TReplaceDialog::setReplaceText(const std::string& text)
{
    replaceEdit_->setText(toQt(text));
}

// Goes through the button, so it does nothing while the button is disabled by an empty find text.
void TReplaceDialog::clickReplace()
{
    replaceButton_->click();
}

void TReplaceDialog::clickReplaceAll()
{
    replaceAllButton_->click();
}

} // namespace mvx::ui
