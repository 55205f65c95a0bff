// Proxy objects as component objects: identity and aggregation, tear-off interfaces, native
// pointers, weak references and the proxy module's symbol table; and the proxy factory.
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/loader/proxy_modules.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/test_proxies.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace wq5test;

uint32_t CountOf(mzIUnknown* object) {
    object->addRef();
    return object->release();
}

TEST(ProxyObjects, TearOffsAreMadeForEachRequestAndCountOnTheirOwner) {
    InstalledCore core;
    auto* proxy = new testProxyC;
    auto held = Hold(proxy);
    const uint32_t before = CountOf(held.get());
    {
        mzComPtrT<mzIThreadAffinity> a(held.get()), b(held.get());
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(CountOf(held.get()), before + 2);
        uint64_t thread = 0;
        a->getThreadAffinity(&thread);
        EXPECT_EQ(thread, proxy->creatorThread());
        // A tear-off answers with its owner, never with itself.
        mzComPtrT<mzIDispatch> back(a.get());
        EXPECT_EQ(back.get(), held.get());
        mzComPtrT<mzIThreadCreatorInfo> creator(held.get());
        creator->getCreatorThread(&thread);
        EXPECT_EQ(thread, static_cast<uint64_t>(mzCurrentThreadId()));
        EXPECT_EQ(creator->creatorInfo3(), 1u);
    }
    EXPECT_EQ(CountOf(held.get()), before);
    mzComPtrT<mzIUnknown> none;
    EXPECT_EQ(held->queryInterface(mzIIDS("mzIOther"), none), 1u);
}

TEST(ProxyObjects, NativePointersGoOnlyToCodeOfTheSameModule) {
    InstalledCore core;
    auto* proxy = new derivedProxyC;
    auto held = Hold(proxy);
    mzComPtrT<mzIComNativePointer> native(held.get());
    ASSERT_TRUE(native);
    mzComStringC name;
    native->getTypeName(name);
    EXPECT_EQ(name.toUtf8(), "derivedProxyC");
    void* pointer = nullptr;
    EXPECT_EQ(native->getNativePointer("testProxyC", proxyModuleToken(), &pointer), 0u);
    EXPECT_EQ(pointer, static_cast<testProxyC*>(proxy));
    EXPECT_EQ(native->getNativePointer("proxyObjectC", proxyModuleToken(), &pointer), 0u);
    EXPECT_EQ(pointer, static_cast<proxyObjectC*>(proxy));
    static const char otherToken = 0;
    EXPECT_EQ(native->getNativePointer("proxyObjectC", &otherToken, &pointer), 1u);
    EXPECT_EQ(native->getNativePointer("cadEdgeC", proxyModuleToken(), &pointer), 1u);
    EXPECT_EQ(pointer, nullptr);
}

TEST(ProxyObjects, AWeakReferenceLivesAsLongAsItsObject) {
    InstalledCore core;
    auto held = Hold(new testProxyC);
    mzComPtrT<mzIWeakRef> weak;
    {
        mzComPtrT<mzIWeakReferable> referable(held.get());
        ASSERT_EQ(referable->getWeakRef(weak), 0u);
        mzComPtrT<mzIWeakRef> again;
        referable->getWeakRef(again);
        EXPECT_EQ(again.get(), weak.get()) << "one weak reference per object";
    }
    mzComPtrT<mzIUnknown> resolved;
    EXPECT_EQ(weak->resolve(resolved), 0u) << "the tear-off went, the object lives";
    EXPECT_EQ(resolved.get(), mzComPtrT<mzIUnknown>::queryFrom(held.get()).get());
    resolved.release();
    held.release();
    EXPECT_EQ(weak->resolve(resolved), 1u);
    EXPECT_TRUE(resolved.isEmpty());
}

// An outer object that contains a proxy and releases it when it goes.
struct Outer : mzComBaseC {
    proxyObjectC* inner = nullptr;
    void finalRelease() override {
        // The inner object forwards its counts to its outer one, so it is detached first.
        inner->setOuterObject(nullptr);
        inner->release();
    }
};

