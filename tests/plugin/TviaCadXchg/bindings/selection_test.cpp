// The selection model's bindings: the manager's result texts, the selection's points, matrices and
// yes/no values, the guarded filter-callback row, and the rows that contexts and query callbacks
// find.
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace wq5test {
namespace {

class Selections : public ByNameTest {};

TEST_F(Selections, TheResultTextsCallLowerCaseScriptNamesAndTheCapitalRowsReachThem) {
    struct Case {
        const char* row;
        const char* script;
        mzComStringC (cadSelectionManagerC::*operation)();
    };
    const Case kCases[] = {
        {"ResultSucceeded", "resultSucceeded", &cadSelectionManagerC::ResultSucceeded},
        {"ResultAborted", "resultAborted", &cadSelectionManagerC::ResultAborted},
        {"ResultFailed", "resultFailed", &cadSelectionManagerC::ResultFailed},
    };
    const ProxyPtrT<cadSelectionManagerC> manager =
        dispatchToProxy<cadSelectionManagerC>(mzIDispatchC(script));
    ASSERT_TRUE(manager);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        fake->log.clear();
        fake->answer(c.script, mzComVariantC(c.row));
        EXPECT_EQ((manager.get()->*c.operation)().toUtf8(), c.row);
        ASSERT_EQ(call(manager.get(), c.row, Args({})), mzStatusOk) << Message(error);
        EXPECT_EQ(result.asString().toUtf8(), c.row);
        EXPECT_EQ(fake->log, (std::vector<std::string>{c.script, c.script}));
    }
    // The capital name is no script method: a script without the lower-case one fails the call.
    fake->forget();
    fake->answer("ResultFailed", mzComVariantC("wrong"));
    EXPECT_THROW(manager->ResultFailed(), mzComPtrT<mzIException>);
}

TEST_F(Selections, PointsMatricesAndYesNoValuesCrossWithTheirDefaults) {
    const ProxyPtrT<cadSelectionC> selection = dispatchToProxy<cadSelectionC>(mzIDispatchC(script));
    ASSERT_TRUE(selection);
    fake->answer("GetPoint", mzComVariantC());
    fake->answer("GetComponentPathMatrix", mzComVariantC());
    fake->answer("SetHighlight", mzComVariantC(int32_t{0}));
    fake->answer("SetPoint", mzComVariantC(int32_t{0}));
    const vectorC3d<double> point = selection->GetPoint();
    EXPECT_EQ((std::array<double, 3>{point.v[0], point.v[1], point.v[2]}), (std::array<double, 3>{}));
    const matrixC4x4<double> matrix = selection->GetComponentPathMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.m[i / 4][i % 4], 0.0) << i;

    // A bool goes to the script as the number 1; a script's 2 is true.
    EXPECT_EQ(selection->SetHighlight(true), 0);
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_FALSE(fake->lastArguments.at(0).isBool());
    EXPECT_EQ(IntOf(fake->lastArguments.at(0)), 1);
    fake->lastArguments = mzComVariantArrayC();
    ASSERT_EQ(call(selection.get(), "SetHighlight", Args({mzComVariantC(int32_t{2})})), mzStatusOk);
    EXPECT_EQ(IntOf(fake->lastArguments.at(0)), 1) << "the row handed the slot true";

    // A point crosses as a native value; a text where a point belongs is the origin, without error.
    ASSERT_EQ(call(selection.get(), "SetPoint", Args({vectorToVariant(vectorC3d<double>{{1, 2, 3}})})),
              mzStatusOk);
    EXPECT_EQ(variantToVector(fake->lastArguments.at(0)).v[2], 3.0);
    ASSERT_EQ(call(selection.get(), "SetPoint", Args({mzComVariantC("text")})), mzStatusOk) << Message(error);
    const vectorC3d<double> sent = variantToVector(fake->lastArguments.at(0));
    EXPECT_EQ((std::array<double, 3>{sent.v[0], sent.v[1], sent.v[2]}), (std::array<double, 3>{}));
}

