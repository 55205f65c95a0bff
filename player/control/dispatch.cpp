/*
 * Expands the one member list repeatedly: first into parameter name and default arrays, then into
 * one array of member-function entries per interface. Each array feeds a dispatch table, and the
 * library refers to both tables.
 */
#include "player/control/dispatch.h"

namespace player {
namespace {

using platform::com::DispatchDefault;
using platform::com::DispatchMember;

#define WQ5_PARAMETER_NAMES(function, ...) const OLECHAR* const kNames_##function[] = {__VA_ARGS__};
#define WQ5_PARAMETER_DEFAULTS(function, ...) const DispatchDefault kDefaults_##function[] = {__VA_ARGS__};
#include "player/control/members.inc"
#undef WQ5_PARAMETER_DEFAULTS
#undef WQ5_PARAMETER_NAMES

using D2 = platform::com::DispatchOf<IWQ5Player2>;
const DispatchMember kMembers2[] = {
#define WQ5_BOTH(kind, name, function, dispid, dispidV1, result, params, extras)                             \
    D2::kind<&IWQ5Player2::function>(u## #name, dispid, result) extras,
#define WQ5_ONLY2 WQ5_BOTH
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH
};

using D1 = platform::com::DispatchOf<IWQ5Player>;
// Takes dispidV1, so a shared member may have a different dispid here, and expands WQ5_ONLY2 to
// nothing, leaving out members that only IWQ5Player2 has.
const DispatchMember kMembers1[] = {
#define WQ5_BOTH(kind, name, function, dispid, dispidV1, result, params, extras)                             \
    D1::kind<&IWQ5Player::function>(u## #name, dispidV1, result) extras,
#define WQ5_ONLY2(...)
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH
};

} // namespace

// Keep the order of definitions: run-time initialization within a source file goes from top to
// bottom, so arrays come before tables and tables before the library.
const platform::com::DispatchTable kWQ5Player2Table(IID_IWQ5Player2, u"IWQ5Player2", kMembers2);
const platform::com::DispatchTable kWQ5PlayerTable(IID_IWQ5Player, u"IWQ5Player", kMembers1);

namespace {
const platform::com::DispatchTable* const kTables[] = {&kWQ5Player2Table, &kWQ5PlayerTable};
} // namespace

const platform::com::DispatchLibrary kWQ5PlayerLibrary(LIBID_WQ5Player, 1, 0, u"WQ5Player", kTables);

} // namespace player
