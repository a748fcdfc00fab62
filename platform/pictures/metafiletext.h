#pragma once

// Text of metafile records: bytes in the character set of the font that draws them.

#include <QByteArrayView>
#include <QString>

namespace tk::wmf {

// Decodes `bytes` written in the Windows character set `charset` (the font's). The ANSI and
// default sets, and any set this system cannot decode, are read as Windows-1252.
QString decodeText(QByteArrayView bytes, int charset);

} // namespace tk::wmf
