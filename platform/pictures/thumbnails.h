#pragma once

#include "platform/files/filestate.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tk::thumbnails {

// The desktop's shared thumbnail cache, as file managers and picture viewers keep it: PNG
// files under $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails by default), in "normal"
// (at most 128 pixels) and "large" (at most 256 pixels), named by the MD5 of the file's URI
// and holding that URI and the file's modification time, so that a thumbnail of a file
// changed since is recognised as stale.

// The largest side of each kind of thumbnail.
constexpr int NormalSide = 128;
constexpr int LargeSide = 256;

// The thumbnail folder (bytes), from the environment at the time of the call.
QByteArray folder();

// The file's URI: "file://" and the absolute path, its bytes escaped as GLib escapes them.
QByteArray fileUri(const QByteArray &path);

// The thumbnail of the file in `state` that is at least `cell` large in both directions,
// upright; null when the cache holds none that is valid for the file in that state.
QImage find(const FileState &state, const QSize &cell);

// Whether a thumbnail of the file may be kept: not a file of the thumbnail folder itself, and
// a folder that can be made and written.
bool canStore(const FileState &state);

// Writes the thumbnail of the file in `state` made from `picture`, the file's picture (upright,
// proportions kept, at least as large as the thumbnail unless the picture itself is smaller),
// in the smallest kind that covers `cell`. Nothing is written when no kind would cover `cell`.
// The file is written under a temporary name and renamed, readable by its owner only.
// Returns whether a thumbnail was written.
bool store(const FileState &state, const QImage &picture, const QSize &cell);

// store() on a background thread of low priority; the picture is shared, not copied.
void storeLater(const FileState &state, const QImage &picture, const QSize &cell);

// Waits until the thumbnails queued by storeLater() are written (not those held).
void waitForStores();

// While held (the pictures of a page being shown are decoded), storeLater() keeps what it is
// given: writing a thumbnail takes processor time the page is waiting for. Each hold is
// released once; the last release starts what was kept.
void holdStores();
void releaseStores();

} // namespace tk::thumbnails
