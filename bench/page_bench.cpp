// One page of the album window showing 36 photos of 6000 × 4000 (the first display, the page
// shown again, a page prepared in advance, a page whose thumbnails exist, in this process and
// in a new one, and the memory used paging through 20 pages), next to decoding the same files
// in full on two threads and at 1/8 scale on one and two threads, through QImageReader and
// through libjpeg itself, and the cells' decode through either reader; a page of the same
// photos as a camera writes them, with EXIF thumbnails, in cells the thumbnails cover and in
// cells twice as large, next to the 1/8 decode of those files; album creation to its
// first page with 10 000 and 100 000 files, next to one listing and one page display of the
// same folder; and the album's file list filled from a folder of 100 000 files, next to
// listing that folder alone and through QDir.
//
// The photos and the large folder are made on the first run in the temporary folder
// (album-picture-bench) and reused by later runs; the creation folders (hard links to one small
// photo) are made once per run and removed at its end; thumbnails go to a cache folder of the
// run's own, never to the home folder. Times are wall-clock; the CPU column is the processor time of
// the whole process (every thread), which a busy machine does not inflate.
#include "bench/benchfiles.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filelisting.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/pictures/cellpictures.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"
#include "platform/toolkit/qtservices.h"
#include "platform/toolkit/scriptedservices.h"
#include "program/album/album.h"
#include "program/album/creation.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <iostream>
#include <jpeglib.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// An album window opened on the photo folder as album creation opens it: shared values set,
// page counters at "0" in a state folder of its own, File1 given the folder and the pattern.
class AlbumOuvert {
public:
    explicit AlbumOuvert(const QString &dossier = benchfiles::photoFolder(), int images = benchfiles::PageSize)
        : m_dossier(dossier)
    {
        qputenv("XDG_STATE_HOME", m_etat.path().toUtf8());
        Donnees::reinitialiser();
        Donnees::NomRepertoire = dossier;
        Donnees::NombreImages = images;
        Donnees::NombrePages = Pages::nombrePages(images);
        Fichiers::reinitialiserCompteurs();
        m_forms.registerWindow<Album>(QStringLiteral("Album"));
    }

    ~AlbumOuvert() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    AlbumOuvert(const AlbumOuvert &) = delete;
    AlbumOuvert &operator=(const AlbumOuvert &) = delete;

    Album &charger()
    {
        Album &album = m_forms.load<Album>(QStringLiteral("Album"));
        album.File1->setPath(m_dossier);
        album.File1->setPattern(MotifTousLesFichiersImages);
        album.num_p->setCaption(QString::number(Donnees::NombrePages));
        return album;
    }

    void decharger() { m_forms.unload(QStringLiteral("Album")); }

