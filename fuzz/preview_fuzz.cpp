// Feeds arbitrary bytes to the reader of a JPEG file's previews and to the choice of a cell's
// preview: nothing may be read outside the bytes, end the process or hang; every preview
// named lies whole within the bytes, and a cell picture that comes out covers the cell and
// carries the photo's size as the head declares it. The decoder's memory is bounded as in
// the JPEG target.
#include "fuzz/offscreengui.h"
#include "platform/pictures/jpegpreview.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 maxDecoded = 1024 * 1024;
constexpr qint64 maxMemory = 64 * 1024 * 1024;
const QSize cell(24, 18);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tk::jpeg::FileHead head = tk::jpeg::readHead(bytes);
    if (head.orientation < 1 || head.orientation > 8)
        std::abort();
    for (const tk::jpeg::EmbeddedPreview &preview : head.previews) {
        if (preview.offset < 0 || preview.length <= 0 || preview.offset > bytes.size()
            || preview.length > bytes.size() - preview.offset || preview.stored.isEmpty())
            std::abort();
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const tk::jpeg::Decoded decoded = tk::jpeg::decodePreview(buffer, cell, maxDecoded, maxMemory);
    if (decoded.image.isNull())
        return 0;
    const QSize own = head.orientation >= 5 ? head.stored.transposed() : head.stored;
    if (decoded.image.width() < cell.width() || decoded.image.height() < cell.height() || decoded.ownSize != own)
        std::abort();
    return 0;
}
