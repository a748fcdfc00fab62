#pragma once

#include "platform/pictures/lowpriority.h"
#include "platform/pictures/picture.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace tk {

// The picture of a cell of `cell` pixels (device pixels: what the screen shows of the cell)
// for the file at `path`, stretched to the cell: from
// the shared picture cache while the file is unchanged, else from the desktop's thumbnail of
// the file, else decoded from the file itself (a thumbnail is then written for next time, in
// the background). What is read or decoded goes into the cache. Safe on any thread.
Picture loadCellPicture(const QString &path, const QSize &cell);

// The picture loadCellPicture() would give from memory alone, for the file as it is now; none
// when it would have to read or decode anything.
std::optional<Picture> keptCellPicture(const QString &path, const QSize &cell);

// The pictures of the pages of an album window: the page shown, loaded on every core while the
// window shows its captions, and the pages a person is likely to ask for next, prepared in the
// background at low priority into the shared cache.
//
// Preparing touches no control: it is given paths and a size, and leaves pictures in the
// cache. It never makes the caller wait. Destroying the object drops what is queued and waits
// for the pictures being decoded, so that no thread of it outlives its window.
class CellPictures {
public:
    CellPictures();
    ~CellPictures();
    Q_DISABLE_COPY(CellPictures)

    using Arrived = std::function<void(int index, const Picture &picture)>;

    // Loads the pictures of `paths` for cells of `cell` pixels on every core, one cell at a
    // time in the order of `paths`, and returns at once. Each picture is handed to `arrived`
    // with its index in `paths` as soon as it is loaded (a null picture for a file that holds
    // none), then `complete` once every one was handed; both are called from the event loop of
    // the thread that made this object. Pictures already prepared come from the cache; those
    // being prepared right now are waited for rather than decoded twice. Any preparation still
    // queued, and anything asked for by an earlier call and not handed yet, is dropped.
    void show(const QStringList &paths, const QSize &cell, Arrived arrived, std::function<void()> complete);

    // Prepares the pictures of `paths` in the background, in order, in place of anything
    // asked for before and not yet started.
    void prepare(const QStringList &paths, const QSize &cell);

    // Drops the preparation not yet started and the pictures of show() not handed yet; what
    // is being decoded finishes on its own.
    void cancel();

    // Waits until the preparation asked for is done (for tests and measurements).
    void waitForPrepared();

private:
    // Thumbnails wait while a page is being shown (thumbnails::holdStores()).
    void holdThumbnails(bool hold);

    struct State;
    std::shared_ptr<State> m_state;
    LowPriorityPool m_pool;
    // The page shown is what a person waits for: its pictures are loaded at the process's own
    // priority, one cell per task, so that every core stays busy until the last cell.
    QThreadPool m_showing;
    // Lives on the thread that made the object: the pictures shown are handed over through it.
    QObject m_receiver;
    bool m_holdingThumbnails = false;
};

} // namespace tk
