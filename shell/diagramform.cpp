#include "shell/diagramform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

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

bool LoadDiagramPicture(const std::string& Name, double screenPpi, TDiagramPicture& out, std::string& error)
{
    out = TDiagramPicture{};
    const std::optional<std::string> bytes = mvx::readFileBytes(Name);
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

TDiagramForm::TDiagramForm(QWidget* parent) : TMdiChild(wkDiagram, parent)
{
    setWindowTitle("Diagram");
    ScrollBox = new QScrollArea(this);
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
    const QRect r = DiagramPrintRect(pictureSize(), job.state().PrinterPPI, ScreenPPI(), job.state().LeftMargin,
                                     job.state().CurrentY);
    canvas->save();
    Image->Picture().draw(*canvas, r);
    canvas->restore();
    job.printNewLine(r.height());
}

bool TDiagramForm::saveAs(mvx::ui::FileDialogSpec& Dialog)
{
    QPointer<TDiagramForm> self = this;
    const auto chosen = chooseUnproposedName(Dialog);
    if (!chosen || !self)
        return false;
    const auto bytes = mvx::readFileBytes(fileName_);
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