    tk::Forms &forms() { return m_forms; }

private:
    QString m_dossier;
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

// Lets the event loop run until every cell of the page shown has its picture: the window
// shows the page at once and fills its cells as their pictures arrive.
void attendrePageComplete(const Album &album)
{
    while (album.casesEnAttente())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The thumbnails of the run, in a folder of its own (set in main).
QTemporaryDir &cacheDesVignettes()
{
    static QTemporaryDir dossier;
    return dossier;
}

// Forgets every picture decoded: nothing in memory, no thumbnail on disk.
void toutOublier()
{
    tk::thumbnails::waitForStores();
    QDir(QString::fromLocal8Bit(tk::thumbnails::folder())).removeRecursively();
    tk::PictureCache::shared().clear();
}

// Waits until the pictures prepared in the background fill `count` entries of the cache.
void attendreLeCache(int count)
{
    while (tk::PictureCache::shared().count() < count)
        QThread::msleep(2);
}

// The first display of a page on an open album window, cold (nothing decoded before, no
// thumbnail): the page read from its counter file, the cells emptied and filled again, and
// the window repainted. The album has one page, so nothing is prepared in the background.
void PageAffiche(benchmark::State &state)
{
    AlbumOuvert ouvert;
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        state.ResumeTiming();
        album.Affiche();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
    }
    checkPage(state, album);
    const QSize cell = album.Image2(0).shownPixels();
    state.counters["cell_px"] = cell.width();
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

// The page shown again in the same run: two page moves of an album of 20 pages, "==>" then
// "<==" between pages 1 and 2 once both (and page 3, prepared after "==>") are in memory.
void PageAfficheAgain(benchmark::State &state)
{
    toutOublier();
    AlbumOuvert ouvert(benchfiles::pagedFolder(), benchfiles::PagedPages * benchfiles::PageSize);
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    attendreLeCache(2 * benchfiles::PageSize);
    album.Suivant_Click();
    attendrePageComplete(album);
    attendreLeCache(3 * benchfiles::PageSize);
    album.Precedent_Click();
    for (auto _ : state) {
        album.Suivant_Click();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
        album.Precedent_Click();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
    }
    checkPage(state, album);
    state.SetItemsProcessed(state.iterations() * 2);
}

// "==>" to a page prepared in the background while the page before was looked at.
void PageSuivantePreparee(benchmark::State &state)
{
    toutOublier();
    AlbumOuvert ouvert(benchfiles::pagedFolder(), benchfiles::PagedPages * benchfiles::PageSize);
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    int page = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The person looks at the page long enough for the next one to be ready.
        attendreLeCache((page + 1) * benchfiles::PageSize);
        state.ResumeTiming();
        album.Suivant_Click();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
        ++page;
    }
    checkPage(state, album);
}

// "==>" to a page never seen (nothing of it decoded, prepared or thumbnailed): the time until
// the window has painted the page with its captions and page label, before any picture; the
// pictures then arrive outside the time. median_ms is the median of the moves.
void PremierAffichageSuivant(benchmark::State &state)
{
    toutOublier();
    AlbumOuvert ouvert(benchfiles::pagedFolder(), benchfiles::PagedPages * benchfiles::PageSize);
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    std::vector<double> fois;
    for (auto _ : state) {
        toutOublier();
        if (Donnees::PageCourante + 1 >= Donnees::NombrePages) {
            Donnees::PageAffichee = 0;
            Fichiers::reinitialiserCompteurs();
            album.Travail();
            attendrePageComplete(album);
            toutOublier();
        }
        QElapsedTimer chrono;
        chrono.start();
        album.Suivant_Click();
        album.repaint();
        const double secondes = double(chrono.nsecsElapsed()) / 1e9;
        state.SetIterationTime(secondes);
        fois.push_back(secondes * 1000);
        if (!album.casesEnAttente())
            state.SkipWithError("the page was not new");
        attendrePageComplete(album);
    }
    checkPage(state, album);
    std::sort(fois.begin(), fois.end());
    if (!fois.empty())
        state.counters["median_ms"] = fois[fois.size() / 2];
}

// The first display in a new process of a page whose thumbnails exist: nothing in memory,
// the thumbnails on disk.
void PageAfficheVignettes(benchmark::State &state)
{
    toutOublier();
    AlbumOuvert ouvert;
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    tk::thumbnails::waitForStores();
    for (auto _ : state) {
        state.PauseTiming();
        tk::PictureCache::shared().clear();
        state.ResumeTiming();
        album.Affiche();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
    }
    checkPage(state, album);
}

// The flag that makes this program the new process of PageAfficheVignettesNouveauProcessus.
const char *const optionEnfant = "--premiere-page-vignettes";

// In the new process: the album window loaded on the photo folder, then the time of its first
// display (Travail: the page read, the cells filled, the window painted) printed in ms.
int premierePageDansCeProcessus()
{
    AlbumOuvert ouvert;
    Album &album = ouvert.charger();
    QElapsedTimer chrono;
    chrono.start();
    album.Travail();
    QCoreApplication::processEvents();
    attendrePageComplete(album);
    const qint64 nanosecondes = chrono.nsecsElapsed();
    for (int k = 0; k < benchfiles::PageSize; ++k) {
        if (album.Image2(k).picture().isNull())
            return 1;
    }
    std::cout << double(nanosecondes) / 1e6 << std::endl;
    ouvert.decharger();
    return 0;
}

// The first display of a page whose thumbnails exist, in a new process (this program started
// again with optionEnfant), so that nothing decoded in this one counts. The time is the one
// the new process measures around its first display; the process's whole life, from start to
// exit, is given beside it (process_ms).
void PageAfficheVignettesNouveauProcessus(benchmark::State &state)
{
    toutOublier();
    {
        AlbumOuvert ouvert;
        Album &album = ouvert.charger();
        album.Travail();
        attendrePageComplete(album);
        tk::thumbnails::waitForStores();
        ouvert.decharger();
    }
    const int vignettes = int(QDir(QString::fromLocal8Bit(tk::thumbnails::folder()) + QStringLiteral("/large"))
                                  .entryList(QDir::Files).size());
    if (vignettes < benchfiles::PageSize) {
        state.SkipWithError("the thumbnails were not written");
        return;
    }
    double processus = 0;
    for (auto _ : state) {
        QElapsedTimer chrono;
        chrono.start();
        QProcess enfant;
        enfant.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(optionEnfant)});
        if (!enfant.waitForFinished(60000) || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0) {
            state.SkipWithError("the new process did not show the page");
            return;
        }
        processus += double(chrono.nsecsElapsed()) / 1e6;
        bool lu = false;
        const double millisecondes = enfant.readAllStandardOutput().trimmed().toDouble(&lu);
        if (!lu) {
            state.SkipWithError("the new process gave no time");
            return;
        }
        state.SetIterationTime(millisecondes / 1000);
    }
    state.counters["process_ms"] = processus / double(state.iterations());
    state.counters["thumbnails"] = vignettes;
}

