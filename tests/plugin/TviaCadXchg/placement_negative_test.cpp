// The placed document's negative parts and the connection offset, read through the manager from
// the place-manager dialog's meta document.
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/meta/auxiliary/shelldoc.h"
#include "plugin/meta/m3d/document.h"
#include "tests/plugin/TviaCadXchg/catalog_placement.h"
#include "tests/plugin/TviaCadXchg/place_manager_dialog.h"
#include "tests/support/lua_script_objects.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The connection matrix as the variant service's native value (its own file: the model's matrix
// type is another).
mzComVariantC NativeMatrixVariant(const double m[16]);

namespace {

using namespace placementtest;

// --- The placed document's negative parts and the connection offset.

std::string Part(const char* name, const char* type, double z0 = 0, double z1 = 0) {
    // Both corners have x and y at 0, so the box has extent along z alone. With the default z0 and
    // z1 it shrinks to a single point at the origin, which is enough for the tests that look at
    // names and types.
    return std::string("PART{NAME{\"") + name + "\"} MTYP{" + type + "} BBOX3D{POINTS3D{POINT3D{0.0 0.0 " +
           std::to_string(z0) + "} POINT3D{0.0 0.0 " + std::to_string(z1) + "}}}}";
}
// The matrix is the identity, so a part's own z range is also its range in the assembly: Part("N",
// "NEG", 2, 4) spans z 2 to 4 there as well, however deeply it is nested.
std::string Member(const std::string& document) {
    return "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} " + document + "}";
}

// Stands in for the dialog's side of the exchange: Placed puts a document into the dialog's
// results, where the manager finds it, and Placement builds the other input, the connection
// parameters.
class NegativePlacement : public PlacementManager {
public:
    // May be called several times in a test; each call replaces the document the dialog answers
    // with. A failed ASSERT here leaves this function but not the calling test, which then goes on
    // with whatever the dialog held before.
    void Placed(const std::string& text) {
        // Kept in the fixture because the dispatch below is made from this object's node. Earlier
        // documents stay alive too, and the unique_ptr keeps each object at its address when the
        // vector grows.
        documents.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid()) << text;
        core.control()->addMetaObjectClass("ASSEMBLY");
        meta = getDispatchFromMetaObject(documents.back()->getNode(), 0);
        ASSERT_TRUE(meta);
        // The manager looks under this method name and key, so overwriting the entry is all it
        // takes to switch documents.
        dialog.results["GetPlaceManagerPlacedDocument"]["MetaDocument"] = mzComVariantC(meta);
    }
    // A placement of the catalog's own objects with the connection parameters (the sign and the
    // unit when given).
    cadPlacementC Placement(double originZ, const char* direction, std::optional<int32_t> negative,
                            std::optional<double> unitBase = 1.0) {
        // The translation sits in the last row, elements 12 to 14, so originZ at index 14 moves
        // the connection point along z. The rotation part is the identity.
        const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, originZ, 1};
        parameterValuesT values;
        // std::nullopt leaves the parameter out altogether, which is a different input from
        // passing 0.
        if (unitBase) values.emplace_back("UnitBase", mzComVariantC(*unitBase));
        values.emplace_back("ConnectionPointPositionInWorld", NativeMatrixVariant(m));
        values.emplace_back("DirectionName", mzComVariantC(direction));
        if (negative) values.emplace_back("DirectionNegative", mzComVariantC(*negative));
        return CatalogPlacement(values);
    }
    std::vector<std::unique_ptr<metaObjectC>> documents;
    mzIDispatchC meta;
};

