// The private part of a proxy object and its class's method map (shared by the proxy's sources).
#pragma once

#include "platform/win32/base.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzsync.h"

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct proxyMethodRefS {
    const proxyTypeDescriptorC* descriptor;
    const proxyMethodEntryS* entry;
};

// A class's members by name (folded for a comparison without regard to case), its own overloads
// before those of its bases, bases in declaration order.
struct proxyMethodMap {
    using rowsT = std::vector<proxyMethodRefS>;
    // The rows of a folded name; null when the class has none.
    const rowsT* find(std::u16string_view key) const {
        auto it = members.find(key);
        return it == members.end() ? nullptr : &it->second;
    }
    std::map<std::u16string, rowsT, std::less<>> members;
};

// A name folded for the map. Calls by name fold every name they look up, so the usual short names
// are folded in place, without the heap.
class proxyMethodKeyC final : public mzIWCharReceiver {
public:
    explicit proxyMethodKeyC(const mzComStringC& name);
    ~proxyMethodKeyC() = default;
    proxyMethodKeyC(const proxyMethodKeyC&) = delete;
    proxyMethodKeyC& operator=(const proxyMethodKeyC&) = delete;

    std::u16string_view view() const {
        return spilled_ ? std::u16string_view(long_) : std::u16string_view(short_, size_);
    }

    // The receiver lives on its caller's stack: it counts no references and answers no query.
    mzStatus queryInterface(const mzIIDS&, mzComPtrT<mzIUnknown>&) override { return mzStatusFailed; }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    mzStatus receive(const char16_t* data, int32_t count) override;

private:
    static constexpr size_t kShort = 64;
    char16_t short_[kShort];
    size_t size_ = 0;
    bool spilled_ = false;
    std::u16string long_;
};

// The key under which a name is found.
std::u16string proxyMethodKey(const mzComStringC& name);
// The class's map, built on its first request and kept until the cache goes.
const proxyMethodMap* proxyMethodMapFor(const proxyTypeDescriptorC* descriptor);

// Affinity states.
constexpr uint8_t kProxyAffine = 1;
constexpr uint8_t kProxyThreadSafe = 2;

class proxyObjectCPrivate : public PPrivateData<proxyObjectC> {
public:
    explicit proxyObjectCPrivate(proxyObjectC* owner);
    ~proxyObjectCPrivate();

    bool threadAffine() const { return (affinity.load() & kProxyAffine) != 0; }
    bool threadSafe() const { return (affinity.load() & kProxyThreadSafe) != 0; }

    // 1 when the class has a member of the name whose kind holds every bit asked.
    int hasMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name, uint32_t bits);
    int hasThreadSafeMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name, uint32_t kind) {
        return hasMethod(descriptor, name, kind | kProxyAnyThread);
    }
    int hasMarshalFlagMethod(const proxyTypeDescriptorC* descriptor, const mzComStringC& name,
                             uint32_t kind) {
        return hasMethod(descriptor, name, kind | kProxyMarshalFlag);
    }
    const proxyMethodMap* ensureMethodMap(const proxyTypeDescriptorC* descriptor);
    // True when some member ran: the entries of the name, then the default-member fallbacks.
    bool callByName(const mzComStringC& name, uint32_t kind, proxyArgumentListC& arguments,
                    const mzComVariantArrayC& array, mzComVariantC& result, proxySignatureT& scratch);

    uint64_t creatorThread;
    std::atomic<uint8_t> affinity{kProxyAffine};
    std::atomic<const proxyMethodMap*> methodMap{nullptr};
    std::atomic<bool> hasThreadSafeMethods{false};
    std::atomic<int32_t> lockDepth{0};
    std::atomic<uint32_t> lockOwner{0};
    // The aggregating object. It contains the proxy, so the proxy does not count it.
    std::atomic<mzIUnknown*> outer{nullptr};
    // The weak reference handed out for this object; severed when the object goes.
    mzSpinRWLockC weakLock;
    mzComPtrT<mzIWeakRef> weakRef;

private:
    bool runEntries(const proxyMethodMap::rowsT* rows, uint32_t kind, proxyArgumentListC& arguments,
                    mzComVariantC& result, proxySignatureT& scratch);
};

// Weak references for an object that keeps its own cache pointer: made once per cache for the
// target, and severed when the target goes. tryRetain (may be null) takes a reference only while
// the target still lives.
mzStatus mzComWeakRefFor(mzComPtrT<mzIWeakRef>& cache, mzIUnknown* target, bool (*tryRetain)(mzIUnknown*),
                         mzComPtrT<mzIWeakRef>& out);
void mzComSeverWeakRef(mzComPtrT<mzIWeakRef>& cache);

// A tear-off interface of a proxy: every reference to it counts on its owner too, and it answers
// every request with its owner's answer (or the outer object's).
template <class I> class mzComTearOffIfaceT : public I, public PMemManager {
public:
    explicit mzComTearOffIfaceT(proxyObjectC* owner) : owner_(owner) {}

    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        mzSpinLockHolderC hold(lock_, true);
        if (mzIUnknown* outer = owner_->d->outer.load()) return outer->queryInterface(iid, out);
        return owner_->queryInterface(iid, out);
    }
    uint32_t addRef() override {
        mzSpinLockHolderC hold(lock_, false);
        const uint32_t result = owner_->addRef();
        refCount_.fetch_add(1);
        return result;
    }
    uint32_t release() override {
        mzSpinLockHolderC hold(lock_, false);
        const uint32_t result = owner_->release();
        if (refCount_.fetch_sub(1) == 1) {
            hold.release();
            delete this;
        }
        return result;
    }

protected:
    virtual ~mzComTearOffIfaceT() = default;
    proxyObjectC* owner() const { return owner_; }

private:
    std::atomic<int32_t> refCount_{0};
    mzSpinRWLockC lock_;
    proxyObjectC* owner_;
};

// The text of a platform COM error as the COM support formats it for its code, with the error
// information's description and source appended after "-" when there are any.
std::string proxyComErrorText(HRESULT code, const char* description, const char* source);

// The source-file text and the fixed signatures of the proxy runtime's trace records.
inline constexpr char kProxySourceFile[] = "..\\..\\libs\\TviaCore\\loader\\proxyobj";
