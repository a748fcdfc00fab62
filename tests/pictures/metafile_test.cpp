/*
 * Builds small WMF files in memory, parses them with Metafile, renders the result into a QImage
 * and judges it by the colours of chosen pixels. The Writer appends records and hands over the
 * bytes; draw() parses and renders them, by default at 100 by 100 pixels, so that one unit of the
 * Writer's default picture is one pixel; colourAt(), near() and ink() read the image. Parameters
 * passed to add() stand in record order, so y comes before x in records such as MoveTo, TextOut
 * and SetWindowExt, and bottom and right before top and left in the shapes. Objects are named by
 * slot, counted from 0 in order of creation, so a select() depends on what was created before it.
 */
#include "platform/pictures/metafile.h"
#include "platform/pictures/metafiletext.h"
#include "tests/support/metafilewriter.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <initializer_list>

using tk::Metafile;
using namespace testsupport::wmf;

namespace {

// Records carry a raster operation as two words, low word first, so the tests split these values:
// 0x00CC0020 is written as 0x0020 and then 0x00CC.
constexpr quint32 srcCopy = 0x00CC0020;
constexpr quint32 srcAnd = 0x008800C6;
constexpr quint32 patCopy = 0x00F00021;
constexpr quint32 blackness = 0x00000042;

// A packed bitmap: `bits` per pixel, rows given top first, written bottom-up. Pixels are
// palette indexes up to 8 bits, 0xRRGGBB colours above.
QByteArray dib(int bits, const std::vector<std::vector<quint32>> &rows, const std::vector<QRgb> &palette = {})
{
    // The width comes from the first row, so there must be at least one row and the others must be
    // at least as long.
    const int width = int(rows.front().size());
    const int height = int(rows.size());
    QByteArray bytes;
    // The fixed 40-byte header. Tests below patch it by byte offset: width at 4, height at 8,
    // compression at 16, image size at 20 and number of colours at 32, so the order and size of
    // these fields must not change.
    put32(bytes, 40);
    put32(bytes, quint32(width));
    put32(bytes, quint32(height));
    put16(bytes, 1);
    put16(bytes, bits);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, quint32(palette.size()));
    put32(bytes, 0);
    // The mask clears the alpha byte that qRgb() sets to 255, because the fourth byte of a palette
    // entry is reserved and stays 0.
    for (QRgb colour : palette)
        put32(bytes, colour & 0xffffff);
    // Rows are padded to a multiple of four bytes. Two pixels of 24 bits are 48 bits: (48 + 31) /
    // 32 * 4 gives 8 bytes, six of colour and two of padding.
    const int stride = (width * bits + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const quint32 value = rows[std::size_t(y)][std::size_t(x)];
            if (bits < 8) {
                // The leftmost pixel takes the highest bits of its byte. With 4 bits a pixel, x =
                // 0 is shifted by 4 and x = 1 by 0; with 1 bit, x = 1 is shifted by 6.
                const int shift = 8 - bits - (x * bits) % 8;
                row[x * bits / 8] = char(quint8(row[x * bits / 8]) | quint8(value << shift));
            } else {
                // Lowest byte first, which turns 0xRRGGBB into the order blue, green, red. With 32
                // bits the fourth byte is the unused top one.
                for (int b = 0; b < bits / 8; ++b)
                    row[x * bits / 8 + b] = char(value >> (8 * b));
            }
        }
        bytes += row;
    }
    return bytes;
}

QImage draw(const QByteArray &bytes, QSize size = QSize(100, 100))
{
    const Metafile metafile = Metafile::parse(bytes);
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value. After a failure the render still runs and the test goes on with whatever image it
    // gives.
    EXPECT_FALSE(metafile.isNull());
    return metafile.render(size);
}

