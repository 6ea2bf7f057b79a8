// Bitmaps as the diagram window loads them: the file's headers checked
// against its bytes, then Qt's reader.  A file the checks take holds its
// pixels; the picture read has the size its header gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/bitmapfile.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    BitmapFileLayout layout;
    std::string error;
    const bool fits = checkBitmapFile(bytes, layout, error);
    FUZZ_CHECK(fits == error.empty());
    if (fits) {
        FUZZ_CHECK(layout.pixelsAt < size);
        FUZZ_CHECK(layout.width > 0 && layout.height != 0);
        if (layout.compression != 1 && layout.compression != 2) {
            const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(layout.height)));
            const std::uint64_t stride = (std::uint64_t(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
            FUZZ_CHECK(stride * rows <= size - layout.pixelsAt);
        }
    }

    QImage image;
    std::string why;
    const bool read = readBitmapFile(bytes, image, why);
    FUZZ_CHECK(read == !image.isNull() && read == why.empty());
    FUZZ_CHECK(!read || fits);
    if (read) {
        FUZZ_CHECK(image.width() == layout.width);
        FUZZ_CHECK(image.height() == std::abs(layout.height));
    }
    return 0;
}