// A filter and its callback whose Accepts throw the proxy layer's exception.
template <class I> class ThrowingAccepts : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    bool Accepts(ProxyPtrT<cadSelectionC>, ProxyPtrT<cadSelectionQueryC>, mzComVariantC) override {
        throw cadExceptionC(7, mzComStringC("Cat"), mzComStringC("Txt"));
    }
};
class ThrowingFilter : public ThrowingAccepts<cadSelectionFilterC> {
public:
    mzComStringC GetName() override { return mzComStringC("filter"); }
    int32_t SetName(mzComStringC) override { return 0; }
    ProxyPtrT<cadSelectionFilterCallbackC> GetFilterCallback() override { return {}; }
    int32_t SetFilterCallback(ProxyPtrT<cadSelectionFilterCallbackC>) override { return 0; }
};

TEST_F(Selections, ANativeAcceptsErrorReachesTheScriptThroughTheGuardedRowAndTheUnguardedOne) {
    const mzComVariantArrayC args = Args({mzComVariantC(), mzComVariantC(), mzComVariantC(int32_t{1})});
    proxyObjectC* const kTargets[] = {new ThrowingAccepts<cadSelectionFilterCallbackC>, new ThrowingFilter};
    for (proxyObjectC* target : kTargets) {
        const mzComPtrT<mzIDispatch> held = Hold(target);
        EXPECT_NE(call(target, "Accepts", args), mzStatusOk);
        ASSERT_TRUE(error);
        int32_t code = 0;
        error->getCode(code);
        EXPECT_EQ(code, 7);
        EXPECT_EQ(Category(error), "Cat");
        EXPECT_EQ(Message(error), "Txt");
    }
}

TEST_F(Selections, AContextServesOnQueryFinishedFromItsBaseAndTheQueryCallbackTakesExactlyTwo) {
    const ProxyPtrT<cadSelectionContextC> context =
        dispatchToProxy<cadSelectionContextC>(mzIDispatchC(script));
    fake->answer("OnQueryFinished", mzComVariantC(int32_t{5}));
    fake->answer("Execute", mzComVariantC("end"));
    ASSERT_EQ(
        call(context.get(), "OnQueryFinished", Args({mzComVariantC(), mzComVariantC("t"), mzComVariantC(1)})),
        mzStatusOk)
        << Message(error);
    EXPECT_EQ(IntOf(result), 5);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"OnQueryFinished"}));
    ASSERT_EQ(fake->lastArguments.count(), 3);
    EXPECT_TRUE(fake->lastArguments.at(0).isEmpty()) << "a null query is an empty value";

    const ProxyPtrT<cadSelectionQueryCallbackC> callback =
        dispatchToProxy<cadSelectionQueryCallbackC>(mzIDispatchC(script));
    fake->log.clear();
    EXPECT_NE(call(callback.get(), "Execute", Args({mzComVariantC()})), mzStatusOk);
    EXPECT_NE(call(callback.get(), "Execute", Args({mzComVariantC(), mzComVariantC(), mzComVariantC()})),
              mzStatusOk);
    EXPECT_TRUE(fake->log.empty());
    ASSERT_EQ(call(callback.get(), "Execute", Args({mzComVariantC(), mzComVariantC()})), mzStatusOk);
    EXPECT_EQ(result.asString().toUtf8(), "end");
}

TEST_F(Selections, ConversionsUseNativeObjectsThemselvesAndWrapScriptObjectsAnew) {
    auto* native = new ThrowingFilter;
    const mzComPtrT<mzIDispatch> held = Hold(native);
    EXPECT_EQ(dispatchToProxy<cadSelectionFilterC>(mzIDispatchC(held)).get(), native);
    const ProxyPtrT<cadSelectionFilterC> a = dispatchToProxy<cadSelectionFilterC>(mzIDispatchC(script));
    const ProxyPtrT<cadSelectionFilterC> b = dispatchToProxy<cadSelectionFilterC>(mzIDispatchC(script));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getDispatch().get(), b->getDispatch().get());
    EXPECT_FALSE(variantToProxy<cadSelectionWorkflowC>(mzComVariantC(int32_t{1})));
    // A context with no finished callback answers an object value holding nothing.
    const ProxyPtrT<cadSelectionContextC> context =
        dispatchToProxy<cadSelectionContextC>(mzIDispatchC(script));
    fake->answer("GetContextFinishedCallback", mzComVariantC());
    ASSERT_EQ(call(context.get(), "GetContextFinishedCallback", Args({})), mzStatusOk) << Message(error);
    EXPECT_TRUE(HoldsNothing(result));
}

} // namespace
} // namespace wq5test
