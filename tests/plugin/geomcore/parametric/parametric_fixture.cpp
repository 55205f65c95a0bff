/*
 * Turns a list of members into a PDOC document, builds a family part from it and reads the outcome
 * back from the NXOpen model. BuildFamily has to run first: it fills the options whose resultFile
 * Built uses to find the part, and Rows, MemberNames, Rhs, Apply and Volume all start from Built.
 * A build that throws is turned into the text in failure, so a test can check a refusal like a
 * result.
 */
#include "tests/plugin/geomcore/parametric/parametric_fixture.h"

#include "platform/nxopen/model/ops.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/errors.h"

namespace paramtest {

std::vector<std::pair<std::string, std::string>> Session::Settings(const std::string& file) const {
    std::vector<std::pair<std::string, std::string>> settings = {{"FileName", file}, {"poolpath", Pool()}};
    // rfind from position 0 can match only at the start, so this is a prefix test.
    for (const auto& [event, code] : buildtest::kEventCodes)
        if (event.rfind("Doc", 0) == 0) settings.emplace_back(event, code);
    return settings;
}

int Session::BuildFamily(const std::vector<Member>& members, const std::string& selected,
                         const std::vector<std::pair<std::string, std::string>>& settings) {
    metaObjectC& document = Document(pdoctest::Pdoc(members, selected, settings));
    options = nxCreation3dS::createForLocal();
    // Reset before each build, so a second build in one test does not show the first one's
    // failure. built stays at -1 when Create throws, because the assignment is then not reached.
    failure.clear();
    failureCode = 0;
    built = -1;
    try {
        built = nxParametricDocument::Create(options, document);
    } catch (const cadExceptionC& e) {
        failure = e.getCategory().toUtf8() + ": " + e.getText().toUtf8();
        // Only this exception sets a code; after the other two failureCode stays 0.
        failureCode = e.getCode();
    } catch (const errorC& e) {
        failure = e.getMessage().toUtf8();
    } catch (const mzComPtrT<mzIException>& e) {
        failure = "script: " + scriptExceptionText(e).toUtf8();
    }
    return built;
}

NXOpen::Part* Session::Built() const {
    try {
        // An object of that name that is not a part gives null through the cast, just as a failed
        // lookup does below.
        return dynamic_cast<NXOpen::Part*>(
            NXOpen::Session::GetSession()->Parts()->FindObject(options.resultFile.toUtf8().c_str()));
    } catch (const NXOpen::NXException&) {
        return nullptr;
    }
}

std::map<std::string, std::map<std::string, std::string>> Session::Rows() const {
    std::map<std::string, std::map<std::string, std::string>> out;
    // No part gives an empty map. Members of equal name collapse into one row, the last one
    // winning; MemberNames keeps duplicates and their order.
    if (NXOpen::Part* part = Built())
        for (const nxopen::model::FamilyMember& m :
             nxopen::test::Model().Find(part->Tag())->As<nxopen::model::PartData>().familyMembers)
            out[m.name] = m.values;
    return out;
}

std::vector<std::string> Session::MemberNames() const {
    std::vector<std::string> out;
    if (NXOpen::Part* part = Built())
        for (const nxopen::model::FamilyMember& m :
             nxopen::test::Model().Find(part->Tag())->As<nxopen::model::PartData>().familyMembers)
            out.push_back(m.name);
    return out;
}

std::string Session::Rhs(const std::string& expression) const {
    try {
        return Built()->Expressions()->FindObject(expression.c_str())->RightHandSide().str();
    } catch (const NXOpen::NXException&) {
        return "(none)";
    }
}

void Session::Apply(const std::string& member) {
    NXOpen::Part* part = Built();
    const auto& members =
        nxopen::test::Model().Find(part->Tag())->As<nxopen::model::PartData>().familyMembers;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == member) {
            // The member is applied by its index, not its name. A failed ASSERT_EQ leaves only
            // this function, so the calling test runs on.
            ASSERT_EQ(nxopen::model::ApplyFamilyMember(part->Tag(), i), 0);
            return;
        }
    FAIL() << "no member " << member;
}

double Session::Volume() const {
    return buildtest::BodiesVolume(Built());
}

Primitive Prim(const std::string& name, const std::string& type, double e0, double e1, double e2,
               int negative) {
    Primitive p;
    p.name = name;
    p.type = type;
    p.e0 = e0;
    p.e1 = e1;
    p.e2 = e2;
    p.negative = negative;
    return p;
}

} // namespace paramtest
