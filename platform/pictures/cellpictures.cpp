#include "platform/pictures/cellpictures.h"

#include "platform/files/filenames.h"
#include "platform/files/filestate.h"
#include "platform/pictures/metafile.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <tuple>

namespace tk {

namespace {

// Background work takes both cores when nobody else wants them.
constexpr int preparingThreads = 2;

QImage stretched(const QImage &image, const QSize &cell)
{
    return image.size() == cell ? image : image.scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool covers(const QSize &size, const QSize &cell)
{
    return size.width() >= cell.width() && size.height() >= cell.height();
}

Picture fromThumbnail(const QString &path, const FileState &state, const QSize &cell)
{
    const QImage thumbnail = thumbnails::find(state, cell);
    if (thumbnail.isNull())
        return Picture();
    const QSize own = Picture::ownSize(path);
    if (!own.isValid())
        return Picture();
    return Picture::fromPixels(path, own, stretched(thumbnail, cell));
}

// The cell from the preview the camera wrote in the file, when one is large enough. A
// thumbnail is made from it only when the preview fills the largest thumbnail: file managers
// must not get a softer thumbnail from us than from the photo.
Picture fromPreview(const QString &path, const FileState &state, const QSize &cell)
{
    const Picture preview = Picture::loadPreview(path, cell);
    if (preview.isNull())
        return preview;
    const QSize largest(thumbnails::LargeSide, thumbnails::LargeSide);
    const QImage image = preview.image();
    if (covers(largest, cell) && qMax(image.width(), image.height()) >= thumbnails::LargeSide
        && thumbnails::canStore(state))
        thumbnails::storeLater(state, image.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation), cell);
    return preview.withPixels(stretched(image, cell));
}

// A metafile is played at the cell's own size, sharp whatever its proportions; a thumbnail of
// it would only be a blurred copy of what playing it gives.
bool isMetafile(const QString &path)
{
    QFile file;
    return openForReading(path, file) && Metafile::recognise(file.peek(Metafile::recognisedBytes));
}

Picture decoded(const QString &path, const FileState &state, const QSize &cell)
{
    if (Picture preview = fromPreview(path, state, cell); !preview.isNull())
        return preview;
    const QSize largest(thumbnails::LargeSide, thumbnails::LargeSide);
    if (cell.width() > largest.width() || cell.height() > largest.height() || !thumbnails::canStore(state))
        return Picture::load(path, cell);
    // Decoded once with its proportions, at the largest thumbnail's size: the same work for a
    // photo the decoder scales down anyway, and it gives both the cell and the thumbnail.
    const Picture within = Picture::loadWithin(path, largest);
    if (within.isNull())
        return within;
    thumbnails::storeLater(state, within.image(), cell);
    return within.withPixels(stretched(within.image(), cell));
}

} // namespace

Picture loadCellPicture(const QString &path, const QSize &cell)
{
    const std::optional<FileState> state = fileState(path);
    if (!state || !cell.isValid() || cell.isEmpty())
        return Picture::load(path, cell);
    PictureCache &cache = PictureCache::shared();
    bool changed = false;
    if (std::optional<Picture> kept = cache.find(*state, cell, &changed))
        return *kept;
    Picture picture;
    if (isMetafile(path)) {
        picture = Picture::load(path, cell);
    } else {
        // A file seen in another state may have been replaced within the same second by one of
        // the same size, which a thumbnail cannot tell: it is decoded, and its thumbnail made again.
        if (!changed)
            picture = fromThumbnail(path, *state, cell);
        if (picture.isNull())
            picture = decoded(path, *state, cell);
    }
    if (!picture.isNull())
        cache.insert(*state, cell, picture);
    return picture;
}

std::optional<Picture> keptCellPicture(const QString &path, const QSize &cell)
{
    const std::optional<FileState> state = fileState(path);
    if (!state || !cell.isValid() || cell.isEmpty())
        return std::nullopt;
    return PictureCache::shared().find(*state, cell);
}

// What the background shares with the object: the request being prepared, the page being
// shown and the pictures being decoded for them. A request is dropped by moving to the next
// generation; queued work of an older generation does nothing when its turn comes.
struct CellPictures::State {
    struct Key {
        QString path;
        int width;
        int height;
        Key(const QString &path, const QSize &cell) : path(path), width(cell.width()), height(cell.height()) {}
        bool operator<(const Key &other) const
        {
            return std::tie(path, width, height) < std::tie(other.path, other.width, other.height);
        }
    };

