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

// The decoded pixels, released from the future so that they are freed once drawn. A
// picture whose decoding failed is the empty image: its cell stays blank.
QImage takeResult(QFuture<QImage> &future)
{
    QImage image;
    try {
        image = future.result();
    } catch (const std::exception &) {
    }
    future = QFuture<QImage>();
    return image;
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
    m_page.push_back(Picture{picture, QRectF(left, top, width, height)});
}

void QtPrinter::endDocument()
{
    if (m_page.empty())
        return;
    const auto page = std::move(m_page);
    m_page.clear();

    const QString fileName = m_printer.outputFileName();
    if (fileName.isEmpty()) {
        paintPage(page);
        return;
    }
    if (m_documentsToFile == 0 || fileName != m_chosenFile) {
        m_chosenFile = fileName;
        m_documentsToFile = 0;
    }
    ++m_documentsToFile;
    m_printer.setOutputFileName(fileForDocument(m_chosenFile, m_documentsToFile));
    try {
        paintPage(page);
    } catch (...) {
        m_printer.setOutputFileName(m_chosenFile);
        throw;
    }
    m_printer.setOutputFileName(m_chosenFile);
}

void QtPrinter::paintPage(const std::vector<std::variant<Text, Picture>> &page)
{
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        const QString output = m_printer.outputFileName().isEmpty() ? m_printer.printerName()
                                                                    : m_printer.outputFileName();
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible d'imprimer sur « %1 ».").arg(output));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dotsPerTwip = m_printer.resolution() / 1440.0;
    const auto dots = [dotsPerTwip](const QRectF &twips) {
        return QRectF(twips.topLeft() * dotsPerTwip, twips.size() * dotsPerTwip);
    };

    // Pictures are decoded in page order, a few at a time, and each is drawn and freed as soon
    // as its turn comes: the page never holds more than those few decoded pictures. A vector
    // picture is not decoded: it is played straight onto the page at the printer's resolution.
    const double pictureDotsPerTwip = std::min(m_printer.resolution(), maxPictureResolution) / 1440.0;
    std::vector<const Picture *> pictures;
    for (const auto &output : page)
        if (const auto *picture = std::get_if<Picture>(&output); picture && !picture->picture.isVector())
            pictures.push_back(picture);
    std::deque<QFuture<QImage>> decoding;
    std::size_t started = 0;
    const auto startDecodes = [&] {
        const std::size_t inFlight = std::size_t(QThread::idealThreadCount()) + 1;
        for (; started < pictures.size() && decoding.size() < inFlight; ++started) {
            const QSize pixels(qCeil(pictures[started]->rect.width() * pictureDotsPerTwip),
                               qCeil(pictures[started]->rect.height() * pictureDotsPerTwip));
            decoding.push_back(QtConcurrent::run([image = pictures[started]->picture, pixels] {
                return pixels.isEmpty() ? QImage() : image.render(pixels);
            }));
        }
    };
    startDecodes();

    for (const auto &output : page) {
        if (const auto *text = std::get_if<Text>(&output)) {
            painter.setFont(text->font);
            // The position is the top of the text; Qt draws from the baseline.
            const double ascent = QFontMetricsF(text->font, &m_printer).ascent();
            painter.drawText(text->position * dotsPerTwip + QPointF(0, ascent), text->text);
        } else if (const Picture &picture = std::get<Picture>(output); picture.picture.isVector()) {
            picture.picture.paint(painter, dots(picture.rect));
        } else {
            const QImage image = takeResult(decoding.front());
            decoding.pop_front();
            startDecodes();
            if (!image.isNull())
                painter.drawImage(dots(std::get<Picture>(output).rect), image);
        }
    }
    painter.end();
}

} // namespace printer
