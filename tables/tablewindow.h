// The table window: the one parametric table as a grid of runs by deck
// constants, typed into cell by cell, copied and pasted through the
// clipboard, printed in blocks of columns, saved and read as a table file.
#pragma once

#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/filestamp.h"
#include "shell/mdichild.h"
#include "tables/rundeck.h"
#include "tables/tablefile.h"
#include "tables/tablemodel.h"

class QTableView;
class TTableGridModel;

class TTableForm : public TMdiChild {
    Q_OBJECT
public:
    // A window showing `table`; it starts modified, as a new table does.
    explicit TTableForm(TShellHost& Host, mvx::tables::TTable table = mvx::tables::NewTable("", 5, {"", "", ""}),
                        QWidget* parent = nullptr);
    ~TTableForm() override;

    // Whether a deck yields constants (the deck's constants looked up
    // again when a table is read).
    using DeckCheck = std::function<bool(const std::string& deck)>;

    // Fills the window from a table file.  A bad file is reported and the
    // window keeps what it had; false then.
    bool ReadTable(const std::string& FileName, const DeckCheck& deckYieldsConstants);
    // Writes the table to the file; false (after a message) when it could
    // not be written, and the window stays modified.
    bool SaveTable(const std::string& FileName);
    // One run deck per run; the caller runs nothing when it failed.
    mvx::tables::TRunDecks WriteTableDeck();

    std::string GetS(int c, int r) const;

    // The run range the alter-values dialog used last; a new window sets
    // it to all its runs.
    int FirstAlterRun = 1, LastAlterRun = 5;
    void CopytoClip();
    // Snaps the window to whole rows and columns.
    void FormResize();
    // The window moved off the screen and back; Shown follows.
    void Hide();
    void Show();
    bool Shown = false;
    // The in-place editor opened on a cell.
    void beginEdit(int c, int r);
    // The in-place editor's text changed.  A number no run can take is
    // refused with a message, and the cell keeps what it held before.
    void GridSetEditText(int c, int r, const std::string& text);
    // Enter: the current cell goes one run down, unless it is in the last.
    void moveDown();

    const mvx::tables::TTable& Table() const { return table_; }
    // The dialogs change the table through this; every change marks the
    // table modified and fits the window to the new grid.
    template <class F> auto changeTable(F&& change)
    {
        struct Done {
            TTableForm& f;
            ~Done() { f.tableChanged(); }
        } done{*this};
        return change(table_);
    }
    const std::string& DeckName() const { return table_.DeckName; }
    std::string TableFileName;
    QTableView* Grid = nullptr;

    // The document operations of the frame.
    std::string FileName() const override { return TableFileName; }
    void Print(Printu::TPrintJob& job) override;
    bool Save() override;
    bool saveUnder(const std::string& Name) override;
    bool saveAs(mvx::ui::FileDialogSpec& Dialog) override;
    bool holdsEdits() const override { return true; }
    bool Modified() const override { return Modified_; }
    void Cut() override;
    void Copy() override { CopytoClip(); }
    void Paste() override;
    void Clear() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    mvx::tables::TCellRange selection() const;
    void Changed(bool changed);
    void Refresh();
    void tableChanged();

    std::optional<long double> CellValue(int c, int r) const;

    mvx::tables::TTable table_;
    std::optional<long double> editStart_;
    TTableGridModel* model_ = nullptr;
    bool Modified_ = true;
    bool snapping_ = false;
    // The table file as the window last read or wrote it.
    mvx::TOwnFile own_;
};
