// Calls by name on proxy objects: overload choice in two passes, default-member fallbacks, the
// reports and their texts, the exceptions members raise, and the trace records.
#include "plugin/TviaCore/loader/proxy_private.h"
#include "plugin/TviaCore/trace.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/test_proxies.h"

#include <gtest/gtest.h>

namespace {

using namespace wq5test;

struct Call {
    mzStatus status;
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    std::string category() const {
        mzComStringC t;
        if (error) error->getCategory(t);
        return t.toUtf8();
    }
    std::string message() const {
        mzComStringC t;
        if (error) error->getMessage(t);
        return t.toUtf8();
    }
};

class ProxyCalls : public ::testing::Test {
protected:
    Call call(const char* name, const mzComVariantArrayC& args, uint32_t flags = kInvokeMethod) {
        Call c;
        c.status = holder->invokeByName(mzComStringC(name), flags, args, c.result, c.error);
        return c;
    }
    InstalledCore core;
    testProxyC* proxy = new testProxyC;
    mzComPtrT<mzIDispatch> holder = Hold(proxy);
};

TEST_F(ProxyCalls, AMissingMemberIsReportedWithItsCandidates) {
    const Call baz = call("Baz", mzComVariantArrayC());
    EXPECT_EQ(baz.status, 4u);
    EXPECT_EQ(baz.category(), "'Baz' is not member of object 'testProxyC'");
    EXPECT_EQ(baz.message(), "\ncandidates are:\n");
    const Call get = call("Baz", mzComVariantArrayC(), kInvokeGet);
    EXPECT_EQ(get.category(), "'get Baz' is not member of object 'testProxyC'");
    const Call set = call("Baz", Args({int32_t{1}}), kInvokePut);
    EXPECT_EQ(set.category(), "'set Baz(int=1)' is not member of object 'testProxyC'");
    const Call defcall = call("", mzComVariantArrayC());
    EXPECT_EQ(defcall.category(), "'defcall' is not member of object 'testProxyC'");
    EXPECT_TRUE(baz.result.isEmpty());
}

// Names are folded in a short buffer that spills to the heap: every length around its size folds
// ASCII and other letters alike.
TEST_F(ProxyCalls, NamesOfEveryLengthAreFoldedWholeForTheLookup) {
    for (const size_t length : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200}}) {
        SCOPED_TRACE(length);
        std::u16string name;
        std::u16string folded;
        for (size_t i = 0; i < length; ++i) {
            const char16_t upper = (i % 3 == 2) ? u'\u00C9' : static_cast<char16_t>(u'A' + i % 26);
            name += upper;
            folded += upper == u'\u00C9' ? u'\u00E9' : static_cast<char16_t>(upper - u'A' + u'a');
        }
        EXPECT_EQ(
            proxyMethodKey(mzComStringC::fromWCharArray(name.c_str(), static_cast<int32_t>(name.size()))),
            folded);
    }
}

TEST_F(ProxyCalls, ATypeMismatchNamesTheLastArgumentTriedAndTheCandidates) {
    mzComVariantC object(holder);
    const Call bar = call("Bar", Args({mzComVariantC("x"), object}));
    EXPECT_EQ(bar.status, 1u);
    EXPECT_EQ(bar.category(), "'Bar(string=x,object=object)' on object 'testProxyC'");
    EXPECT_EQ(bar.message(), "type mismatch on parameter 1\ncandidates are:\ncall string Bar(int,object)");
    const Call second = call("Bar", Args({int32_t{1}, int32_t{2}}));
    EXPECT_EQ(second.message(), "type mismatch on parameter 2\ncandidates are:\ncall string Bar(int,object)");
    // Names are found without regard to case and shown as the caller wrote them.
    const Call upper = call("FOO", Args({2.5}));
    EXPECT_EQ(upper.message(),
              "type mismatch on parameter 1\ncandidates are:\ncall string FOO(string)\ncall int FOO(int)");
}

TEST_F(ProxyCalls, OverloadsAreTriedInOrderAndAnEmptyArgumentOnlyInTheSecondPass) {
    int32_t n = 0;
    const Call number = call("foo", Args({int32_t{3}}));
    ASSERT_EQ(number.status, 0u);
    EXPECT_EQ(number.result.toInt(n), 0u);
    EXPECT_EQ(n, 30);
    const Call empty = call("Foo", Args({mzComVariantC()}));
    ASSERT_EQ(empty.status, 0u);
    EXPECT_EQ(empty.result.asString().toUtf8(), "string:");
    EXPECT_EQ(proxy->calls, (std::vector<std::string>{"Foo(int)", "Foo(string)"}));
    EXPECT_FALSE(empty.error);
}

