/*
 * Collects print calls as values in one open document. The font and position calls only change the
 * current state, and each printed text takes a copy of it, so they must come before the text they
 * apply to. Ending the document moves the collected outputs to the finished ones, and pages() can
 * split such a document at its breaks.
 */
#include "platform/printer/recordingprinter.h"

#include "platform/pictures/picture.h"

#include <QFontMetricsF>
#include <QImage>

namespace printer {

RecordingPrinter::RecordingPrinter(double printableWidth)
    : m_printableWidth(printableWidth)
{
}

void RecordingPrinter::setFontName(const QString &name)
{
    m_fontName = name;
}

void RecordingPrinter::setFontSize(double points)
{
    m_fontSize = points;
}

double RecordingPrinter::printableWidth() const
{
    return m_printableWidth;
}

double RecordingPrinter::textWidth(const QString &text) const
{
    // A device of 1440 dots per inch: font pixels are twips.
    static const QImage twipsDevice = [] {
        QImage device(1, 1, QImage::Format_RGB32);
        // Qt takes the resolution per metre: 1440 / 0.0254 is 56692.9, rounded to 56693.
        const int dotsPerMeter = qRound(1440 / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        return device;
    }();
    return QFontMetricsF(printerFont(m_fontName, m_fontSize), &twipsDevice).horizontalAdvance(text);
}

void RecordingPrinter::setCurrentPosition(double x, double y)
{
    m_position = QPointF(x, y);
}

void RecordingPrinter::printText(const QString &text)
{
    // The position is not moved on by the text: two texts in a row without a new position are
    // recorded at the same point.
    m_open.push_back(Text{text, m_position, m_fontName, m_fontSize});
}

void RecordingPrinter::paintPicture(const tk::Picture &picture, double left, double top, double width,
                                    double height)
{
    requirePicture(picture);
    m_open.push_back(Picture{picture.filePath(), QRectF(left, top, width, height)});
}

void RecordingPrinter::paintPictureFile(const QString &path, double left, double top, double width,
                                        double height)
{
    m_open.push_back(Picture{path, QRectF(left, top, width, height)});
}

void RecordingPrinter::newPage()
{
    m_open.push_back(PageBreak{});
}

std::vector<RecordingPrinter::Document> RecordingPrinter::pages(const Document &document)
{
    // Starting with one page means that an empty document gives one empty page, and a break at the
    // very end gives an empty last page.
    std::vector<Document> pages(1);
    for (const Output &output : document) {
        if (std::holds_alternative<PageBreak>(output))
            pages.emplace_back();
        else
            pages.back().push_back(output);
    }
    return pages;
}

void RecordingPrinter::endDocument()
{
    ++m_endDocumentCalls;
    if (!m_open.empty())
        m_documents.push_back(std::move(m_open));
    // A moved-from vector has no guaranteed content, so it is cleared before the next document is
    // collected.
    m_open.clear();
}

} // namespace printer
