// The class registry: binds node tags to view classes. Classes are registered once, at library load,
// under a lookup class (a general view class named by its class name, such as "m3dGeomOpBaseC"); the
// first lookup builds, per lookup class, a map from tag to helper, and each helper hands out one
// default-constructed object of its class per thread, the interface object. A lookup class forwards
// its virtual operations to the interface object of the node's class, bound to the node for the call
// (metaDispatch).
//
// The tag maps are read under the shared hold of the registry's spin lock and built or cleared under
// the exclusive one. The lock is not re-entrant for exclusive use: constructors of registered classes
// must not register anything.
#pragma once

#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/server_state.h"
#include "plugin/TviaCore/thread_slots.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A helper of one registration: the calling thread's interface object and its class's tag.
class metaObjectInterfaceHlpC {
public:
    virtual ~metaObjectInterfaceHlpC() = default;
    virtual metaObjectC* getInterface() = 0;
    virtual mzComStringC getTag() = 0;
};

using metaObjectInterfaceFactoryF = metaObjectInterfaceHlpC* (*)();

class metaObjectInterfaceHlpGlbC : public mzComServerStateEventC {
public:
    metaObjectInterfaceHlpGlbC();
    ~metaObjectInterfaceHlpGlbC() override;
    metaObjectInterfaceHlpGlbC(const metaObjectInterfaceHlpGlbC&) = delete;
    metaObjectInterfaceHlpGlbC& operator=(const metaObjectInterfaceHlpGlbC&) = delete;

    static metaObjectInterfaceHlpGlbC* instance();

    // The number of a lookup class name (case-sensitive); a new name gets the next number.
    int32_t classId(const char* name);
    // False, with nothing stored, for a number classId did not hand out. A factory registered after
    // the maps were built counts from their next build.
    bool registerHelper(int32_t classNumber, metaObjectInterfaceFactoryF factory);
    // The calling thread's interface object of the class registered for the tag; null when none.
    metaObjectC* findInterface(int32_t classNumber, const mzComStringC& tag);
    metaObjectC* findInterface(int32_t classNumber, std::u16string_view tag);
    void buildMaps();
    // Deletes every helper (and so every thread's interface objects); the factories stay.
    void clearMaps();
    mzStatus serverDone() override;

private:
    struct Entry {
        std::vector<metaObjectInterfaceFactoryF> factories;
        std::map<std::u16string, metaObjectInterfaceHlpC*, std::less<>> tags;
    };

    mzSpinRWLockC lock_;
    std::vector<std::string> names_;
    bool built_ = false;
    std::vector<Entry> entries_;
};

// The helper of class T, handed out through its base Base (the path to metaObjectC that the lookup
// class takes).
template <class T, class Base> class metaObjectInterfaceHelperC final : public metaObjectInterfaceHlpC {
public:
    // The factory that registrations pass to registerHelper; null when the helper cannot be made.
    static metaObjectInterfaceHlpC* create() {
        auto* helper = new (std::nothrow) metaObjectInterfaceHelperC;
        if (!helper) return nullptr;
        try {
            helper->slot_ = threadSlotAlloc(&deleteObject);
        } catch (...) {
            delete helper;
            throw;
        }
        helper->hasSlot_ = true;
        return helper;
    }

    ~metaObjectInterfaceHelperC() override {
        if (hasSlot_) threadSlotFree(slot_);
        slot_ = 0;
    }

    // The calling thread's T, made on first use; null (and tried again next time) when it cannot be.
    T* threadObject() {
        void*& cell = threadSlotGet(slot_);
        if (!cell) cell = new (std::nothrow) T();
        return static_cast<T*>(cell);
    }

    metaObjectC* getInterface() override {
        T* object = threadObject();
        return object ? static_cast<metaObjectC*>(static_cast<Base*>(object)) : nullptr;
    }

    mzComStringC getTag() override { return T::tag(); }

private:
    metaObjectInterfaceHelperC() = default;
    static void deleteObject(void* object) { delete static_cast<T*>(object); }

    int32_t slot_ = 0;
    bool hasSlot_ = false;
};

// The path from a lookup class to its metaObjectC; classes that reach metaObjectC twice specialise it
// (the documents go through their family base).
template <class L> struct metaLookupPathT { using type = L; };

// What a lookup finds: the interface object (null when none) and the node looked up.
template <class L> struct metaNodeLookupS {
    L* interface = nullptr;
    metaTreePtrT node = nullptr;
};

