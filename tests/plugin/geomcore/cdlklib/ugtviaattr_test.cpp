// The catalog identity of a part: the TVIAPARTIDENT array in chunks of 100 (written and read back,
// a shorter identity over a longer one, a refused element), the older single attributes, umlaut
// escapes, texts that are no record, and catalog parts through the work part, a part tag and the
// components above an occurrence.
#include "plugin/geomcore/cdlklib/ugtviaattr.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <string>
#include <vector>

namespace {

using TviaCadXchg::creationWarningRecorderC;

class TviaAttr : public cdlktest::Session {
public:
    // The elements of the part's TVIAPARTIDENT array in index order.
    static std::vector<std::string> Elements(NXOpen::Part* part) {
        std::vector<std::string> out;
        for (int i = 0; part->HasUserAttribute("TVIAPARTIDENT", NXOpen::NXObject::AttributeTypeString, i);
             ++i)
            out.push_back(part->GetStringUserAttribute("TVIAPARTIDENT", i).str());
        return out;
    }
    // An identity whose text form is exactly n characters long.
    static ugPartAttrC OfLength(size_t n) {
        ugPartAttrC attr = ugPartAttrC::create();
        attr.setMIdent(mzComStringC(""));
        const size_t bare = attr.toText().toUtf8().size();
        attr.setMIdent(mzComStringC(std::string(n - bare, 'x').c_str()));
        EXPECT_EQ(attr.toText().toUtf8().size(), n);
        return attr;
    }
    static std::string Ident(const ugPartAttrC& attr) { return attr.getMIdent().toUtf8(); }
};

TEST_F(TviaAttr, TheIdentityIsWrittenInChunksOf100AndReadBack) {
    struct Case {
        size_t length;
        std::vector<size_t> chunks;
    } cases[] = {{250, {100, 100, 50}}, {200, {100, 100, 0}}, {199, {100, 99}}, {40, {40}}};
    NXOpen::Part* part = nxtest::NewPart("p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ugPartAttrC written = OfLength(c.length);
        // Each case over the one before: a shorter identity leaves no element of a longer one.
        setTviaAttr(part->Tag(), written);
        const std::vector<std::string> elements = Elements(part);
        std::vector<size_t> sizes;
        std::string joined;
        for (const std::string& e : elements) {
            sizes.push_back(e.size());
            joined += e;
        }
        EXPECT_EQ(sizes, c.chunks);
        EXPECT_EQ(joined, written.toText().toUtf8());
        ugPartAttrC read;
        ASSERT_EQ(getTviaAttr(part->Tag(), read), 1);
        EXPECT_TRUE(read.isNamed("UGPARTATTR"));
        EXPECT_EQ(Ident(read), Ident(written));
    }
}

TEST_F(TviaAttr, AnEmptyIdentityAndOneWhoseSecondChunkRepeatsTheFirst) {
    NXOpen::Part* part = nxtest::NewPart("p");
    // No text: one empty element, read back as no identity.
    ugPartAttrC none;
    setTviaAttr(part->Tag(), none);
    EXPECT_EQ(Elements(part), std::vector<std::string>{""});
    EXPECT_EQ(getTviaAttr(part->Tag(), none), 0);

    // A real array whose element 1 equals element 0 is read whole.
    const std::string half = "UGPARTATTR{" + std::string(88, 'A') + "{";
    const std::string text = half + half + "B}}}}";
    ugPartAttrC attr(metaObjectC(mzComStringC(text.c_str()), 0, 0).getNode(), 1);
    ASSERT_EQ(attr.toText().toUtf8(), text);
    setTviaAttr(part->Tag(), attr);
    ASSERT_EQ(Elements(part).size(), 3u);
    EXPECT_EQ(Elements(part)[0], Elements(part)[1]);
    ugPartAttrC read;
    ASSERT_EQ(getTviaAttr(part->Tag(), read), 1);
    EXPECT_EQ(read.toText().toUtf8(), text);
}

TEST_F(TviaAttr, ReadingTheOlderFormsAndWhatIsNoIdentity) {
    NXOpen::Part* part = nxtest::NewPart("p");
    ugPartAttrC kept = ugPartAttrC::create();
    kept.setMIdent(mzComStringC("kept"));
    // No identity attribute: 0, the view as it was.
    EXPECT_EQ(getTviaAttr(part->Tag(), kept), 0);
    EXPECT_EQ(Ident(kept), "kept");
    EXPECT_EQ(getTviaAttr(0, kept), 0);

    // The single attributes, one title each, joined in order; the umlaut escapes become letters.
    part->SetUserAttribute("TVIAPARTIDENT_0_", -1, "UGPARTATTR{MIDENT{\"Fl\\ugrep:ue", 0);
    part->SetUserAttribute("TVIAPARTIDENT_1_", -1, "gel-Sch\\ugrep:ae\\ugrep:oe\\ugrep:ss\"}}", 0);
    ugPartAttrC read;
    ASSERT_EQ(getTviaAttr(part->Tag(), read), 1);
    EXPECT_EQ(Ident(read), "Fl\xc3\xbcgel-Sch\xc3\xa4\xc3\xb6\xc3\x9f");

    // A stored text that is no record: 0, the view as it was.
    NXOpen::Part* broken = nxtest::NewPart("broken");
    broken->SetUserAttribute("TVIAPARTIDENT", 0, "UGPARTATTR{MIDENT{\"open", 0);
    EXPECT_EQ(getTviaAttr(broken->Tag(), kept), 0);
    EXPECT_EQ(Ident(kept), "kept");
}

TEST_F(TviaAttr, AnElementNXRefusesIsAWarningAndTheOthersAreWritten) {
    NXOpen::Part* part = nxtest::NewPart("p");
    for (int i = 0; i < 3; ++i)
        part->SetUserAttribute("TVIAPARTIDENT", i, "old", 0);
    part->SetAttributeLocked("TVIAPARTIDENT", 1, true);
    ugPartAttrC attr = OfLength(250);
    const std::string text = attr.toText().toUtf8();
    creationWarningRecorderC warnings;
    setTviaAttr(part->Tag(), attr);
    const std::vector<TviaCadXchg::creationWarningS> all = warnings.warnings();
    ASSERT_EQ(all.size(), 1u);
    const TviaCadXchg::creationWarningS& w = all[0];
    EXPECT_EQ(w.level, 25);
    EXPECT_EQ(w.source, "Attribute creation");
    EXPECT_EQ(w.message.rfind(
                  "Failed to set TVIA attribute at section '" + text.substr(100, 100) + "'. Reason: ", 0),
              0u)
        << w.message;
    EXPECT_EQ(Elements(part), (std::vector<std::string>{text.substr(0, 100), "old", text.substr(200)}));
}

TEST_F(TviaAttr, CatalogPartsByWorkPartPartTagAndComponentsAbove) {
    const auto identify = [](NXOpen::Part* part, const char* ident) {
        ugPartAttrC attr = ugPartAttrC::create();
        attr.setMIdent(mzComStringC(ident));
        setTviaAttr(part->Tag(), attr);
    };
    NXOpen::Part* leaf = nxtest::NewPart("leaf");
    NXOpen::Part* catalog = nxtest::NewPart("catalog");
    identify(catalog, "CAT-1");
    NXOpen::Part* unnamed = nxtest::NewPart("unnamed");
    identify(unnamed, ""); // an identity without MIDENT text is none
    catalog->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {}, {}, -1, nullptr);
    NXOpen::Part* top = nxtest::NewPart("top");
    NXOpen::Assemblies::Component* fromCatalog =
        top->ComponentAssembly()->AddComponent(catalog, "", "CAT", {}, {}, -1, nullptr);
    NXOpen::Assemblies::Component* plain =
        top->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {}, {}, -1, nullptr);
    ASSERT_EQ(fromCatalog->GetChildren().size(), 1u);
    ASSERT_EQ(UF_ASSEM_set_work_part(top->Tag()), 0);
    struct Case {
        const char* name;
        tag_t tag;
        bool catalog;
    } cases[] = {
        {"the work part", 0, false},
        {"a catalog part's tag, whatever the work part", catalog->Tag(), true},
        {"a part whose identity names nothing", unnamed->Tag(), false},
        {"the catalog component", fromCatalog->Tag(), true},
        {"a leaf inside the catalog component", fromCatalog->GetChildren()[0]->Tag(), true},
        {"the same leaf placed directly", plain->Tag(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCatalogPart(c.tag), c.catalog);
    }
    ASSERT_EQ(UF_ASSEM_set_work_part(catalog->Tag()), 0);
    EXPECT_TRUE(isCatalogPart(0));
    EXPECT_FALSE(isCatalogPart(top->Tag()));
}

} // namespace