// The plain case is origin minus the far end of the negative part, divided by the target factor:
// 10 - 4 = 6, and with a factor of 25.4 it is 6 / 25.4, about 0.236. DirectionNegative 1 turns the
// sign to -6. An origin of 3 lies before the end at 4, and the expected offset is then the
// origin's own 3. The last two rows use the same two extents in both orders and expect 4 and -1,
// so the order of the members is part of the tested behaviour.
TEST_F(NegativePlacement, TheConnectionOffsetInOneTable) {
    manager->InternalInitialize(root, 0, 0);
    struct Case {
        const char* name;
        std::string parts;
        double originZ;
        const char* direction;
        std::optional<int32_t> negative;
        std::optional<double> unitBase;
        double factor;
        double offset;
    } cases[] = {
        {"beyond the part", Member(Part("N", "NEG", 2, 4)), 10, "Z", 0, 1.0, 1, 6},
        {"reversed", Member(Part("N", "NEG", 2, 4)), 10, "Z", 1, 1.0, 1, -6},
        {"in inches", Member(Part("N", "NEG", 2, 4)), 10, "Z", 0, 1.0, 25.4, 6 / 25.4},
        {"origin inside the extent", Member(Part("N", "NEG", 2, 4)), 3, "Z", 0, 1.0, 1, 3},
        {"lower-case axis", Member(Part("N", "NEG", 2, 4)), 10, "x", 0, 1.0, 1, 0},
        {"absent sign and unit", Member(Part("N", "NEG", 2, 4)), 10, "Z", std::nullopt, std::nullopt, 1, 6},
        {"5 then 3: previous is 5", Member(Part("A", "NEG", 0, 5)) + Member(Part("B", "NEG", 0, 3)), 4, "Z",
         0, 1.0, 1, 4},
        {"3 then 5: previous is 3", Member(Part("A", "NEG", 0, 3)) + Member(Part("B", "NEG", 0, 5)), 4, "Z",
         0, 1.0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The STD part reaches to 50, beyond every origin in the table, so an offset that took it
        // into account would miss the expected values.
        Placed("ASSEMBLY{" + Member(Part("P", "STD", 0, 50)) + c.parts + "}");
        // 99 is no expected result, so a call that leaves the out value untouched fails the
        // comparison.
        double offset = 99;
        EXPECT_EQ(manager->CalculatePartConnectionPlacementOffset(
                      Placement(c.originZ, c.direction, c.negative, c.unitBase), c.factor, offset),
                  0u);
        EXPECT_NEAR(offset, c.offset, 1e-12);
    }

    // A negative part without a box reaches no farther than 0, and reading adds no box to the
    // dialog's document.
    Placed("ASSEMBLY{" + Member("PART{NAME{\"N\"} MTYP{NEG}}") + "}");
    // Taken after Placed and before the calculation, so the comparison below sees a change made by
    // the calculation itself.
    const std::string before = documents.back()->toText().toUtf8();
    double unboxed = 99;
    // With a reach of 0 the whole origin distance remains: 10 - 0 = 10. The unit is the default
    // 1.0.
    EXPECT_EQ(manager->CalculatePartConnectionPlacementOffset(Placement(10, "Z", 0), 1, unboxed), 0u);
    EXPECT_NEAR(unboxed, 10, 1e-12);
    EXPECT_EQ(documents.back()->toText().toUtf8(), before);

    // A target unit factor of 0 is refused.
    double offset = 99;
    // The factor is a divisor. The refusal is status 1, and the out value is still written: it
    // goes from 99 to 0.
    EXPECT_EQ(manager->CalculatePartConnectionPlacementOffset(Placement(10, "Z", 0), 0, offset), 1u);
    EXPECT_EQ(offset, 0);

    // Without negative parts the placement is not read.
    Placed("ASSEMBLY{" + Member(Part("P", "STD", 0, 50)) + Member(Part("lower", "neg", 0, 9)) + "}");
    // The raw pointer is kept to read the call counter afterwards; the smart pointer on the next
    // line holds the object until the end of the test, so that read stays valid.
    countingObjectC* counting = new countingObjectC;
    const mzComPtrT<mzIDispatch> countingHeld(counting);
    offset = 99;
    EXPECT_EQ(manager->CalculatePartConnectionPlacementOffset(cadPlacementC(countingHeld), 1, offset), 0u);
    EXPECT_EQ(offset, 0);
    // "neg" in lower case does not count as negative, so the document has no negative part, and
    // the offset of 0 has to come about without a single call on the placement.
    EXPECT_EQ(counting->calls, 0);
}

// Covers three questions on the same documents: whether negative parts occur anywhere, whether the
// placed object itself is one, and which parts they are.
TEST_F(NegativePlacement, NegativePartsOfPartsAndAssemblies) {
    manager->InternalInitialize(root, 0, 0);
    EXPECT_FALSE(manager->GetM3dDocument().getNode()) << "no meta object";
    // Starts as true, so the false expected below must have been written by the call, which
    // succeeds even though nothing is placed yet.
    bool has = true;
    EXPECT_EQ(manager->HasModelNegativeParts(has), 0u);
    EXPECT_FALSE(has);
    const std::string inner = "ASSEMBLY{" + Member(Part("N2", "NEG")) + "}";
    // The loop wraps the member 300 times and the table adds the outermost assembly, so DEEP lies
    // below 301 assemblies. A walk that recursed with large stack frames would be at risk here.
    std::string deep = Member(Part("DEEP", "NEG"));
    for (int i = 0; i < 300; ++i)
        deep = Member("ASSEMBLY{" + deep + "}");
    struct Case {
        const char* name;
        std::string document;
        // The two differ for assemblies: one that contains a negative part has negative parts, but
        // is not itself a negative object.
        bool has, isNegative;
        std::vector<std::string> parts;
    } cases[] = {
        {"a negative part", Part("N", "NEG"), true, true, {"N"}},
        {"a plain part", Part("P", "STD"), false, false, {}},
        {"lower case is not negative", Part("L", "neg"), false, false, {}},
        {"an assembly: depth first, once per occurrence",
         "ASSEMBLY{" + Member(Part("N1", "NEG")) + Member(Part("P", "STD")) + Member(inner) +
             Member(Part("N1", "NEG")) + "}",
         true,
         false,
         {"N1", "N2", "N1"}},
        {"an assembly without", "ASSEMBLY{" + Member(Part("P", "STD")) + "}", false, false, {}},
        {"nested deeper than the call stack likes", "ASSEMBLY{" + deep + "}", true, false, {"DEEP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placed(c.document);
        // Starting from the opposite of the expected value makes an unwritten out value fail.
        bool has = !c.has;
        EXPECT_EQ(manager->HasModelNegativeParts(has), 0u);
        EXPECT_EQ(has, c.has);
        EXPECT_EQ(manager->IsNegativeObjectPlacement(), c.isNegative);
        // The empty part pushed first must survive, because the call appends. For N1, N2, N1 the
        // count is 4 and the names are at indexes 1 to 3, hence the i + 1 below.
        pageMemC<m3dPartC> parts;
        parts.push(m3dPartC());
        EXPECT_EQ(manager->GetModelNegativeParts(parts), 0u);
        ASSERT_EQ(parts.count(), static_cast<int64_t>(c.parts.size() + 1)) << "appended to";
        for (size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(parts[static_cast<int64_t>(i + 1)].getNameValue().toUtf8(), c.parts[i]);
    }
}

// The catalog's script fills the placement the dialog hands over: the connection point's frame it
// was given crosses the script and the catalog's parameter object as it is.
TEST_F(NegativePlacement, APlacementAScriptFilledCarriesItsConnectionMatrix) {
    manager->InternalInitialize(root, 0, 0);
    Placed("ASSEMBLY{" + Member(Part("P", "STD", 0, 50)) + Member(Part("N", "NEG", 2, 4)) + "}");
    const double frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
    // The order must match the names the script unpacks from its arguments: placement, frame, then
    // the three parameter objects as unit, position and axis.
    std::vector<mzComVariantC> arguments{mzComVariantC(placement), NativeMatrixVariant(frame)};
    for (int i = 0; i < 3; ++i)
        arguments.emplace_back(mzIDispatchC::create("vuredoru.placementparameter"));
    wq5test::LuaScripts lua;
    lua.run("local placement, frame, unit, position, axis = ... "
            "unit:SetName('UnitBase') unit:SetValue(1.0) "
            "position:SetName('ConnectionPointPositionInWorld') position:SetValue(frame) "
            "axis:SetName('DirectionName') axis:SetValue('Z') "
            "for _, p in ipairs{unit, position, axis} do placement:AddParameter(p) end",
            arguments);
    ASSERT_FALSE(lua.lastError);
    // The script sets no DirectionNegative, so the offset keeps its positive sign.
    double offset = 99;
    EXPECT_EQ(manager->CalculatePartConnectionPlacementOffset(cadPlacementC(placement), 1, offset), 0u);
    EXPECT_NEAR(offset, 6, 1e-12) << "origin 10 beyond the negative part's extent 4";
}

// The shell document is the placed meta document, viewed as a catalog document.
TEST_F(NegativePlacement, TheShellDocumentIsThePlacedMetaDocument) {
    manager->InternalInitialize(root, 0, 0);
    EXPECT_FALSE(manager->GetShellDocument().getNode()) << "no meta object";
    // Placed registers ASSEMBLY alone, so the class of this document's root is added here before
    // the document is placed.
    core.control()->addMetaObjectClass("DOCUMENT");
    Placed("DOCUMENT{CADIDENT{\"plate-7\"} DEFAULTNB{\"plate\"}}");
    const pShellDocBaseC shell = manager->GetShellDocument();
    ASSERT_TRUE(shell.getNode());
    // Comparing nodes shows that both views refer to the same place in the document and that
    // neither is a copy.
    EXPECT_EQ(shell.getNode(), manager->GetM3dDocument().getNode());
    int32_t ok = 0;
    EXPECT_EQ(shell.getCadIdent(ok).toUtf8(), "plate-7");
    EXPECT_EQ(ok, 1);
}

} // namespace
