#pragma once

#include <QImage>
#include <QMetaType>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;

namespace tk {

// A picture loaded from a file: what a picture box shows and what the printer and the zoom
// window draw. It is a cheap value (shared, immutable data).
//
// The format is decided from the file's content, never from its suffix (a bitmap named
// ".dib" is a bitmap, a metafile named ".bmp" a metafile); photos are turned upright from
// their EXIF orientation; an icon or cursor gives its largest image. A file that cannot be decoded at all gives the empty
// picture; one cut after its header gives what could be decoded, except a bitmap, which is
// shown only when the file holds all its pixels. Loading never throws.
//
// The pixels are decoded at the size they are shown (a 24-megapixel JPEG shown in a
// 71-pixel cell is decoded at 1/8 scale by the JPEG decoder itself); render() decodes the
// file again at any other size, for printing and zooming. A metafile is parsed once and its
// records are played again at each size.
class Picture {
public:
    Picture();

    // Loads the file at `path`. With a valid `shownPixels` the pixels are decoded at that
    // size (the box stretches the picture, so its proportions are not kept); otherwise at
    // the picture's own size, as far as memory limits allow. Every JPEG is decoded through
    // libjpeg's own interface (platform/pictures/jpegdecoder.h): the fastest way to a small
    // picture of a large photo, with the decoder's memory bounded.
    static Picture load(const QString &path, const QSize &shownPixels = QSize());

    // Loads several files on all cores; the result is in the order of `paths`. Every
    // picture is loaded when the call returns.
    static std::vector<Picture> loadAll(const QStringList &paths, const QSize &shownPixels = QSize());

    // The picture of a cell of `cell` pixels for the JPEG at `path` from the preview its
    // camera wrote at the start of the file (platform/pictures/jpegpreview.h), when one covers
    // the cell and shows the whole photo: its pixels are the preview's, upright and at least
    // `cell` large, proportions kept; its size is the photo's. The empty picture otherwise,
    // and for any file that is not a JPEG. Only cells use it: a preview is too small for the
    // zoom window or a printed page.
    static Picture loadPreview(const QString &path, const QSize &cell);

    // A picture embedded in the program: its pixels, no file behind them.
    static Picture fromImage(const QImage &image);

    // Loads the file at `path` with its pixels inside `box`, proportions kept, never enlarged
    // (what a thumbnail and a cell picture are made from).
    static Picture loadWithin(const QString &path, const QSize &box);

    // A picture of the file at `path` whose own size is `ownSize`, with pixels obtained
    // elsewhere (a thumbnail); the empty picture when `image` is null.
    static Picture fromPixels(const QString &path, const QSize &ownSize, QImage image);

    // This picture (its file, own size and drawing records) with other pixels.
    Picture withPixels(QImage image) const;

    // The own size of the picture in the file at `path`, upright, read from its header only;
    // invalid when the file holds no picture or its header does not say.
    static QSize ownSize(const QString &path);

    bool isNull() const;
    QString filePath() const;

    // The picture's own size in pixels, upright (after the EXIF orientation).
    QSize size() const;

    // The pixels held since loading (at the size they were decoded).
    QImage image() const;

    // The picture decoded anew from its file at `pixels`, upright, proportions not kept.
    // Falls back to scaling image() when the file can no longer be decoded.
    QImage render(const QSize &pixels) const;

    // True for a picture made of drawing records (a Windows metafile): paint() draws it
    // sharp at any size and on any device, as vectors.
    bool isVector() const;

    // Draws the picture stretched into `target` of the painter: a vector picture plays its
    // records there, antialiased; another is drawn from the pixels held.
    void paint(QPainter &painter, const QRectF &target) const;

private:
    static Picture loaded(const QString &path, const QSize &pixels, bool keepProportions);

    struct Data;
    std::shared_ptr<const Data> d;
};

} // namespace tk

Q_DECLARE_METATYPE(tk::Picture)
