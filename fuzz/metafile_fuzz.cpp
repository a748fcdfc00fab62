// Feeds arbitrary bytes to the metafile player: parsed, then played onto a small picture and
// into a clipped, mirrored target, nothing may be read outside the bytes or hang.
#include "fuzz/offscreengui.h"
#include "platform/pictures/metafile.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tk::Metafile metafile = tk::Metafile::parse(bytes);
    if (metafile.isNull())
        return 0;
    const QSize own = metafile.sizePixels();
    if (own.isEmpty() || own.width() > 32767 || own.height() > 32767)
        std::abort();

    const QImage small = metafile.render(QSize(48, 36));
    if (small.size() != QSize(48, 36))
        std::abort();

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(5, 5, 30, 30);
    painter.translate(40, 0);
    painter.scale(-1, 1);
    metafile.play(painter, QRectF(2.5, 3.5, 31.25, 20.75));
    return 0;
}
