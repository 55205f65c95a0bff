// The CAD manager, events, the export manager and distance analysis: forwarders over a recording
// fake, rows over native proxies and wrappers, and the conversions of script objects.
#include "platform/catalog/api/application.h"
#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

// Exercises the script-facing bindings of four CAD services in two directions. Going out, a proxy
// over the recording fake turns a native call into a call by method name, and the test reads what
// arrived from the fake's log and lastArguments. Coming in, call() invokes a method by name on a
// native subclass whose overrides log what reached them, and the outcome is the returned status
// together with the fixture's result and error. An answer has to be set on the fake before the
// call that reads it. The arguments kept are those of the latest call, so they are checked before
// the next one is made.
class Services : public ByNameTest {};

// --- The CAD manager.

TEST_F(Services, TheManagerSendsArgumentsInOrderAndLoadsPackagesByOneScriptMethod) {
    const ProxyPtrT<cadManagerC> manager = dispatchToProxy<cadManagerC>(mzIDispatchC(script));
    ASSERT_TRUE(manager);
    // This has to come before the first forwarded call: an empty log shows that wrapping a script
    // object asks it nothing about its type.
    EXPECT_TRUE(fake->log.empty()) << "no type query";
    // The empty answer stands for no instance and becomes a null proxy without an error. The
    // answer 4 serves both overloads of LoadProxyPackages.
    fake->answer("AcquireCadInstanceByCadName", mzComVariantC())
        .answer("LoadProxyPackages", mzComVariantC(int32_t{4}));
    EXPECT_FALSE(manager->AcquireCadInstanceByCadName(1, mzComStringC("NX"), 2));
    ASSERT_EQ(fake->lastArguments.count(), 3);
    // The two integers differ, so exchanging the first and third arguments would be noticed.
    EXPECT_EQ(IntOf(fake->lastArguments.at(0)), 1);
    EXPECT_EQ(fake->lastArguments.at(1).asString().toUtf8(), "NX");
    EXPECT_EQ(IntOf(fake->lastArguments.at(2)), 2);

    EXPECT_EQ(manager->LoadProxyPackages(mzComStringC("x")), 4);
    EXPECT_EQ(fake->log.back(), "LoadProxyPackages");
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_EQ(fake->lastArguments.at(0).asString().toUtf8(), "x");
    // The overload without a name calls the same script method. Only the argument count, 0 instead
    // of 1, lets the script tell the two apart.
    EXPECT_EQ(manager->LoadProxyPackages(), 4);
    EXPECT_EQ(fake->lastArguments.count(), 0);

    // Lists pass unchanged; a list answer that is none is the conversion error.
    fake->answer("GetCadInstances", mzComVariantC(Args({ObjectOf(script), mzComVariantC(int32_t{2})})));
    // One element is an object and the other the number 2, so a count of 2 also shows that
    // elements are not filtered by kind.
    EXPECT_EQ(manager->GetCadInstances().count(), 2);
    // The same method now answers a bare number. It is not read as an empty list: the call raises,
    // and the message names the script method.
    fake->answer("GetCadInstances", mzComVariantC(int32_t{2}));
    ExpectScriptErrors({{"GetCadInstances", [&] { manager->GetCadInstances(); }, "Typeconversion",
                         "Error convert return value in method 'GetCadInstances'"}});
}

