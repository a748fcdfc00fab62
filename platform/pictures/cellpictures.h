#pragma once

#include "platform/pictures/lowpriority.h"
#include "platform/pictures/picture.h"

#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

namespace tk {

// The picture of a cell of `cell` pixels for the file at `path`, stretched to the cell: from
// the shared picture cache while the file is unchanged, else from the desktop's thumbnail of
// the file, else decoded from the file itself (a thumbnail is then written for next time, in
// the background). What is read or decoded goes into the cache. Safe on any thread.
Picture loadCellPicture(const QString &path, const QSize &cell);

// The pictures of the pages of an album window: the page shown, loaded on every core, and
// the pages a person is likely to ask for next, prepared in the background at low priority
// into the shared cache.
//
// Preparing touches no control: it is given paths and a size, and leaves pictures in the
// cache. It never makes the caller wait. Destroying the object drops what is queued and waits
// for the pictures being decoded, so that no thread of it outlives its window.
class CellPictures {
public:
    CellPictures();
    ~CellPictures();
    Q_DISABLE_COPY(CellPictures)

    // The pictures of `paths` for cells of `cell` pixels, in order, all loaded on return.
    // Pictures already prepared come from the cache; those being prepared right now are
    // waited for rather than decoded twice; the rest are decoded here, on every core. Any
    // preparation still queued is dropped.
    std::vector<Picture> load(const QStringList &paths, const QSize &cell);

    // Prepares the pictures of `paths` in the background, in order, in place of anything
    // asked for before and not yet started.
    void prepare(const QStringList &paths, const QSize &cell);

    // Drops the preparation not yet started; what is being decoded finishes on its own.
    void cancel();

    // Waits until the preparation asked for is done (for tests and measurements).
    void waitForPrepared();

private:
    struct State;
    std::shared_ptr<State> m_state;
    LowPriorityPool m_pool;
};

} // namespace tk
