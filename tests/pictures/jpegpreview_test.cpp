#include "platform/pictures/cellpictures.h"
#include "platform/pictures/jpegpreview.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"
#include "tests/support/jpegpreviews.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>

using testsupport::CameraSegments;
using testsupport::TempFolder;
using testsupport::near;
using tk::Picture;

namespace {

const QSize photoSize(1200, 800);
const QSize thumbnailSize(160, 107);
const QSize cell(91, 68);
const QSize hiDpiCell(182, 136);

// Four quarters of four colours: no turn or mirror leaves them unchanged. The photo and its
// previews use colours of their own, so that a cell tells where its pixels come from.
struct Palette {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};
const Palette photoColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
const Palette thumbnailColours{Qt::cyan, Qt::magenta, Qt::white, QColor(128, 128, 128)};
const Palette largerColours{QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128), QColor(255, 128, 0)};

// Whether `image` covers `cell` with the proportions of the photo, within 2 %.
bool coversInProportion(const QImage &image, const QSize &cell, const QSize &photo)
{
    const double height = double(image.width()) * photo.height() / photo.width();
    return image.width() >= cell.width() && image.height() >= cell.height()
        && std::abs(image.height() - height) <= 0.02 * height;
}

QImage quarters(const QSize &size, const Palette &colours)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, colours.topLeft);
    painter.fillRect(w, 0, size.width() - w, h, colours.topRight);
    painter.fillRect(0, h, w, size.height() - h, colours.bottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, colours.bottomRight);
    return image;
}

// Whether `image` shows the four quarters of `colours` upright.
bool showsQuarters(const QImage &image, const Palette &colours)
{
    if (image.isNull())
        return false;
    const int w = image.width(), h = image.height();
    return near(image.pixel(w / 4, h / 4), colours.topLeft) && near(image.pixel(w * 3 / 4, h / 4), colours.topRight)
        && near(image.pixel(w / 4, h * 3 / 4), colours.bottomLeft)
        && near(image.pixel(w * 3 / 4, h * 3 / 4), colours.bottomRight);
}