TEST_F(Services, TheManagerWrapsStartInformationAndSendsANullInstanceAsAnObjectValueHoldingNothing) {
    const ProxyPtrT<cadManagerC> manager(new cadManagerVBSC(mzIDispatchC(script)));
    RecordingFake* info = nullptr;
    const mzComPtrT<mzIDispatch> infoHeld = MakeFake(&info);
    fake->answer("GetDefaultCadStartInfo", ObjectOf(infoHeld))
        .answer("GetSpecificCadStartInfo", mzComVariantC());
    const ProxyPtrT<cadStartInfoC> start = manager->GetDefaultCadStartInfo(mzComStringC("NX"));
    ASSERT_TRUE(start);
    // The first check shows that the answer was wrapped in the script forwarder, the next that the
    // wrapper holds the very object the script returned.
    EXPECT_NE(dynamic_cast<cadStartInfoVBSC*>(start.get()), nullptr);
    EXPECT_EQ(start->getDispatch().get(), infoHeld.get());
    // An empty answer is a null start information, not a conversion error.
    EXPECT_FALSE(manager->GetSpecificCadStartInfo(mzComStringC("a"), mzComStringC("b")));

    // Through the rows: a variant row takes anything, an empty value as a null root.
    fake->answer("TerminateCadInstance", mzComVariantC(int32_t{0}))
        .answer("AcquireCadInstance", mzComVariantC(int32_t{1}))
        .answer("StartCadInstance", mzComVariantC());
    // The value passes two conversions: the row reads the empty value as a null root, and the
    // forwarder then sends that root as an object value holding nothing.
    ASSERT_EQ(call(manager.get(), "TerminateCadInstance", Args({mzComVariantC()})), mzStatusOk);
    EXPECT_EQ(fake->log.back(), "TerminateCadInstance");
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_TRUE(HoldsNothing(fake->lastArguments.at(0)));
    // The number 3 is no start information, yet the row accepts it and passes null on.
    // AcquireCadInstance below is stricter and fails for a number.
    ASSERT_EQ(call(manager.get(), "StartCadInstance", Args({mzComVariantC(int32_t{3})})), mzStatusOk);
    EXPECT_TRUE(HoldsNothing(fake->lastArguments.at(0)));
    EXPECT_TRUE(result.isEmpty()) << "no instance is an empty value";
    // A dispatch row requires an object.
    ASSERT_EQ(
        call(manager.get(), "AcquireCadInstance", Args({mzComVariantC(int32_t{1}), ObjectOf(infoHeld)})),
        mzStatusOk);
    // The object arrives unchanged, with the same identity, although nothing marks it as a CAD
    // instance.
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(1)).get(), infoHeld.get());
    // Clearing the log first is what gives the emptiness checks below their meaning: a refused
    // call must not reach the script at all.
    fake->log.clear();
    EXPECT_NE(call(manager.get(), "AcquireCadInstance",
                   Args({mzComVariantC(int32_t{1}), mzComVariantC(int32_t{2})})),
              mzStatusOk);
    EXPECT_TRUE(fake->log.empty());
    // There is no row for GetCadInstance.
    EXPECT_NE(call(manager.get(), "GetCadInstance", Args({mzComVariantC("NX")})), mzStatusOk);
    EXPECT_NE(Category(error).find("is not member"), std::string::npos) << Category(error);
    EXPECT_TRUE(fake->log.empty());
}

// --- Events.

class NativeEvent : public cadEventVBST<cadEventC> {
public:
    // The base gets no script object because this class answers the calls itself. A forwarder that
    // is not overridden here has nothing behind it to call.
    NativeEvent() : cadEventVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        // The object presents itself as its own script object, which lets a conversion from
        // dispatch to proxy find the native instance again.
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    int32_t AddSubscription(mzIDispatchC subscriber, mzComStringC name) override {
        // The entry tells only whether a subscriber arrived, for example Add(object,OnSaved), so
        // the expected logs hold no addresses.
        log.push_back((subscriber ? "Add(object," : "Add(null,") + name.toUtf8() + ")");
        return 1;
    }
    int32_t RemoveSubscription(int32_t subscription) override {
        log.push_back("Remove(" + std::to_string(subscription) + ")");
        return 2;
    }
    std::vector<std::string> log;
};

// Native end of the event manager rows. A call refused during argument conversion leaves both the
// log and the registered event as they were, which is how the test tells refusal from acceptance.
class NativeEventManager : public cadEventManagerVBST<cadEventManagerC> {
public:
    NativeEventManager() : cadEventManagerVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // Answers null for any name, so that the row has to turn a null proxy into a script value.
    ProxyPtrT<cadEventC> GetEvent(mzComStringC) override { return {}; }
    int32_t RegisterEvent(mzComStringC name, ProxyPtrT<cadEventC> event) override {
        log.push_back("Register(" + name.toUtf8() + ")");
        // Keeps the proxy itself, since the test must tell a native event passed through from a
        // script event wrapped on the way.
        registered = event;
        return 1;
    }
    int32_t RegisterCadOptions(ProxyPtrT<cadOptionManagerC> options) override {
        log.push_back(options ? "Options(object)" : "Options(null)");
        return 1;
    }
    ProxyPtrT<cadEventC> registered;
    std::vector<std::string> log;
};

