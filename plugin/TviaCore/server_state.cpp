/*
 * Keeps a module's server state events in a doubly linked list that they join on construction and
 * leave on destruction. Starting the module calls serverInit on the events from the highest
 * priority down, and stopping it calls serverDone in the reverse order. A class module is one such
 * event: it registers its class objects when the server starts and revokes them when it stops. The
 * default class factory stands apart from the list and makes objects by class id from stored
 * instances or creator functions.
 */
#include "plugin/TviaCore/server_state.h"

#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcomengine.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr size_t kModuleNameChars = 2048;
constexpr size_t kCreatorModuleChars = 4000;

} // namespace

// Made by the first event that links itself, so that it is destroyed after every static event at
// exit (static objects go in the reverse order of their completed construction).
mzComModuleStateS& mzComModuleState() {
    static mzComModuleStateS state;
    return state;
}

// The list operations, under the module's lock.
struct mzServerStateListAccess {
    // The new event goes to the newest end. Linking A and then B leaves oldest at A, newest at B,
    // and the two pointing at each other.
    static void link(mzComServerStateEventC* e) {
        mzComModuleStateS& m = *e->module_;
        mzCriticalSectionLockC hold(m.lock);
        e->older_ = m.newest;
        e->newer_ = nullptr;
        if (m.newest) m.newest->newer_ = e;
        m.newest = e;
        if (!m.oldest) m.oldest = e;
    }
    static void unlink(mzComServerStateEventC* e) {
        mzComModuleStateS& m = *e->module_;
        mzCriticalSectionLockC hold(m.lock);
        // An event that is alone in the list has no neighbours either, so only the comparison with
        // oldest tells it from an unlinked one. Clearing both links below makes a second unlink
        // stop here.
        if (!e->older_ && !e->newer_ && m.oldest != e) return; // not linked
        if (e->older_) e->older_->newer_ = e->newer_;
        if (e->newer_) e->newer_->older_ = e->older_;
        if (m.oldest == e) m.oldest = e->newer_;
        if (m.newest == e) m.newest = e->older_;
        e->older_ = e->newer_ = nullptr;
    }
    // Compares addresses and never reads through e, so it can be asked about an event that has
    // already been destroyed.
    static bool linked(const mzComModuleStateS& m, const mzComServerStateEventC* e) {
        for (auto* c = m.oldest; c; c = c->newer_)
            if (c == e) return true;
        return false;
    }
    // The list by priority, highest first, keeping the linking order among equal priorities.
    static std::vector<mzComServerStateEventC*> ordered(const mzComModuleStateS& m) {
        // Returns a copy of the order, so the caller can walk it while events join or leave the
        // list. Priorities 10, 5, 10 linked as A, B, C give A, C, B.
        std::vector<mzComServerStateEventC*> events;
        for (auto* c = m.oldest; c; c = c->newer_)
            events.push_back(c);
        std::stable_sort(events.begin(), events.end(),
                         [](const auto* a, const auto* b) { return a->priority_ > b->priority_; });
        return events;
    }
};

mzComServerStateEventC::mzComServerStateEventC(int32_t priority)
    : priority_(priority), module_(&mzComModuleState()) {
    mzServerStateListAccess::link(this);
}

// The copy takes only the priority and joins the list as an event of its own; the links of the
// other event stay with that one.
mzComServerStateEventC::mzComServerStateEventC(const mzComServerStateEventC& other)
    : priority_(other.priority_), module_(&mzComModuleState()) {
    mzServerStateListAccess::link(this);
}

mzComServerStateEventC& mzComServerStateEventC::operator=(const mzComServerStateEventC& other) {
    if (this == &other) return *this;
    // The event is out of the list while its priority changes, so ordered() cannot read it
    // halfway. Relinking puts it at the newest end, behind the other events of equal priority.
    mzServerStateListAccess::unlink(this);
    priority_ = other.priority_;
    mzServerStateListAccess::link(this);
    return *this;
}