// How a camera stores an upright picture for orientations 6 and 8: turned the other way.
QImage storedFor(const QImage &upright, int orientation)
{
    switch (orientation) {
    case 6:
        return upright.transformed(QTransform().rotate(270));
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

QByteArray thumbnailOf(const QSize &size, const Palette &colours = thumbnailColours, int orientation = 1)
{
    return testsupport::encodeJpeg(storedFor(quarters(size, colours), orientation));
}

QByteArray photo(int orientation = 1, bool progressive = false)
{
    return testsupport::encodeJpeg(storedFor(quarters(photoSize, photoColours), orientation), 90, progressive);
}

// Each test has an empty picture cache and a thumbnail folder of its own.
class JpegPreviewTest : public ::testing::Test {
protected:
    JpegPreviewTest() : m_oldCache(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        tk::PictureCache::shared().clear();
    }
    ~JpegPreviewTest() override
    {
        tk::thumbnails::waitForStores();
        tk::PictureCache::shared().clear();
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("photo.jpg"))
    {
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    QString withThumbnail(const QByteArray &thumbnail)
    {
        CameraSegments segments;
        segments.thumbnail = thumbnail;
        return write(testsupport::withCameraSegments(photo(), segments));
    }

    TempFolder cache;
    TempFolder pictures;

private:
    QByteArray m_oldCache;
};

} // namespace

// What the first segments say, in either byte order: the photo's frame, its orientation, and
// every preview with its own frame size, smallest first.
TEST_F(JpegPreviewTest, TheFileHeadNamesThePhotoAndItsPreviews)
{
    for (const bool little : {false, true}) {
        CameraSegments segments;
        segments.littleEndian = little;
        segments.orientation = 6;
        segments.thumbnail = thumbnailOf(thumbnailSize);
        segments.largerPreviews = {thumbnailOf(QSize(480, 320), largerColours), thumbnailOf(QSize(240, 160))};
        const QByteArray file = testsupport::withCameraSegments(photo(), segments);
        const tk::jpeg::FileHead head = tk::jpeg::readHead(file);
        EXPECT_EQ(head.stored, photoSize) << little;
        EXPECT_EQ(head.orientation, 6);
        ASSERT_EQ(head.previews.size(), 3u);
        EXPECT_EQ(head.previews[0].stored, thumbnailSize);
        EXPECT_EQ(head.previews[1].stored, QSize(240, 160));
        EXPECT_EQ(head.previews[2].stored, QSize(480, 320));
        EXPECT_EQ(file.mid(head.previews[0].offset, head.previews[0].length), segments.thumbnail);
        EXPECT_EQ(file.mid(head.previews[2].offset, head.previews[2].length), segments.largerPreviews[0]);
    }
    // A file whose head is cut before the photo's frame tells nothing of it.
    const QByteArray cut = testsupport::withCameraSegments(photo(), CameraSegments{}).left(30);
    EXPECT_FALSE(tk::jpeg::readHead(cut).stored.isValid());
}

// A cell the thumbnail covers is shown from it, and keeps the photo's own size; a larger cell
// (the same cell on a screen of two device pixels per point) is decoded from the photo.
TEST_F(JpegPreviewTest, ThePreviewServesOnlyTheCellsItCovers)
{
    const QString path = withThumbnail(thumbnailOf(thumbnailSize));

    const Picture preview = Picture::loadPreview(path, cell);
    EXPECT_TRUE(showsQuarters(preview.image(), thumbnailColours));
    EXPECT_EQ(preview.size(), photoSize);
    EXPECT_TRUE(coversInProportion(preview.image(), cell, photoSize));
    EXPECT_LE(preview.image().width(), thumbnailSize.width());
    const Picture shown = tk::loadCellPicture(path, cell);
    EXPECT_EQ(shown.image().size(), cell);
    EXPECT_EQ(shown.size(), photoSize);
    EXPECT_TRUE(showsQuarters(shown.image(), thumbnailColours));

    EXPECT_TRUE(Picture::loadPreview(path, hiDpiCell).isNull());
    const Picture sharp = tk::loadCellPicture(path, hiDpiCell);
    EXPECT_EQ(sharp.image().size(), hiDpiCell);
    EXPECT_TRUE(showsQuarters(sharp.image(), photoColours));
}

// The zoom window, printing and the own size decode the photo itself.
TEST_F(JpegPreviewTest, EverythingButCellsComesFromThePhoto)
{
    const QString path = withThumbnail(thumbnailOf(thumbnailSize));
    EXPECT_TRUE(showsQuarters(Picture::load(path, cell).image(), photoColours));
    EXPECT_TRUE(showsQuarters(Picture::load(path).image(), photoColours));
    EXPECT_EQ(Picture::ownSize(path), photoSize);
    const Picture shown = tk::loadCellPicture(path, cell);
    ASSERT_TRUE(showsQuarters(shown.image(), thumbnailColours));
    EXPECT_TRUE(showsQuarters(shown.render(QSize(600, 400)), photoColours));
}

// A thumbnail is written for the desktop from the photo, or from a preview at least as large
// as the thumbnail: never from a smaller one.
TEST_F(JpegPreviewTest, NoDesktopThumbnailFromASmallPreview)
{
    const QString path = withThumbnail(thumbnailOf(thumbnailSize));
    const std::optional<tk::FileState> state = tk::fileState(path);
    ASSERT_TRUE(state);
    ASSERT_TRUE(showsQuarters(tk::loadCellPicture(path, cell).image(), thumbnailColours));
    tk::thumbnails::waitForStores();
    EXPECT_TRUE(tk::thumbnails::find(*state, cell).isNull());

    // The same photo without a preview gets its thumbnail after its decode.
    const QString plain = write(photo(), QStringLiteral("plain.jpg"));
    const std::optional<tk::FileState> plainState = tk::fileState(plain);
    ASSERT_TRUE(plainState);
    ASSERT_TRUE(showsQuarters(tk::loadCellPicture(plain, cell).image(), photoColours));
    tk::thumbnails::waitForStores();
    EXPECT_TRUE(showsQuarters(tk::thumbnails::find(*plainState, cell), photoColours));

    // A preview as large as the largest thumbnail makes one.
    CameraSegments segments;
    segments.thumbnail = thumbnailOf(thumbnailSize);
    segments.largerPreviews = {thumbnailOf(QSize(600, 400), largerColours)};
    const QString large = write(testsupport::withCameraSegments(photo(), segments), QStringLiteral("large.jpg"));
    const std::optional<tk::FileState> largeState = tk::fileState(large);
    ASSERT_TRUE(largeState);
    const QSize largeCell(200, 150);
    ASSERT_TRUE(showsQuarters(tk::loadCellPicture(large, largeCell).image(), largerColours));
    tk::thumbnails::waitForStores();
    const QImage thumbnail = tk::thumbnails::find(*largeState, largeCell);
    EXPECT_TRUE(showsQuarters(thumbnail, largerColours));
    EXPECT_EQ(thumbnail.width(), 256);
    EXPECT_NEAR(thumbnail.height(), 171, 1);
}

// A photo stored turned (orientations 6 and 8) has a thumbnail stored the same way: both
// come out upright, and the cell's coverage is judged upright.
TEST_F(JpegPreviewTest, ThePhotosOrientationTurnsThePreview)
{
    for (const int orientation : {6, 8}) {
        CameraSegments segments;
        segments.orientation = orientation;
        segments.thumbnail = thumbnailOf(thumbnailSize, thumbnailColours, orientation);
        const QString path = write(testsupport::withCameraSegments(photo(orientation), segments));
        const Picture preview = Picture::loadPreview(path, cell);
        EXPECT_TRUE(showsQuarters(preview.image(), thumbnailColours)) << orientation;
        EXPECT_TRUE(coversInProportion(preview.image(), cell, photoSize)) << orientation;
        EXPECT_EQ(preview.size(), photoSize) << orientation;
        // The thumbnail is stored 107 × 160: it covers a cell of 100 × 150 only before it is
        // turned upright.
        EXPECT_TRUE(Picture::loadPreview(path, QSize(100, 150)).isNull()) << orientation;
    }
}

// Some cameras write a 4:3 thumbnail of a 3:2 photo with black bands above and below: the
// bands are cut away.
TEST_F(JpegPreviewTest, BlackBandsAroundThePreviewAreCutAway)
{
    QImage banded(160, 120, QImage::Format_RGB32);
    banded.fill(Qt::black);
    QPainter(&banded).drawImage(0, 6, quarters(thumbnailSize, thumbnailColours));
    const QString path = withThumbnail(testsupport::encodeJpeg(banded));

    const QImage image = Picture::loadPreview(path, cell).image();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(coversInProportion(image, cell, photoSize)) << image.width() << " x " << image.height();
    EXPECT_TRUE(showsQuarters(image, thumbnailColours));
    // No black row is left at the top or the bottom.
    EXPECT_FALSE(near(image.pixel(10, 0), Qt::black, 40));
    EXPECT_FALSE(near(image.pixel(10, image.height() - 1), Qt::black, 40));
    EXPECT_TRUE(showsQuarters(tk::loadCellPicture(path, cell).image(), thumbnailColours));
}

// A preview that does not show the photo in its proportions (and has no bands to cut) is
// not used, nor is one whose bands leave too little to cover the cell.
TEST_F(JpegPreviewTest, APreviewOfOtherProportionsIsNotUsed)
{
    struct Case {
        const char *name;
        QImage preview;
    };
    QImage smallBands(160, 120, QImage::Format_RGB32);
    smallBands.fill(Qt::black);
    QPainter(&smallBands).drawImage(0, 27, quarters(QSize(160, 66), thumbnailColours));
    const Case cases[] = {
        {"square", quarters(QSize(160, 160), thumbnailColours)},
        {"4:3 without bands", quarters(QSize(160, 120), thumbnailColours)},
        {"bands leaving a wider picture", smallBands},
    };
    for (const Case &each : cases) {
        const QString path = withThumbnail(testsupport::encodeJpeg(each.preview));
        EXPECT_TRUE(Picture::loadPreview(path, cell).isNull()) << each.name;
        tk::PictureCache::shared().clear();
        EXPECT_TRUE(showsQuarters(tk::loadCellPicture(path, cell).image(), photoColours)) << each.name;
    }
}

// A thumbnail whose offset or length is damaged, or whose stream is, is passed over: the
// cell is decoded from the photo.
TEST_F(JpegPreviewTest, ADamagedPreviewFallsBackToThePhoto)
{
    const QByteArray thumbnail = thumbnailOf(thumbnailSize);
    // Its quantisation table turned into a comment: the decoder cannot start.
    QByteArray garbled = thumbnail;
    const qsizetype tables = garbled.indexOf("\xff\xdb");
    EXPECT_GT(tables, 0);
    garbled[tables + 1] = char(0xfe);
    struct Case {
        const char *name;
        CameraSegments segments;
    };
    const auto damaged = [&](std::optional<quint32> offset, std::optional<quint32> length, QByteArray stream) {
        CameraSegments segments;
        segments.thumbnail = stream;
        segments.thumbnailOffset = offset;
        segments.thumbnailLength = length;
        return segments;
    };
    const Case cases[] = {
        {"length past the segment", damaged(std::nullopt, quint32(thumbnail.size() + 100), thumbnail)},
        {"length past the file", damaged(std::nullopt, 0x7ffffff0u, thumbnail)},
        {"offset past the file", damaged(0x7ffffff0u, std::nullopt, thumbnail)},
        {"offset wrapping round", damaged(0xfffffff0u, 0x20u, thumbnail)},
        {"offset inside the directories", damaged(10, std::nullopt, thumbnail)},
        {"stream cut short", damaged(std::nullopt, quint32(thumbnail.size() / 2), thumbnail)},
        {"stream without its tables", damaged(std::nullopt, std::nullopt, garbled)},
        {"empty stream", damaged(std::nullopt, 0, thumbnail)},
    };
    for (const Case &each : cases) {
        const QString path = write(testsupport::withCameraSegments(photo(), each.segments));
        EXPECT_TRUE(Picture::loadPreview(path, cell).isNull()) << each.name;
        tk::PictureCache::shared().clear();
        EXPECT_TRUE(showsQuarters(tk::loadCellPicture(path, cell).image(), photoColours)) << each.name;
    }
}

// A progressive photo (whose 1/8 decode costs the whole frame's coefficients) is shown from
// its baseline thumbnail all the same.
TEST_F(JpegPreviewTest, AProgressivePhotoUsesItsBaselinePreview)
{
    CameraSegments segments;
    segments.thumbnail = thumbnailOf(thumbnailSize);
    const QString path = write(testsupport::withCameraSegments(photo(1, true), segments));
    const Picture preview = Picture::loadPreview(path, cell);
    EXPECT_TRUE(showsQuarters(preview.image(), thumbnailColours));
    EXPECT_EQ(preview.size(), photoSize);
}

// Where the EXIF thumbnail is too small for the cell, a larger preview of the multi-picture
// segment serves: the smallest one that covers it.
TEST_F(JpegPreviewTest, ALargerMultiPicturePreviewServesWhereTheThumbnailIsTooSmall)
{
    CameraSegments segments;
    segments.thumbnail = thumbnailOf(thumbnailSize);
    segments.largerPreviews = {thumbnailOf(QSize(600, 400), photoColours), thumbnailOf(QSize(240, 160), largerColours)};
    const QString path = write(testsupport::withCameraSegments(photo(), segments));

    EXPECT_TRUE(showsQuarters(Picture::loadPreview(path, cell).image(), thumbnailColours));
    const Picture larger = Picture::loadPreview(path, hiDpiCell);
    EXPECT_TRUE(showsQuarters(larger.image(), largerColours));
    EXPECT_GE(larger.image().width(), hiDpiCell.width());
    EXPECT_GE(larger.image().height(), hiDpiCell.height());
    EXPECT_TRUE(showsQuarters(tk::loadCellPicture(path, hiDpiCell).image(), largerColours));
    // None covers a cell larger still.
    EXPECT_TRUE(Picture::loadPreview(path, QSize(700, 450)).isNull());
}

// Files that are no JPEG, or a JPEG without a preview, give no preview.
TEST_F(JpegPreviewTest, NoPreviewWithoutOne)
{
    const QString bitmap = pictures.filePath(QStringLiteral("a.bmp"));
    ASSERT_TRUE(testsupport::writeImage(bitmap, "BMP", 300, 200));
    EXPECT_TRUE(Picture::loadPreview(bitmap, cell).isNull());
    EXPECT_TRUE(Picture::loadPreview(write(photo()), cell).isNull());
    EXPECT_TRUE(Picture::loadPreview(pictures.filePath(QStringLiteral("missing.jpg")), cell).isNull());
}