TEST_F(Services, RegisterEventTakesANativeEventItselfAndRefusesANumber) {
    NativeEventManager* manager = new NativeEventManager;
    // The held pointer keeps the object alive for the whole test, while the raw pointer gives
    // access to its log and registered fields.
    const mzComPtrT<mzIDispatch> managerHeld = Hold(manager);
    NativeEvent* event = new NativeEvent;
    const mzComPtrT<mzIDispatch> eventHeld = Hold(event);
    ASSERT_EQ(call(manager, "RegisterEvent", Args({mzComVariantC("ModelSaved"), ObjectOf(event)})),
              mzStatusOk);
    // Pointer equality shows that the row found the native event behind the dispatch instead of
    // putting a forwarder around it.
    EXPECT_EQ(manager->registered.get(), event);
    ASSERT_EQ(call(manager, "RegisterEvent", Args({mzComVariantC("Other"), ObjectOf(script)})), mzStatusOk);
    ASSERT_TRUE(manager->registered);
    EXPECT_EQ(manager->registered->getDispatch().get(), script.get()) << "a script event is wrapped";
    // A number is refused before the override runs, so the log below holds two entries after three
    // calls.
    EXPECT_NE(call(manager, "RegisterEvent", Args({mzComVariantC("n"), mzComVariantC(int32_t{3})})),
              mzStatusOk);
    EXPECT_EQ(manager->log, (std::vector<std::string>{"Register(ModelSaved)", "Register(Other)"}));

    ASSERT_EQ(call(manager, "GetEvent", Args({mzComVariantC("x")})), mzStatusOk);
    EXPECT_TRUE(result.isEmpty()) << "no event is an empty value";
    // Here a number is accepted and arrives as null, unlike in RegisterEvent, where the same kind
    // of argument fails the call.
    ASSERT_EQ(call(manager, "RegisterCadOptions", Args({mzComVariantC(int32_t{1})})), mzStatusOk);
    EXPECT_EQ(manager->log.back(), "Options(null)");

    // Neither names nor notification are reachable by name.
    EXPECT_NE(call(manager, "GetEventNames", Args({})), mzStatusOk);
    EXPECT_NE(call(event, "NotifySubscribers", Args({ObjectOf(script)})), mzStatusOk);
    ASSERT_EQ(call(event, "AddSubscription", Args({ObjectOf(script), mzComVariantC("OnSaved")})), mzStatusOk);
    // A subscriber must be an object, and in the next call a subscription must be convertible to
    // an integer, so the text is refused.
    EXPECT_NE(call(event, "AddSubscription", Args({mzComVariantC(int32_t{1}), mzComVariantC("OnSaved")})),
              mzStatusOk);
    EXPECT_NE(call(event, "RemoveSubscription", Args({mzComVariantC("seven")})), mzStatusOk);
    // A single entry for the three calls by name to existing rows shows that the two failing ones
    // stopped before the overrides.
    EXPECT_EQ(event->log, (std::vector<std::string>{"Add(object,OnSaved)"}));
}

TEST_F(Services, EventForwardersSendNullObjectsAsObjectValuesAndANullEventAsEmpty) {
    cadEventVBST<cadEventC>* event = new cadEventVBST<cadEventC>(mzIDispatchC(script));
    const ProxyPtrT<cadEventC> eventHeld(event);
    fake->answer("AddSubscription", mzComVariantC(int32_t{1}))
        .answer("NotifySubscribers", mzComVariantC(int32_t{0}));
    EXPECT_EQ(event->AddSubscription(mzIDispatchC(), mzComStringC("n")), 1);
    ASSERT_EQ(fake->lastArguments.count(), 2);
    // A null subscriber still travels as an object value, which differs from the empty value sent
    // for a null event further down.
    EXPECT_TRUE(HoldsNothing(fake->lastArguments.at(0)));
    EXPECT_EQ(event->NotifySubscribers(mzIDispatchC()), 0);
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_TRUE(HoldsNothing(fake->lastArguments.at(0)));

    // The same script object now plays the manager. The fake answers by method name, so the two
    // roles do not disturb each other.
    const ProxyPtrT<cadEventManagerC> manager = dispatchToProxy<cadEventManagerC>(mzIDispatchC(script));
    fake->answer("RegisterEvent", mzComVariantC(int32_t{1})).answer("GetEvent", mzComVariantC(int32_t{5}));
    EXPECT_EQ(manager->RegisterEvent(mzComStringC("e"), {}), 1);
    EXPECT_TRUE(fake->lastArguments.at(1).isEmpty());
    EXPECT_FALSE(manager->GetEvent(mzComStringC("e"))) << "a number is no event, without an error";
}

