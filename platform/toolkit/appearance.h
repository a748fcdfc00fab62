#pragma once

#include <QColor>

namespace tk {

// Colours are written &H00BBGGRR& in the window designs.
inline QColor vbColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace tk