mzComServerStateEventC::~mzComServerStateEventC() {
    mzServerStateListAccess::unlink(this);
}

// For an event made after the start has taken its ordered copy, which would otherwise miss
// serverInit. The lock covers only the reading of the state, so serverInit runs without it.
void mzComServerStateEventC::fireIfRunning() {
    int32_t state;
    {
        mzCriticalSectionLockC hold(module_->lock);
        state = module_->state;
    }
    if (state > kModuleStopped) serverInit();
}

// The caller must not hold module.lock: the section is recursive, so the single unlock below would
// leave it held during serverInit. A module in any state but stopped is left alone.
void startAllServerStateEvents(mzComModuleStateS& module) {
    mzCriticalSectionLockC hold(module.lock);
    if (module.state != kModuleStopped) return;
    module.state = kModuleStarting;
    for (auto* event : mzServerStateListAccess::ordered(module)) {
        // An earlier serverInit may have destroyed this event, and the pointer in the copy would
        // then lead nowhere.
        if (!mzServerStateListAccess::linked(module, event)) continue;
        // Released around the call, so that an event may make or destroy events.
        module.lock.unlock();
        try {
            event->serverInit();
        } catch (...) {
            // The scope holder unlocks once when the exception passes it, so the lock must be held
            // again by then.
            module.lock.lock();
            throw;
        }
        module.lock.lock();
    }
    module.state = kModuleStarted;
}

void stopAllServerStateEvents(mzComModuleStateS& module) {
    mzCriticalSectionLockC hold(module.lock);
    if (module.state == kModuleStopped) return;
    // Set before the first serverDone, so that fireIfRunning no longer starts events during the
    // shutdown and a nested stop returns at once.
    module.state = kModuleStopped;
    auto events = mzServerStateListAccess::ordered(module);
    // Walks the start order backwards: events started as A, C, B are stopped as B, C, A.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (!mzServerStateListAccess::linked(module, *it)) continue;
        module.lock.unlock();
        try {
            (*it)->serverDone();
        } catch (...) {
            module.lock.lock();
            throw;
        }
        module.lock.lock();
    }
}

mzComStringC moduleFileNameString(const void* address) {
    char16_t buffer[kModuleNameChars];
    const size_t n = moduleFileNameOfAddress(address, buffer, kModuleNameChars);
    return mzComStringC::fromWCharArray(buffer, static_cast<int32_t>(n));
}

// --- Class modules

class mzComClassModulePrivate {
public:
    std::vector<mzComClassCreatorF> creators;
    std::vector<uint32_t> cookies;
    std::map<mzIIDS, mzIIDS> firstPairs;
    std::map<mzIIDS, mzIIDS> secondPairs;
};

mzComClassModule::mzComClassModule()
    : mzComServerStateEventC(kServerStatePriorityClassModule), d(new mzComClassModulePrivate) {}

mzComClassModule::~mzComClassModule() {
    delete d;
}

// Null and repeated creators are ignored, so no class object is registered twice through the same
// function.
void mzComClassModule::registerClassCreator(mzComClassCreatorF creator) {
    if (creator && std::find(d->creators.begin(), d->creators.end(), creator) == d->creators.end())
        d->creators.push_back(creator);
}

// emplace keeps the pair stored first: registering (X, Y) and then (X, Z) leaves X with Y.
void mzComClassModule::registerFirstIdPair(const mzIIDS& first, const mzIIDS& second) {
    d->firstPairs.emplace(first, second);
}

void mzComClassModule::registerSecondIdPair(const mzIIDS& first, const mzIIDS& second) {
    d->secondPairs.emplace(first, second);
}

