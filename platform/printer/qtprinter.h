#pragma once

#include "platform/printer/printer.h"
#include "platform/pictures/picture.h"

#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <variant>
#include <vector>

namespace printer {

// The system printer through Qt: CUPS printers and printing to a PDF file alike.
//
// Each page is kept as a list of outputs and painted when it is closed (by the next page or
// the end of the document), so that its pictures can be decoded on all cores, a few ahead of
// the one being drawn, each at the printer's resolution (at most 600 dpi) for its own
// rectangle (a photo is never decoded in full only to be scaled down), and each freed as soon
// as it is drawn: a document of many pages never holds more than one page. Text keeps the
// printer's full resolution.
//
// A print to a file writes each document to a file of its own: the first to the chosen
// file, document k of the same print to "<name>-k.pdf" beside it, so that copies do not
// overwrite one another.
class QtPrinter : public Printer {
public:
    QtPrinter();
    Q_DISABLE_COPY(QtPrinter)

    // The printer the print dialog sets up.
    QPrinter &qprinter() { return m_printer; }

    // The documents ended from now on are the copies of one print (they are numbered from 1
    // again when printed to a file).
    void startPrint();

    void setFontName(const QString &name) override;
    void setFontSize(double points) override;
    double printableWidth() const override;
    double textWidth(const QString &text) const override;
    void setCurrentPosition(double x, double y) override;
    void printText(const QString &text) override;
    void paintPicture(const tk::Picture &picture, double left, double top, double width,
                      double height) override;
    void paintPictureFile(const QString &path, double left, double top, double width,
                          double height) override;
    // Paints the page drawn so far. Raises tk::ErrFileAccess when the output cannot be
    // opened; the page is then dropped.
    void newPage() override;
    // Raises as newPage() does; the document is ended either way.
    void endDocument() override;

private:
    struct Text {
        QString text;
        QPointF position;
        QFont font;
    };
    // A loaded picture, or the file of one decoded only when painted (`picture` empty).
    struct Picture {
        tk::Picture picture;
        QString path;
        QRectF rect;
    };
    using Page = std::vector<std::variant<Text, Picture>>;

    QFont currentFont() const;
    // Paints the page drawn so far on the document, opening the document for its first page.
    void paintOpenPage();
    void beginDocument();
    void finishDocument();
    void paintPage(const Page &page);

    // QPrinter's metrics and painting need a non-const device.
    mutable QPrinter m_printer;
    // Active while a document has pages painted; ended before the printer is destroyed.
    QPainter m_painter;
    bool m_pagePainted = false;
    bool m_documentToFile = false;
    QString m_fontName;
    double m_fontSize = 0;
    QPointF m_position;
    Page m_page;
    QString m_chosenFile;
    int m_documentsToFile = 0;
};

} // namespace printer
