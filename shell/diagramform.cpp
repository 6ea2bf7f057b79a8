/*
 * Loads a diagram file as a metafile, chosen by its .WMF extension, or else as a bitmap, shows it
 * at its natural size in a scrolling window, prints it scaled from screen to printer resolution,
 * and saves a byte copy under a new name. For bitmaps only the headers are read first;
 * BitmapExtent works out from them where the pixels end, so loading and copying never read past
 * that point.
 */
#include "shell/diagramform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/bitmapfile.h"
#include "platform/ui/dialogs.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/printing.h"


void TDiagramPicture::draw(QPainter& painter, const QRectF& target) const
{
    switch (kind) {
    case Bitmap: painter.drawImage(target, bitmap); break;
    case Metafile: mvx::ui::playWmf(metafile, painter, target); break;
    case None: break;
    }
}

namespace {

// Enough for a bitmap's file and info headers, whatever they hold.
constexpr std::size_t kBitmapHeadBytes = 4096;

// Little-endian reads; the caller must keep at + 3 (at + 1 for le16) inside b.
std::uint32_t le32(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint32_t le16(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

} // namespace

std::optional<std::string> ReadFileHead(const std::string& Name, std::uint64_t limit)
{
    std::optional<FilePart> head = ReadFilePart(Name, limit, false);
    if (!head)
        return std::nullopt;
    return std::move(head->bytes);
}

// Returns the offset at which a bitmap's pixel data ends, as an upper bound, or the uint64 maximum
// when the header is not understood, which leaves the read unlimited.
std::uint64_t BitmapExtent(std::string_view head)
{
    constexpr std::uint64_t whole = std::numeric_limits<std::uint64_t>::max();
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return whole; // the checks say what is wrong
    const std::uint64_t pixelsAt = le32(head, 10);
    const std::uint32_t headerSize = le32(head, 14);
    std::uint64_t width = 0, rows = 0, bits = 0, compression = 0, imageSize = 0;
    // A 12-byte header holds 16-bit fields; a header of 40 bytes or more holds a signed 32-bit
    // height, negative for top-down rows, so its magnitude is the row count.
    if (headerSize == 12) {
        width = le16(head, 18);
        rows = le16(head, 20);
        bits = le16(head, 24);
    } else if (headerSize >= 40 && head.size() >= 38) {
        width = le32(head, 18);
        const std::int32_t height = std::int32_t(le32(head, 22));
        rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
        bits = le16(head, 28);
        compression = le32(head, 30);
        imageSize = le32(head, 34);
    } else {
        return whole;
    }
    // A width negative as int32 counts as 0, leaving only the pixel offset for uncompressed data.
    width = std::uint64_t(std::int64_t(std::int32_t(width)) < 0 ? 0 : width);
    switch (compression) {
    case 0:
    case 3:
    case 6: // rows of pixels, each padded to four bytes
        // Example: offset 54, width 10, 24 bits, 5 rows: (240 + 31) / 32 * 4 = 32 bytes a row, so
        // 54 + 160 = 214.
        return pixelsAt + (width * bits + 31) / 32 * 4 * rows;
    // Example: 10 pixels by 5 rows at offset 54 give 54 + 5 x 22 + 2 = 166.
    case 1:
    case 2: // at the longest a run of its own for each pixel, an end of
            // line for each row and the end mark
        return pixelsAt + rows * (2 * width + 2) + 2;
    default: // a JPEG or PNG inside says its size
        return imageSize ? pixelsAt + imageSize : whole;
    }
}

std::optional<std::string> ReadPictureBytes(const std::string& Name)
{
    if (UpperStr(mvx::fileExtension(Name)) == ".WMF")
        return mvx::readFileBytes(Name);
    // A bitmap's bytes after its pixels are never read, however large the
    // file: what decides is in its headers.
    const std::optional<std::string> head = ReadFileHead(Name, kBitmapHeadBytes);
    if (!head)
        return std::nullopt;
    const std::uint64_t extent = BitmapExtent(*head);
    // When the 4096-byte head already covers the extent it is cut there; otherwise the file is
    // read again up to the extent.
    return extent <= head->size() ? std::optional<std::string>(head->substr(0, std::size_t(extent)))
                                  : ReadFileHead(Name, extent);
}

bool LoadDiagramPicture(const std::string& Name, double screenPpi, TDiagramPicture& out, std::string& error)
{
    // Reset first, so any failure leaves a None picture with no size, which setPicture shrinks to
    // nothing.
    out = TDiagramPicture{};
    const std::optional<std::string> bytes = ReadPictureBytes(Name);
    if (!bytes) {
        error = "the file cannot be read";
        return false;
    }
    if (UpperStr(mvx::fileExtension(Name)) == ".WMF") {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        TDiagramPicture pic;
        if (!mvx::ui::parseWmf({data, bytes->size()}, pic.metafile, error))
            return false;
        pic.size = mvx::ui::wmfNaturalSize(pic.metafile, screenPpi);
        // An empty natural size is refused, since the image widget takes its size from it.
        if (pic.size.isEmpty()) {
            error = "the metafile gives no picture size";
            return false;
        }
        pic.kind = TDiagramPicture::Metafile;
        out = std::move(pic);
        return true;
    }
    QImage image;
    if (!mvx::ui::readBitmapFile({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, image, error))
        return false;
    out.kind = TDiagramPicture::Bitmap;
    out.size = image.size();
    out.bitmap = std::move(image);
    return true;
}

QRect DiagramPrintRect(QSize size, int printerPpi, double screenPpi, int left, int top)
{
    // Example: 300 by 200 on a 96 ppi screen printed at 600 ppi gives scale 6.25 and 1875 by 1250;
    // a screen ppi of 0 gives an empty rectangle.
    const double scale = screenPpi > 0 ? printerPpi / screenPpi : 0;
    const int w = int(std::nearbyint(size.width() * scale));
    const int h = int(std::nearbyint(size.height() * scale));
    return QRect(left, top, w, h);
}

double ScreenPPI()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

TDiagramImage::TDiagramImage(QWidget* parent) : QWidget(parent)
{
    setFixedSize(0, 0);
}

void TDiagramImage::setPicture(TDiagramPicture picture)
{
    picture_ = std::move(picture);
    // A picture that could not be read has no size: the image shrinks to none.
    setFixedSize(picture_.size.isValid() ? picture_.size : QSize(0, 0));
    update();
}

void TDiagramImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    picture_.draw(p, rect());
}

TDiagramForm::TDiagramForm(TShellHost& Host, QWidget* parent) : TMdiChild(Host, wkDiagram, parent)
{
    setWindowTitle("Diagram");
    ScrollBox = new QScrollArea(this);
    // Not resizable: the image keeps the picture's natural size and the scroll bars cover the
    // rest.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image = new TDiagramImage;
    ScrollBox->setWidget(Image);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
}

bool TDiagramForm::LoadFromFile(const std::string& Name)
{
    fileName_ = Name;
    TDiagramPicture picture;
    std::string error;
    const bool ok = LoadDiagramPicture(Name, ScreenPPI(), picture, error);
    // Set even on failure, so an earlier picture is cleared.
    Image->setPicture(std::move(picture));
    if (!ok)
        MsgDlg(Name + " cannot be shown: " + error, mkError, true);
    return ok;
}

QSize TDiagramForm::pictureSize() const
{
    return Image->Picture().size;
}

void TDiagramForm::Print(Printu::TPrintJob& job)
{
    QPainter* canvas = job.canvas();
    if (!canvas || Image->Picture().isNull())
        return;
    // Placed at the left margin and current line; printNewLine then advances by the printed height
    // so later output goes below it.
    const QRect r = DiagramPrintRect(pictureSize(), job.state().PrinterPPI, ScreenPPI(), job.state().LeftMargin,
                                     job.state().CurrentY);
    // save and restore leave the painter's state as it was for the rest of the job.
    canvas->save();
    Image->Picture().draw(*canvas, r);
    canvas->restore();
    job.printNewLine(r.height());
}

bool TDiagramForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    // The window may be deleted while the name is chosen; the QPointer is then null and the save
    // stops.
    QPointer<TDiagramForm> self = this;
    const auto chosen = chooseUnproposedName(Dialog);
    if (!chosen || !self)
        return false;
    // What the window shows, as its file holds it: a bitmap up to the end
    // of its pixels.
    std::optional<std::string> bytes;
    try {
        bytes = ReadPictureBytes(fileName_);
    } catch (const std::bad_alloc&) {
        MsgDlg("There is not enough memory to copy " + mvx::displayName(fileName_) + ".", mkError, true);
        return false;
    }
    std::string error;
    if (!bytes) {
        MsgDlg("Could not read " + fileName_, mkError, true);
        return false;
    }
    if (!mvx::writeFileAtomic(*chosen, *bytes, &error)) {
        MsgDlg("Could not write " + *chosen + ": " + error, mkError, true);
        return false;
    }
    return true;
}
