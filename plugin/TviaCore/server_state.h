// Server-state events: objects that must be told when the component server starts and stops link
// themselves into their module's list and receive serverInit (highest priority first) and
// serverDone (lowest first). On top, class modules register a module's class objects with the
// engine, and the default class factory creates instances of the classes registered with it.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzsync.h"

#include <cstdint>

// Priorities of the events in use.
constexpr int32_t kServerStatePriorityClassModule = 10000;
constexpr int32_t kServerStatePriorityFactory = 100; // proxy factory and resource collections
constexpr int32_t kServerStatePriorityTranslator = 90;
constexpr int32_t kServerStatePriorityProxyClass = 80;
constexpr int32_t kServerStatePriorityDefault = 0;
constexpr int32_t kServerStatePriorityMetaObjects = -5000;

// Module states.
constexpr int32_t kModuleStopped = 0;
constexpr int32_t kModuleStarting = 1;
constexpr int32_t kModuleStarted = 2;

class mzComServerStateEventC;

// One per module; the engine learns its address.
struct mzComModuleStateS {
    int32_t state = kModuleStopped;
    mzComServerStateEventC* oldest = nullptr;
    mzComServerStateEventC* newest = nullptr;
    mzCriticalSectionC lock; // recursive; guards the list and state
};

// The record of the module that holds this code.
mzComModuleStateS& mzComModuleState();

class mzComServerStateEventC {
public:
    // Linked as the newest event of the module.
    explicit mzComServerStateEventC(int32_t priority);
    mzComServerStateEventC(const mzComServerStateEventC& other);
    // Unlinks, takes the other's priority and links again as the newest.
    mzComServerStateEventC& operator=(const mzComServerStateEventC& other);
    virtual ~mzComServerStateEventC();

    virtual mzStatus serverInit() { return mzStatusOk; }
    virtual mzStatus serverDone() { return mzStatusOk; }

    // serverInit at once when the module's server runs or starts; for objects made by static
    // initialisers right after their construction.
    void fireIfRunning();
    int32_t priority() const { return priority_; }

private:
    friend void startAllServerStateEvents(mzComModuleStateS& module);
    friend void stopAllServerStateEvents(mzComModuleStateS& module);
    friend struct mzServerStateListAccess;

    mzComServerStateEventC* newer_ = nullptr;
    mzComServerStateEventC* older_ = nullptr;
    int32_t priority_;
    mzComModuleStateS* module_;
};

// serverInit of every linked event in falling priority (among equal ones in linking order), when
// the module is stopped; an event destroyed meanwhile is skipped.
void startAllServerStateEvents(mzComModuleStateS& module = mzComModuleState());
// serverDone in the reverse order, when the module is not stopped.
void stopAllServerStateEvents(mzComModuleStateS& module = mzComModuleState());

// The file name of the module that holds the address.
mzComStringC moduleFileNameString(const void* address);

// A function that makes one class object (a factory).
using mzComClassCreatorF = mzComPtrT<mzIUnknown> (*)();

class mzComClassModulePrivate;

// Registers a module's class objects with the engine at serverInit and revokes them at serverDone.
class mzComClassModule : public mzComServerStateEventC {
public:
    mzComClassModule();
    ~mzComClassModule() override;
    mzComClassModule(const mzComClassModule&) = delete;
    mzComClassModule& operator=(const mzComClassModule&) = delete;

    mzStatus serverInit() override;
    mzStatus serverDone() override;
    // Fills the lists; called at each serverInit.
    virtual void registerClasses() = 0;

    // A second registration of an identifier already present is ignored.
    void registerClassCreator(mzComClassCreatorF creator);
    void registerFirstIdPair(const mzIIDS& first, const mzIIDS& second);
    void registerSecondIdPair(const mzIIDS& first, const mzIIDS& second);

private:
    mzComClassModulePrivate* d;
};

class mzComDefaultClassFactory;
// Makes an instance for the factory: (factory, outer object, out pointer).
using mzComInstanceCreatorF = mzStatus (*)(mzComDefaultClassFactory* factory, mzIUnknown* outer,
                                           mzComPtrT<mzIUnknown>& out);

class mzComDefaultClassFactoryPrivate;

// Creates instances of the classes registered with it: a registered instance first, else its
// creator.
class mzComDefaultClassFactory : public mzComBaseImplT<mzIClassFactory> {
public:
    mzComDefaultClassFactory();

    mzStatus createInstance(mzIUnknown* outer, const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) override;
    // Hands each creator's class to the receiver's mzIClassReceiver with the creator's module file.
    mzStatus enumerateClasses(mzIUnknown* receiver, int32_t* changeCounter) override;

    // Registered before the factory is used; a second registration of an identifier is ignored.
    void registerCreator(const mzIIDS& classId, mzComInstanceCreatorF creator);
    void registerInstance(const mzIIDS& classId, mzIUnknown* object);

protected:
    ~mzComDefaultClassFactory() override;

private:
    mzComDefaultClassFactoryPrivate* d;
};
