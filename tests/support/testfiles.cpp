/*
 * Builds small files in memory and puts them on disk for tests. BMP, JPEG and similar pictures are
 * painted by halves() and encoded by Qt, while icons, GIFs, metafiles and the EXIF block are put
 * together field by field. The writers end in writeBytes(), which opens the file by the raw bytes
 * of its name, and they report failure as false. createFiles() instead raises a GoogleTest
 * failure. TempFolder owns the folder and deletes it itself.
 */
#include "tests/support/testfiles.h"

#include "platform/files/filenames.h"
#include "tests/support/metafilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QBuffer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace testsupport {

namespace {

// Low byte first, whatever the machine's own order: 300 (0x012C) becomes 2C 01. Bits above the
// sixteenth are dropped.
void appendLittle16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

void appendLittle32(QByteArray &bytes, quint32 value)
{
    appendLittle16(bytes, int(value & 0xffff));
    appendLittle16(bytes, int(value >> 16));
}

// With an odd width the right half takes the extra column: 5 pixels give 2 of `color` and 3 of its
// inverse. Red (255, 0, 0) is paired with cyan (0, 255, 255).
QImage halves(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    const QColor inverse(255 - color.red(), 255 - color.green(), 255 - color.blue());
    painter.fillRect(QRect(width / 2, 0, width - width / 2, height), inverse);
    return image;
}

// LZW data of `pixelCount` pixels of palette index `index` with a 2-bit code size. A clear
// code after every two literals keeps codes 3 bits wide, so no dictionary is needed.
QByteArray gifPixels(qint64 pixelCount, int index)
{
    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    QByteArray data;
    quint32 buffer = 0;
    int bits = 0;
    // Packs 3-bit codes from the low bits up and hands over each full byte. For index 1 the codes
    // 4, 1, 1 give 4 + 8 + 64 = 0x4C with one bit left over for the next byte.
    const auto put = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(buffer & 0xff));
            buffer >>= 8;
            bits -= 8;
        }
    };
    put(clearCode);
    for (qint64 i = 0; i < pixelCount; ++i) {
        if (i > 0 && i % 2 == 0)
            put(clearCode);
        put(index);
    }
    put(endCode);
    if (bits > 0)
        data.append(char(buffer & 0xff));

    // GIF data travels in blocks of a length byte and at most 255 bytes, so 600 bytes become 255,
    // 255 and 90. The zero-length block that ends the data is left to writeGif().
    QByteArray blocks;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    return blocks;
}

} // namespace

TempFolder::TempFolder()
{
    // The destructor does the removal, so QTemporaryDir must not attempt its own.
    m_dir.setAutoRemove(false);
}

TempFolder::~TempFolder()
{
    // Removed by bytes: QTemporaryDir cannot remove a name that is not UTF-8.
    if (m_dir.isValid()) {
        // With an error code remove_all() reports a failure instead of throwing out of the
        // destructor; the result is ignored.
        std::error_code error;
        std::filesystem::remove_all(tk::toFileName(m_dir.path()).toStdString(), error);
    }
}

void TempFolder::createFiles(const QStringList &names) const
{
    for (const QString &name : names) {
        const QString path = filePath(name);
        // ASSERT_TRUE leaves only this function: the names after a failing one are not created,
        // and the calling test runs on, marked as failed.
        ASSERT_TRUE(tk::makeFolders(path.left(path.lastIndexOf(QLatin1Char('/'))))) << path.toStdString();
        ASSERT_TRUE(writeBytes(path, QByteArray())) << path.toStdString();
    }
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(tk::toFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    QFile file;
    // A short write counts as failure, and flush() brings out errors that buffering would hide
    // until the file closes.
    const bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
                      && file.write(bytes) == bytes.size() && file.flush();
    // An open QFile closes the descriptor when it is destroyed; if open() failed, the descriptor
    // is still ours to close.
    if (!file.isOpen())
        ::close(fd);
    return written;
}

QByteArray readBytes(const QString &path)
{
    QFile file;
    return tk::openForReading(path, file) ? file.readAll() : QByteArray();
}

bool writeImage(const QString &path, const char *format, int width, int height, const QColor &color)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The picture is encoded completely before the file is touched, so a failed encoding leaves an
    // existing file as it was.
    return writer.write(halves(width, height, color)) && writeBytes(path, encoded);
}

bool writeJpeg(const QString &path, int width, int height, const QColor &color, int orientation)
{
    if (orientation == 1)
        return writeImage(path, "JPEG", width, height, color);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!halves(width, height, color).save(&buffer, "JPEG"))
            return false;
    }
    return writeBytes(path, withExifOrientation(jpeg, orientation));
}

QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    // APP1 "Exif": a big-endian TIFF header and one directory holding the orientation tag.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    // The lengths are given explicitly because the literals hold zero bytes, which would otherwise
    // end them early.
    tiff.append("\x00\x01", 2);                     // one entry
    tiff.append("\x01\x12\x00\x03", 4);             // tag 0x0112 (orientation), type SHORT
    tiff.append("\x00\x00\x00\x01", 4);             // one value
    // A SHORT sits at the front of its four-byte value field: orientation 6 is stored as 00 06 00
    // 00.
    tiff.append(char(0)).append(char(orientation)).append(2, char(0));
    tiff.append(4, char(0));                        // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The segment length counts its own two bytes but not the marker: 26 bytes of TIFF and 6 of
    // "Exif" give 32 + 2 = 34.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

