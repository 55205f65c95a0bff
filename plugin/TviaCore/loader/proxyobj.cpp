/*
 * Implements the proxy object: calls by name, identity and aggregation, thread affinity, locking
 * and weak references. A call enters through invokeByName, which first settles the thread (run
 * here, or marshal to the creator's thread), then takes the object lock and lets the private part
 * try the entries of the class's method map and the default-member fallbacks. Exceptions thrown by
 * members are turned into a status and an exception object there. Method maps are built once per
 * class descriptor in a shared cache, and each object remembers its own. The secondary interfaces
 * are tear-offs that count on the proxy and call back into it.
 */
#include "plugin/TviaCore/loader/proxyobj.h"

#include "platform/com/comdef.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/loader/proxy_private.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/trace.h"

#include <cstdio>
#include <set>

namespace {

constexpr char kInvokeSignature[] =
    "unsigned int __cdecl proxyObjectC::invokeByName(const class mzComStringC &,unsigned int,const class "
    "mzComVariantArrayC &,class mzComVariantC &,class mzComPtrT<struct mzIException> &)";
constexpr char kAddConnectionSignature[] =
    "unsigned int __cdecl proxyObjectC::addRemoteConnection(const struct mzIIDS &)";
constexpr char kReleaseConnectionSignature[] =
    "unsigned int __cdecl proxyObjectC::releaseRemoteConnection(const struct mzIIDS &,enum "
    "mzIComExternalConnectionReleaseStateE)";

// Lines of the records.
constexpr int32_t kLineCalled = 738;
constexpr int32_t kLineMarshalling = 745;
constexpr int32_t kLineCorrectThread = 762;
constexpr int32_t kLineExecuteException = 791;
constexpr int32_t kLineUnhandled = 832;
constexpr int32_t kLineFailed = 971;
constexpr int32_t kLineOk = 979;
constexpr int32_t kLineAddConnection = 985;
constexpr int32_t kLineReleaseConnection = 991;

// Fallbacks that call other objects by name may meet an object that answers with itself; a
// thread's nesting of fallbacks is bounded so that such a chain ends as "no member ran".
constexpr int kFallbackDepthLimit = 32;
thread_local int t_fallbackDepth = 0;

// Carries the signature of invokeByName, so it serves that method's records only; the connection
// methods call traceWrite with signatures of their own. Callers ask traceAdmits first, which saves
// building the message when the level is off.
void ProxyTrace(int32_t level, int32_t line, const mzComStringC& message) {
    traceWrite(g_traceProxy, level, kProxySourceFile, kInvokeSignature, line, message);
}

uint64_t CurrentThread() {
    return static_cast<uint64_t>(mzCurrentThreadId());
}

const proxyMethodEntryS kNoMethods[] = {{nullptr, 0, 0, nullptr}};
const proxyTypeDescriptorC kProxyObjectDescriptor{
    "proxyObjectC", &proxyCastT<proxyObjectC>, nullptr, kNoMethods, nullptr, 2, nullptr};

// The module's token variable, compared by address.
const char g_moduleToken = 0;

// --- Method maps

class proxyObjectCPrivateCache {
public:
    // The cache owns the maps. Objects keep plain pointers to them, so no call by name may run
    // after this.
    ~proxyObjectCPrivateCache() {
        for (auto& [descriptor, map] : maps_)
            delete map;
    }
    // Looks under the shared lock first, since nearly every request after the first finds its map.
    // A map is neither replaced nor changed once it is stored, so the pointer can be used after
    // the lock is gone.
    const proxyMethodMap* methodMapFor(const proxyTypeDescriptorC* descriptor) {
        {
            mzSpinLockHolderC hold(lock_, true);
            auto it = maps_.find(descriptor);
            if (it != maps_.end()) return it->second;
        }
        mzSpinLockHolderC hold(lock_, false);
        // Another thread may have built the map between the two locks; without this second look a
        // duplicate would be built and then lost, because emplace keeps the existing entry.
        auto it = maps_.find(descriptor);
        if (it != maps_.end()) return it->second;
        auto* map = new proxyMethodMap;
        Build(*map, descriptor, 0);
        maps_.emplace(descriptor, map);
        return map;
    }

private:
    // Adds the class's own entries before descending into its bases. Rows of one name therefore
    // stand in the order in which runEntries tries them, and a derived class's overload comes
    // before an inherited one with the same arguments.
    static void Build(proxyMethodMap& map, const proxyTypeDescriptorC* descriptor, int depth) {
        // A class tree is shallow; a descriptor that names itself among its bases must not loop.
        if (!descriptor || depth > 64) return;
        // The table ends at the first entry without a thunk. An entry without a name is filed
        // under the empty key, where callByName looks for default members.
        for (const proxyMethodEntryS* e = descriptor->methods; e && e->thunk; ++e)
            map.members[proxyMethodKey(mzComStringC(e->name ? e->name : ""))].push_back({descriptor, e});
        for (auto* const* base = descriptor->bases; base && *base; ++base)
            Build(map, *base, depth + 1);
    }