// The process's peak memory (VmHWM) in MB since its last reset, and the reset.
double picMemoire()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void remettrePicMemoire()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Paging through the 20 pages of an album, cold, one "==>" after the other as soon as each
// page is shown, with the default memory budget: the time, and the process's peak memory.
void Pages20(benchmark::State &state)
{
    double pic = 0;
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        remettrePicMemoire();
        state.ResumeTiming();
        AlbumOuvert ouvert(benchfiles::pagedFolder(), benchfiles::PagedPages * benchfiles::PageSize);
        Album &album = ouvert.charger();
        album.Travail();
        attendrePageComplete(album);
        for (int page = 1; page < benchfiles::PagedPages; ++page) {
            album.Suivant_Click();
            attendrePageComplete(album);
        }
        checkPage(state, album);
        ouvert.decharger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pic = std::max(pic, picMemoire());
    }
    state.counters["peak_MB"] = pic;
    state.counters["budget_MB"] = double(tk::PictureCache::shared().budget()) / (1024 * 1024);
}

// Album creation's share of the album window, cold: loading the window, giving File1 its
// folder and pattern, Travail, the first paint, and unloading.
void PageTravail(benchmark::State &state)
{
    AlbumOuvert ouvert;
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        state.ResumeTiming();
        Album &album = ouvert.charger();
        album.Travail();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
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

// The cells' decode of the 36 photos on two threads, through Qt's reader at the cell's size
// or libjpeg's own interface (Picture::load, which every JPEG takes): the reader kept
// is the faster one.
void decodeCellsTwoThreads(benchmark::State &state, tk::Picture (*load)(const QString &, const QSize &))
{
    AlbumOuvert ouvert;
    const QSize cell = ouvert.charger().Image2(0).shownPixels();
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (auto _ : state) {
        QAtomicInt failed = 0;
        QtConcurrent::blockingMap(&pool, benchfiles::photos(), [&](const QString &path) {
            const tk::Picture picture = load(path, cell);
            if (picture.isNull())
                failed.storeRelaxed(1);
            benchmark::DoNotOptimize(picture);
        });
        if (failed.loadRelaxed())
            state.SkipWithError("a photo was not decoded");
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

void CellsQtReaderTwoThreads(benchmark::State &state)
{
    decodeCellsTwoThreads(state, [](const QString &path, const QSize &cell) {
        QImageReader reader(path);
        reader.setScaledSize(cell);
        return tk::Picture::fromImage(reader.read());
    });
}

void CellsLibjpegTwoThreads(benchmark::State &state)
{
    decodeCellsTwoThreads(state, tk::Picture::load);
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

// libjpeg's own decode at 1/8 scale, to RGB, with no reader around it: the limit a page of
// photos can come near.
bool libjpegScaledDecode(const QString &path)
{
    struct Erreur {
        jpeg_error_mgr mgr;
        std::jmp_buf saut;
    };
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info {};
    Erreur erreur {};
    info.err = jpeg_std_error(&erreur.mgr);
    erreur.mgr.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<Erreur *>(common->err)->saut, 1);
    };
    JSAMPLE *ligne = nullptr;
    bool reussi = false;
    if (setjmp(erreur.saut) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        ligne = static_cast<JSAMPLE *>(std::malloc(std::size_t(info.output_width) * info.output_components));
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, &ligne, 1);
        jpeg_finish_decompress(&info);
        reussi = true;
    }
    std::free(ligne);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return reussi;
}

// libjpegScaledDecode() of each of `paths` on a pool of two threads.
void libjpegScaledDecodeTwoThreads(benchmark::State &state, const QStringList &paths)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (auto _ : state) {
        QAtomicInt failed = 0;
        QtConcurrent::blockingMap(&pool, paths, [&](const QString &path) {
            if (!libjpegScaledDecode(path))
                failed.storeRelaxed(1);
        });
        if (failed.loadRelaxed())
            state.SkipWithError("a photo was not decoded");
    }
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
}

