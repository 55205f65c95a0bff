// Calls by name on framework objects, the thread's last error, and the resolution of script
// symbols and default values.
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/scripted_object.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using wq5test::InstalledCore;

// A null exception gives an empty text, so a missing error can be compared like any other value
// and does not crash the test.
std::string Category(const mzComPtrT<mzIException>& e) {
    mzComStringC text;
    if (e) e->getCategory(text);
    return text.toUtf8();
}
std::string Message(const mzComPtrT<mzIException>& e) {
    mzComStringC text;
    if (e) e->getMessage(text);
    return text.toUtf8();
}

// Answers "Name" and "Twice" as a method, fails everything else.
mzComPtrT<mzIDispatch> Object() {
    return wq5test::Scripted([](const std::string& name, uint32_t flags, const mzComVariantArrayC& arguments,
                                mzComVariantC& result, mzComPtrT<mzIException>& exception) -> mzStatus {
        // The one successful path: "Twice" called as a method doubles its first argument. Reading
        // "Name", or "Twice" as a property, ends in the failure below with a message such as "no
        // Name".
        if (name == "Twice" && flags == kInvokeMethod) {
            int32_t x = 0;
            arguments.at(0).toInt(x);
            result = 2 * x;
            return 0;
        }
        // A value is left in the result on purpose although the call fails, so the tests can check
        // that callers do not pass it on.
        result = "left behind";
        exception = mzComMakeException("Catalog", ("no " + name).c_str());
        return 1;
    });
}

TEST(Dispatch, EmptyHandlesNeverReachAnObjectAndSayWhy) {
    InstalledCore core;
    // The level is high enough for traces to be recorded, which gives the check for no messages at
    // the end its meaning.
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    mzIDispatchC empty;
    EXPECT_TRUE(empty._invoke("Twice", mzComVariantArrayC()).isEmpty());
    // The two ways of calling report an empty handle differently: _invoke under "Dispatch Call",
    // invokeByName under "Invoke" with its own text.
    EXPECT_EQ(Category(mzComGetLastError()), "Dispatch Call");
    EXPECT_EQ(Message(mzComGetLastError()), "Empty Object");
    mzComVariantC result;
    EXPECT_EQ(empty.invokeByName("Twice", kInvokeMethod, mzComVariantArrayC(), result), 1u);
    EXPECT_EQ(Category(mzComGetLastError()), "Invoke");
    EXPECT_EQ(Message(mzComGetLastError()), "Call on NULL object");
    EXPECT_EQ(empty.putProperty("x", mzComVariantC(int32_t{1})), 1u);
    EXPECT_EQ(empty.putDefaultPropertyUnchecked(mzComVariantC(int32_t{1})), 1u);
    EXPECT_FALSE(empty.isDispatch());
    EXPECT_TRUE(core.messages().empty()) << "no trace for an empty handle";
}

TEST(Dispatch, AFailedCallLeavesTheObjectsChainAndTracesIt) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    // The pointer returned by Object() is gone at the end of this statement, so the handle must
    // hold a reference of its own for the calls that follow.
    mzIDispatchC object(Object().get());
    const mzComVariantC failed = object.getProperty("Name");
    EXPECT_TRUE(failed.isEmpty()) << "what a failed call left is not a value";
    EXPECT_EQ(Message(mzComGetLastError()), "no Name");
    // The trace has three lines: the member and the kind of access, then the category, then the
    // message. For a call through _invoke the first line names the function instead of the member.
    EXPECT_EQ(core.messages(), std::vector<std::string>{"error:Name::getProperty ->\nCatalog\nno Name"});

    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(int32_t{21}));
    int32_t twice = 0;
    // 2 * 21 = 42, with the conversion reporting 0 for success.
    EXPECT_EQ(object._invoke("Twice", arguments).toInt(twice), 0u);
    EXPECT_EQ(twice, 42);
    EXPECT_FALSE(mzComGetLastError()) << "a successful call clears the cell";

    object._invoke("Other", arguments);
    EXPECT_EQ(core.messages().back(), "mzIDispatchC::invoke ->\nCatalog\nno Other");

    // A pointer already in use is handed in, to show that its old exception is replaced by the new
    // one and not kept.
    mzComPtrT<mzIException> mine = mzComMakeException("old", "old");
    mzComVariantC result;
    EXPECT_EQ(object.invokeRaw("Other", arguments, result, mine), 1u);
    EXPECT_EQ(Message(mine), "no Other") << "the caller's pointer was released first";
}

