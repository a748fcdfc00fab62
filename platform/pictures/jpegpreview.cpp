#include "platform/pictures/jpegpreview.h"

#include "platform/pictures/exiftiff.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tk::jpeg {

namespace {

// How much of a file is read for its previews. Cameras write the EXIF segment (at most
// 64 KB) first; a preview whose data lies further on is not looked for.
constexpr qint64 headBytes = 128 * 1024;

// The images of a multi-picture segment looked at: a photo holds two or three.
constexpr qsizetype maxMultiPictureEntries = 16;

// How far a preview's proportions may be from the photo's: rounding a 160-pixel side
// costs under 1 %.
constexpr double maxAspectDifference = 0.02;

// The brightest a line of a black band can be on average (its pixels' brightest channel),
// compression's ringing included.
constexpr int bandLevel = 40;

// A preview is decoded at least this much larger than the cell (by eighths, as the decoder
// scales), so that it still covers the cell once black bands are cut away from it.
constexpr double bandMargin = 4.0 / 3.0;

constexpr QByteArrayView exifHeader("Exif\0\0", 6);
constexpr QByteArrayView multiPictureHeader("MPF\0", 4);
constexpr uchar app1 = 0xe1;
constexpr uchar app2 = 0xe2;

// Tags of the EXIF thumbnail's directory and of the multi-picture index.
constexpr quint32 thumbnailOffsetTag = 0x0201;
constexpr quint32 thumbnailLengthTag = 0x0202;
constexpr quint32 multiPictureEntryTag = 0xb002;
constexpr quint32 undefinedType = 7;
constexpr qint64 multiPictureEntrySize = 16;

quint32 bigEndian16(QByteArrayView bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) << 8 | uchar(bytes[at + 1]);
}

// A frame header: every start-of-frame marker, not the tables and arithmetic coding ones that
// share its range.
bool startsFrame(uchar marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments of the JPEG stream `bytes` from its start marker, giving each segment's
// marker, payload and the payload's offset in `bytes` to `visit`, until its frame header.
// Returns the frame's size as stored; invalid when the stream is damaged, starts its scan or
// passes `bytes` before a frame header.
QSize walkSegments(QByteArrayView bytes, const std::function<void(uchar, QByteArrayView, qsizetype)> &visit)
{
    if (!recognise(bytes))
        return QSize();
    qsizetype at = 2;
    while (at < bytes.size()) {
        if (uchar(bytes[at]) != 0xff)
            return QSize();
        while (at < bytes.size() && uchar(bytes[at]) == 0xff)
            ++at;
        if (at >= bytes.size())
            return QSize();
        const uchar marker = uchar(bytes[at++]);
        // Markers that stand alone, without a length.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || at > bytes.size() - 2)
            return QSize();
        const qsizetype length = qsizetype(bigEndian16(bytes, at));
        if (length < 2 || length - 2 > bytes.size() - at - 2)
            return QSize();
        const qsizetype payload = at + 2;
        const QByteArrayView data = bytes.sliced(payload, length - 2);
        if (startsFrame(marker)) {
            // Precision, then the height and the width.
            if (data.size() < 5)
                return QSize();
            const QSize size(int(bigEndian16(data, 3)), int(bigEndian16(data, 1)));
            return size.isEmpty() ? QSize() : size;
        }
        visit(marker, data, payload);
        at = payload + length - 2;
    }
    return QSize();
}

// The preview whose stream is the `length` bytes at `offset` of `head`, when they hold a
// JPEG stream whose frame header can be read.
std::optional<EmbeddedPreview> previewAt(QByteArrayView head, qint64 offset, qint64 length)
{
    if (offset < 0 || length <= 0 || offset > head.size() || length > head.size() - offset)
        return std::nullopt;
    const QSize stored = walkSegments(head.sliced(qsizetype(offset), qsizetype(length)), [](uchar, QByteArrayView, qsizetype) {});
    if (!stored.isValid())
        return std::nullopt;
    return EmbeddedPreview{qsizetype(offset), qsizetype(length), stored};
}

// The EXIF thumbnail: its offset and length in the second directory, the one the first names
// as its next. The chain is not followed further.
std::optional<EmbeddedPreview> exifThumbnail(QByteArrayView head, QByteArrayView segment, qsizetype segmentAt)
{
    const Tiff tiff(segment.sliced(exifHeader.size()));
    const std::optional<Tiff::Directory> first = tiff.directory(tiff.firstDirectory());
    if (!first || first->next == 0)
        return std::nullopt;
    const std::optional<Tiff::Directory> second = tiff.directory(first->next);
    if (!second)
        return std::nullopt;
    std::optional<quint32> offset;
    std::optional<quint32> length;
    for (const Tiff::Entry &entry : second->entries) {
        if (entry.tag == thumbnailOffsetTag)
            offset = tiff.number(entry);
        else if (entry.tag == thumbnailLengthTag)
            length = tiff.number(entry);
    }
    if (!offset || !length || !tiff.holds(*offset, *length))
        return std::nullopt;
    return previewAt(head, qint64(segmentAt) + exifHeader.size() + *offset, *length);
}

// The images of a multi-picture segment other than the photo itself, when they are JPEG
// streams lying within `head`. Their offsets count from the segment's TIFF header.
void multiPictureImages(QByteArrayView head, QByteArrayView segment, qsizetype segmentAt,
                        std::vector<EmbeddedPreview> &previews)
{
    const Tiff tiff(segment.sliced(multiPictureHeader.size()));
    const std::optional<Tiff::Directory> index = tiff.directory(tiff.firstDirectory());
    if (!index)
        return;
    const qint64 tiffAt = qint64(segmentAt) + multiPictureHeader.size();
    for (const Tiff::Entry &entry : index->entries) {
        if (entry.tag != multiPictureEntryTag || entry.type != undefinedType)
            continue;
        const qint64 entries = qint64(entry.count) / multiPictureEntrySize;
        const qint64 table = tiff.u32(entry.field);
        if (entry.count % multiPictureEntrySize != 0 || !tiff.holds(table, qint64(entry.count)))
            return;
        for (qint64 i = 0; i < std::min<qint64>(entries, maxMultiPictureEntries); ++i) {
            const qint64 at = table + i * multiPictureEntrySize;
            const quint32 attributes = tiff.u32(at);
            const qint64 length = tiff.u32(at + 4);
            const qint64 offset = tiff.u32(at + 8);
            // The photo's own entry has offset 0; bits 24 to 26 name the data format, 0 for JPEG.
            const bool jpeg = ((attributes >> 24) & 0x7) == 0;
            if (offset == 0 || !jpeg)
                continue;
            if (const std::optional<EmbeddedPreview> preview = previewAt(head, tiffAt + offset, length))
                previews.push_back(*preview);
        }
        return;
    }
}

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

bool covers(const QSize &size, const QSize &cell)
{
    return size.width() >= cell.width() && size.height() >= cell.height();
}

bool sameProportions(const QSize &size, const QSize &photo)
{
    const double ratio = double(size.width()) * photo.height() / (double(size.height()) * photo.width());
    return std::abs(ratio - 1.0) <= maxAspectDifference;
}

// The part of `image` inside the black bands along its sides, if any. A line belongs to a band
// when it is dark on average: the line where a band meets the picture is a blend of both (the
// compression smooths across it, and the decoder's scaling too), and goes with the band when
// the band's side of it weighs most.
QRect withoutBlackBands(const QImage &image)
{
    const auto brightness = [&](int x, int y) {
        const QRgb pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
        return qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
    };
    const auto darkRow = [&](int y, int left, int right) {
        qint64 sum = 0;
        for (int x = left; x < right; ++x)
            sum += brightness(x, y);
        return sum <= qint64(bandLevel) * (right - left);
    };
    const auto darkColumn = [&](int x, int top, int bottom) {
        qint64 sum = 0;
        for (int y = top; y < bottom; ++y)
            sum += brightness(x, y);
        return sum <= qint64(bandLevel) * (bottom - top);
    };
    int top = 0;
    int bottom = image.height();
    int left = 0;
    int right = image.width();
    while (top < bottom && darkRow(top, left, right))
        ++top;
    while (bottom > top && darkRow(bottom - 1, left, right))
        --bottom;
    while (left < right && darkColumn(left, top, bottom))
        ++left;
    while (right > left && darkColumn(right - 1, top, bottom))
        --right;
    return QRect(left, top, right - left, bottom - top);
}

// `decoded` as the cell's picture when it shows the photo of `photo` size (upright) whole and
// covers the cell, its black bands cut away; null otherwise.
QImage agreeing(QImage decoded, const QSize &photo, const QSize &cell)
{
    if (sameProportions(decoded.size(), photo))
        return decoded;
    if (decoded.format() != QImage::Format_RGB32)
        decoded.convertTo(QImage::Format_RGB32);
    const QRect inside = withoutBlackBands(decoded);
    if (inside.isEmpty() || inside.size() == decoded.size() || !covers(inside.size(), cell)
        || !sameProportions(inside.size(), photo))
        return QImage();
    return decoded.copy(inside);
}

} // namespace

