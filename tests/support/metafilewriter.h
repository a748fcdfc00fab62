/*
 * Encodes drawing records into a byte array and wraps them in the headers of a metafile. Calls on
 * Writer can be chained: each appends to the same buffer, so records play back in the order of the
 * calls. bytes() adds the headers and the end record to a copy, so one Writer can produce several
 * variants. Nothing checks that the records make sense, which lets a test write damaged or unknown
 * ones.
 */
#pragma once

// Windows metafiles written record by record, for tests and benchmarks.

#include <QByteArray>
#include <QRect>
#include <QRgb>

#include <initializer_list>

namespace testsupport::wmf {

// Record functions, as the file writes them.
enum : quint16 {
    SaveDc = 0x001E, CreatePalette = 0x00F7, SetBkMode = 0x0102, SetMapMode = 0x0103, SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106, RestoreDc = 0x0127, SelectClipRegion = 0x012C, SelectObject = 0x012D,
    SetTextAlign = 0x012E, DeleteObject = 0x01F0, SetBkColor = 0x0201, SetTextColor = 0x0209,
    SetWindowOrg = 0x020B, SetWindowExt = 0x020C, LineTo = 0x0213, MoveTo = 0x0214, SelectPalette = 0x0234,
    CreatePen = 0x02FA, CreateFont = 0x02FB, CreateBrush = 0x02FC, Polygon = 0x0324, Polyline = 0x0325, PolyPolygon = 0x0538,
    ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Ellipse = 0x0418, Rectangle = 0x041B,
    TextOut = 0x0521, Escape = 0x0626, RoundRect = 0x061C, Arc = 0x0817, Pie = 0x081A, Chord = 0x0830, ExtTextOut = 0x0A32,
    DibBitBlt = 0x0940, StretchDib = 0x0F43, Unknown = 0x0999,
};

// Low byte first, keeping 16 bits; negative values come out in two's complement, so -12 is written
// as F4 FF.
inline void put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

inline void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, int(value & 0xffff));
    put16(bytes, int(value >> 16));
}

// Writes a metafile record by record: a placeable header (unless told otherwise), the
// header, the records, the end record.
class Writer {
public:
    explicit Writer(QRect bounds = QRect(0, 0, 100, 100), int unitsPerInch = 96)
        : m_bounds(bounds), m_unitsPerInch(unitsPerInch)
    {
    }
    // The null rectangle is what tells bytes() to leave out the placeable header.
    static Writer plain() { return Writer(QRect(), 0); }

    Writer &add(quint16 function, std::initializer_list<int> words, const QByteArray &tail = {})
    {
        QByteArray params;
        for (int word : words)
            put16(params, word);
        params += tail;
        // Sizes are counted in 16-bit words, so an odd tail gets a padding byte. The 3 covers the
        // size field (two words) and the function: a three-byte tail alone becomes four bytes and
        // a size of 5.
        if (params.size() % 2)
            params.append('\0');
        put32(m_records, quint32(3 + params.size() / 2));
        put16(m_records, function);
        m_records += params;
        return *this;
    }
    Writer &pen(int style, int width, QRgb colour)
    {
        // The width is stored as a point whose second coordinate is unused, hence the 0. The
        // colour takes two words, red in the low byte of the first: 0x12, 0x34, 0x56 gives 0x3412
        // then 0x0056.
        return add(CreatePen, {style, width, 0, qRed(colour) | qGreen(colour) << 8, qBlue(colour)});
    }
    Writer &brush(int style, QRgb colour, int hatch = 0)
    {
        return add(CreateBrush, {style, qRed(colour) | qGreen(colour) << 8, qBlue(colour), hatch});
    }
    // `index` is a slot in the player's object table, where a new object takes the lowest free
    // slot: a first pen is 0 and a brush created next is 1.
    Writer &select(int index) { return add(SelectObject, {index}); }
    Writer &rectangle(int left, int top, int right, int bottom)
    {
        // Metafile records store parameters in reverse order of the drawing call's.
        return add(Rectangle, {bottom, right, top, left});
    }
    Writer &colour(quint16 function, QRgb colour)
    {
        return add(function, {qRed(colour) | qGreen(colour) << 8, qBlue(colour)});
    }
    // A font `height` high (negative: character height), turned `escapement` tenths of a degree.
    Writer &font(int height, int escapement = 0, int charset = 0, const QByteArray &face = "Arial")
    {
        QByteArray tail;
        // Italic, underline and strikeout are off, then comes the character set. The next four
        // bytes, precision to pitch, stay at their defaults, and the face name ends with a zero
        // byte.
        tail.append(char(0)).append(char(0)).append(char(0)).append(char(charset));
        tail.append(4, '\0');
        tail += face;
        tail.append('\0');
        return add(CreateFont, {height, 0, escapement, escapement, 400}, tail);
    }
    // Appended as given, with no size, function or padding added, so malformed records can be
    // written too.
    Writer &raw(const QByteArray &bytes)
    {
        m_records += bytes;
        return *this;
    }

    // `objects` is the number of object slots the header announces, whatever the records create.
    // Without `withEnd` the file stops after the last record.
    QByteArray bytes(int objects = 8, bool withEnd = true) const
    {
        QByteArray file;
        if (!m_bounds.isNull()) {
            put32(file, 0x9AC6CDD7);
            put16(file, 0);
            put16(file, m_bounds.left());
            put16(file, m_bounds.top());
            // QRect::right() would be one less than this: a width of 100 from 0 must give 100, not
            // 99.
            put16(file, m_bounds.left() + m_bounds.width());
            put16(file, m_bounds.top() + m_bounds.height());
            put16(file, m_unitsPerInch);
            put32(file, 0);
            put16(file, 0);
        }
        put16(file, 1);
        // The header's own size in words: the seven fields from the type to the last zero take 18
        // bytes.
        put16(file, 9);
        put16(file, 0x0300);
        put32(file, 0);
        put16(file, objects);
        put32(file, 0);
        put16(file, 0);
        file += m_records;
        if (withEnd)
            put32(file, 3), put16(file, 0);
        return file;
    }

private:
    QRect m_bounds;
    int m_unitsPerInch;
    QByteArray m_records;
};

} // namespace testsupport::wmf
