// Every proxy interface: its identifier, its descriptor's name and parent, and the query of its
// chain (own name in any letter case, every name down its base chain, the runtime's own interfaces,
// and no other interface's name).
#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace wq5test {
namespace {

// A table with one row for each proxy interface drives both tests. A row pairs the name and
// functions taken from the interface type with a base name written by hand, so the descriptors are
// checked against an independent statement of the hierarchy. The first test follows the base
// column to work out which names an interface must answer, then queries one native object with
// those names and with all the others in the table. The second starts the engine and checks that
// the proxy factory finds the same descriptors and parent relations.
struct InterfaceCase {
    std::string name;
    std::string base; // "proxyObjectC" for an interface directly over the proxy base
    const mzIIDS& (*iid)();
    const proxyTypeDescriptorC* (*descriptor)();
    // Takes the object as plain proxyObjectC, which is why a single object can serve the queries
    // of all rows whatever its own class is.
    mzStatus (*query)(proxyObjectC*, const mzIIDS&, mzComPtrT<mzIUnknown>&);
};

// The braces fill InterfaceCase by position, so the values have to stay in the order of its
// fields.
template <class I> InterfaceCase Case(const char* base) {
    return {I::className().toUtf8(), base, &I::iid, &I::staticTypeInfo, &interfaceQuery<I>};
}

// Built on first use and kept for the whole run, so references to it stay valid. A new interface
// needs a row here and a higher count in the first test; its base has to be proxyObjectC or the
// name of another row, or Chain reports a failure.
const std::vector<InterfaceCase>& Interfaces() {
    static const std::vector<InterfaceCase> kCases = {
        Case<cadObjectC>("proxyObjectC"),
        Case<cadScriptingRootC>("proxyObjectC"),
        Case<cadAttributeC>("cadObjectC"),
        Case<cadAttributeUtilsC>("proxyObjectC"),
        Case<cadCommandC>("proxyObjectC"),
        Case<cadCommandManagerC>("proxyObjectC"),
        Case<cadDialogC>("proxyObjectC"),
        Case<cadDialogCallbackC>("proxyObjectC"),
        Case<cadDialogManagerC>("proxyObjectC"),
        Case<cadConstantFactoryC>("proxyObjectC"),
        Case<cadManagerC>("proxyObjectC"),
        Case<cadDocumentC>("cadObjectC"),
        Case<cadModelDefinitionC>("cadObjectC"),
        Case<cadNativeCheckinC>("proxyObjectC"),
        Case<cadModelRepresentationC>("cadObjectC"),
        Case<cadGeometryC>("cadObjectC"),
        Case<cadFeatureDefinitionGeometryC>("cadGeometryC"),
        Case<cadModelRepresentationGeometryC>("cadGeometryC"),
        Case<cadGeometryItemC>("cadObjectC"),
        Case<cadVertexC>("cadGeometryItemC"),
        Case<cadEdgeC>("cadGeometryItemC"),
        Case<cadArcEdgeC>("cadEdgeC"),
        Case<cadLineEdgeC>("cadEdgeC"),
        Case<cadUnknownEdgeC>("cadEdgeC"),
        Case<cadFaceC>("cadGeometryItemC"),
        Case<cadPlaneFaceC>("cadFaceC"),
        Case<cadCylinderFaceC>("cadFaceC"),
        Case<cadConeFaceC>("cadFaceC"),
        Case<cadUnknownFaceC>("cadFaceC"),
        Case<cadFeatureDefinitionC>("cadObjectC"),
        Case<cadAxisFeatureDefinitionC>("cadFeatureDefinitionC"),
        Case<cadComponentFeatureDefinitionC>("cadFeatureDefinitionC"),
        Case<cadCsysFeatureDefinitionC>("cadFeatureDefinitionC"),
        Case<cadPlaneFeatureDefinitionC>("cadFeatureDefinitionC"),
        Case<cadEventC>("proxyObjectC"),
        Case<cadEventManagerC>("proxyObjectC"),
        Case<cadExportHistoryEntryC>("proxyObjectC"),
        Case<cadExportManagerC>("proxyObjectC"),
        Case<cadDistanceAnalysisC>("proxyObjectC"),
        Case<cadObjectBuilderC>("proxyObjectC"),
        Case<cadObjectFactoryC>("proxyObjectC"),
        Case<cadProxyInfoC>("proxyObjectC"),
        Case<cadStartInfoC>("proxyObjectC"),
        Case<cadOptionCallbackC>("proxyObjectC"),
        Case<cadOptionsProviderC>("proxyObjectC"),
        Case<cadOptionManagerC>("proxyObjectC"),
        Case<cadWindowC>("proxyObjectC"),
        Case<cadApplicationWindowC>("cadWindowC"),
        Case<cadDocumentWindowC>("cadWindowC"),
        Case<cadSelectionManagerC>("proxyObjectC"),
        Case<cadSelectionC>("proxyObjectC"),
        Case<cadSelectionFilterC>("proxyObjectC"),
        Case<cadSelectionFilterCallbackC>("proxyObjectC"),
        Case<cadSelectionWorkflowC>("proxyObjectC"),
        Case<cadSelectionQueryFinishedC>("proxyObjectC"),
        Case<cadSelectionContextC>("cadSelectionQueryFinishedC"),
        Case<cadSelectionContextFinishedC>("proxyObjectC"),
        Case<cadSelectionQueryC>("proxyObjectC"),
        Case<cadSelectionQueryCallbackC>("proxyObjectC"),
    };
    return kCases;
}

// The names an interface answers: its own, then its bases' by the table's base column.
std::vector<std::string> Chain(const InterfaceCase& c) {
    // For cadArcEdgeC this gives cadArcEdgeC, cadEdgeC, cadGeometryItemC and cadObjectC. The walk
    // stops at proxyObjectC, which is left out of the result.
    std::vector<std::string> chain{c.name};
    for (std::string base = c.base; base != "proxyObjectC";) {
        chain.push_back(base);
        const auto& all = Interfaces();
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const InterfaceCase& i) { return i.name == base; });
        // A base without a row is reported and the walk ends, since there is no row to read the
        // next base from.
        if (it == all.end()) {
            ADD_FAILURE() << "unknown base " << base;
            break;
        }
        base = it->base;
    }
    return chain;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// Returns whether the query accepts the name. A query that succeeds but hands out a different
