// cadbuild DOC [--pool DIR] [--png FILE] [--no-shapes] [--member NAME] [--pick X,Y] [--default
// NAME=VALUE]...: builds the neutral part or assembly document DOC (its text form) in a fresh CAD host
// session through the 3D build, which saves the part (an assembly's members first; its component tree and
// constraints are printed too), or a parametric document (PDOC) through the parametric builder, whose family
// member NAME is then applied and the part saved again; then prints the result file, the feature tree, the
// volume of each body (in the part's units) and the creation warnings, and with --png draws the saved part
// with nxshot. --pool sets the document's pool folder; --no-shapes records the features without evaluating
// their shapes; --default sets a customer default of the CAD host for the session (UG_initialUnits=English: a
// document that does not say its unit is built in inches). Without the framework no configured creation
// options are added and no event script runs: the document's own settings are used as they stand. Exit status
// 0, or 1 with the failure on standard error.
//
// A 2D document (a DRAWING or FIGURE) goes through the 2D build instead: the session has no work part, so a
// new drawing file is made; --pick answers the screen pick (0,0 without it; "cancel" cancels it). The drawing
// part is saved into the pool folder (a temporary one without --pool), its curves, notes and groups are
// counted, and --png draws its sheet.
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/usage/usage.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/geomcore/build2d/build2d.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/parametric/buildnxparam.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/document.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr wq5usage::Usage
    kUsage("cadbuild",
           "usage: cadbuild DOC [--pool DIR] [--png FILE] [--no-shapes] [--member NAME] [--pick X,Y]\n"
           "                [--default NAME=VALUE]...\n"
           "Builds a neutral part, assembly or parametric document (its text form) in a fresh CAD host\n"
           "session and saves the part; prints the result file, the feature tree, the volume of each body\n"
           "and the creation warnings. A drawing (DRAWING or FIGURE) goes through the 2D build.\n"
           "  --pool DIR       the document's pool folder, where the parts are saved\n"
           "  --png FILE       draws the saved part (or the drawing's sheet) with nxshot\n"
           "  --no-shapes      records the features without evaluating their shapes\n"
           "  --member NAME    the family member of a parametric document to apply\n"
           "  --pick X,Y       the answer to the 2D build's screen pick (\"cancel\" cancels it)\n"
           "  --default NAME=VALUE  a customer default of the session, as nxhost's --default sets it\n");

int Fail(const std::string& message) {
    std::cerr << "cadbuild: " << message << "\n";
    return 1;
}

std::string g_root; // the temporary installation

// A fresh catalog installation holding the core and meta-tree modules, named by VELTRA; it goes
// when the program ends.
bool Install() {
    static char root[] = "/tmp/cadbuild-XXXXXX";
    if (!mkdtemp(root)) return false;
    g_root = root;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    const struct {
        const char* built;
        const char* installed;
    } modules[] = {{WQ5_CORE_MODULE, "TviaCore.dll"}, {WQ5_METATREE_MODULE, "TviaMetaApi.dll"}};
    const fs::path bin = fs::path(root) / "bin" / "x86" / "64";
    std::error_code error;
    fs::create_directories(bin, error);
    for (const auto& module : modules)
        if (!error) fs::copy_file(module.built, bin / module.installed, error);
    if (error) return false;
    setenv("VELTRA", root, 1);
    setenv("VELTRA_NOSTARTENV", "1", 1);
    return true;
}

