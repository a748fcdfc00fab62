/*
 * Keeps a control's saved properties in memory as QVariants by name, converting to and from
 * VARIANT on each Read and Write.
 */
#include "platform/com/control.h"

namespace com {

HRESULT PropertyBag::Read(const QString &name, VARIANT &value)
{
    const auto found = m_values.find(name);
    if (found == m_values.end())
        return E_INVALIDARG;
    VariantClear(value);
    value = fromQVariant(found->second);
    return S_OK;
}

HRESULT PropertyBag::Write(const QString &name, const VARIANT &value)
{
    m_values[name] = toQVariant(value);
    return S_OK;
}

} // namespace com
