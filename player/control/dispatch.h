// The dispatch tables of the control's two interfaces and its type library, all made from the one
// member table, and the base that answers every member with E_NOTIMPL until its work lands.
#pragma once

#include "platform/com/dispatch_table.h"
#include "player/control/interfaces.h"

namespace player {

// IWQ5Player2 (312 members) and IWQ5Player (113). Each interface answers GetIDsOfNames and Invoke
// from its own table: 0x32 to 0x3A are properties on one and methods on the other.
extern const platform::com::DispatchTable kWQ5Player2Table;
extern const platform::com::DispatchTable kWQ5PlayerTable;
// LIBID_WQ5Player 1.0 with both interfaces.
extern const platform::com::DispatchLibrary kWQ5PlayerLibrary;

// Both interfaces over one set of members: a member shared by the two is one function, so both
// behave the same. Every member answers E_NOTIMPL here; the control overrides those it has.
class PlayerMembers : public platform::com::DispatchImpl<IWQ5Player2, IWQ5Player2, &kWQ5Player2Table>,
                      public platform::com::DispatchImpl<IWQ5Player, IWQ5Player, &kWQ5PlayerTable> {
public:
#define WQ5_BOTH(kind, name, function, dispid, dispidV1, result, params, extras)                             \
    HRESULT STDMETHODCALLTYPE function params override {                                                     \
        return E_NOTIMPL;                                                                                    \
    }
#define WQ5_ONLY2 WQ5_BOTH
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH

protected:
    ~PlayerMembers() = default;
};

} // namespace player
