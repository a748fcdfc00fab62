#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real files for tests: a temporary folder and the pictures and bytes written into it.
namespace testsupport {

// A temporary folder, removed with everything in it when the object goes (names that are
// not UTF-8 included). Paths are in the program's lossless form (platform/files/filenames.h).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Creates an empty file for each name (a name may hold subfolders: "sub/a.jpg").
    // Fails the running test when a file cannot be made.
    void createFiles(const QStringList &names) const;

private:
    QTemporaryDir m_dir;
};

// Whether each channel of `actual` is within `tolerance` of `expected`: a JPEG's error by
// default.
bool near(QRgb actual, const QColor &expected, int tolerance = 40);

// Writes `bytes` to `path` (a lossless path: its bytes are the name), replacing the file;
// returns whether all were written.
bool writeBytes(const QString &path, const QByteArray &bytes);

// The whole content of `path` (empty when it cannot be read).
QByteArray readBytes(const QString &path);

// Writes a picture of `width` × `height` in `format` ("BMP", "JPEG", "GIF", "ICO", ...):
// `color` fills the left half and its inverse the right half, so that orientation and
// scaling can be seen in the pixels. Returns whether it was written.
bool writeImage(const QString &path, const char *format, int width, int height,
                const QColor &color = Qt::red);

// Writes a JPEG as writeImage() does. An `orientation` other than 1 adds an EXIF block with
// that orientation tag (1 to 8; 6 and 8 mean the stored picture is turned by 90°).
bool writeJpeg(const QString &path, int width, int height, const QColor &color = Qt::red,
               int orientation = 1);

// Writes a GIF of `size` holding one frame per colour, each frame filling the whole picture
// (Qt reads GIF but does not write it). Returns whether it was written.
bool writeGif(const QString &path, const QSize &size, const QList<QColor> &frameColors);

// The bytes of a JPEG file with an EXIF orientation tag inserted after its start marker.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);

// Writes an icon file (.ico) holding one 32-bit image of each size, in the order given, each
// filled with `color`. Returns whether it was written.
bool writeIcon(const QString &path, const QList<QSize> &sizes, const QColor &color = Qt::blue);

// Writes a Windows metafile of `size`: with `unitsPerInch`, a placeable header whose bounding
// box is `size` in those units; with 0, a plain header and a window of `size` (screen
// pixels). Its left half is a rectangle filled with `color`, outlined in black; a line of
// text runs below. No bitmap. Returns whether it was written.
bool writeMetafile(const QString &path, const QSize &size, int unitsPerInch, const QColor &color = Qt::red);

} // namespace testsupport
