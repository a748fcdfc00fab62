// Decoding a page of 36 photos for 71 × 71 cells, and listing a large folder.
//
// The pictures (36 JPEGs of 6000 × 4000, noisy like photos) and the folder of 100 000 files
// are made on the first run in the temporary folder and reused by later runs.
#include "bench/benchfiles.h"
#include "platform/toolkit/filelisting.h"
#include "platform/toolkit/picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <thread>

namespace {

// Only fullDecodeThenScale and pictureLoadAll aim at this size; the two readEighth benchmarks stop
// at the reduced decode.
const QSize cell(71, 71);

QImage readEighth(const QString &path)
{
    QImageReader reader(path);
    // Set before read() so that the JPEG decoder can shrink while decoding instead of producing
    // all the pixels first: 6000 × 4000 becomes 750 × 500.
    reader.setScaledSize(benchfiles::PhotoSize / 8);
    return reader.read();
}

void fullDecodeThenScale(benchmark::State &state)
{
    // Fetched before the timed loop, so making the photos on a first run is not measured.
    const QStringList &paths = benchfiles::photos();
    for (auto _ : state) {
        for (const QString &path : paths) {
            // Decodes all 24 million pixels of a photo before reducing them. Ignoring the aspect
            // ratio squeezes the 3:2 photo into the square cell.
            const QImage cellImage = QImage(path).scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Scaling a null image gives a null image, so this one check after both steps also
            // catches a failed decode.
            if (cellImage.isNull())
                state.SkipWithError("a photo was not decoded");
            benchmark::DoNotOptimize(cellImage);
        }
    }
    // An item is one photo, so the reported rate is photos per second: 36 items per iteration.
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void pictureLoadAll(benchmark::State &state)
{
    const QStringList &paths = benchfiles::photos();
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
    const QStringList &paths = benchfiles::photos();
    for (auto _ : state) {
        for (const QString &path : paths)
            benchmark::DoNotOptimize(readEighth(path));
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void readerEighthTwoThreads(benchmark::State &state)
{
    const QStringList &paths = benchfiles::photos();
    // Takes every second photo from first: with 36 paths, half(0) reads 0, 2 … 34 and half(1)
    // reads 1, 3 … 35. The two calls share only the list, which neither changes.
    const auto half = [&](int first) {
        for (int i = first; i < paths.size(); i += 2)
            benchmark::DoNotOptimize(readEighth(paths[i]));
    };
    for (auto _ : state) {
        // The thread is started and joined in each iteration, so its cost is part of the measured
        // time.
        std::thread other(half, 1);
        half(0);
        // The iteration ends only when both halves are done; destroying a std::thread that is
        // still joinable would end the program.
        other.join();
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void listLargeFolder(benchmark::State &state)
{
    const QString folder = benchfiles::largeFolder();
    for (auto _ : state) {
        const QStringList names = tk::listFiles(folder, "*.bmp;*.jpg;*.gif");
        // A tenth of the files is expected to match none of the three patterns: 100 000 − 10 000 =
        // 90 000 names.
        if (names.size() != benchfiles::ListedFiles - benchfiles::ListedFiles / 10)
            state.SkipWithError("unexpected number of files listed");
        benchmark::DoNotOptimize(names);
    }
    // Counts the files in the folder, not the names returned, as the QDir variant does, so their
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

// The same listing through QDir, for comparison (it also sorts, though not naturally).
void listLargeFolderWithEntryList(benchmark::State &state)
{
    const QString folder = benchfiles::largeFolder();
    for (auto _ : state) {
        // A new QDir in each iteration keeps an entry list cached by an earlier one from being
        // reused.
        const QStringList names = QDir(folder).entryList({"*.bmp", "*.jpg", "*.gif"}, QDir::Files,
                                                         QDir::Name | QDir::IgnoreCase);
        if (names.size() != benchfiles::ListedFiles - benchfiles::ListedFiles / 10)
            state.SkipWithError("unexpected number of files listed");
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

BENCHMARK(fullDecodeThenScale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pictureLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readerEighthOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time matters here: the default processor time covers the main thread only and would leave
// out the work of the second one.
BENCHMARK(readerEighthTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(listLargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(listLargeFolderWithEntryList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Image format plugins are found through the application object.
    QCoreApplication app(argc, argv);
    // Removes the benchmark flags it recognises from argv, so it must come before the check for
    // leftover arguments.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
