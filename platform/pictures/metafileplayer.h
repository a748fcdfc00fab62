#pragma once

// Plays the checked records of a metafile (not a public header).

#include <QRectF>

class QPainter;

namespace tk::wmf {

struct Parsed;

// Plays `file` into `target`, in the painter's coordinates, clipped to the target and to the
// painter's own clip. The painter's state is restored on return.
void playRecords(const Parsed &file, QPainter &painter, const QRectF &target);

} // namespace tk::wmf