TEST_F(ProxyCalls, ArgumentCountsSelectEntries) {
    int32_t n = 0;
    for (int count : {0, 1, 3}) {
        mzComVariantArrayC args;
        for (int i = 0; i < count; ++i)
            args.append(mzComVariantC(int32_t{i}));
        const Call any = call("Any", args);
        ASSERT_EQ(any.status, 0u) << count;
        any.result.toInt(n);
        EXPECT_EQ(n, count);
    }
    const Call three = call("Pair", Args({int32_t{1}, int32_t{2}, int32_t{3}}));
    EXPECT_EQ(three.status, 4u);
    EXPECT_EQ(three.category(), "'Pair(int=1,int=2,int=3)' is not member of object 'testProxyC'");
    EXPECT_EQ(three.message(), "\ncandidates are:\ncall int Pair(int,int)");
}

TEST_F(ProxyCalls, ACallOfAPropertyCallsTheDefaultMemberOfItsObject) {
    auto* cell = new CellProxy;
    proxy->item = Hold(cell);
    int32_t n = 0;
    const Call item = call("Item", Args({int32_t{3}, int32_t{4}}));
    ASSERT_EQ(item.status, 0u);
    item.result.toInt(n);
    EXPECT_EQ(n, 7);
}

TEST_F(ProxyCalls, AWriteWithArgumentsGoesToTheDefaultMemberOfWhatTheMethodGives) {
    auto* cell = new CellProxy;
    proxy->cell = Hold(cell);
    const Call put = call("Cell", Args({int32_t{2}, int32_t{3}, mzComVariantC("v")}), kInvokePut);
    ASSERT_EQ(put.status, 0u);
    EXPECT_EQ(proxy->calls, std::vector<std::string>{"Cell(2)"});
    EXPECT_EQ(cell->writes, std::vector<std::string>{"3=v"});
}

TEST_F(ProxyCalls, TheQuietFlagLeavesTheErrorPointerAlone) {
    Call c;
    c.error = mzComMakeException("kept", "kept");
    mzIException* before = c.error.get();
    EXPECT_EQ(holder->invokeByName("Baz", kInvokeMethod | kInvokeQuietMissing, mzComVariantArrayC(), c.result,
                                   c.error),
              4u);
    EXPECT_EQ(c.error.get(), before);
}

TEST_F(ProxyCalls, FailuresOfMembersBecomeTheCallsExceptionChain) {
    const Call thrown = call("Throw", mzComVariantArrayC());
    EXPECT_EQ(thrown.status, 1u);
    EXPECT_EQ(ChainText(thrown.error),
              "\nScripting\nDSP Exception\n'Throw' on object 'testProxyC'\nruntime error");
    const Call quiet = call("ThrowCodeZero", mzComVariantArrayC());
    EXPECT_EQ(quiet.status, 1u);
    EXPECT_EQ(ChainText(quiet.error), "\nQuiet\nplain") << "code 0 is passed on as it is";
    const Call object = call("ThrowObject", mzComVariantArrayC());
    EXPECT_EQ(ChainText(object.error),
              "\nObject\nthrown\n'ThrowObject' on object 'testProxyC'\nruntime error");
    const Call other = call("ThrowOther", mzComVariantArrayC());
    EXPECT_EQ(ChainText(other.error),
              "\n\nunhandled exception\n'ThrowOther' on object 'testProxyC'\nruntime error");
    struct Com {
        uint32_t code;
        const char* text;
    } coms[] = {
        {0x80004005, "additional info 'Unspecified error'"},
        {0x80040205, "additional info 'IDispatch error #5'"},
        {0x80001234, "additional info 'Unknown error 0x80001234'"},
    };
    for (const auto& com : coms) {
        const Call c = call("ThrowCom", Args({static_cast<int32_t>(com.code)}));
        EXPECT_EQ(c.status, 1u);
        EXPECT_EQ(c.category(), "_com_error");
        EXPECT_EQ(c.message(), com.text);
    }
    EXPECT_EQ(proxyComErrorText(E_FAIL, "described", "source"), "Unspecified error-describedsource");
}

TEST_F(ProxyCalls, ACompletionThatFailsAfterTheMemberRanIsAFailureNotAnEscape) {
    const Call out = call("Out", Args({int32_t{1}}));
    EXPECT_EQ(out.status, 1u);
    EXPECT_EQ(out.category(), "'Out(int=1)' on object 'testProxyC'");
    EXPECT_EQ(out.message(), "type mismatch on parameter 1");
    EXPECT_TRUE(out.result.isEmpty());
}

