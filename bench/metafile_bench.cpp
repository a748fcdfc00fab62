// A diagram metafile of about 4 000 records, as an office suite exports one (pens and brushes
// made, selected and deleted around each shape, polygons, outlines and spaced texts), played
// on one thread at the album's cell size, at the zoom window's size and at 600 dots per inch
// for a printed cell; next to it, parsing alone and, for reference, scaling an 800 × 600
// picture down to the cell as a bitmap picture is shown.
#include "platform/pictures/metafile.h"
#include "tests/support/metafilewriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// 8 × 6 inches in twips; 450 shapes of 8 records and 450 texts of 2, with the header records.
QByteArray diagram()
{
    using namespace testsupport::wmf;
    constexpr int width = 11520;
    constexpr int height = 8640;
    Writer file(QRect(0, 0, width, height), 1440);
    file.add(SetMapMode, {8}).add(SetWindowOrg, {0, 0}).add(SetWindowExt, {height, width});
    // Italic, underline, strike-out, character set and the rest at zero, then the face name.
    file.add(CreateFont, {-160, 0, 0, 0, 400}, QByteArray(8, '\0') + QByteArray("Arial\0\0\0", 8)); // slot 0
    file.select(0).add(SetBkMode, {1});

    QRandomGenerator random(12);
    for (int i = 0; i < 450; ++i) {
        const int x = int(random.bounded(width - 1200));
        const int y = int(random.bounded(height - 800));
        const int w = 300 + int(random.bounded(900));
        const int h = 200 + int(random.bounded(600));
        const int colour = int(random.bounded(0xffffff));
        file.add(CreatePen, {0, 15, 0, colour & 0xffff, 0}).select(1); // slot 1
        file.add(CreateBrush, {0, (colour >> 8) & 0xffff, colour >> 16 & 0xff, 0}).select(2); // slot 2
        file.add(Polygon, {6, x, y, x + w, y, x + w + 100, y + h / 2, x + w, y + h, x, y + h, x - 100, y + h / 2});
        file.add(Polyline, {3, x + w / 2, y + h, x + w / 2 + 50, y + h + 300, x + w, y + h + 300});
        file.add(DeleteObject, {1}).add(DeleteObject, {2});

        const QByteArray text = QByteArray("Bo\xeete n\xb0 ") + QByteArray::number(i);
        QByteArray tail = text;
        if (tail.size() % 2)
            tail.append('\0');
        for (qsizetype c = 0; c < text.size(); ++c)
            put16(tail, 90);
        file.add(SetTextColor, {colour >> 4 & 0xffff, 0});
        file.add(ExtTextOut, {y + h / 2, x + 60, int(text.size()), 0}, tail);
    }
    return file.bytes(4);
}

const QByteArray &diagramBytes()
{
    static const QByteArray bytes = diagram();
    return bytes;
}

void play(benchmark::State &state, QSize size)
{
    const tk::Metafile metafile = tk::Metafile::parse(diagramBytes());
    if (metafile.isNull() || metafile.recordCount() < 4000) {
        state.SkipWithError("the diagram did not parse");
        return;
    }
    for (auto _ : state) {
        const QImage image = metafile.render(size);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["records"] = double(metafile.recordCount());
}

void MetafileCell(benchmark::State &state)
{
    play(state, QSize(91, 68));
}
BENCHMARK(MetafileCell)->Unit(benchmark::kMillisecond);

void MetafileZoom(benchmark::State &state)
{
    play(state, QSize(470, 353));
}
BENCHMARK(MetafileZoom)->Unit(benchmark::kMillisecond);

void MetafilePrintCell(benchmark::State &state)
{
    play(state, QSize(600, 600));
}
BENCHMARK(MetafilePrintCell)->Unit(benchmark::kMillisecond);

void MetafileParse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tk::Metafile::parse(diagramBytes()).recordCount());
}
BENCHMARK(MetafileParse)->Unit(benchmark::kMillisecond);

// Reference: the cell of an 800 × 600 bitmap picture, scaled smoothly.
void ReferenceBitmapCell(benchmark::State &state)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (auto _ : state) {
        const QImage cell = picture.scaled(91, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(cell.constBits());
    }
}
BENCHMARK(ReferenceBitmapCell)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
