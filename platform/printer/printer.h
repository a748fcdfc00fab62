#pragma once

#include <QFont>
#include <QString>

namespace tk {
class Picture;
}

namespace printer {

// The system printer as the print job and the page layout use it. Positions and sizes are in
// twips (1/1440 inch) from the top-left corner of the printable area, fractional values
// allowed; nothing is fitted to the paper.
class Printer {
public:
    virtual ~Printer();

    // The font of the next text output and measurement; bold, italic and underline are
    // never set.
    virtual void setFontName(const QString &name) = 0;
    virtual void setFontSize(double points) = 0;

    // Width of the printable area.
    virtual double printableWidth() const = 0;

    // Advance width of the whole string in the current font.
    virtual double textWidth(const QString &text) const = 0;

    // The top-left corner of the next text output.
    virtual void setCurrentPosition(double x, double y) = 0;

    // Draws the text on one line from the current position: never wrapped nor clipped.
    virtual void printText(const QString &text) = 0;

    // Draws the whole picture stretched to exactly this rectangle, its proportions not kept.
    // The empty picture raises tk::ErrInvalidPicture and draws nothing.
    virtual void paintPicture(const tk::Picture &picture, double left, double top, double width,
                              double height) = 0;

    // Draws the picture in the file at `path` as paintPicture() draws a loaded one, the file
    // being decoded only when the page is printed: a page of pictures nobody has looked at
    // costs no decoding before. A file that holds no picture draws nothing.
    virtual void paintPictureFile(const QString &path, double left, double top, double width,
                                  double height) = 0;

    // Closes the page drawn so far; what is drawn next goes on a new page of the same
    // document.
    virtual void newPage() = 0;

    // Closes the page drawn so far and hands the document over with all its pages. With
    // nothing drawn, nothing is printed.
    virtual void endDocument() = 0;

protected:
    // Raises tk::ErrInvalidPicture for the empty picture.
    static void requirePicture(const tk::Picture &picture);
};

// The font printed for a family name of the program's design: the families it names are
// replaced by installed fonts with the same metrics.
QFont printerFont(const QString &family, double points);

} // namespace printer
