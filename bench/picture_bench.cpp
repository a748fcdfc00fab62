// Decoding a page of 36 photos for 71 × 71 cells, and listing a large folder.
//
// The pictures (36 JPEGs of 6000 × 4000, noisy like photos) and the folder of 100 000 files
// are made on the first run in the temporary folder and reused by later runs.
#include "platform/toolkit/filelisting.h"
#include "platform/toolkit/picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

namespace {

const QSize photoSize(6000, 4000);
const QSize cell(71, 71);
constexpr int pageSize = 36;
constexpr int listedFiles = 100000;

QString benchFolder()
{
    return QDir::temp().filePath("album-picture-bench");
}

// Smooth colour fields with per-pixel noise: JPEG compresses it about as well as a photo.
QImage photoLike(int seed)
{
    QImage image(photoSize, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 25) - 12;
            const int r = int(128 + 100 * std::sin((x + seed * 300) / 700.0)) + noise;
            const int g = int(128 + 100 * std::cos((y + seed * 200) / 500.0)) + noise;
            const int b = int(128 + 60 * std::sin((x + y) / 900.0)) + noise;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

const QStringList &photos()
{
    static const QStringList paths = [] {
        const QDir folder(benchFolder() + "/photos");
        folder.mkpath(".");
        QStringList made;
        for (int i = 0; i < pageSize; ++i) {
            const QString path = folder.filePath(QString("photo%1.jpg").arg(i + 1));
            if (!QFileInfo(path).isFile() || QImageReader(path).size() != photoSize) {
                QImageWriter writer(path, "JPEG");
                writer.setQuality(90);
                if (!writer.write(photoLike(i)))
                    qFatal("cannot write %s", qPrintable(path));
            }
            made << path;
        }
        return made;
    }();
    return paths;
}

QString largeFolder()
{
    static const QString path = [] {
        const QDir folder(benchFolder() + "/listing");
        folder.mkpath(".");
        const QString done = folder.filePath(".complete");
        if (!QFileInfo::exists(done)) {
            // Mostly pictures, some other files, as a camera folder holds.
            for (int i = 0; i < listedFiles; ++i) {
                const QString name = i % 10 == 0 ? QString("notes%1.txt").arg(i) : QString("IMG_%1.jpg").arg(i);
                QFile file(folder.filePath(name));
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot write %s", qPrintable(file.fileName()));
            }
            QFile(done).open(QIODevice::WriteOnly);
        }
        return folder.path();
    }();
    return path;
}

QImage readEighth(const QString &path)
{
    QImageReader reader(path);
    reader.setScaledSize(photoSize / 8);
    return reader.read();
}

void fullDecodeThenScale(benchmark::State &state)
{
    const QStringList &paths = photos();
    for (auto _ : state) {
        for (const QString &path : paths) {
            const QImage cellImage = QImage(path).scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (cellImage.isNull())
                state.SkipWithError("a photo was not decoded");
            benchmark::DoNotOptimize(cellImage);
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void pictureLoadAll(benchmark::State &state)
{
    const QStringList &paths = photos();
    for (auto _ : state) {
        const std::vector<tk::Picture> pictures = tk::Picture::loadAll(paths, cell);
        if (pictures.back().isNull())
            state.SkipWithError("a photo was not decoded");
        benchmark::DoNotOptimize(pictures);
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void readerEighthOneThread(benchmark::State &state)
{
    const QStringList &paths = photos();
    for (auto _ : state) {
        for (const QString &path : paths)
            benchmark::DoNotOptimize(readEighth(path));
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void readerEighthTwoThreads(benchmark::State &state)
{
    const QStringList &paths = photos();
    const auto half = [&](int first) {
        for (int i = first; i < paths.size(); i += 2)
            benchmark::DoNotOptimize(readEighth(paths[i]));
    };
    for (auto _ : state) {
        std::thread other(half, 1);
        half(0);
        other.join();
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void listLargeFolder(benchmark::State &state)
{
    const QString folder = largeFolder();
    for (auto _ : state) {
        const QStringList names = tk::listFiles(folder, "*.bmp;*.jpg;*.gif");
        if (names.size() != listedFiles - listedFiles / 10)
            state.SkipWithError("unexpected number of files listed");
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * listedFiles);
}

// The same listing through QDir, for comparison (it also sorts, though not naturally).
void listLargeFolderWithEntryList(benchmark::State &state)
{
    const QString folder = largeFolder();
    for (auto _ : state) {
        const QStringList names = QDir(folder).entryList({"*.bmp", "*.jpg", "*.gif"}, QDir::Files,
                                                         QDir::Name | QDir::IgnoreCase);
        if (names.size() != listedFiles - listedFiles / 10)
            state.SkipWithError("unexpected number of files listed");
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * listedFiles);
}

BENCHMARK(fullDecodeThenScale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pictureLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readerEighthOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readerEighthTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(listLargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(listLargeFolderWithEntryList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Image format plugins are found through the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