// The tolerance holds for each channel on its own and not for their sum; alpha is not compared.
// Callers that count pixels of thin or blended shapes pass a wider one.
bool near(QRgb actual, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

::testing::AssertionResult colourAt(const QImage &image, int x, int y, QRgb expected)
{
    // QImage::pixel() needs a position inside the image, so callers keep x and y below the size
    // they rendered.
    const QRgb actual = image.pixel(x, y);
    if (near(actual, expected))
        return ::testing::AssertionSuccess();
    // std::hex comes after the coordinates, so these are printed in decimal and the two colours in
    // hexadecimal.
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") " << std::hex << (actual & 0xffffff)
                                         << " instead of " << (expected & 0xffffff);
}

// The smallest rectangle holding every pixel darker than mid-grey.
QRect ink(const QImage &image)
{
    // Starts as a null rectangle, which leaves the other operand unchanged when united with it. An
    // image without ink therefore returns an empty rectangle. Pure blue counts as ink, as its
    // qGray() is 39, while yellow at 215 does not.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb yellow = qRgb(255, 255, 0);

// A red brush selected (slot 0) and the null pen (slot 1).
Writer redFill(Writer writer = Writer())
{
    // Both slots are taken here, so the next object a caller creates lands in slot 2. The null pen
    // keeps an outline from covering the edges that tests sample. The writer comes in by value, so
    // window or map mode records can be placed ahead of these.
    writer.brush(0, red).select(0).pen(5, 0, black).select(1);
    return writer;
}

TEST(Metafile, RecognisesBothHeaders)
{
    EXPECT_TRUE(Metafile::recognise(Writer().bytes()));
    EXPECT_TRUE(Metafile::recognise(Writer::plain().bytes()));
    // The lengths are given explicitly because the data holds zero bytes, at which a plain C
    // string would end.
    EXPECT_FALSE(Metafile::recognise(QByteArray("BM\x10\0\0\0\0\0", 8)));
    // Starts like a plain header, but its size word is 10 where a metafile has 9, and it stops
    // after six bytes.
    EXPECT_FALSE(Metafile::recognise(QByteArray("\1\0\x0a\0\0\3", 6)));
    EXPECT_FALSE(Metafile::recognise(QByteArray()));
}

TEST(Metafile, OwnSizeInTwips)
{
    // At 1440 units per inch a unit is a twip, so the size is the box itself, and its origin of
    // (-100, 50) plays no part. In pixels of 15 twips, 2880 becomes 192 and 720 becomes 48.
    const Metafile placeable = Metafile::parse(Writer(QRect(-100, 50, 2880, 720), 1440).bytes());
    EXPECT_EQ(placeable.sizeTwips(), QSizeF(2880, 720));
    EXPECT_EQ(placeable.sizePixels(), QSize(192, 48));

    // 300 units at 100 per inch are 3 inches, which is 3 * 1440 = 4320 twips.
    const Metafile inches = Metafile::parse(Writer(QRect(0, 0, 300, 150), 100).bytes());
    EXPECT_EQ(inches.sizeTwips(), QSizeF(4320, 2160));

    // Without a placeable header: the first window extent in screen pixels of 15 twips.
    const Metafile plain = Metafile::parse(Writer::plain()
                                               .add(SetWindowOrg, {5, 10})
                                               .add(SetWindowExt, {-300, 400})
                                               .add(SetWindowExt, {10, 10})
                                               .bytes());
    // The extent is given as y = -300, x = 400. The sign is dropped and each unit counts 15 twips:
    // 400 * 15 = 6000 and 300 * 15 = 4500. The later extent of 10 by 10 must not replace it.
    EXPECT_EQ(plain.sizeTwips(), QSizeF(6000, 4500));
    EXPECT_EQ(plain.sizePixels(), QSize(400, 300));

    // With neither a placeable header nor a window extent there is nothing to take a size from, so
    // parsing gives the null metafile.
    EXPECT_TRUE(Metafile::parse(Writer::plain().rectangle(0, 0, 10, 10).bytes()).isNull());
}

TEST(Metafile, RectangleFillsWithTheBrushOnly)
{
    const QImage image = draw(redFill().rectangle(10, 10, 60, 60).bytes());
    EXPECT_TRUE(colourAt(image, 30, 30, red));
    // Two pixels inside the left and bottom edges, so a rectangle that is shifted or shrunk by
    // more than that shows up.
    EXPECT_TRUE(colourAt(image, 12, 58, red));
    EXPECT_TRUE(colourAt(image, 80, 80, white));
    EXPECT_TRUE(colourAt(image, 5, 30, white));
}

TEST(Metafile, PolygonFillModes)
{
    // A five-pointed star drawn in one stroke: its centre is inside twice over.
    const auto star = [](int mode) {
        // Mode 1 is alternate and mode 2 is winding. The points follow their count as x, y pairs:
        // (50, 5), (79, 95), (2, 40), (98, 40), (21, 95).
        return redFill()
            .add(SetPolyFillMode, {mode})
            .add(Polygon, {5, 50, 5, 79, 95, 2, 40, 98, 40, 21, 95})
            .bytes();
    };
    const QImage winding = draw(star(2));
    const QImage alternate = draw(star(1));
    // The outline winds twice round the centre: winding fills because 2 is not zero, alternate
    // leaves it open because 2 is even. The tip at (50, 20) is enclosed once and is filled in both
    // modes.
    EXPECT_TRUE(colourAt(winding, 50, 55, red));
    EXPECT_TRUE(colourAt(alternate, 50, 55, white));
    EXPECT_TRUE(colourAt(alternate, 50, 20, red));
    EXPECT_TRUE(colourAt(winding, 50, 20, red));
}

TEST(Metafile, PolyPolygonCutsAHole)
{
    // Two polygons of four points each: the counts come first, then the points of both in one
    // list. Both squares run the same way round and no fill mode is set, so the hole depends on
    // alternate being the default; winding would count 2 in the middle and fill it.
    const QImage image = draw(redFill()
                                  .add(PolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70,
                                                     70, 30, 70})
                                  .bytes());
    EXPECT_TRUE(colourAt(image, 20, 20, red));
    EXPECT_TRUE(colourAt(image, 50, 50, white));
}

TEST(Metafile, HatchedBrushShowsHatchAndBackground)
{
    // Runs through the hatch styles 0 to 5 of a brush of style 2.
    for (int hatch = 0; hatch < 6; ++hatch) {
        SCOPED_TRACE(hatch);
        const QImage image = draw(Writer()
                                      .colour(SetBkColor, yellow)
                                      .brush(2, blue, hatch)
                                      .select(0)
                                      .pen(5, 0, black)
                                      .select(1)
                                      .rectangle(0, 0, 100, 100)
                                      .bytes());
        int blues = 0;
        int yellows = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x) {
                // near() adds 0 or 1. Of the 3600 pixels looked at, more than 100 must be hatch
                // and more than 100 background, which leaves the exact pattern and its spacing
                // open.
                blues += near(image.pixel(x, y), blue, 60);
                yellows += near(image.pixel(x, y), yellow, 60);
            }
        EXPECT_GT(blues, 100);
        EXPECT_GT(yellows, 100);
    }
}