TEST_F(ProxyCalls, CandidatesOfDerivedClassesAreListedOnce) {
    auto* derived = new derivedProxyC;
    auto held = Hold(derived);
    Call c;
    c.status = held->invokeByName("Foo", kInvokeMethod, Args({mzComVariantC(held)}), c.result, c.error);
    EXPECT_EQ(c.message(),
              "type mismatch on parameter 1\ncandidates are:\ncall double Foo(double)\ncall string "
              "Foo(string)\ncall int Foo(int)");
    // The derived class's own overload comes first, its base's follow.
    double d = 0;
    ASSERT_EQ(held->invokeByName("Foo", kInvokeMethod, Args({1.5}), c.result, c.error), 0u);
    c.result.toDouble(d);
    EXPECT_EQ(d, 1.5);
    ASSERT_EQ(held->invokeByName("Foo", kInvokeMethod, Args({int32_t{4}}), c.result, c.error), 0u);
    int32_t n = 0;
    c.result.toInt(n);
    EXPECT_EQ(n, 40);
}

TEST_F(ProxyCalls, TraceRecordsGoToTheProxyChannelWithTheirFixedLines) {
    core.control()->setLoggerLevel(kTraceLoggerProxy, 5000);
    call("Foo", Args({int32_t{1}}));
    call("Baz", mzComVariantArrayC());
    const auto log = core.log();
    ASSERT_EQ(log.size(), 6u);
    struct Expected {
        int32_t level;
        int32_t line;
        const char* message;
    } expected[] = {
        {10000, 738, "called invokebyname with name=Foo,flags=1"},
        {5000, 762, "called invokebyname in correct thread=Foo,flags=1"},
        {10000, 979, "invokebyname ok"},
        {10000, 738, "called invokebyname with name=Baz,flags=1"},
        {5000, 762, "called invokebyname in correct thread=Baz,flags=1"},
        {10000, 971, "invokebyname failed: 'Baz' is not member of object 'testProxyC', \ncandidates are:\n"},
    };
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].logger, kTraceLoggerProxy);
        EXPECT_EQ(log[i].level, expected[i].level) << i;
        EXPECT_EQ(log[i].line, expected[i].line) << i;
        EXPECT_EQ(log[i].message, expected[i].message) << i;
        EXPECT_EQ(log[i].file, "..\\..\\libs\\TviaCore\\loader\\proxyobj");
        EXPECT_EQ(log[i].signature,
                  "unsigned int __cdecl proxyObjectC::invokeByName(const class mzComStringC &,unsigned "
                  "int,const class "
                  "mzComVariantArrayC &,class mzComVariantC &,class mzComPtrT<struct mzIException> &)");
    }
}

TEST_F(ProxyCalls, ExecuteExceptionsAreTracedWithTheirTexts) {
    core.control()->setLoggerLevel(kTraceLoggerProxy, 10000);
    call("Throw", mzComVariantArrayC());
    const auto messages = core.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], "execute exception s=Scripting,d=DSP Exception");
}

// --- Arguments and signatures

TEST(ProxyArguments, ReadingOutsideTheListFailsAndKeepsTheIndex) {
    InstalledCore core;
    proxyArgumentListC list(Args({int32_t{1}, int32_t{2}}));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_THROW(list.at(2), proxyAutoTypeCastExceptionC);
    EXPECT_EQ(list.currentIndex(), 2);
    mzComVariantArrayC back;
    list.toVariantArray(back);
    EXPECT_EQ(back.count(), 2);
    proxyArgumentListC empty;
    EXPECT_EQ(empty.count(), 0);
    EXPECT_NO_THROW(empty.release());
    try {
        raiseExecuteError("the message", "the category", 3);
    } catch (const proxyExecuteExceptionC& e) {
        EXPECT_EQ(e.message.toUtf8(), "the message");
        EXPECT_EQ(e.category.toUtf8(), "the category");
        EXPECT_EQ(e.code, 3);
    }
}

struct Placement {};

TEST(ProxyArguments, SignatureTypesHaveDisplayNames) {
    InstalledCore core;
    struct Case {
        const std::type_info& type;
        const char* name;
    } cases[] = {
        {typeid(int*), "int"},
        {typeid(double*), "double"},
        {typeid(mzComStringC*), "string"},
        {typeid(mzComPtrT<mzIDispatch>*), "object"},
        {typeid(mzComPtrT<mzIUnknown>*), "object"},
        {typeid(proxyObjectC**), "object"},
        {typeid(proxyAutoTypeCastC**), "any"},
        {typeid(proxyAutoParaListC**), "list of any"},
        {typeid(Placement*), "Placement*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proxyTypeDisplayName(c.type).toUtf8(), c.name);
}

} // namespace
