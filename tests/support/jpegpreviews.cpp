/*
 * Encodes images with libjpeg and splices EXIF and multi-picture segments into the resulting
 * stream. Both segments hold a small TIFF structure written through TiffWriter, whose offsets
 * count from the TIFF header and not from the start of the file. withCameraSegments() builds the
 * EXIF segment first, because its size shifts everything that follows, then works out where the
 * previews will land. The sizes computed ahead must match the bytes written afterwards, or the
 * offsets point to the wrong place.
 */
#include "tests/support/jpegpreviews.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace testsupport {

namespace {

// Numbers in the byte order of the TIFF structure being written.
struct TiffWriter {
    bool little = false;
    QByteArray bytes;

    // Only the low 16 bits are kept: 0x0112 is written as 01 12, or as 12 01 when little.
    void put16(quint32 value)
    {
        const char high = char(value >> 8 & 0xff), low = char(value & 0xff);
        little ? bytes.append(low).append(high) : bytes.append(high).append(low);
    }
    void put32(quint32 value)
    {
        // The halves are swapped as well as the bytes within them, so 0x12345678 becomes 78 56 34
        // 12.
        if (little) {
            put16(value & 0xffff);
            put16(value >> 16);
        } else {
            put16(value >> 16);
            put16(value & 0xffff);
        }
    }
    void header()
    {
        bytes.append(little ? "II" : "MM");
        put16(42);
        // The first directory starts at offset 8, right after this header, so callers must write
        // it next.
        put32(8);
    }
    void entry(quint32 tag, quint32 type, quint32 count, quint32 value)
    {
        put16(tag);
        put16(type);
        put32(count);
        // A single 16-bit value (type 3) fills the first two bytes of the four-byte field, in
        // either byte order. Writing it with put32() would put it in the last two when big-endian.
        if (type == 3 && count == 1) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    }
};

QByteArray segment(uchar marker, const QByteArray &payload)
{
    // The length counts its own two bytes but not the marker. It has 16 bits, so a payload,
    // thumbnail included, may hold at most 65533 bytes.
    const int length = int(payload.size()) + 2;
    QByteArray bytes;
    bytes.append(char(0xff)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xff));
    return bytes + payload;
}

QByteArray exifSegment(const CameraSegments &segments)
{
    TiffWriter tiff{segments.littleEndian, {}};
    tiff.header();
    const bool oriented = segments.orientation != 1;
    const bool thumbnail = !segments.thumbnail.isEmpty();
    const quint32 first = 8;
    // A directory is a two-byte count, 12 bytes per entry and a four-byte link to the next. With
    // an orientation, the second directory starts at 8 + 18 = 26 and the thumbnail at 26 + 42 =
    // 68; without one, at 14 and 56.
    const quint32 firstSize = 2 + (oriented ? 12 : 0) + 4;
    const quint32 second = first + firstSize;
    const quint32 secondSize = 2 + 3 * 12 + 4;
    const quint32 data = second + secondSize;
    tiff.put16(oriented ? 1 : 0);
    if (oriented)
        tiff.entry(0x0112, 3, 1, quint32(segments.orientation));
    // Zero ends the chain of directories.
    tiff.put32(thumbnail ? second : 0);
    if (thumbnail) {
        tiff.put16(3);
        tiff.entry(0x0103, 3, 1, 6); // compression: JPEG
        // The overrides change only what is declared; the thumbnail's bytes are still stored whole
        // at `data`.
        tiff.entry(0x0201, 4, 1, segments.thumbnailOffset.value_or(data));
        tiff.entry(0x0202, 4, 1, segments.thumbnailLength.value_or(quint32(segments.thumbnail.size())));
        tiff.put32(0);
        tiff.bytes.append(segments.thumbnail);
    }
    // The explicit length keeps the two zero bytes, at which a plain string conversion would stop.
    return segment(0xe1, QByteArray("Exif\0\0", 6) + tiff.bytes);
}

