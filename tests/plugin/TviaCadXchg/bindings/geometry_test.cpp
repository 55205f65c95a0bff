#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCadXchg/bindings/values.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wq5test {
namespace {

class Geometry : public ::testing::Test {
protected:
    InstalledCore core;
};

void ExpectVector(const vectorC3d<double>& v, double x, double y, double z) {
    EXPECT_EQ(v.v[0], x);
    EXPECT_EQ(v.v[1], y);
    EXPECT_EQ(v.v[2], z);
}

// A native line edge with two faces given by the test.
class NativeLine : public NativeOf<cadLineEdgeC> {
public:
    mzComStringC GetObjectType() override { return mzComStringC("cadGeometryItemC"); }
    mzComStringC GetGeometryItemType() override { return mzComStringC("cadEdgeC"); }
    mzComStringC GetEdgeType() override { return mzComStringC("cadLineEdgeC"); }
    pageMemC<ProxyPtrT<cadFaceC>> GetFaces() override { return faces; }
    vectorC3d<double> GetEndPoint1() override { return {{1, 2, 3}}; }
    vectorC3d<double> GetEndPoint2() override { return {{4, 5, 6}}; }

    pageMemC<ProxyPtrT<cadFaceC>> faces;
};

TEST_F(Geometry, AScriptItemBecomesTheKindItsTwoTypeAnswersName) {
    struct Case {
        const char* itemType;
        const char* edgeType;
        const char* expected; // the wrapper's interface, or null
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"cadEdgeC", "cadLineEdgeC", "cadLineEdgeC", {"GetGeometryItemType", "GetEdgeType"}},
        {"cadEdgeC", "cadArcEdgeC", "cadArcEdgeC", {"GetGeometryItemType", "GetEdgeType"}},
        {"cadEdgeC", "cadArcedgeC", "cadUnknownEdgeC", {"GetGeometryItemType", "GetEdgeType"}},
        {"cadEdgeC", "", "cadUnknownEdgeC", {"GetGeometryItemType", "GetEdgeType"}},
        {"cadedgec", "cadLineEdgeC", nullptr, {"GetGeometryItemType"}},
        {"cadVertexC", "", "cadVertexC", {"GetGeometryItemType"}},
        {"cadFaceC", "", "cadUnknownFaceC", {"GetGeometryItemType", "GetFaceType"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemType) + "/" + c.edgeType);
        RecordingFake* fake = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
        fake->answer("GetGeometryItemType", mzComVariantC(c.itemType));
        if (*c.edgeType) fake->answer("GetEdgeType", mzComVariantC(c.edgeType));
        const ProxyPtrT<cadGeometryItemC> item = dispatchToProxy<cadGeometryItemC>(mzIDispatchC(held));
        EXPECT_EQ(fake->log, c.log);
        if (!c.expected) {
            EXPECT_FALSE(item);
            continue;
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(std::string(item->getStaticTypeInfo()->name), c.expected);
        EXPECT_EQ(item->getDispatch().get(), held.get());
    }
    // A failed item type query is a null item, without exception.
    RecordingFake* failing = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&failing);
    failing->raise("GetGeometryItemType", "Script", "broken");
    EXPECT_FALSE(dispatchToProxy<cadGeometryItemC>(mzIDispatchC(held)));
}

TEST_F(Geometry, FacesChooseTheirKindAndKindConversionsNeverAsk) {
    const std::pair<const char*, const char*> cases[] = {
        {"cadPlaneFaceC", "cadPlaneFaceC"},     {"cadCylinderFaceC", "cadCylinderFaceC"},
        {"cadConeFaceC", "cadConeFaceC"},       {"cadplanefacec", "cadUnknownFaceC"},
        {"cadUnknownFaceC", "cadUnknownFaceC"},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer);
        RecordingFake* fake = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
        fake->answer("GetFaceType", mzComVariantC(answer));
        const ProxyPtrT<cadFaceC> face = dispatchToProxy<cadFaceC>(mzIDispatchC(held));
        ASSERT_TRUE(face);
        EXPECT_EQ(std::string(face->getStaticTypeInfo()->name), expected);
    }
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    EXPECT_TRUE(dispatchToProxy<cadLineEdgeC>(mzIDispatchC(held)));
    EXPECT_TRUE(dispatchToProxy<cadVertexC>(mzIDispatchC(held)));
    EXPECT_TRUE(fake->log.empty());
    // A native edge comes back as itself, with no wrapper.
    auto* native = new NativeLine;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    EXPECT_EQ(dispatchToProxy<cadGeometryItemC>(mzIDispatchC(nativeHeld)).get(), native);
    EXPECT_EQ(dispatchToProxy<cadEdgeC>(mzIDispatchC(nativeHeld)).get(), native);
}

