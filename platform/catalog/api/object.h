// Catalog objects built from the list of interfaces they implement.
//
//     class Service final : public platform::catalog::StaticObject<mzIFileService> { ... };
//     class Marshaller final
//         : public platform::catalog::Object<Answers<mzISystemMarshallerV5, mzISystemMarshaller>,
//                                            mzIExternalConStateV2> { ... };
//
// An entry is an interface, which answers its own identifier, or Answers<I, Also...>: the part I
// also answers the identifiers of the interfaces Also it extends (an object decides which older
// identifiers it still answers, so nothing is implied). mzIUnknown is always the first entry's
// part, so every part of an object gives the same identity. Identifiers compare with the
// requested one as the first operand, as every catalog object compares them.
//
// Object<...> is counted atomically from 0 (whoever creates it takes the first reference) and
// destroyed at 0; StaticObject<...> lives as long as its module: addRef answers 2, release 1.
// Both leave the out pointer as it was when they refuse. FindInterface serves objects with
// another root (an aggregating base, a tear-off owner).
#pragma once

#include "platform/catalog/api/mz_unknown.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace platform::catalog {

template <class Part, class... Also> struct Answers {};

namespace object_detail {

template <class Entry> struct EntryOf {
    using Part = Entry;
    static bool Names(const mzIIDS& iid) noexcept { return iid == Entry::iid(); }
};
template <class P, class... Also> struct EntryOf<Answers<P, Also...>> {
    static_assert((std::is_base_of_v<Also, P> && ...), "a part answers only interfaces it extends");
    using Part = P;
    static bool Names(const mzIIDS& iid) noexcept { return iid == P::iid() || ((iid == Also::iid()) || ...); }
};

template <class Head, class...> struct First { using type = Head; };

} // namespace object_detail

// The base class an entry stands for.
template <class Entry> using PartOf = typename object_detail::EntryOf<Entry>::Part;

// The part of self that answers iid among the entries, without a reference added; null when none
// does. mzIUnknown is not looked for: the object answers it with its identity.
template <class... Entries, class Self> mzIUnknown* FindInterface(Self* self, const mzIIDS& iid) noexcept {
    mzIUnknown* found = nullptr;
    (void)((object_detail::EntryOf<Entries>::Names(iid) && (found = static_cast<PartOf<Entries>*>(self))) ||
           ...);
    return found;
}

// The parts of an object and its queryInterface; the counting is the derived class's.
template <class... Entries> class Implements : public PartOf<Entries>... {
    static_assert(sizeof...(Entries) > 0, "an object implements at least one interface");

public:
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        mzIUnknown* part = iid == mzIUnknown::iid() ? objectIdentity() : FindInterface<Entries...>(this, iid);
        if (!part) return mzStatusFailed;
        out = part;
        return mzStatusOk;
    }

protected:
    Implements() = default;
    ~Implements() = default;

    mzIUnknown* objectIdentity() noexcept {
        return static_cast<PartOf<typename object_detail::First<Entries...>::type>*>(this);
    }
};

template <class... Entries> class Object : public Implements<Entries...> {
public:
    uint32_t addRef() override {
        return static_cast<uint32_t>(count_.fetch_add(1, std::memory_order_relaxed) + 1);
    }
    uint32_t release() override {
        const int32_t n = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0) delete this;
        return static_cast<uint32_t>(n);
    }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    std::atomic<int32_t> count_{0};
};

template <class... Entries> class StaticObject : public Implements<Entries...> {
public:
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }

protected:
    StaticObject() = default;
    ~StaticObject() = default;
};

} // namespace platform::catalog
