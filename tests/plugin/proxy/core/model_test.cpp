// The model definition and model representation proxies over a session of the CAD host: names and
// types of parts, assemblies and components, representations by name, the members of a part
// family found, loaded or made, new family members, the strategies of representations and their
// identity, and the error texts.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::ModelDefinition;
using RIVU::ModelRepresentation;

ProxyPtrT<cadModelDefinitionC> Definition(tag_t tag) {
    return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(tag));
}
ProxyPtrT<cadModelRepresentationC> Representation(tag_t tag) {
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(tag));
}
tag_t TagOf(const ProxyPtrT<cadModelRepresentationC>& r) {
    return r ? static_cast<ModelRepresentation*>(r.get())->tag() : 0;
}
tag_t TagOf(const ProxyPtrT<cadModelDefinitionC>& d) {
    return d ? static_cast<ModelDefinition*>(d.get())->getHandle() : 0;
}
std::vector<tag_t> Tags(const mzComVariantArrayC& list) {
    std::vector<tag_t> tags;
    for (int32_t i = 0; i < list.count(); ++i)
        tags.push_back(TagOf(variantToProxy<cadModelRepresentationC>(list.at(i))));
    return tags;
}
std::string TestName() {
    return CurrentTestName("proxy_model_");
}

class Models : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
    }
    void TearDown() override {
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }
    InstalledCore core;
};

TEST_F(Models, PartsAssembliesAndComponentsHaveTheirNamesTypesAndOneRepresentation) {
    const std::string dir = nxtest::TempDir(TestName());
    NXOpen::Part* child = nxtest::NewPart(dir + "/child.prt");
    child->SaveAs(dir + "/child.prt")->Dispose();
    NXOpen::Part* assembly = nxtest::NewPart(dir + "/asm.prt");
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        dir + "/child.prt", "", "C", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();

    const ProxyPtrT<cadModelDefinitionC> part = Definition(child->Tag());
    EXPECT_TRUE(part->IsValid());
    EXPECT_EQ(part->GetName().toUtf8(), "child");
    EXPECT_EQ(part->GetModelType(), kPart);
    EXPECT_EQ(Definition(assembly->Tag())->GetModelType(), kAssembly);
    EXPECT_EQ(part->GetDefaultRepresentationName().toUtf8(), "child");
    EXPECT_EQ(Tags(part->GetRepresentations()), std::vector<tag_t>{child->Tag()});
    EXPECT_EQ(Tags(part->GetRepresentationsFiltered({}, {}, {}, 0, 0)), std::vector<tag_t>{child->Tag()});
    EXPECT_EQ(Tags(part->GetRepresentationsFiltered({}, {}, {}, 0, kGeneric)), std::vector<tag_t>{});
    EXPECT_EQ(TagOf(part->GetDefaultRepresentation()), child->Tag());
    EXPECT_EQ(part->GetObjectType().toUtf8(), "cadModelDefinitionC");
    mzComPtrT<mzIUnknown> self;
    EXPECT_EQ(part->queryInterface(mzIIDS{"ModelDefinition"}, self), mzStatusOk);

    // The document's definition is its root model; the component's is embedded in its assembly.
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(child->Tag()));
    const ProxyPtrT<cadModelDefinitionC> own =
        variantToProxy<cadModelDefinitionC>(document->GetModelDefinitions().at(0));
    EXPECT_TRUE(own->IsRootModel());
    EXPECT_FALSE(own->IsEmbedded());

    const ProxyPtrT<cadModelDefinitionC> onComponent = Definition(component->Tag());
    EXPECT_EQ(onComponent->GetName().toUtf8(), component->JournalIdentifier().str());
    EXPECT_EQ(ErrorOf([&] { onComponent->GetModelType(); }), "-1 -1 Proxies Couldn't Retrieve Model Type");
    EXPECT_EQ(Tags(onComponent->GetRepresentations()), std::vector<tag_t>{component->Tag()});
    EXPECT_FALSE(onComponent->IsRootModel());
    EXPECT_TRUE(onComponent->IsEmbedded());
    EXPECT_EQ(TagOf(onComponent->GetDocument()->GetRootModelDefinition()), assembly->Tag());

    // A definition of no object has no name and no representations.
    const ProxyPtrT<cadModelDefinitionC> none = Definition(0);
    EXPECT_FALSE(none->IsValid());
    EXPECT_EQ(none->GetName().toUtf8(), "");
    EXPECT_EQ(none->GetRepresentations().count(), 0);
    EXPECT_FALSE(none->GetRepresentationByName(mzComStringC("x")));
}

