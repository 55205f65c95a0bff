// The member lists of the proxy interfaces. Each interface has one list, members/<interface>.inc,
// one row a member in slot order:
//
//   CAD_MEMBER(Name, row, kind, Result, (parameters), (argument names), converters...)
//
// row: the member's position in the interface's script table, counted from 1 (0: no row; the
// rows of one table are numbered 1 to N without a gap, and overloads are tried in this order).
// kind, what is made of the row besides the declaration:
//   fwd    a pure operation; the forwarding object calls the script method of its name and reads
//          the answer as its result type (forwardAs)
//   hand   a pure operation whose forwarding is written out in its forwarding object
//   own    a virtual operation defined by the interface itself, in its binding unit
//   plain  a member of a concrete class, defined in its binding unit
//   call   a member of a concrete class that calls the script method of its name on the class's
//          m_dispatch and reads the answer as fwd does (TVIA_CAD_CALL, in its binding unit)
// For the interfaces the NX proxies implement, fwd rows also make the implementation layer's
// override and pure handler, hand rows make none there; two kinds cross the two:
//   implHand     forwarded as fwd; the implementation layer writes its override out (a handler
//                with a default, template-own logic, a call on another object)
//   forwardHand  forwarded by hand as hand; the implementation layer's override and pure handler
//                made as for fwd
// converters: one argument converter of thunks.h per argument; a row form (rowVia, rowOrder,
// rowAnswer) may stand first. noRow for a member without a row.
//
// A list is read in the interface's class (TVIA_CAD_DECLARE), in its forwarding object
// (TVIA_CAD_FORWARD), in its binding unit (TVIA_CAD_ROW) and, for the interfaces the NX proxies
// implement, in its implementation layer (TVIA_CAD_IMPLEMENT), each time with CAD_MEMBER defined
// as that expansion.
#pragma once

#include "plugin/TviaCore/loader/proxyobj.h"

#include <array>
#include <cstddef>
#include <type_traits>

#define TVIA_CAD_DECLARE(Name, row, kind, Result, Parameters, Names, ...)                                    \
    TVIA_CAD_DECLARE_##kind(Name, Result, Parameters)
#define TVIA_CAD_DECLARE_fwd(Name, Result, Parameters) virtual Result Name Parameters = 0;
#define TVIA_CAD_DECLARE_hand(Name, Result, Parameters) virtual Result Name Parameters = 0;
#define TVIA_CAD_DECLARE_implHand(Name, Result, Parameters) virtual Result Name Parameters = 0;
#define TVIA_CAD_DECLARE_forwardHand(Name, Result, Parameters) virtual Result Name Parameters = 0;
#define TVIA_CAD_DECLARE_own(Name, Result, Parameters) virtual Result Name Parameters;
#define TVIA_CAD_DECLARE_plain(Name, Result, Parameters) Result Name Parameters;
#define TVIA_CAD_DECLARE_call(Name, Result, Parameters) Result Name Parameters;

