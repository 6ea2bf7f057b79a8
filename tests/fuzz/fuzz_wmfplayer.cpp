// Metafiles: a damaged file is refused with a reason and leaves nothing
// behind; one that reads is played onto a small image.  The bytes are also
// offered as a bitmap of their own.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/wmfplayer.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// Painter warnings about absurd shapes are expected here and only cost time.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(msg));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Text needs fonts, and fonts need the application; it lives as long
    // as the process.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    mvx::ui::WmfPicture picture;
    std::string error;
    if (!mvx::ui::parseWmf(bytes, picture, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!picture.placeable && picture.recordCount() == 0 && picture.unknownRecords == 0);
    } else {
        const QSize natural = mvx::ui::wmfNaturalSize(picture, 96);
        // Invalid when the file gives no size, never negative otherwise.
        FUZZ_CHECK(natural == QSize() || (natural.width() >= 0 && natural.height() >= 0));
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        mvx::ui::playWmf(picture, painter, QRectF(2, 3, 36, 24));
        painter.end();
    }

    QImage dib;
    std::string dibError;
    if (mvx::ui::decodeDib(bytes, dib, dibError))
        FUZZ_CHECK(!dib.isNull());
    else
        FUZZ_CHECK(!dibError.empty() && dib.isNull());
    return 0;
}
