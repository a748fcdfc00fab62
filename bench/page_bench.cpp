// One page of the album window showing 36 photos of 6000 × 4000, next to decoding the same
// files in full on two threads and at 1/8 scale on one and two threads; and the album's file
// list filled from a folder of 100 000 files, next to listing that folder alone and through QDir.
//
// The photos and the large folder are made on the first run in the temporary folder
// (album-picture-bench) and reused by later runs. Times are wall-clock; the CPU column is the
// processor time of the whole process (every thread), which a busy machine does not inflate.
#include "bench/benchfiles.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/filelisting.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/picture.h"
#include "platform/toolkit/qtservices.h"
#include "platform/toolkit/scriptedservices.h"
#include "program/album/album.h"
#include "program/album/creation.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <benchmark/benchmark.h>

namespace {

// An album window opened on the photo folder as album creation opens it: shared values set,
// page counters at "0" in a state folder of its own, File1 given the folder and the pattern.
class AlbumOuvert {
public:
    AlbumOuvert()
    {
        qputenv("XDG_STATE_HOME", m_etat.path().toUtf8());
        Donnees::reinitialiser();
        Donnees::NomRepertoire = benchfiles::photoFolder();
        Donnees::NombreImages = benchfiles::PageSize;
        Donnees::NombrePages = Pages::nombrePages(benchfiles::PageSize);
        Fichiers::reinitialiserCompteurs();
        m_forms.registerWindow<Album>(QStringLiteral("Album"));
    }

    ~AlbumOuvert() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    AlbumOuvert(const AlbumOuvert &) = delete;
    AlbumOuvert &operator=(const AlbumOuvert &) = delete;

    Album &charger()
    {
        Album &album = m_forms.load<Album>(QStringLiteral("Album"));
        album.File1->setPath(benchfiles::photoFolder());
        album.File1->setPattern(MotifTousLesFichiersImages);
        album.num_p->setCaption(QString::number(Donnees::NombrePages));
        return album;
    }

    void decharger() { m_forms.unload(QStringLiteral("Album")); }

private:
    QTemporaryDir m_etat;
    tk::ScriptedDialogs m_dialogues;
    tk::QtScreenMetrics m_ecran;
    tk::RecordingLauncher m_lanceur;
    tk::QtEventPump m_evenements;
    tk::Forms m_forms{tk::Services{&m_dialogues, &m_ecran, &m_lanceur, &m_evenements, nullptr, nullptr}};
};

void checkPage(benchmark::State &state, const Album &album)
{
    for (int k = 0; k < benchfiles::PageSize; ++k) {
        if (album.Image2(k).picture().isNull()) {
            state.SkipWithError("a cell has no picture");
            return;
        }
    }
}

// One page display on an open album window: the page read from its counter file, the cells
// emptied and filled again, and the window repainted.
void PageAffiche(benchmark::State &state)
{
    AlbumOuvert ouvert;
    Album &album = ouvert.charger();
    album.Travail();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        album.Affiche();
        QCoreApplication::processEvents();
    }
    checkPage(state, album);
    const QSize cell = album.Image2(0).shownPixels();
    state.counters["cell_px"] = cell.width();
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

// Album creation's share of the album window: loading the window, giving File1 its folder and
// pattern, Travail, the first paint, and unloading.
void PageTravail(benchmark::State &state)
{
    AlbumOuvert ouvert;
    for (auto _ : state) {
        Album &album = ouvert.charger();
        album.Travail();
        QCoreApplication::processEvents();
        checkPage(state, album);
        ouvert.decharger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

// What the page display does beneath the widgets: the 36 pictures decoded at the cells' size.
void PictureLoadAll(benchmark::State &state)
{
    AlbumOuvert ouvert;
    const QSize cell = ouvert.charger().Image2(0).shownPixels();
    for (auto _ : state) {
        const std::vector<tk::Picture> pictures = tk::Picture::loadAll(benchfiles::photos(), cell);
        if (pictures.back().isNull())
            state.SkipWithError("a photo was not decoded");
        benchmark::DoNotOptimize(pictures);
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

// The 36 photos decoded by QImageReader on a pool of two threads, at `scaledSize` (in full
// when invalid). Each image is dropped once decoded: 36 full photos would need 3.4 GB.
void decodeTwoThreads(benchmark::State &state, const QSize &scaledSize)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (auto _ : state) {
        QAtomicInt failed = 0;
        QtConcurrent::blockingMap(&pool, benchfiles::photos(), [&](const QString &path) {
            QImageReader reader(path);
            if (scaledSize.isValid())
                reader.setScaledSize(scaledSize);
            const QImage image = reader.read();
            if (image.isNull())
                failed.storeRelaxed(1);
            benchmark::DoNotOptimize(image);
        });
        if (failed.loadRelaxed())
            state.SkipWithError("a photo was not decoded");
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

void FullDecodeTwoThreads(benchmark::State &state)
{
    decodeTwoThreads(state, QSize());
}

void ScaledDecodeTwoThreads(benchmark::State &state)
{
    decodeTwoThreads(state, benchfiles::PhotoSize / 8);
}

// The reference on one core: the 36 photos at 1/8 scale, one after the other.
void ScaledDecodeOneThread(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &path : benchfiles::photos()) {
            QImageReader reader(path);
            reader.setScaledSize(benchfiles::PhotoSize / 8);
            benchmark::DoNotOptimize(reader.read());
        }
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

void checkListed(benchmark::State &state, qsizetype listed)
{
    if (listed != benchfiles::ListedPictures)
        state.SkipWithError("unexpected number of files listed");
}

// The album's file list as album creation fills it: File1 given the folder, then the pattern.
void FileListPathAndPattern(benchmark::State &state)
{
    AlbumOuvert ouvert;
    tk::FileListBox &liste = *ouvert.charger().File1;
    const QString folder = benchfiles::largeFolder();
    for (auto _ : state) {
        liste.setPath(folder);
        liste.setPattern(MotifTousLesFichiersImages);
        checkListed(state, liste.listCount());
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

// One reading of the list: the folder listed once and the list's model filled.
void FileListRefresh(benchmark::State &state)
{
    AlbumOuvert ouvert;
    tk::FileListBox &liste = *ouvert.charger().File1;
    liste.setPath(benchfiles::largeFolder());
    liste.setPattern(MotifTousLesFichiersImages);
    for (auto _ : state) {
        liste.refresh();
        checkListed(state, liste.listCount());
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

void ListFiles(benchmark::State &state)
{
    const QString folder = benchfiles::largeFolder();
    for (auto _ : state) {
        const QStringList names = tk::listFiles(folder, MotifTousLesFichiersImages);
        checkListed(state, names.size());
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

// The same folder through QDir, for comparison (it sorts too, though not naturally).
void EntryList(benchmark::State &state)
{
    const QString folder = benchfiles::largeFolder();
    const QStringList patterns = MotifTousLesFichiersImages.split(QLatin1Char(';'));
    for (auto _ : state) {
        const QStringList names = QDir(folder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
        checkListed(state, names.size());
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::ListedFiles);
}

BENCHMARK(PageAffiche)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PageTravail)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PictureLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FullDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ScaledDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ScaledDecodeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FileListPathAndPattern)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FileListRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ListFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(EntryList)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    // The album window needs a QApplication; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