// pointer is recorded as a test failure, yet still counts as an answer.
bool Answers(const InterfaceCase& c, proxyObjectC* object, const std::string& name) {
    const mzIIDS id(name.c_str());
    mzComPtrT<mzIUnknown> out;
    const mzStatus status = c.query(object, id, out);
    if (status != mzStatusOk) return false;
    // The object itself, with one reference more.
    EXPECT_EQ(out.get(), static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(object)));
    return true;
}

TEST(Interfaces, EachAnswersItsOwnNameItsBaseChainAndTheRuntimesButNoOtherInterface) {
    InstalledCore core;
    auto* object = new NativeObject;
    // The reference held here keeps the object alive through the loops, in which every successful
    // query takes a reference and drops it again.
    const mzComPtrT<mzIDispatch> held = Hold(object);
    const auto& all = Interfaces();
    // The fixed count makes a dropped or added row show up, which the loop below would not notice
    // by itself.
    EXPECT_EQ(all.size(), 59u);
    for (const InterfaceCase& c : all) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.iid().data), c.name);
        // The identifier carries its name as text in data, with len left at 0.
        EXPECT_EQ(c.iid().len, 0u);
        const proxyTypeDescriptorC* descriptor = c.descriptor();
        ASSERT_NE(descriptor, nullptr);
        // Comparing the pointers, not the contents, shows that a second request builds nothing
        // new.
        EXPECT_EQ(descriptor, c.descriptor()); // one descriptor, built once
        EXPECT_EQ(std::string(descriptor->name), c.name);
        // The bases form a list ended by a null pointer: one parent, then the end. The fatal
        // checks keep the lines after them from reading through a null.
        ASSERT_NE(descriptor->bases, nullptr);
        ASSERT_NE(descriptor->bases[0], nullptr);
        EXPECT_EQ(std::string(descriptor->bases[0]->name), c.base);
        EXPECT_EQ(descriptor->bases[1], nullptr);
        EXPECT_NE(descriptor->methods, nullptr);

        const std::vector<std::string> chain = Chain(c);
        for (const std::string& name : chain) {
            EXPECT_TRUE(Answers(c, object, name)) << name;
            // Queries ignore letter case, so the all-lower-case spelling has to be accepted for
            // each name of the chain too.
            EXPECT_TRUE(Answers(c, object, Lower(name))) << Lower(name);
        }
        mzComPtrT<mzIUnknown> runtime;
        EXPECT_EQ(c.query(object, mzIDispatch::iid(), runtime), mzStatusOk);
        // Names outside the chain must be refused, derived interfaces included: cadEdgeC answers
        // three names of the table and refuses the other 56, cadArcEdgeC among them.
        for (const InterfaceCase& other : all) {
            if (std::find(chain.begin(), chain.end(), other.name) == chain.end()) {
                EXPECT_FALSE(Answers(c, object, other.name)) << other.name;
            }
        }
    }
}

// The interfaces reach the proxy factory with their parents when the server starts.
TEST(Interfaces, TheRegistrarsAnnounceEveryDescriptorWhenTheServerStarts) {
    InstalledCore core;
    ASSERT_EQ(mzComEngineStartup(), 0u);
    for (const InterfaceCase& c : Interfaces()) {
        SCOPED_TRACE(c.name);
        // The factory has to return the very descriptor the type itself hands out, so pointers are
        // compared.
        EXPECT_EQ(proxyFactoryC::instance()->findType(mzComStringC(c.name.c_str())), c.descriptor());
        // Interfaces directly over proxyObjectC are left out here; their parent is checked through
        // the descriptor in the test above.
        if (c.base != "proxyObjectC") {
            EXPECT_TRUE(
                proxyFactoryC::instance()->isA(mzComStringC(c.name.c_str()), mzComStringC(c.base.c_str())));
        }
    }
    // The checks in the loop are non-fatal, so the engine is shut down even when some of them
    // fail.
    mzComEngineShutdown();
}

} // namespace
} // namespace wq5test
