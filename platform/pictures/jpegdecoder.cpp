#include "platform/pictures/jpegdecoder.h"

#include "platform/pictures/exiftiff.h"

#include <QIODevice>
#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace tk::jpeg {

namespace {

// What libjpeg reads at a time from the device.
constexpr qint64 readChunk = 64 * 1024;

// The fixed parts of an EXIF segment.
constexpr QByteArrayView exifHeader("Exif\0\0", 6);
constexpr quint32 orientationTag = 0x0112;

// The grey the decoder itself gives to the part of a picture its stream does not reach.
constexpr QRgb missingRows = 0xff808080;

// libjpeg reports a fatal error by calling error_exit, which must not return (the default
// one ends the process). Ours jumps back to the step that was running (see guarded()), and
// the decode is dropped. Warnings (a stream cut short, a damaged segment the decoder gets
// past) are not printed.
struct ErrorManager {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings are counted, as libjpeg's own reporter counts them, but not printed.
void keepQuiet(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// Runs one libjpeg step; false when libjpeg gave up during it. The step holds no object with a
// destructor of its own, so that jumping out of it skips nothing that needs one.
template <typename Step>
bool guarded(ErrorManager &error, const Step &step)
{
    if (setjmp(error.jump) != 0)
        return false;
    step();
    return true;
}

// The stream read from a QIODevice (a file opened by its bytes), a chunk at a time.
struct Source {
    jpeg_source_mgr mgr;
    QIODevice *device;
    JOCTET buffer[readChunk];
};

boolean fillBuffer(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<Source *>(info->src);
    qint64 read = source->device->read(reinterpret_cast<char *>(source->buffer), readChunk);
    if (read <= 0) {
        // The stream ends before its end marker: one is supplied, so that what was decoded is
        // kept and the decoder fills the rest, as it does for its own file reader.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xff;
        source->buffer[1] = JPEG_EOI;
        read = 2;
    }
    source->mgr.next_input_byte = source->buffer;
    source->mgr.bytes_in_buffer = std::size_t(read);
    return TRUE;
}

void skipData(j_decompress_ptr info, long count)
{
    auto *source = reinterpret_cast<Source *>(info->src);
    if (count <= 0)
        return;
    while (std::size_t(count) > source->mgr.bytes_in_buffer) {
        count -= long(source->mgr.bytes_in_buffer);
        fillBuffer(info);
    }
    source->mgr.next_input_byte += count;
    source->mgr.bytes_in_buffer -= std::size_t(count);
}

void noAction(j_decompress_ptr) {}

// One decompression: libjpeg's state with its error manager and source, destroyed once.
struct Decompression {
    explicit Decompression(QIODevice &device) : source(std::make_unique<Source>())
    {
        info.err = jpeg_std_error(&error.mgr);
        error.mgr.error_exit = jumpBack;
        error.mgr.emit_message = keepQuiet;
        source->device = &device;
        source->mgr.init_source = noAction;
        source->mgr.fill_input_buffer = fillBuffer;
        source->mgr.skip_input_data = skipData;
        source->mgr.resync_to_restart = jpeg_resync_to_restart;
        source->mgr.term_source = noAction;
    }
    ~Decompression() { jpeg_destroy_decompress(&info); }
    Q_DISABLE_COPY(Decompression)

    jpeg_decompress_struct info{};
    ErrorManager error{};
    std::unique_ptr<Source> source;
};

// The orientation named in the first EXIF segment the decoder kept.
int orientationOf(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        const QByteArrayView segment(reinterpret_cast<const char *>(marker->data), qsizetype(marker->data_length));
        if (marker->marker == JPEG_APP0 + 1 && segment.startsWith(exifHeader))
            return exifOrientation(segment);
    }
    return 1;
}

bool turnsByQuarter(int orientation)
{
    return orientation >= 5;
}

// Reads the stream's header, keeping its EXIF segments; false when it cannot be read. The
// decoder's own memory is held to `maxMemoryBytes`: a frame that needs more (a progressive
// or multi-scan frame keeps a coefficient buffer for the whole picture, whatever the output
// scale) makes libjpeg give up before allocating it, since it has no backing store here.
bool readHeader(Decompression &decompression, qint64 maxMemoryBytes)
{
    jpeg_decompress_struct &info = decompression.info;
    return guarded(decompression.error, [&] {
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = long(maxMemoryBytes);
        info.src = &decompression.source->mgr;
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
        jpeg_read_header(&info, TRUE);
    });
}

// The stored picture turned as `orientation` says it should be seen.
QImage upright(const QImage &stored, int orientation)
{
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5: // stored with its rows and columns exchanged
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7: // exchanged across the other diagonal
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

// The eighths of the stored size to decode at: the fewest that give at least `wanted` in
// both directions (the decoder rounds up, as here), fewer when that would pass `maxPixels`.
int eighthsFor(const QSize &stored, const QSize &wanted, qint64 maxPixels)
{
    const auto scaled = [&](int eighths) {
        return QSize(int((qint64(stored.width()) * eighths + 7) / 8), int((qint64(stored.height()) * eighths + 7) / 8));
    };
    int eighths = 1;
    while (eighths < 8 && wanted.isValid()
           && (scaled(eighths).width() < wanted.width() || scaled(eighths).height() < wanted.height()))
        ++eighths;
    if (!wanted.isValid())
        eighths = 8;
    while (eighths > 1 && qint64(scaled(eighths).width()) * scaled(eighths).height() > maxPixels)
        --eighths;
    return eighths;
}

// Four-colour rows to 32-bit pixels, in place. Files written by Adobe's programs (nearly every
// CMYK JPEG, marked by their Adobe segment) store the inks inverted.
void cmykToRgb(uchar *row, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        uchar *pixel = row + 4 * x;
        int c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const QRgb rgb = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
        *reinterpret_cast<QRgb *>(pixel) = rgb;
    }
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE rgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE rgb32Layout = JCS_EXT_XRGB;
#endif

} // namespace

bool recognise(QByteArrayView head)
{
    return head.size() >= 2 && uchar(head[0]) == 0xff && uchar(head[1]) == 0xd8;
}

int exifOrientation(QByteArrayView segment)
{
    if (!segment.startsWith(exifHeader))
        return 1;
    const Tiff tiff(segment.sliced(exifHeader.size()));
    // Only the first directory is read: the orientation belongs there, so the chain of
    // directories after it (which a damaged file may loop) is never followed.
    const std::optional<Tiff::Directory> directory = tiff.directory(tiff.firstDirectory());
    if (!directory)
        return 1;
    for (const Tiff::Entry &entry : directory->entries) {
        if (entry.tag != orientationTag)
            continue;
        const std::optional<quint32> value = entry.type == Tiff::ShortType ? tiff.number(entry) : std::nullopt;
        return value && *value >= 1 && *value <= 8 ? int(*value) : 1;
    }
    return 1;
}

QSize ownSize(QIODevice &device, qint64 maxMemoryBytes)
{
    Decompression decompression(device);
    if (!readHeader(decompression, maxMemoryBytes))
        return QSize();
    const QSize stored(int(decompression.info.image_width), int(decompression.info.image_height));
    return turnsByQuarter(orientationOf(decompression.info)) ? stored.transposed() : stored;
}

Decoded decode(QIODevice &device, const std::function<QSize(const QSize &)> &wanted, qint64 maxStoredPixels,
               qint64 maxDecodedPixels, qint64 maxMemoryBytes, std::optional<int> orientation)
{
    Decompression decompression(device);
    jpeg_decompress_struct &info = decompression.info;
    ErrorManager &error = decompression.error;
    if (!readHeader(decompression, maxMemoryBytes))
        return {};
    const QSize stored(int(info.image_width), int(info.image_height));
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() > maxStoredPixels)
        return {};