    std::mutex mutex;
    std::condition_variable done;
    quint64 generation = 0;
    quint64 shown = 0;
    std::set<Key> decoding;

    bool showing(quint64 asked)
    {
        std::lock_guard lock(mutex);
        return shown == asked;
    }
    // Drops the preparation asked for so far, and the page being shown with it when `page`;
    // a picture of that page waiting for a preparation stops waiting.
    quint64 next(bool page)
    {
        std::lock_guard lock(mutex);
        ++generation;
        if (page) {
            ++shown;
            done.notify_all();
        }
        return page ? shown : generation;
    }
};

CellPictures::CellPictures() : m_state(std::make_shared<State>()), m_pool(preparingThreads)
{
    m_showing.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

CellPictures::~CellPictures()
{
    cancel();
    m_showing.waitForDone();
    m_pool.waitForDone();
}

void CellPictures::show(const QStringList &paths, const QSize &cell, Arrived arrived, std::function<void()> complete)
{
    const quint64 generation = m_state->next(true);
    m_pool.clear();
    m_showing.clear();
    holdThumbnails(true);

    // What the handing over shares: the count still to hand, read and changed on this thread only.
    struct Page {
        Arrived arrived;
        std::function<void()> complete;
        qsizetype remaining;
    };
    const auto page = std::make_shared<Page>(Page{std::move(arrived), std::move(complete), paths.size()});
    const std::shared_ptr<State> state = m_state;
    // Called on this object's thread only, while it lives (through m_receiver).
    const auto finish = [this, page] {
        holdThumbnails(false);
        if (page->complete)
            page->complete();
    };
    const auto hand = [state, generation, page, finish](int index, const Picture &picture) {
        if (!state->showing(generation))
            return;
        page->arrived(index, picture);
        if (--page->remaining == 0)
            finish();
    };
    if (paths.isEmpty()) {
        QMetaObject::invokeMethod(&m_receiver, [state, generation, finish] {
            if (state->showing(generation))
                finish();
        }, Qt::QueuedConnection);
        return;
    }
    QObject *const receiver = &m_receiver;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        const int index = int(i);
        m_showing.start([state, generation, path, cell, index, receiver, hand] {
            const State::Key key(path, cell);
            {
                // A picture being prepared right now is waited for rather than decoded twice.
                std::unique_lock lock(state->mutex);
                state->done.wait(lock, [&] { return state->decoding.count(key) == 0 || state->shown != generation; });
                if (state->shown != generation)
                    return;
            }
            const Picture picture = loadCellPicture(path, cell);
            QMetaObject::invokeMethod(receiver, [hand, index, picture] { hand(index, picture); }, Qt::QueuedConnection);
        });
    }
}

void CellPictures::prepare(const QStringList &paths, const QSize &cell)
{
    const quint64 generation = m_state->next(false);
    m_pool.clear();
    const std::shared_ptr<State> state = m_state;
    for (const QString &path : paths) {
        m_pool.start([state, generation, path, cell] {
            const State::Key key(path, cell);
            bool current = false;
            {
                std::lock_guard lock(state->mutex);
                current = state->generation == generation && state->decoding.insert(key).second;
            }
            if (!current)
                return;
            loadCellPicture(path, cell);
            std::lock_guard lock(state->mutex);
            state->decoding.erase(key);
            state->done.notify_all();
        });
    }
}

void CellPictures::cancel()
{
    m_state->next(true);
    m_pool.clear();
    m_showing.clear();
    holdThumbnails(false);
}

void CellPictures::holdThumbnails(bool hold)
{
    if (hold == m_holdingThumbnails)
        return;
    m_holdingThumbnails = hold;
    if (hold)
        thumbnails::holdStores();
    else
        thumbnails::releaseStores();
}

void CellPictures::waitForPrepared()
{
    m_pool.waitForDone();
}

} // namespace tk