    mzSpinRWLockC lock_;
    std::map<const proxyTypeDescriptorC*, proxyMethodMap*> maps_;
};

// Declared ahead because the singleton takes the function as an argument while the function's body
// needs the singleton.
void DestroyCache();
constinit mzRuntimeSingletonT<proxyObjectCPrivateCache> g_cache(kPriorityMethodMapCache, false, DestroyCache);
void DestroyCache() {
    g_cache.destroy();
}

// Stops at the first any-thread member in the class or its bases. One is enough for
// getThreadAffinity to report that the object is not tied to a thread.
bool TableHasAnyThreadMember(const proxyTypeDescriptorC* descriptor, int depth) {
    if (!descriptor || depth > 64) return false;
    for (const proxyMethodEntryS* e = descriptor->methods; e && e->name; ++e)
        if (e->kind & kProxyAnyThread) return true;
    for (auto* const* base = descriptor->bases; base && *base; ++base)
        if (TableHasAnyThreadMember(*base, depth + 1)) return true;
    return false;
}

// --- Weak references

class mzIWeakRefC : public defMZCOMWrapperNewT<mzIWeakRefC, mzIWeakRef> {
public:
    // The target is held without a reference, so whoever owns the weak reference has to sever it
    // before the target's memory goes.
    mzIWeakRefC(mzIUnknown* target, bool (*tryRetain)(mzIUnknown*))
        : target_(target), tryRetain_(tryRetain) {}
    mzStatus resolve(mzComPtrT<mzIUnknown>& out) override {
        // Held until the reference is taken: sever needs the lock exclusively, so a target that is
        // being destroyed waits in its destructor until this thread has finished looking at its
        // count.
        mzSpinLockHolderC hold(lock_, true);
        mzIUnknown* target = target_;
        if (!target) {
            out.release();
            return mzStatusFailed;
        }
        if (tryRetain_) {
            // The target may be going away on another thread: a reference only while it lives.
            if (!tryRetain_(target)) {
                out.release();
                return mzStatusFailed;
            }
            // tryRetain has already counted this reference; attach takes it over, where an
            // ordinary assignment would count it a second time.
            out.attach(target);
            return mzStatusOk;
        }
        // Without a tryRetain function the count cannot be tested, so the target itself is asked
        // for its identity.
        return target->queryInterface(mzIUnknown::iid(), out);
    }
    // Once this returns, no resolve is still using the target and later ones fail. The weak
    // reference itself lives on for those who hold it.
    void sever() {
        mzSpinLockHolderC hold(lock_, false);
        target_ = nullptr;
    }

private:
    ~mzIWeakRefC() override = default;
    friend class defMZCOMWrapperNewT<mzIWeakRefC, mzIWeakRef>;

    mzSpinRWLockC lock_;
    mzIUnknown* target_;
    bool (*tryRetain_)(mzIUnknown*);
};

// --- Tear-offs

class mzINativePointerImplC : public mzComTearOffIfaceT<mzIComNativePointer> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus getTypeName(mzComStringC& name) override {
        name = mzComStringC(owner()->getStaticTypeInfo()->name);
        return mzStatusOk;
    }
    mzStatus getNativePointer(const mzComStringC& className, const void* moduleToken,
                              void** pointer) override {
        // The token is the address of a variable in this module, so a caller has to present that
        // very address to get a raw pointer. When it does not match, the caller's pointer is left
        // unwritten; when the class name is unknown, null is written and the call fails.
        if (moduleToken != proxyModuleToken()) return mzStatusFailed;
        void* native = owner()->getNativePointer(className);
        if (pointer) *pointer = native;
        return native ? mzStatusOk : mzStatusFailed;
    }
};

class mzIComExternalConnectionImplC : public mzComTearOffIfaceT<mzIComExternalConnection> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus addConnection(const mzIIDS& channel) override { return owner()->addRemoteConnection(channel); }
    mzStatus releaseConnection(const mzIIDS& channel, mzIComExternalConnectionReleaseStateE state) override {
        return owner()->releaseRemoteConnection(channel, state);
    }
};

class mzIThreadAffinityImplC : public mzComTearOffIfaceT<mzIThreadAffinity> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus getThreadAffinity(uint64_t* threadId) override {
        // Zero stands for no affinity, and the status is success in either case.
        if (threadId) *threadId = owner()->getThreadAffinity();
        return mzStatusOk;
    }
};

class mzIThreadCreatorInfoImplC : public mzComTearOffIfaceT<mzIThreadCreatorInfo> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus creatorInfo3() override { return mzStatusFailed; }
    mzStatus getCreatorThread(uint64_t* threadId) override {
        if (threadId) *threadId = owner()->creatorThread();
        return mzStatusOk;
    }
};

class mzIWeakReferableImplC : public mzComTearOffIfaceT<mzIWeakReferable> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus getWeakRef(mzComPtrT<mzIWeakRef>& out) override {
        mzComPtrT<mzIUnknown> identity;
        // Goes through the tear-off's own query, which asks the outer object when there is one. A
        // weak reference to an aggregated proxy thus resolves to the aggregate.
        queryInterface(mzIUnknown::iid(), identity);
        proxyObjectC* proxy = owner();
        // Not aggregated, the identity is the proxy itself, whose count the weak reference may test.
        const bool own = identity.get() == static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(proxy));
        // Exclusive, because the first request fills the cached weak reference. The proxy's
        // destructor takes the same lock to sever it.
        mzSpinLockHolderC hold(proxy->d->weakLock, false);
        return mzComWeakRefFor(proxy->d->weakRef, identity.get(),
                               own ? &proxyObjectC::tryRetainIdentity : nullptr, out);
    }
};

// --- Texts of a report