bool writeIcon(const QString &path, const QList<QSize> &sizes, const QColor &color)
{
    QByteArray directory;
    QByteArray images;
    // Image data starts after the 6-byte header and one 16-byte entry per size. With two sizes the
    // first image is at 38; if that is 16 × 16 it takes 40 + 1024 + 64 = 1128 bytes, and the
    // second starts at 1166.
    const int headerSize = 6 + 16 * int(sizes.size());
    for (const QSize &size : sizes) {
        // A DIB with the height doubled (colour rows then mask rows), rows bottom up.
        QByteArray image;
        appendLittle32(image, 40);
        appendLittle32(image, quint32(size.width()));
        appendLittle32(image, quint32(size.height() * 2));
        appendLittle16(image, 1);
        appendLittle16(image, 32);
        image.append(24, char(0));
        const QRgb pixel = color.rgba();
        for (int i = 0; i < size.width() * size.height(); ++i)
            appendLittle32(image, pixel);
        // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 48 takes 8 bytes. Zero
        // bits leave the pixels opaque.
        const int maskRow = (size.width() + 31) / 32 * 4;
        image.append(maskRow * size.height(), char(0));

        // The field is one byte, and the format writes 256 as 0.
        directory.append(char(size.width() >= 256 ? 0 : size.width()));
        directory.append(char(size.height() >= 256 ? 0 : size.height()));
        directory.append(2, char(0));
        appendLittle16(directory, 1);
        appendLittle16(directory, 32);
        appendLittle32(directory, quint32(image.size()));
        // The offset must be taken before this image is appended, while `images` holds just the
        // earlier ones.
        appendLittle32(directory, quint32(headerSize + images.size()));
        images.append(image);
    }
    QByteArray file;
    appendLittle16(file, 0);
    appendLittle16(file, 1);
    appendLittle16(file, int(sizes.size()));
    return writeBytes(path, file + directory + images);
}

bool writeGif(const QString &path, const QSize &size, const QList<QColor> &frameColors)
{
    // Each frame uses its own entry of a four-colour table, which limits the frames to four;
    // unused entries are black.
    if (frameColors.isEmpty() || frameColors.size() > 4)
        return false;
    QByteArray gif("GIF89a");
    appendLittle16(gif, size.width());
    appendLittle16(gif, size.height());
    gif.append(char(0x91)).append(char(0)).append(char(0)); // global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        const QColor color = frameColors.value(i, Qt::black);
        gif.append(char(color.red())).append(char(color.green())).append(char(color.blue()));
    }
    for (int i = 0; i < frameColors.size(); ++i) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // each frame shown 1/10 s
        gif.append(char(0x2c));
        appendLittle16(gif, 0);
        appendLittle16(gif, 0);
        appendLittle16(gif, size.width());
        appendLittle16(gif, size.height());
        gif.append(char(0));
        // The minimum code size must agree with gifPixels(): 2 bits put the clear code at 4 and
        // the end code at 5.
        gif.append(char(2));
        gif.append(gifPixels(qint64(size.width()) * size.height(), i));
        gif.append(char(0));
    }
    gif.append(char(0x3b));
    return writeBytes(path, gif);
}

bool writeMetafile(const QString &path, const QSize &size, int unitsPerInch, const QColor &color)
{
    using namespace wmf;
    const int w = size.width();
    const int h = size.height();
    Writer file = unitsPerInch > 0 ? Writer(QRect(QPoint(0, 0), size), unitsPerInch) : Writer::plain();
    // Metafile records take y before x, hence {h, w}. Brush, pen and font get the indexes 0, 1 and
    // 2 in order of creation, which select() relies on. For 800 × 400 the rectangle is 400 × 300
    // and the text starts at y = 350; its five letters are packed two to a word.
    file.add(SetMapMode, {8}) // anisotropic
        .add(SetWindowOrg, {0, 0})
        .add(SetWindowExt, {h, w})
        .brush(0, color.rgb())
        .pen(0, 0, qRgb(0, 0, 0))
        .select(0)
        .select(1)
        .rectangle(0, 0, w / 2, h * 3 / 4)
        .font(-h / 8)
        .select(2)
        .add(TextOut, {5, 'H' | 'H' << 8, 'H' | 'H' << 8, 'H', h * 7 / 8, 0});
    return writeBytes(path, file.bytes(3));
}

// The limit is exclusive: a channel off by exactly `tolerance` fails. Alpha is not compared.
bool near(QRgb actual, const QColor &expected, int tolerance)
{
    return qAbs(qRed(actual) - expected.red()) < tolerance && qAbs(qGreen(actual) - expected.green()) < tolerance
        && qAbs(qBlue(actual) - expected.blue()) < tolerance;
}

} // namespace testsupport