// The multi-picture segment for the photo and `previews`, whose data starts `firstPreviewAt`
// bytes after the segment's TIFF header.
QByteArray multiPictureSegment(qint64 photoSize, const QList<QByteArray> &previews, qint64 firstPreviewAt)
{
    TiffWriter tiff;
    tiff.header();
    const quint32 images = quint32(previews.size()) + 1;
    // The image table follows the only directory: 8 + 2 + 36 + 4 = 50. It takes 16 bytes per
    // image, the photo included.
    const quint32 table = 8 + 2 + 3 * 12 + 4;
    tiff.put16(3);
    // Reads as "0100" only because this writer keeps the default big-endian order.
    tiff.entry(0xb000, 7, 4, 0x30313030); // version "0100"
    tiff.entry(0xb001, 4, 1, images);
    tiff.entry(0xb002, 7, 16 * images, table);
    tiff.put32(0);
    // The photo: representative, baseline primary image, at offset 0.
    tiff.put32(0x20030000);
    tiff.put32(quint32(photoSize));
    tiff.put32(0);
    tiff.put32(0);
    // Each preview starts where the one before it ends, so the caller must append them in this
    // order with no gap.
    qint64 at = firstPreviewAt;
    for (const QByteArray &preview : previews) {
        tiff.put32(0x00010001); // large thumbnail
        tiff.put32(quint32(preview.size()));
        tiff.put32(quint32(at));
        tiff.put32(0);
        at += preview.size();
    }
    return segment(0xe2, QByteArray("MPF\0", 4) + tiff.bytes);
}

} // namespace

QByteArray encodeJpeg(const QImage &image, int quality, bool progressive)
{
    struct Error {
        // Must stay the first member: the error handler receives a pointer to it and casts that
        // back to Error.
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
    };
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    Error error{};
    info.err = jpeg_std_error(&error.mgr);
    // The standard handler would end the process; this one jumps back to setjmp(), which then
    // returns 1. Encoding is skipped and the empty result is returned after the cleanup.
    error.mgr.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<Error *>(common->err)->jump, 1); };
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    QByteArray result;
    if (setjmp(error.jump) == 0) {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = JDIMENSION(rgb.width());
        info.image_height = JDIMENSION(rgb.height());
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        // Must come after jpeg_set_defaults(), which turns this header back on.
        info.write_JFIF_header = FALSE;
        jpeg_set_quality(&info, quality, TRUE);
        if (progressive)
            jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // Rows are fetched one at a time because QImage pads each to a multiple of four bytes.
            // libjpeg takes a non-const pointer but only reads from it.
            JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        result = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    }
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest() leaves the buffer it allocated to the caller.
    std::free(buffer);
    return result;
}

QByteArray withCameraSegments(const QByteArray &photo, const CameraSegments &segments)
{
    const QByteArray exif = exifSegment(segments);
    QByteArray multiPicture;
    if (!segments.largerPreviews.isEmpty()) {
        // The segment's size does not depend on the offsets it holds: written once to know it.
        const qint64 size = multiPictureSegment(photo.size(), segments.largerPreviews, 0).size();
        // Skips the start marker, the EXIF segment, this segment's marker and length, and its
        // four-byte signature. With 100 bytes of EXIF, one preview (a 90-byte segment) and a
        // 1000-byte photo, tiffAt is 110 and previewsAt 1190, so the offset written is 1080.
        const qint64 tiffAt = 2 + exif.size() + 4 + 4;
        const qint64 previewsAt = 2 + exif.size() + size + photo.size() - 2;
        multiPicture = multiPictureSegment(photo.size(), segments.largerPreviews, previewsAt - tiffAt);
    }
    // The photo must begin with its two-byte start marker, which stays ahead of the inserted
    // segments.
    QByteArray file = photo.left(2) + exif + multiPicture + photo.mid(2);
    for (const QByteArray &preview : segments.largerPreviews)
        file += preview;
    return file;
}

} // namespace testsupport