mzComStringC CallText(const mzComStringC& name, const mzComVariantArrayC& arguments) {
    // Builds the text of the call for error reports. A call of add with one argument whose type
    // name is T and whose value shows as 3 gives "add(T=3)"; an argument with neither text gives
    // "unknown=empty", and a call without arguments has no parentheses.
    mzComStringC text = name.length() == 0 ? mzComStringC("defcall") : name;
    const int32_t count = arguments.count();
    if (count == 0) return text;
    text += "(";
    for (int32_t i = 0; i < count; ++i) {
        const mzComVariantC value = arguments.at(i);
        mzComStringC type = value.typeName();
        mzComStringC shown = value.valueText();
        if (i) text += ",";
        text += type.length() ? type : mzComStringC("unknown");
        text += "=";
        text += shown.length() ? shown : mzComStringC("empty");
    }
    text += ")";
    return text;
}

// The candidates of the name in the object's class and its first bases, one line each.
mzComStringC CandidateList(const proxyTypeDescriptorC* descriptor, const mzComStringC& name) {
    mzComStringC text("\ncandidates are:\n");
    // Names are compared in folded form, as in the method map, so the list shows the entries that
    // a call could have reached.
    const std::u16string key = proxyMethodKey(name);
    const mzComStringC shownName = name.length() == 0 ? mzComStringC("defcall") : name;
    bool first = true;
    std::set<const proxyTypeDescriptorC*> walked;
    // Follows the first base at each level only. The set of visited descriptors ends the walk when
    // a chain leads back to itself.
    for (const proxyTypeDescriptorC* d = descriptor; d && walked.insert(d).second;
         d = d->bases && d->bases[0] ? d->bases[0] : nullptr) {
        for (const proxyMethodEntryS* e = d->methods; e && e->name; ++e) {
            if (proxyMethodKey(mzComStringC(e->name)) != key) continue;
            if (!first) text += "\n";
            first = false;
            // The kind is compared whole, not bit by bit: an entry that carries a further flag,
            // such as the any-thread one, is listed without a leading word.
            if (e->kind == kProxyCall)
                text += "call ";
            else if (e->kind == kProxyGet)
                text += "get ";
            else if (e->kind == kProxyPut)
                text += "set ";
            proxySignatureT signature = nullptr;
            if (e->thunk) {
                proxyArgumentListC empty;
                proxyAutoTypeCastC scratch;
                // The thunk is called with a null object and an empty list just to have it fill in
                // signature; a thunk must therefore do that before it touches the object.
                e->thunk(nullptr, empty, scratch, signature, false);
            }
            if (!signature || !signature[0]) {
                text += ")";
                continue;
            }
            // Element 0 is the result type and the parameters follow up to a null. The types R, A,
            // B for a member f give "R f(A,B)".
            text += proxyTypeDisplayName(*signature[0]);
            text += " ";
            text += shownName;
            text += "(";
            for (size_t p = 1; signature[p]; ++p) {
                if (p > 1) text += ",";
                text += proxyTypeDisplayName(*signature[p]);
            }
            text += ")";
        }
    }
    return text;
}

// Returns an empty text for a code it does not list, which tells proxyComErrorText to compose one
// from the number.
std::string SystemErrorText(HRESULT code) {
    switch (static_cast<uint32_t>(code)) {
    case 0x80004001:
        return "Not implemented";
    case 0x80004002:
        return "No such interface supported";
    case 0x80004003:
        return "Invalid pointer";
    case 0x80004004:
        return "Operation aborted";
    case 0x80004005:
        return "Unspecified error";
    case 0x8000FFFF:
        return "Catastrophic failure";
    case 0x80070005:
        return "Access is denied.";
    case 0x80070057:
        return "The parameter is incorrect.";
    default:
        return "";
    }
}

} // namespace

// The text of a platform COM error as the COM support formats it for its code.
std::string proxyComErrorText(HRESULT code, const char* description, const char* source) {
    std::string text = SystemErrorText(code);
    char buffer[64];
    const auto u = static_cast<uint32_t>(code);
    if (text.empty()) {
        // Codes in this range are shown by their offset: 0x80040205 gives "IDispatch error #5".
        // The lower end 0x80040200 is outside it and gives "Unknown error 0x80040200".
        if (u >= 0x80040201 && u <= 0x8004FFFF)
            std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", static_cast<int>(u - 0x80040200));
        else
            std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(u));
        text = buffer;
    }
    // One dash comes before both parts and nothing between them: 0x80004005 with description "bad"
    // and source "src" gives "Unspecified error-badsrc".
    if ((description && *description) || (source && *source)) {
        text += "-";
        if (description) text += description;
        if (source) text += source;
    }
    return text;
}

// Raises the count only from a value above zero. An object whose count has reached zero is already
// being deleted and must not be revived, which a plain increment would do. The identity must be
// the proxy's own mzIDispatch pointer, as the casts rely on it; getWeakRef checks this before it
// passes the function on.
bool proxyObjectC::tryRetainIdentity(mzIUnknown* identity) {
    auto* proxy = static_cast<proxyObjectC*>(static_cast<mzIDispatch*>(identity));
    int32_t n = proxy->refCount.load();
    // A failed exchange loads the current count into n, so the test for zero is repeated with the
    // fresh value.
    while (n > 0)
        if (proxy->refCount.compare_exchange_weak(n, n + 1)) return true;
    return false;
}