// The registry's side of a lookup class L, which names itself by a static lookupClassName().
template <class L> struct metaLookupClassT {
    // Asked once; the cache is shared by the registrations and the lookups of L.
    static int32_t classNumber() {
        static std::atomic<int32_t> number{-1};
        int32_t n = number.load(std::memory_order_relaxed);
        if (n < 0) {
            n = metaObjectInterfaceHlpGlbC::instance()->classId(L::lookupClassName());
            number.store(n, std::memory_order_relaxed);
        }
        return n;
    }

    static L* fromObject(metaObjectC* object) {
        using Path = typename metaLookupPathT<L>::type;
        return object ? static_cast<L*>(static_cast<Path*>(object)) : nullptr;
    }

    static metaNodeLookupS<L> interfaceForNode(metaTreePtrT node);

    static L* interfaceForTag(const mzComStringC& tag) {
        return fromObject(metaObjectInterfaceHlpGlbC::instance()->findInterface(classNumber(), tag));
    }
};

namespace meta_detail {
// The node's name when it is a name token (no allocation).
bool tagOf(metaTreePtrT node, std::u16string_view* tag);
} // namespace meta_detail

template <class L> metaNodeLookupS<L> metaLookupClassT<L>::interfaceForNode(metaTreePtrT node) {
    metaNodeLookupS<L> result;
    result.node = node;
    std::u16string_view tag;
    if (meta_detail::tagOf(node, &tag))
        result.interface =
            fromObject(metaObjectInterfaceHlpGlbC::instance()->findInterface(classNumber(), tag));
    return result;
}

// One registration, made by a static object in the registered class's source:
//     const metaClassRegistrationT<metaObjectCustomStorageC, metaObjectCRCC> registerCrc;
template <class L, class T, class Base = L> struct metaClassRegistrationT {
    metaClassRegistrationT() {
        metaObjectInterfaceHlpGlbC::instance()->registerHelper(metaLookupClassT<L>::classNumber(),
                                                               &metaObjectInterfaceHelperC<T, Base>::create);
    }
};

// Binds a view to a node without ownership for a scope, and back to its previous node when the scope
// ends while armed (also by an exception).
class nodeRebindGuardC {
public:
    nodeRebindGuardC(metaObjectVirtualDataBaseC& view, metaTreePtrT node)
        : view_(&view), saved_(view.getNode()), armed_(true) {
        view_->setNode(node, 0);
    }
    ~nodeRebindGuardC() {
        if (armed_) view_->setNode(saved_, 0);
    }
    nodeRebindGuardC(const nodeRebindGuardC&) = delete;
    nodeRebindGuardC& operator=(const nodeRebindGuardC&) = delete;
    // Binds back now and disarms.
    void restore() {
        view_->setNode(saved_, 0);
        armed_ = false;
    }
    void disarm() { armed_ = false; }

private:
    metaObjectVirtualDataBaseC* view_;
    metaTreePtrT saved_;
    bool armed_;
};

// The registry dispatch of a virtual operation of lookup class L: the interface object of the class
// registered for the view's node tag runs the operation, bound to the node; without one, or when it is
// the view itself (the class does not override the operation), the default comes back.
template <class L, class R, class... Params, class... Args>
R metaDispatch(L& self, R defaultResult, R (L::*operation)(Params...), Args&&... args) {
    const metaNodeLookupS<L> found = metaLookupClassT<L>::interfaceForNode(self.getNode());
    if (!found.interface || found.interface == &self) return defaultResult;
    nodeRebindGuardC guard(*found.interface, found.node);
    R result = (found.interface->*operation)(std::forward<Args>(args)...);
    guard.restore();
    return result;
}

template <class L, class... Params, class... Args>
void metaDispatchVoid(L& self, void (L::*operation)(Params...), Args&&... args) {
    const metaNodeLookupS<L> found = metaLookupClassT<L>::interfaceForNode(self.getNode());
    if (!found.interface || found.interface == &self) return;
    nodeRebindGuardC guard(*found.interface, found.node);
    (found.interface->*operation)(std::forward<Args>(args)...);
    guard.restore();
}

// The forwarding step for bodies that compute their default themselves: runs call(interface) on the
// interface object of the class registered under L for the view's node tag, bound to the node for the
// call (and back afterwards, also on an exception). False when there is none or it is the view
// itself: the caller then gives the default.
template <class L, class F> bool metaForwardByTag(L& self, F&& call) {
    const metaNodeLookupS<L> found = metaLookupClassT<L>::interfaceForNode(self.getNode());
    if (!found.interface || found.interface == &self) return false;
    nodeRebindGuardC guard(*found.interface, found.node);
    call(*found.interface);
    guard.restore();
    return true;
}
