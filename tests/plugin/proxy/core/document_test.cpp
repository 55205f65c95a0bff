// The document proxy over a session of the CAD host: identity of parts and components, validity,
// the error texts, the modified flag and saving (family instances refused with a warning, NX's save
// status answered), and a Lua script reading a document's identity by name.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wq5test {
namespace {

using namespace TviaCadProxies;

// Every test starts with a saved child.prt and a saved asm.prt that holds it as component "C". The
// tests wrap the assembly's tags, or those of parts they add, through On and compare the proxy's
// answers with what the host itself reports.
class Documents : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        // A folder per test: ctest runs the tests of this program side by side.
        dir = nxtest::TempDir(std::string("proxy_documents_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The child is written to disk first because AddComponent below takes it by file path, not
        // by pointer.
        NXOpen::Part* child = nxtest::NewPart(Path("child.prt"));
        child->SaveAs(Path("child.prt"))->Dispose();
        assembly = nxtest::NewPart(Path("asm.prt"));
        NXOpen::PartLoadStatus* status = nullptr;
        assembly->ComponentAssembly()->AddComponent(Path("child.prt"), "", "C", NXOpen::Point3d(),
                                                    NXOpen::Matrix3x3(), -1, &status);
        // The caller owns the load status and has to dispose of it. The test for null covers a
        // call that handed none back.
        if (status) status->Dispose();
        assembly->SaveAs(Path("asm.prt"))->Dispose();
    }
    std::string Path(const std::string& leaf) const { return (std::filesystem::path(dir) / leaf).string(); }
    // The tag is not checked here, so a test can wrap 0 or the tag of a closed part. Two calls
    // with one tag give two separate proxies.
    ProxyPtrT<cadDocumentC> On(tag_t tag) { return ProxyPtrT<cadDocumentC>(new RIVU::Document(tag)); }

    // As a fixture member it is constructed before SetUp runs and destroyed after TearDown, so it
    // outlasts the proxies a test body creates.
    InstalledCore core;
    // Path depends on this folder, so it gives useful results only once SetUp has filled it in.
    std::string dir;
    NXOpen::Part* assembly = nullptr;
};

TEST_F(Documents, TheRootComponentOfTheDisplayedAssemblyStandsForTheAssemblyPart) {
    NXOpen::Assemblies::Component* root = assembly->ComponentAssembly()->RootComponent();
    ASSERT_NE(root, nullptr);
    // Both tags have to give the same answers: the component's tag leads to the assembly part's
    // leaf name and file, not to the component's own name.
    for (tag_t tag : {root->Tag(), assembly->Tag()}) {
        const ProxyPtrT<cadDocumentC> document = On(tag);
        EXPECT_TRUE(document->IsValid());
        EXPECT_EQ(document->GetName().toUtf8(), assembly->Leaf().str());
        EXPECT_EQ(document->GetFileName().toUtf8(), Path("asm.prt"));
        EXPECT_EQ(document->GetObjectType().toUtf8(), "cadDocumentC");
    }
    mzComPtrT<mzIUnknown> self;
    EXPECT_EQ(On(root->Tag())->queryInterface(mzIIDS{"Document"}, self), mzStatusOk);
}

// A null definition gives 0, so a missing one fails the comparison instead of being dereferenced.
// The static_cast is unchecked and relies on each definition passed in being a
// RIVU::ModelDefinition.
tag_t HandleOf(const ProxyPtrT<cadModelDefinitionC>& definition) {
    return definition ? static_cast<RIVU::ModelDefinition*>(definition.get())->getHandle() : 0;
}

TEST_F(Documents, TheRootComponentsDocumentHasItsOwnDefinitionAndTheAssemblyAsRoot) {
    NXOpen::Assemblies::Component* root = assembly->ComponentAssembly()->RootComponent();
    const ProxyPtrT<cadDocumentC> document = On(root->Tag());
    const mzComVariantArrayC definitions = document->GetModelDefinitions();
    ASSERT_EQ(definitions.count(), 1);
    // The listed definition keeps the tag the document was made with, the root component's,
    // whereas the root definition on the next line has moved on to the assembly part's tag.
    EXPECT_EQ(HandleOf(variantToProxy<cadModelDefinitionC>(definitions.at(0))), root->Tag());
    EXPECT_EQ(HandleOf(document->GetRootModelDefinition()), assembly->Tag());
    EXPECT_EQ(ErrorOf([&] { On(0)->GetRootModelDefinition(); }),
              "-1 -1 Proxies Couldn't retrieve name of model");

    // By leaf name among all loaded parts, the first in the session's order.
    NXOpen::Part* child =
        dynamic_cast<NXOpen::Part*>(NXOpen::Session::GetSession()->Parts()->FindObject("child"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(HandleOf(document->GetModelDefinitionByName(mzComStringC("child"))), child->Tag());
    // "child" was found above but "Child" is not, so the lookup respects case. Searching with
    // rfind from position 0 is a prefix test, which leaves the rest of the message open.
    const std::string missing = ErrorOf([&] { document->GetModelDefinitionByName(mzComStringC("Child")); });
    EXPECT_EQ(missing.rfind("-1 -1 Proxies Couldn't retrieve model definition with given name 'Child'", 0),
              0u)
        << missing;
    EXPECT_EQ(document->GetAuxiliaryFileNames().count(), 0);
}

TEST_F(Documents, AuxiliaryFilesAreTheTemplatesMembersBelowTheWorkPartsRoot) {
    SetTestConstants();
    // Both fixtures write files with the same names, template.prt and m1.prt, so the two folder
    // prefixes keep the families apart.
    FamilyOnDisk f(std::string("proxy_documents_family_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NXOpen::BasePart* m1 = f.SaveFirstMember();
    FamilyOnDisk other(std::string("proxy_documents_other_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NXOpen::BasePart* otherMember = other.SaveFirstMember();
    NXOpen::Part* work = nxtest::NewPart(Path("work.prt"));
    for (NXOpen::BasePart* member : {m1, otherMember}) {
        NXOpen::PartLoadStatus* status = nullptr;
        work->ComponentAssembly()->AddComponent(member, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1,
                                                &status);
        if (status) status->Dispose();
    }
    // The list is drawn from the components of the work part, so the part holding both members has
    // to be the work part before the template is asked.
    NXOpen::Session::GetSession()->Parts()->SetWork(work);
    const mzComVariantArrayC files = On(f.templatePart->Tag())->GetAuxiliaryFileNames();
    // Two members hang below the work part, yet the answer has one entry: the member of the other
    // template is left out.
    ASSERT_EQ(files.count(), 1);
    EXPECT_EQ(files.at(0).asString().toUtf8(), f.Path("m1.prt"));
    // The work part holds family members but is no template itself, so its own list is empty.
    EXPECT_EQ(On(work->Tag())->GetAuxiliaryFileNames().count(), 0);
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

TEST_F(Documents, ADocumentOfNoPartIsInvalidAndNamesNeitherNameNorFile) {
    // The tag is read before Close, because the part pointer must not be used afterwards. The loop
    // then treats this stale tag exactly like 0.
    const tag_t closed = assembly->Tag();
    assembly->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
    for (tag_t tag : {tag_t{0}, closed}) {
        SCOPED_TRACE(tag);
        const ProxyPtrT<cadDocumentC> document = On(tag);
        EXPECT_FALSE(document->IsValid());
        EXPECT_EQ(ErrorOf([&] { document->GetFileName(); }),
                  "-1 -1 Proxies Couldn't retrieve filename of model.");
        EXPECT_EQ(ErrorOf([&] { document->GetName(); }), "-1 -1 Proxies Couldn't retrieve name of model");
        // Save on such a document raises the error about the name, the same text GetName gives.
        EXPECT_EQ(ErrorOf([&] { document->Save(); }), "-1 -1 Proxies Couldn't retrieve name of model");
    }
}

TEST_F(Documents, UnderTeamcenterTheNameAndFileNameAreNXsPartNameWithoutTrailingBlanks) {
    nxopen::test::SetTeamcenter(true);
    char name[257] = {};
    UF_PART_ask_part_name(assembly->Tag(), name);
    std::string expected(name);
    // The test for an empty string comes first, since back() on an empty string is undefined. A
    // name of blanks alone would end up empty.
    while (!expected.empty() && expected.back() == ' ')
        expected.pop_back();
    // The proxy gets the root component's tag while the expected text was asked for the part, so
    // the component has to be resolved here too.
    const ProxyPtrT<cadDocumentC> document = On(assembly->ComponentAssembly()->RootComponent()->Tag());
    EXPECT_EQ(document->GetName().toUtf8(), expected);
    EXPECT_EQ(document->GetFileName().toUtf8(), expected);
    // The comparisons above are EXPECTs, so a mismatch does not skip this reset of the host's
    // mode.
    nxopen::test::SetTeamcenter(false);
}

TEST_F(Documents, SavingAnswersNXsFirstStatusAndRefusesFamilyInstancesWithAWarning) {
    NXOpen::Part* part = nxtest::NewPart(Path("plain.prt"));
    const ProxyPtrT<cadDocumentC> document = On(part->Tag());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->Save(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("plain.prt")));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->SaveAs(mzComStringC(Path("copy.prt").c_str())), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("copy.prt")));

    // An injected status has to come back unchanged as the return value, not as an exception. It
    // is armed again before SaveAs, which must also leave no file behind.
    nxopen::test::FailCall("PartSaveStatus", 12);
    EXPECT_EQ(document->Save(), 12);
    nxopen::test::FailCall("PartSaveStatus", 12);
    EXPECT_EQ(document->SaveAs(mzComStringC(Path("other.prt").c_str())), 12);
    EXPECT_FALSE(std::filesystem::exists(Path("other.prt")));

    NXOpen::Part* instance = nxtest::NewPart(Path("member.prt"));
    nxopen::test::MakeFamilyInstance(instance->Tag(), "asm.prt");
    TviaCadXchg::creationWarningRecorderC warnings;
    const ProxyPtrT<cadDocumentC> member = On(instance->Tag());
    // A refused save answers 0 just like a successful one. The absence of the files and the
    // recorded warnings are what show the refusal.
    EXPECT_EQ(member->Save(), 0);
    EXPECT_EQ(member->SaveAs(mzComStringC(Path("member2.prt").c_str())), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("member.prt")));
    EXPECT_FALSE(std::filesystem::exists(Path("member2.prt")));
    // This has to be an ASSERT on the count, one warning per refused call, because the loop below
    // would pass without checking anything on an empty list.
    ASSERT_EQ(warnings.warnings().size(), 2u);
    for (const auto& w : warnings.warnings()) {
        EXPECT_EQ(w.level, 50);
        EXPECT_EQ(w.source, "Geometry engine; part: " + instance->FullPath().str());
        EXPECT_EQ(w.message, "Cannot save a family instance.");
    }
}

TEST_F(Documents, ALuaScriptReadsADocumentsIdentityByName) {
    LuaScripts lua;
    const ProxyPtrT<cadDocumentC> document = On(assembly->ComponentAssembly()->RootComponent()->Tag());
    const ProxyPtrT<cadDocumentC> none = On(0);
    // The failing call runs inside pcall, so the script goes on and can read the error object's
    // fields. Booleans go through tostring because table.concat accepts only strings and numbers.
    const char* const kScript =
        "local d, n = ... "
        "local ok, e = pcall(function() return n:GetFileName() end) "
        "return table.concat({d:GetObjectType(), d:GetName(), d:GetFileName(), tostring(d:IsValid()), "
        "  tostring(n:IsValid()), tostring(ok), tostring(e.Number), e.Source, e.Description}, '|')";
    const mzComVariantC answer = lua.run(kScript, {proxyToVariant(document), proxyToVariant(none)});
    // Checked before the answer is read, since a failed script has no meaningful result to
    // compare.
    ASSERT_FALSE(lua.lastError);
    EXPECT_EQ(answer.asString().toUtf8(),
              "cadDocumentC|" + assembly->Leaf().str() + "|" + Path("asm.prt") +
                  "|true|false|false|-1|Proxies|Couldn't retrieve filename of model.");
}

} // namespace
} // namespace wq5test
