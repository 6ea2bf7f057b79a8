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

#include <algorithm>

#include "platform/ui/dialogs.h"

namespace mvx::ui {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

namespace {

bool isWholeWord(QStringView text, qsizetype pos, qsizetype len)
{
    const bool before = pos > 0 && isWordChar(text[pos - 1]);
    const bool after = pos + len < text.size() && isWordChar(text[pos + len]);
    return !before && !after;
}

} // namespace

std::optional<qsizetype> findInText(QStringView text, QStringView pattern, qsizetype from,
                                    const SearchOptions& options)
{
    const qsizetype len = pattern.size();
    if (len == 0 || len > text.size())
        return std::nullopt;
    from = std::clamp<qsizetype>(from, 0, text.size());
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto fits = [&](qsizetype pos) { return !options.wholeWord || isWholeWord(text, pos, len); };

    if (options.down) {
        for (qsizetype pos = text.indexOf(pattern, from, cs); pos >= 0; pos = text.indexOf(pattern, pos + 1, cs))
            if (fits(pos))
                return pos;
        return std::nullopt;
    }
    // lastIndexOf counts a negative start from the end, so stop before it.
    for (qsizetype start = from - len; start >= 0;) {
        const qsizetype pos = text.lastIndexOf(pattern, start, cs);
        if (pos < 0)
            break;
        if (fits(pos))
            return pos;
        start = pos - 1;
    }
    return std::nullopt;
}

// ---- dialogs ----------------------------------------------------------------

TSearchDialog::TSearchDialog(QWidget* parent) : QDialog(parent)
{
    setModal(false);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName("FindEdit");
    WholeWordBox = new QCheckBox("Match &whole word only", this);
    WholeWordBox->setObjectName("WholeWord");
    MatchCaseBox = new QCheckBox("Match &case", this);
    MatchCaseBox->setObjectName("MatchCase");
    FindNextButton = new QPushButton("&Find Next", this);
    FindNextButton->setObjectName("FindNext");
    FindNextButton->setDefault(true);
    FindNextButton->setEnabled(false);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("Cancel");

    connect(FindEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { FindNextButton->setEnabled(!t.isEmpty()); });
    connect(FindNextButton, &QPushButton::clicked, this, &TSearchDialog::find);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::hide);
}

std::string TSearchDialog::FindText() const
{
    return fromQt(FindEdit->text());
}

void TSearchDialog::SetFindText(const std::string& text)
{
    FindEdit->setText(toQt(text));
}

bool TSearchDialog::MatchCase() const
{
    return MatchCaseBox->isChecked();
}

void TSearchDialog::SetMatchCase(bool on)
{
    MatchCaseBox->setChecked(on);
}

bool TSearchDialog::WholeWord() const
{
    return WholeWordBox->isChecked();
}

void TSearchDialog::SetWholeWord(bool on)
{
    WholeWordBox->setChecked(on);
}

void TSearchDialog::Execute()
{
    fixDialogFrame(*this);
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TSearchDialog::ClickFindNext()
{
    FindNextButton->click();
}

TFindDialog::TFindDialog(QWidget* parent) : TSearchDialog(parent)
{
    setWindowTitle("Find");
    auto* label = new QLabel("Fi&nd what:", this);
    label->setBuddy(FindEdit);

    auto* direction = new QGroupBox("Direction", this);
    UpButton = new QRadioButton("&Up", direction);
    UpButton->setObjectName("Up");
    DownButton = new QRadioButton("&Down", direction);
    DownButton->setObjectName("Down");
    DownButton->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(UpButton);
    dirLayout->addWidget(DownButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindEdit, 0, 1, 1, 2);
    grid->addWidget(WholeWordBox, 1, 0, 1, 2);
    grid->addWidget(MatchCaseBox, 2, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 3, 1);
}

bool TFindDialog::Down() const
{
    return DownButton->isChecked();
}

void TFindDialog::SetDown(bool on)
{
    (on ? DownButton : UpButton)->setChecked(true);
}

TReplaceDialog::TReplaceDialog(QWidget* parent) : TSearchDialog(parent)
{
    setWindowTitle("Replace");
    auto* findLabel = new QLabel("Fi&nd what:", this);
    findLabel->setBuddy(FindEdit);
    ReplaceEdit = new QLineEdit(this);
    ReplaceEdit->setObjectName("ReplaceEdit");
    auto* replaceLabel = new QLabel("Re&place with:", this);
    replaceLabel->setBuddy(ReplaceEdit);
    ReplaceButton = new QPushButton("&Replace", this);
    ReplaceButton->setObjectName("Replace");
    ReplaceButton->setEnabled(false);
    ReplaceAllButton = new QPushButton("Replace &All", this);
    ReplaceAllButton->setObjectName("ReplaceAll");
    ReplaceAllButton->setEnabled(false);

    connect(FindEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        ReplaceButton->setEnabled(!t.isEmpty());
        ReplaceAllButton->setEnabled(!t.isEmpty());
    });
    connect(ReplaceButton, &QPushButton::clicked, this, [this] {
        ReplaceAllPressed = false;
        emit replace();
    });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] {
        ReplaceAllPressed = true;
        emit replace();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1);
    grid->addWidget(WholeWordBox, 2, 0, 1, 2);
    grid->addWidget(MatchCaseBox, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextButton);
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);

    // Tab runs down the fields first: "Replace with" was made after the
    // base dialog's controls and would otherwise come last.
    QWidget::setTabOrder(FindEdit, ReplaceEdit);
    QWidget::setTabOrder(ReplaceEdit, WholeWordBox);
    QWidget::setTabOrder(WholeWordBox, MatchCaseBox);
    QWidget::setTabOrder(MatchCaseBox, FindNextButton);
    QWidget::setTabOrder(FindNextButton, ReplaceButton);
    QWidget::setTabOrder(ReplaceButton, ReplaceAllButton);
    QWidget::setTabOrder(ReplaceAllButton, CancelButton);
}

std::string TReplaceDialog::ReplaceText() const
{
    return fromQt(ReplaceEdit->text());
}

void TReplaceDialog::SetReplaceText(const std::string& text)
{
    ReplaceEdit->setText(toQt(text));
}

void TReplaceDialog::ClickReplace()
{
    ReplaceButton->click();
}

void TReplaceDialog::ClickReplaceAll()
{
    ReplaceAllButton->click();
}

} // namespace mvx::ui
