#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tk::jpeg {

// The TIFF structure a JPEG carries in its EXIF segment (APP1, after "Exif\0\0") and in its
// multi-picture segment (APP2, after "MPF\0"): a byte order, the number 42, and directories of
// 12-byte entries. Offsets count from the start of the TIFF header, as both formats count
// them. The bytes come from a file: every read is checked against them, and a directory that
// does not lie whole within them is treated as absent.
class Tiff {
public:
    static constexpr quint32 ShortType = 3;
    static constexpr quint32 LongType = 4;

    struct Entry {
        quint32 tag = 0;
        quint32 type = 0;
        quint32 count = 0;
        qint64 field = 0; // where its four-byte value or value offset lies
    };

    struct Directory {
        std::vector<Entry> entries;
        qint64 next = 0; // the next directory's offset, 0 when none is named
    };

    // Invalid when `bytes` does not start with a TIFF header.
    explicit Tiff(QByteArrayView bytes) : m_bytes(bytes)
    {
        constexpr qint64 headerSize = 8;
        if (m_bytes.size() < headerSize || !(m_bytes.startsWith("MM") || m_bytes.startsWith("II")))
            return;
        m_bigEndian = m_bytes.startsWith("MM");
        if (u16(2) == 42)
            m_first = u32(4);
    }

    bool isValid() const { return m_first >= 0; }
    qint64 size() const { return m_bytes.size(); }
    QByteArrayView bytes() const { return m_bytes; }
    qint64 firstDirectory() const { return m_first; }

    // Whether `length` bytes at `at` lie within the bytes.
    bool holds(qint64 at, qint64 length) const
    {
        return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
    }

    // The numbers at `at`, in the structure's byte order; 0 where they would pass the end.
    quint32 u16(qint64 at) const
    {
        if (!holds(at, 2))
            return 0;
        return m_bigEndian ? byteAt(at) << 8 | byteAt(at + 1) : byteAt(at + 1) << 8 | byteAt(at);
    }
    quint32 u32(qint64 at) const
    {
        if (!holds(at, 4))
            return 0;
        return m_bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    }

    // The directory at `offset`; none when its entries do not all lie within the bytes (a
    // header or directory cannot hold one, so an offset into them is refused too).
    std::optional<Directory> directory(qint64 offset) const
    {
        constexpr qint64 headerSize = 8;
        constexpr qint64 entrySize = 12;
        if (offset < headerSize || !holds(offset, 2))
            return std::nullopt;
        const qint64 count = u16(offset);
        const qint64 first = offset + 2;
        if (count > (size() - first) / entrySize)
            return std::nullopt;
        Directory directory;
        directory.entries.reserve(std::size_t(count));
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = first + i * entrySize;
            directory.entries.push_back(Entry{u16(at), u16(at + 2), u32(at + 4), at + 8});
        }
        directory.next = u32(first + count * entrySize);
        return directory;
    }

    // The one SHORT or LONG number `entry` holds; none for any other kind of entry.
    std::optional<quint32> number(const Entry &entry) const
    {
        if (entry.count != 1)
            return std::nullopt;
        if (entry.type == ShortType)
            return u16(entry.field);
        if (entry.type == LongType)
            return u32(entry.field);
        return std::nullopt;
    }

private:
    quint32 byteAt(qint64 at) const { return quint32(uchar(m_bytes[qsizetype(at)])); }

    QByteArrayView m_bytes;
    bool m_bigEndian = false;
    qint64 m_first = -1;
};

} // namespace tk::jpeg
