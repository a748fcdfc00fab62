#pragma once

#include "platform/printer/printer.h"

#include <QPointF>
#include <QRectF>
#include <variant>
#include <vector>

namespace printer {

// A printer that keeps what is printed, for tests. Text is measured with the real font
// (the installed family at 1440 dots per inch, so one pixel is one twip), so measured
// widths are those of the printed page.
class RecordingPrinter : public Printer {
public:
    struct Text {
        QString text;
        QPointF position;
        QString fontName;
        double fontSize = 0;
        bool operator==(const Text &) const = default;
    };
    struct Picture {
        QString filePath;
        QRectF rect;
        bool operator==(const Picture &) const = default;
    };
    // Where newPage() was called.
    struct PageBreak {
        bool operator==(const PageBreak &) const = default;
    };
    using Output = std::variant<Text, Picture, PageBreak>;
    // One ended document, its outputs in drawing order.
    using Document = std::vector<Output>;

    // The pages of a document: its outputs split at each page break.
    static std::vector<Document> pages(const Document &document);

    // The default printable width is that of Letter paper with quarter-inch margins.
    explicit RecordingPrinter(double printableWidth = 11520);

    void setFontName(const QString &name) override;
    void setFontSize(double points) override;
    double printableWidth() const override;
    double textWidth(const QString &text) const override;
    void setCurrentPosition(double x, double y) override;
    void printText(const QString &text) override;
    void paintPicture(const tk::Picture &picture, double left, double top, double width,
                      double height) override;
    // Recorded as a Picture of that file, whatever the file holds.
    void paintPictureFile(const QString &path, double left, double top, double width,
                          double height) override;
    void newPage() override;
    void endDocument() override;

    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    // The documents handed over so far; an end-document with nothing drawn adds none.
    const std::vector<Document> &documents() const { return m_documents; }
    // What has been drawn since the last end-document.
    const Document &openDocument() const { return m_open; }
    int endDocumentCalls() const { return m_endDocumentCalls; }

private:
    double m_printableWidth;
    QString m_fontName;
    double m_fontSize = 0;
    QPointF m_position;
    Document m_open;
    std::vector<Document> m_documents;
    int m_endDocumentCalls = 0;
};

} // namespace printer
