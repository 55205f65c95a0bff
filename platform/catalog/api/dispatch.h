// Component interfaces that modules exchange beyond the root: exceptions, calls by name, class
// factories, script symbols and modules, and the small interfaces that objects hand out on request.
//
// Texts, variants and argument arrays cross the boundary as the client's handle classes
// (mzComStringC, mzComVariantC, mzComVariantArrayC): each is one handle of a service of the core
// module, so a module that implements these interfaces reads and fills the handle cell behind the
// reference (see handle_cells.h).
#pragma once

#include "platform/catalog/api/mz_unknown.h"

class mzComStringC;
class mzComVariantC;
class mzComVariantArrayC;

// An exception object; the chain runs through getInner.
struct mzIException : mzIUnknown {
    MZ_INTERFACE_ID(mzIException)
    /* 3 */ virtual mzStatus getCategory(mzComStringC& category) = 0;
    /* 4 */ virtual mzStatus getMessage(mzComStringC& message) = 0;
    /* 5 */ virtual mzStatus getInner(mzComPtrT<mzIException>& inner) = 0;
    // Puts the exception at the end of the chain; null changes nothing.
    /* 6 */ virtual mzStatus appendInner(mzIUnknown* next) = 0;
    /* 7 */ virtual mzStatus getCode(int32_t& code) = 0;

protected:
    ~mzIException() = default;
};

// Flags of invokeByName.
constexpr uint32_t kInvokeMethod = 1;
constexpr uint32_t kInvokeGet = 2;
constexpr uint32_t kInvokePut = 4;
constexpr uint32_t kInvokeQuietMissing = 0x100;
constexpr uint32_t kInvokeMarshalFlag = 0x200;
constexpr uint32_t kInvokeAsync = 512;
constexpr uint32_t kInvokeKindMask = 15;

// Calls by name. An empty name is the object's default member.
struct mzIDispatch : mzIUnknown {
    MZ_INTERFACE_ID(mzIDispatch)
    // 0 on success; a failure may leave an exception in `exception`.
    /* 3 */ virtual mzStatus invokeByName(const mzComStringC& name, uint32_t flags,
                                          const mzComVariantArrayC& arguments, mzComVariantC& result,
                                          mzComPtrT<mzIException>& exception) = 0;

protected:
    ~mzIDispatch() = default;
};

struct mzIClassFactory : mzIUnknown {
    MZ_INTERFACE_ID(mzIClassFactory)
    // 1 when the factory has no such class.
    /* 3 */ virtual mzStatus createInstance(mzIUnknown* outer, const mzIIDS& classId,
                                            mzComPtrT<mzIUnknown>& out) = 0;
    // Tells the engine's receiver which classes the factory creates. The receiver answers
    // mzIClassReceiver (by class identifier) or mzIClassRegistrar (by creation name); a factory
    // that counts its registrations increments *changeCounter (may be null) on each.
    /* 4 */ virtual mzStatus enumerateClasses(mzIUnknown* receiver, int32_t* changeCounter) = 0;

protected:
    ~mzIClassFactory() = default;
};

struct mzIClassReceiver : mzIUnknown {
    MZ_INTERFACE_ID(mzIClassReceiver)
    /* 3 */ virtual mzStatus receiveClass(mzIClassFactory* factory, const mzIIDS& classId,
                                          const mzComStringC& modulePath) = 0;

protected:
    ~mzIClassReceiver() = default;
};

struct mzIClassRegistrar : mzIUnknown {
    MZ_INTERFACE_ID(mzIClassRegistrar)
    /* 3 */ virtual mzStatus registerClass(mzIClassFactory* factory, const mzComStringC& creationName,
                                           const mzComStringC& modulePath) = 0;

protected:
    ~mzIClassRegistrar() = default;
};

// A script symbol: a named, assignable value (class "MZSCR.Symbol"). Its value is its default
// property; flag bit 0 says that the symbol is bound to a value.
constexpr uint32_t kSymbolBound = 1;
struct mzScriptSymbolRefI : mzIDispatch {
    MZ_INTERFACE_ID(mzScriptSymbolRefI)
    /* 4 */ virtual mzStatus symbolValue(mzComVariantC& value) = 0;
    /* 5 */ virtual mzStatus symbolFlags(uint32_t* flags) = 0;

protected:
    ~mzScriptSymbolRefI() = default;
};

// --- Script modules (served to a script engine by proxy module classes).
struct mzScriptSymbolTableI : mzIUnknown {
    MZ_INTERFACE_ID(mzScriptSymbolTableI)
    /* 3 */ virtual mzStatus tableOperation3() = 0;
    // The member `name` bound to its object, as a dispatch object; 1 when there is none.
    /* 4 */ virtual mzStatus lookupSymbol(uintptr_t context, const mzComStringC& name, uintptr_t options,
                                          mzComPtrT<mzIDispatch>& out) = 0;
    /* 5 */ virtual mzStatus tableOperation5() = 0;
    /* 6 */ virtual mzStatus tableOperation6() = 0;

protected:
    ~mzScriptSymbolTableI() = default;
};

