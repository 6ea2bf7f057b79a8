// Pictures in input forms: the bytes as the bitmap a form's picture line
// names (alone, right-aligned, or a linked one in a group), read and laid
// out with Qt's metrics as the form window does, then loaded as the window
// shows it.  The form reads without a message, and a picture shown takes
// the room the layout gave it.
#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>

#include <cstddef>
#include <cstdint>

#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "platform/ui/dialogs.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's own allocation limit, as the program has it: a picture the
    // program decodes is decoded here too.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The pixmap cache knows a file by its name and time, and every input
    // is written to the same name within the same second.
    QPixmapCache::clear();
    const std::string picture = fuzz::writeScratch("P.BMP", fuzz::text(data, size));
    // One picture a form, placed and read in the unit system the size of
    // the input chooses: each is
    // decoded twice, by the layout and by the window.
    static const char* const forms[] = {
        "*QELDAR\r\n*|<PICTURE> P.BMP\r\n",
        "*QELDAR\r\n*|*Title\r\n*|<PICTURE> P.BMP RIGHT\r\n",
        "*QELDAR\r\n*|[G|Group\r\n*|<APPLINK2 P.BMP LEFT arg\r\n*|]\r\n",
    };
    const std::string form = forms[size % 3];
    TDiskFormFiles files(fuzz::scratchDir(), fuzz::scratchDir());
    // The window's metrics keep the fonts they measured; so do these.
    static TQtFormMetrics metrics;
    TFormDocument doc;
    const TReadResult r = ReadFormBytes(form, fuzz::scratchDir() + "/FORM.QLD", doc, files, metrics, 1 + static_cast<int>(size / 3 % 2));
    FUZZ_CHECK(r.Status == TReadStatus::Ok && r.Messages.empty());

    std::size_t pictures = 0;
    for (const TFormElement& e : doc.Elements) {
        if (e.Kind != ekPicture && e.Kind != ekLinkPicture)
            continue;
        ++pictures;
        FUZZ_CHECK(e.picturePath == picture);
        FUZZ_CHECK(e.Control.Width >= 0 && e.Control.Height >= 0 && e.Control.Left >= 0);
        const QPixmap shown(mvx::ui::nameToQt(e.picturePath));
        if (!shown.isNull())
            FUZZ_CHECK(shown.width() == e.Control.Width && shown.height() == e.Control.Height);
    }
    FUZZ_CHECK(pictures == 1);
    return 0;
}