mzStatus mzComClassModule::serverInit() {
    // Runs before the loops, so that creators and id pairs added by it are registered in this same
    // start.
    registerClasses();
    for (auto creator : d->creators) {
        mzComPtrT<mzIUnknown> object = creator();
        // A creator that returns no object, or whose object is refused, is passed over; the others
        // are still registered and the result stays mzStatusOk.
        uint32_t cookie = 0;
        // Only cookies that the engine handed out are revoked later.
        if (object && registerClassObject(object.get(), cookie) == mzStatusOk) d->cookies.push_back(cookie);
    }
    for (const auto& [first, second] : d->firstPairs) {
        mzComPtrT<mzISystemMarshaller> marshaller;
        if (createSystemMarshallerObject(marshaller) == mzStatusOk)
            marshaller->registerFirstPair(first, second, this);
    }
    for (const auto& [first, second] : d->secondPairs) {
        mzComPtrT<mzISystemMarshaller> marshaller;
        if (createSystemMarshallerObject(marshaller) == mzStatusOk)
            marshaller->registerSecondPair(first, second, this);
    }
    return mzStatusOk;
}

// Empties the registration lists as well as the cookies, so a later start registers only what has
// been added again by then, for instance by registerClasses.
mzStatus mzComClassModule::serverDone() {
    for (uint32_t cookie : d->cookies)
        revokeClassObject(cookie);
    d->cookies.clear();
    d->creators.clear();
    d->firstPairs.clear();
    d->secondPairs.clear();
    return mzStatusOk;
}

// --- Default class factory

class mzComDefaultClassFactoryPrivate {
public:
    std::map<mzIIDS, mzComPtrT<mzIUnknown>> instances;
    std::map<mzIIDS, mzComInstanceCreatorF> creators;
    mzCriticalSectionC lock;
};

mzComDefaultClassFactory::mzComDefaultClassFactory() : d(new mzComDefaultClassFactoryPrivate) {}

mzComDefaultClassFactory::~mzComDefaultClassFactory() {
    delete d;
}

void mzComDefaultClassFactory::registerCreator(const mzIIDS& classId, mzComInstanceCreatorF creator) {
    d->creators.emplace(classId, creator);
}

// The first object for a class id stays; a second call with the same id changes nothing.
void mzComDefaultClassFactory::registerInstance(const mzIIDS& classId, mzIUnknown* object) {
    mzCriticalSectionLockC hold(d->lock);
    d->instances.emplace(classId, mzComPtrT<mzIUnknown>(object));
}

// A stored instance wins over a creator with the same class id, and outer then plays no part. An
// id found in neither map gives mzStatusFailed.
mzStatus mzComDefaultClassFactory::createInstance(mzIUnknown* outer, const mzIIDS& classId,
                                                  mzComPtrT<mzIUnknown>& out) {
    mzComInstanceCreatorF creator = nullptr;
    {
        mzCriticalSectionLockC hold(d->lock);
        auto instance = d->instances.find(classId);
        if (instance != d->instances.end()) {
            out = mzComPtrT<mzIUnknown>::queryFrom(instance->second.get());
            return mzStatusOk;
        }
        auto it = d->creators.find(classId);
        if (it == d->creators.end()) return mzStatusFailed;
        creator = it->second;
    }
    // Called after the lock is released, so a slow creator does not hold up other threads that ask
    // this factory for objects.
    return creator(this, outer, out);
}

// Reports the classes that have a creator, not the stored instances, each with the file name of
// the module that contains the creator function. A receiver without mzIClassReceiver gets no
// calls, which still counts as success. The lock is held during receiveClass, so other threads
// wait in createInstance meanwhile.
mzStatus mzComDefaultClassFactory::enumerateClasses(mzIUnknown* receiver, int32_t*) {
    auto target = mzComPtrT<mzIClassReceiver>::queryFrom(receiver);
    if (!target) return mzStatusOk;
    mzCriticalSectionLockC hold(d->lock);
    for (const auto& [classId, creator] : d->creators) {
        char16_t buffer[kCreatorModuleChars];
        const size_t n =
            moduleFileNameOfAddress(reinterpret_cast<const void*>(creator), buffer, kCreatorModuleChars);
        target->receiveClass(this, classId, mzComStringC::fromWCharArray(buffer, static_cast<int32_t>(n)));
    }
    return mzStatusOk;
}