    if (!orientation)
        orientation = orientationOf(info);
    const bool turned = turnsByQuarter(*orientation);
    Decoded result;
    result.ownSize = turned ? stored.transposed() : stored;
    QSize target = wanted(result.ownSize);
    if (turned)
        target = target.transposed();

    const bool fourColours = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = info.saw_Adobe_marker;
    info.out_color_space = fourColours ? JCS_CMYK : rgb32Layout;
    info.scale_num = unsigned(eighthsFor(stored, target, maxDecodedPixels));
    info.scale_denom = 8;
    if (!guarded(error, [&] { jpeg_calc_output_dimensions(&info); }) || info.output_components != 4)
        return {};
    const QSize output(int(info.output_width), int(info.output_height));
    if (output.isEmpty() || qint64(output.width()) * output.height() > maxDecodedPixels)
        return {};
    QImage image(output, QImage::Format_RGB32);
    if (image.isNull())
        return {};

    uchar *const pixels = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // A stream the decoder gives up on part-way keeps the rows it reached.
    guarded(error, [&] {
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels + stride * qsizetype(info.output_scanline);
            const JDIMENSION first = info.output_scanline;
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                break;
            if (fourColours)
                cmykToRgb(pixels + stride * qsizetype(first), output.width(), inverted);
        }
    });
    // The rows a failing stream did not reach are never shown as they were allocated.
    const int rowsDone = int(info.output_scanline);
    if (rowsDone == 0)
        return {};
    for (int y = rowsDone; y < output.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), output.width(), missingRows);

    result.whole = rowsDone == output.height() && info.err->num_warnings == 0;
    result.image = upright(image, *orientation);
    return result;
}

} // namespace tk::jpeg