proxyMethodKeyC::proxyMethodKeyC(const mzComStringC& name) {
    // The string service hands the characters to receive, which does the folding.
    getStringService()->toWChar(name.handle(), this);
}

// Appends a folded piece, so a name may arrive in several. Null or empty pieces are accepted and
// change nothing.
mzStatus proxyMethodKeyC::receive(const char16_t* data, int32_t count) {
    if (!data || count <= 0) return mzStatusOk;
    const size_t n = static_cast<size_t>(count);
    // Exactly 64 characters still fit. With 60 stored and 10 more arriving, the 60 move to the
    // heap string first and the 10 are added there; from then on size_ is no longer used and view
    // reads long_.
    if (!spilled_ && size_ + n > kShort) {
        long_.assign(short_, size_);
        spilled_ = true;
    }
    char16_t* out;
    if (spilled_) {
        const size_t at = long_.size();
        long_.resize(at + n);
        out = long_.data() + at;
    } else {
        out = short_ + size_;
        size_ += n;
    }
    mzIStringService* strings = nullptr;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = data[i];
        // Plain ASCII is folded by arithmetic. The string service is fetched at the first other
        // character, so the usual names do without it.
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        } else {
            if (!strings) strings = getStringService();
            strings->charToLower(&c);
        }
        out[i] = c;
    }
    return mzStatusOk;
}

std::u16string proxyMethodKey(const mzComStringC& name) {
    // The view points into the temporary key, which dies at the end of this statement, so the
    // characters are copied.
    return std::u16string(proxyMethodKeyC(name).view());
}

const proxyMethodMap* proxyMethodMapFor(const proxyTypeDescriptorC* descriptor) {
    return g_cache.instance()->methodMapFor(descriptor);
}

// Works from the class alone, without an object. All bits have to be in one entry: a call entry
// and a separate any-thread get entry do not add up to an any-thread call.
bool proxyHasMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name, uint32_t bits) {
    const proxyMethodMap* map = proxyMethodMapFor(descriptor);
    const proxyMethodMap::rowsT* rows = map->find(proxyMethodKeyC(name).view());
    if (!rows) return false;
    for (const auto& ref : *rows)
        if ((ref.entry->kind & bits) == bits) return true;
    return false;
}

// The first caller fixes target and tryRetain for the life of the cache; later calls get the same
// weak reference whatever they pass. There is no lock in here, so the caller must hold the one
// that guards the cache.
mzStatus mzComWeakRefFor(mzComPtrT<mzIWeakRef>& cache, mzIUnknown* target, bool (*tryRetain)(mzIUnknown*),
                         mzComPtrT<mzIWeakRef>& out) {
    if (!cache) cache = mzComPtrT<mzIWeakRef>(new mzIWeakRefC(target, tryRetain));
    mzComPtrT<mzIUnknown> answer;
    const mzStatus status = cache->queryInterface(mzIWeakRef::iid(), answer);
    out = mzComPtrT<mzIWeakRef>::queryFrom(answer.get());
    return status;
}

void mzComSeverWeakRef(mzComPtrT<mzIWeakRef>& cache) {
    // The downcast relies on mzComWeakRefFor having filled the cache. Severing comes before the
    // release, because other holders may keep the weak reference alive and must then find it
    // without a target.
    if (mzIWeakRef* ref = cache.get()) static_cast<mzIWeakRefC*>(ref)->sever();
    cache.release();
}

const void* proxyModuleToken() {
    return &g_moduleToken;
}

mzStatus createSystemMarshaller(const mzIIDS& classId, mzComPtrT<mzISystemMarshallerV5>& out) {
    return createObjectByClassId(classId, out);
}

// --- Private part

proxyObjectCPrivate::proxyObjectCPrivate(proxyObjectC* owner)
    : PPrivateData<proxyObjectC>(owner), creatorThread(CurrentThread()) {}

proxyObjectCPrivate::~proxyObjectCPrivate() = default;

// The map is remembered per object after the first call, and later calls ignore the descriptor;
// callers therefore have to pass the object's own class.
const proxyMethodMap* proxyObjectCPrivate::ensureMethodMap(const proxyTypeDescriptorC* descriptor) {
    if (const proxyMethodMap* map = methodMap.load()) return map;
    proxyLockGuardS hold(q);
    if (const proxyMethodMap* map = methodMap.load()) return map;
    const proxyMethodMap* map = proxyMethodMapFor(descriptor);
    // Stored before the map, because a thread that sees the map skips the lock and may read this
    // flag at once.
    hasThreadSafeMethods.store(TableHasAnyThreadMember(descriptor, 0));
    methodMap.store(map);
    return map;
}

// The same test as proxyHasMethod, made with the map that the object remembers, so repeated calls
// do not touch the shared cache.
int proxyObjectCPrivate::hasMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name,
                                   uint32_t bits) {
    const proxyMethodMap* map = ensureMethodMap(descriptor);
    const proxyMethodMap::rowsT* rows = map->find(proxyMethodKeyC(name).view());
    if (!rows) return 0;
    for (const auto& ref : *rows)
        if ((ref.entry->kind & bits) == bits) return 1;
    return 0;
}