// nxshot PART PNG, without a shell between; a sheet drawn larger.
bool Shoot(const std::string& part, const std::string& png, bool sheet = false) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (sheet)
            execl(WQ5_NXSHOT, WQ5_NXSHOT, part.c_str(), png.c_str(), "--size", "1188x840", "--sheet",
                  static_cast<char*>(nullptr));
        else
            execl(WQ5_NXSHOT, WQ5_NXSHOT, part.c_str(), png.c_str(), "--size", "640x480",
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* TypeName(NXOpen::Positioning::Constraint::Type type) {
    using NXOpen::Positioning::Constraint;
    switch (type) {
    case Constraint::TypeTouch:
        return "touch-align";
    case Constraint::TypeConcentric:
        return "concentric";
    case Constraint::TypeFix:
        return "fix";
    case Constraint::TypeDistance:
        return "distance";
    case Constraint::TypeParallel:
        return "parallel";
    case Constraint::TypePerpendicular:
        return "perpendicular";
    case Constraint::TypeCenter:
        return "center";
    case Constraint::TypeFit:
        return "fit";
    case Constraint::TypeAngle:
        return "angle";
    default:
        return "undefined";
    }
}

// The component tree, depth first, with each component's part and placement.
void ReportComponents(NXOpen::Assemblies::Component* component, int depth) {
    for (NXOpen::Assemblies::Component* child : component->GetChildren()) {
        NXOpen::Point3d origin;
        child->GetPosition(&origin, nullptr);
        // A component whose part is not loaded has no path to show.
        NXOpen::BasePart* prototype = child->Prototype();
        const std::string path = prototype ? prototype->FullPath().GetUTF8Text() : "";
        std::printf("component %s%s %s at (%g, %g, %g)\n",
                    std::string(static_cast<size_t>(2 * depth), ' ').c_str(),
                    child->DisplayName().GetUTF8Text(), path.c_str(), origin.X, origin.Y, origin.Z);
        ReportComponents(child, depth + 1);
    }
}

// The assembly's constraints with their values, limits, alignments and components.
void ReportConstraints(NXOpen::BasePart* part) {
    for (NXOpen::Positioning::Constraint* c : part->ComponentAssembly()->Positioner()->Constraints()) {
        std::string line = std::string("constraint ") + TypeName(c->ConstraintType());
        for (NXOpen::Positioning::ConstraintReference* r : c->GetReferences())
            if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(r->GetMovableObject())) {
                line += " ";
                line += component->DisplayName().GetUTF8Text();
            }
        if (c->ConstraintType() == NXOpen::Positioning::Constraint::TypeDistance ||
            c->ConstraintType() == NXOpen::Positioning::Constraint::TypeAngle) {
            char value[64];
            std::snprintf(value, sizeof value, " value %g", c->Expression()->Value());
            line += value;
            if (c->LowerLimitEnabled())
                line += std::string(" lower ") + c->LowerLimitRightHandSide().GetUTF8Text();
            if (c->UpperLimitEnabled())
                line += std::string(" upper ") + c->UpperLimitRightHandSide().GetUTF8Text();
        }
        line += " alignment " + std::to_string(static_cast<int>(c->ConstraintAlignment()));
        if (c->Suppressed()) line += " suppressed";
        std::cout << line << "\n";
    }
}

// The mechatronics objects in creation order, each with every setting its builder wrote and the
// objects it refers to (by journal identifier).
void ReportMechatronics(NXOpen::Part* part) {
    using namespace nxopen::model;
    for (Tag t : nxopen::test::McdObjects(part->Tag())) {
        auto* object = dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(t));
        std::string line = std::string("mcd ") + object->JournalIdentifier().GetUTF8Text();
        const McdData& d = M().Find(t)->As<McdData>();
        for (const auto& [key, value] : d.settings)
            line += " " + key + "=" + value;
        for (const auto& [role, tags] : d.links) {
            line += " " + role + "->";
            for (size_t i = 0; i < tags.size(); ++i) {
                auto* linked = dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tags[i]));
                line +=
                    (i ? "," : "") + std::string(linked ? linked->JournalIdentifier().GetUTF8Text() : "?");
            }
        }
        if (!d.elements.empty()) line += " elements=" + std::to_string(d.elements.size());
        std::cout << line << "\n";
    }
}

// The creation warnings as the user reads them. Opening a part file that is not there yet is how
// every new part begins (the builders try the file first): a "file not found" for a file the build
// then made is no warning.
void PrintWarnings(const TviaCadXchg::creationWarningRecorderC& warnings) {
    for (const TviaCadXchg::creationWarningS& w : warnings.warnings()) {
        if (w.level == TviaCadXchg::warnPartFileMissing) {
            const std::string prefix = "Part file '";
            const size_t from = w.source.find(prefix);
            const size_t to = w.source.rfind('\'');
            std::error_code error;
            if (from != std::string::npos && to > from + prefix.size() &&
                fs::exists(w.source.substr(from + prefix.size(), to - from - prefix.size()), error))
                continue;
        }
        std::cout << "warning " << w.level << " " << w.source << ": " << w.message << "\n";
    }
}

