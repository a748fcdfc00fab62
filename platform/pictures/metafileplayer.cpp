/*
 * Replays the checked records of a metafile as drawing calls on a QPainter. playRecords builds a
 * Player for one playback; its run hands the records in file order to play, which changes the
 * drawing state, fills or frees an object slot, or draws. Logical coordinates go through map into
 * the painter's coordinates, while the clip is held in painter coordinates. A change of mapping
 * values must be followed by updateMapping and a change of clip by applyClip, because both keep
 * derived values outside State. Shapes are drawn between beginShape and endShape.
 */
#include "platform/pictures/metafileplayer.h"

#include "platform/pictures/fontfamily.h"
#include "platform/pictures/metafiledib.h"
#include "platform/pictures/metafileformat.h"
#include "platform/pictures/metafiletext.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <unordered_map>
#include <variant>

namespace tk::wmf {

namespace {

// Bounded work: the saved states one file may stack. Saves past it are counted, not kept,
// and the restores that undo them are ignored, so that the drawing goes on.
constexpr int maxSaveLevels = 256;

// Bounded work: the processor time one playback may take on its own thread. A valid file
// of a million full-size hatched shapes takes minutes at any size; past this the picture
// shows what was drawn so far. Clip-art plays in milliseconds, so the bound only meets such
// files. Qt's painting spreads some of its work over helper threads (as much again, measured),
// so half a second here keeps a playback within about a second of processor in all.
constexpr std::chrono::nanoseconds maxPlaybackTime = std::chrono::milliseconds(500);

// The records played between two looks at the clock.
constexpr qsizetype recordsPerClockCheck = 64;

// Bounded work: the rectangles of one clip region (a region of a metafile is a list of
// scans of rectangles; a drawing clipped by thousands of them would be far from clip-art).
constexpr qsizetype maxRegionRectangles = 4096;

// Window and viewport values are kept within GDI's own 27-bit coordinate space.
constexpr double maxCoordinate = 1 << 27;

// The numbers are those of the SetMapMode record. The metric and English modes must stay
// consecutive, since updateMapping indexes its table with the distance from MmLoMetric.
enum MapMode { MmText = 1, MmLoMetric, MmHiMetric, MmLoEnglish, MmHiEnglish, MmTwips, MmIsotropic, MmAnisotropic };

// These are the low four bits of a pen's style; PsDash to PsDashDotDot must stay consecutive, as
// qtPen uses them to index its dash patterns.
enum PenStyle { PsSolid, PsDash, PsDot, PsDashDot, PsDashDotDot, PsNull, PsInsideFrame };
enum BrushStyle { BsSolid, BsNull, BsHatched, BsPattern };

// Raster operations of two operands (pen or brush, and the page).
enum Rop2 { R2Black = 1, R2NotCopyPen = 4, R2Not = 6, R2XorPen = 7, R2MaskPen = 9, R2Nop = 11, R2CopyPen = 13, R2MergePen = 15, R2White = 16 };

// Text alignment.
constexpr quint16 taUpdateCp = 0x0001;
// taHorizontal and taVertical are masks over two bits, so a masked value must be compared as a
// whole: centre (6) also contains the bit of right (2), and baseline (0x18) the bit of bottom
// (0x08).
constexpr quint16 taHorizontal = 0x0006;
constexpr quint16 taRight = 0x0002;
constexpr quint16 taCenter = 0x0006;
constexpr quint16 taVertical = 0x0018;
constexpr quint16 taBottom = 0x0008;
constexpr quint16 taBaseline = 0x0018;

// The style is kept as the record gives it, with cap bits (0x0F00) and join bits (0xF000) above
// the line style. The width is in logical units, and 0 means one picture pixel.
struct Pen {
    int style = PsSolid;
    int width = 0;
    QColor colour = Qt::black;
};

struct Brush {
    int style = BsSolid;
    QColor colour = Qt::white;
    int hatch = 0;
    // Used by BsPattern in place of the colour. It is null when the bitmap could not be decoded,
    // and the brush then paints nothing.
    QImage pattern;
};

// Heights and widths are in logical units and the escapement in tenths of a degree. Zero asks for
// a default: a 12-point height, the natural width, or weight 400. An empty face becomes Arial.
struct Font {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face;
};

struct Palette {
    QList<QRgb> colours;
};

// A region is kept as the rectangles of its scans, in logical units.
struct Region {
    // QRect counts its right and bottom edges as inside, so a scan from 10 to 20 is stored as 10
    // to 19, and selectClipRegion adds the 1 back when mapping.
    QList<QRect> rectangles;
};

// Fills the slot of an object that cannot be drawn with, so that the objects created after it keep
// the numbers the file uses. Selecting it leaves the current selection as it is.
struct Unsupported {};

using Object = std::variant<std::monostate, Pen, Brush, Font, Palette, Region, Unsupported>;

// The drawing state that SAVEDC saves.
struct State {
    // Selected objects are copies, not references to slots: a file may delete an object that is
    // still selected, or reuse its slot, without changing what is drawn.
    Pen pen;
    Brush brush;
    Font font;
    Palette palette;
    QColor textColour = Qt::black;
    QColor backgroundColour = Qt::white;
    bool opaqueBackground = true;
    int rop2 = R2CopyPen;
    bool winding = false;
    quint16 textAlign = 0;
    int mapMode = MmText;
    QPointF windowOrg{0, 0};
    // Neither part may become 0, because updateMapping divides by them; the extent records that
    // would make one 0 are ignored in play.
    QPointF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QPointF viewportExt{1, 1};
    QPointF position;
    // The clip, in the painter's coordinates: a rectangle while only intersected with
    // rectangles; once something is cut out of it, a region of whole units, whose operations
    // stay cheap however many rectangles a file cuts.
    bool clipIsRect = true;
    // Holds the clip only while clipIsRect is true; otherwise clipRegion does.
    QRectF clipRect;
    QRegion clipRegion;
};

// Needed where records add to or multiply earlier values, since a long run of them could otherwise
// grow without limit. Values taken straight from a 16-bit word are far inside the range.
double clampCoordinate(double value)
{
    return std::clamp(value, -maxCoordinate, maxCoordinate);
}

// The colour takes two words, with red in the lowest byte: the bytes 10 20 30 00 give red 0x10,
// green 0x20 and blue 0x30. The fourth byte is not used.
QColor colourRef(const Params &p, qsizetype word)
{
    return QColor(p.byte(2 * word), p.byte(2 * word + 1), p.byte(2 * word + 2));
}

// Serves one playback. The file and the painter are held by reference and must outlive it.
class Player {
public:
    Player(const Parsed &file, QPainter &painter, const QRectF &target);
    void run();

private:
    bool play(const Record &record);
    void updateMapping();
    QPointF map(double x, double y) const;
    QRectF mapRect(double left, double top, double right, double bottom) const;
    QPolygonF points(const Params &p, qsizetype firstWord, qsizetype count) const;

