/*
 * Builds the pictures and folders that benchmarks read, below one fixed temporary folder, so a
 * later run finds what an earlier one left. Synthetic photos are the base: the camera copies are
 * derived from them and the paged folder links to them, so both call photos() first. The two path
 * lists are built once per process and handed out by reference. A failed write or link that is
 * detected ends the process through qFatal, so callers have no error to check.
 */
#include "bench/benchfiles.h"

#include "tests/support/jpegpreviews.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <unistd.h>

namespace benchfiles {

namespace {

QString benchFolder()
{
    return QDir::temp().filePath(QStringLiteral("album-picture-bench"));
}

} // namespace

QImage photoLike(int seed)
{
    QImage image(PhotoSize, QImage::Format_RGB32);
    // Depends on the seed alone, so a photo comes out the same on each run. The state must not be
    // zero, since xorshift would then stay at zero.
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder 0 to 24 becomes -12 to 12, added alike to the three channels.
            const int noise = int(state % 25) - 12;
            const int r = int(128 + 100 * std::sin((x + seed * 300) / 700.0)) + noise;
            const int g = int(128 + 100 * std::cos((y + seed * 200) / 500.0)) + noise;
            const int b = int(128 + 60 * std::sin((x + y) / 900.0)) + noise;
            // Red and green swing from 28 to 228, so noise takes them to 16 to 240; the bounds
            // matter only if the amplitudes grow.
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

QString photoFolder()
{
    return benchFolder() + QStringLiteral("/photos");
}

const QStringList &photos()
{
    static const QStringList made = [] {
    const QDir folder(photoFolder());
    folder.mkpath(QStringLiteral("."));
    QStringList made;
    for (int i = 0; i < PageSize; ++i) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
        // Reads the stored size without decoding the pixels; a file that is missing, unreadable or
        // of another size is made again.
        if (!QFileInfo(path).isFile() || QImageReader(path).size() != PhotoSize) {
            QImageWriter writer(path, "JPEG");
            writer.setQuality(90);
            if (!writer.write(photoLike(i)))
                qFatal("cannot write %s", qPrintable(path));
        }
        made << path;
    }
    return made;
    }();
    return made;
}

QString cameraFolder()
{
    return benchFolder() + QStringLiteral("/camera");
}

const QStringList &cameraPhotos()
{
    static const QStringList made = [] {
        const QDir folder(cameraFolder());
        folder.mkpath(QStringLiteral("."));
        QStringList made;
        for (int i = 0; i < PageSize; ++i) {
            const QString path = folder.filePath(QStringLiteral("camera%1.jpg").arg(i + 1));
            if (!QFileInfo(path).isFile() || QImageReader(path).size() != PhotoSize) {
                const QString original = photos().at(i);
                QFile source(original);
                if (!source.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(original));
                // The thumbnail a camera makes: the photo scaled to 160 pixels wide, between
                // black bands up to 120 pixels high.
                QImageReader reader(original);
                // Decoding at 750 × 500 spares a full 6000 × 4000 decode before the smooth
                // reduction.
                reader.setScaledSize(PhotoSize / 8);
                const QImage small = reader.read().scaled(PhotoSize.scaled(CameraThumbnailSize, Qt::KeepAspectRatio),
                                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                QImage banded(CameraThumbnailSize, QImage::Format_RGB32);
                banded.fill(Qt::black);
                // The fitted photo is 160 × 106, so it starts at row (120 - 106) / 2 = 7. The
                // temporary painter ends with this statement, before the image is encoded.
                QPainter(&banded).drawImage(0, (banded.height() - small.height()) / 2, small);
                testsupport::CameraSegments segments;
                segments.thumbnail = testsupport::encodeJpeg(banded, 90);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || !file.write(testsupport::withCameraSegments(source.readAll(), segments)))
                    qFatal("cannot write %s", qPrintable(path));
            }
            made << path;
        }
        return made;
    }();
    return made;
}

QString pagedFolder()
{
    const QDir folder(benchFolder() + QStringLiteral("/pages"));
    folder.mkpath(QStringLiteral("."));
    const QStringList &originals = photos();
    for (int i = 0; i < PagedPages * PageSize; ++i) {
        // Three padded digits keep name order equal to page order: photo002 comes before photo010.
        const QString name = folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(name)
            && ::link(QFile::encodeName(originals.at(i % PageSize)).constData(), QFile::encodeName(name).constData()) != 0)
            qFatal("cannot link %s", qPrintable(name));
    }
    return folder.path();
}

QString largeFolder()
{
    const QDir folder(benchFolder() + QStringLiteral("/listing"));
    folder.mkpath(QStringLiteral("."));
    // Created after the last file, so an interrupted fill leaves no marker and the next run starts
    // over. The marker alone decides: delete the folder after changing ListedFiles.
    const QString done = folder.filePath(QStringLiteral(".complete"));
    if (!QFileInfo::exists(done)) {
        // Mostly pictures, some other files, as a camera folder holds.
        for (int i = 0; i < ListedFiles; ++i) {
            // Multiples of ten become notes: 10 000 of them, leaving the 90 000 pictures that
            // ListedPictures promises.
            const QString name = i % 10 == 0 ? QStringLiteral("notes%1.txt").arg(i) : QStringLiteral("IMG_%1.jpg").arg(i);
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder.path();
}

} // namespace benchfiles
