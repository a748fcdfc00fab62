#pragma once

#include "platform/toolkit/container.h"
#include "platform/toolkit/control.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tk {

class Forms;
struct Services;

// A window of the program: a top-level widget built from its design state by the subclass's
// constructor, holding controls in a fixed order (its control collection). Windows are
// loaded, shown, hidden and unloaded by name through the forms registry (forms.h).
//
// Height and Width are the outer size in twips: the client area plus the frame border the
// toolkit models (the window manager's title bar is not counted). Sizes are whole pixels, so
// a Width of 8000 twips reads back 7995 at 15 twips per pixel.
class Window : public QWidget, public Container {
public:
    Window(Forms &forms, const QString &name);
    ~Window() override;

    const QString &name() const { return m_name; }
    Forms &forms() const { return m_forms; }
    Services &services() const;

    // The load handling; run once by the registry right after the window is built.
    virtual void load() {}
    // Runs whenever the window is unloaded, however that happens, before it goes.
    virtual void unloading() {}

    enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }

    double heightTwips() const;
    double widthTwips() const;
    void setHeightTwips(double twips);
    void setWidthTwips(double twips);
    double leftTwips() const;
    double topTwips() const;
    void moveTwips(double left, double top);
    // Sets the client area's size in twips (the design size).
    void setClientSizeTwips(double width, double height);

    // Gives the window its own scale: `scaleWidth` units across the client width of
    // `clientWidthTwips` twips, and likewise down. Applies to controls placed directly on it.
    void setScale(double scaleWidth, double scaleHeight, double clientWidthTwips, double clientHeightTwips);

    // 0 default, 1 arrow, 13 arrow with hourglass.
    void setMousePointer(int pointer);
    int mousePointer() const { return m_mousePointer; }
    void setBackColor(quint32 bgr);

    // The control collection, in design order.
    const std::vector<Control *> &controls() const { return m_order; }
    Control *control(const QString &name, int index = -1) const;

    // Runs an event handler: a failure that escapes it ends that handler only, with a French
    // message box, and the program goes on.
    void dispatch(const std::function<void()> &handler);

    // Container
    Window &ownerWindow() override { return *this; }
    QWidget *containerWidget() const override { return const_cast<Window *>(this); }
    double twipsPerUnitX() const override { return m_twipsPerUnitX; }
    double twipsPerUnitY() const override { return m_twipsPerUnitY; }
    int twipsPerPixel() const override;

protected:
    // Builds a control of kind T in `container` (this window or one of its frames).
    template <class T>
    T *add(Container &container, const QString &name, int index = -1)
    {
        auto control = std::make_unique<T>(container, name, index);
        T *raw = control.get();
        m_order.push_back(raw);
        m_owned.push_back(std::move(control));
        return raw;
    }
    template <class T>
    T *add(const QString &name, int index = -1)
    {
        return add<T>(*this, name, index);
    }

    void closeEvent(QCloseEvent *event) override;

private:
    int borderPixels() const;

    Forms &m_forms;
    QString m_name;
    BorderStyle m_borderStyle = BorderStyle::Sizable;
    double m_twipsPerUnitX = 1.0;
    double m_twipsPerUnitY = 1.0;
    int m_mousePointer = 0;
    std::vector<Control *> m_order;
    std::vector<std::unique_ptr<Control>> m_owned;
};

} // namespace tk
