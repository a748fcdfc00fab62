/*
 * Turns the bytes of a Windows metafile into a checked list of records, and plays that list
 * through a painter. Parsing reads the optional placeable prefix and the header, then walks the
 * records once in file order, testing each one's size and following object creation and deletion
 * alongside. It keeps offsets into the stored bytes rather than copies of the parameters. The size
 * of the finished picture is tested last, so an object that is not null has a usable size. Playing
 * and rendering do nothing on a null one.
 */
#include "platform/pictures/metafile.h"

#include "platform/pictures/metafiledib.h"
#include "platform/pictures/metafileformat.h"
#include "platform/pictures/metafileplayer.h"

#include <QPainter>

#include <cmath>

namespace tk {

using namespace wmf;

namespace {

constexpr quint32 placeableKey = 0x9AC6CDD7;
// In bytes, like the two sizes below, whereas `u16` and `i16` of Params take an index in 16-bit
// words.
constexpr qsizetype placeableSize = 22;
constexpr qsizetype headerSize = 18;
// A 32-bit size counted in words, itself included, then the 16-bit function number.
constexpr qsizetype recordHeaderSize = 6;

// Bounded work: the records kept from one file. An office suite's largest diagrams hold
// some tens of thousands; a million records of six bytes would already be a 6 MB file.
constexpr qsizetype maxRecords = 1 << 20;

// Object indexes are 16-bit; the table never grows past them.
constexpr int maxObjects = 0xFFFF;

// A picture larger than this many screen pixels a side (8.6 m at 96 dots per inch) is taken
// for a damaged size rather than clip-art.
constexpr int maxSidePixels = 32767;
// 1440 twips to the inch over 96 pixels to the inch.
constexpr double twipsPerPixel = 15;

// Decides whether a damaged file is worth keeping: one that breaks off after any of these records
// still shows something, while one that only set modes, moved the pen or created objects does not.
bool isDrawing(quint16 function)
{
    switch (function) {
    case LineTo: case Polyline: case Polygon: case PolyPolygon: case Rectangle: case RoundRect:
    case Ellipse: case Arc: case Pie: case Chord: case TextOut: case ExtTextOut: case SetPixel:
    case PatBlt: case BitBlt: case StretchBlt: case DibBitBlt: case DibStretchBlt: case StretchDib:
    case SetDibToDev: case FillRegion: case PaintRegion: case FrameRegion: case InvertRegion:
    case FloodFill: case ExtFloodFill:
        return true;
    default:
        return false;
    }
}

// The object table as the records fill it: a created object takes the lowest free slot, a
// deleted one frees its slot. It grows only past the header's count, when a file declares
// too few objects, and never past maxObjects.
class ObjectSlots {
public:
    explicit ObjectSlots(int declared) : m_used(std::size_t(declared), false) {}