TEST_F(Models, RepresentationNamesAreTakenApartIntoMemberViewAndLevelOfDetail) {
    NXOpen::Part* part = nxtest::NewPart("M");
    const ProxyPtrT<cadModelDefinitionC> definition = Definition(part->Tag());
    struct Case {
        const char* name;
        const char* answer;
    } const cases[] = {
        {"M", "part"},
        {"M<HI>", "part"},
        {"other", "part"}, // a part of no family has only itself
        {"M|v|", "-1 -1 Proxies View name 'v' unknown."},
        {"M<LO>", "-1 -1 Proxies Level of detail name 'LO' unknown."},
        {"M|v|<LO>", "-1 -1 Proxies Level of detail name 'LO' unknown."},
        {"M|v", "part"}, // one bar encloses no view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyPtrT<cadModelRepresentationC> found;
        const std::string error =
            ErrorOf([&] { found = definition->GetRepresentationByName(mzComStringC(c.name)); });
        if (std::string(c.answer) == "part")
            EXPECT_EQ(TagOf(found), part->Tag()) << error;
        else
            EXPECT_EQ(error, c.answer);
    }
}

TEST_F(Models, ATemplateListsItselfAndItsMembersLoadingOrMakingEachMembersPart) {
    FamilyOnDisk f(TestName());
    NXOpen::BasePart* m1 = f.SaveFirstMember();
    const tag_t m1Tag = m1->Tag();
    tag_t m1Instance = 0;
    UF_PART_ask_family_instance(m1Tag, &m1Instance);
    m1->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    ASSERT_TRUE(std::filesystem::exists(f.Path("m1.prt")));
    ASSERT_FALSE(std::filesystem::exists(f.Path("m2.prt")));

    const ProxyPtrT<cadModelDefinitionC> definition = Definition(f.templatePart->Tag());
    EXPECT_EQ(definition->GetDefaultRepresentationName().toUtf8(), "m1");
    const std::vector<tag_t> listed = Tags(definition->GetRepresentations());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], f.templatePart->Tag());
    // m1 was read from its file again, m2 made from the template and saved beside it.
    EXPECT_NE(listed[1], m1Tag);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->FindObject("m1")->Tag(), listed[1]);
    // Its file keeps which member it is: the same family instance as before.
    tag_t reread = 0;
    UF_PART_ask_family_instance(listed[1], &reread);
    EXPECT_EQ(reread, m1Instance);
    EXPECT_TRUE(std::filesystem::exists(f.Path("m2.prt")));
    auto* m2 = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(listed[2]));
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->FullPath().str(), f.Path("m2.prt"));
    EXPECT_EQ(m2->Expressions()->FindObject("width")->Value(), 20);
    logical isInstance = false;
    UF_PART_is_family_instance(listed[2], &isInstance);
    EXPECT_TRUE(isInstance);

    // A member by its name, also with the only level of detail; an unknown member is an error.
    EXPECT_EQ(TagOf(definition->GetRepresentationByName(mzComStringC("m2"))), listed[2]);
    EXPECT_EQ(TagOf(definition->GetRepresentationByName(mzComStringC("m2<HI>"))), listed[2]);
    EXPECT_EQ(ErrorOf([&] { definition->GetRepresentationByName(mzComStringC("m9")); }),
              "-1 -1 Proxies Failed to find part family instance 'm9' in family 'template'.");
    // The filter by member name keeps that member only.
    EXPECT_EQ(Tags(definition->GetRepresentationsFiltered(mzComStringC("m2"), {}, {}, 0, 0)),
              std::vector<tag_t>{listed[2]});
    EXPECT_EQ(Tags(definition->GetRepresentationsFiltered({}, {}, {}, kFamilyInstance, 0)),
              (std::vector<tag_t>{listed[1], listed[2]}));
}

TEST_F(Models, ATemplateThatCannotBeReadFailsItsList) {
    FamilyOnDisk f(TestName());
    // m1's file exists but is no part file: NX can neither read it nor make the member there.
    {
        std::ofstream broken(f.Path("m1.prt"));
        broken << "not a part";
    }
    EXPECT_EQ(ErrorOf([&] { Definition(f.templatePart->Tag())->GetRepresentations(); }),
              "-1 -1 Proxies Failed To Load or Create Part Instance From Template '" +
                  f.Path("template.prt") + "'.");
}