// A script module. Operations 4 to 8 take or give objects; what they mean is the script engine's.
struct mzScriptModulI : mzIDispatch {
    MZ_INTERFACE_ID(mzScriptModulI)
    /* 4 */ virtual mzStatus setSymbolTable(mzIUnknown* table) = 0;
    /* 5 */ virtual mzStatus moduleOperation5(uintptr_t value) = 0;
    /* 6 */ virtual mzStatus moduleResult(mzComPtrT<mzIUnknown>& out) = 0;
    /* 7 */ virtual mzStatus moduleObject(mzComPtrT<mzIUnknown>& value) = 0;
    /* 8 */ virtual mzStatus moduleRun(mzComPtrT<mzIUnknown>& value, int32_t flag) = 0;
    /* 9 */ virtual mzStatus moduleOperation9() = 0;
    /* 10 */ virtual mzStatus moduleOperation10() = 0;
    /* 11 */ virtual mzStatus moduleOperation11() = 0;
    /* 12 */ virtual mzStatus moduleOperation12() = 0;

protected:
    ~mzScriptModulI() = default;
};

struct mzIScriptModuleFactory : mzIUnknown {
    MZ_INTERFACE_ID(mzIScriptModuleFactory)
    /* 3 */ virtual mzStatus createModule(mzIUnknown* outer, mzComPtrT<mzScriptModulI>& out) = 0;

protected:
    ~mzIScriptModuleFactory() = default;
};

struct mzScriptCodeBagI : mzIUnknown {
    MZ_INTERFACE_ID(mzScriptCodeBagI)
    /* 3 */ virtual mzStatus codeFor(mzComPtrT<mzIUnknown>& first, mzComPtrT<mzIUnknown>& second,
                                     mzComPtrT<mzIUnknown>& third, const mzComStringC& name,
                                     const mzComVariantArrayC& arguments) = 0;
    /* 4 */ virtual mzStatus codeBagOperation4() = 0;
    /* 5 */ virtual mzStatus codeBagOperation5() = 0;
    /* 6 */ virtual mzStatus moduleFactory(mzComPtrT<mzIScriptModuleFactory>& out) = 0;

protected:
    ~mzScriptCodeBagI() = default;
};

// --- Interfaces that objects hand out as tear-offs.
struct mzIComNativePointer : mzIUnknown {
    MZ_INTERFACE_ID(mzIComNativePointer)
    /* 3 */ virtual mzStatus getTypeName(mzComStringC& name) = 0;
    // The object as a pointer to the named class, for code of the module whose token is given.
    /* 4 */ virtual mzStatus getNativePointer(const mzComStringC& className, const void* moduleToken,
                                              void** pointer) = 0;

protected:
    ~mzIComNativePointer() = default;
};

enum mzIComExternalConnectionReleaseStateE : int32_t {
    kExternalConnectionReleased = 0,
    kExternalConnectionLost = 1,
};

struct mzIComExternalConnection : mzIUnknown {
    MZ_INTERFACE_ID(mzIComExternalConnection)
    /* 3 */ virtual mzStatus addConnection(const mzIIDS& channel) = 0;
    /* 4 */ virtual mzStatus releaseConnection(const mzIIDS& channel,
                                               mzIComExternalConnectionReleaseStateE state) = 0;

protected:
    ~mzIComExternalConnection() = default;
};

struct mzIThreadAffinity : mzIUnknown {
    MZ_INTERFACE_ID(mzIThreadAffinity)
    // The thread to which calls must be carried, or 0.
    /* 3 */ virtual mzStatus getThreadAffinity(uint64_t* threadId) = 0;

protected:
    ~mzIThreadAffinity() = default;
};

struct mzIThreadCreatorInfo : mzIUnknown {
    MZ_INTERFACE_ID(mzIThreadCreatorInfo)
    /* 3 */ virtual mzStatus creatorInfo3() = 0;
    /* 4 */ virtual mzStatus getCreatorThread(uint64_t* threadId) = 0;

protected:
    ~mzIThreadCreatorInfo() = default;
};

struct mzIWeakRef : mzIUnknown {
    MZ_INTERFACE_ID(mzIWeakRef)
    // The object while it lives (0), else an empty pointer and 1.
    /* 3 */ virtual mzStatus resolve(mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIWeakRef() = default;
};

struct mzIWeakReferable : mzIUnknown {
    MZ_INTERFACE_ID(mzIWeakReferable)
    /* 3 */ virtual mzStatus getWeakRef(mzComPtrT<mzIWeakRef>& out) = 0;

protected:
    ~mzIWeakReferable() = default;
};