void LibjpegScaledDecodeTwoThreads(benchmark::State &state)
{
    libjpegScaledDecodeTwoThreads(state, benchfiles::photos());
}

// The limit for the camera photos: the same decode of the same files.
void CameraLibjpegScaledDecodeTwoThreads(benchmark::State &state)
{
    libjpegScaledDecodeTwoThreads(state, benchfiles::cameraPhotos());
}

// The mean absolute difference per channel (out of 255) between the cells of `paths` made
// from their previews and the cells decoded from the photos at 1/8, over the files whose
// preview serves `cell`; -1 when none does. `served` gets their number.
double previewDifference(const QStringList &paths, const QSize &cell, int &served)
{
    double total = 0;
    qint64 values = 0;
    served = 0;
    for (const QString &path : paths) {
        const tk::Picture preview = tk::Picture::loadPreview(path, cell);
        if (preview.isNull())
            continue;
        ++served;
        const QImage fromPreview =
            preview.image().scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        const QImage decoded = tk::Picture::load(path, cell).image().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < cell.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(fromPreview.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(decoded.constScanLine(y));
            for (int x = 0; x < cell.width(); ++x) {
                total += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                    + std::abs(qBlue(a[x]) - qBlue(b[x]));
                values += 3;
            }
        }
    }
    return values > 0 ? total / double(values) : -1;
}

// The first display of a page of camera photos, cold (nothing in memory, no thumbnail on
// disk), in cells of `range(0)` × `range(1)` device pixels: the cells loaded as the album
// window loads them. At 91 × 68 they come from the EXIF thumbnails; at 182 × 136 (a screen of
// two device pixels per point) the thumbnails are too small and the photos are decoded.
// Counters: the cells served by previews, and their difference from the decoded cells.
void CameraPageCells(benchmark::State &state)
{
    const QSize cell(int(state.range(0)), int(state.range(1)));
    const QStringList &paths = benchfiles::cameraPhotos();
    tk::CellPictures cells;
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        state.ResumeTiming();
        std::vector<tk::Picture> pictures(std::size_t(paths.size()));
        bool complete = false;
        cells.show(paths, cell, [&](int index, const tk::Picture &picture) { pictures[std::size_t(index)] = picture; },
                   [&] { complete = true; });
        while (!complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (std::any_of(pictures.begin(), pictures.end(), [](const tk::Picture &p) { return p.isNull(); }))
            state.SkipWithError("a photo has no cell");
    }
    int served = 0;
    state.counters["mad_255"] = previewDifference(paths, cell, served);
    state.counters["preview_cells"] = served;
    state.SetItemsProcessed(state.iterations() * benchfiles::PageSize);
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

// A folder of `count` pictures for album creation: hard links to one small photo, made once
// per run in the temporary folder and removed with it at the end of the run.
QString dossierDeCreation(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dossiers;
    std::unique_ptr<QTemporaryDir> &dossier = dossiers[count];
    if (dossier)
        return dossier->path();
    dossier = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("album-creation-XXXXXX")));
    // A file system limits the links to one file (65 000 on ext4): one photo per 50 000 names.
    constexpr int liensParPhoto = 50000;
    const QImage photo = benchfiles::photoLike(1).scaled(600, 400);
    QByteArray source;
    for (int i = 0; i < count; ++i) {
        if (i % liensParPhoto == 0) {
            const QString modele = dossier->filePath(QStringLiteral("modele%1.jpg.original").arg(i / liensParPhoto));
            if (!photo.save(modele, "JPEG", 90))
                qFatal("cannot write %s", qPrintable(modele));
            source = QFile::encodeName(modele);
        }
        const QByteArray nom = QFile::encodeName(dossier->filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1, 6, 10, QLatin1Char('0'))));
        if (::link(source.constData(), nom.constData()) != 0)
            qFatal("cannot link %s", nom.constData());
    }
    return dossier->path();
}