bool proxyObjectCPrivate::runEntries(const proxyMethodMap::rowsT* rows, uint32_t kind,
                                     proxyArgumentListC& arguments, mzComVariantC& result,
                                     proxySignatureT& scratch) {
    if (!rows) return false;
    // The whole list is tried with allowEmpty off before it is tried again with it on. An entry
    // that fits outright therefore wins over an earlier one that needs the allowance.
    for (const bool allowEmpty : {false, true}) {
        for (const auto& ref : *rows) {
            const proxyMethodEntryS& e = *ref.entry;
            // One common bit is enough here, while hasMethod asks for all of them.
            if (!(e.kind & kind)) continue;
            if (e.argCount != kProxyAnyArgCount && e.argCount != arguments.count()) continue;
            // A new converter for each attempt, so nothing from a failed conversion reaches the
            // next entry.
            proxyAutoTypeCastC converter;
            try {
                // An inherited entry expects a pointer to the class that declares it, so the
                // object is cast by the descriptor stored with the row.
                e.thunk(ref.descriptor->cast(q), arguments, converter, scratch, allowEmpty);
            } catch (const proxyAutoTypeCastExceptionC&) {
                // Only a failed conversion moves on to the next overload. Anything else thrown
                // comes from the call itself and goes up to invokeByName.
                continue;
            }
            result = std::move(converter.value);
            return true;
        }
    }
    return false;
}

namespace {

// Calls another object by name, dropping its exception.
bool CallOn(mzIDispatch* object, const mzComStringC& name, uint32_t kind, const mzComVariantArrayC& arguments,
            mzComVariantC& result) {
    mzComPtrT<mzIException> dropped;
    return object->invokeByName(name, kind, arguments, result, dropped) == mzStatusOk;
}

mzComPtrT<mzIDispatch> HeldObject(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    value.getDispatch(object);
    return object;
}

// Counts in its constructor and destructor, so the depth is right again even when a member throws.
struct FallbackDepth {
    FallbackDepth() { ++t_fallbackDepth; }
    ~FallbackDepth() { --t_fallbackDepth; }
    FallbackDepth(const FallbackDepth&) = delete;
    FallbackDepth& operator=(const FallbackDepth&) = delete;
};

} // namespace

// The member's own entries come first. If none runs, the name is resolved through another object:
// one returned by a get of the same name, or one returned by this object's default member. The
// lock of the calling invokeByName stays held meanwhile.
bool proxyObjectCPrivate::callByName(const mzComStringC& name, uint32_t kind, proxyArgumentListC& arguments,
                                     const mzComVariantArrayC& array, mzComVariantC& result,
                                     proxySignatureT& scratch) {
    const proxyMethodMap* map = ensureMethodMap(q->getStaticTypeInfo());
    const proxyMethodMap::rowsT* rows = map->find(proxyMethodKeyC(name).view());
    if (runEntries(rows, kind, arguments, result, scratch)) return true;
    // Tested after the object's own entries, so at the limit a direct member still runs and only
    // the search through other objects ends.
    if (t_fallbackDepth >= kFallbackDepthLimit) return false;
    FallbackDepth depth;
    const mzComStringC defaultMember;
    const proxyMethodMap::rowsT* defaultRows = map->find(u"");
    proxyArgumentListC none;
    if (kind == kProxyCall) {
        // Handles an indexed read written as a call: for items(2) with only a get entry, items is
        // read without arguments and the default member of the returned object is called with 2.
        // HeldObject keeps that object alive while result is overwritten.
        if (runEntries(rows, kProxyGet, none, result, scratch))
            if (auto object = HeldObject(result);
                object && CallOn(object.get(), defaultMember, kProxyCall, array, result))
                return true;
        // Here the default member takes no arguments, and the original name and arguments go to
        // the object it returns.
        if (runEntries(defaultRows, kProxyCall, none, result, scratch))
            if (auto object = HeldObject(result))
                return CallOn(object.get(), name, kProxyCall, array, result);
        return false;
    }
    // An indexed put: item(3) = 7 arrives as the arguments 3 and 7. The member is called with 3,
    // and the returned object's default member is put with 7. With 1, 2 and 7, the call gets 1 and
    // the put gets 2 and 7.
    if (kind == kProxyPut && array.count() > 1) {
        mzComVariantArrayC first;
        first.append(array.at(0));
        mzComVariantC temporary;
        mzComPtrT<mzIException> dropped;
        // Uses the full invokeByName, so the inner call has the fallbacks too. It takes the object
        // lock again, which works because the lock nests on its thread.
        if (q->invokeByName(name, kProxyCall, first, temporary, dropped) != mzStatusOk) return false;
        auto object = HeldObject(temporary);
        if (!object) return false;
        mzComVariantArrayC rest;
        for (int32_t i = 1; i < array.count(); ++i)
            rest.append(array.at(i));
        return CallOn(object.get(), defaultMember, kProxyPut, rest, result);
    }
    // Reached by gets and by puts of at most one argument.
    if (runEntries(defaultRows, kProxyCall, none, result, scratch))
        if (auto object = HeldObject(result)) return CallOn(object.get(), name, kind, array, result);
    return false;
}

// --- The object

proxyObjectC::proxyObjectC() : d(new proxyObjectCPrivate(this)) {}

// Delegates first, because the outer pointer is stored in the private part.
proxyObjectC::proxyObjectC(mzIUnknown* outer) : proxyObjectC() {
    setOuterObject(outer);
}

proxyObjectC::~proxyObjectC() {
    {
        // Severing comes first: it waits for a resolve in progress and makes later ones fail
        // before any of the object's state goes. The block ends before the delete because the lock
        // is itself part of d.
        mzSpinLockHolderC hold(d->weakLock, false);
        mzComSeverWeakRef(d->weakRef);
    }
    delete d;
}