FileHead readHead(QByteArrayView head)
{
    FileHead result;
    bool exifSeen = false;
    bool multiPictureSeen = false;
    // Only the first segment of each kind counts, as for the orientation the decoder reads.
    result.stored = walkSegments(head, [&](uchar marker, QByteArrayView segment, qsizetype at) {
        if (marker == app1 && !exifSeen && segment.startsWith(exifHeader)) {
            exifSeen = true;
            result.orientation = exifOrientation(segment);
            if (const std::optional<EmbeddedPreview> thumbnail = exifThumbnail(head, segment, at))
                result.previews.push_back(*thumbnail);
        } else if (marker == app2 && !multiPictureSeen && segment.startsWith(multiPictureHeader)) {
            multiPictureSeen = true;
            multiPictureImages(head, segment, at, result.previews);
        }
    });
    std::stable_sort(result.previews.begin(), result.previews.end(),
                     [](const EmbeddedPreview &a, const EmbeddedPreview &b) { return pixels(a.stored) < pixels(b.stored); });
    return result;
}

Decoded decodePreview(QIODevice &device, const QSize &cell, qint64 maxDecodedPixels, qint64 maxMemoryBytes)
{
    if (!cell.isValid() || cell.isEmpty())
        return {};
    const QByteArray head = device.read(headBytes);
    const FileHead file = readHead(head);
    if (!file.stored.isValid())
        return {};
    const bool turned = file.orientation >= 5;
    Decoded result;
    result.ownSize = turned ? file.stored.transposed() : file.stored;
    for (const EmbeddedPreview &preview : file.previews) {
        if (!covers(turned ? preview.stored.transposed() : preview.stored, cell))
            continue;
        QByteArray stream = QByteArray::fromRawData(head.constData() + preview.offset, preview.length);
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        const QSize wanted(int(std::ceil(cell.width() * bandMargin)), int(std::ceil(cell.height() * bandMargin)));
        const Decoded decoded = decode(
            buffer, [&](const QSize &) { return wanted; }, maxDecodedPixels, maxDecodedPixels, maxMemoryBytes,
            file.orientation);
        if (decoded.image.isNull() || !decoded.whole)
            continue;
        result.image = agreeing(decoded.image, result.ownSize, cell);
        if (!result.image.isNull()) {
            result.whole = true;
            return result;
        }
    }
    return {};
}

} // namespace tk::jpeg
