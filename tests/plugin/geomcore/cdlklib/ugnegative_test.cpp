// The negative members of a placed catalog document.
#include "plugin/geomcore/cdlklib/ugnegative.h"

#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <string>

namespace {

// Builds catalog documents as text, parses them and has getNegativeMembers collect the members
// whose document has the type NEG. The walk goes into sub-assemblies and appends a name, matrix
// and document for each find to the caller's list.
std::string Part(const std::string& name, const char* type) {
    return "PART{NAME{\"" + name + "\"} MTYP{" + type + "}}";
}
// Without mat the member has no MAT, and its matrix is then expected to be the identity.
std::string Member(const std::string& document, const std::string& mat = "") {
    return "MEMBER{" + mat + " " + document + "}";
}
// Entries 12 to 14 of the sixteen hold the translation, so x is read back as matrix[12].
std::string Moved(double x) {
    return "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + std::to_string(x) + " 0.0 0.0 1.0}";
}

class NegativeMembers : public cdlktest::Session {};

TEST_F(NegativeMembers, OnlyNegPartsAreFoundDepthFirstEachWithItsOwnMatrix) {
    // "neg" in lower case is no negative model; a member inside a sub-assembly keeps its own MAT.
    const std::string inner = "ASSEMBLY{NAME{\"SUB\"} " + Member(Part("N2", "NEG"), Moved(7.0)) + "}";
    metaObjectC assembly(("ASSEMBLY{NAME{\"A\"} " + Member(Part("N1", "NEG"), Moved(3.0)) +
                          Member(Part("lower", "neg")) + Member(Part("plain", "STD")) +
                          Member(inner, Moved(100.0)) + Member(Part("N3", "NEG")) + "}")
                             .c_str(),
                         1, 0);
    ASSERT_TRUE(assembly.isValid());
    pageMemC<negMemberS> found;
    // An entry made beforehand shows that the walk appends. The return value 4 is the length of
    // the list, not the three members found.
    found.push().name = mzComStringC("earlier");
    EXPECT_EQ(getNegativeMembers(m3dAsmC(assembly.getNode(), 0).getMembers(), found), 4u);
    struct Expected {
        const char* name;
        double x;
    } expected[] = {{"earlier", 0.0}, {"N1", 3.0}, {"N2", 7.0}, {"N3", 0.0}};
    for (int64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(found[i].name.toUtf8(), expected[i].name);
        // N2 keeps 7, not 107: the 100 of the sub-assembly around it is not added.
        EXPECT_EQ(found[i].matrix[12], expected[i].x);
        EXPECT_EQ(found[i].matrix[0] * found[i].matrix[15], 1.0);
    }
    EXPECT_TRUE(found[2].document.isNegativeModel());

    metaObjectC none(("ASSEMBLY{NAME{\"B\"} " + Member(Part("plain", "STD")) + "}").c_str(), 1, 0);
    pageMemC<negMemberS> empty;
    EXPECT_EQ(getNegativeMembers(m3dAsmC(none.getNode(), 0).getMembers(), empty), 0u);
}

TEST_F(NegativeMembers, NestedAssembliesAreWalkedToTheBottom) {
    std::string text = Member(Part("DEEP", "NEG"));
    // Each pass wraps the text in one more assembly, which puts the only negative part 200
    // assemblies below the outer one.
    for (int i = 0; i < 200; ++i)
        text = Member("ASSEMBLY{" + text + "}");
    metaObjectC assembly(("ASSEMBLY{" + text + "}").c_str(), 1, 0);
    ASSERT_TRUE(assembly.isValid());
    pageMemC<negMemberS> found;
    EXPECT_EQ(getNegativeMembers(m3dAsmC(assembly.getNode(), 0).getMembers(), found), 1u);
    EXPECT_EQ(found[0].name.toUtf8(), "DEEP");
}

} // namespace