const proxyTypeDescriptorC* proxyObjectC::staticTypeInfo() {
    return &kProxyObjectDescriptor;
}

const proxyTypeDescriptorC* proxyObjectC::getStaticTypeInfo() const {
    return &kProxyObjectDescriptor;
}

// The pointer is returned without a reference. The path through mzIDispatch gives the same address
// as the answer for mzIUnknown, so it can be compared as an identity.
mzIUnknown* proxyObjectC::outerObject() {
    if (mzIUnknown* outer = d->outer.load()) return outer;
    return static_cast<mzIDispatch*>(this);
}

void proxyObjectC::setOuterObject(mzIUnknown* object) {
    mzComPtrT<mzIUnknown> identity = mzComPtrT<mzIUnknown>::queryFrom(object);
    // Only the address is kept; the reference from the query is given back at the end of the
    // function. The outer object has to outlive the proxy or be replaced here.
    d->outer.store(identity.get());
}

mzComStringC proxyObjectC::typeName() const {
    return mzComStringC(getStaticTypeInfo()->name);
}

// The proxy's own interfaces are answered here even inside an aggregate. Other ids, mzIUnknown
// among them, go to the outer object, which gives the aggregate one identity.
mzStatus proxyObjectC::queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    mzIUnknown* tearOff = nullptr;
    if (iid == mzIComNativePointer::iid())
        tearOff = static_cast<mzIComNativePointer*>(new mzINativePointerImplC(this));
    else if (iid == mzIThreadAffinity::iid())
        tearOff = static_cast<mzIThreadAffinity*>(new mzIThreadAffinityImplC(this));
    else if (iid == mzIThreadCreatorInfo::iid())
        tearOff = static_cast<mzIThreadCreatorInfo*>(new mzIThreadCreatorInfoImplC(this));
    else if (iid == mzIComExternalConnection::iid())
        tearOff = static_cast<mzIComExternalConnection*>(new mzIComExternalConnectionImplC(this));
    else if (iid == mzIWeakReferable::iid())
        tearOff = static_cast<mzIWeakReferable*>(new mzIWeakReferableImplC(this));
    if (tearOff) {
        out = tearOff;
        return mzStatusOk;
    }
    if (iid == mzIDispatch::iid()) {
        out = static_cast<mzIDispatch*>(this);
        return mzStatusOk;
    }
    // The outer object must not send such an id back to the proxy, or the two would call each
    // other without end.
    if (mzIUnknown* outer = d->outer.load()) return outer->queryInterface(iid, out);
    if (iid == mzIUnknown::iid()) {
        out = static_cast<mzIDispatch*>(this);
        return mzStatusOk;
    }
    return mzStatusFailed;
}

uint32_t proxyObjectC::addRef() {
    // References are counted on both objects, so a pointer to the proxy also keeps the aggregate
    // that contains it.
    if (mzIUnknown* outer = d->outer.load()) outer->addRef();
    return static_cast<uint32_t>(refCount.fetch_add(1) + 1);
}

uint32_t proxyObjectC::release() {
    if (mzIUnknown* outer = d->outer.load()) outer->release();
    // The new count is kept in a local variable because the object may be gone when it is
    // returned.
    const int32_t count = refCount.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return static_cast<uint32_t>(count);
}

// Zero when the object may be called from any thread. A single any-thread member is enough for
// that answer; invokeByName still checks each call and marshals those to other members.
uint64_t proxyObjectC::getThreadAffinity() {
    if (!d->threadAffine()) return 0;
    // Needed for its side effect: hasThreadSafeMethods is set only when the map is first
    // requested.
    d->ensureMethodMap(getStaticTypeInfo());
    return d->hasThreadSafeMethods.load() ? 0 : d->creatorThread;
}

namespace {
void* FindNative(proxyObjectC* object, const proxyTypeDescriptorC* descriptor, const std::string& name,
                 int depth) {
    if (!descriptor || depth > 64) return nullptr;
    // The match is exact, including case. The cast starts from the proxyObjectC pointer at every
    // level, so it need not be applied step by step.
    if (descriptor->name && name == descriptor->name) return descriptor->cast(object);
    for (auto* const* base = descriptor->bases; base && *base; ++base)
        if (void* found = FindNative(object, *base, name, depth + 1)) return found;
    return nullptr;
}
} // namespace

void* proxyObjectC::getNativePointer(const mzComStringC& className) {
    return FindNative(this, getStaticTypeInfo(), className.toUtf8(), 0);
}

// A lock that nests: the owner is a thread id, with 0 for free, and the depth counts the owner's
// entries. Other threads retry with a short sleep. A thread-safe object takes no lock.
void proxyObjectC::lock() {
    if (d->threadSafe()) return;
    const uint32_t me = mzCurrentThreadId();
    if (d->lockOwner.load() != me) {
        uint32_t expected = 0;
        while (!d->lockOwner.compare_exchange_strong(expected, me)) {
            // The failed exchange put the owner's id here; left in place, the next attempt would
            // take the lock away from that owner.
            expected = 0;
            Sleep(1);
        }
    }
    d->lockDepth.fetch_add(1);
}

