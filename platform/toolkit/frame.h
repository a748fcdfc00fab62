#pragma once

#include "platform/toolkit/container.h"
#include "platform/toolkit/control.h"

class QGroupBox;

namespace tk {

// A frame: a captioned box that holds other controls, placed in twips from its own corner.
class Frame : public Control, public Container {
public:
    Frame(Container &container, const QString &name, int index = -1);

    QString caption() const;
    void setCaption(const QString &caption);

    Window &ownerWindow() override { return Control::window(); }
    QWidget *containerWidget() const override;
    double twipsPerUnitX() const override { return 1.0; }
    double twipsPerUnitY() const override { return 1.0; }
    int twipsPerPixel() const override;

private:
    QGroupBox *m_box;
};

} // namespace tk