TEST(Metafile, PenStyles)
{
    struct Row {
        const char *name;
        int style;
        bool solid;
        bool drawn;
    };
    const Row rows[] = {
        {"solid", 0, true, true},   {"dash", 1, false, true},     {"dot", 2, false, true},
        {"dash dot", 3, false, true}, {"null", 5, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // MoveTo and LineTo take y first, so this is a horizontal line along y = 50 from x = 0 to
        // 100.
        const QImage image = draw(Writer().pen(row.style, 0, blue).select(0).add(MoveTo, {50, 0}).add(LineTo, {50, 100}).bytes());
        int on = 0;
        // A line on a unit boundary covers two half rows.
        for (int x = 0; x < 100; ++x)
            on += qBlue(image.pixel(x, 50)) > 200 && qRed(image.pixel(x, 50)) < 180;
        // A pixel counts when blue stays high and red has dropped: half-covered white gives a red
        // of about 128, below the limit of 180, while the white page keeps 255.
        EXPECT_EQ(on > 0, row.drawn) << on;
        // Compared in both directions: a solid line must cover at least 98 of the 100 columns, and
        // a dashed or dotted one must stay below that.
        EXPECT_EQ(on >= 98, row.solid) << on;
    }
}

TEST(Metafile, ThickPenScalesWithThePicture)
{
    const QByteArray bytes = Writer().pen(0, 10, blue).select(0).add(MoveTo, {50, 0}).add(LineTo, {50, 100}).bytes();
    // At twice the size the 10-unit pen becomes 20 pixels wide, from 90 to 110 around y = 100. The
    // samples lie two pixels inside each edge and five pixels outside the lower one.
    const QImage big = draw(bytes, QSize(200, 200));
    EXPECT_TRUE(colourAt(big, 100, 92, blue));
    EXPECT_TRUE(colourAt(big, 100, 108, blue));
    EXPECT_TRUE(colourAt(big, 100, 115, white));
}

TEST(Metafile, EllipsesArcsPiesAndChords)
{
    // The box is given as bottom, right, top, left.
    const QImage ellipse = draw(redFill().add(Ellipse, {100, 100, 0, 0}).bytes());
    EXPECT_TRUE(colourAt(ellipse, 50, 50, red));
    EXPECT_TRUE(colourAt(ellipse, 5, 5, white));

    // From the ray to the right to the ray upwards, counterclockwise: the top right quarter.
    const QImage pie = draw(redFill().add(Pie, {0, 50, 50, 100, 100, 100, 0, 0}).bytes());
    EXPECT_TRUE(colourAt(pie, 70, 30, red));
    EXPECT_TRUE(colourAt(pie, 30, 30, white));
    EXPECT_TRUE(colourAt(pie, 70, 70, white));

    // From the right to the left through the top: the top half, cut by the chord.
    const QImage chord = draw(redFill().add(Chord, {50, 0, 50, 100, 100, 100, 0, 0}).bytes());
    EXPECT_TRUE(colourAt(chord, 50, 25, red));
    EXPECT_TRUE(colourAt(chord, 50, 75, white));

    // Same geometry as the chord, but an arc is open: nothing may be drawn along y = 50. The
    // 4-unit pen is centred on the curve, so at the top it covers y = 0 to 2.
    const QImage arc = draw(Writer().pen(0, 4, blue).select(0).add(Arc, {50, 0, 50, 100, 100, 100, 0, 0}).bytes());
    EXPECT_TRUE(colourAt(arc, 50, 1, blue));
    EXPECT_TRUE(colourAt(arc, 50, 50, white));
    EXPECT_TRUE(colourAt(arc, 50, 99, white));
}

TEST(Metafile, WindowMapsOntoTheTarget)
{
    // A 4:3 window filled entirely fills a 4:3 target; its bottom right quarter stays there.
    const QByteArray bytes = redFill(Writer::plain().add(SetMapMode, {8}).add(SetWindowOrg, {-300, 1000}).add(SetWindowExt, {300, 400}))
                                 .rectangle(1000, -300, 1400, 0)
                                 .brush(0, blue)
                                 .select(2)
                                 .rectangle(1200, -150, 1400, 0)
                                 .bytes();
    // The window starts at (1000, -300) and spans 400 by 300 units, so a pixel is 5 units each
    // way. The blue rectangle from (1200, -150) lands at (40, 30) and reaches the bottom right
    // corner.
    const QImage image = draw(bytes, QSize(80, 60));
    EXPECT_TRUE(colourAt(image, 1, 1, red));
    EXPECT_TRUE(colourAt(image, 78, 1, red));
    EXPECT_TRUE(colourAt(image, 1, 58, red));
    EXPECT_TRUE(colourAt(image, 60, 45, blue));
    EXPECT_TRUE(colourAt(image, 20, 15, red));

    // A window whose y axis goes up: the lower half of its units is the lower half drawn.
    const QImage upward = draw(redFill(Writer::plain().add(SetMapMode, {8}).add(SetWindowOrg, {100, 0}).add(SetWindowExt, {-100, 100}))
                                   .rectangle(0, 0, 100, 50)
                                   .bytes());
    // The origin is y = 100 at the top edge and the extent is -100, so y = 0 lies at the bottom.
    // The rectangle from 0 to 50 therefore covers the pixel rows 50 to 100.
    EXPECT_TRUE(colourAt(upward, 50, 75, red));
    EXPECT_TRUE(colourAt(upward, 50, 25, white));
}

TEST(Metafile, FixedMapModeUsesTheUnitsPerInch)
{
    // One inch in hundredths of a millimetre, y upwards, in a picture of two inches.
    const QImage image = draw(redFill(Writer(QRect(0, 0, 192, 192), 96).add(SetMapMode, {3}))
                                  .rectangle(0, 0, 2540, -2540)
                                  .bytes());
    // 2540 hundredths of a millimetre are one inch, half of the 192 / 96 = 2 inches shown, so the
    // square fills 50 of the 100 pixels each way. Its y is negative because this mode counts
    // upwards from the top edge.
    EXPECT_TRUE(colourAt(image, 25, 25, red));
    EXPECT_TRUE(colourAt(image, 75, 25, white));
    EXPECT_TRUE(colourAt(image, 25, 75, white));
}

TEST(Metafile, SaveAndRestoreTheState)
{
    // Both saves hold the red pen, and blue is selected after them. A red line thus means that a
    // saved state came back, a blue one that the restore did nothing.
    const auto line = [](int restore) {
        return Writer()
            .pen(0, 6, red)
            .pen(0, 6, blue)
            .select(0)
            .add(SaveDc, {})
            .add(SaveDc, {})
            .select(1)
            .add(RestoreDc, {restore})
            .add(MoveTo, {50, 0})
            .add(LineTo, {50, 100})
            .bytes();
    };
    // A negative number counts back from the latest save, a positive one names a save counted from
    // 1: -1 takes the second save and 1 the first.
    EXPECT_TRUE(colourAt(draw(line(-1)), 50, 50, red));
    EXPECT_TRUE(colourAt(draw(line(1)), 50, 50, red));
    // Nothing saved at that depth: the restore is ignored.
    EXPECT_TRUE(colourAt(draw(line(-5)), 50, 50, blue));
}

// Saves past the nesting limit are ignored with the restores that undo them; the drawing
// goes on, and a restore below them reaches the states that were kept. (Each line is drawn
// across the picture at the height given.)
TEST(Metafile, SavesPastTheNestingLimitAreIgnored)
{
    // The numbers pin the limit at 256 kept saves. After -44 there are 300 - 44 = 256 left and the
    // pen must still be blue, so save 257 was not kept; the -1 that follows must bring back red,
    // so save 256 was.
    Writer writer;
    writer.pen(0, 6, red).pen(0, 6, blue).select(0);
    for (int i = 0; i < 300; ++i)
        writer.add(SaveDc, {});
    writer.select(1).add(MoveTo, {20, 0}).add(LineTo, {20, 100});
    // Undoes 44 of the ignored saves: the state stays as it is.
    writer.add(RestoreDc, {-44}).add(MoveTo, {50, 0}).add(LineTo, {50, 100});
    // The last kept save: red again.
    writer.add(RestoreDc, {-1}).add(MoveTo, {80, 0}).add(LineTo, {80, 100});
    const QImage image = draw(writer.bytes());
    EXPECT_TRUE(colourAt(image, 50, 20, blue));
    EXPECT_TRUE(colourAt(image, 50, 50, blue));
    EXPECT_TRUE(colourAt(image, 50, 80, red));

    // An absolute restore to a level among the ignored saves keeps the state too; one to a
    // kept level restores it.
    Writer absolute;
    absolute.pen(0, 6, red).pen(0, 6, blue).select(0);
    for (int i = 0; i < 300; ++i)
        absolute.add(SaveDc, {});
    // Restoring to level 280 leaves 279 saves, of which 279 - 256 = 23 are ignored ones.
    absolute.select(1).add(RestoreDc, {280}).add(MoveTo, {20, 0}).add(LineTo, {20, 100});
    // 24 steps back pass those 23 and reach the last kept save, so the pen becomes red here. A
    // count that still included the levels dropped by the absolute restore would leave it blue.
    absolute.add(RestoreDc, {-24}).add(MoveTo, {50, 0}).add(LineTo, {50, 100});
    absolute.add(RestoreDc, {1}).add(MoveTo, {80, 0}).add(LineTo, {80, 100});
    const QImage restored = draw(absolute.bytes());
    EXPECT_TRUE(colourAt(restored, 50, 20, blue));
    EXPECT_TRUE(colourAt(restored, 50, 50, red));
    EXPECT_TRUE(colourAt(restored, 50, 80, red));
}

// A valid file of a hundred thousand full-size hatched round rectangles would take far more
// than a second to play: playback stops when its time is spent, and the picture shows what
// was drawn so far (the red rectangle at the end is never reached).
TEST(Metafile, PlaybackStopsWhenItsTimeIsSpent)
{
    Writer writer;
    writer.colour(SetBkColor, yellow).brush(2, blue, 5).select(0).pen(0, 1, blue).select(1);
    for (int i = 0; i < 100000; ++i)
        writer.add(RoundRect, {50, 50, 100, 100, 0, 0});
    writer.brush(0, red).select(2).rectangle(0, 0, 100, 100);
    const Metafile metafile = Metafile::parse(writer.bytes(4));
    // Five records come before the loop and three after it. The check shows that parsing kept the
    // whole file, so a missing red rectangle is due to playback; it is fatal because the rest
    // would prove nothing otherwise.
    ASSERT_EQ(metafile.recordCount(), 100000 + 8);
    const QImage image = metafile.render(QSize(400, 400));
    EXPECT_FALSE(near(image.pixel(200, 200), red, 60));
    int drawn = 0;
    // The middle 100 pixels of the centre row. More than half must show hatch or background, so
    // stopping early may not leave the page empty.
    for (int x = 150; x < 250; ++x)
        drawn += near(image.pixel(x, 200), blue, 60) || near(image.pixel(x, 200), yellow, 60);
    EXPECT_GT(drawn, 50);
}

TEST(Metafile, DeletedSlotIsReusedLowestFirst)
{
    // Slot 1 is freed before slot 2, so handing out the most recently freed slot would put the
    // blue brush into slot 2 and select(1) would not find it. The null pen in slot 0 keeps the
    // rectangle without an outline.
    const QByteArray bytes = Writer()
                                 .pen(5, 0, black)   // slot 0
                                 .brush(0, green)    // slot 1
                                 .brush(0, yellow)   // slot 2
                                 .select(0)
                                 .add(DeleteObject, {1})
                                 .add(DeleteObject, {2})
                                 .brush(0, blue)     // slot 1 again
                                 .select(1)
                                 .rectangle(0, 0, 100, 100)
                                 .bytes(3);
    EXPECT_TRUE(colourAt(draw(bytes), 50, 50, blue));
}

TEST(Metafile, ClipRectangles)
{
    // The clip is bottom 100, right 50, top 0, left 0: the left half of the rectangle drawn after
    // it.
    const QImage intersected = draw(redFill().add(IntersectClipRect, {100, 50, 0, 0}).rectangle(0, 0, 100, 100).bytes());
    EXPECT_TRUE(colourAt(intersected, 25, 50, red));
    EXPECT_TRUE(colourAt(intersected, 75, 50, white));

    const QImage excluded = draw(redFill().add(ExcludeClipRect, {75, 75, 25, 25}).rectangle(0, 0, 100, 100).bytes());
    EXPECT_TRUE(colourAt(excluded, 50, 50, white));
    EXPECT_TRUE(colourAt(excluded, 10, 10, red));

    // A region of one scan: the left half.
    const QImage region = draw(redFill()
                                   .add(0x06FF, {0, 6, 0, 0, 30, 1, 2, 0, 0, 50, 100, 2, 0, 100, 0, 50, 2})
                                   .add(SelectClipRegion, {2})
                                   .rectangle(0, 0, 100, 100)
                                   .bytes());
    EXPECT_TRUE(colourAt(region, 25, 50, red));
    EXPECT_TRUE(colourAt(region, 75, 50, white));

    // Selecting no region gives the whole picture back.
    const QImage reset = draw(redFill()
                                  .add(IntersectClipRect, {10, 10, 0, 0})
                                  .add(SelectClipRegion, {7})
                                  .rectangle(0, 0, 100, 100)
                                  .bytes());
    EXPECT_TRUE(colourAt(reset, 50, 50, red));
}

TEST(Metafile, Rop2XorTwiceLeavesThePage)
{
    // Operation 7 is exclusive or. White 0xffffff with red 0xff0000 gives cyan 0x00ffff, and the
    // second pass over the left half turns it back to white.
    const QImage image = draw(redFill().add(SetRop2, {7}).rectangle(0, 0, 50, 100).rectangle(0, 0, 100, 100).bytes());
    EXPECT_TRUE(colourAt(image, 25, 50, white));
    EXPECT_TRUE(colourAt(image, 75, 50, qRgb(0, 255, 255)));
}

TEST(Metafile, BitmapsOfEveryDepth)
{
    // Top left red, top right green, bottom left blue, bottom right white.
    const std::vector<QRgb> palette = {red, green, blue, white};
    // The same picture twice: as palette indexes for 4 and 8 bits, and as direct colours for 24
    // and 32 bits.
    const std::vector<std::vector<quint32>> indexes = {{0, 1}, {2, 3}};
    const std::vector<std::vector<quint32>> colours = {{0xff0000, 0x00ff00}, {0x0000ff, 0xffffff}};
    struct Row {
        int bits;
        QByteArray bitmap;
    };
    const Row rows[] = {
        {1, dib(1, {{0, 1}, {1, 0}}, {red, blue})},
        {4, dib(4, indexes, palette)},
        {8, dib(8, indexes, palette)},
        {24, dib(24, colours)},
        {32, dib(32, colours)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bits);
        // After the raster operation come the colour usage (0 for colours stored in the bitmap),
        // the source height, width, y and x, and then the same four for the target. Each of the 2
        // by 2 pixels grows to 50 by 50, so 25 and 75 are the centres.
        const QImage image = draw(Writer()
                                      .add(StretchDib, {int(srcCopy & 0xffff), int(srcCopy >> 16), 0, 2, 2, 0, 0,
                                                        100, 100, 0, 0},
                                           row.bitmap)
                                      .bytes());
        // One bit a pixel has just two colours, so this row uses a chequered picture of its own,
        // with red on the diagonal.
        if (row.bits == 1) {
            EXPECT_TRUE(colourAt(image, 25, 25, red));
            EXPECT_TRUE(colourAt(image, 75, 25, blue));
            EXPECT_TRUE(colourAt(image, 75, 75, red));
        } else {
            EXPECT_TRUE(colourAt(image, 25, 25, red));
            EXPECT_TRUE(colourAt(image, 75, 25, green));
            EXPECT_TRUE(colourAt(image, 25, 75, blue));
            EXPECT_TRUE(colourAt(image, 75, 75, white));
        }
    }
}

TEST(Metafile, RunLengthBitmaps)
{
    struct Row {
        int bits;
        QByteArray pixels;
    };
    // In the 8-bit data, 01 02 is a run of one pixel of index 2, 00 00 ends the row, 00 03
    // announces three literal pixels padded to an even number of bytes, and 00 01 ends the bitmap.
    // In the 4-bit data, 02 23 is a run of two pixels alternating between 2 and 3. The third
    // literal pixel lies outside the width of 2 and must be dropped.
    const Row rows[] = {
        // Bottom row: blue and white by runs; end of row; top row: three pixels as they are
        // (red, green, and one past the edge); end of the bitmap.
        {8, QByteArray("\x01\x02\x01\x03\x00\x00\x00\x03\x00\x01\x03\x00\x00\x01", 14)},
        {4, QByteArray("\x02\x23\x00\x00\x00\x03\x01\x00\x00\x01", 10)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bits);
        // Keeps the 40-byte header and four palette entries of 4 bytes, and drops the plain pixels
        // that dib() wrote.
        QByteArray bitmap = dib(row.bits, {{0, 1}, {2, 3}}, {red, green, blue, white}).left(40 + 16);
        // Compression 1 is run length with 8 bits and 2 with 4 bits. The image size below fits
        // into the lowest byte, as the data is 14 or 10 bytes long.
        bitmap[16] = char(row.bits == 8 ? 1 : 2);
        bitmap[20] = char(row.pixels.size());
        bitmap += row.pixels;
        const QImage image = draw(Writer()
                                      .add(StretchDib, {int(srcCopy & 0xffff), int(srcCopy >> 16), 0, 2, 2, 0, 0,
                                                        100, 100, 0, 0},
                                           bitmap)
                                      .bytes());
        EXPECT_TRUE(colourAt(image, 25, 25, red));
        EXPECT_TRUE(colourAt(image, 75, 25, green));
        EXPECT_TRUE(colourAt(image, 25, 75, blue));
        EXPECT_TRUE(colourAt(image, 75, 75, white));
    }
}

TEST(Metafile, BitmapColoursFromTheLogicalPalette)
{
    // Logical palette entries store red first, the reverse of the entries in a bitmap, hence the
    // swapped shifts. Blue becomes entry 0 and red entry 1.
    QByteArray entries;
    for (QRgb colour : {blue, red})
        put32(entries, quint32(qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16));
    QByteArray bitmap = dib(8, {{1, 0}}, {});
    // Colours as indexes into the logical palette: the header says two, written as words.
    bitmap[32] = 2;
    // The two index words go between the header and the pixels, where a colour table would
    // otherwise stand.
    QByteArray indexed = bitmap.left(40);
    put16(indexed, 0);
    put16(indexed, 1);
    indexed += bitmap.mid(40);
    // The third word of StretchDib is 1, meaning palette indexes. The left pixel is 1, which leads
    // through the second index word to logical entry 1, red; the right pixel is 0 and leads to
    // blue.
    const QImage image = draw(Writer()
                                  .add(CreatePalette, {0x300, 2}, entries)
                                  .add(SelectPalette, {0})
                                  .add(StretchDib, {int(srcCopy & 0xffff), int(srcCopy >> 16), 1, 1, 2, 0, 0, 100,
                                                    100, 0, 0},
                                       indexed)
                                  .bytes());
    EXPECT_TRUE(colourAt(image, 25, 50, red));
    EXPECT_TRUE(colourAt(image, 75, 50, blue));
}

TEST(Metafile, RasterOperationsOfBlits)
{
    // White makes the operations easy to tell apart over the red page: copying gives white, white
    // AND red gives red, and blackness gives black whatever lies below.
    const QByteArray whiteBitmap = dib(24, std::vector<std::vector<quint32>>(20, std::vector<quint32>(20, 0xffffff)));
    const auto blit = [&](quint32 rop) {
        // The blue brush is selected before the blit so that an operation which wrongly used the
        // brush would show up as blue.
        return redFill()
            .rectangle(0, 0, 100, 100)
            .brush(0, blue)
            .select(2)
            .add(DibBitBlt, {int(rop & 0xffff), int(rop >> 16), 0, 0, 20, 20, 0, 0}, whiteBitmap)
            .bytes();
    };
    EXPECT_TRUE(colourAt(draw(blit(srcCopy)), 10, 10, white));
    EXPECT_TRUE(colourAt(draw(blit(srcAnd)), 10, 10, red));
    EXPECT_TRUE(colourAt(draw(blit(blackness)), 10, 10, black));
    const QImage outside = draw(blit(srcCopy));
    EXPECT_TRUE(colourAt(outside, 50, 50, red));
    // Without a bitmap, the raster operation paints with the brush.
    const QImage pattern = draw(redFill()
                                    .brush(0, blue)
                                    .select(2)
                                    .add(DibBitBlt, {int(patCopy & 0xffff), int(patCopy >> 16), 0, 0, 0, 50, 50, 0, 0})
                                    .bytes());
    EXPECT_TRUE(colourAt(pattern, 25, 25, blue));
    EXPECT_TRUE(colourAt(pattern, 75, 75, white));
}

TEST(Metafile, TextIsDecodedFromTheFontCharacterSet)
{
    // The last two bytes tell Windows-1252 from Latin-1: 0x80 and 0x96 are the euro sign and the
    // dash in the first, but control characters in the second.
    EXPECT_EQ(tk::wmf::decodeText("\xc9t\xe9 \xe0 No\xebl \x80\x96", 0), QString::fromUtf8("Été à Noël €–"));
    EXPECT_EQ(tk::wmf::decodeText("\xc9t\xe9", 1), QString::fromUtf8("Été"));
    EXPECT_EQ(tk::wmf::decodeText("abc", 2), QStringLiteral("abc"));
}

TEST(Metafile, TextDrawsInTheTextColourWithItsAlignment)
{
    const auto text = [](int align) {
        // The text is four bytes packed two to a word, followed by y and x. Both bytes of a word
        // are equal, so their order does not matter. Background mode 1 is transparent, which
        // leaves just the letters on the page.
        return Writer()
            .font(-20)
            .select(0)
            .add(SetBkMode, {1})
            .colour(SetTextColor, blue)
            .add(SetTextAlign, {align})
            .add(TextOut, {4, 0x4d4d, 0x4d4d, 50, 50})
            .bytes();
    };
    const QImage left = draw(text(0x0000));
    const QRect leftInk = ink(left);
    // Fatal, because the comparisons below mean nothing for an empty rectangle.
    ASSERT_FALSE(leftInk.isEmpty());
    EXPECT_GE(leftInk.left(), 49);
    EXPECT_GE(leftInk.top(), 50);
    // 2 aligns right and 0x18 on the baseline, so the ink ends at x = 50 and rises above y = 50.
    // Below, 6 centres and 8 aligns at the bottom. The pixel or so of slack allows for smoothed
    // edges.
    const QRect rightInk = ink(draw(text(0x0002 | 0x0018)));
    EXPECT_LE(rightInk.right(), 51);
    EXPECT_LT(rightInk.top(), 50);
    const QRect centreInk = ink(draw(text(0x0006 | 0x0008)));
    EXPECT_LT(centreInk.left(), 48);
    EXPECT_GT(centreInk.right(), 52);
    EXPECT_LE(centreInk.bottom(), 50);
    // ink() goes by darkness alone and would accept black letters, so the colour is checked
    // separately. One strongly blue pixel is enough, as thin strokes may be blended throughout.
    bool blueInk = false;
    for (int y = leftInk.top(); y <= leftInk.bottom(); ++y)
        for (int x = leftInk.left(); x <= leftInk.right(); ++x)
            blueInk = blueInk || (qBlue(left.pixel(x, y)) > 200 && qRed(left.pixel(x, y)) < 60);
    EXPECT_TRUE(blueInk);
}

TEST(Metafile, EscapementTurnsTheText)
{
    const auto text = [](int escapement) {
        return Writer(QRect(0, 0, 200, 200))
            .font(-20, escapement)
            .select(0)
            .add(SetTextAlign, {0x0018})
            .add(TextOut, {8, 0x4d4d, 0x4d4d, 0x4d4d, 0x4d4d, 150, 20})
            .bytes();
    };
    // Escapement counts tenths of a degree, so 300 is 30°. Picture and image are both 200 wide,
    // which makes a unit a pixel.
    const QRect flat = ink(draw(text(0), QSize(200, 200)));
    const QRect turned = ink(draw(text(300), QSize(200, 200)));
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_LT(flat.height(), 25);
    // Turned 30° counterclockwise: it rises to the right by about half its length.
    EXPECT_GT(turned.height(), flat.width() / 2 - 10);
    // With a flat width of 120, for instance, the turned text must be more than 50 high and its
    // top must lie above 110, as it starts at y = 150 and sin 30° is one half. The width shrinks
    // by cos 30°, about 0.87.
    EXPECT_LT(turned.top(), 150 - flat.width() / 2 + 20);
    EXPECT_LT(turned.width(), flat.width());
}

TEST(Metafile, UpdatedPositionLinesUpTexts)
{
    // Alignment 1 makes text start at the current position and move it on, so the (0, 0) in both
    // TextOut records is ignored and MoveTo sets the start at x = 10, y = 40.
    const QByteArray bytes = Writer(QRect(0, 0, 200, 100))
                                 .font(-20)
                                 .select(0)
                                 .add(SetTextAlign, {0x0001})
                                 .add(MoveTo, {40, 10})
                                 .add(TextOut, {2, 0x4d4d, 0, 0})
                                 .add(TextOut, {2, 0x4d4d, 0, 0})
                                 .bytes();
    const QRect both = ink(draw(bytes, QSize(200, 100)));
    const QRect one = ink(draw(Writer(QRect(0, 0, 200, 100)).font(-20).select(0).add(TextOut, {2, 0x4d4d, 40, 10}).bytes(),
                               QSize(200, 100)));
    // If the position did not move, the second text would cover the first and the width would stay
    // that of one. The 4 pixels allow for the space beside the outer letters.
    EXPECT_GT(both.width(), 2 * one.width() - 4);
}

TEST(Metafile, ExtTextOutOpaqueRectangleAndSpacing)
{
    // The words are y, x, a length of 0, option 2 for an opaque rectangle, and the rectangle as
    // left, top, right, bottom. It must be filled with the background colour although there is no
    // text.
    const QImage opaque = draw(Writer()
                                   .colour(SetBkColor, green)
                                   .add(ExtTextOut, {0, 0, 0, 0x0002, 10, 10, 60, 60})
                                   .bytes());
    EXPECT_TRUE(colourAt(opaque, 30, 30, green));
    EXPECT_TRUE(colourAt(opaque, 80, 80, white));

    // Spaced 40 units apart, the two letters leave a gap between them.
    const QImage spaced = draw(Writer().font(-20).select(0).add(SetBkMode, {1}).add(ExtTextOut, {10, 5, 2, 0, 0x4949, 40, 40}).bytes());
    const QRect spacedInk = ink(spaced);
    EXPECT_GT(spacedInk.width(), 40);
    int gap = 0;
    for (int x = spacedInk.left(); x <= spacedInk.right(); ++x) {
        bool column = false;
        for (int y = spacedInk.top(); y <= spacedInk.bottom(); ++y)
            column = column || qGray(spaced.pixel(x, y)) < 128;
        // Counts columns without ink. The first and last columns of the box hold ink by
        // definition, so whatever is counted lies between the letters.
        gap += !column;
    }
    EXPECT_GT(gap, 20);
}

TEST(Metafile, UnknownRecordsAndEscapesAreSkipped)
{
    // The escape names function 15 and 4 bytes of data, which are the two words after it. The
    // rectangle behind both records must still be drawn.
    const QImage image = draw(redFill().add(Unknown, {1, 2, 3}).add(Escape, {15, 4, 1, 2}).rectangle(0, 0, 100, 100).bytes());
    EXPECT_TRUE(colourAt(image, 50, 50, red));
}

TEST(Metafile, PlaysIntoAPainterWithItsOwnTransformAndClip)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The clip is set before the transform, so it is in image pixels and keeps the upper 40 rows.
    painter.setClipRect(0, 0, 100, 40);
    painter.translate(50, 0);
    painter.scale(0.5, 1);
    painter.setPen(Qt::green);
    // The 100 by 100 target lands on x = 50 to 100 through the painter's own transform. The three
    // samples at the end check the drawn part, the part cut off by the clip, and the half left of
    // the target.
    Metafile::parse(redFill().rectangle(0, 0, 100, 100).bytes()).play(painter, QRectF(0, 0, 100, 100));
    // The painter's own state is left as it was.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.transform().m11(), 0.5);
    // Painting is finished before the pixels are read.
    painter.end();
    EXPECT_TRUE(colourAt(image, 75, 20, red));
    EXPECT_TRUE(colourAt(image, 75, 60, white));
    EXPECT_TRUE(colourAt(image, 25, 20, white));
}