void proxyObjectC::unlock() {
    const uint32_t me = mzCurrentThreadId();
    if (d->threadSafe() || d->lockOwner.load() != me) return;
    // After two calls of lock the depth is 2: the first unlock leaves the owner in place, the
    // second finds 1 and frees the lock. A call from a thread that is not the owner has been
    // ignored above.
    if (d->lockDepth.fetch_sub(1) == 1) {
        uint32_t expected = me;
        d->lockOwner.compare_exchange_strong(expected, 0);
    }
}

void proxyObjectC::setThreadSafe() {
    // Replaces the whole state: the thread affinity goes, and lock and unlock stop doing anything.
    d->affinity.store(kProxyThreadSafe);
}
void proxyObjectC::clearThreadAffinity() {
    // With neither bit set, calls run on the thread they come from, yet the object lock still lets
    // in one thread at a time.
    d->affinity.store(0);
}
void proxyObjectC::setCreatorThread(uint64_t threadId) {
    // Unlike the affinity this is a plain field, so it has to be set before other threads use the
    // object.
    d->creatorThread = threadId;
}
uint64_t proxyObjectC::creatorThread() const {
    return d->creatorThread;
}
bool proxyObjectC::isThreadSafe() const {
    return d->threadSafe();
}

// Connections are traced but not counted, so they do not keep the object alive.
mzStatus proxyObjectC::addRemoteConnection(const mzIIDS& channel) {
    if (traceAdmits(g_traceProxy, kTraceLevelDetail)) {
        mzComStringC id;
        channel.toText(id);
        traceWrite(g_traceProxy, kTraceLevelDetail, kProxySourceFile, kAddConnectionSignature,
                   kLineAddConnection, mzComStringC("called on %1 for channel %2").arg(typeName()).arg(id));
    }
    return mzStatusOk;
}

mzStatus proxyObjectC::releaseRemoteConnection(const mzIIDS& channel, mzIComExternalConnectionReleaseStateE) {
    if (traceAdmits(g_traceProxy, kTraceLevelDetail)) {
        mzComStringC id;
        channel.toText(id);
        traceWrite(g_traceProxy, kTraceLevelDetail, kProxySourceFile, kReleaseConnectionSignature,
                   kLineReleaseConnection,
                   mzComStringC("called on %1 for channel %2").arg(typeName()).arg(id));
    }
    return mzStatusOk;
}

// --- Calls by name

namespace {

enum class Failure { None, Execute, Exception, Other };

// How the attempt to run a member ended. Not run and Failure::None together mean that no entry
// fitted; a code of 0 with a caught exception means that the exception is passed on as it is.
struct Outcome {
    bool ran = false;
    Failure failure = Failure::None;
    mzComPtrT<mzIException> caught;
    int32_t code = 1;
};

// Releases the list; a completion that fails afterwards is a failure of the call, not an
// exception that leaves the component boundary.
bool ReleaseArguments(proxyArgumentListC& list, int32_t& failedIndex) {
    try {
        list.release(&failedIndex);
        return true;
    } catch (const proxyAutoTypeCastExceptionC&) {
        return false;
    }
}

} // namespace