TEST(Dispatch, TheLastErrorBelongsToTheThread) {
    InstalledCore core;
    mzIDispatchC object(Object().get());
    object._invoke("Bad", mzComVariantArrayC());
    std::string other = "unset";
    // The join comes before other is read, so the two threads do not race. An empty text means
    // that the thread ran and found no error; "unset" would mean that it never got that far.
    std::thread([&] { other = Message(mzComGetLastError()); }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(Message(mzComGetLastError()), "no Bad");
}

TEST(Dispatch, AConversionFailureReplacesTheErrorWhereItIsKept) {
    InstalledCore core;
    // Gives the cell an earlier error so that replacing it can be seen.
    mzComLastErrorCell() = mzComMakeException("before", "before");
    EXPECT_EQ(mzIDispatchC::resultConversionFailed(nullptr, "Count", 1, mzComVariantArrayC(), nullptr), 0u);
    EXPECT_EQ(Category(mzComGetLastError()), "Typeconversion");
    EXPECT_EQ(Message(mzComGetLastError()), "Error convert return value in method 'Count'");
    mzComPtrT<mzIException> given = mzComMakeException("given", "given");
    // With an exception pointer given, the error goes there and the thread's cell keeps the one
    // about 'Count'. With a null pointer, as above, it goes into the cell.
    mzIDispatchC::resultConversionFailed(nullptr, "Size", 1, mzComVariantArrayC(), &given);
    EXPECT_EQ(Message(given), "Error convert return value in method 'Size'");
    EXPECT_EQ(Message(mzComGetLastError()), "Error convert return value in method 'Count'");
}

TEST(Dispatch, TheServerStopClearsEveryThreadsLastError) {
    InstalledCore core;
    ASSERT_EQ(mzComEngineStartup(), 0u);
    mzIDispatchC(Object().get())._invoke("Bad", mzComVariantArrayC());
    // Has to hold before the shutdown, or the empty cell afterwards would prove nothing.
    ASSERT_TRUE(mzComGetLastError());
    mzComEngineShutdown();
    EXPECT_FALSE(mzComGetLastError());
}

// --- Symbols and default values

class Symbols : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mzComEngineStartup(), 0u); }
    void TearDown() override { mzComEngineShutdown(); }
    // As a member it is built before SetUp and destroyed after TearDown, so the engine starts and
    // stops while the core is installed.
    InstalledCore core;
};

TEST_F(Symbols, AChainResolvesToItsFirstValueThatIsNoSymbol) {
    // The chain is a, then b, then 5. Resolving a gives the number 5, while lastSymbolInChain
    // stops one step earlier and gives b.
    auto b = createSymbol(mzComVariantC(int32_t{5}));
    auto a = createSymbol(mzComVariantC(b));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(symbolRefFlags(a) & kSymbolBound, kSymbolBound);
    int32_t five = 0;
    EXPECT_EQ(resolveSymbols(mzComVariantC(a)).toInt(five), 0u);
    EXPECT_EQ(five, 5);
    mzComPtrT<mzScriptSymbolRefI> last;
    EXPECT_EQ(lastSymbolInChain(mzComVariantC(a)).getSymbol(last), 0u);
    // Compared through mzIUnknown, because two interface pointers to the same object need not be
    // equal.
    EXPECT_EQ(mzComPtrT<mzIUnknown>::queryFrom(last.get()).get(),
              mzComPtrT<mzIUnknown>::queryFrom(b.get()).get());
    // A symbol whose value is a number: the symbol references end at the symbol itself.
    mzComPtrT<mzScriptSymbolRefI> itself;
    EXPECT_EQ(resolveSymbolRefs(mzComPtrT<mzIDispatch>::queryFrom(b.get())).getSymbol(itself), 0u);
    EXPECT_EQ(itself.get(), b.get());
}

