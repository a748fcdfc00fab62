#include "platform/pictures/thumbnails.h"

#include "platform/files/filenames.h"
#include "platform/pictures/lowpriority.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tk::thumbnails {

namespace {

struct Kind {
    const char *name;
    int side;
};
constexpr Kind kinds[] = {{"normal", NormalSide}, {"large", LargeSide}};

// zlib's fastest level (Qt's PNG writer maps 0-100 onto zlib's 0-9). A page's thumbnails are
// written while pictures are decoded; the default level takes a third longer for a file 7 %
// smaller.
constexpr int pngCompression = 20;

// The thumbnail cache is shared with every program of the desktop, and anyone who can write
// there can plant a file; it is read within these bounds, and past them it is not used (the
// picture is decoded instead).
// A 256 × 256 thumbnail at 32 bits per pixel is 256 KB before compression: any larger file
// is not one.
constexpr qint64 maxThumbnailBytes = 1024 * 1024;
// Compressed text and colour profiles inflate up to a thousand times (a 1 MB file of them
// gives 1 GB); the keys of a thumbnail hold one path, a few KB at most.
constexpr qint64 maxCompressedChunkBytes = 16 * 1024;

// Whether the chunks of the PNG `bytes` hold no more compressed text or profile than a
// thumbnail needs. Only chunk lengths are read; Qt's reader checks the rest.
bool compressedChunksWithinBound(const QByteArray &bytes)
{
    constexpr qsizetype signatureSize = 8;
    constexpr qsizetype chunkOverhead = 12; // length, type, checksum
    qint64 compressed = 0;
    for (qsizetype at = signatureSize; at + chunkOverhead <= bytes.size();) {
        const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        if (type == "zTXt" || type == "iTXt" || type == "iCCP")
            compressed += length;
        if (compressed > maxCompressedChunkBytes)
            return false;
        at += chunkOverhead + length;
    }
    return true;
}

bool covers(const QSize &size, const QSize &cell)
{
    return size.width() >= cell.width() && size.height() >= cell.height();
}

// `size` made to fit in a square of `side`, proportions kept, never enlarged.
QSize fitted(const QSize &size, int side)
{
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QByteArray absolutePath(const QByteArray &path)
{
    QString absolute = fromFileName(path);
    if (!absolute.startsWith(QLatin1Char('/'))) {
        const QString here = currentFolder();
        if (here.isEmpty())
            return QByteArray();
        absolute = joinPath(here, absolute);
    }
    // "a/./b" and "a//b" name the same file as "a/b"; the URI is made from the clean form.
    return toFileName(QDir::cleanPath(absolute));
}

QByteArray thumbnailPath(const QByteArray &uri, const Kind &kind)
{
    return folder() + '/' + kind.name + '/'
        + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
}

// Whether the thumbnail was made from the file in `state`. (The keys are read from the image:
// QImageReader::text() cuts keys at their first colon.)
bool madeFrom(const QImage &thumbnail, const QByteArray &uri, const FileState &state)
{
    if (thumbnail.text(QStringLiteral("Thumb::URI")).toLatin1() != uri)
        return false;
    bool ok = false;
    const qint64 modified = thumbnail.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    if (!ok || modified != state.modifiedSeconds)
        return false;
    const QString size = thumbnail.text(QStringLiteral("Thumb::Size"));
    return size.isEmpty() || size.toLongLong(&ok) == state.size;
}

QImage read(const QByteArray &path, const QByteArray &uri, const FileState &state, const QSize &cell,
            int side)
{
    QFile file;
    if (!openForReading(fromFileName(path), file) || file.size() > maxThumbnailBytes)
        return QImage();
    QByteArray bytes = file.read(maxThumbnailBytes + 1);
    if (bytes.size() > maxThumbnailBytes || !compressedChunksWithinBound(bytes))
        return QImage();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    // A thumbnail larger than its kind allows is not one; it is not decoded at all.
    if (!size.isValid() || size.width() > side || size.height() > side || !covers(size, cell))
        return QImage();
    const QImage image = reader.read();
    return image.size() == size && madeFrom(image, uri, state) ? image : QImage();
}

// Makes `path` and the folders above it that are missing, readable by their owner only.
bool makeFolder(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && ::access(path.constData(), W_OK | X_OK) == 0;
}

QByteArray realPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return QByteArray();
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

// Writes `image` as PNG to `path` through a temporary file in the same folder, so that a
// reader never sees half a thumbnail; readable by its owner only.
bool writePng(const QByteArray &path, const QImage &image)
{
    return replaceFile(fromFileName(path), [&](int fd) {
        QFile file;
        QImageWriter writer(&file, "png");
        writer.setCompression(pngCompression);
        return ::fchmod(fd, 0600) == 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
            && writer.write(image) && file.flush();
    });
}

LowPriorityPool &storePool()
{
    static LowPriorityPool pool(1);
    return pool;
}

// The stores kept while held.
struct HeldStores {
    std::mutex mutex;
    int holds = 0;
    std::vector<std::function<void()>> kept;
};

HeldStores &heldStores()
{
    static HeldStores held;
    return held;
}

} // namespace

QByteArray folder()
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/'))
        cache = qgetenv("HOME") + "/.cache";
    return cache + "/thumbnails";
}