// Returns 0 when a member ran and its arguments were completed, 4 when no entry could take the
// call, and 1 for other failures on this thread; a marshalled call returns the marshaller's
// status.
mzStatus proxyObjectC::invokeByName(const mzComStringC& name, uint32_t flags,
                                    const mzComVariantArrayC& arguments, mzComVariantC& result,
                                    mzComPtrT<mzIException>& exception) {
    if (traceAdmits(g_traceProxy, kTraceLevelDetail))
        ProxyTrace(kTraceLevelDetail, kLineCalled,
                   mzComStringC("called invokebyname with name=%1,flags=%2").arg(name).arg(flags));
    const uint32_t kind = flags & kInvokeKindMask;
    const proxyTypeDescriptorC* descriptor = getStaticTypeInfo();
    bool withoutLock = false;
    if (d->threadAffine() && CurrentThread() != d->creatorThread) {
        // The member then runs on the caller's thread without the object lock and has to protect
        // its own state. The test goes by name and kind, not by the number of arguments.
        if (d->hasThreadSafeMethod(descriptor, name, kind)) {
            withoutLock = true;
        } else {
            if (traceAdmits(g_traceProxy, kTraceLevelDetail))
                ProxyTrace(kTraceLevelDetail, kLineMarshalling,
                           mzComStringC("object is not thread safe -> starting thread marshalling"));
            mzComPtrT<mzISystemMarshallerV5> marshaller;
            // No exception object is made when there is no marshaller; the caller gets the status
            // alone.
            if (createSystemMarshaller(mzISystemMarshaller::iid(), marshaller) != mzStatusOk)
                return mzStatusFailed;
            uint32_t marshalFlags = flags;
            if (d->hasMarshalFlagMethod(descriptor, name, kind)) marshalFlags |= kInvokeMarshalFlag;
            // A reference of its own keeps the object alive while the call waits for the other
            // thread.
            auto self = mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(this));
            const mzStatus status = marshaller->invokeOnThread(d->creatorThread, self.get(), name,
                                                               marshalFlags, arguments, result, exception);
            return status;
        }
    }
    if (traceAdmits(g_traceProxy, kTraceLevelInfo))
        ProxyTrace(kTraceLevelInfo, kLineCorrectThread,
                   mzComStringC("called invokebyname in correct thread=%1,flags=%2").arg(name).arg(flags));

    // The result holds the answer only on success; every failure below clears it.
    proxyArgumentListC list(arguments);
    proxySignatureT scratch = nullptr;
    Outcome outcome;
    {
        // A null guard takes no lock. The scope ends before the arguments are completed and the
        // error texts are built, so this call does not hold the lock for that work.
        proxyLockGuardS hold(withoutLock ? nullptr : this);
        try {
            outcome.ran = d->callByName(name, kind, list, arguments, result, scratch);
        } catch (const proxyExecuteExceptionC& e) {
            if (traceAdmits(g_traceProxy, kTraceLevelDetail))
                ProxyTrace(kTraceLevelDetail, kLineExecuteException,
                           mzComStringC("execute exception s=%1,d=%2").arg(e.category).arg(e.message));
            // Assigning the whole outcome also resets ran, so a member that threw does not count
            // as having run.
            outcome = {false, Failure::Execute, mzComMakeException(e.category, e.message), e.code};
        } catch (const proxyExecuteComExceptionC& e) {
            outcome = {false, Failure::Exception, e.exception, e.code};
        } catch (const mzComPtrT<mzIException>& e) {
            outcome = {false, Failure::Exception, e, 1};
        } catch (const _com_error& e) {
            std::string text = proxyComErrorText(e.Error(), nullptr, nullptr);
            if (text.empty()) text = "unknown";
            outcome = {false, Failure::Other,
                       mzComMakeException("_com_error",
                                          mzComStringC::fromUtf8(("additional info '" + text + "'").c_str())),
                       1};
        } catch (...) {
            // The last catch keeps exceptions of unknown type from crossing the interface to the
            // caller.
            if (traceAdmits(g_traceProxy, kTraceLevelDetail))
                ProxyTrace(kTraceLevelDetail, kLineUnhandled, mzComStringC("unhandled exception"));
            outcome = {false, Failure::Other, mzComMakeException("", "unhandled exception"), 1};
        }
    }

    int32_t failedCompletion = -1;
    if (outcome.ran && outcome.failure == Failure::None) {
        if (ReleaseArguments(list, failedCompletion)) {
            if (traceAdmits(g_traceProxy, kTraceLevelDetail))
                ProxyTrace(kTraceLevelDetail, kLineOk, mzComStringC("invokebyname ok"));
            return mzStatusOk;
        }
        // A completion that failed after the member ran.
        result.clear();
        const mzComStringC className(descriptor->name);
        const mzComStringC category = "'" + CallText(name, arguments) + "' on object '" + className + "'";
        // The index counts from 0 and the text from 1: index 0 is reported as parameter 1.
        const mzComStringC message =
            mzComStringC("type mismatch on parameter ") + mzComStringC::number(failedCompletion + 1, 10);
        exception = mzComMakeException(category, message);
        if (traceAdmits(g_traceProxy, kTraceLevelDetail))
            ProxyTrace(kTraceLevelDetail, kLineFailed,
                       mzComStringC("invokebyname failed: %1, %2").arg(category).arg(message));
        return mzStatusFailed;
    }

    // A fallback may have left an intermediate object here, such as the result of a get whose
    // default member then failed.
    result.clear();
    const bool nothingThrown = outcome.failure == Failure::None;
    // Such a caller gets only the status 4, with no exception object. This also covers a name that
    // exists but whose entries did not accept the arguments.
    if (nothingThrown && (flags & kInvokeQuietMissing)) {
        ReleaseArguments(list, failedCompletion);
        return 4;
    }
    if (outcome.caught) {
        if (outcome.code == 0) {
            exception = outcome.caught;
            ReleaseArguments(list, failedCompletion);
            return mzStatusFailed;
        }
    }

    const mzComStringC className(descriptor->name);
    mzStatus code = mzStatusFailed;
    const mzComStringC callText = CallText(name, arguments);
    mzComStringC category, message;
    // An index other than -1 means that an attempt stopped at that argument, so the name was found
    // but a value did not fit; the report then names the parameter instead of calling the member
    // missing.
    const bool mismatch = nothingThrown && list.currentIndex() != -1;
    if (mismatch) {
        category = "'" + callText + "' on object '" + className + "'";
        message = mzComStringC("type mismatch on parameter ") +
                  mzComStringC::number(list.currentIndex() + 1, 10) + CandidateList(descriptor, name);
    } else if (!nothingThrown) {
        category = "'" + callText + "' on object '" + className + "'";
        message = "runtime error";
    } else {
        // Put is tested before get. A failed get of size without arguments on a proxyObjectC reads
        // "'get size' is not member of object 'proxyObjectC'".
        const char* prefix = (flags & kInvokePut) ? "set " : (flags & kInvokeGet) ? "get " : "";
        category = "'" + (prefix + callText) + "' is not member of object '" + className + "'";
        message = CandidateList(descriptor, name);
        code = 4;
    }
    if (message.length() == 0) message = "Object call error";
    auto made = mzComMakeException(category, message);
    if (outcome.caught) {
        // The member's own exception stays on top, and the description of the call is added inside
        // it.
        outcome.caught->appendInner(made.get());
        exception = outcome.caught;
    } else {
        exception = made;
    }
    if (traceAdmits(g_traceProxy, kTraceLevelDetail))
        ProxyTrace(kTraceLevelDetail, kLineFailed,
                   mzComStringC("invokebyname failed: %1, %2").arg(category).arg(message));
    // Comes after the texts, which still need the list's current index. A completion that fails
    // now changes nothing, since the call has already failed.
    ReleaseArguments(list, failedCompletion);
    return code;
}
