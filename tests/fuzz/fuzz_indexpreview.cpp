// The project index's preview: the bytes as the picture file an entry
// names, read by its content as the dialog reads it, then stretched into
// the dialog's 160 x 160 image.  A picture read has a size and stretches.
#include <cstddef>
#include <cstdint>

#include "platform/ui/bitmapfile.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QImage image;
    const bool read = mvx::ui::readAnyPicture({data, size}, image);
    FUZZ_CHECK(read == !image.isNull());
    if (!read)
        return 0;
    FUZZ_CHECK(image.width() > 0 && image.height() > 0);
    const QImage shown = image.scaled(160, 160);
    FUZZ_CHECK(shown.width() == 160 && shown.height() == 160);
    return 0;
}
