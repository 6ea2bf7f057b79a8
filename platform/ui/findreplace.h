// Find and Replace dialogs (modeless, like the platform's common dialogs)
// and the search they drive, kept apart from any widget so it can be tested
// on a plain text.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mvx::ui {

struct SearchOptions {
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// Letters, digits and "_" make up words for the whole-word option.
bool isWordChar(QChar c);

// The next match of `pattern` in `text`, searching from position `from`:
// forward, the first match that starts at or after `from`; backward, the
// last match that ends at or before `from`.  No wrap-around.  Returns the
// start of the match, or nothing (also for an empty pattern).
std::optional<qsizetype> findInText(QStringView text, QStringView pattern, qsizetype from,
                                    const SearchOptions& options);

// What both dialogs share: the find text and the case and word options.
// Texts are the system's bytes.
class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    std::string FindText() const;
    void SetFindText(const std::string& text);
    bool MatchCase() const;
    void SetMatchCase(bool on);
    bool WholeWord() const;
    void SetWholeWord(bool on);
    // The Down option; the Replace dialog has no control for it and keeps
    // it on.
    virtual bool Down() const { return true; }
    SearchOptions Options() const { return {Down(), MatchCase(), WholeWord()}; }

    // Shows the dialog without blocking and brings it to the front.
    void Execute();

    // As the Find Next button does.
    void ClickFindNext();

signals:
    void find();

protected:
    explicit TSearchDialog(QWidget* parent);

    QLineEdit* FindEdit = nullptr;
    QCheckBox* WholeWordBox = nullptr;
    QCheckBox* MatchCaseBox = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

class TFindDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);
    bool Down() const override;
    void SetDown(bool on);

private:
    QRadioButton* UpButton = nullptr;
    QRadioButton* DownButton = nullptr;
};

class TReplaceDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);
    std::string ReplaceText() const;
    void SetReplaceText(const std::string& text);
    // Whether the last replace request came from Replace All; a repeated
    // search repeats that kind of replace.
    bool ReplaceAll() const { return ReplaceAllPressed; }

    void ClickReplace();
    void ClickReplaceAll();

signals:
    void replace();

private:
    QLineEdit* ReplaceEdit = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    bool ReplaceAllPressed = false;
};

} // namespace mvx::ui