#define TVIA_CAD_ARGUMENTS(...) __VA_OPT__(, ) __VA_ARGS__
#define TVIA_CAD_FORWARD(Name, row, kind, Result, Parameters, Names, ...)                                    \
    TVIA_CAD_FORWARD_##kind(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_fwd(Name, Result, Parameters, Names)                                                \
    Result Name Parameters override {                                                                        \
        return forwardAs<Result>(this->m_dispatch, #Name TVIA_CAD_ARGUMENTS Names);                          \
    }
#define TVIA_CAD_FORWARD_implHand(Name, Result, Parameters, Names)                                           \
    TVIA_CAD_FORWARD_fwd(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_hand(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_forwardHand(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_own(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_plain(Name, Result, Parameters, Names)
#define TVIA_CAD_FORWARD_call(Name, Result, Parameters, Names)

// The implementation layer of a native interface (its ...ImplT template): each fwd and
// forwardHand member calls its protected handler, on + the member's name, through
// callProxyMember. The handlers are pure and take every parameter by value (handlerOfT).
#define TVIA_CAD_IMPLEMENT(Name, row, kind, Result, Parameters, Names, ...)                                  \
    TVIA_CAD_IMPLEMENT_##kind(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_fwd(Name, Result, Parameters, Names)                                              \
    Result Name Parameters override {                                                                        \
        return callProxyMember(this,                                                                         \
                               &std::remove_pointer_t<decltype(this)>::on##Name TVIA_CAD_ARGUMENTS Names);   \
    }                                                                                                        \
                                                                                                             \
protected:                                                                                                   \
    virtual ::TviaCadProxies::handlerOfT<Result Parameters> on##Name = 0;                                    \
                                                                                                             \
public:
#define TVIA_CAD_IMPLEMENT_forwardHand(Name, Result, Parameters, Names)                                      \
    TVIA_CAD_IMPLEMENT_fwd(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_hand(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_implHand(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_own(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_plain(Name, Result, Parameters, Names)
#define TVIA_CAD_IMPLEMENT_call(Name, Result, Parameters, Names)

// The definitions of a concrete class's call members, for the class named TVIA_CAD_SELF.
#define TVIA_CAD_CALL(Name, row, kind, Result, Parameters, Names, ...)                                       \
    TVIA_CAD_CALL_##kind(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_call(Name, Result, Parameters, Names)                                                  \
    Result TVIA_CAD_SELF::Name Parameters {                                                                  \
        return forwardAs<Result>(m_dispatch, #Name TVIA_CAD_ARGUMENTS Names);                                \
    }
#define TVIA_CAD_CALL_fwd(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_hand(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_implHand(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_forwardHand(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_own(Name, Result, Parameters, Names)
#define TVIA_CAD_CALL_plain(Name, Result, Parameters, Names)

// A row of the table of the interface named TVIA_CAD_SELF in the binding unit.
#define TVIA_CAD_ROW(Name, row, kind, Result, Parameters, Names, ...)                                        \
    ::TviaCadProxies::numberedRowS{                                                                          \
        row, ::TviaCadProxies::memberRow<static_cast<Result(TVIA_CAD_SELF::*) Parameters>(                   \
                 &TVIA_CAD_SELF::Name) __VA_OPT__(, ) __VA_ARGS__>(#Name)},

namespace TviaCadProxies {

// The type of a member's handler: its function type with every parameter taken by value.
template <class F> struct handlerOfS;
template <class R, class... A> struct handlerOfS<R(A...)> { using type = R(std::remove_cvref_t<A>...); };
template <class F> using handlerOfT = typename handlerOfS<F>::type;

// A list row's table entry and its position (0: none).
struct numberedRowS {
    int row;
    proxyMethodEntryS entry;
};

// The table of a list: the numbered rows in their order, then the end row. A list whose numbers
// are not 1 to N, each once, does not compile.
template <std::size_t N> constexpr std::size_t numberedRowCount(const numberedRowS (&rows)[N]) {
    std::size_t count = 0;
    for (const numberedRowS& r : rows)
        if (r.row > 0) ++count;
    bool seen[N + 1] = {};
    for (const numberedRowS& r : rows) {
        if (r.row < 0 || static_cast<std::size_t>(r.row) > count) throw "a row number out of 1..N";
        if (r.row > 0 && seen[r.row]) throw "a row number given twice";
        seen[r.row] = true;
    }
    return count;
}
template <std::size_t Count, std::size_t N>
constexpr std::array<proxyMethodEntryS, Count + 1> numberedTable(const numberedRowS (&rows)[N]) {
    std::array<proxyMethodEntryS, Count + 1> table{};
    for (const numberedRowS& r : rows)
        if (r.row > 0) table[static_cast<std::size_t>(r.row) - 1] = r.entry;
    table[Count] = proxyMethodEntryS{nullptr, 0, 0, nullptr};
    return table;
}

} // namespace TviaCadProxies

// The method table of a list's rows, as constant Name.
#define TVIA_CAD_TABLE(Name, Rows)                                                                           \
    constexpr auto Name = ::TviaCadProxies::numberedTable<::TviaCadProxies::numberedRowCount(Rows)>(Rows)