// An attribute of a chosen class, name and type, for the new family members.
class Given : public cadAttributeImplT<cadAttributeC> {
public:
    Given(const char* name, int32_t attributeClass, int32_t type)
        : name_(name), class_(attributeClass), type_(type) {}

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override { return {}; }
    bool onIsValid() override { return true; }
    mzComStringC onGetName() override { return mzComStringC(name_); }
    mzComVariantArrayC onGetAttributes() override { return {}; }
    int32_t onGetAttributeClass() override { return class_; }
    int32_t onGetAttributeType() override { return type_; }
    bool onIsReadOnly() override { return false; }
    mzComVariantC onGetValue() override { return {}; }
    int32_t onSetValue(mzComVariantC) override { return 0; }

private:
    const char* name_;
    int32_t class_, type_;
};

TEST_F(Models, NewFamilyMembersAreCheckedThenAddedAsARowAndSavedBesideTheTemplate) {
    FamilyOnDisk f(TestName());
    f.templatePart->SetUserAttribute("A", -1, 1.0, 0);
    f.templatePart->SetUserAttribute("Finish", -1, "matt", 0);
    const ProxyPtrT<cadModelDefinitionC> definition = Definition(f.templatePart->Tag());
    ASSERT_EQ(mzComEngineStartup(), 0u);
    struct Shutdown {
        ~Shutdown() { mzComEngineShutdown(); }
    } shutdown;
    const mzIDispatchC values = mzIDispatchC::create("scripting.dictionary");
    ASSERT_TRUE(values);
    TviaCadXchg::dispatchInvoke(values, mzComStringC("Add"), mzComStringC("A"), 2.5);
    pageMemC<ProxyPtrT<cadAttributeC>> attributes;
    attributes.push(ProxyPtrT<cadAttributeC>(new Given("A", kParameter | kCad, kDouble)));
    auto add = [&](const std::string& name, const pageMemC<ProxyPtrT<cadAttributeC>>& with) {
        return ErrorOf([&] {
            definition->AddFamilyTableRepresentation(mzComStringC::fromUtf8(name.c_str()), with,
                                                     TviaComApi::DictionaryObj(values));
        });
    };
    pageMemC<ProxyPtrT<cadAttributeC>> property;
    property.push(ProxyPtrT<cadAttributeC>(new Given("P", kProperty, kDouble)));
    EXPECT_EQ(add("template", attributes),
              "-1 -1 Proxies Cannot add a family instance using same name as generic model");
    EXPECT_EQ(add(std::string(384, 'n'), attributes),
              "-1 -1 Proxies Cannot add a family instance using a name longer than 384 characters");
    EXPECT_EQ(add("m4", property),
              "-1 -1 Proxies P: Cannot create a family instance using given attributes. Only parameters and "
              "dimensions are allowed");
    for (const char* outside : {"../m5", "sub/m5", "sub\\m5", "/tmp/m5", "m5?"})
        EXPECT_EQ(add(outside, attributes),
                  std::string("-1 -1 Proxies Cannot add a family instance named '") + outside +
                      "': a member name must be a valid object name without folders")
            << outside;
    EXPECT_NE(add(std::string(383, 'n'), attributes).find("Cannot add a family instance using a name longer"),
              0u);

    ASSERT_EQ(add("m3", attributes), "none");
    EXPECT_TRUE(std::filesystem::exists(f.Path("m3.prt")));
    const nxopen::model::PartData& p =
        nxopen::test::Model().Find(f.templatePart->Tag())->As<nxopen::model::PartData>();
    // m1, m2, the long name, then m3 after the family's last member.
    ASSERT_EQ(p.familyMembers.size(), 4u);
    const nxopen::model::FamilyMember& row = p.familyMembers[3];
    EXPECT_EQ(row.name, "m3");
    EXPECT_EQ(row.values.at("OS_PART_NAME"), "m3");
    EXPECT_EQ(row.values.at("DB_PART_NO"), "m3");
    // A attribute's column takes the given value as the type says, Finish the part's own value.
    EXPECT_EQ(row.values.at("A"), "2.50000000000000");
    EXPECT_EQ(std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), "Finish"),
              p.chosenAttributes.end());
    EXPECT_EQ(p.chosenAttributes[0], "OS_PART_NAME");
    EXPECT_EQ(p.chosenAttributes[1], "DB_PART_NO");
}

