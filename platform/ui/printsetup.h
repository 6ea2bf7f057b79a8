// Print Setup: the platform's printer set-up on one page, the printer (or a
// PDF file), the paper and the orientation, and nothing a job does not
// honour (its margins are the print service's own; copies, ranges and the
// queue's job options are not asked).
#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace mvx::ui {

// What the set-up shows and the user changes.  An empty printer name is
// the PDF file.
struct PrinterChoice {
    QString printer;
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The set-up of a printer as it is now: its queue (or the PDF file), its
// paper and its orientation.
PrinterChoice currentChoice(const QPrinter& printer);

// The papers offered for a printer (empty name: the PDF file), with
// `inUse` among them, so the set-up always shows the paper in use.
std::vector<QPageSize> papersFor(const QString& printer, const QPageSize& inUse);

// Writes to the printer what the user changed from `before` to `after`,
// and nothing else: a paper or orientation the user left stays as it is.
// A change of printer takes the paper and orientation shown with it.
void applyChoice(QPrinter& printer, const PrinterChoice& before, const PrinterChoice& after);

class TPrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    // What the controls show now.
    PrinterChoice shown() const;

    QComboBox* Printers = nullptr;
    QLabel* Where = nullptr;
    QComboBox* Paper = nullptr;
    QRadioButton* Portrait = nullptr;
    QRadioButton* Landscape = nullptr;

    void accept() override;

private:
    void fillPapers(const QPageSize& keep);
    void showWhere();

    QPrinter& printer_;
    PrinterChoice before_;
};

} // namespace mvx::ui