// --- The export manager.

class NativeExportManager : public cadExportManagerVBST<cadExportManagerC> {
public:
    NativeExportManager() : cadExportManagerVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // Writes one entry such as root,a,b,null for each call that gets through. The node is kept
    // apart in lastNode because it is compared by address.
    int32_t AddHistoryEntry(ProxyPtrT<cadScriptingRootC> root, mzComStringC a, mzComStringC b,
                            metaTreePtrT node, mzIDispatchC object) override {
        log.push_back(std::string(root ? "root," : "null,") + a.toUtf8() + "," + b.toUtf8() + "," +
                      (object ? "object" : "null"));
        lastNode = node;
        return 3;
    }
    ProxyPtrT<cadExportHistoryEntryC> GetHistoryEntry(ProxyPtrT<cadScriptingRootC>, mzComStringC) override {
        // Null until a test sets the field, so one row can be tried without and with an entry.
        return entry;
    }
    ProxyPtrT<cadExportHistoryEntryC> entry;
    metaTreePtrT lastNode = nullptr;
    std::vector<std::string> log;
};

// The framework's meta-object factory makes the script objects of nodes.
class MetaObjects : public FrameworkTest {
public:
    // The base class and the two members below are set up before this body runs, so the plug-in
    // layer starts with the framework fixture in place.
    MetaObjects() { EXPECT_TRUE(TviaCadComm::TviaCadCommInit(1)); }
    RecordingFake* fake = nullptr;
    // Has to be declared after fake: MakeFake stores the address of the recording object there,
    // and a later initializer of fake would overwrite it with null.
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
};

TEST_F(MetaObjects, AddHistoryEntrySendsTheNodesMetaObjectOrAnEmptyValue) {
    auto store = platform::catalog::createMetaTreeStore();
    // The store becomes the process-wide node interface for this test. It is a local object, so
    // the interface must be set back to null before the test ends.
    mz_testing::SetMetaTreeApi(store.get());
    metaTreePtrT part = nullptr, other = nullptr;
    store->createNameToken(u"PART", -1, &part);
    store->createNameToken(u"UNKNOWN", -1, &other);
    // Only PART gets a meta object class. UNKNOWN is left without one on purpose and gives the
    // case of a node that has no script object.
    core.control()->addMetaObjectClass("PART");

    RecordingFake* rootFake = nullptr;
    const mzComPtrT<mzIDispatch> rootHeld = MakeFake(&rootFake);
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(rootHeld));
    const ProxyPtrT<cadExportManagerC> manager = dispatchToProxy<cadExportManagerC>(mzIDispatchC(script));
    fake->answer("AddHistoryEntry", mzComVariantC(int32_t{0}));
    EXPECT_EQ(
        manager->AddHistoryEntry(root, mzComStringC("a"), mzComStringC("b"), part, mzIDispatchC(rootHeld)),
        0);
    ASSERT_EQ(fake->lastArguments.count(), 5);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), rootHeld.get());
    EXPECT_EQ(fake->lastArguments.at(1).asString().toUtf8(), "a");
    EXPECT_EQ(fake->lastArguments.at(2).asString().toUtf8(), "b");
    const mzIDispatchC meta = dispatchPtrFromVariant(fake->lastArguments.at(3));
    ASSERT_TRUE(meta);
    // The fourth argument is identified by what it can do: it offers the meta object interface,
    // and getNode returns the same node that was passed in.
    auto metaBase = mzComPtrT<prxMetaBaseI>::queryFrom(meta.get());
    ASSERT_TRUE(metaBase);
    metaTreeNodeS* held = nullptr;
    metaBase->getNode(&held, 0);
    EXPECT_EQ(held, part);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(4)).get(), rootHeld.get());
    // No meta object for the node: an empty value in fourth place; a null root is empty in first.
    EXPECT_EQ(manager->AddHistoryEntry({}, mzComStringC("a"), mzComStringC("b"), other, mzIDispatchC()), 0);
    // One call shows both forms of nothing: the null root and the node without a meta object are
    // empty values, while the null dispatch is an object value that holds nothing.
    EXPECT_TRUE(fake->lastArguments.at(0).isEmpty());
    EXPECT_TRUE(fake->lastArguments.at(3).isEmpty());
    EXPECT_TRUE(HoldsNothing(fake->lastArguments.at(4)));
    // Nodes go back to the store while it still exists and is still installed, and only then is
    // the interface reset.
    store->releaseNode(part);
    store->releaseNode(other);
    mz_testing::SetMetaTreeApi(nullptr);
}