void Report(const mzComStringC& resultFile) {
    std::cout << "result: " << resultFile.toUtf8() << "\n";
    NXOpen::Part* part = nullptr;
    try {
        part = dynamic_cast<NXOpen::Part*>(
            NXOpen::Session::GetSession()->Parts()->FindObject(resultFile.toUtf8().c_str()));
    } catch (const NXOpen::NXException&) {
        part = nullptr;
    }
    if (!part) return;
    if (NXOpen::Assemblies::Component* root = part->ComponentAssembly()->RootComponent()) {
        ReportComponents(root, 0);
        ReportConstraints(part);
    }
    ReportMechatronics(part);
    for (NXOpen::Features::Feature* feature : part->Features()->ToArray()) {
        const std::string name = feature->Name().GetUTF8Text();
        std::cout << "feature " << feature->FeatureType().GetUTF8Text() << (name.empty() ? "" : " " + name)
                  << "\n";
    }
    // The mass properties answer in the part's units.
    const char* unit = part->PartUnits() == NXOpen::BasePart::UnitsInches ? "in3" : "mm3";
    for (NXOpen::Body* body : part->Bodies()->ToArray()) {
        double volume = 0;
        try {
            volume = part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume();
        } catch (const NXOpen::NXException&) {
            volume = 0;
        }
        std::printf("body %u volume %.6f %s\n", body->Tag(), volume, unit);
    }
}

// The 2D build of the document into a new drawing part, saved into the pool folder.
int Build2d(const metaObjectC& document, const std::string& pool, const std::string& png,
            const std::string& pick) {
    nxopen::ui::ScreenPick answer;
    if (pick == "cancel") {
        answer.response = UF_UI_POS_CANCEL;
    } else if (!pick.empty() &&
               std::sscanf(pick.c_str(), "%lf,%lf", &answer.position[0], &answer.position[1]) != 2) {
        return Fail("--pick wants X,Y or cancel");
    }
    nxopen::test::UserInterface().picks.push_back(answer);
    TviaCadXchg::creationWarningRecorderC warnings;
    nxCreation3dS options;
    mzComStringC resultFile;
    const int result = startCreation2DPrepared(m2dDocumentC(document.getNode(), 0), resultFile, options);
    PrintWarnings(warnings);
    if (result == 0) return Fail("the 2D build failed: " + options.errorText.toUtf8());
    using namespace nxopen::model;
    const Tag work = M().work;
    if (work == kNullTag) return Fail("the 2D build left no work part");
    size_t curves = 0, notes = 0, groups = 0;
    for (int type : {kTypeLine, kTypeArc, kTypeConic})
        for (Tag t : Members(work, type))
            curves += M().Alive(t) != nullptr;
    for (Tag t : Members(work, kTypeDraftingEntity))
        notes += M().Alive(t) != nullptr;
    for (Tag t : Members(work, kTypeGroup))
        if (const Object* g = M().Alive(t)) {
            ++groups;
            if (!g->name.empty())
                std::cout << "group " << g->name << " " << g->As<GroupData>().members.size() << "\n";
        }
    std::cout << "curves " << curves << " notes " << notes << " groups " << groups << "\n";
    const fs::path folder = pool.empty() ? fs::path(g_root) : fs::path(pool);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const std::string file = (folder / resultFile.toUtf8()).string();
    try {
        NXOpen::Session::GetSession()->Parts()->Work()->SaveAs(file.c_str());
    } catch (const NXOpen::NXException& e) {
        return Fail("cannot save " + file + ": " + e.Message());
    }
    std::cout << "result: " << file << std::endl;
    if (!png.empty() && !Shoot(file, png, true)) return Fail("nxshot could not draw " + file);
    return 0;
}

