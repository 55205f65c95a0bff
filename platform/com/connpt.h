// Connection points: IConnectionPointContainer, IConnectionPoint, IEnumConnections,
// IEnumConnectionPoints and IPropertyNotifySink in their slot order, and the helpers an object
// uses to offer them and fire events.
//
// A ConnectionPoint is a member of the object that offers it and counts on that object. Its sinks
// sit in slots: a cookie is a slot number plus one, an unadvised slot is left empty and the next
// Advise takes the lowest empty slot. Fire calls the sinks in slot order and reads each slot when
// it is reached, so a sink may advise or unadvise (itself or another) while an event is fired: an
// unadvised sink that has not been reached yet is skipped, a sink advised during the event gets
// the next one.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/object.h"

#include <cstdint>
#include <vector>

// {B196B284-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B285-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IEnumConnectionPoints{
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B286-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPoint{
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B287-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IEnumConnections{
    0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {9BFBBC02-EFF1-101A-84ED-00AA00341D07}
inline constexpr IID IID_IPropertyNotifySink{
    0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);
constexpr HRESULT CONNECT_E_OVERRIDDEN = static_cast<HRESULT>(0x80040203);

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA*;

struct IConnectionPoint;
struct IConnectionPointContainer;

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumConnections : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG cConnections, LPCONNECTDATA rgcd, ULONG* pcFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cConnections) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnections** ppEnum) = 0;

protected:
    ~IEnumConnections() = default;
};
WQ5_COM_INTERFACE(IEnumConnections, IUnknown, IID_IEnumConnections);

// Slot order: IUnknown (3), GetConnectionInterface, GetConnectionPointContainer, Advise, Unadvise,
// EnumConnections.
struct IConnectionPoint : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) = 0;

protected:
    ~IConnectionPoint() = default;
};
WQ5_COM_INTERFACE(IConnectionPoint, IUnknown, IID_IConnectionPoint);

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cConnections) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** ppEnum) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};
WQ5_COM_INTERFACE(IEnumConnectionPoints, IUnknown, IID_IEnumConnectionPoints);

// Slot order: IUnknown (3), EnumConnectionPoints, FindConnectionPoint.
struct IConnectionPointContainer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

protected:
    ~IConnectionPointContainer() = default;
};
WQ5_COM_INTERFACE(IConnectionPointContainer, IUnknown, IID_IConnectionPointContainer);

// Slot order: IUnknown (3), OnChanged, OnRequestEdit.
struct IPropertyNotifySink : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispID) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID dispID) = 0;

protected:
    ~IPropertyNotifySink() = default;
};
WQ5_COM_INTERFACE(IPropertyNotifySink, IUnknown, IID_IPropertyNotifySink);

namespace platform::com {

// One outgoing interface of an object. `owner` is the object's IUnknown, which counts for the
// point and answers IConnectionPointContainer.
class ConnectionPoint final : public Implements<IConnectionPoint> {
public:
    ConnectionPoint(IUnknown* owner, REFIID iid) noexcept : owner_(owner), iid_(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    ~ConnectionPoint();

    ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    // CONNECT_E_CANNOTCONNECT when the sink does not answer the point's interface.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

    REFIID Interface() const noexcept { return iid_; }
    // Calls fn(Sink*) for each sink in slot order, each held for the call.
    template <class Sink, class Fn> void Fire(Fn&& fn) {
        const uint64_t started = advised_; // sinks advised from here on wait for the next event
        const size_t count = slots_.size();
        for (size_t i = 0; i < count && i < slots_.size(); ++i) {
            IUnknown* sink = slots_[i].sink;
            if (!sink || slots_[i].advised > started) continue;
            sink->AddRef();
            fn(static_cast<Sink*>(sink));
            sink->Release();
        }
    }
    // The number of sinks advised now.
    size_t SinkCount() const noexcept;

private:
    IUnknown* owner_;
    IID iid_;
    struct Slot {
        IUnknown* sink;   // the sink's pointer for iid_, one reference; null for an empty slot
        uint64_t advised; // the number of the Advise that filled it
    };
    std::vector<Slot> slots_;
    uint64_t advised_ = 0;
};

// Tells IPropertyNotifySink sinks that a property changed.
void FireOnChanged(ConnectionPoint& point, DISPID dispid);
// Asks IPropertyNotifySink sinks whether a property may change: false when one answers S_FALSE.
bool FireOnRequestEdit(ConnectionPoint& point, DISPID dispid);

// IConnectionPointContainer over the object's points, listed in an object's interfaces:
//     class Control : public Object<IDispatch, ConnectionPointContainerImpl> { ... };
// The object adds its points (members of its own) in its constructor.
class ConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    using ComInterface = IConnectionPointContainer;
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

protected:
    ConnectionPointContainerImpl() = default;
    ~ConnectionPointContainerImpl() = default;
    void AddConnectionPoint(ConnectionPoint* point) { points_.push_back(point); }

private:
    std::vector<ConnectionPoint*> points_;
};

} // namespace platform::com