TEST(ProxyObjects, AnAggregatedProxyHasItsOuterObjectsIdentity) {
    InstalledCore core;
    auto* outer = new Outer;
    mzComPtrT<mzIUnknown> holdOuter(outer);
    auto* inner = new testProxyC(outer);
    inner->addRef(); // the outer object's reference
    outer->inner = inner;
    outer->release(); // that reference counts on the outer object too
    mzComPtrT<mzIUnknown> identity;
    EXPECT_EQ(inner->queryInterface(mzIUnknown::iid(), identity), 0u);
    EXPECT_EQ(identity.get(), static_cast<mzIUnknown*>(outer));
    identity.release();
    mzComPtrT<mzIUnknown> dispatch;
    EXPECT_EQ(inner->queryInterface(mzIDispatch::iid(), dispatch), 0u);
    EXPECT_EQ(dispatch.get(), static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(inner)));
    dispatch.release();
    const uint32_t outerBefore = CountOf(outer);
    EXPECT_EQ(inner->addRef(), 2u);
    EXPECT_EQ(CountOf(outer), outerBefore + 1);
    inner->release();
    EXPECT_EQ(mzComVariantC(static_cast<proxyObjectC*>(inner)).hasObject(), true);
    mzComPtrT<mzIUnknown> held;
    mzComVariantC(static_cast<proxyObjectC*>(inner)).getUnknown(held);
    EXPECT_EQ(held.get(), static_cast<mzIUnknown*>(outer)) << "a variant holds the identity";
}

// A module class whose table a script engine reaches through its symbol table.
class scriptedModuleC : public vbsProxyModuleC {
public:
    using Self = scriptedModuleC;
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyMethodEntryS methods[] = {{"Value", kProxyGet, 0, &Value},
                                                    {nullptr, 0, 0, nullptr}};
        static const proxyTypeDescriptorC* const bases[] = {vbsProxyModuleC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "scriptedModuleC", &proxyCastT<scriptedModuleC>, bases, methods, nullptr, 0, nullptr};
        return &d;
    }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    WQ5_THUNK(Value, &typeid(int*))
    result.value = int32_t{17};
    WQ5_END
};

TEST(ProxyModules, TheSymbolTableBindsNamesTheClassHas) {
    InstalledCore core;
    auto held = Hold(new scriptedModuleC);
    mzComPtrT<mzScriptSymbolTableI> table(held.get());
    ASSERT_TRUE(table);
    mzComPtrT<mzIDispatch> bound;
    ASSERT_EQ(table->lookupSymbol(0, "value", 0, bound), 0u);
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    EXPECT_EQ(bound->invokeByName("ignored", kInvokeGet, mzComVariantArrayC(), result, error), 0u);
    int32_t n = 0;
    result.toInt(n);
    EXPECT_EQ(n, 17);
    EXPECT_EQ(table->lookupSymbol(0, "Missing", 0, bound), 1u);
    mzComPtrT<mzScriptModulI> module(held.get());
    ASSERT_TRUE(module);
    mzComPtrT<mzIUnknown> tableBack;
    EXPECT_EQ(module->moduleObject(tableBack), 0u);
    EXPECT_TRUE(mzComPtrT<mzScriptSymbolTableI>::queryFrom(tableBack.get()));
    EXPECT_EQ(module->moduleRun(tableBack, 1), 1u);
    EXPECT_TRUE(tableBack.isEmpty());
}

// --- Factory

template <const char* Name, const proxyTypeDescriptorC* (*Base)(), const char* Alias = nullptr,
          mzIUnknown* (*Create)() = nullptr, uint32_t Flags = 0>
struct Described {
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyTypeDescriptorC* const bases[] = {Base(), nullptr};
        static const proxyTypeDescriptorC d{Name,  &proxyCastT<proxyObjectC>, bases, nullptr, Alias, Flags,
                                            Create};
        return &d;
    }
};

constexpr char kObject[] = "cadObjectC";
constexpr char kItem[] = "cadGeometryItemC";
constexpr char kEdge[] = "cadEdgeC";
constexpr char kNamed[] = "Y";
constexpr char kAliased[] = "aliasedC";
constexpr char kAliasY[] = "Y";
constexpr char kShared[] = "sharedC";
constexpr char kSharedAlias[] = "Test.Shared";
using CadObject = Described<kObject, &proxyObjectC::staticTypeInfo>;
using CadItem = Described<kItem, &CadObject::staticTypeInfo>;
using CadEdge = Described<kEdge, &CadItem::staticTypeInfo>;

std::atomic<int> g_created{0};
mzIUnknown* MakeShared() {
    ++g_created;
    return static_cast<mzIDispatch*>(new testProxyC);
}
using Shared =
    Described<kShared, &proxyObjectC::staticTypeInfo, kSharedAlias, &MakeShared, kProxySharedInstance>;