// Applies the family member to the built template and saves it.
bool ApplyMember(const mzComStringC& resultFile, const std::string& member) {
    auto* part = dynamic_cast<NXOpen::Part*>(
        NXOpen::Session::GetSession()->Parts()->FindObject(resultFile.toUtf8().c_str()));
    if (!part) return false;
    NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
    NXOpen::PartFamily::InstanceDefinition* definition = manager->GetInstanceDefinition(member.c_str());
    if (definition) manager->SaveFamilyAndApplyValues(definition);
    delete definition;
    manager->Dispose();
    if (!definition) return false;
    part->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string documentFile, pool, png, member, pick;
    std::vector<std::pair<std::string, std::string>> defaults;
    bool shapes = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pool" || a == "--png" || a == "--pick" || a == "--member") {
            if (i + 1 >= args.size()) return kUsage.NeedsValue(a);
            (a == "--pool" ? pool : a == "--png" ? png : a == "--pick" ? pick : member) = args[++i];
        } else if (a == "--default") {
            // A customer default of the session, as nxhost's --default sets it.
            if (i + 1 >= args.size()) return kUsage.NeedsValue(a);
            const std::string& pair = args[++i];
            const size_t equals = pair.find('=');
            if (equals == 0 || equals == std::string::npos)
                return kUsage.Wrong("--default wants NAME=VALUE, not " + pair);
            defaults.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (a == "--no-shapes") {
            shapes = false;
        } else if (documentFile.empty() && !wq5usage::IsOptionLike(a)) {
            documentFile = a;
        } else {
            return kUsage.Unknown(a);
        }
    }
    if (documentFile.empty()) return kUsage.Wrong("a document file is needed");
    std::ifstream in(documentFile, std::ios::binary);
    if (!in) return Fail("cannot read " + documentFile);
    std::stringstream text;
    text << in.rdbuf();
    if (!Install()) return Fail("cannot install the catalog modules");
    // The builders' texts in the user's language, as the plug-in hands its catalogues over.
    registerModuleTranslations();
    if (mzComEngineStartup() != mzStatusOk) return Fail("the catalog engine did not start");
    nxopen::test::SetShapeEvaluation(shapes);
    for (const auto& [name, value] : defaults)
        nxopen::test::SetCustomerDefault(name, value);

    int status = 0;
    {
        metaObjectC document(mzComStringC::fromUtf8(text.str().c_str()), 1, 0);
        if (document.isValid() && (document.isNamed("DRAWING") || document.isNamed("FIGURE"))) {
            status = Build2d(document, pool, png, pick);
            mzComEngineShutdown();
            return status;
        }
        const bool parametric = document.isValid() && document.isNamed("PDOC");
        if (!document.isValid() ||
            (!document.isNamed("PART") && !document.isNamed("ASSEMBLY") && !parametric)) {
            mzComEngineShutdown();
            return Fail(documentFile + " holds no part document");
        }
        // Every document of an assembly takes the pool folder, so that the members' parts lie beside it.
        if (!pool.empty()) {
            pageMemC<metaTreePtrT> nodes;
            if (parametric)
                nodes.push(document.getNode());
            else
                nodes = m3dDocumentC(document.getNode(), 0).collectDocumentNodes();
            for (int64_t i = 0; i < nodes.count(); ++i)
                getCreationOptions(metaObjectC(nodes.at(i), 0))
                    .getSettings()
                    .getSetting(mzComStringC("poolpath"), 1)
                    .setValue(mzComStringC::fromUtf8(pool.c_str()));
        }
        TviaCadXchg::creationWarningRecorderC warnings;
        nxCreation3dS options;
        localData3dC local(options);
        try {
            if (parametric) {
                nxParametricDocument::CreatePrepared(options, document);
                if (!member.empty() && !ApplyMember(options.resultFile, member))
                    status = Fail("the family has no member " + member);
            } else {
                build3dPrepared(document.getNode(), local);
            }
            Report(options.resultFile);
        } catch (const cadExceptionC& e) {
            status = Fail(e.getCategory().toUtf8() + ": " + e.getText().toUtf8());
        } catch (const mzComPtrT<mzIException>&) {
            status = Fail(options.errorText.toUtf8());
        } catch (const errorC& e) {
            status = Fail(e.getMessage().toUtf8());
        } catch (const NXOpen::NXException& e) {
            status = Fail(e.Message());
        }
        PrintWarnings(warnings);
        if (status == 0 && !png.empty() && !Shoot(options.resultFile.toUtf8(), png))
            status = Fail("nxshot could not draw " + options.resultFile.toUtf8());
    }
    mzComEngineShutdown();
    return status;
}
