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
    std::string findText() const;
    void setFindText(const std::string& text);
    bool matchCase() const;
    void setMatchCase(bool on);
    bool wholeWord() const;
    void setWholeWord(bool on);
    // The Down option; the Replace dialog has no control for it and keeps
    // it on.
    virtual bool Down() const { return true; }
    SearchOptions Options() const { return {Down(), matchCase(), wholeWord()}; }

    // Shows the dialog without blocking and brings it to the front.
    void Execute();

    // As the Find Next button does.
    void clickFindNext();

signals:
    void find();

protected:
    explicit TSearchDialog(QWidget* parent);

    QLineEdit* findEdit_ = nullptr;
    QCheckBox* wholeWordBox_ = nullptr;
    QCheckBox* matchCaseBox_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

class TFindDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);
    bool Down() const override;
    void setDown(bool on);

private:
    QRadioButton* upButton_ = nullptr;
    QRadioButton* downButton_ = nullptr;
};

class TReplaceDialog : public TSearchDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);
    std::string replaceText() const;
    void setReplaceText(const std::string& text);
    // Whether the last replace request came from Replace All; a repeated
    // search repeats that kind of replace.
    bool replaceAll() const { return replaceAllPressed_; }

    void clickReplace();
    void clickReplaceAll();

signals:
    void replace();

private:
    QLineEdit* replaceEdit_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    bool replaceAllPressed_ = false;
};

} // namespace mvx::ui
