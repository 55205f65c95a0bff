#include "platform/com/connpt.h"

#include "platform/base/entry_guard.h"
#include "platform/com/enum_snapshot.h"

#include <algorithm>

namespace platform::com {
namespace {

struct ConnectionTraits {
    static CONNECTDATA Copy(const CONNECTDATA& c) {
        c.pUnk->AddRef();
        return c;
    }
    static void Free(CONNECTDATA& c) { c.pUnk->Release(); }
};
using ConnectionEnum = SnapshotEnum<IEnumConnections, CONNECTDATA, ConnectionTraits>;

struct PointTraits {
    static IConnectionPoint* Copy(IConnectionPoint* p) {
        p->AddRef();
        return p;
    }
    static void Free(IConnectionPoint*& p) { p->Release(); }
};
using PointEnum = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, PointTraits>;

} // namespace

ConnectionPoint::~ConnectionPoint() {
    for (Slot& slot : slots_)
        if (slot.sink) slot.sink->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
    if (!pIID) return E_POINTER;
    *pIID = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC) return E_POINTER;
    *ppCPC = nullptr;
    return owner_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(ppCPC));
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (!pdwCookie) return E_POINTER;
    *pdwCookie = 0;
    if (!pUnkSink) return E_POINTER;
    void* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(iid_, &sink)) || !sink) return CONNECT_E_CANNOTCONNECT;
    return GuardEntry([&] {
        auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.sink; });
        if (it == slots_.end()) {
            if (slots_.size() >= 0xFFFFFFFEu) {
                static_cast<IUnknown*>(sink)->Release();
                return CONNECT_E_ADVISELIMIT;
            }
            try {
                slots_.push_back({static_cast<IUnknown*>(sink), ++advised_});
            } catch (...) {
                static_cast<IUnknown*>(sink)->Release();
                throw;
            }
            it = slots_.end() - 1;
        } else {
            *it = {static_cast<IUnknown*>(sink), ++advised_};
        }
        *pdwCookie = static_cast<DWORD>(it - slots_.begin()) + 1;
        return S_OK;
    });
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
    if (dwCookie == 0 || dwCookie > slots_.size() || !slots_[dwCookie - 1].sink)
        return CONNECT_E_NOCONNECTION;
    IUnknown* sink = slots_[dwCookie - 1].sink;
    slots_[dwCookie - 1].sink = nullptr;
    sink->Release(); // after the slot is empty: the sink's destructor may call back
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return GuardEntry([&] {
        std::vector<CONNECTDATA> items;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].sink) items.push_back({slots_[i].sink, static_cast<DWORD>(i) + 1});
        for (CONNECTDATA& c : items)
            c.pUnk->AddRef();
        *ppEnum = new ConnectionEnum(std::move(items));
        return S_OK;
    });
}

size_t ConnectionPoint::SinkCount() const noexcept {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.sink != nullptr; }));
}

void FireOnChanged(ConnectionPoint& point, DISPID dispid) {
    point.Fire<IPropertyNotifySink>([&](IPropertyNotifySink* sink) { sink->OnChanged(dispid); });
}

bool FireOnRequestEdit(ConnectionPoint& point, DISPID dispid) {
    bool allowed = true;
    point.Fire<IPropertyNotifySink>([&](IPropertyNotifySink* sink) {
        if (allowed && sink->OnRequestEdit(dispid) == S_FALSE) allowed = false;
    });
    return allowed;
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return GuardEntry([&] {
        std::vector<IConnectionPoint*> items(points_.begin(), points_.end());
        for (IConnectionPoint* p : items)
            p->AddRef();
        *ppEnum = new PointEnum(std::move(items));
        return S_OK;
    });
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (ConnectionPoint* p : points_) {
        if (p->Interface() == riid) {
            p->AddRef();
            *ppCP = p;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace platform::com