TEST_F(Services, TheAddHistoryEntryRowPassesAMetaObjectsNodeAndRefusesAnythingElse) {
    RecordingFake* rootFake = nullptr;
    const mzComPtrT<mzIDispatch> rootHeld = MakeFake(&rootFake);
    // The row: a meta object's node reaches the operation; anything else is refused before it.
    NativeExportManager* native = new NativeExportManager;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    // A made-up address that serves for comparison only. There is no node behind it, so nothing on
    // this path may read through the pointer.
    auto* node = reinterpret_cast<metaTreeNodeS*>(std::uintptr_t{0x40});
    const mzComPtrT<mzIDispatch> metaHeld(static_cast<mzIDispatch*>(new FakeMetaObject(node)));
    // The last argument is the number 1, which the row turns into a null object instead of
    // failing. Only the fourth argument is strict.
    ASSERT_EQ(call(native, "AddHistoryEntry",
                   Args({ObjectOf(rootHeld), mzComVariantC("a"), mzComVariantC("b"), ObjectOf(metaHeld),
                         mzComVariantC(int32_t{1})})),
              mzStatusOk);
    EXPECT_EQ(IntOf(result), 3);
    EXPECT_EQ(native->lastNode, node);
    // Three ways of not being a meta object: an empty value, an object without that interface and
    // a number. Unlike a null root, an empty node is refused.
    for (const mzComVariantC& notMeta : {mzComVariantC(), ObjectOf(rootHeld), mzComVariantC(int32_t{4})}) {
        EXPECT_NE(call(native, "AddHistoryEntry",
                       Args({ObjectOf(rootHeld), mzComVariantC("a"), mzComVariantC("b"), notMeta,
                             mzComVariantC()})),
                  mzStatusOk);
    }
    // Four calls were made and one entry exists, so none of the three refused calls reached the
    // operation.
    EXPECT_EQ(native->log, (std::vector<std::string>{"root,a,b,null"}));
}

TEST_F(Services, HistoryEntriesAreAlwaysWrappedAndANullEntryIsAnEmptyValue) {
    NativeExportManager* native = new NativeExportManager;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    ASSERT_EQ(call(native, "GetHistoryEntry", Args({mzComVariantC(), mzComVariantC("e")})), mzStatusOk);
    EXPECT_TRUE(result.isEmpty());
    native->entry = dispatchToProxy<cadExportHistoryEntryC>(mzIDispatchC(script));
    ASSERT_EQ(call(native, "GetHistoryEntry", Args({mzComVariantC(), mzComVariantC("e")})), mzStatusOk);
    // The row hands out the script object inside the proxy, not a further object around it.
    EXPECT_EQ(dispatchPtrFromVariant(result).get(), script.get());

    // A native manager's own dispatch is wrapped again, not unwrapped.
    const ProxyPtrT<cadExportManagerC> wrapped = dispatchToProxy<cadExportManagerC>(mzIDispatchC(nativeHeld));
    // The comparison goes through void pointers because the wrapper and the native manager are
    // used under different static types.
    EXPECT_NE(static_cast<void*>(wrapped.get()), static_cast<void*>(native));
    // Two conversions of one script object give two wrappers while the first is still alive.
    // Identity therefore has to be compared on the dispatch, not on the proxy.
    EXPECT_NE(dispatchToProxy<cadExportHistoryEntryC>(mzIDispatchC(script)).get(), native->entry.get());

    // Options: no object is a null dispatch, and through the row an object value holding nothing.
    fake->answer("GetOptions", mzComVariantC(int32_t{2}));
    // The answer 2 is no object and reads as null without an error, unlike a list answer of the
    // wrong kind.
    EXPECT_FALSE(native->entry->GetOptions());
    ASSERT_EQ(call(native->entry.get(), "GetOptions", Args({})), mzStatusOk);
    EXPECT_FALSE(dispatchPtrFromVariant(result));
}

