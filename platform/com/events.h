#pragma once

#include "platform/com/dispatch.h"

#include <cstdint>

// The events of an object. A host connects a sink (an IDispatch of its own) to the object's
// event interface (an object has one, described with its class); the object raises an event by invoking the sink's member whose identifier
// is the event's, as a method without arguments, synchronously and on the window thread. The
// object holds a reference to each sink until it is disconnected.
namespace com {

extern const GUID IID_IConnectionPoint;

class IConnectionPoint : public virtual IUnknown {
public:
    // Connects `sink` to the object's event interface; `cookie` names the connection.
    virtual HRESULT Advise(IDispatch *sink, std::uint32_t &cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that names no connection.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

} // namespace com
