#pragma once

// The layout of a Windows metafile, shared by the parser and the player (not a public header).

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace tk::wmf {

// Record functions. The high byte of most functions is the size of their parameters in words.
enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    RealizePalette = 0x0035,
    SetPalEntries = 0x0037,
    CreatePalette = 0x00F7,
    CreateBrush = 0x00F8,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetRelAbs = 0x0105,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    SetTextCharExtra = 0x0108,
    RestoreDc = 0x0127,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    ResizePalette = 0x0139,
    DibCreatePatternBrush = 0x0142,
    SetLayout = 0x0149,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetTextJustification = 0x020A,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRegion = 0x0220,
    FillRegion = 0x0228,
    SetMapperFlags = 0x0231,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateBitmapIndirect = 0x02FD,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    FloodFill = 0x0419,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    FrameRegion = 0x0429,
    AnimatePalette = 0x0436,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    ExtFloodFill = 0x0548,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    Escape = 0x0626,
    CreateBitmap = 0x06FE,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    BitBlt = 0x0922,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

// ExtTextOut options.
constexpr quint16 etoOpaque = 0x0002;
constexpr quint16 etoClipped = 0x0004;

// One record: its function and where its parameters lie in the file's bytes.
struct Record {
    quint16 function = 0;
    quint32 offset = 0; // first parameter byte
    quint32 size = 0;   // parameter bytes
};

// A record's parameters, read as little-endian words. Reads past the end give zero: the
// parser has checked every record the player reads, this only keeps a mistake harmless.
class Params {
public:
    Params(const QByteArray &bytes, const Record &record)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData()) + record.offset), m_size(record.size)
    {
    }
    Params(const uchar *data, qsizetype size) : m_data(data), m_size(size) {}

    qsizetype size() const { return m_size; }
    qsizetype words() const { return m_size / 2; }
    const uchar *data() const { return m_data; }

    quint8 byte(qsizetype at) const { return at >= 0 && at < m_size ? m_data[at] : 0; }
    quint16 u16(qsizetype word) const { return quint16(byte(2 * word) | byte(2 * word + 1) << 8); }
    qint16 i16(qsizetype word) const { return qint16(u16(word)); }
    quint32 u32(qsizetype word) const { return quint32(u16(word)) | quint32(u16(word + 1)) << 16; }
    quint32 u32At(qsizetype at) const
    {
        return quint32(byte(at)) | quint32(byte(at + 1)) << 8 | quint32(byte(at + 2)) << 16
            | quint32(byte(at + 3)) << 24;
    }

    // The parameters from byte `at` on (empty past the end).
    Params from(qsizetype at) const
    {
        return at >= 0 && at <= m_size ? Params(m_data + at, m_size - at) : Params(m_data, 0);
    }

private:
    const uchar *m_data;
    qsizetype m_size;
};

// A parsed metafile: its bytes and its checked records, in the order they are played.
struct Parsed {
    QByteArray bytes;
    std::vector<Record> records;
    bool placeable = false;
    QRect bounds;          // placeable: the bounding box, in the file's units
    int unitsPerInch = 96; // placeable: the file's units per inch; otherwise screen pixels
    QPoint windowOrg;      // without placeable header: the window origin and extent
    QSize windowExt{0, 0}; //   in force when the first extent was set
    int objectSlots = 0;
};

// The parameter words of a blit record that carries no bitmap (it paints with the brush).
inline bool blitWithoutBitmap(const Record &record)
{
    return record.size == 2u * (record.function >> 8);
}

} // namespace tk::wmf
