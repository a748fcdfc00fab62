// Feeds arbitrary bytes to the cells' JPEG decoder and to the EXIF orientation reader: nothing
// may be read outside the bytes, end the process or hang, and a picture that comes out has the
// size asked for.
#include "fuzz/offscreengui.h"
#include "platform/pictures/jpegdecoder.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int orientation = tk::jpeg::exifOrientation(bytes);
    if (orientation < 1 || orientation > 8)
        std::abort();

    // Small limits keep each run short; a cell of 48 × 36 at most.
    constexpr qint64 maxStored = 16 * 1024 * 1024;
    constexpr qint64 maxDecoded = 1024 * 1024;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const tk::jpeg::Decoded decoded = tk::jpeg::decode(
        buffer, [](const QSize &own) { return own.boundedTo(QSize(48, 36)); }, maxStored, maxDecoded);
    if (!decoded.image.isNull()) {
        const QSize wanted = decoded.ownSize.boundedTo(QSize(48, 36));
        if (decoded.image.width() < wanted.width() || decoded.image.height() < wanted.height()
            || qint64(decoded.image.width()) * decoded.image.height() > maxDecoded)
            std::abort();
    }
    buffer.seek(0);
    const QSize own = tk::jpeg::ownSize(buffer);
    if (!decoded.image.isNull() && own != decoded.ownSize)
        std::abort();
    return 0;
}
