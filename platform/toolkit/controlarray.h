#pragma once

#include "platform/toolkit/error.h"

#include <QString>
#include <vector>

namespace tk {

// A group of like controls addressed by index; each element is also a control of its
// window's collection.
template <class T>
class ControlArray {
public:
    void append(T *control) { m_elements.push_back(control); }

    T &operator()(int index) const
    {
        if (index < 0 || index >= int(m_elements.size()))
            throw Error(340, QStringLiteral("L'élément %1 du groupe de contrôles n'existe pas").arg(index));
        return *m_elements[std::size_t(index)];
    }
    int count() const { return int(m_elements.size()); }

    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

private:
    std::vector<T *> m_elements;
};

} // namespace tk