TEST(ProxyFactory, RegisteringAClassRegistersItsAncestry) {
    InstalledCore core;
    proxyFactoryC* factory = proxyFactoryC::instance();
    factory->registerType(CadEdge::staticTypeInfo());
    factory->registerType(CadEdge::staticTypeInfo());
    for (const char* base : {"cadGeometryItemC", "cadObjectC", "proxyObjectC"}) {
        EXPECT_TRUE(factory->isA("cadEdgeC", base)) << base;
        EXPECT_TRUE(factory->hasType(base)) << base;
    }
    EXPECT_FALSE(factory->isA("cadEdgeC", "cadEdgeC"));
    EXPECT_FALSE(factory->isA("unknownC", "proxyObjectC"));
    EXPECT_TRUE(factory->isA("cadGeometryItemC", "proxyObjectC"));
    EXPECT_FALSE(factory->isCreatable("cadEdgeC"));
    EXPECT_EQ(factory->create("cadEdgeC"), nullptr);
}

TEST(ProxyFactory, CreationNamesWinTheLookupAndIgnoreCase) {
    InstalledCore core;
    proxyFactoryC* factory = proxyFactoryC::instance();
    factory->registerType(Described<kNamed, &proxyObjectC::staticTypeInfo>::staticTypeInfo());
    factory->registerType(Described<kAliased, &proxyObjectC::staticTypeInfo, kAliasY>::staticTypeInfo());
    EXPECT_STREQ(factory->findType("Y")->name, "aliasedC");
    EXPECT_STREQ(factory->findType("y")->name, "aliasedC");
    EXPECT_EQ(factory->findType("ALIASEDC"), nullptr) << "class names are exact";
    mzComStringC className;
    EXPECT_TRUE(factory->classNameOfAlias("y", className));
    EXPECT_EQ(className.toUtf8(), "aliasedC");
    EXPECT_EQ(proxyScriptName(factory->findType("aliasedC")), "Y");
}

TEST(ProxyFactory, TheClassFactoryMakesOneSharedInstanceAndRefusesAggregation) {
    InstalledCore core;
    ASSERT_EQ(mzComEngineStartup(), 0u);
    proxyFactoryC* factory = proxyFactoryC::instance();
    factory->registerType(Shared::staticTypeInfo());
    g_created = 0;
    mzComPtrT<mzIDispatch> a, b;
    std::thread t1([&] { createObjectByClassName("test.shared", a); });
    std::thread t2([&] { createObjectByClassName("TEST.SHARED", b); });
    t1.join();
    t2.join();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_GE(g_created.load(), 1);
    mzComPtrT<mzIUnknown> out;
    mzComPtrT<mzIClassFactory> classFactory;
    // Through the engine's factory the proxy registry answers; with an outer object it refuses.
    EXPECT_EQ(createObjectByClassNameAggregated(a.get(), "test.shared", mzIUnknown::iid(), out), 1u);
    a.release();
    b.release();
    mzComEngineShutdown();
    EXPECT_FALSE(core.journal("classobject-").empty()) << "the stop revokes the class factory";
}

TEST(ProxyFactory, ClassesRegisterWhenTheServerStartsAndCountChangesThen) {
    InstalledCore core;
    ASSERT_EQ(mzComEngineStartup(), 0u);
    EXPECT_TRUE(proxyFactoryC::instance()->hasType("vbsProxyModuleC")) << "the runtime's own registrations";
    EXPECT_TRUE(proxyFactoryC::instance()->hasType("cppProxyModuleC"));
    const int32_t before = core.control()->classChangeCount();
    proxyFactoryC::instance()->registerType(Shared::staticTypeInfo());
    EXPECT_EQ(core.control()->classChangeCount(), before + 2) << "the class and its base";
    mzComEngineShutdown();
}

struct Visitor : proxyTypeVisitorI {
    std::vector<std::string> names;
    mzStatus queryInterface(const mzIIDS&, mzComPtrT<mzIUnknown>&) override { return 1; }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    mzStatus visitType(const proxyTypeDescriptorC* d) override {
        names.push_back(d->name);
        return 0;
    }
};

TEST(ProxyFactory, TypesAreVisitedInNameOrder) {
    InstalledCore core;
    proxyFactoryC::instance()->registerType(CadEdge::staticTypeInfo());
    Visitor visitor;
    proxyFactoryC::instance()->enumerateTypes(&visitor);
    EXPECT_EQ(visitor.names,
              (std::vector<std::string>{"cadEdgeC", "cadGeometryItemC", "cadObjectC", "proxyObjectC"}));
}

} // namespace