QByteArray fileUri(const QByteArray &path)
{
    // The characters a path keeps as they are in GLib's file URIs; every other byte is written
    // %XX. File managers name thumbnails from the same URI, so they find ours and we theirs.
    static const QByteArray kept = "!$&'()*+,-./:=@_~";
    const QByteArray absolute = absolutePath(path);
    if (absolute.isEmpty())
        return QByteArray();
    QByteArray uri = "file://";
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || kept.contains(c)) {
            uri += c;
        } else {
            uri += '%';
            uri += "0123456789ABCDEF"[byte >> 4];
            uri += "0123456789ABCDEF"[byte & 0xF];
        }
    }
    return uri;
}

QImage find(const FileState &state, const QSize &cell)
{
    if (!cell.isValid() || cell.isEmpty())
        return QImage();
    const QByteArray uri = fileUri(state.path);
    if (uri.isEmpty())
        return QImage();
    for (const Kind &kind : kinds) {
        if (cell.width() > kind.side || cell.height() > kind.side)
            continue;
        const QImage image = read(thumbnailPath(uri, kind), uri, state, cell, kind.side);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

bool canStore(const FileState &state)
{
    const QByteArray here = folder();
    const QByteArray thumbnails = realPath(here);
    // A thumbnail of a thumbnail would be remade each time the folder is shown.
    if (!thumbnails.isEmpty() && realPath(state.path).startsWith(thumbnails + '/'))
        return false;
    for (const Kind &kind : kinds) {
        if (!makeFolder(here + '/' + kind.name))
            return false;
    }
    return true;
}

bool store(const FileState &state, const QImage &picture, const QSize &cell)
{
    if (picture.isNull() || !canStore(state))
        return false;
    const QByteArray uri = fileUri(state.path);
    if (uri.isEmpty())
        return false;
    for (const Kind &kind : kinds) {
        const QSize size = fitted(picture.size(), kind.side);
        if (!covers(size, cell))
            continue;
        QImage thumbnail =
            size == picture.size() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
        thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(state.modifiedSeconds));
        thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(state.size));
        thumbnail.setText(QStringLiteral("Software"), QStringLiteral("Album"));
        return writePng(thumbnailPath(uri, kind), thumbnail);
    }
    return false;
}

void storeLater(const FileState &state, const QImage &picture, const QSize &cell)
{
    std::function<void()> work = [state, picture, cell] { store(state, picture, cell); };
    HeldStores &held = heldStores();
    {
        std::lock_guard lock(held.mutex);
        if (held.holds > 0) {
            held.kept.push_back(std::move(work));
            return;
        }
    }
    storePool().start(std::move(work));
}

void holdStores()
{
    HeldStores &held = heldStores();
    std::lock_guard lock(held.mutex);
    ++held.holds;
}

void releaseStores()
{
    std::vector<std::function<void()>> kept;
    {
        HeldStores &held = heldStores();
        std::lock_guard lock(held.mutex);
        if (held.holds == 0 || --held.holds > 0)
            return;
        kept.swap(held.kept);
    }
    for (std::function<void()> &work : kept)
        storePool().start(std::move(work));
}

void waitForStores()
{
    storePool().waitForDone();
}

} // namespace tk::thumbnails
