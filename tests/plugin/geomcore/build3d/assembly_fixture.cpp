/*
 * Writes assembly documents as text, builds them in a session and reads back the result. Member
 * texts wrap part documents, AssemblyText wraps the members with their settings, and
 * AssemblySession::Document puts the real pool folder in place of @POOL@ before the text goes to
 * the base session. BuildOrText turns the outcome of a build into a string to compare, and
 * ComponentFiles follows the part tag recorded in the document to the components, so it is of use
 * after a build.
 */
#include "tests/plugin/geomcore/build3d/assembly_fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"

#include <sstream>

namespace buildtest {

const std::string kBlockItems =
    SketchXY("S1", 0, 10, 0, 10) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}";
const std::string kIdentity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

// The ".0" is appended as text, so coordinates have to be whole numbers of at most six digits: 100
// becomes 100.0, while 0.5 would become 0.5.0.
std::string At(double x, double y, double z) {
    std::ostringstream out;
    out << "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " << x << ".0 " << y << ".0 " << z
        << ".0 1.0}";
    return out.str();
}

SettingList AsmSettings(const SettingList& extra) {
    // FileName has to stay the first entry: the Teamcenter tests overwrite settings[0] with an
    // encoded name.
    SettingList settings = {{"FileName", "asm.prt"}, {"poolpath", "@POOL@"}};
    for (const auto& [event, code] : kEventCodes)
        if (event.rfind("Doc", 0) == 0) settings.emplace_back(event, code);
    settings.insert(settings.end(), extra.begin(), extra.end());
    return settings;
}

std::string BlockPart(const std::string& name, const SettingList& extra, const std::string& content) {
    SettingList settings = {{"FileName", name + ".prt"}, {"poolpath", "@POOL@"}};
    settings.insert(settings.end(), extra.begin(), extra.end());
    return PartText(name, settings, kBlockItems, content);
}

std::string Member(const std::string& displayName, const std::string& mat, const std::string& document) {
    return "MEMBER{" + mat + " CREAOPTS{CREAOPTSETS{" + Settings({{"DisplayName", displayName}}) + "}} " +
           document + "} ";
}

std::string AssemblyText(const std::string& name, const SettingList& settings, const std::string& members,
                         const std::string& content) {
    return "ASSEMBLY{NAME{\"" + name + "\"} MIDENT{\"" + name +
           "-ident\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{" + Settings(settings) + "}} " + members +
           content + "}";
}

metaObjectC& AssemblySession::Document(std::string text) {
    // The search resumes where the last replacement began; 6 is the length of "@POOL@".
    for (size_t at = text.find("@POOL@"); at != std::string::npos; at = text.find("@POOL@", at))
        text.replace(at, 6, Pool());
    return Session::Document(text);
}

std::string AssemblySession::BuildOrText(metaObjectC& document) {
    try {
        if (Build(document) != 1) return "the creation options were not set up";
    } catch (const cadExceptionC& e) {
        return e.getText().toUtf8();
    } catch (const mzComPtrT<mzIException>& e) {
        script = e;
        return "script";
    }
    return "";
}

std::vector<std::string> AssemblySession::ComponentFiles(metaObjectC& document) {
    std::vector<std::string> out;
    auto* part = dynamic_cast<NXOpen::BasePart*>(
        NXOpen::NXObjectManager::Get(mUGDocumentC(document.getNode(), 0).getPartTag()));
    // A tag that gives no part and a part without a root component both end in an empty list, not
    // in a failure.
    if (!part) return out;
    NXOpen::Assemblies::Component* root = part->ComponentAssembly()->RootComponent();
    if (!root) return out;
    for (NXOpen::Assemblies::Component* child : root->GetChildren())
        out.push_back(child->Prototype()->FullPath().str());
    return out;
}

} // namespace buildtest