TEST_F(Models, RepresentationsChooseTheirStrategyByTheFamilyStateOfTheirPart) {
    FamilyOnDisk f(TestName());
    NXOpen::BasePart* m1 = f.SaveFirstMember();
    NXOpen::Part* plain = nxtest::NewPart(f.Path("plain.prt"));
    NXOpen::Part* assembly = nxtest::NewPart(f.Path("asm.prt"));
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        m1, "", "M1", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    tag_t instance = 0;
    UF_PART_ask_family_instance(m1->Tag(), &instance);

    struct Case {
        const char* what;
        tag_t tag;
        bool family;
        int32_t type;
        std::string name;
    } const cases[] = {
        {"plain part", plain->Tag(), false, kGeneric | kSolid | kStatic, "plain"},
        {"template", f.templatePart->Tag(), false, kGeneric | kSolid | kStatic, "template"},
        {"member part", m1->Tag(), true, kFamilyInstance | kSolid | kStatic, m1->JournalIdentifier().str()},
        {"member's component", component->Tag(), true, kFamilyInstance | kSolid | kStatic,
         component->DisplayName().str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProxyPtrT<cadModelRepresentationC> r = Representation(c.tag);
        EXPECT_EQ(static_cast<ModelRepresentation*>(r.get())->isFamilyMember(), c.family);
        EXPECT_EQ(TagOf(r), c.tag);
        EXPECT_TRUE(r->IsValid());
        EXPECT_EQ(r->GetRepresentationType(), c.type);
        EXPECT_EQ(r->GetName().toUtf8(), c.name);
        EXPECT_EQ(r->GetLevelOfDetailName().toUtf8(), "");
        EXPECT_EQ(r->GetViewName().toUtf8(), "");
        EXPECT_EQ(r->GetObjectType().toUtf8(), "cadModelRepresentationC");
    }
    // A member's owner is its template's definition; a plain part's is its own.
    EXPECT_EQ(TagOf(Representation(m1->Tag())->GetOwner()), f.templatePart->Tag());
    EXPECT_EQ(TagOf(Representation(plain->Tag())->GetOwner()), plain->Tag());

    // The member's family instance, with its part and the template closed: the template is opened
    // for the strategy and closed again, and the member is named from the family table.
    assembly->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
    m1->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    f.templatePart->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                          nullptr);
    const int loadedBefore = UF_PART_ask_num_parts();
    const ProxyPtrT<cadModelRepresentationC> unloaded = Representation(instance);
    EXPECT_TRUE(static_cast<ModelRepresentation*>(unloaded.get())->isFamilyMember());
    EXPECT_EQ(UF_PART_ask_num_parts(), loadedBefore);
    EXPECT_TRUE(unloaded->IsValid());
    EXPECT_EQ(unloaded->GetName().toUtf8(), "m1");
    EXPECT_EQ(UF_PART_ask_num_parts(), loadedBefore);
    EXPECT_EQ(unloaded->GetRepresentationType(), kFamilyInstance | kSolid | kStatic);

    // Without the template's file NX cannot name the member; it stays a family member.
    std::filesystem::remove(f.Path("template.prt"));
    EXPECT_EQ(ErrorOf([&] { unloaded->GetName(); }),
              "-1 -1 Proxies Couldn't Retrieve Family Table Member Name");
    EXPECT_TRUE(static_cast<ModelRepresentation*>(Representation(instance).get())->isFamilyMember());
}