// --- Distance analysis.

class NativeDistance : public cadDistanceAnalysisVBST<cadDistanceAnalysisC> {
public:
    NativeDistance() : cadDistanceAnalysisVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    double GetDistanceBetween(ProxyPtrT<cadSelectionC> a, ProxyPtrT<cadSelectionC> b) override {
        // The comma operator logs first and then yields the value. The results 1.5 and 2.5 differ,
        // so the returned number also tells which operation ran.
        return Log("Distance", a, b), 1.5;
    }
    double GetOrthogonalDistanceBetween(ProxyPtrT<cadSelectionC> a, ProxyPtrT<cadSelectionC> b) override {
        return Log("Orthogonal", a, b), 2.5;
    }
    void Log(const char* what, const ProxyPtrT<cadSelectionC>& a, const ProxyPtrT<cadSelectionC>& b) {
        log.push_back(std::string(what) + (a ? "(selection," : "(null,") + (b ? "selection)" : "null)"));
        // Each call overwrites this field, so a test that needs the selection later has to copy it
        // first.
        first = a;
    }
    ProxyPtrT<cadSelectionC> first;
    std::vector<std::string> log;
};

TEST_F(Services, DistanceRowsConvertSelectionsAndTheForwardersSendNullAsEmpty) {
    NativeDistance* native = new NativeDistance;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    ASSERT_EQ(call(native, "GetDistanceBetween", Args({ObjectOf(script), ObjectOf(script)})), mzStatusOk);
    double d = 0;
    EXPECT_EQ(result.getDouble(d), mzStatusOk);
    EXPECT_EQ(d, 1.5);
    // The copy is needed: the orthogonal call below passes null and overwrites the field, and the
    // selection is used again with the forwarder.
    const ProxyPtrT<cadSelectionC> selection = native->first;
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->getDispatch().get(), script.get());
    ASSERT_EQ(
        call(native, "GetOrthogonalDistanceBetween", Args({mzComVariantC(), mzComVariantC(int32_t{2})})),
        mzStatusOk);
    // The empty value and the number 2 both arrive as null selections, and neither fails the row.
    EXPECT_EQ(native->log,
              (std::vector<std::string>{"Distance(selection,selection)", "Orthogonal(null,null)"}));
    EXPECT_TRUE(fake->log.empty()) << "selections are wrapped without a question";

    // The native object comes back as itself here, whereas the export manager above is wrapped
    // again.
    EXPECT_EQ(dispatchToProxy<cadDistanceAnalysisC>(mzIDispatchC(nativeHeld)).get(), native);
    const ProxyPtrT<cadDistanceAnalysisC> analysis =
        dispatchToProxy<cadDistanceAnalysisC>(mzIDispatchC(script));
    // The text far cannot be read as a number, so it serves as the answer that must raise the
    // conversion error below.
    fake->answer("GetDistanceBetween", mzComVariantC(4.25))
        .answer("GetOrthogonalDistanceBetween", mzComVariantC("far"));
    EXPECT_EQ(analysis->GetDistanceBetween(selection, {}), 4.25);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), script.get());
    // A missing selection is sent as an empty value, like a null event and unlike a null
    // subscriber.
    EXPECT_TRUE(fake->lastArguments.at(1).isEmpty());
    ExpectScriptErrors(
        {{"orthogonal", [&] { analysis->GetOrthogonalDistanceBetween({}, {}); }, "Typeconversion",
          "Error convert return value in method 'GetOrthogonalDistanceBetween'"}});
}

} // namespace
} // namespace wq5test