    void applyClip();
    void intersectClip(const QRectF &rect);
    void excludeClip(const QRectF &rect);
    void selectClipRegion(quint16 index);
    void restore(int level);

    void createObject(Object object);
    void selectObject(quint16 index);

    QPen qtPen(QColor colour) const;
    QBrush qtBrush(QColor colour) const;
    bool beginShape(bool withPen, bool withBrush);
    void endShape();
    void drawShape(const QPainterPath &path, bool fill);
    QPainterPath arcPath(const Params &p, int kind) const;

    QFont qtFont(double emPixels) const;
    double emHeight() const;
    void drawText(QPointF reference, QByteArrayView bytes, const Params &spacing, qsizetype spacingWord,
                  quint16 options, const QRectF &rectangle);

    void blit(quint32 rop, const QRectF &logical, const QImage &image, QRectF source);
    void blitDib(const Params &p, quint32 rop, const QRectF &logical, QRectF source, qsizetype dibAt,
                 bool paletteIndexes, bool bottomUpOrigin);
    void fillDestination(const QRectF &rect, const QBrush &brush, QPainter::CompositionMode mode);

    const Parsed &m_file;
    QPainter &m_painter;
    const QRectF m_target;
    // The painter's transform as playback found it; the coordinates made by map are meant for this
    // transform, not for the rotated one set while text is drawn.
    QTransform m_base;
    double m_deviceScale = 1;  // device pixels per unit of the painter's coordinates
    double m_framePixels = 1;  // painter units per picture pixel
    double m_limit = 0;        // coordinates are clamped to the target's centre ± this
    QPointF m_frameScale;      // painter units per frame unit
    // The whole mapping in four numbers: painter x = logical x * m_sx + m_tx, and likewise for y.
    // Written by updateMapping alone.
    double m_sx = 1, m_sy = 1, m_tx = 0, m_ty = 0;
    bool m_rasterOps = false;
    bool m_blendModes = false;
    State m_state;
    std::vector<State> m_saved;
    int m_savesIgnored = 0; // saves past maxSaveLevels, above those of m_saved
    // Sized once from the file's slot count; std::monostate marks a free slot.
    std::vector<Object> m_objects;
    mutable std::unordered_map<QString, double> m_emPerCell; // per family: character height / cell height
};

Player::Player(const Parsed &file, QPainter &painter, const QRectF &target)
    : m_file(file), m_painter(painter), m_target(target), m_objects(std::size_t(file.objectSlots))
{
    m_base = painter.worldTransform();
    // The square root of the determinant is the mean scale of both axes: a painter scaled by 2 and
    // 8 gives 4. The negated test below also catches a value that is not a number, so that
    // divisions by the scale stay valid.
    m_deviceScale = std::sqrt(std::abs(m_base.determinant()));
    if (!(m_deviceScale > 0))
        m_deviceScale = 1;
    // Without a placeable header an extent may be negative to flip an axis, but the frame is a
    // size, hence the absolute values.
    const QSizeF frame = file.placeable ? QSizeF(file.bounds.size())
                                        : QSizeF(std::abs(file.windowExt.width()), std::abs(file.windowExt.height()));
    m_frameScale = QPointF(target.width() / frame.width(), target.height() / frame.height());
    // At 1440 units per inch a picture pixel is 15 units. With 14400 units drawn 960 wide and the
    // same scale down, the frame scale is 1/15 and this gives 1/15 * 1440 / 96 = 1.
    m_framePixels = std::sqrt(m_frameScale.x() * m_frameScale.y()) * file.unitsPerInch / 96.0;
    // Far enough out that clamping leaves visible lines alone, yet small enough for the paint
    // engine: a target of 800 by 600 gives 64 * 800 + 10000 = 61200.
    m_limit = 64 * std::max(target.width(), target.height()) + 10000;
    if (const QPaintEngine *engine = painter.paintEngine()) {
        m_rasterOps = engine->hasFeature(QPaintEngine::RasterOpModes);
        m_blendModes = engine->hasFeature(QPaintEngine::BlendModes);
    }

    if (file.placeable) {
        // Window and viewport get the same extent, so one logical unit is one frame unit and the
        // corner of the bounding box falls on the corner of the target until the file sets its own
        // values.
        m_state.mapMode = MmAnisotropic;
        m_state.windowOrg = file.bounds.topLeft();
        m_state.windowExt = QPointF(file.bounds.width(), file.bounds.height());
        m_state.viewportExt = m_state.windowExt;
    } else {
        m_state.viewportExt = QPointF(frame.width(), frame.height());
    }
    m_state.clipRect = target;
    if (painter.hasClipping()) {
        m_state.clipIsRect = false;
        // Drawing starts inside the clip the caller had set, cut down to the target; as that clip
        // may have any form, it has to be kept as a region.
        m_state.clipRegion = painter.clipRegion() & target.toAlignedRect();
    }
    updateMapping();
}

// The processor time this thread has taken: what a playback costs, whatever else the
// machine is doing.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The painter is saved before the first clip is set, so that the restore at the end also takes
// back the clip, transform, pen and brush left by the last record. The clock is read after records
// 64, 128 and so on, since a look at it for each small record would cost time itself; a record
// once begun is finished.
void Player::run()
{
    m_painter.save();
    applyClip();
    const std::chrono::nanoseconds end = threadTime() + maxPlaybackTime;
    qsizetype played = 0;
    for (const Record &record : m_file.records) {
        if (!play(record))
            break;
        if (++played % recordsPerClockCheck == 0 && threadTime() > end)
            break;
    }
    m_painter.restore();
}

void Player::updateMapping()
{
    const State &s = m_state;
    double rx = 1;
    double ry = 1;
    switch (s.mapMode) {
    case MmLoMetric: case MmHiMetric: case MmLoEnglish: case MmHiEnglish: case MmTwips: {
        static constexpr double unitsPerInch[] = {254, 2540, 100, 1000, 1440};
        // Frame units per logical unit. In MmLoEnglish a unit is 1/100 inch, so a file of 1440
        // units per inch gets 14.4. The y scale is negative because y points up in these modes.
        rx = m_file.unitsPerInch / unitsPerInch[s.mapMode - MmLoMetric];
        ry = -rx;
        break;
    }
    case MmIsotropic: case MmAnisotropic:
        rx = s.viewportExt.x() / s.windowExt.x();
        ry = s.viewportExt.y() / s.windowExt.y();
        if (s.mapMode == MmIsotropic) {
            // Both axes take the smaller scale, so the picture fits without distortion, but each
            // keeps its own sign: 2 and -3 become 2 and -2.
            const double least = std::min(std::abs(rx), std::abs(ry));
            rx = std::copysign(least, rx);
            ry = std::copysign(least, ry);
        }
        break;
    default:
        break;
    }
    m_sx = rx * m_frameScale.x();
    m_sy = ry * m_frameScale.y();
    // Makes the window origin land on the viewport origin. With windowOrg 100, rx 2, viewportOrg
    // 10, a frame scale of 0.5 and the target at 0, m_sx is 1 and m_tx is (10 - 200) * 0.5 = -95,
    // so x = 100 maps to 5, which is 10 * 0.5.
    m_tx = m_target.left() + (s.viewportOrg.x() - s.windowOrg.x() * rx) * m_frameScale.x();
    m_ty = m_target.top() + (s.viewportOrg.y() - s.windowOrg.y() * ry) * m_frameScale.y();
}

// Each coordinate is clamped by itself, so a far-off point keeps its side of the picture but a
// line to it may change its slope.
QPointF Player::map(double x, double y) const
{
    const QPointF centre = m_target.center();
    return QPointF(std::clamp(x * m_sx + m_tx, centre.x() - m_limit, centre.x() + m_limit),
                   std::clamp(y * m_sy + m_ty, centre.y() - m_limit, centre.y() + m_limit));
}

QRectF Player::mapRect(double left, double top, double right, double bottom) const
{
    // Normalized because a negative scale, or edges given in reverse, would leave a negative width
    // or height.
    return QRectF(map(left, top), map(right, bottom)).normalized();
}

QPolygonF Player::points(const Params &p, qsizetype firstWord, qsizetype count) const
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        polygon.append(map(p.i16(firstWord + 2 * i), p.i16(firstWord + 2 * i + 1)));
    return polygon;
}

void Player::applyClip()
{
    // Qt reads a clip in the transform in force when it is set, so the base transform goes first.
    // The clip replaces the one before it; the narrowing has already been done in the state.
    m_painter.setWorldTransform(m_base);
    if (m_state.clipIsRect)
        m_painter.setClipRect(m_state.clipRect);
    else
        m_painter.setClipRegion(m_state.clipRegion);
}

void Player::intersectClip(const QRectF &rect)
{
    if (m_state.clipIsRect) {
        m_state.clipRect = m_state.clipRect.intersected(rect);
    } else {
        // What is kept is rounded outwards here, so a clip edge inside a pixel does not lose that
        // pixel.
        m_state.clipRegion &= rect.toAlignedRect();
    }
    applyClip();
}

void Player::excludeClip(const QRectF &rect)
{
    if (m_state.clipIsRect) {
        m_state.clipRegion = QRegion(m_state.clipRect.toAlignedRect());
        m_state.clipIsRect = false;
    }
    // The cut is rounded to the nearest unit and not outwards, or shapes cut side by side would
    // each take a strip of their neighbours. From here on the clip stays a region until a clip
    // selection or a restore replaces it.
    m_state.clipRegion -= rect.toRect();
    applyClip();
}

// A clip region replaces the clip. An index that names no region (writers give one for "no
// clip") brings back the whole picture.
void Player::selectClipRegion(quint16 index)
{
    m_state.clipIsRect = true;
    m_state.clipRect = m_target;
    m_state.clipRegion = QRegion();
    // The index is tested here, unlike in selectObject, because a number past the slots has a
    // meaning of its own. The rectangles are mapped now, with the mapping in force at this record;
    // later changes of mapping do not move the clip.
    if (index < m_objects.size()) {
        if (const auto *region = std::get_if<Region>(&m_objects[index])) {
            QRegion area;
            for (const QRect &r : region->rectangles)
                area += mapRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1).toRect();
            m_state.clipIsRect = false;
            m_state.clipRegion = area & m_target.toAlignedRect();
        }
    }
    applyClip();
}