TEST_F(Models, ARepresentationOfADeletedObjectIsInvalidAndItsIdentityFails) {
    NXOpen::Part* part = nxtest::NewPart("P");
    NXOpen::Expression* expression = part->Expressions()->CreateExpression("Number", "e=1");
    const ProxyPtrT<cadModelRepresentationC> r = Representation(expression->Tag());
    EXPECT_TRUE(r->IsValid());
    EXPECT_EQ(r->GetName().toUtf8(), expression->JournalIdentifier().str());
    part->Expressions()->Delete(expression);
    EXPECT_FALSE(r->IsValid());
    EXPECT_EQ(ErrorOf([&] { r->GetRepresentationType(); }),
              "-1 -1 Proxies Representation Handle Is Not Valid.");
    EXPECT_EQ(ErrorOf([&] { r->GetFamilyTableMemberName(); }),
              "-1 -1 Proxies Couldn't Retrieve Family Table Member Name");
    // The view name is asked first.
    EXPECT_EQ(ErrorOf([&] { r->GetName(); }), "-1 -1 Proxies Representation Handle Is Not Valid.");
    EXPECT_EQ(ErrorOf([&] { r->GetOwner(); }), "-1 -1 Proxies Representation Handle Is Not Valid.");
    EXPECT_FALSE(Representation(0)->IsValid());

    // The fixed refusals.
    EXPECT_EQ(ErrorOf([&] { r->AddAttribute(mzComStringC("a"), 0, 0, mzComVariantC(), mzIDispatchC()); }),
              "-1 -1 Proxies Invalid Operation");
    EXPECT_EQ(ErrorOf([&] { r->CreateCsysOffsetMetaFeatures({}, mzComVariantC()); }),
              "-1 -1 cadModelRepresentationC Not Implemented");
    mzComPtrT<mzIUnknown> self;
    EXPECT_EQ(r->queryInterface(mzIIDS{"ModelRepresentation"}, self), mzStatusOk);
    // The class reaches the proxy factory when the server starts.
    ASSERT_EQ(mzComEngineStartup(), 0u);
    EXPECT_EQ(proxyFactoryC::instance()->findType(mzComStringC("ModelRepresentation")),
              ModelRepresentation::staticTypeInfo());
    EXPECT_TRUE(proxyFactoryC::instance()->isA(mzComStringC("ModelRepresentation"),
                                               mzComStringC("cadModelRepresentationC")));
    mzComEngineShutdown();
}

// A catalog script handed a document walks its attributes, its model definitions and their
// representations through the scripting bindings; its report is pinned by a golden file.
TEST_F(Models, ALuaScriptWalksADocumentsDefinitionsRepresentationsAndAttributes) {
    FamilyOnDisk f(TestName());
    f.templatePart->SetUserAttribute("Material", -1, "steel", 0);
    f.templatePart->SetUserAttribute("Count", -1, 3, 0);
    f.SaveFirstMember();
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(f.templatePart->Tag()));
    LuaScripts lua;
    const char* const kScript = R"(
        local d = ...
        local out = {}
        local function line(...) out[#out + 1] = table.concat({...}, ' ') end
        line('document', d:GetName(), 'valid=' .. tostring(d:IsValid()), d:GetObjectType())
        for _, a in ipairs(d:GetAttributes()) do
            line('attribute', a:GetName(), tostring(a:GetAttributeClass()), tostring(a:GetAttributeType()),
                 tostring(a:GetValue()), 'readonly=' .. tostring(a:IsReadOnly()))
            for _, s in ipairs(a:GetAttributes()) do
                line('  sub', s:GetName() .. '=' .. tostring(s:GetValue()))
            end
        end
        for _, m in ipairs(d:GetModelDefinitions()) do
            line('definition', m:GetName(), 'type=' .. tostring(m:GetModelType()), 'root=' .. tostring(m:IsRootModel()),
                 'default=' .. m:GetDefaultRepresentationName())
            for _, r in ipairs(m:GetRepresentations()) do
                line('  representation', r:GetName(), 'type=' .. tostring(r:GetRepresentationType()),
                     'member=' .. r:GetFamilyTableMemberName(), 'owner=' .. r:GetOwner():GetName())
            end
            local ok, e = pcall(function() return m:GetRepresentationByName('m1|front|') end)
            line('  by name', tostring(ok), tostring(e.Number), e.Source, e.Description)
        end
        local nl = string.char(10)
        return table.concat(out, nl) .. nl
    )";
    const mzComVariantC answer = lua.run(kScript, {proxyToVariant(document)});
    if (lua.lastError) {
        mzComStringC message;
        lua.lastError->getMessage(message);
        FAIL() << message.toUtf8();
    }
    std::ifstream golden(std::filesystem::path(WQ5_SOURCE_DIR) /
                         "tests/plugin/proxy/core/golden/document_walk.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(answer.asString().toUtf8(), expected.str());
}

} // namespace
} // namespace wq5test
