// Read-only viewer of a text file of any length.  The file's line starts
// are indexed once when it opens; painting, searching, copying and printing
// read the lines they need from the file.  Bytes are Windows-1252 and are
// converted for display only.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/lineindex.h"
#include "platform/ui/textlinesarea.h"

namespace mvx::ui {

class TextViewer : public TextLinesArea {
    Q_OBJECT
public:
    explicit TextViewer(QWidget* parent = nullptr);
    ~TextViewer() override;

    // The file as the system names it; opening resolves it (filenames.h).
    void setFileName(const std::string& name) { fileName_ = name; }
    const std::string& fileName() const { return fileName_; }
    // Indexes the file's lines and shows its start.  False when the file
    // cannot be read; the viewer is then empty.
    bool open();
    void close();
    bool isOpen() const { return file_.isOpen(); }

    std::size_t lineCount() const { return file_.lineCount(); }
    // Line i as bytes, without its line end.
    std::string line(std::size_t i) const { return file_.line(i); }
    // Line i as shown: tabs expanded, at most maxColumns characters.
    std::string displayText(std::size_t i, std::size_t maxColumns = static_cast<std::size_t>(-1)) const;
    const LineFile& file() const { return file_; }

    // The tab width the lines are drawn with.
    int tabSize() const { return kTabSize; }

    // The selection runs from the anchor to the caret.
    void setSelection(TextPos anchor, TextPos caret);
    TextPos anchor() const { return anchor_; }
    TextPos caret() const { return caret_; }
    bool hasSelection() const { return anchor_ != caret_; }
    TextPos selectionStart() const { return std::min(anchor_, caret_); }
    TextPos selectionEnd() const { return std::max(anchor_, caret_); }
    // The selected bytes, lines joined with CR LF.
    std::string selectedText() const;
    // Puts the selection on the clipboard; nothing when there is none.
    void copy() const;

    // Searches the whole file from the selection (forward from its end,
    // backward from its start), a block at a time, and selects the match.
    // Returns false, the selection unchanged, when there is none or when
    // the user stopped the search: one that runs long shows its progress
    // in a box with a Stop button.
    bool findNext(const std::string& text, const SearchOptions& options);
    // Whether the last search was stopped rather than done.
    bool findStopped() const { return findStopped_; }
    // The bytes a search or a copy reads at a time, and how long a search
    // runs before it shows its progress.
    void setReadPace(std::size_t blockBytes, int progressAfterMs)
    {
        readBlockBytes_ = blockBytes;
        findProgressAfterMs_ = progressAfterMs;
    }

    void ensureVisible(TextPos p) { scrollToShow(p); }

signals:
    // A key, click or paint needed more memory than there is to read the
    // file (a line of gigabytes); the selection is left as it was.  Sent
    // once the event is over, so a message may be shown.
    void readFailed();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    std::size_t linesShown() const override { return lineCount(); }
    std::string lineBytes(std::size_t i, std::size_t maxBytes) const override { return file_.line(i, maxBytes); }
    std::size_t lineLength(std::size_t i) const override;
    std::size_t columnAt(std::size_t i, std::size_t pos) const override;
    LinePart linePart(std::size_t i, std::size_t col, std::size_t cols) const override;
    QString selectionForOthers(TextPos a, TextPos b) const override;
    std::size_t runEnd(std::size_t i, std::size_t from, const ByteClass& kind) const override
    {
        return file_.runEnd(i, from, kind);
    }
    std::size_t runStart(std::size_t i, std::size_t to, const ByteClass& kind) const override
    {
        return file_.runStart(i, to, kind);
    }

private:
    std::string textBetween(TextPos s, TextPos e) const;
    // Runs an event's handling; a failure to allocate ends only the event.
    template <class Handle>
    bool withinMemory(Handle handle);

    std::string fileName_;
    LineFile file_;
    bool findStopped_ = false;
    std::size_t readBlockBytes_ = std::size_t(1) << 20;
    int findProgressAfterMs_ = 500;
};

} // namespace mvx::ui
