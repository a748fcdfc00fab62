#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <map>

class QWidget;
class QColor;

namespace tk {

class Container;
class Window;

// The base of every control: a real Qt widget with a name (and an index inside a control
// array), a place in its container in the container's units, and properties that can be
// read and written by name. A property the control does not have raises error 438, one that
// cannot be written 383, so that code trying names on any kind of control can tell them apart.
class Control {
public:
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const QString &name() const { return m_name; }
    // The index inside its control array, -1 for a control on its own.
    int index() const { return m_index; }
    QWidget *widget() const { return m_widget; }
    Window &window() const { return m_window; }
    Container &container() const { return m_container; }

    // Position and size in the container's units; kept unrounded.
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double left);
    void setTop(double top);
    void setWidth(double width);
    void setHeight(double height);
    void setGeometry(double left, double top, double width, double height);
    // Places the widget again, after its container's units changed.
    void replace() { placeWidget(); }

    // The control's own visibility, whatever its window's.
    bool isVisible() const;
    void setVisible(bool visible);

    QString toolTipText() const;
    void setToolTipText(const QString &text);

    // Font of controls that show text (see hasFont()).
    bool hasFont() const { return m_hasFont; }
    void setFont(const QString &designFamily, double pointSize, bool bold = false, bool italic = false);
    double fontSize() const;
    void setFontSize(double pointSize);

    void setBackColor(quint32 bgr);
    void setForeColor(quint32 bgr);

    bool hasProperty(const QString &name) const;
    QVariant property(const QString &name) const;
    void setProperty(const QString &name, const QVariant &value);

protected:
    enum class Shape { Box, Line };
    enum class Text { None, Font };

    Control(Container &container, const QString &name, int index, QWidget *widget,
            Shape shape = Shape::Box, Text text = Text::Font);

    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;
    // A property without a setter is read-only.
    void addProperty(const QString &name, Getter getter, Setter setter = {});

    // Places the widget from the unit geometry; lines and image boxes refine it.
    virtual void placeWidget();

    // Runs an event handler of this control through its window's guard.
    void raise(const std::function<void()> &handler) const;

private:
    struct CaseInsensitiveLess {
        bool operator()(const QString &a, const QString &b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    struct Property {
        Getter get;
        Setter set;
    };

    Window &m_window;
    Container &m_container;
    QString m_name;
    int m_index;
    QWidget *m_widget;
    bool m_hasFont;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    std::map<QString, Property, CaseInsensitiveLess> m_properties;
};

// Reads a property value as a number; anything that is not one raises error 13.
double toNumber(const QVariant &value);

} // namespace tk
