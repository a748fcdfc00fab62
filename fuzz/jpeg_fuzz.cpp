// Feeds arbitrary bytes to the JPEG decoder and to the EXIF orientation reader: nothing may be
// read outside the bytes, end the process or hang, and a picture that comes out has the size
// the decoder documents: an eighth of the stored size, the smallest that covers the size
// asked for unless the next one up passes the pixel limit. Its memory is bounded (fuzz/run.sh
// makes any larger allocation a finding).
#include "fuzz/offscreengui.h"
#include "platform/pictures/jpegdecoder.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

// Small limits keep each run short; a cell of 48 × 36 at most.
constexpr qint64 maxStored = 16 * 1024 * 1024;
constexpr qint64 maxDecoded = 1024 * 1024;
constexpr qint64 maxMemory = 64 * 1024 * 1024;
const QSize cell(48, 36);

QSize eighths(const QSize &own, int count)
{
    return QSize(int((qint64(own.width()) * count + 7) / 8), int((qint64(own.height()) * count + 7) / 8));
}

// Whether `image`, decoded from a picture of `own` size (both upright) for `wanted`, has
// the size the decoder documents.
bool documentedSize(const QSize &image, const QSize &own, const QSize &wanted)
{
    for (int count = 1; count <= 8; ++count) {
        if (eighths(own, count) != image)
            continue;
        if (qint64(image.width()) * image.height() > maxDecoded)
            return false;
        const bool covers = image.width() >= wanted.width() && image.height() >= wanted.height();
        if (covers || count == 8)
            return true;
        const QSize larger = eighths(own, count + 1);
        return qint64(larger.width()) * larger.height() > maxDecoded;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int orientation = tk::jpeg::exifOrientation(bytes);
    if (orientation < 1 || orientation > 8)
        std::abort();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const tk::jpeg::Decoded decoded = tk::jpeg::decode(
        buffer, [](const QSize &own) { return own.boundedTo(cell); }, maxStored, maxDecoded, maxMemory);
    if (!decoded.image.isNull() && !documentedSize(decoded.image.size(), decoded.ownSize, decoded.ownSize.boundedTo(cell)))
        std::abort();
    buffer.seek(0);
    const QSize own = tk::jpeg::ownSize(buffer, maxMemory);
    if (!decoded.image.isNull() && own != decoded.ownSize)
        std::abort();
    return 0;
}