// Negative levels count back from the newest save and positive ones name a save from the oldest.
// With 3 saves, -1 brings back m_saved[2] and leaves two, while 1 brings back m_saved[0] and
// leaves none.
void Player::restore(int level)
{
    const int depth = int(m_saved.size());
    // Undoes saves that were counted but not kept, so there is no state to bring back: with 5
    // ignored, level -2 leaves 3 and the current state goes on.
    if (level < 0 && -level <= m_savesIgnored) {
        m_savesIgnored += level;
        return;
    }
    // A relative level counts the ignored saves first; any restore below them ends them all.
    const int kept = level < 0 ? depth + m_savesIgnored + level : level - 1;
    if (level == 0 || kept < 0 || kept >= depth + m_savesIgnored)
        return;
    // A positive level can also name an ignored save: with 256 kept and 5 ignored, level 259 gives
    // kept = 258 and leaves 2 ignored.
    if (kept >= depth) {
        m_savesIgnored = kept - depth;
        return;
    }
    m_savesIgnored = 0;
    // Copied before the resize destroys the entry. The mapping and the painter's clip are not part
    // of State, so they are derived again below.
    m_state = m_saved[std::size_t(kept)];
    m_saved.resize(std::size_t(kept));
    updateMapping();
    applyClip();
}

// Takes the lowest free slot, which is how a metafile numbers its objects: after slot 1 is
// deleted, the next object created becomes number 1 again. A different choice would make later
// selections pick the wrong object. With no slot free the object is dropped.
void Player::createObject(Object object)
{
    for (Object &slot : m_objects) {
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    }
}

