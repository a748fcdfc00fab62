#include "platform/pictures/picture.h"

#include "platform/pictures/bitmapfile.h"
#include "platform/files/filenames.h"
#include "platform/pictures/jpegdecoder.h"
#include "platform/pictures/jpegpreview.h"
#include "platform/pictures/metafile.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tk {

namespace {

// The most pixels decoded at once: 64 M pixels, 256 MB at 32 bits per pixel, enough for an
// 8000 × 8000 picture. Formats that cannot scale while decoding are refused past it.
constexpr qint64 maxDecodedPixels = 64LL * 1024 * 1024;

// A format that scales while decoding (JPEG down to 1/8) never holds its whole picture, so it
// may declare more; past this it is refused all the same, since a header declaring billions
// of pixels in a small file is damaged rather than a photo.
constexpr qint64 maxScalablePixels = 4 * maxDecodedPixels;

// The JPEG decoder's own working memory. A progressive frame holds every coefficient of the
// picture whatever the output scale (128 bytes per 8 × 8 block and colour channel): a file of
// a few hundred bytes declaring 16384 × 16384 would take 1.5 GB. 192 MB lets through a
// progressive 50-megapixel photo in the usual 4:2:0 colours; a frame that needs more gives
// no picture, before the memory is taken.
constexpr qint64 maxJpegMemory = 192LL * 1024 * 1024;

qint64 pixelCount(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// `size` shrunk, proportions kept, to hold at most maxDecodedPixels.
QSize withinDecodeLimit(const QSize &size)
{
    const qint64 pixels = pixelCount(size);
    if (pixels <= maxDecodedPixels)
        return size;
    const double ratio = std::sqrt(double(maxDecodedPixels) / double(pixels));
    return QSize(qMax(1, int(size.width() * ratio)), qMax(1, int(size.height() * ratio)));
}

// QImageReader refuses any image over its allocation limit (128 MB in Qt 6.4), which is less
// than maxDecodedPixels needs at 32 bits per pixel. The limit is global to the process, so it
// is raised once, to exactly what maxDecodedPixels needs and never lowered.
void raiseAllocationLimit()
{
    static const bool raised = [] {
        const int needed = int(maxDecodedPixels * 4 / (1024 * 1024));
        if (QImageReader::allocationLimit() < needed)
            QImageReader::setAllocationLimit(needed);
        return true;
    }();
    Q_UNUSED(raised);
}

// Opens the picture file `path` names: a regular file that is not empty.
bool openPictureFile(const QString &path, QFile &file)
{
    if (!openForReading(path, file))
        return false;
    if (file.size() > 0)
        return true;
    file.close();
    return false;
}

// An icon or cursor file holds several images: the reader is moved to the largest one. Its
// directory may claim more entries than the file holds (up to 65 535 in a few bytes); only
// those the file can hold are looked at.
void jumpToLargestImage(QImageReader &reader, qint64 fileSize)
{
    constexpr qint64 iconHeaderSize = 6;
    constexpr qint64 iconEntrySize = 16;
    // The format is asked first: asked later, the reader tests the content from where the
    // count left the file and no longer knows it.
    const QByteArray format = reader.format();
    qint64 count = reader.imageCount();
    if (format == "ico" || format == "cur")
        count = std::min(count, (fileSize - iconHeaderSize) / iconEntrySize);
    if (count <= 1)
        return;
    int largest = 0;
    qint64 largestPixels = -1;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            continue;
        const qint64 pixels = pixelCount(reader.size());
        if (pixels > largestPixels) {
            largest = i;
            largestPixels = pixels;
        }
    }
    reader.jumpToImage(largest);
}

struct Decoded {
    QSize ownSize;
    QImage image;
    Metafile metafile;
};

// How a decode takes the size it is given.
enum class Fit {
    Fill,   // exactly that size, proportions not kept
    Within, // inside that size, proportions kept, never enlarged
};

// What the pixels are decoded at: `pixels` taken as `fit` says when given, the picture's own
// size otherwise, shrunk to the decode limit. Invalid when neither is known.
QSize decodeTarget(const QSize &ownSize, const QSize &pixels, Fit fit = Fit::Fill)
{
    const bool asked = pixels.isValid() && !pixels.isEmpty();
    QSize wanted = asked ? pixels : ownSize;
    if (asked && fit == Fit::Within && ownSize.isValid()
        && (ownSize.width() > pixels.width() || ownSize.height() > pixels.height()))
        wanted = ownSize.scaled(pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    else if (asked && fit == Fit::Within)
        wanted = ownSize;
    return wanted.isValid() ? withinDecodeLimit(wanted) : QSize();
}

// `image` at `target`, smoothly. A palette picture is turned into a 32-bit one first: scaled
// while still indexed it would be dithered into speckles.
QImage scaledTo(QImage image, const QSize &target)
{
    if (!target.isValid() || image.size() == target)
        return image;
    if (image.colorCount() > 0)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Bitmaps go to our own decoder, which refuses any bitmap whose pixels the file does not
// hold. A bitmap cannot be scaled while decoding; past the decode limit it is refused.
Decoded decodeBitmapFile(QFile &file, const QSize &pixels, Fit fit = Fit::Fill)
{
    // Room for the largest bitmap within the limit: 32 bits per pixel plus its headers.
    constexpr qint64 maxBitmapFileSize = maxDecodedPixels * 4 + 1024 * 1024;
    if (file.size() > maxBitmapFileSize)
        return {};
    QImage image = decodeBitmap(file.readAll(), maxDecodedPixels);
    if (image.isNull())
        return {};
    Decoded result;
    result.ownSize = image.size();
    result.image = scaledTo(std::move(image), decodeTarget(result.ownSize, pixels, fit));
    return result;
}

// A metafile is read whole and parsed once; its pixels are its records played at the size
// asked for (its own size without one).
Decoded decodeMetafile(QFile &file, const QSize &pixels, Fit fit = Fit::Fill)
{
    if (file.size() > Metafile::maxBytes)
        return {};
    Decoded result;
    result.metafile = Metafile::parse(file.readAll());
    if (result.metafile.isNull())
        return {};
    result.ownSize = result.metafile.sizePixels();
    result.image = result.metafile.render(decodeTarget(result.ownSize, pixels, fit));
    return result;
}

// Sets `reader` on `file` and reads the header of the picture to decode (an icon's largest
// image). Fails when the file holds no picture Qt can read, or one past the decode limits.
bool readHeader(QFile &file, QImageReader &reader)
{
    raiseAllocationLimit();
    reader.setDevice(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return false;
    jumpToLargestImage(reader, file.size());
    const QSize stored = reader.size();
    const qint64 limit = reader.supportsOption(QImageIOHandler::ScaledSize) ? maxScalablePixels : maxDecodedPixels;
    return !stored.isValid() || (!stored.isEmpty() && pixelCount(stored) <= limit);
}

// The size of the picture the reader is on, upright; invalid when its header does not say.
QSize uprightSize(QImageReader &reader)
{
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize stored = reader.size();
    return turned ? stored.transposed() : stored;
}

// Every other format through Qt's readers.
Decoded decodeWithReader(QFile &file, const QSize &pixels, Fit fit = Fit::Fill)
{
    QImageReader reader;
    if (!readHeader(file, reader))
        return {};

    // The stored size and a scaled size are before the orientation is applied.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize stored = reader.size();
    const bool scalable = reader.supportsOption(QImageIOHandler::ScaledSize);

    Decoded result;
    result.ownSize = uprightSize(reader);
    QSize target = decodeTarget(result.ownSize, pixels, fit);
    if (scalable && target.isValid())
        reader.setScaledSize(turned ? target.transposed() : target);

    result.image = reader.read();
    if (result.image.isNull())
        return {};
    if (!stored.isValid()) {
        result.ownSize = result.image.size();
        target = decodeTarget(result.ownSize, pixels, fit);
    }
    result.image = scaledTo(std::move(result.image), target);
    return result;
}

// A JPEG through libjpeg's own interface, scaled while decoding, then stretched exactly. Every
// JPEG goes this way (cells, zoom, printing): one decoder holds the memory bound, and the zoom
// window shows a damaged photo as far as its cell showed it.
Decoded decodeJpegFile(QFile &file, const QSize &pixels, Fit fit)
{
    QSize target;
    const auto wanted = [&](const QSize &own) { return target = decodeTarget(own, pixels, fit); };
    jpeg::Decoded decoded = jpeg::decode(file, wanted, maxScalablePixels, maxDecodedPixels, maxJpegMemory);
    if (decoded.image.isNull())
        return {};
    Decoded result;
    result.ownSize = decoded.ownSize;
    result.image = scaledTo(std::move(decoded.image), target);
    return result;
}

// Decodes the picture in `path` at `pixels` (upright, proportions not kept); with an invalid
// `pixels`, at its own size. Gives a null image when the file holds no decodable picture.
Decoded decode(const QString &path, const QSize &pixels, Fit fit = Fit::Fill)
{
    QFile file;
    if (!openPictureFile(path, file))
        return {};
    if (isBitmapFile(file.peek(32)))
        return decodeBitmapFile(file, pixels, fit);
    if (Metafile::recognise(file.peek(Metafile::recognisedBytes)))
        return decodeMetafile(file, pixels, fit);
    if (jpeg::recognise(file.peek(2)))
        return decodeJpegFile(file, pixels, fit);
    return decodeWithReader(file, pixels, fit);
}

} // namespace

struct Picture::Data {
    QString path;
    QSize size;
    QImage image;
    Metafile metafile;
};

Picture::Picture() = default;

Picture Picture::load(const QString &path, const QSize &shownPixels)
{
    return loaded(path, shownPixels, false);
}

Picture Picture::loadWithin(const QString &path, const QSize &box)
{
    return loaded(path, box, true);
}

Picture Picture::loaded(const QString &path, const QSize &pixels, bool keepProportions)
{
    Decoded decoded = decode(path, pixels, keepProportions ? Fit::Within : Fit::Fill);
    Picture picture;
    if (!decoded.image.isNull())
        picture.d = std::make_shared<const Data>(
            Data{path, decoded.ownSize, std::move(decoded.image), std::move(decoded.metafile)});
    return picture;
}

Picture Picture::loadPreview(const QString &path, const QSize &cell)
{
    QFile file;
    if (!openPictureFile(path, file) || !jpeg::recognise(file.peek(2)))
        return Picture();
    jpeg::Decoded preview = jpeg::decodePreview(file, cell, maxDecodedPixels, maxJpegMemory);
    // The photo's own size within the limits its decode would have.
    if (preview.image.isNull() || pixelCount(preview.ownSize) > maxScalablePixels)
        return Picture();
    return fromPixels(path, preview.ownSize, std::move(preview.image));
}

Picture Picture::withPixels(QImage image) const
{
    Picture picture;
    if (d && !image.isNull())
        picture.d = std::make_shared<const Data>(Data{d->path, d->size, std::move(image), d->metafile});
    return picture;
}

Picture Picture::fromPixels(const QString &path, const QSize &ownSize, QImage image)
{
    Picture picture;
    if (!image.isNull())
        picture.d = std::make_shared<const Data>(Data{path, ownSize, std::move(image), Metafile()});
    return picture;
}

QSize Picture::ownSize(const QString &path)
{
    QFile file;
    if (!openPictureFile(path, file))
        return QSize();
    // A bitmap tells its size only once it is checked whole.
    if (isBitmapFile(file.peek(32)))
        return decodeBitmapFile(file, QSize()).ownSize;
    // A JPEG's header is read as the cells' decoder reads it, with its limit.
    if (jpeg::recognise(file.peek(2))) {
        const QSize own = jpeg::ownSize(file, maxJpegMemory);
        return own.isEmpty() || pixelCount(own) > maxScalablePixels ? QSize() : own;
    }
    QImageReader reader;
    return readHeader(file, reader) ? uprightSize(reader) : QSize();
}

std::vector<Picture> Picture::loadAll(const QStringList &paths, const QSize &shownPixels)
{
    std::vector<Picture> pictures(paths.size());
    std::vector<qsizetype> indexes(paths.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    // Each worker writes only its own element, so the result needs no lock.
    QtConcurrent::blockingMap(indexes, [&](qsizetype i) { pictures[i] = load(paths.at(i), shownPixels); });
    return pictures;
}

Picture Picture::fromImage(const QImage &image)
{
    Picture picture;
    if (!image.isNull())
        picture.d = std::make_shared<const Data>(Data{QString(), image.size(), image, Metafile()});
    return picture;
}

bool Picture::isNull() const
{
    return !d;
}

QString Picture::filePath() const
{
    return d ? d->path : QString();
}

QSize Picture::size() const
{
    return d ? d->size : QSize();
}

QImage Picture::image() const
{
    return d ? d->image : QImage();
}

QImage Picture::render(const QSize &pixels) const
{
    if (!d)
        return QImage();
    if (!d->metafile.isNull())
        return d->metafile.render(decodeTarget(d->size, pixels));
    const QImage rendered = decode(d->path, pixels).image;
    if (!rendered.isNull())
        return rendered;
    if (!pixels.isValid() || pixels.isEmpty())
        return d->image;
    return scaledTo(d->image, withinDecodeLimit(pixels));
}

bool Picture::isVector() const
{
    return d && !d->metafile.isNull();
}

void Picture::paint(QPainter &painter, const QRectF &target) const
{
    if (!d)
        return;
    if (d->metafile.isNull()) {
        painter.drawImage(target, d->image);
        return;
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    d->metafile.play(painter, target);
    painter.restore();
}

} // namespace tk
