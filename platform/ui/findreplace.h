// Find and Replace dialogs (modeless, like the platform's common dialogs).
// The editor and the viewer search with their options (LineMatcher).
#pragma once

#include <QDialog>
#include <string>

#include "platform/core/lineindex.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mvx::ui {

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
