// Feeds arbitrary bytes to the bitmap decoder: nothing may be read outside the bytes, end the
// process or hang, and a picture that comes out is 32 bits per pixel and within the pixel
// limit.
#include "fuzz/offscreengui.h"
#include "platform/pictures/bitmapfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tk::isBitmapFile(bytes.first(std::min<qsizetype>(bytes.size(), 32)));
    // A small limit keeps each run short.
    constexpr qint64 maxPixels = 1024 * 1024;
    const QImage image = tk::decodeBitmap(bytes, maxPixels);
    if (!image.isNull() && (qint64(image.width()) * image.height() > maxPixels || image.depth() != 32))
        std::abort();
    return 0;
}