TEST_F(Geometry, ForwardedListsKeepLengthAndOrderWithNullEntries) {
    RecordingFake* face = nullptr;
    const mzComPtrT<mzIDispatch> faceHeld = MakeFake(&face);
    face->answer("GetFaceType", mzComVariantC("cadPlaneFaceC"));
    RecordingFake* edge = nullptr;
    const mzComPtrT<mzIDispatch> edgeHeld = MakeFake(&edge);
    edge->answer("GetFaces",
                 mzComVariantC(Args({mzComVariantC(faceHeld), mzComVariantC(), mzComVariantC(faceHeld)})));
    cadLineEdgeVBST<cadLineEdgeC> wrapper{mzIDispatchC(edgeHeld)};
    const pageMemC<ProxyPtrT<cadFaceC>> faces = wrapper.GetFaces();
    ASSERT_EQ(faces.size(), 3);
    EXPECT_TRUE(faces[0] && faces[2]);
    EXPECT_FALSE(faces[1]);
    EXPECT_EQ(faces[2]->getDispatch().get(), faceHeld.get());

    edge->answer("GetFaces", mzComVariantC(int32_t{4}));
    try {
        wrapper.GetFaces();
        ADD_FAILURE() << "no exception";
    } catch (const mzComPtrT<mzIException>& e) {
        EXPECT_EQ(Category(e), "Typeconversion");
    }
    // A point that is no vector value is the zero vector, without error.
    edge->answer("GetEndPoint1", mzComVariantC("here"));
    ExpectVector(wrapper.GetEndPoint1(), 0, 0, 0);
}

TEST_F(Geometry, VectorsAndMatricesCrossAsNativeValues) {
    const vectorC3d<double> v{{1, 2, 3}};
    ExpectVector(variantToVector(vectorToVariant(v)), 1, 2, 3);
    ExpectVector(variantToVector(mzComVariantC(int32_t{5})), 0, 0, 0);
    ExpectVector(variantToVector(mzComVariantC()), 0, 0, 0);

    matrixC4x4<double> m{};
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = i + 0.5;
    const matrixC4x4<double> back = variantToMatrix(matrixToVariant(m));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.m[i / 4][i % 4], i + 0.5);
    const matrixC4x4<double> zero = variantToMatrix(mzComVariantC(int32_t{5}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zero.m[i / 4][i % 4], 0.0);
    // A vector is not a matrix, nor the reverse.
    ExpectVector(variantToVector(matrixToVariant(m)), 0, 0, 0);

    // A script object whose default member yields the value stands for it.
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&fake);
    fake->answer("", vectorToVariant(v));
    ExpectVector(variantToVector(mzComVariantC(held)), 1, 2, 3);
    fake->answer("", matrixToVariant(m));
    EXPECT_EQ(variantToMatrix(mzComVariantC(held)).m[3][3], 15.5);
    EXPECT_NE(vectorTypeId(), 0u);
    EXPECT_NE(vectorTypeId(), matrixTypeId());
}

TEST_F(Geometry, TablesHandListsAndPointsToScripts) {
    auto* native = new NativeLine;
    const mzComPtrT<mzIDispatch> held = Hold(native);
    RecordingFake* face = nullptr;
    const mzComPtrT<mzIDispatch> faceHeld = MakeFake(&face);
    native->faces.resize(2);
    native->faces[0] = dispatchToProxy<cadUnknownFaceC>(mzIDispatchC(faceHeld)).get();
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    ASSERT_EQ(held->invokeByName(mzComStringC("GetFaces"), kInvokeMethod, Args({}), result, error), 0);
    mzComVariantArrayC array;
    ASSERT_EQ(result.getVariantArray(array), 0);
    ASSERT_EQ(array.count(), 2);
    mzComPtrT<mzIDispatch> first;
    ASSERT_EQ(array.at(0).getDispatch(first), 0);
    EXPECT_EQ(first.get(), faceHeld.get());
    EXPECT_TRUE(array.at(1).isEmpty());

    ASSERT_EQ(held->invokeByName(mzComStringC("getendpoint2"), kInvokeMethod, Args({}), result, error), 0);
    ExpectVector(variantToVector(result), 4, 5, 6);
    ASSERT_EQ(held->invokeByName(mzComStringC("GetGeometryItemType"), kInvokeMethod, Args({}), result, error),
              0);
    EXPECT_EQ(result.asString().toUtf8(), "cadEdgeC");
    // The default of a native line without vertices.
    EXPECT_EQ(native->GetVertices().size(), 0);
}

TEST_F(Geometry, AVectorPassedThroughLuaArrivesExact) {
    LuaScripts lua;
    const vectorC3d<double> v{{0.1, 1e-300, -3.0000000000000004}};
    const mzComVariantC back = lua.run("local v = ... return v", {vectorToVariant(v)});
    ASSERT_FALSE(lua.lastError) << Message(lua.lastError);
    const vectorC3d<double> arrived = variantToVector(back);
    EXPECT_EQ(std::memcmp(&arrived, &v, sizeof v), 0);
}

} // namespace
} // namespace wq5test
