// A diagram metafile of about 4 000 records, as an office suite exports one (pens and brushes
// made, selected and deleted around each shape, polygons, outlines and spaced texts), played
// on one thread at the album's cell size, at the zoom window's size and at 600 dots per inch
// for a printed cell; next to it, parsing alone and, for reference, scaling an 800 × 600
// picture down to the cell as a bitmap picture is shown.
#include "platform/toolkit/metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

void put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

void record(QByteArray &bytes, quint16 function, const std::vector<int> &words, const QByteArray &tail = {})
{
    const qsizetype size = 3 + qsizetype(words.size()) + (tail.size() + 1) / 2;
    put16(bytes, int(size & 0xffff));
    put16(bytes, int(size >> 16));
    put16(bytes, function);
    for (int word : words)
        put16(bytes, word);
    bytes += tail;
    if (tail.size() % 2)
        bytes.append('\0');
}

// 8 × 6 inches in twips; 450 shapes of 8 records and 450 texts of 2, with the header records.
QByteArray diagram()
{
    constexpr int width = 11520;
    constexpr int height = 8640;
    QByteArray bytes;
    const int placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, width, height, 1440, 0, 0, 0};
    for (int word : placeable)
        put16(bytes, word);
    for (int word : {1, 9, 0x0300, 0, 0, 4, 0, 0, 0})
        put16(bytes, word);
    record(bytes, 0x0103, {8});
    record(bytes, 0x020B, {0, 0});
    record(bytes, 0x020C, {height, width});
    // Italic, underline, strike-out, character set and the rest at zero, then the face name.
    record(bytes, 0x02FB, {-160, 0, 0, 0, 400}, QByteArray(8, '\0') + QByteArray("Arial\0\0\0", 8)); // slot 0
    record(bytes, 0x012D, {0});
    record(bytes, 0x0102, {1});

    QRandomGenerator random(12);
    for (int i = 0; i < 450; ++i) {
        const int x = int(random.bounded(width - 1200));
        const int y = int(random.bounded(height - 800));
        const int w = 300 + int(random.bounded(900));
        const int h = 200 + int(random.bounded(600));
        const int colour = int(random.bounded(0xffffff));
        record(bytes, 0x02FA, {0, 15, 0, colour & 0xffff, 0}); // slot 1
        record(bytes, 0x012D, {1});
        record(bytes, 0x02FC, {0, (colour >> 8) & 0xffff, colour >> 16 & 0xff, 0}); // slot 2
        record(bytes, 0x012D, {2});
        record(bytes, 0x0324, {6, x, y, x + w, y, x + w + 100, y + h / 2, x + w, y + h, x, y + h, x - 100, y + h / 2});
        record(bytes, 0x0325, {3, x + w / 2, y + h, x + w / 2 + 50, y + h + 300, x + w, y + h + 300});
        record(bytes, 0x01F0, {1});
        record(bytes, 0x01F0, {2});

        QByteArray text = QByteArray("Bo\xeete n\xb0 ") + QByteArray::number(i);
        std::vector<int> words = {y + h / 2, x + 60, int(text.size()), 0};
        QByteArray tail = text;
        if (tail.size() % 2)
            tail.append('\0');
        for (qsizetype c = 0; c < text.size(); ++c)
            put16(tail, 90);
        record(bytes, 0x0209, {colour >> 4 & 0xffff, 0});
        record(bytes, 0x0A32, words, tail);
    }
    record(bytes, 0x0000, {});
    return bytes;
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
