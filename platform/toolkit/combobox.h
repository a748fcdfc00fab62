#pragma once

#include "platform/toolkit/control.h"

#include <QStringList>
#include <functional>

namespace tk {

// A combo box in its drop-down list style: the person picks one of the entries, nothing can be
// typed. Its height follows its font, so Height can be read but not written (error 383).
// The click is raised when the person chooses an entry and also when the program sets
// ListIndex.
class ComboBox : public Control {
public:
    ComboBox(Container &container, const QString &name, int index = -1);

    void addItem(const QString &text);
    int listCount() const;
    // Entry i; the empty text outside the list.
    QString list(int i) const;

    // The selected entry, -1 when none is.
    int listIndex() const;
    // -1 clears the selection; anything outside the entries raises error 380.
    void setListIndex(int index);
    // The text of the selected entry, empty when none is.
    QString text() const;

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

protected:
    void placeWidget() override;

private:
    class Widget;
    Widget *m_combo;
    std::function<void()> m_click;
};

} // namespace tk