// Damaged and hostile files: each gives the null metafile, or keeps what comes before the
// bad record; none crashes, hangs or takes much memory.
TEST(Metafile, BadInput)
{
    const QByteArray good = redFill().rectangle(0, 0, 50, 100).bytes();
    // Puts the tail between a red left half and a red right half. The left pixel then shows that
    // earlier records were kept, and the right one whether playback got past the tail.
    const auto after = [](const QByteArray &tail, int objects = 8) {
        return redFill().rectangle(0, 0, 50, 100).raw(tail).rectangle(50, 0, 100, 100).bytes(objects);
    };
    // The size in words is passed separately from the parameters, so that it can be false. An
    // honest one is 3 plus the number of parameters: two words of size and one of function.
    const auto record = [](quint32 words, quint16 function, std::initializer_list<int> params) {
        QByteArray bytes;
        put32(bytes, words);
        put16(bytes, function);
        for (int word : params)
            put16(bytes, word);
        return bytes;
    };
    QByteArray nested;
    // A save has no parameters, so it is three words long.
    for (int i = 0; i < 10000; ++i)
        nested += record(3, SaveDc, {});
    QByteArray hugeDib = dib(24, {{0xff0000}});
    // Overwrites width and height with 0x0fffffff each, lowest byte first, while the bitmap still
    // holds the data of a single pixel.
    hugeDib[4] = char(0xff), hugeDib[5] = char(0xff), hugeDib[6] = char(0xff), hugeDib[7] = char(0x0f);
    hugeDib[8] = char(0xff), hugeDib[9] = char(0xff), hugeDib[10] = char(0xff), hugeDib[11] = char(0x0f);
    // The size of this record is correct: the bitmap has 40 + 4 bytes, so it is 3 + 11 + 22 = 36
    // words. What has to be noticed is the size declared inside the bitmap.
    QByteArray dibRecord = record(quint32(3 + 11 + hugeDib.size() / 2), StretchDib,
                                  {int(srcCopy & 0xffff), int(srcCopy >> 16), 0, 1, 1, 0, 0, 100, 100, 0, 0});
    dibRecord += hugeDib;

    // Null: parsing gives the null metafile. LeftHalf: nothing after the bad record is drawn.
    // Whole: the odd records are tolerated and the right half appears too.
    enum Result { Null, LeftHalf, Whole };
    struct Row {
        const char *name;
        QByteArray bytes;
        Result result;
    };
    // Selecting a deleted object counts as harmless: the red brush stays in use although its slot
    // was emptied, so the right half is still red. An index outside the object table ends the
    // picture instead.
    const Row rows[] = {
        {"cut in the header", good.left(30), Null},
        {"cut in the first record", good.left(22 + 18 + 4), Null},
        {"cut in the second rectangle", after({}).left(after({}).size() - 8), LeftHalf},
        {"record size zero", after(record(0, Rectangle, {100, 100, 0, 50})), LeftHalf},
        {"record size past the end", after(record(0x7fffffff, Rectangle, {100, 100, 0, 50})), LeftHalf},
        {"polygon count 65535", after(record(7, Polygon, {0xffff, 0, 0, 100, 100})), LeftHalf},
        {"polypolygon counts past the record", after(record(8, PolyPolygon, {2, 0x8000, 0x8000, 0, 0})), LeftHalf},
        {"object index past the table", after(record(4, SelectObject, {9})), LeftHalf},
        {"object index past the grown table", after(record(4, DeleteObject, {2}), 2), LeftHalf},
        {"select a deleted object", after(record(4, DeleteObject, {0}) + record(4, SelectObject, {0})), Whole},
        {"ten thousand nested saves", after(nested), Whole},
        {"bitmap of a huge declared size", after(dibRecord), LeftHalf},
        {"text length past the record", after(record(6, TextOut, {200, 0x4141, 0, 0})), LeftHalf},
        {"negative text length", after(record(8, ExtTextOut, {0, 0, -3, 0, 0})), LeftHalf},
        {"bad record before any drawing",
         Writer().raw(record(4, SelectObject, {40})).rectangle(0, 0, 100, 100).bytes(), Null},
        {"zero bounding box", Writer(QRect(0, 0, 0, 100)).rectangle(0, 0, 100, 100).bytes(), Null},
        {"negative bounding box", Writer(QRect(100, 100, -50, -50)).rectangle(0, 0, 100, 100).bytes(), Null},
        {"zero units per inch", Writer(QRect(0, 0, 100, 100), 0).rectangle(0, 0, 100, 100).bytes(), Null},
        {"plain without a window", Writer::plain().rectangle(0, 0, 100, 100).bytes(), Null},
        {"plain with an empty window", Writer::plain().add(SetWindowExt, {0, 100}).rectangle(0, 0, 100, 100).bytes(),
         Null},
        {"not a metafile", QByteArray("GIF89a....................................."), Null},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Metafile metafile = Metafile::parse(row.bytes);
        // Fatal, so that a metafile which should have been null, or should not, is never rendered.
        ASSERT_EQ(metafile.isNull(), row.result == Null);
        if (row.result == Null)
            continue;
        const QImage image = metafile.render(QSize(100, 100));
        EXPECT_TRUE(colourAt(image, 25, 50, red));
        // The left half is red for both results that reach this point; the right half alone tells
        // them apart.
        EXPECT_TRUE(colourAt(image, 75, 50, row.result == Whole ? red : white));
    }
}

} // namespace
