// Typed calls by name on framework objects, the script value conversions of method tables, the
// display of failed calls and the character-set conversion.
#include "tests/plugin/TviaCadComm/framework_fixture.h"

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"
#include "plugin/TviaCore/mzcomobjects.h"

#include <thread>

namespace {

using namespace wq5test;
using namespace TviaCadComm;
using namespace TviaCadXchg;

std::string LastErrorText() {
    return mzComExceptionText(mzComGetLastError(), mzComStringC("/")).toUtf8();
}

class TypedCalls : public FrameworkTest {
public:
    TypedCalls() {
        EXPECT_TRUE(TviaCadCommInit(1));
        dictionary = mzIDispatchC::create("scripting.dictionary");
        dispatchInvoke(dictionary, mzComStringC("Add"), mzComStringC("text"), mzComStringC("answer"));
        dispatchInvoke(dictionary, mzComStringC("Add"), mzComStringC("number"), int32_t{42});
    }
    mzIDispatchC dictionary;
};

TEST_F(TypedCalls, StatusesResultsAndTheReasonsTheyLeave) {
    struct Case {
        const char* name;
        bool emptyHandle;
        const char* key;
        int status;
        int32_t result; // the int result afterwards (untouched on failure: 7)
        const char* error;
    } cases[] = {
        {"an int answer", false, "number", 0, 42, ""},
        {"an empty handle", true, "number", 1, 7, "/Invoke/Call on NULL object"},
        {"a string answer to an int call", false, "text", 2, 7,
         "/Typeconversion/Error convert return value in method 'Item'"},
        {"an empty answer", false, "missing", 1, 7,
         "/Typeconversion/Error convert return value in method 'Item'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t result = 7;
        const int status =
            invokeDispatchMethod1(c.emptyHandle ? mzIDispatchC() : dictionary, mzComStringC("Item"),
                                  kInvokeMethod, result, mzComStringC(c.key));
        EXPECT_EQ(status != 0, c.status != 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(LastErrorText(), c.error);
    }
    // A string answer to a string call, and the Ex form puts a decoding error in the caller's slot.
    mzComStringC text;
    EXPECT_EQ(invokeDispatchMethod(dictionary, mzComStringC("Item"), kInvokeMethod, text, "text"), 0);
    EXPECT_EQ(text.toUtf8(), "answer");
    bool flag = false;
    mzComPtrT<mzIException> slot;
    EXPECT_NE(invokeDispatchMethodBoolEx(dictionary, mzComStringC("Item"), kInvokeMethod, flag,
                                         argumentArray(mzComStringC("text")), slot),
              0);
    EXPECT_EQ(mzComExceptionText(slot, mzComStringC("/")).toUtf8(),
              "/Typeconversion/Error convert return value in method 'Item'");
    EXPECT_EQ(LastErrorText(), "") << "the thread's slot stays clean";
}

TEST_F(TypedCalls, ArgumentsArriveEncodedAndAnEmptyObjectAsNoObject) {
    int32_t ignored = 0;
    mzComVariantC raw;
    EXPECT_EQ(
        invokeDispatchMethodRaw(dictionary, mzComStringC("Add"), kInvokeMethod, raw, "null", mzIDispatchC()),
        0);
    EXPECT_EQ(invokeDispatchMethodRaw(dictionary, mzComStringC("Add"), kInvokeMethod, raw, "flag", true), 0);
    EXPECT_EQ(invokeDispatchMethodRaw(dictionary, mzComStringC("Add"), kInvokeMethod, raw, 2.5, int32_t{-1}),
              0);
    EXPECT_EQ(invokeDispatchMethodRaw(dictionary, mzComStringC("Add"), kInvokeMethod, raw,
                                      mzIDispatchC::create("scripting.dictionary"),
                                      argumentArray(int32_t{1}, "x")),
              0);
    (void)ignored;
    EXPECT_EQ(core.journal("call dictionary Add"),
              (Lines{"call dictionary Add(\"text\", \"answer\")", "call dictionary Add(\"number\", 42)",
                     "call dictionary Add(\"null\", empty)", "call dictionary Add(\"flag\", 1)",
                     "call dictionary Add(2.5, -1)", "call dictionary Add(object, [1,\"x\"])"}));
    TviaComApi::DictionaryObj items(dictionary);
    EXPECT_EQ(items.Count(), 6);
    EXPECT_TRUE(items.Item(mzComVariantC(mzComStringC("null"))).isEmpty());
    EXPECT_EQ(items.Item(int32_t{1}).asString().toUtf8(), "42") << "an index where no key matches";
    const TviaComApi::DictionaryObj keys(items.Keys());
    EXPECT_EQ(keys.Count(), 6);
    EXPECT_EQ(keys.Item(int32_t{0}).asString().toUtf8(), "text");
}

TEST_F(TypedCalls, ADictionaryThatDoesNotAnswerCountsNothing) {
    EXPECT_EQ(TviaComApi::DictionaryObj(dictionary).Count(), 2);
    core.control()->failCalls("call dictionary Count");
    EXPECT_EQ(TviaComApi::DictionaryObj(dictionary).Count(), 0);
    EXPECT_EQ(TviaComApi::DictionaryObj().Count(), 0);
    EXPECT_TRUE(dispatchInvokeNoArgs(mzIDispatchC(), mzComStringC("Count")).isEmpty());
}

TEST_F(TypedCalls, DoublesGoOverInAnUnlockedArrayTheReceiverCanResizeAndDestroy) {
    SAFEARRAY* target = nullptr;
    const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    ASSERT_EQ(fillDoubleSafeArray(matrix, target), S_OK);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->cLocks, 0u);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(target, 1, &lower);
    SafeArrayGetUBound(target, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 15);
    for (LONG i = 0; i < 16; ++i) {
        double value = -1;
        SafeArrayGetElement(target, &i, &value);
        EXPECT_EQ(value, matrix[i]);
    }
    const double point[3] = {1.5, 2.5, 3.5};
    ASSERT_EQ(fillDoubleSafeArray(point, target), S_OK) << "the old array is replaced";
    SafeArrayGetUBound(target, 1, &upper);
    EXPECT_EQ(upper, 2);
    SAFEARRAYBOUND bound{4, 0};
    EXPECT_EQ(SafeArrayRedim(target, &bound), S_OK);
    EXPECT_EQ(SafeArrayDestroy(target), S_OK);
}

TEST_F(TypedCalls, AMetaNodeBecomesTheFactorysScriptObject) {
    auto store = platform::catalog::createMetaTreeStore();
    mz_testing::SetMetaTreeApi(store.get());
    metaTreePtrT part = nullptr, other = nullptr;
    store->createNameToken(u"PART", -1, &part);
    store->createNameToken(u"UNKNOWN", -1, &other);
    core.control()->addMetaObjectClass("PART");
    const mzIDispatchC object = getDispatchFromMetaObject(part, 2);
    ASSERT_TRUE(object);
    mzComPtrT<prxMetaBaseI> meta;
    EXPECT_FALSE(variantToMetaInterface(mzComVariantC(object), meta));
    metaTreeNodeS* held = nullptr;
    meta->getNode(&held, 0);
    EXPECT_EQ(held, part);
    EXPECT_EQ(core.journal("metaobject setnode"), Lines{"metaobject setnode PART 2"});
    EXPECT_TRUE(Logged("Enter Frame getDispatchFromMetaObject for:PART"));
    EXPECT_FALSE(getDispatchFromMetaObject(other, 0));
    EXPECT_TRUE(Logged("Object is ivalid"));
    EXPECT_TRUE(variantToMetaInterface(mzComVariantC(dictionary), meta)) << "no meta object";
    store->releaseNode(part);
    store->releaseNode(other);
    mz_testing::SetMetaTreeApi(nullptr);
}

// A meta object that refuses the node must not come back: the caller would disown a tree that
// no one then releases.
TEST_F(TypedCalls, AMetaObjectThatRefusesTheNodeIsNotHandedOut) {
    auto store = platform::catalog::createMetaTreeStore();
    mz_testing::SetMetaTreeApi(store.get());
    metaTreePtrT part = nullptr;
    store->createNameToken(u"PART", -1, &part);
    core.control()->addMetaObjectClass("PART");
    core.control()->failCalls("metaobject setnode");
    EXPECT_FALSE(getDispatchFromMetaObject(part, 1));
    core.control()->failCalls(nullptr);
    int64_t live = 0;
    store->liveNodeCount(&live);
    EXPECT_EQ(live, 1) << "the node stays its giver's";
    EXPECT_EQ(store->releaseNode(part), metaOk);
    store->liveNodeCount(&live);
    EXPECT_EQ(live, 0);
    mz_testing::SetMetaTreeApi(nullptr);
}

TEST_F(TypedCalls, MethodTableReadsAreStrictOrConvertingAsTheCallAsks) {
    enum Read { kString, kInt, kArray };
    struct Case {
        mzComVariantC value;
        Read read;
        bool flag;
        const char* answer; // null: the read throws
    } cases[] = {
        {mzComVariantC(int32_t{5}), kInt, false, "5"},
        {mzComVariantC(), kInt, false, nullptr},
        {mzComVariantC(), kInt, true, nullptr},
        {mzComVariantC(mzComStringC("12")), kInt, true, nullptr},
        {mzComVariantC(int32_t{5}), kString, false, "5"},
        {mzComVariantC(int32_t{5}), kString, true, nullptr},
        {mzComVariantC(mzComStringC("s")), kString, true, "s"},
        {mzComVariantC(), kString, false, nullptr},
        {mzComVariantC(argumentArray("a", "b")), kArray, true, "2"},
        {mzComVariantC(mzComStringC("s")), kArray, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        const proxyAutoTypeCastC argument(c.value);
        std::string answer;
        bool threw = false;
        try {
            if (c.read == kInt) answer = std::to_string(argument.toInt(c.flag));
            if (c.read == kString) answer = argument.toString(c.flag).toUtf8();
            if (c.read == kArray) answer = std::to_string(argument.toVariantArray(c.flag).count());
        } catch (const proxyAutoTypeCastExceptionC& e) {
            threw = true;
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_EQ(threw, c.answer == nullptr);
        if (c.answer) {
            EXPECT_EQ(answer, c.answer);
        }
        EXPECT_TRUE(argument.toVariant().equals(c.value) || c.value.isEmpty());
    }
    EXPECT_THROW(argumentToDispatch(*std::make_unique<proxyAutoTypeCastC>(mzComVariantC(int32_t{1}))),
                 proxyAutoTypeCastExceptionC);
    EXPECT_EQ(variantToDispatchChecked(mzComVariantC(dictionary)).get(), dictionary.get());
}

class otherProxyC : public proxyObjectC {
public:
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "otherProxyC", &proxyCastT<otherProxyC>, bases, nullptr, nullptr, 0, nullptr};
        return &d;
    }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

TEST_F(TypedCalls, ScriptObjectsBecomeNativeProxiesOnlyOfTheirOwnClass) {
    testAppProxyC* raw = nullptr;
    const mzComPtrT<mzIDispatch> proxy = NewAppProxy(&raw);
    EXPECT_EQ(proxyObjectFromUnknown(nativePointerOf(proxy.get()).get()), raw);
    EXPECT_EQ(proxyObjectFromUnknown(nativePointerOf(dictionary.get()).get()), nullptr) << "no native proxy";
    ProxyPtrT<cadApplicationProxyC> application;
    scriptObjectToProxy(proxy.get(), application);
    EXPECT_EQ(application.get(), raw);
    ProxyPtrT<otherProxyC> other(new otherProxyC);
    scriptObjectToProxy(proxy.get(), other);
    EXPECT_FALSE(other) << "a proxy of another class";
    scriptObjectToProxy(dictionary.get(), application);
    EXPECT_FALSE(application);
    mzComPtrT<mzIUnknown> held;
    EXPECT_EQ(proxyToVariant(raw).getObject(held), 0u);
    EXPECT_EQ(held.get(), raw->outerObject());
}

class Display : public FrameworkTest {
public:
    Display() { EXPECT_TRUE(TviaCadCommInit(1)); }
    static mzComPtrT<mzIException> Chain() {
        return mzComMakeException(mzComStringC("Outer"), mzComStringC("first"),
                                  mzComMakeException(mzComStringC("Inner"), mzComStringC("second")).get());
    }
};

TEST_F(Display, AnExceptionGoesToTheExtendedInterfaceElseAsOneText) {
    const size_t records = core.log().size();
    EXPECT_TRUE(displayException(mzComPtrT<mzIException>()));
    EXPECT_EQ(core.log().size(), records) << "a null exception writes nothing";
    EXPECT_TRUE(displayException(Chain()));
    EXPECT_EQ(core.journal("shown"), Lines{"shown exception Outer: first | Inner: second"})
        << "only the extended one";
    EXPECT_EQ(Messages(kTraceLevelDetail).back(), "displayException :\nOuter\nfirst\nInner\nsecond");
    core.control()->setEngineOptions(kCoreEngineNoAppMessageExt);
    EXPECT_TRUE(displayException(Chain()));
    EXPECT_EQ(core.journal("shown message"), Lines{"shown message \nOuter\nfirst\nInner\nsecond"});
    core.control()->setEngineOptions(kCoreEngineNoAppMessageExt | kCoreEngineNoAppMessage);
    EXPECT_FALSE(displayException(Chain()));
    EXPECT_FALSE(displayMessage(mzComStringC("hello")));
    core.control()->setEngineOptions(0);
    EXPECT_TRUE(displayMessage(mzComStringC("hello")));
    EXPECT_EQ(core.journal("shown message hello"), Lines{"shown message hello"});
}

TEST_F(Display, TheLastInvokeExceptionIsTheCallingThreadsOwn) {
    invokeDispatchMethodRaw(mzIDispatchC(), mzComStringC("X"), kInvokeMethod,
                            *std::make_unique<mzComVariantC>());
    bool clean = true;
    std::thread([&] { clean = displayLastInvokeException(); }).join();
    EXPECT_FALSE(clean);
    EXPECT_EQ(Messages(kTraceLevelError), Lines{"unknown invoke exception"});
    EXPECT_TRUE(displayLastInvokeException());
    EXPECT_EQ(Messages(kTraceLevelError),
              (Lines{"unknown invoke exception", "\nInvoke\nCall on NULL object"}));
    EXPECT_EQ(core.journal("shown"), Lines{"shown exception Invoke: Call on NULL object"});
}

TEST_F(Display, TextsConvertBetweenCharacterSetsOrStayAsTheyWere) {
    const auto bytes = [](const std::string& b) {
        std::u16string units;
        for (unsigned char c : b)
            units += static_cast<char16_t>(c);
        return mzComStringC(units.c_str(), static_cast<int32_t>(units.size()));
    };
    struct Case {
        const char* from;
        std::string input;
        const char* to;
        int converted;
        std::string output;
    } cases[] = {
        {"UTF-8", "caf\xC3\xA9", "ISO-8859-1", 1, "caf\xE9"},
        {"ISO-8859-1", "caf\xE9", "UTF-8", 1, "caf\xC3\xA9"},
        {"CP1252", "\x80 5", "UTF-8", 1, "\xE2\x82\xAC 5"},
        {"UTF-8", "\xE2\x82\xAC", "CP1252", 1, "\x80"},
        {"UTF-8", "\xE2\x82\xAC", "ISO-8859-1", 0, "\xE2\x82\xAC"}, // no euro sign in Latin-1
        {"UTF-8", "caf\xC3", "ISO-8859-1", 0, "caf\xC3"},           // cut in a sequence
        {"NO-SUCH-SET", "abc", "UTF-8", 0, "abc"},
        {"UTF-8", "abc", "", 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        mzComStringC output;
        EXPECT_EQ(convertString(c.from, bytes(c.input), c.to, output), c.converted);
        EXPECT_EQ(output.toStdWString(), bytes(c.output).toStdWString());
    }
    EXPECT_EQ(translateVorOruText("Part").toUtf8(), "Part");
}

} // namespace