// The index is used as it comes and must be below the slot count. A palette is not taken here,
// since it has a record of its own, and a free slot changes nothing.
void Player::selectObject(quint16 index)
{
    const Object &object = m_objects[index];
    if (const auto *pen = std::get_if<Pen>(&object))
        m_state.pen = *pen;
    else if (const auto *brush = std::get_if<Brush>(&object))
        m_state.brush = *brush;
    else if (const auto *font = std::get_if<Font>(&object))
        m_state.font = *font;
    else if (std::holds_alternative<Region>(object))
        selectClipRegion(index);
}

QPen Player::qtPen(QColor colour) const
{
    const Pen &pen = m_state.pen;
    const int style = pen.style & 0x0F;
    if (style == PsNull)
        return Qt::NoPen;
    // A pen is never thinner than a device pixel; a zero width is one picture pixel.
    const double minimum = 1 / m_deviceScale;
    const double maximum = 4 * std::max(m_target.width(), m_target.height());
    // std::clamp needs its lower bound not above the upper one, which a tiny target on a coarse
    // device could break; hence the second std::max.
    const double width = std::clamp(pen.width == 0 ? m_framePixels : std::abs(pen.width * m_sx), minimum,
                                    std::max(minimum, maximum));
    QPen qpen(colour, width);
    qpen.setCapStyle((pen.style & 0x0F00) == 0x0100 ? Qt::SquareCap
                     : (pen.style & 0x0F00) == 0x0200 ? Qt::FlatCap : Qt::RoundCap);
    qpen.setJoinStyle((pen.style & 0xF000) == 0x1000 ? Qt::BevelJoin
                      : (pen.style & 0xF000) == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
    // Styled lines exist only for pens at most a picture pixel wide; their dashes are
    // counted in picture pixels.
    if (style >= PsDash && style <= PsDashDotDot && width <= 1.5 * std::max(m_framePixels, minimum)) {
        static const QList<qreal> patterns[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
        QList<qreal> pattern = patterns[style - PsDash];
        for (qreal &length : pattern)
            length *= std::max(m_framePixels, minimum) / width;
        // Round or square caps would lengthen the dashes and close the short gaps.
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setDashPattern(pattern);
    }
    return qpen;
}

QBrush Player::qtBrush(QColor colour) const
{
    const Brush &brush = m_state.brush;
    switch (brush.style) {
    case BsSolid:
        return QBrush(colour);
    case BsHatched: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        QBrush qbrush(colour, hatches[std::clamp(brush.hatch, 0, 5)]);
        // Makes one dot of the hatch a picture pixel, but at least a device pixel: with
        // m_framePixels 0.5 and a device scale of 4, max(1, 2) / 4 = 0.5 painter units, or two
        // device pixels.
        const double scale = std::max(1.0, m_framePixels * m_deviceScale) / m_deviceScale;
        qbrush.setTransform(QTransform::fromScale(scale, scale));
        return qbrush;
    }
    case BsPattern: {
        if (brush.pattern.isNull())
            return Qt::NoBrush;
        QBrush qbrush(brush.pattern);
        // The pattern starts at the picture's corner and one of its pixels covers one picture
        // pixel, so the tiles stay in place when the picture is drawn elsewhere or larger.
        qbrush.setTransform(QTransform::fromTranslate(m_target.left(), m_target.top())
                                .scale(m_framePixels, m_framePixels));
        return qbrush;
    }
    default:
        return Qt::NoBrush;
    }
}

// Sets the pen, brush and raster operation of a shape; false when it draws nothing.
bool Player::beginShape(bool withPen, bool withBrush)
{
    // Local copies, so that the operation changes the colours of this shape and not the selected
    // pen and brush.
    QColor penColour = m_state.pen.colour;
    QColor brushColour = m_state.brush.colour;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_state.rop2) {
    case R2Nop:
        return false;
    case R2Black:
        penColour = brushColour = Qt::black;
        break;
    case R2White:
        penColour = brushColour = Qt::white;
        break;
    case R2NotCopyPen:
        // Inverts red, green and blue, so red becomes cyan. The alpha bits are inverted too, but
        // QColor ignores them here and stays opaque.
        penColour = QColor(~penColour.rgb());
        brushColour = QColor(~brushColour.rgb());
        break;
    case R2Not:
        // Engines without raster operations cannot invert the page; black is what inverting a
        // white page would give. The next three operations fall back to plain drawing.
        if (m_rasterOps)
            mode = QPainter::RasterOp_NotDestination;
        else
            penColour = brushColour = Qt::black;
        break;
    case R2XorPen:
        if (m_rasterOps)
            mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case R2MaskPen:
        if (m_rasterOps)
            mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case R2MergePen:
        if (m_rasterOps)
            mode = QPainter::RasterOp_SourceOrDestination;
        break;
    default:
        break;
    }
    m_painter.setPen(withPen ? qtPen(penColour) : QPen(Qt::NoPen));
    m_painter.setBrush(withBrush ? qtBrush(brushColour) : QBrush(Qt::NoBrush));
    // Decides whether the gaps of dashed lines and hatches are filled with the background colour
    // or show what lies below.
    m_painter.setBackgroundMode(m_state.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(m_state.backgroundColour);
    m_painter.setCompositionMode(mode);
    return true;
}

// Must follow each beginShape that gave true: text backgrounds and pixels are filled without
// setting a mode, and would otherwise use the last shape's raster operation.
void Player::endShape()
{
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::drawShape(const QPainterPath &path, bool fill)
{
    if (!beginShape(true, fill))
        return;
    m_painter.drawPath(path);
    endShape();
}

// An arc, pie or chord: drawn counterclockwise on the page from the ray through the start
// point to the ray through the end point; both on the same ray make the whole ellipse.
QPainterPath Player::arcPath(const Params &p, int kind) const
{
    // The words hold the arguments in reverse: the end point in 0 and 1, the start point in 2 and
    // 3, then bottom, right, top and left, y before x throughout.
    const QRectF box = mapRect(p.i16(7), p.i16(6), p.i16(5), p.i16(4));
    const QPointF start = map(p.i16(3), p.i16(2));
    const QPointF end = map(p.i16(1), p.i16(0));
    const QPointF centre = box.center();
    const double rx = std::max(box.width() / 2, 1e-9);
    const double ry = std::max(box.height() / 2, 1e-9);
    // y is negated because it grows downwards while Qt's angles run counterclockwise. Dividing by
    // the radii turns the ray into the angle on a circle stretched to the ellipse, which is what
    // arcTo takes.
    const auto angle = [&](QPointF point) {
        return std::atan2(-(point.y() - centre.y()) / ry, (point.x() - centre.x()) / rx) * 180 / M_PI;
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // Keeps the sweep counterclockwise: from 90 to 0 degrees is -90 and becomes 270, and equal
    // angles give 360.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == Pie) {
        path.moveTo(centre);
        // arcTo joins the centre to the start of the arc with a line, and closing the path adds
        // the other side.
        path.arcTo(box, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (kind == Chord)
            path.closeSubpath();
    }
    return path;
}

// The font's character height in logical units. A positive height is the cell height
// (character and internal leading), converted with the family's own proportions.
double Player::emHeight() const
{
    const Font &font = m_state.font;
    if (font.height < 0)
        return -font.height;
    // 12 points are a sixth of an inch. The value is turned from frame units into logical ones,
    // since drawText multiplies the result by m_sy again.
    if (font.height == 0)
        return m_file.unitsPerInch / 6.0 * m_frameScale.y() / std::abs(m_sy);
    const QString family = tk::fontFamily(font.face.isEmpty() ? QStringLiteral("Arial") : font.face);
    // Measured once per family and playback, because the ratio does not depend on the size asked
    // for. If a font of 100 pixels has a cell of 125, the ratio is 0.8 and a cell height of 20
    // gives characters of 16.
    auto found = m_emPerCell.find(family);
    if (found == m_emPerCell.end()) {
        QFont reference(family);
        reference.setPixelSize(100);
        const QFontMetricsF metrics(reference);
        const double cell = metrics.ascent() + metrics.descent();
        found = m_emPerCell.emplace(family, cell > 0 ? 100 / cell : 1.0).first;
    }
    return font.height * found->second;
}

QFont Player::qtFont(double emPixels) const
{
    const Font &font = m_state.font;
    QFont qfont(tk::fontFamily(font.face.isEmpty() ? QStringLiteral("Arial") : font.face));
    const QPaintDevice *device = m_painter.device();
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    // Qt turns points back into pixels with the device's resolution, so the size is divided by it
    // first: 16 at 96 dots per inch is 12 points.
    qfont.setPointSizeF(emPixels * 72 / dpi);
    qfont.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    if (font.width != 0) {
        const double average = QFontMetricsF(qfont, device).averageCharWidth();
        const double wanted = std::abs(font.width * m_sx);
        // The width asks for an average character width, reached by stretching: a natural average
        // of 8 and a wanted 6 give 75 percent. It is measured last, when family, size, weight and
        // slant are set.
        if (average > 0)
            qfont.setStretch(std::clamp(int(std::lround(100 * wanted / average)), 1, 4000));
    }
    return qfont;
}

void Player::drawText(QPointF reference, QByteArrayView bytes, const Params &spacing, qsizetype spacingWord,
                      quint16 options, const QRectF &rectangle)
{
    const bool updateCp = m_state.textAlign & taUpdateCp;
    // With this flag the text goes to the current position and the point in the record is not
    // used.
    if (updateCp)
        reference = m_state.position;
    const QPointF origin = map(reference.x(), reference.y());

    // Filled before the size test, so the rectangle appears even when its text is empty or too
    // small to draw.
    if (options & etoOpaque) {
        m_painter.fillRect(rectangle, m_state.backgroundColour);
    }
    const double em = std::abs(emHeight() * m_sy);
    const double maximum = 4 * std::max(m_target.width(), m_target.height());
    const QString text = decodeText(bytes, m_state.font.charset);
    // The record gives one advance per byte. When a character takes more than one byte the counts
    // differ, and the advances could not be matched to characters, so the font's own are used.
    const bool spaced = spacing.words() >= spacingWord + bytes.size() && text.size() == bytes.size();

    double width = 0;
    QFont font;
    std::optional<QFontMetricsF> metrics;
    // Text under a device pixel high cannot be read: only its advance is counted.
    const bool visible = em * m_deviceScale >= 1 && em <= maximum && !text.isEmpty();
    if (visible) {
        font = qtFont(em);
        metrics.emplace(font, m_painter.device());
    }
    if (spaced) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            width += spacing.i16(spacingWord + i) * std::abs(m_sx);
    } else if (metrics) {
        width = metrics->horizontalAdvance(text);
    }

    if (visible) {
        m_painter.save();
        // Set before the turned frame below, because the rectangle is in base coordinates and does
        // not rotate with the text.
        if (options & etoClipped)
            m_painter.setClipRect(rectangle, Qt::IntersectClip);
        // Puts the reference point at 0, 0 so that alignment is worked out along the line of text.
        // Qt turns clockwise for positive angles and the escapement counterclockwise, so 900
        // becomes -90 degrees.
        QTransform frame = m_base;
        frame.translate(origin.x(), origin.y());
        frame.rotate(-m_state.font.escapement / 10.0);
        m_painter.setWorldTransform(frame);
        const quint16 horizontal = m_state.textAlign & taHorizontal;
        const quint16 vertical = m_state.textAlign & taVertical;
        const double left = horizontal == taCenter ? -width / 2 : horizontal == taRight ? -width : 0;
        // y grows downwards: the baseline lies one ascent below a top reference and one descent
        // above a bottom one.
        const double baseline = vertical == taBaseline ? 0 : vertical == taBottom ? -metrics->descent()
                                                                                   : metrics->ascent();
        if (m_state.opaqueBackground)
            m_painter.fillRect(QRectF(left, baseline - metrics->ascent(), width, metrics->height()),
                               m_state.backgroundColour);
        m_painter.setFont(font);
        m_painter.setPen(m_state.textColour);
        if (spaced) {
            double x = left;
            for (qsizetype i = 0; i < text.size(); ++i) {
                m_painter.drawText(QPointF(x, baseline), QString(text.at(i)));
                x += spacing.i16(spacingWord + i) * std::abs(m_sx);
            }
        } else {
            m_painter.drawText(QPointF(left, baseline), text);
        }
        m_painter.restore();
    }

    if (updateCp) {
        const quint16 horizontal = m_state.textAlign & taHorizontal;
        const double advance = m_sx != 0 ? width / std::abs(m_sx) : 0;
        // The width goes back to logical units, as the position is kept in them. Left-aligned text
        // moves the position on, right-aligned text moves it back, and centred text leaves it.
        if (horizontal == 0)
            m_state.position.rx() = clampCoordinate(m_state.position.x() + advance);
        else if (horizontal == taRight)
            m_state.position.rx() = clampCoordinate(m_state.position.x() - advance);
    }
}

void Player::fillDestination(const QRectF &rect, const QBrush &brush, QPainter::CompositionMode mode)
{
    m_painter.setCompositionMode(mode);
    m_painter.fillRect(rect, brush);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Copies `source` of `image` (or, for the raster operations that take none, the brush or a
// colour) into the logical rectangle, with the common raster operations.
void Player::blit(quint32 rop, const QRectF &logical, const QImage &image, QRectF source)
{
    // The corners are mapped one by one and kept, because their order tells whether the image has
    // to be mirrored; the normalized rectangle no longer shows it.
    const QPointF a = map(logical.left(), logical.top());
    const QPointF b = map(logical.right(), logical.bottom());
    const QRectF destination = QRectF(a, b).normalized();
    if (destination.isEmpty())
        return;
    // The third byte names the operation: 0x00CC0020 gives 0xCC, a plain copy. Operations that
    // need no source are done and return before the image is looked at, so they work with a null
    // image. Those not listed draw nothing.
    const int operation = int((rop >> 16) & 0xFF);
    switch (operation) {
    case 0x00:
        fillDestination(destination, Qt::black, QPainter::CompositionMode_SourceOver);
        return;
    case 0xFF:
        fillDestination(destination, Qt::white, QPainter::CompositionMode_SourceOver);
        return;
    case 0xF0:
        fillDestination(destination, qtBrush(m_state.brush.colour), QPainter::CompositionMode_SourceOver);
        return;
    case 0x5A:
        fillDestination(destination, qtBrush(m_state.brush.colour),
                        m_rasterOps ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
        return;
    case 0x55:
        if (m_rasterOps)
            fillDestination(destination, Qt::white, QPainter::RasterOp_NotDestination);
        return;
    case 0xCC: case 0x33: case 0x88: case 0xEE: case 0x66:
        break;
    default:
        return;
    }
    source = source.intersected(QRectF(image.rect()));
    if (image.isNull() || source.isEmpty())
        return;
    QImage part = image.copy(source.toAlignedRect());
    if (operation == 0x33)
        part.invertPixels();
    // A negative extent or a flipped axis swaps the mapped corners; the destination is already
    // normalized, so the pixels have to be turned instead.
    part = part.mirrored(a.x() > b.x(), a.y() > b.y());

    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // The blend modes stand in where bitwise operations are missing. For channels of 0 and 255
    // they give the same result: multiply acts as AND, lighten as OR and difference as XOR, which
    // covers black-and-white masks.
    if (operation == 0x88)
        mode = m_rasterOps ? QPainter::RasterOp_SourceAndDestination
            : m_blendModes ? QPainter::CompositionMode_Multiply : mode;
    else if (operation == 0xEE)
        mode = m_rasterOps ? QPainter::RasterOp_SourceOrDestination
            : m_blendModes ? QPainter::CompositionMode_Lighten : mode;
    else if (operation == 0x66)
        mode = m_rasterOps ? QPainter::RasterOp_SourceXorDestination
            : m_blendModes ? QPainter::CompositionMode_Difference : mode;
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(destination, part);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A blit whose source is the bitmap at byte `dibAt`. Old bottom-up bitmaps of STRETCHDIB
// count their source rectangle from the bottom row.
void Player::blitDib(const Params &p, quint32 rop, const QRectF &logical, QRectF source, qsizetype dibAt,
                     bool paletteIndexes, bool bottomUpOrigin)
{
    const Params dib = p.from(dibAt);
    const auto layout = dibLayout(dib, paletteIndexes);
    if (!layout)
        return;
    const QImage image = decodeDib(dib, *layout, m_state.palette.colours);
    if (bottomUpOrigin && !layout->topDown)
        source.moveTop(layout->height - source.top() - source.height());
    blit(rop, logical, image, source);
}

// Runs one record. Parameters mostly stand in reverse order of the drawing call, so y comes before
// x and the last argument is word 0. Functions without a case are passed over.
bool Player::play(const Record &record)
{
    const Params p(m_file.bytes, record);
    State &s = m_state;
    switch (record.function) {
    case SaveDc:
        if (int(m_saved.size()) >= maxSaveLevels)
            ++m_savesIgnored;
        else
            m_saved.push_back(s);
        break;
    case RestoreDc:
        restore(p.i16(0));
        break;
    case SetMapMode:
        // A mode outside the range keeps the old one, as updateMapping would treat it as MmText.
        if (p.u16(0) >= MmText && p.u16(0) <= MmAnisotropic) {
            s.mapMode = p.u16(0);
            updateMapping();
        }
        break;
    case SetWindowOrg:
        s.windowOrg = QPointF(p.i16(1), p.i16(0));
        updateMapping();
        break;
    case SetWindowExt:
    case SetViewportExt:
        if (p.i16(0) != 0 && p.i16(1) != 0) {
            (record.function == SetWindowExt ? s.windowExt : s.viewportExt) = QPointF(p.i16(1), p.i16(0));
            updateMapping();
        }
        break;
    case SetViewportOrg:
        s.viewportOrg = QPointF(p.i16(1), p.i16(0));
        updateMapping();
        break;
    case OffsetWindowOrg:
    case OffsetViewportOrg: {
        QPointF &origin = record.function == OffsetWindowOrg ? s.windowOrg : s.viewportOrg;
        origin = QPointF(clampCoordinate(origin.x() + p.i16(1)), clampCoordinate(origin.y() + p.i16(0)));
        updateMapping();
        break;
    }
    case ScaleWindowExt:
    case ScaleViewportExt: {
        QPointF &extent = record.function == ScaleWindowExt ? s.windowExt : s.viewportExt;
        const int xNum = p.i16(3), xDenom = p.i16(2), yNum = p.i16(1), yDenom = p.i16(0);
        if (xDenom == 0 || yDenom == 0)
            break;
        // Extents are whole numbers: 100 * 3 / 7 becomes 42. If either axis would come to 0, both
        // keep their old values.
        const double x = clampCoordinate(std::trunc(extent.x() * xNum / xDenom));
        const double y = clampCoordinate(std::trunc(extent.y() * yNum / yDenom));
        if (x != 0 && y != 0) {
            extent = QPointF(x, y);
            updateMapping();
        }
        break;
    }
    case SetBkMode:
        s.opaqueBackground = p.u16(0) == 2;
        break;
    case SetBkColor:
        s.backgroundColour = colourRef(p, 0);
        break;
    case SetTextColor:
        s.textColour = colourRef(p, 0);
        break;
    case SetTextAlign:
        s.textAlign = p.u16(0);
        break;
    case SetRop2:
        s.rop2 = p.u16(0);
        break;
    case SetPolyFillMode:
        s.winding = p.u16(0) == 2;
        break;

    case CreatePenIndirect:
        // The width is stored as a point, and its y in word 2 is not used; the colour follows in
        // words 3 and 4.
        createObject(Pen{p.u16(0), p.i16(1), colourRef(p, 3)});
        break;
    case CreateBrushIndirect:
        // Pattern brushes come from their own records; another style here draws nothing.
        createObject(Brush{p.u16(0) == BsSolid || p.u16(0) == BsHatched ? int(p.u16(0)) : int(BsNull),
                           colourRef(p, 1), p.u16(3), QImage()});
        break;
    case DibCreatePatternBrush: {
        const Params dib = p.from(4);
        const auto layout = dibLayout(dib, p.u16(1) == 1);
        // The object is created even when the bitmap cannot be decoded, or the numbers of later
        // objects would shift.
        QImage pattern = layout ? decodeDib(dib, *layout, s.palette.colours) : QImage();
        createObject(Brush{BsPattern, Qt::black, 0, std::move(pattern)});
        break;
    }
    case CreateFontIndirect: {
        Font font{p.i16(0), p.i16(1), p.i16(2), p.i16(4), p.byte(10) != 0, p.byte(11) != 0, p.byte(12) != 0,
                  p.byte(13), QString()};
        QByteArray face;
        // The face name starts at byte 18 and ends at a zero, after 32 bytes or with the record,
        // whichever comes first.
        for (qsizetype i = 18; i < std::min<qsizetype>(p.size(), 18 + 32) && p.byte(i) != 0; ++i)
            face.append(char(p.byte(i)));
        font.face = decodeText(face, 0);
        createObject(std::move(font));
        break;
    }
    case CreatePalette: {
        Palette palette;
        for (int i = 0; i < p.u16(1); ++i)
            palette.colours.append(qRgb(p.byte(4 + 4 * i), p.byte(5 + 4 * i), p.byte(6 + 4 * i)));
        createObject(std::move(palette));
        break;
    }
    case CreateRegion: {
        Region region;
        // Each scan: its count of edges, top, bottom, the left and right edges, the count again.
        const int scans = p.i16(5);
        qsizetype word = 11;
        for (int i = 0; i < scans && word + 3 <= p.words() && region.rectangles.size() < maxRegionRectangles; ++i) {
            const int edges = p.u16(word);
            const int top = p.i16(word + 1);
            const int bottom = p.i16(word + 2);
            // A scan with 2 edges takes 3 + 2 + 1 = 6 words. One that does not fit ends the
            // region, and the scans before it are kept.
            if (word + 3 + edges + 1 > p.words())
                break;
            for (int e = 0; e + 1 < edges; e += 2)
                region.rectangles.append(QRect(QPoint(p.i16(word + 3 + e), top),
                                               QPoint(p.i16(word + 4 + e) - 1, bottom - 1)));
            word += 3 + edges + 1;
        }
        createObject(std::move(region));
        break;
    }
    case CreatePatternBrush: case CreateBitmap: case CreateBitmapIndirect: case CreateBrush:
        createObject(Unsupported{});
        break;
    case SelectObject:
        selectObject(p.u16(0));
        break;
    case SelectPalette:
        if (const auto *palette = std::get_if<Palette>(&m_objects[p.u16(0)]))
            s.palette = *palette;
        break;
    case SetPalEntries: {
        const int start = p.u16(0);
        // Stops at the end of the selected palette, so entries past it are dropped and the palette
        // does not grow.
        for (int i = 0; i < p.u16(1) && start + i < s.palette.colours.size(); ++i)
            s.palette.colours[start + i] = qRgb(p.byte(4 + 4 * i), p.byte(5 + 4 * i), p.byte(6 + 4 * i));
        break;
    }
    case DeleteObject:
        m_objects[p.u16(0)] = std::monostate();
        break;

    case IntersectClipRect:
        intersectClip(mapRect(p.i16(3), p.i16(2), p.i16(1), p.i16(0)));
        break;
    case ExcludeClipRect:
        excludeClip(mapRect(p.i16(3), p.i16(2), p.i16(1), p.i16(0)));
        break;
    case SelectClipRegion:
        selectClipRegion(p.u16(0));
        break;
    case OffsetClipRegion: {
        // An offset is a distance, so it is scaled but the origin is left out.
        const QPointF offset(p.i16(1) * m_sx, p.i16(0) * m_sy);
        s.clipRect.translate(offset);
        s.clipRegion.translate(offset.toPoint());
        applyClip();
        break;
    }

    case MoveTo:
        s.position = QPointF(p.i16(1), p.i16(0));
        break;
    case LineTo: {
        const QPointF to(p.i16(1), p.i16(0));
        QPainterPath path(map(s.position.x(), s.position.y()));
        path.lineTo(map(to.x(), to.y()));
        drawShape(path, false);
        // The position moves even when the raster operation draws nothing, since the next line
        // starts from it.
        s.position = to;
        break;
    }
    case Polyline:
        if (beginShape(true, false)) {
            m_painter.drawPolyline(points(p, 1, p.u16(0)));
            endShape();
        }
        break;
    case Polygon:
        if (beginShape(true, true)) {
            m_painter.drawPolygon(points(p, 1, p.u16(0)), s.winding ? Qt::WindingFill : Qt::OddEvenFill);
            endShape();
        }
        break;
    case PolyPolygon: {
        const int polygons = p.u16(0);
        QPainterPath path;
        path.setFillRule(s.winding ? Qt::WindingFill : Qt::OddEvenFill);
        // The point counts come first, then the points of all polygons in a row. With polygons of
        // 4 and 3 points the counts are words 1 and 2 and the points start at words 3 and 11. One
        // path holds them all, so the fill rule can make a polygon inside another a hole.
        qsizetype word = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            const int count = p.u16(1 + i);
            const QPolygonF polygon = points(p, word, count);
            if (!polygon.isEmpty()) {
                path.addPolygon(polygon);
                path.closeSubpath();
            }
            word += 2 * count;
        }
        drawShape(path, true);
        break;
    }
    case Rectangle: {
        QPainterPath path;
        path.addRect(mapRect(p.i16(3), p.i16(2), p.i16(1), p.i16(0)));
        drawShape(path, true);
        break;
    }
    case RoundRect: {
        QPainterPath path;
        // The record gives the full width and height of the corner ellipse, and Qt takes its
        // radii, hence the halves.
        path.addRoundedRect(mapRect(p.i16(5), p.i16(4), p.i16(3), p.i16(2)), std::abs(p.i16(1) * m_sx) / 2,
                            std::abs(p.i16(0) * m_sy) / 2);
        drawShape(path, true);
        break;
    }
    case Ellipse: {
        QPainterPath path;
        path.addEllipse(mapRect(p.i16(3), p.i16(2), p.i16(1), p.i16(0)));
        drawShape(path, true);
        break;
    }
    case Arc: case Pie: case Chord:
        drawShape(arcPath(p, record.function), record.function != Arc);
        break;
    case SetPixel: {
        const QPointF at = map(p.i16(3), p.i16(2));
        // A picture pixel, but at least a device pixel, or points would vanish when the picture is
        // drawn small.
        const double side = std::max(m_framePixels, 1 / m_deviceScale);
        m_painter.fillRect(QRectF(at, QSizeF(side, side)), colourRef(p, 0));
        break;
    }

    case TextOut: {
        const int length = p.i16(0);
        // The text is padded to a word and the point follows it: 5 bytes take 3 words, so y is
        // word 4 and x is word 5.
        const qsizetype after = 1 + (length + 1) / 2;
        drawText(QPointF(p.i16(after + 1), p.i16(after)),
                 QByteArrayView(reinterpret_cast<const char *>(p.data()) + 2, length), Params(nullptr, 0), 0, 0,
                 QRectF());
        break;
    }
    case ExtTextOut: {
        const int length = p.i16(2);
        const quint16 options = p.u16(3);
        const bool withRectangle = options & (etoOpaque | etoClipped);
        // The rectangle's four words are there only with one of the two options, and stand as
        // left, top, right, bottom. With it, 5 bytes of text start at word 8 and the advances at 8
        // + 3 = 11.
        const qsizetype textWord = withRectangle ? 8 : 4;
        const QRectF rectangle = withRectangle ? mapRect(p.i16(4), p.i16(5), p.i16(6), p.i16(7)) : QRectF();
        drawText(QPointF(p.i16(1), p.i16(0)),
                 QByteArrayView(reinterpret_cast<const char *>(p.data()) + 2 * textWord, length), p,
                 textWord + (length + 1) / 2, options, rectangle);
        break;
    }

    case PatBlt:
        blit(p.u32(0), QRectF(QPointF(p.i16(5), p.i16(4)), QSizeF(p.i16(3), p.i16(2))), QImage(), QRectF());
        break;
    case StretchDib:
        blitDib(p, p.u32(0), QRectF(QPointF(p.i16(10), p.i16(9)), QSizeF(p.i16(8), p.i16(7))),
                QRectF(p.i16(6), p.i16(5), p.i16(4), p.i16(3)), 22, p.u16(2) == 1, true);
        break;
    case SetDibToDev:
        // This record has no raster operation, so a plain copy is given, and no separate source
        // size, so the destination's is used for both.
        blitDib(p, 0x00CC0020, QRectF(QPointF(p.i16(8), p.i16(7)), QSizeF(p.i16(6), p.i16(5))),
                QRectF(p.i16(4), p.i16(3), p.i16(6), p.i16(5)), 18, p.u16(0) == 1, true);
        break;
    case DibStretchBlt:
        // Without a bitmap a spare word stands before the destination, which moves its words up by
        // one. DibStretchBlt, 0x0B41, is such a record at 2 * 11 = 22 parameter bytes; with a
        // bitmap, the bitmap starts at byte 20.
        if (blitWithoutBitmap(record))
            blit(p.u32(0), QRectF(QPointF(p.i16(10), p.i16(9)), QSizeF(p.i16(8), p.i16(7))), QImage(), QRectF());
        else
            blitDib(p, p.u32(0), QRectF(QPointF(p.i16(9), p.i16(8)), QSizeF(p.i16(7), p.i16(6))),
                    QRectF(p.i16(5), p.i16(4), p.i16(3), p.i16(2)), 20, false, false);
        break;
    case DibBitBlt:
        if (blitWithoutBitmap(record))
            blit(p.u32(0), QRectF(QPointF(p.i16(8), p.i16(7)), QSizeF(p.i16(6), p.i16(5))), QImage(), QRectF());
        else
            blitDib(p, p.u32(0), QRectF(QPointF(p.i16(7), p.i16(6)), QSizeF(p.i16(5), p.i16(4))),
                    QRectF(p.i16(3), p.i16(2), p.i16(5), p.i16(4)), 16, false, false);
        break;
    case StretchBlt:
    case BitBlt: {
        const bool stretch = record.function == StretchBlt;
        if (blitWithoutBitmap(record)) {
            const qsizetype at = stretch ? 7 : 5;
            blit(p.u32(0), QRectF(QPointF(p.i16(at + 3), p.i16(at + 2)), QSizeF(p.i16(at + 1), p.i16(at))),
                 QImage(), QRectF());
            break;
        }
        // A monochrome bitmap has no colours of its own and takes the text and background colours
        // in force at this record.
        const QImage image = decodeBitmap16(p.from(stretch ? 20 : 16), s.textColour.rgb(),
                                            s.backgroundColour.rgb());
        if (stretch)
            blit(p.u32(0), QRectF(QPointF(p.i16(9), p.i16(8)), QSizeF(p.i16(7), p.i16(6))), image,
                 QRectF(p.i16(5), p.i16(4), p.i16(3), p.i16(2)));
        else
            blit(p.u32(0), QRectF(QPointF(p.i16(7), p.i16(6)), QSizeF(p.i16(5), p.i16(4))), image,
                 QRectF(p.i16(3), p.i16(2), p.i16(5), p.i16(4)));
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace

// A new Player for each call, so no object, saved state or clip passes from one playback to the
// next.
void playRecords(const Parsed &file, QPainter &painter, const QRectF &target)
{
    Player(file, painter, target).run();
}

} // namespace tk::wmf
