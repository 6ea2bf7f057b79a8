// The element help dialog: the section of the form's help file that
// belongs to a field's help number.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;

class THelpDlg : public QDialog {
    Q_OBJECT
public:
    THelpDlg(const std::string& Caption, const std::string& Text, QWidget* parent = nullptr);

    QPlainTextEdit* Info1 = nullptr;
    QPushButton* OKBtn = nullptr;
};
