#include "platform/pictures/cellpictures.h"

#include "platform/files/filestate.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"

#include <QtConcurrent/QtConcurrentMap>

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
    // A metafile keeps its records for printing; its thumbnail would not carry them.
    if (!within.isVector())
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
    // A file seen in another state may have been replaced within the same second by one of
    // the same size, which a thumbnail cannot tell: it is decoded, and its thumbnail made again.
    Picture picture = changed ? Picture() : fromThumbnail(path, *state, cell);
    if (picture.isNull())
        picture = decoded(path, *state, cell);
    if (!picture.isNull())
        cache.insert(*state, cell, picture);
    return picture;
}

// What the background shares with the object: the request being prepared and the pictures
// being decoded for it. A request is dropped by moving to the next generation; queued work of
// an older generation does nothing when its turn comes.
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
    std::set<Key> decoding;
};

CellPictures::CellPictures() : m_state(std::make_shared<State>()), m_pool(preparingThreads) {}

CellPictures::~CellPictures()
{
    cancel();
    m_pool.waitForDone();
}

std::vector<Picture> CellPictures::load(const QStringList &paths, const QSize &cell)
{
    std::vector<bool> beingPrepared(std::size_t(paths.size()), false);
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->generation;
        for (qsizetype i = 0; i < paths.size(); ++i)
            beingPrepared[std::size_t(i)] = m_state->decoding.count(State::Key(paths.at(i), cell)) > 0;
    }
    m_pool.clear();

    std::vector<qsizetype> now;
    std::vector<qsizetype> later;
    for (qsizetype i = 0; i < paths.size(); ++i)
        (beingPrepared[std::size_t(i)] ? later : now).push_back(i);

    std::vector<Picture> pictures(std::size_t(paths.size()));
    // Each worker writes only its own element, so the result needs no lock.
    QtConcurrent::blockingMap(now, [&](qsizetype i) { pictures[std::size_t(i)] = loadCellPicture(paths.at(i), cell); });
    // The pictures being prepared are waited for here, never on a thread of the shared pool:
    // Qt scales large images on that pool, and a preparation could wait for it in turn.
    for (const qsizetype i : later) {
        {
            std::unique_lock lock(m_state->mutex);
            m_state->done.wait(lock, [&] { return m_state->decoding.count(State::Key(paths.at(i), cell)) == 0; });
        }
        pictures[std::size_t(i)] = loadCellPicture(paths.at(i), cell);
    }
    return pictures;
}

void CellPictures::prepare(const QStringList &paths, const QSize &cell)
{
    quint64 generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        generation = ++m_state->generation;
    }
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
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->generation;
    }
    m_pool.clear();
}

void CellPictures::waitForPrepared()
{
    m_pool.waitForDone();
}

} // namespace tk