// Album creation to its first page, cold: the folder listed once, the album window loaded with
// that listing, its first page shown and painted (the window is unloaded outside the time).
void CreationPremierePage(benchmark::State &state)
{
    const QString dossier = dossierDeCreation(int(state.range(0)));
    AlbumOuvert ouvert(dossier, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        state.ResumeTiming();
        if (!CreerAlbum(ouvert.forms(), dossier, MotifTousLesFichiersImages)) {
            state.SkipWithError("no album was made");
            return;
        }
        QCoreApplication::processEvents();
        attendrePageComplete(*ouvert.forms().find<Album>(QStringLiteral("Album")));
        state.PauseTiming();
        checkPage(state, ouvert.forms().load<Album>(QStringLiteral("Album")));
        ouvert.decharger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Album creation given its listing (what the directory window hands over): the album window
// loaded with it and its first page shown; beside CreationPremierePage, it tells the listing's
// share from the window's.
void CreationListeDonnee(benchmark::State &state)
{
    const QString dossier = dossierDeCreation(int(state.range(0)));
    const QStringList fichiers = tk::listFiles(dossier, MotifTousLesFichiersImages);
    AlbumOuvert ouvert(dossier, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        toutOublier();
        state.ResumeTiming();
        if (!OuvrirAlbum(ouvert.forms(), dossier, MotifTousLesFichiersImages, fichiers)) {
            state.SkipWithError("no album was made");
            return;
        }
        QCoreApplication::processEvents();
        attendrePageComplete(*ouvert.forms().find<Album>(QStringLiteral("Album")));
        state.PauseTiming();
        ouvert.decharger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The references of album creation: one listing of the folder ...
void CreationUneListe(benchmark::State &state)
{
    const QString dossier = dossierDeCreation(int(state.range(0)));
    for (auto _ : state) {
        const QStringList noms = tk::listFiles(dossier, MotifTousLesFichiersImages);
        if (noms.size() != state.range(0))
            state.SkipWithError("unexpected number of files listed");
        benchmark::DoNotOptimize(noms);
    }
}

// ... and one display of its first page, cold, on an album window already open.
void CreationUnePage(benchmark::State &state)
{
    const QString dossier = dossierDeCreation(int(state.range(0)));
    AlbumOuvert ouvert(dossier, int(state.range(0)));
    Album &album = ouvert.charger();
    album.Travail();
    attendrePageComplete(album);
    for (auto _ : state) {
        state.PauseTiming();
        // The next page, prepared after each display, is left to finish outside the time.
        attendreLeCache(2 * benchfiles::PageSize);
        toutOublier();
        state.ResumeTiming();
        album.Affiche();
        QCoreApplication::processEvents();
        attendrePageComplete(album);
    }
    checkPage(state, album);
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
BENCHMARK(PageAfficheAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PageSuivantePreparee)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(8);
BENCHMARK(PremierAffichageSuivant)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(PageAfficheVignettes)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PageAfficheVignettesNouveauProcessus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Pages20)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(PageTravail)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PictureLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CellsQtReaderTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CellsLibjpegTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FullDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ScaledDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(LibjpegScaledDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CameraLibjpegScaledDecodeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CameraPageCells)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Args({91, 68})->Args({182, 136});
BENCHMARK(ScaledDecodeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CreationPremierePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Arg(10000)->Arg(100000);
BENCHMARK(CreationListeDonnee)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Arg(10000)->Arg(100000);
BENCHMARK(CreationUneListe)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Arg(10000)->Arg(100000);
BENCHMARK(CreationUnePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Arg(10000)->Arg(100000);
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
    // The new process of PageAfficheVignettesNouveauProcessus: the cache folder is its parent's.
    if (argc == 2 && qstrcmp(argv[1], optionEnfant) == 0)
        return premierePageDansCeProcessus();
    if (!cacheDesVignettes().isValid())
        return 1;
    qputenv("XDG_CACHE_HOME", cacheDesVignettes().path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tk::thumbnails::waitForStores();
    return 0;
}
