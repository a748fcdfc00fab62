#include "platform/printer/qtprinter.h"

#include "platform/toolkit/error.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QThread>
#include <QtMath>

#include <algorithm>
#include <deque>
#include <malloc.h>

namespace printer {

namespace {

// Document k (from 2) of a print to `chosen` goes to "<name>-k.pdf" beside it.
QString fileForDocument(const QString &chosen, int document)
{
    if (document == 1)
        return chosen;
    const QFileInfo info(chosen);
    return info.dir().filePath(QStringLiteral("%1-%2.pdf").arg(info.completeBaseName()).arg(document));
}

// Pictures are printed at the printer's resolution up to this one: finer than any printer
// renders a photo, and a PDF "printer" at 1200 dpi would otherwise hold four times the pixels.
constexpr int maxPictureResolution = 600;

// A picture ready to be drawn: its pixels, or a vector picture to play on the page.
struct Ready {
    QImage image;
    tk::Picture vector;
};

// What a decode gave, released from the future so that it is freed once drawn. A picture
// whose decoding failed is the empty image: its cell stays blank.
Ready takeResult(QFuture<Ready> &future)
{
    Ready ready;
    try {
        ready = future.result();
    } catch (const std::exception &) {
    }
    future = QFuture<Ready>();
    return ready;
}

} // namespace

QtPrinter::QtPrinter()
    : m_printer(QPrinter::HighResolution)
{
}

void QtPrinter::startPrint()
{
    m_documentsToFile = 0;
}

void QtPrinter::setFontName(const QString &name)
{
    m_fontName = name;
}

void QtPrinter::setFontSize(double points)
{
    m_fontSize = points;
}

QFont QtPrinter::currentFont() const
{
    return printerFont(m_fontName, m_fontSize);
}

double QtPrinter::printableWidth() const
{
    return m_printer.pageRect(QPrinter::Inch).width() * 1440;
}

double QtPrinter::textWidth(const QString &text) const
{
    return QFontMetricsF(currentFont(), &m_printer).horizontalAdvance(text) * 1440 / m_printer.resolution();
}

void QtPrinter::setCurrentPosition(double x, double y)
{
    m_position = QPointF(x, y);
}

void QtPrinter::printText(const QString &text)
{
    m_page.push_back(Text{text, m_position, currentFont()});
}

void QtPrinter::paintPicture(const tk::Picture &picture, double left, double top, double width,
                             double height)
{
    requirePicture(picture);
    m_page.push_back(Picture{picture, QString(), QRectF(left, top, width, height)});
}

void QtPrinter::paintPictureFile(const QString &path, double left, double top, double width,
                                 double height)
{
    m_page.push_back(Picture{tk::Picture(), path, QRectF(left, top, width, height)});
}

void QtPrinter::newPage()
{
    paintOpenPage();
}

void QtPrinter::endDocument()
{
    try {
        paintOpenPage();
    } catch (...) {
        finishDocument();
        throw;
    }
    finishDocument();
}

void QtPrinter::paintOpenPage()
{
    if (m_page.empty())
        return;
    const Page page = std::move(m_page);
    m_page.clear();
    if (!m_painter.isActive())
        beginDocument();
    else if (m_pagePainted && !m_printer.newPage())
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de commencer une nouvelle page."));
    paintPage(page);
    m_pagePainted = true;
}

void QtPrinter::beginDocument()
{
    // A print decodes and frees large pictures one after another. glibc raises its mmap
    // threshold after such frees and keeps later blocks in its heaps, where fragments pile up
    // page after page: a fixed threshold maps each large picture and gives it back when freed,
    // so a long print stays at the memory of one page.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const QString fileName = m_printer.outputFileName();
    m_documentToFile = !fileName.isEmpty();
    if (m_documentToFile) {
        if (m_documentsToFile == 0 || fileName != m_chosenFile) {
            m_chosenFile = fileName;
            m_documentsToFile = 0;
        }
        ++m_documentsToFile;
        m_printer.setOutputFileName(fileForDocument(m_chosenFile, m_documentsToFile));
    }
    if (m_painter.begin(&m_printer)) {
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_pagePainted = false;
        return;
    }
    const QString output = m_documentToFile ? m_printer.outputFileName() : m_printer.printerName();
    if (m_documentToFile)
        m_printer.setOutputFileName(m_chosenFile);
    throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible d'imprimer sur « %1 ».").arg(output));
}

void QtPrinter::finishDocument()
{
    if (!m_painter.isActive())
        return;
    m_painter.end();
    m_pagePainted = false;
    if (m_documentToFile)
        m_printer.setOutputFileName(m_chosenFile);
}

void QtPrinter::paintPage(const Page &page)
{
    const double dotsPerTwip = m_printer.resolution() / 1440.0;
    const auto dots = [dotsPerTwip](const QRectF &twips) {
        return QRectF(twips.topLeft() * dotsPerTwip, twips.size() * dotsPerTwip);
    };

    // Pictures are decoded in page order, a few at a time, and each is drawn and freed as soon
    // as its turn comes: the page never holds more than those few decoded pictures. A loaded
    // vector picture is not decoded: it is played straight onto the page at the printer's
    // resolution, as is a file that turns out to hold one.
    const double pictureDotsPerTwip = std::min(m_printer.resolution(), maxPictureResolution) / 1440.0;
    std::vector<const Picture *> pictures;
    for (const auto &output : page)
        if (const auto *picture = std::get_if<Picture>(&output); picture && !picture->picture.isVector())
            pictures.push_back(picture);
    std::deque<QFuture<Ready>> decoding;
    std::size_t started = 0;
    const auto startDecodes = [&] {
        const std::size_t inFlight = std::size_t(QThread::idealThreadCount()) + 1;
        for (; started < pictures.size() && decoding.size() < inFlight; ++started) {
            const Picture &picture = *pictures[started];
            const QSize pixels(qCeil(picture.rect.width() * pictureDotsPerTwip),
                               qCeil(picture.rect.height() * pictureDotsPerTwip));
            decoding.push_back(QtConcurrent::run([image = picture.picture, path = picture.path, pixels] {
                if (pixels.isEmpty())
                    return Ready();
                if (!image.isNull())
                    return Ready{image.render(pixels), tk::Picture()};
                const tk::Picture loaded = tk::Picture::load(path, pixels);
                return loaded.isVector() ? Ready{QImage(), loaded} : Ready{loaded.image(), tk::Picture()};
            }));
        }
    };
    startDecodes();

    for (const auto &output : page) {
        if (const auto *text = std::get_if<Text>(&output)) {
            m_painter.setFont(text->font);
            // The position is the top of the text; Qt draws from the baseline.
            const double ascent = QFontMetricsF(text->font, &m_printer).ascent();
            m_painter.drawText(text->position * dotsPerTwip + QPointF(0, ascent), text->text);
        } else if (const Picture &picture = std::get<Picture>(output); picture.picture.isVector()) {
            picture.picture.paint(m_painter, dots(picture.rect));
        } else {
            const Ready ready = takeResult(decoding.front());
            decoding.pop_front();
            startDecodes();
            if (ready.vector.isVector())
                ready.vector.paint(m_painter, dots(picture.rect));
            else if (!ready.image.isNull())
                m_painter.drawImage(dots(picture.rect), ready.image);
        }
    }
}

} // namespace printer
