#pragma once

#include "platform/shell/shelltypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>

// The component model shared by the program and the control library: just enough of one for
// a control created at run time by its program id and driven through dispatch.
//
// Every object is reference-counted and answers QueryInterface for the interfaces it has.
// Interfaces derive virtually from IUnknown so that one object implements several of them
// with a single count. A pointer handed out through an out parameter carries a reference of
// its own, which the receiver releases.
namespace com {

using shell::E_FAIL;
using shell::E_INVALIDARG;
using shell::E_NOINTERFACE;
using shell::E_OUTOFMEMORY;
using shell::FAILED;
using shell::GUID;
using shell::HRESULT;
using shell::S_FALSE;
using shell::S_OK;
using shell::SUCCEEDED;

constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
QString guidText(const GUID &guid);
// Reads that form (either case); false when the text is not one.
bool guidFromText(const QString &text, GUID &guid);

extern const GUID IID_IUnknown;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const GUID &iid, void **object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// The reference count of an object that implements IUnknown once (mix into the concrete
// class, which forwards AddRef and Release to it).
class RefCount {
public:
    std::uint32_t add() { return ++m_count; }
    // Gives the count left; the owner deletes itself when it reaches 0.
    std::uint32_t release() { return --m_count; }

private:
    std::atomic<std::uint32_t> m_count{1};
};

// The IUnknown part of an object that offers one interface besides IUnknown: the lookup of
// that interface, the reference count, and deletion with the last reference.
template <class Interface, const GUID &InterfaceId>
class SingleInterface : public Interface {
public:
    HRESULT QueryInterface(const GUID &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (!(iid == IID_IUnknown || iid == InterfaceId)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<Interface *>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.add(); }
    std::uint32_t Release() override
    {
        const std::uint32_t left = m_refs.release();
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~SingleInterface() override = default;

private:
    RefCount m_refs;
};

// Holds one reference to an interface and releases it when it goes.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over the reference that `object` carries (as given by an out parameter).
    static ComPtr adopt(T *object)
    {
        ComPtr p;
        p.m_object = object;
        return p;
    }
    // Takes a reference of its own.
    static ComPtr share(T *object)
    {
        if (object)
            object->AddRef();
        return adopt(object);
    }
    ComPtr(const ComPtr &other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ComPtr(ComPtr &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPtr &operator=(ComPtr other)
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset()
    {
        if (T *object = std::exchange(m_object, nullptr))
            object->Release();
    }
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For out parameters: releases what is held and gives the slot to fill.
    T **put()
    {
        reset();
        return &m_object;
    }
    void **putVoid() { return reinterpret_cast<void **>(put()); }
    // Gives up the reference to the caller.
    T *detach() { return std::exchange(m_object, nullptr); }

private:
    T *m_object = nullptr;
};

} // namespace com
