#include "plugin/TviaCore/loader/proxy_factory.h"

#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace {

constexpr size_t kModuleNameChars = 2048;

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

class proxyFactoryCPrivate : public PPrivateData<proxyFactoryC>,
                             public defMZCOMWrapperNewT<proxyFactoryCPrivate, mzIClassFactory>,
                             public mzComServerStateEventC {
public:
    explicit proxyFactoryCPrivate(proxyFactoryC* owner)
        : PPrivateData<proxyFactoryC>(owner), mzComServerStateEventC(kServerStatePriorityFactory) {
        // The private part keeps its own factory interface; the registry deletes it directly.
        addRef();
    }
    ~proxyFactoryCPrivate() override = default;

    // mzIClassFactory
    mzStatus createInstance(mzIUnknown* outer, const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) override;
    mzStatus enumerateClasses(mzIUnknown* registrar, int32_t* changeCounter) override;

    // Server state
    mzStatus serverInit() override {
        uint32_t cookie = 0;
        if (registerClassObject(static_cast<mzIClassFactory*>(this), cookie) == mzStatusOk)
            engineCookie = cookie;
        return mzStatusOk;
    }
    mzStatus serverDone() override {
        std::map<std::string, mzComPtrT<mzIDispatch>> released;
        {
            mzSpinLockHolderC hold(lock, false);
            released.swap(instances);
        }
        released.clear();
        revokeClassObject(engineCookie);
        engineCookie = 0;
        return mzStatusOk;
    }

    void registerLocked(const proxyTypeDescriptorC* descriptor, int depth);
    const proxyTypeDescriptorC* findAlias(const mzComStringC& creationName) const;

    mutable mzSpinRWLockC lock;
    uint32_t engineCookie = 0;
    std::atomic<int32_t*> changeCounter{nullptr};
    std::map<std::string, const proxyTypeDescriptorC*> types;
    std::map<std::string, const proxyTypeDescriptorC*, std::less<>> aliases;
    std::map<std::string, mzComPtrT<mzIDispatch>> instances;
    std::map<std::string, std::set<std::string>> ancestors;
};

namespace {

void DestroyFactory();
constinit mzRuntimeSingletonT<proxyFactoryC> g_factory(kPriorityProxyFactory, false, DestroyFactory);
void DestroyFactory() {
    g_factory.destroy();
}

} // namespace

proxyFactoryC* proxyFactoryC::instance() {
    return g_factory.instance();
}

proxyFactoryC::proxyFactoryC() : d(new proxyFactoryCPrivate(this)) {
    // A registry made while the server runs registers its class factory at once.
    d->fireIfRunning();
}

proxyFactoryC::~proxyFactoryC() {
    delete d;
}

void proxyFactoryCPrivate::registerLocked(const proxyTypeDescriptorC* descriptor, int depth) {
    if (!descriptor || !descriptor->name || depth > 64) return;
    if (int32_t* counter = changeCounter.load()) mzAtomicAdd(counter, 1);
    if (descriptor->alias) aliases[Lower(descriptor->alias)] = descriptor;
    const std::string name = descriptor->name;
    types[name] = descriptor;
    for (auto* const* base = descriptor->bases; base && *base; ++base) {
        if (!(*base)->name) continue;
        ancestors[name].insert((*base)->name);
        registerLocked(*base, depth + 1);
        const auto inherited = ancestors[(*base)->name];
        ancestors[name].insert(inherited.begin(), inherited.end());
    }
}

const proxyTypeDescriptorC* proxyFactoryCPrivate::findAlias(const mzComStringC& creationName) const {
    mzSpinLockHolderC hold(lock, true);
    auto it = aliases.find(Lower(creationName.toUtf8()));
    return it == aliases.end() ? nullptr : it->second;
}

