// Proxy objects: the plug-in's objects that the catalog framework and its scripts call by name.
// A proxy answers mzIUnknown and mzIDispatch, may be aggregated into an outer object, hands out
// small tear-off interfaces, and publishes its members through method tables. It remembers the
// thread that created it; calls by name from other threads are carried there by the engine's
// system marshaller unless the proxy or the member is declared free of that thread.
#pragma once

#include "platform/catalog/api/engine.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <cstdint>
#include <typeinfo>

class proxyObjectC;
struct proxyMethodEntryS;

// Member kinds of method entries.
constexpr uint32_t kProxyCall = 1;
constexpr uint32_t kProxyGet = 2;
constexpr uint32_t kProxyPut = 4;
// The member may run on any thread, without marshalling and without the object lock.
constexpr uint32_t kProxyAnyThread = 0x8000;
// A marshalled call of the member carries the flag 0x200 to the marshaller.
constexpr uint32_t kProxyMarshalFlag = 0x4000;
// An argument count that accepts any number of arguments.
constexpr int32_t kProxyAnyArgCount = -1;

// Performs a member: object is the target as the class that owns the entry (null in describe mode,
// where the thunk only stores its signature); it reads its arguments through the list, in order,
// and stores its result in result.value.
using proxyThunkF = void (*)(void* object, proxyArgumentListC& arguments, proxyAutoTypeCastC& result,
                             proxySignatureT& signature, bool allowEmpty);

// One entry of a class's method table; the table ends with an entry whose fields are all zero.
// Entries that share a name are overloads, tried in table order. An empty name is the default member.
struct proxyMethodEntryS {
    const char* name;
    uint32_t kind;
    int32_t argCount;
    proxyThunkF thunk;
};

// Defines a method table's thunk `name`: in describe mode (no object) it only stores the signature
// (the result's type, then the arguments'); otherwise it runs body with `self` (the object as the
// enclosing scope's `Self`), `args`, `result` and `flag` (the argument conversion's allowEmpty).
#define PROXY_THUNK(name, body, ...)                                                                         \
    void name(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,                            \
              proxySignatureT& signature, bool flag) {                                                       \
        static const std::type_info* const kSignature[] = {__VA_ARGS__, nullptr};                            \
        signature = kSignature;                                                                              \
        if (!object) return;                                                                                 \
        Self* self = static_cast<Self*>(object);                                                             \
        (void)self;                                                                                          \
        (void)args;                                                                                          \
        (void)flag;                                                                                          \
        body;                                                                                                \
    }

// The static description of a proxy class.
struct proxyTypeDescriptorC {
    const char* name;                         // the class name without namespace
    void* (*cast)(proxyObjectC* object);      // the object as this class
    const proxyTypeDescriptorC* const* bases; // null-terminated, or null
    const proxyMethodEntryS* methods;         // the class's own table, or null
    const char* alias;                        // the creation name, or null
    uint32_t flags;                           // bit 0: the registry keeps one shared instance
    mzIUnknown* (*create)();                  // a new instance without a reference, or null
};
constexpr uint32_t kProxySharedInstance = 1;

template <class C> void* proxyCastT(proxyObjectC* object) {
    return static_cast<C*>(object);
}

class proxyObjectCPrivate;

class proxyObjectC : public mzIDispatch, public mzComRefObjectC, public PMemManager {
public:
    proxyObjectC();
    // Aggregated into outer (may be null).
    explicit proxyObjectC(mzIUnknown* outer);
    proxyObjectC(const proxyObjectC&) = delete;
    proxyObjectC& operator=(const proxyObjectC&) = delete;

    // 0 to 2: tear-offs, mzIDispatch itself, the outer object's answers when aggregated.
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override;
    uint32_t addRef() override;
    uint32_t release() override;
    // 3: 0 success; 1 failure with an exception object (none when no marshaller could be made);
    // 4 the name is not a member (quietly with flag 0x100).
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override;
    // 4: the thread to which calls must be carried, or 0.
    virtual uint64_t getThreadAffinity();
    // 5: the object as the named class of its class tree, or null.
    virtual void* getNativePointer(const mzComStringC& className);
    // 6: every derived class returns its own descriptor.
    virtual const proxyTypeDescriptorC* getStaticTypeInfo() const;
    virtual ~proxyObjectC();
    // 8, 9: only traced; both return 0.
    virtual mzStatus addRemoteConnection(const mzIIDS& channel);
    virtual mzStatus releaseRemoteConnection(const mzIIDS& channel,
                                             mzIComExternalConnectionReleaseStateE state);

    static const proxyTypeDescriptorC* staticTypeInfo();
    // A reference to the proxy whose identity this is, only while its count is above 0 (for weak
    // references, which must not revive an object that is going away).
    static bool tryRetainIdentity(mzIUnknown* identity);

    // The outer object when one is set, else this.
    mzIUnknown* outerObject();
    // The object's identity: the outer object is not counted by the proxy, which it contains.
    void setOuterObject(mzIUnknown* object);
    mzComStringC typeName() const;

    // The object lock: recursive for its owning thread; nothing when the object is thread-safe.
    void lock();
    void unlock();
    // Any thread may call; no lock is taken.
    void setThreadSafe();
    // Any thread may call; calls are serialised by the object lock.
    void clearThreadAffinity();
    void setCreatorThread(uint64_t threadId);
    uint64_t creatorThread() const;
    bool isThreadSafe() const;

    proxyObjectCPrivate* d;
};

// Holds a proxy's lock for a scope (nothing for null).
struct proxyLockGuardS {
    explicit proxyLockGuardS(proxyObjectC* object) : object_(object) {
        if (object_) object_->lock();
    }
    ~proxyLockGuardS() {
        if (object_) object_->unlock();
    }
    proxyLockGuardS(const proxyLockGuardS&) = delete;
    proxyLockGuardS& operator=(const proxyLockGuardS&) = delete;

private:
    proxyObjectC* object_;
};

// The system marshaller created as the given class and asked for mzISystemMarshallerV5.
mzStatus createSystemMarshaller(const mzIIDS& classId, mzComPtrT<mzISystemMarshallerV5>& out);
// The address compared by the native-pointer tear-off: raw pointers go only to code of this module.
const void* proxyModuleToken();

// The method map of a class and the per-class questions on it.
bool proxyHasMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name, uint32_t bits);
