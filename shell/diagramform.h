// The diagram window (kind 8000): the bitmap or metafile picture of a deck,
// scrolled when larger than the window, printed at the shared print position.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/wmfplayer.h"
#include "shell/mdichild.h"

class QScrollArea;

// The picture of a diagram: a bitmap or a metafile, shown at its natural
// size on the screen and stretched into any rectangle.
struct TDiagramPicture {
    enum Kind { None, Bitmap, Metafile } kind = None;
    QImage bitmap;
    mvx::ui::WmfPicture metafile;
    QSize size;   // screen pixels

    bool isNull() const { return kind == None; }
    void draw(QPainter& painter, const QRectF& target) const;
};

// Reads a .BMP or (by its extension) a .WMF file given by its system name.
// Returns false with the reason when the file cannot be read or shown.
bool LoadDiagramPicture(const std::string& Name, double screenPpi, TDiagramPicture& out, std::string& error);

// The bytes of a picture file that its format uses: a bitmap's headers and
// pixels, a metafile whole.  None when it cannot be read.
std::optional<std::string> ReadPictureBytes(const std::string& Name);
// At most `limit` leading bytes of a regular file.
std::optional<std::string> ReadFileHead(const std::string& Name, std::uint64_t limit);
// How many leading bytes a bitmap file uses, from its headers (`head` its
// first bytes): the maximum when they do not say.
std::uint64_t BitmapExtent(std::string_view head);

// Where Print draws a picture of `size` screen pixels: at (left, top),
// scaled by printerPpi / screenPpi, each side rounded to the nearest.
QRect DiagramPrintRect(QSize size, int printerPpi, double screenPpi, int left, int top);

// The screen's pixels per inch.
double ScreenPPI();

// The image of the window: sizes itself to its picture.
class TDiagramImage : public QWidget {
    Q_OBJECT
public:
    explicit TDiagramImage(QWidget* parent = nullptr);
    void setPicture(TDiagramPicture picture);
    const TDiagramPicture& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDiagramPicture picture_;
};

class TDiagramForm : public TMdiChild {
    Q_OBJECT
public:
    static constexpr int HelpContext = 83;

    explicit TDiagramForm(TShellHost& Host, QWidget* parent = nullptr);

    // Loads the picture; on failure shows the reason and leaves the window
    // empty.  The main window sets caption and size afterwards.
    bool LoadFromFile(const std::string& Name);
    // The picture's size in screen pixels (empty when none is loaded).
    QSize pictureSize() const;

    std::string FileName() const override { return fileName_; }
    void Print(Printu::TPrintJob& job) override;
    // Save as writes the picture in its own format, whatever the extension.
    bool saveAs(mvx::ui::FileDialogSpec& Dialog) override;

    QScrollArea* ScrollBox = nullptr;
    TDiagramImage* Image = nullptr;

private:
    std::string fileName_;
};

