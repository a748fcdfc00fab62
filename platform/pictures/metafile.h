#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>

class QPainter;

namespace tk {

namespace wmf {
struct Parsed;
}

// A Windows metafile (16-bit records, with or without the placeable header): parsed once
// into checked records, then played as vectors on any QPainter at any size.
//
// The file is hostile: every size, count, index and offset is checked while parsing. A bad
// record ends the picture there (what comes before is kept); a file that cannot be checked up
// to its first drawing record, or that has no usable size, is the null metafile.
class Metafile {
public:
    Metafile();

    // Larger files are not read: clip-art and exported diagrams are far smaller.
    static constexpr qint64 maxBytes = 64LL * 1024 * 1024;

    // The first bytes recognise() needs.
    static constexpr qint64 recognisedBytes = 6;

    // True when `head`, the first bytes of a file, starts like a metafile: the placeable key,
    // or a header of type 1 or 2, nine words long, of version 0x0100 or 0x0300.
    static bool recognise(const QByteArray &head);

    // Parses `bytes`; the null metafile past maxBytes.
    static Metafile parse(const QByteArray &bytes);

    bool isNull() const;

    // The picture's own size in twips: the placeable bounding box × 1440 / its units per
    // inch; without a placeable header, the first window extent, a unit being a screen pixel.
    QSizeF sizeTwips() const;

    // The own size in screen pixels of 15 twips (96 dots per inch), at least one pixel.
    QSize sizePixels() const;

    // The records kept (those played), the end-of-file record not counted.
    qsizetype recordCount() const;

    // Plays the records into `target`, in the painter's current coordinates, clipped to it.
    // The painter's state is left as it was.
    void play(QPainter &painter, const QRectF &target) const;

    // The picture played antialiased on white, `pixels` in size (proportions not kept).
    QImage render(const QSize &pixels) const;

private:
    std::shared_ptr<const wmf::Parsed> d;
};

} // namespace tk
