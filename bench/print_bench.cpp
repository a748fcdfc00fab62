// Printing one album page of 36 photos of 6000 × 4000 to a PDF at the printer's own
// resolution (1200 dpi for a PDF), and albums of 1, 10 and 100 such pages to one PDF
// document, next to the reference: the 36 files of one page decoded to about 600 × 600 on two
// threads.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target print_bench
//   build-release/bench/print_bench --benchmark_filter=PrintPage
//   build-release/bench/print_bench --benchmark_filter=ScaledDecode
//   build-release/bench/print_bench --benchmark_filter='PrintAlbum/10$'
//
// Run each benchmark in its own process: peak_rss_MB is the process's peak resident memory. cpu_s is the
// processor time of all threads per iteration, which a busy machine does not inflate.
//
// The printer fixes glibc's mmap threshold when a document begins, so the peak of
// PrintAlbum/100 stays that of PrintAlbum/10 instead of growing with the allocator's fragments.

#include "bench/benchfiles.h"
#include "platform/printer/printdialog.h"
#include "platform/printer/qtprinter.h"
#include "program/printing/travailimpression.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QTemporaryDir *outputDir = nullptr;
QStringList photos;

// The photos are made (on the first run) by a child process, before any thread is started,
// so that their making does not count in this process's peak memory.
void makePhotos()
{
    const pid_t child = fork();
    if (child == 0) {
        benchfiles::photos();
        benchfiles::pagedFolder();
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    photos = benchfiles::photos();
    benchfiles::pagedFolder();
}

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void report(benchmark::State &state, double processorAtStart)
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
    state.counters["cpu_s"] = (processorSeconds() - processorAtStart) / double(state.iterations());
}

void PrintPage(benchmark::State &state)
{
    // The pictures as the album window holds them: decoded at the cells' size.
    const std::vector<tk::Picture> shown = tk::Picture::loadAll(photos, QSize(72, 72));
    PageImprimee page;
    for (int i = 0; i < 36; ++i)
        page.cellules[i] = CelluleImprimee{shown[i], 1079.798, 1079.392, QStringLiteral("photo%1.jpg").arg(i), QString()};
    page.voirRep = 1;
    page.nomRep = benchfiles::photoFolder();

    printer::QtPrinter printer;
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(outputDir->filePath(QStringLiteral("page.pdf")));
    const double processorAtStart = processorSeconds();
    for (auto _ : state) {
        auto dialog = printer::ScriptedPrintDialog::confirming(1);
        printer.startPrint();
        ImprimerPage(printer, dialog, page);
    }
    state.counters["pdf_MB"] = double(QFile(outputDir->filePath(QStringLiteral("page.pdf"))).size()) / (1024 * 1024);
    report(state, processorAtStart);
}
BENCHMARK(PrintPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// An album of pages not on screen, as the print of a range makes them: the pictures are files,
// decoded only when their page is printed. The pages are those of the paged folder (hard links
// to the 36 photos under 720 names), taken again from the first after its 20 pages.
void PrintAlbum(benchmark::State &state)
{
    const QString folder = benchfiles::pagedFolder();
    const AlbumImprime album{int(state.range(0)), 0, [&folder](int page) {
                                 PageImprimee imprimee;
                                 for (int i = 0; i < benchfiles::PageSize; ++i) {
                                     const int numero = (page % benchfiles::PagedPages) * benchfiles::PageSize + i + 1;
                                     const QString nom = QStringLiteral("photo%1.jpg").arg(numero, 3, 10, QLatin1Char('0'));
                                     imprimee.cellules[i] = CelluleImprimee{tk::Picture(), 1079.798, 1079.392, nom,
                                                                            folder + QLatin1Char('/') + nom};
                                 }
                                 imprimee.voirRep = 1;
                                 imprimee.nomRep = folder;
                                 return imprimee;
                             }};
    printer::QtPrinter printer;
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(outputDir->filePath(QStringLiteral("album.pdf")));
    const double processorAtStart = processorSeconds();
    for (auto _ : state) {
        auto dialog = printer::ScriptedPrintDialog::confirming(1, 1, 0);
        printer.startPrint();
        ImprimerAlbum(printer, dialog, album);
    }
    state.counters["pdf_MB"] = double(QFile(outputDir->filePath(QStringLiteral("album.pdf"))).size()) / (1024 * 1024);
    report(state, processorAtStart);
}
BENCHMARK(PrintAlbum)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ScaledDecodeTwoThreads(benchmark::State &state)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    const double processorAtStart = processorSeconds();
    for (auto _ : state) {
        const QList<QImage> images = QtConcurrent::blockingMapped(&pool, photos, [](const QString &path) {
            QImageReader reader(path);
            reader.setScaledSize(QSize(600, 600));
            return reader.read();
        });
        benchmark::DoNotOptimize(images);
    }
    report(state, processorAtStart);
}
BENCHMARK(ScaledDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir dir;
    outputDir = &dir;
    makePhotos();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