mzStatus proxyFactoryCPrivate::createInstance(mzIUnknown* outer, const mzIIDS& classId,
                                              mzComPtrT<mzIUnknown>& out) {
    if (outer || classId.len != 0) return mzStatusFailed;
    // Folded on the stack: the engine asks this factory of every name that reaches its factories.
    char folded[sizeof classId.data];
    const size_t length = strnlen(classId.data, sizeof classId.data);
    for (size_t i = 0; i < length; ++i)
        folded[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(classId.data[i])));
    const std::string_view key(folded, length);
    const proxyTypeDescriptorC* descriptor = nullptr;
    {
        mzSpinLockHolderC hold(lock, true);
        auto it = aliases.find(key);
        if (it != aliases.end()) descriptor = it->second;
    }
    if (!descriptor || !descriptor->create) return mzStatusFailed;
    if (!(descriptor->flags & kProxySharedInstance)) {
        out = mzComPtrT<mzIUnknown>::queryFrom(descriptor->create());
        return mzStatusOk;
    }
    const std::string name(key);
    {
        mzSpinLockHolderC hold(lock, true);
        auto it = instances.find(name);
        if (it != instances.end()) {
            out = mzComPtrT<mzIUnknown>::queryFrom(it->second.get());
            return mzStatusOk;
        }
    }
    auto made = mzComPtrT<mzIUnknown>::queryFrom(descriptor->create());
    mzComPtrT<mzIDispatch> kept;
    {
        mzSpinLockHolderC hold(lock, false);
        auto it = instances.find(name);
        if (it == instances.end())
            instances.emplace(name, mzComPtrT<mzIDispatch>::queryFrom(made.get()));
        else
            kept = it->second; // another thread was first; the new object goes
    }
    out = kept ? mzComPtrT<mzIUnknown>::queryFrom(kept.get()) : made;
    return mzStatusOk;
}

mzStatus proxyFactoryCPrivate::enumerateClasses(mzIUnknown* receiver, int32_t* counter) {
    auto registrar = mzComPtrT<mzIClassRegistrar>::queryFrom(receiver);
    decltype(aliases) copy;
    {
        mzSpinLockHolderC hold(lock, true);
        changeCounter.store(counter);
        copy = aliases;
    }
    if (!registrar) return mzStatusOk;
    for (const auto& [name, descriptor] : copy) {
        char16_t buffer[kModuleNameChars] = {};
        const size_t n = moduleFileNameOfAddress(reinterpret_cast<const void*>(descriptor->create), buffer,
                                                 kModuleNameChars);
        const mzComStringC creationName = mzComStringC::fromLocal8Bit(name.c_str());
        registrar->registerClass(static_cast<mzIClassFactory*>(this), creationName,
                                 mzComStringC::fromWCharArray(buffer, static_cast<int32_t>(n)));
    }
    return mzStatusOk;
}

void proxyFactoryC::registerType(const proxyTypeDescriptorC* descriptor) {
    mzSpinLockHolderC hold(d->lock, false);
    d->registerLocked(descriptor, 0);
}

const proxyTypeDescriptorC* proxyFactoryC::findType(const mzComStringC& name) const {
    if (const proxyTypeDescriptorC* alias = d->findAlias(name)) return alias;
    mzSpinLockHolderC hold(d->lock, true);
    auto it = d->types.find(name.toUtf8());
    return it == d->types.end() ? nullptr : it->second;
}

bool proxyFactoryC::isCreatable(const mzComStringC& name) const {
    const proxyTypeDescriptorC* descriptor = findType(name);
    return descriptor && descriptor->create;
}

mzIUnknown* proxyFactoryC::create(const mzComStringC& name) const {
    const proxyTypeDescriptorC* descriptor = findType(name);
    return descriptor && descriptor->create ? descriptor->create() : nullptr;
}

bool proxyFactoryC::classNameOfAlias(const mzComStringC& creationName, mzComStringC& className) const {
    const proxyTypeDescriptorC* descriptor = d->findAlias(creationName);
    if (!descriptor) return false;
    className = mzComStringC(descriptor->name);
    return true;
}

bool proxyFactoryC::isA(const mzComStringC& className, const mzComStringC& baseName) const {
    mzSpinLockHolderC hold(d->lock, true);
    auto it = d->ancestors.find(className.toUtf8());
    return it != d->ancestors.end() && it->second.count(baseName.toUtf8()) > 0;
}

void proxyFactoryC::enumerateTypes(proxyTypeVisitorI* visitor) const {
    if (!visitor) return;
    std::map<std::string, const proxyTypeDescriptorC*> copy;
    {
        mzSpinLockHolderC hold(d->lock, true);
        copy = d->types;
    }
    for (const auto& [name, descriptor] : copy)
        visitor->visitType(descriptor);
}

std::string proxyScriptName(const proxyTypeDescriptorC* descriptor) {
    if (!descriptor) return {};
    return descriptor->alias ? descriptor->alias : descriptor->name ? descriptor->name : "";
}