    bool create()
    {
        // No slot below m_lowestFree is free, so the search can start there. With slots 0 to 2
        // taken, removing 1 moves the mark to 1; the next object takes 1 and the mark becomes 2,
        // from where a later search steps over the used slot 2.
        for (std::size_t i = m_lowestFree; i < m_used.size(); ++i) {
            if (!m_used[i]) {
                m_used[i] = true;
                m_lowestFree = i + 1;
                return true;
            }
        }
        if (m_used.size() >= std::size_t(maxObjects))
            return false;
        m_used.push_back(true);
        m_lowestFree = m_used.size();
        return true;
    }
    // Tests the range only: a slot that is free at the moment still passes.
    bool contains(quint16 index) const { return index < m_used.size(); }
    void remove(quint16 index)
    {
        m_used[index] = false;
        m_lowestFree = std::min(m_lowestFree, std::size_t(index));
    }
    int size() const { return int(m_used.size()); }

private:
    std::vector<bool> m_used;
    std::size_t m_lowestFree = 0;
};

// `at` is a byte offset, so callers pass twice the number of words that come before the bitmap.
bool fitsDib(const Params &params, qsizetype at, bool paletteIndexes)
{
    return at <= params.size() && dibLayout(params.from(at), paletteIndexes).has_value();
}

// Checks a record's parameters against its size, and follows the object table.
bool checkRecord(const Params &p, quint16 function, ObjectSlots &objects)
{
    // The counts below are minimums, so a record with extra words passes. The fixed words are
    // tested before any bitmap is looked at, and a slot is taken last, only by a record that
    // passed.
    const qsizetype words = p.words();
    switch (function) {
    case SetBkMode: case SetMapMode: case SetRop2: case SetRelAbs: case SetPolyFillMode:
    case SetStretchBltMode: case SetTextCharExtra: case RestoreDc: case SetTextAlign:
    case SelectClipRegion: case ResizePalette:
        return words >= 1;
    case SelectObject: case SelectPalette:
        return words >= 1 && objects.contains(p.u16(0));
    case DeleteObject:
        if (words < 1 || !objects.contains(p.u16(0)))
            return false;
        objects.remove(p.u16(0));
        return true;
    case SetBkColor: case SetTextColor: case SetWindowOrg: case SetWindowExt: case SetViewportOrg:
    case SetViewportExt: case OffsetWindowOrg: case OffsetViewportOrg: case LineTo: case MoveTo:
    case OffsetClipRegion: case SetMapperFlags: case SetTextJustification:
        return words >= 2;
    case ScaleWindowExt: case ScaleViewportExt: case ExcludeClipRect: case IntersectClipRect:
    case Ellipse: case Rectangle: case SetPixel:
        return words >= 4;
    case RoundRect: case PatBlt:
        return words >= 6;
    case Arc: case Pie: case Chord:
        return words >= 8;
    case Polygon: case Polyline:
        return words >= 1 && words >= 1 + 2 * qsizetype(p.u16(0));
    case PolyPolygon: {
        if (words < 1)
            return false;
        const qsizetype polygons = p.u16(0);
        if (words < 1 + polygons)
            return false;
        // Counts come first, then two words a point: polygons of 3 and 4 points need 1 + 2 + 14 =
        // 17 words.
        qsizetype points = 0;
        for (qsizetype i = 0; i < polygons; ++i)
            points += p.u16(1 + i);
        return words >= 1 + polygons + 2 * points;
    }
    case TextOut: {
        // Characters are bytes padded to whole words, followed by two words of position: 5
        // characters need 1 + 3 + 2 = 6 words. The length is signed, so a negative one has to be
        // refused.
        const qsizetype length = p.i16(0);
        return words >= 1 && length >= 0 && words >= 1 + (length + 1) / 2 + 2;
    }
    case ExtTextOut: {
        if (words < 4)
            return false;
        const qsizetype length = p.i16(2);
        // The rectangle's four words are there only when one of these flags is set; 5 characters
        // with it need 4 + 4 + 3 = 11 words.
        const qsizetype rectangle = (p.u16(3) & (etoOpaque | etoClipped)) ? 4 : 0;
        return length >= 0 && words >= 4 + rectangle + (length + 1) / 2;
    }
    case SetPalEntries: case AnimatePalette:
        return words >= 2 && words >= 2 + 2 * qsizetype(p.u16(1));
    case CreatePalette:
        return words >= 2 && words >= 2 + 2 * qsizetype(p.u16(1)) && objects.create();
    case CreatePenIndirect:
        return words >= 5 && objects.create();
    case CreateBrushIndirect:
        return words >= 4 && objects.create();
    case CreateFontIndirect:
        return words >= 9 && objects.create();
    case DibCreatePatternBrush:
        return words >= 2 && fitsDib(p, 4, p.u16(1) == 1) && objects.create();
    // These take a slot whatever they hold; otherwise every object created later would land at a
    // lower index than the file's records use.
    case CreatePatternBrush: case CreateRegion: case CreateBitmap: case CreateBitmapIndirect:
    case CreateBrush:
        return objects.create();
    case StretchDib:
        return words >= 11 && fitsDib(p, 22, p.u16(2) == 1);
    case DibStretchBlt:
        // The form without a bitmap is told by function and parameter size alone, so it is tried
        // before the longer minimum is demanded.
        return blitWithoutBitmap({function, 0, quint32(p.size())}) || (words >= 10 && fitsDib(p, 20, false));
    case DibBitBlt:
        return blitWithoutBitmap({function, 0, quint32(p.size())}) || (words >= 8 && fitsDib(p, 16, false));
    case BitBlt:
        return blitWithoutBitmap({function, 0, quint32(p.size())}) || (words >= 8 && bitmap16Size(p.from(16)) > 0);
    case StretchBlt:
        return blitWithoutBitmap({function, 0, quint32(p.size())}) || (words >= 10 && bitmap16Size(p.from(20)) > 0);
    case SetDibToDev:
        return words >= 9 && fitsDib(p, 18, p.u16(0) == 1);
    default:
        // Records this player does not draw are skipped by their size.
        return true;
    }
}

} // namespace

Metafile::Metafile() = default;

bool Metafile::recognise(const QByteArray &head)
{
    const Params p(reinterpret_cast<const uchar *>(head.constData()), head.size());
    if (p.size() >= 4 && p.u32(0) == placeableKey)
        return true;
    return p.size() >= 6 && (p.u16(0) == 1 || p.u16(0) == 2) && p.u16(1) == headerSize / 2
        && (p.u16(2) == 0x0100 || p.u16(2) == 0x0300);
}

Metafile Metafile::parse(const QByteArray &bytes)
{
    if (bytes.size() > maxBytes)
        return Metafile();
    const Params file(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    auto parsed = std::make_shared<Parsed>();
    qsizetype at = 0;
    if (file.size() >= 4 && file.u32(0) == placeableKey) {
        if (file.size() < placeableSize)
            return Metafile();
        const int left = file.i16(3);
        const int top = file.i16(4);
        const int right = file.i16(5);
        const int bottom = file.i16(6);
        parsed->placeable = true;
        // Built from a size because a QRect made from two corners counts the right and bottom
        // edges as inside, one unit too many each way.
        parsed->bounds = QRect(QPoint(left, top), QSize(right - left, bottom - top));
        parsed->unitsPerInch = file.u16(7);
        if (parsed->bounds.width() <= 0 || parsed->bounds.height() <= 0 || parsed->unitsPerInch == 0)
            return Metafile();
        at = placeableSize;
    }
    const Params header = file.from(at);
    // Wraps the header's bytes without copying them; `bytes` outlives the call.
    if (header.size() < headerSize || !recognise(QByteArray::fromRawData(
            reinterpret_cast<const char *>(header.data()), headerSize)))
        return Metafile();
    ObjectSlots objects(header.u16(5));
    at += headerSize;

    bool drawn = false;
    bool windowSeen = false;
    QPoint windowOrg;
    while (at + recordHeaderSize <= file.size() && qsizetype(parsed->records.size()) < maxRecords) {
        const quint32 words = file.u32At(at);
        // `at` stays even, as the prefix, the header and every record are whole words, so at / 2 +
        // 2 is the word after the 32-bit size.
        const quint16 function = file.u16(at / 2 + 2);
        // Fewer than 3 words could not hold the record's own header, and 0 would keep the loop in
        // place. Doubling in 64 bits keeps a huge count from wrapping round to a small one; after
        // this test the 32-bit doubling below cannot overflow.
        if (words < 3 || qint64(words) * 2 > file.size() - at)
            break;
        if (function == Eof)
            break;
        const Record record{function, quint32(at + recordHeaderSize), quint32(words * 2 - recordHeaderSize)};
        // Has to come before the window records are read, since it ensures they have their two
        // words, and runs once a record, in order, since it changes the object table.
        if (!checkRecord(Params(bytes, record), function, objects))
            break;
        const Params p(bytes, record);
        if (function == SetWindowOrg)
            windowOrg = QPoint(p.i16(1), p.i16(0));
        // The first extent fixes the picture's frame, with the origin in force at that point;
        // later ones do not alter it. The vertical value is stored before the horizontal one.
        if (function == SetWindowExt && !windowSeen) {
            windowSeen = true;
            parsed->windowOrg = windowOrg;
            parsed->windowExt = QSize(p.i16(1), p.i16(0));
        }
        drawn = drawn || isDrawing(function);
        parsed->records.push_back(record);
        at += qsizetype(words) * 2;
    }
    // The records end at the end record or exactly at the end of the file.
    const bool complete = at == file.size() || (at + recordHeaderSize <= file.size() && file.u16(at / 2 + 2) == Eof);
    // A file that breaks off, or reaches maxRecords early, keeps the records before that point if
    // one of them draws.
    if (!complete && !drawn)
        return Metafile();
    parsed->objectSlots = objects.size();
    parsed->bytes = bytes;

    Metafile metafile;
    metafile.d = std::move(parsed);
    const QSizeF twips = metafile.sizeTwips();
    const double largest = maxSidePixels * twipsPerPixel;
    // From half a pixel, 7.5 twips, up to 32767 pixels, 491505 twips, a side.
    if (!(twips.width() >= twipsPerPixel / 2 && twips.height() >= twipsPerPixel / 2 && twips.width() <= largest
          && twips.height() <= largest))
        return Metafile();
    return metafile;
}

bool Metafile::isNull() const
{
    return !d;
}

QSizeF Metafile::sizeTwips() const
{
    if (!d)
        return QSizeF();
    if (d->placeable)
        return QSizeF(d->bounds.size()) * 1440.0 / d->unitsPerInch;
    // Without a placeable prefix a window unit counts as one pixel. Extents can be negative when
    // an axis is flipped: 200 by -100 gives 3000 by 1500 twips.
    return QSizeF(std::abs(d->windowExt.width()), std::abs(d->windowExt.height())) * twipsPerPixel;
}

QSize Metafile::sizePixels() const
{
    const QSizeF twips = sizeTwips();
    if (twips.isEmpty())
        return QSize();
    // Rounds to the nearest pixel but never to nothing: 2500 twips become 167 pixels.
    return QSize(std::max(1, qRound(twips.width() / twipsPerPixel)), std::max(1, qRound(twips.height() / twipsPerPixel)));
}

qsizetype Metafile::recordCount() const
{
    // The end record is not counted, as parsing stops before storing it.
    return d ? qsizetype(d->records.size()) : 0;
}

void Metafile::play(QPainter &painter, const QRectF &target) const
{
    if (d && target.isValid() && !target.isEmpty())
        playRecords(*d, painter, target);
}

QImage Metafile::render(const QSize &pixels) const
{
    if (!d || pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    // A new QImage has undefined contents, and the records need not paint every pixel.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    play(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace tk