TEST_F(Symbols, AnUnboundSymbolAndPlainValuesComeBackUnchanged) {
    auto unbound = createSymbol();
    ASSERT_TRUE(unbound);
    EXPECT_EQ(symbolRefFlags(unbound), 0u);
    mzComPtrT<mzScriptSymbolRefI> same;
    // An unbound symbol has no value to step to, so a resolving step gives the symbol itself and
    // not an empty value.
    EXPECT_EQ(resolveSymbolOnce(mzComVariantC(unbound)).getSymbol(same), 0u);
    EXPECT_EQ(same.get(), unbound.get());
    EXPECT_FALSE(isBoundSymbol(mzComVariantC(unbound)));
    int32_t n = 0;
    EXPECT_EQ(valueOf(mzComVariantC(int32_t{8})).toInt(n), 0u);
    EXPECT_EQ(n, 8);
    auto plain = Object();
    mzComPtrT<mzIDispatch> back;
    // An object that is no symbol passes through too, and it is the same object that comes back.
    EXPECT_EQ(resolveSymbolRefs(plain).getDispatch(back), 0u);
    EXPECT_EQ(mzComPtrT<mzIUnknown>::queryFrom(back.get()).get(),
              mzComPtrT<mzIUnknown>::queryFrom(plain.get()).get());
}

TEST_F(Symbols, CyclesEndWithAnErrorInsteadOfLooping) {
    // One of the two must be created unbound, since neither can refer to the other before both
    // exist. Assigning b as the default value of a then closes the cycle a, b, a.
    auto a = createSymbol();
    auto b = createSymbol(mzComVariantC(a));
    mzIDispatchC(a.get()).putDefaultPropertyUnchecked(mzComVariantC(b));
    EXPECT_TRUE(resolveSymbols(mzComVariantC(a)).isEmpty());
    EXPECT_EQ(Message(mzComGetLastError()), "Reference cycle");
    // Emptied between the checks, because the same message is expected each time and one left over
    // would let the next check pass by itself.
    mzComLastErrorCell().release();
    EXPECT_TRUE(lastSymbolInChain(mzComVariantC(a)).isEmpty());
    EXPECT_EQ(Message(mzComGetLastError()), "Reference cycle");
    mzComLastErrorCell().release();
    EXPECT_TRUE(resolveSymbolRefs(mzComPtrT<mzIDispatch>::queryFrom(a.get())).isEmpty());
    EXPECT_EQ(Message(mzComGetLastError()), "Reference cycle");
    mzIDispatchC(a.get()).putDefaultPropertyUnchecked(mzComVariantC()); // the two held each other
    // A default member that answers with its own object.
    mzComPtrT<mzIDispatch> self;
    // The lambda captures self by reference and reads it when called. By then the assignment is
    // done, so the object answers with itself.
    self = wq5test::Scripted([&](const std::string&, uint32_t, const mzComVariantArrayC&,
                                 mzComVariantC& result, mzComPtrT<mzIException>&) {
        result = mzComVariantC(self);
        return mzStatus{0};
    });
    mzComLastErrorCell().release();
    EXPECT_TRUE(resolveDefaultValue(self).isEmpty());
    EXPECT_EQ(Message(mzComGetLastError()), "Reference cycle");
    self.release(); // the object held itself through its value
}

TEST_F(Symbols, DefaultValuesAreFollowedThroughObjects) {
    auto inner = wq5test::Scripted([](const std::string&, uint32_t, const mzComVariantArrayC&,
                                      mzComVariantC& result, mzComPtrT<mzIException>&) {
        result = "deep";
        return mzStatus{0};
    });
    // The default value of outer is inner, and that of inner is the text "deep", so valueOf has to
    // take two steps. The capture is by reference, so inner must live as long as outer is called.
    auto outer = wq5test::Scripted([&](const std::string&, uint32_t, const mzComVariantArrayC&,
                                       mzComVariantC& result, mzComPtrT<mzIException>&) {
        result = mzComVariantC(inner);
        return mzStatus{0};
    });
    EXPECT_EQ(valueOf(mzComVariantC(outer)).asString().toUtf8(), "deep");
}

} // namespace
