#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The files the benchmarks work on, made on the first run in the temporary folder
// (album-picture-bench) and reused by later runs.
namespace benchfiles {

inline const QSize PhotoSize(6000, 4000);
constexpr int PageSize = 36;
constexpr int ListedFiles = 100000;
// One file in ten of the large folder is not a picture.
constexpr int ListedPictures = ListedFiles - ListedFiles / 10;

// Smooth colour fields with per-pixel noise: JPEG compresses it about as well as a photo.
QImage photoLike(int seed);

// The folder of 36 JPEGs of 6000 × 4000, and their paths (photo1.jpg ... photo36.jpg).
QString photoFolder();
const QStringList &photos();

// The 36 photos as a camera writes them (camera1.jpg ...): each with an EXIF thumbnail of
// 160 × 120 made from the photo, with the black bands above and below that cameras put around
// a 3:2 picture.
inline const QSize CameraThumbnailSize(160, 120);
QString cameraFolder();
const QStringList &cameraPhotos();

// A folder of 20 pages of photos (720 names: photo001.jpg ...), each a hard link to one of
// the 36 photos, for paging through an album.
constexpr int PagedPages = 20;
QString pagedFolder();

// A folder of 100 000 empty files: mostly IMG_n.jpg, and notesn.txt for one in ten.
QString largeFolder();

} // namespace benchfiles
