/*
 * Builds an assembly part: first its members through the reader, then a component per built
 * member, then joints, mates, dimensions, attributes and the save. execute settles names and paths
 * and runs BuildAssembly when condOpenPart asks for a build. A member and its assembly communicate
 * through resultFile of the shared build state: BuildMembers collects these files by MEMBER node
 * and AddComponents looks them up. A member that is itself an assembly comes back into execute
 * through the reader. With simplifyAssemblies the part is created before the members and gets no
 * components.
 */
#include "plugin/geomcore/build3d/buildassembly3d.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_tag.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/build3d/buildMCD.h"
#include "plugin/geomcore/build3d/buildannotations.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugphysprops.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/cdlklib/ugtemplate.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/assembly/memberpath.h"
#include "plugin/meta/m3d/part.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr char kTraceFile[] = "buildassembly3d";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// The description NX keeps of a part is at most this long.
constexpr int32_t kDescriptionLength = 131;

// The caller hands in its own __LINE__, so the message points at the failing step and not at this
// helper.
[[noreturn]] void Fail(const mzComStringC& message, unsigned line) {
    throw errorC(formatErrorText(message, __FILE__, line));
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& source, const mzComStringC& message,
          const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// Events fired here get zTR as their translator. DocAfterSave needs a different one and therefore
// calls fireDocumentEvent directly.
void Fire(const char* event, const mDocumentCreationOptionSettingsC& settings, metaTreePtrT node, tag_t part,
          unsigned line) {
    fireDocumentEvent(event, settings, node, part, &zTR, __FILE__, line);
}

// On means exactly 1: a missing setting reads 0 and is off, and so is a value such as 2.
bool On(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    return getIntSetting(settings, name) == 1;
}

// Closes the parts loaded since `before` that were never saved: a rerun then builds them anew
// instead of taking a half-built part for a finished one. Parts that were loaded before, and parts
// that have a file, stay.
void CloseUnsavedParts(const std::set<tag_t>& before) {
    for (tag_t part : loadedParts()) {
        if (before.count(part)) continue;
        char name[MAX_FSPEC_BUFSIZE] = {};
        // A part whose name cannot be asked stays open, since nothing tells whether it has a file.
        if (UF_PART_ask_part_name(part, name) != 0) continue;
        // With an error code, exists() answers false on a file system failure instead of throwing.
        // This runs while another exception is being handled, and that one has to reach the
        // caller.
        std::error_code error;
        if (name[0] && std::filesystem::exists(std::filesystem::path(name), error)) continue;
        TRACE(kTraceLevelInfo, mzComStringC("closing the unsaved part ") + mzComStringC::fromUtf8(name));
        UF_CALL(UF_PART_close(part, UF_PART_SCOPE_PART, 1));
    }
}

// The assembly's MEMBER children in order, found in one walk (counting up to each would cost the
// square of the list).
std::vector<m3dMemberC> MembersOf(const m3dAsmC& assembly) {
    std::vector<m3dMemberC> out;
    metaTreeApi* api = assembly.getNode() ? getMetaTreeApi() : nullptr;
    for (metaTreePtrT n = api ? meta_detail::firstChild(api, assembly.getNode()) : nullptr; n;
         n = meta_detail::nextSibling(api, n))
        if (isMemberNode(n)) out.emplace_back(n, 0);
    return out;
}

// A member without MAT gets a default-constructed matrix, so getMatrix is called just for members
// that have the child.
matrixC4x4<double> MemberMatrix(const m3dMemberC& member) {
    if (!member.hasChild("MAT")) return matrixC4x4<double>();
    return member.getMatrix();
}

// The part file each built member gave, by its MEMBER node: a member whose build gave none (no PART
// nor ASSEMBLY) has no entry, so that no later member's component lands on another member's file.
using MemberFilesT = std::map<metaTreePtrT, mzComStringC>;

// Every member in list order: negative ones inverted and left out, the others built through the
// reader; the files of the built members.
MemberFilesT BuildMembers(metaReaderC& reader, nxCreation3dS& build, const m3dAsmC& assembly,
                          bool simplified) {
    MemberFilesT files;
    for (const m3dMemberC& member : MembersOf(assembly)) {
        build.ping();
        UF_UNDO_mark_id_t mark = 0;
        // The mark brackets the work on one member. Deleting it at the end of the loop removes the
        // mark alone; the changes made since stay.
        UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark));
        m3dDocumentC document = member.getDocument();
        if (document.getNode()) document.setUnitBase(designUnitBase(document), true);
        // A negative member takes effect through the inversion of its part only. It is not
        // executed here, gives no file and gets no component later.
        if (isNegativeMember(member)) {
            member.getPart().swapBaseAndCut();
        } else if (document.getNode()) {
            // No component will carry the member's placement in this case, so the matrix is
            // applied to the member's geometry itself, before it is built.
            if (simplified)
                m3dGeomOpBaseC(document.getNode(), 0).transformChildren(MemberMatrix(member), mzComStringC());
            // Cleared for each member, because a build that sets no file would otherwise leave the
            // previous member's path here. A member that is an assembly fills it at the end of
            // meta3dComAsmC::execute.
            build.resultFile = mzComStringC();
            reader.exeNode(document.getNode(), nullptr, 0);
            if (!simplified && build.resultFile.length() > 0) files[member.getNode()] = build.resultFile;
        }
        UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
    }
    return files;
}

// NX allocates the handle text, so it has to be given back with UF_free once it is copied. A
// failure gives an empty text and no exception.
mzComStringC HandleOf(tag_t tag) {
    char* handle = nullptr;
    if (UF_CALL(UF_TAG_ask_handle_of_tag(tag, &handle)) != 0 || !handle) return mzComStringC();
    const mzComStringC text = mzComStringC::fromUtf8(handle);
    UF_free(handle);
    return text;
}

// One component per non-negative member, at the member's placement, with the member's keys and
// attributes.
void AddComponents(const m3dAsmC& assembly, NXOpen::BasePart* part, const MemberFilesT& files,
                   mDocumentCreationOptionSettingsC& settings) {
    for (const m3dMemberC& each : MembersOf(assembly)) {
        const mUGMemberC member(each.getNode(), 0);
        ugSaveLayerC layer(mzComStringC("component"), settings);
        if (isNegativeMember(member)) continue;
        // Both walks visit the same tree, so the address of the MEMBER node is a valid key for the
        // file that BuildMembers stored.
        const auto file = files.find(each.getNode());
        const mDocumentCreationOptionsC memberOptions = getCreationOptions(metaObjectC(member.getNode(), 0));
        const mzComStringC name = settingText(memberOptions.getSettings(), "DisplayName").trimmed();
        TRACE(kTraceLevelInfo, mzComStringC("Comp:") + name);
        const matrixC4x4<double> m = MemberMatrix(member);
        // The translation stands in elements 12 to 14 and the axes in rows of four: a member moved
        // by (100, 0, 50) has m[12] = 100 and m[14] = 50. The orientation takes the first three
        // elements of each of the first three rows and so skips 3, 7 and 11.
        const NXOpen::Point3d origin(m[12], m[13], m[14]);
        const NXOpen::Matrix3x3 orientation{m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        const mzComStringC path = file != files.end() ? file->second : mzComStringC();
        NXOpen::Assemblies::Component* component = nullptr;
        // Without a file there is nothing to add. The component then stays null and ends in the
        // same warning as an AddComponent call that returned none, and the loop goes on with the
        // other members.
        if (path.length() > 0) {
            NXOpen::PartLoadStatus* status = nullptr;
            component = part->ComponentAssembly()->AddComponent(Str2NXStr(path), "", Str2NXStr(name), origin,
                                                                orientation, -1, &status);
            if (status) status->Dispose();
        }
        if (!component) {
            Warn(TviaCadXchg::warnValueReplaced, mzComStringC("Geometry engine; Component '") + name + "'",
                 mzComStringC("No component was added for the part file '") + path + "'.",
                 __PRETTY_FUNCTION__, __LINE__);
            continue;
        }
        // The component's tag is that of the occurrence; the instance is the matching entry in the
        // parent part. The member keeps both tags, and the handle as well, because tags hold for
        // the current session only while a handle can be resolved again later.
        const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(component->Tag());
        member.setInstanceTag(instance);
        member.setInstanceHandle(HandleOf(instance));
        member.setOccurrenceTag(component->Tag());
        // The prototype of a component is the part it shows, so this gives the member's document
        // the tag of its loaded part.
        if (member.hasPart())
            mUGDocumentC(member.getPart().getNode(), 0).setPartTag(component->Prototype()->Tag());
        mapAttributes(memberOptions.getAttributeList(), instance);
    }
}

// The default reference set on every child of the root component; refusals are warnings.
void ApplyDefaultReferenceSet(NXOpen::Assemblies::Component* root,
                              mDocumentCreationOptionSettingsC& settings) {
    const mzComStringC name = getDefaultRefSet(settings).trimmed();
    if (name.length() == 0) return;
    NXOpen::NXString refset = Str2NXStr(name);
    // The names of the empty and the entire reference set are compared by text and then taken from
    // the component itself. Other names are passed on as configured.
    if (refset.str() == root->EmptyPartRefsetName().str())
        refset = root->EmptyPartRefsetName();
    else if (refset.str() == root->EntirePartRefsetName().str())
        refset = root->EntirePartRefsetName();
    auto* assembly = root->Prototype()->ComponentAssembly();
    // The error list belongs to the caller, so the unique_ptr frees it at the end. The loop
    // condition also covers a null list.
    const std::unique_ptr<NXOpen::ErrorList> errors(
        assembly->ReplaceReferenceSetInOwners(refset, root->GetChildren()));
    for (int i = 0; errors && i < errors->Length(); ++i) {
        const NXOpen::ErrorList::ErrorInfo info = errors->GetErrorInfo(i);
        const mzComStringC description = NXStr2Str(info.description);
        auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(info.errorObject);
        // A refusal by a component with children of its own is passed over in silence. Components
        // without children are named in the warning, and an error that names no component gets a
        // general one.
        if (component && !component->GetChildren().empty()) continue;
        if (component)
            Warn(TviaCadXchg::warnValueReplaced,
                 mzComStringC("Geometry engine; Component '") + NXStr2Str(component->DisplayName()) +
                     "'; Unable to set default Reference Set '" + name + "'",
                 description, __PRETTY_FUNCTION__, __LINE__);
        else
            Warn(TviaCadXchg::warnValueReplaced,
                 mzComStringC("Geometry engine; Unable to set default Reference Set '") + name + "'",
                 description, __PRETTY_FUNCTION__, __LINE__);
    }
}

// createAnnotationsForWorkPart builds in the work part, so this must be called while the assembly
// is the work part, as it is in BuildAssembly. Face sets are passed over here.
void CustomDimensions(const m3dAsmC& assembly, mDocumentCreationOptionSettingsC& settings) {
    TRACE(kTraceLevelInfo, "start dimensions");
    ugSaveLayerC layer(mzComStringC("dimensions"), settings);
    if (!assembly.hasChild("ANNOTATIONSETS")) return;
    const metaObjectC sets(assembly.getChild("ANNOTATIONSETS"), 0);
    const int32_t count = sets.getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        const metaObjectC set(sets.findChildByNumber(i), 0);
        if (set.isNamed("ANNOTATIONSETCUSTOMDIM"))
            createAnnotationsForWorkPart(m3dAnnotationSetCustomDimC(set.getNode(), 0));
    }
}

// Bit 0 of the mode switches the step on: modes 1 and 3 run it, 0 and 2 return at once. When the
// key parameters are missing, mode 1 reports a failed creation and adds the hint about mode 2;
// mode 3 gives the milder warning without the hint.
void PhysicalProperties(const m3dAsmC& assembly, tag_t part, mDocumentCreationOptionSettingsC& settings) {
    const int32_t mode = getIntSetting(settings, "PhysicalPropertiesMode");
    if ((mode & 1) == 0) return;
    const mDocumentAttrC attributes(assembly.getChild("ASMATTR"), 0);
    if (assertPhysicalProperties(part, attributes) != -1) return;
    const mzComStringC message(
        "Failed to assert physical properties due to missing key parameters.\nEither the "
        "mass or both volume and density must be provided for a successful assertion.");
    if (mode == 1)
        Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Attribute creation"),
             message +
                 "\nIf only the density is available, please select a different physical properties "
                 "assignment mode (set PhysicalPropertiesMode to '2' in the configuration file cadlink.cfg).",
             __PRETTY_FUNCTION__, __LINE__);
    else
        Warn(TviaCadXchg::warnValueReplaced, mzComStringC("Attribute creation"), message, __PRETTY_FUNCTION__,
             __LINE__);
}

// Steps of a new assembly from its members to the save.
void BuildAssembly(metaReaderC& reader, nxCreation3dS& build, metaTreePtrT asmNode,
                   const mzComStringC& filePath, const mzComStringC& templateName) {
    const m3dAsmC assembly(asmNode, 0);
    const mUGDocumentC document(asmNode, 0);
    const mDocumentCreationOptionsC options = getCreationOptions(metaObjectC(asmNode, 0));
    mDocumentCreationOptionSettingsC settings = options.getSettings();
    const bool simplified = On(settings, "simplifyAssemblies");

    m3dAsmC(asmNode, 0).setUnitBase(designUnitBase(assembly), false);

    tag_t part = 0;
    // Called at one of two places below. A `part` that is still 0 tells the second place that the
    // first was not taken.
    auto createPart = [&] {
        mzComStringC error;
        part = createPartFromTemplate(m3dDocumentC(asmNode, 0), templateName, filePath, error);
        if (!part) Fail(error, __LINE__);
        document.setPartTag(part);
    };
    if (simplified) {
        const mzComStringC folder = settingText(settings, "Tc_TargetFolder");
        if (isTCActive() && folder.length() > 0) {
            TRACE(kTraceLevelInfo, mzComStringC("Setting the teamcenter target folder to ") + folder);
            NXOpen::Session::GetSession()->PdmSession()->SetDefaultFolder(Str2NXStr(folder));
        }
        // The simplified part is created ahead of the members, because their geometry goes into it
        // and not into part files of their own. The target folder has to be set before this call
        // to apply to the new part.
        createPart();
    }

    const MemberFilesT files = BuildMembers(reader, build, assembly, simplified);
    // In the normal case the members come first: their files must be known before components can
    // refer to them.
    if (!part) createPart();
    announceToScriptingRoot(filePath);
    TRACE(kTraceLevelInfo, "in creation context");

    auto* nxPart = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(part));
    {
        // Components, joints and dimensions are created in the work part, so the new part has to
        // be that from here on. The switch and the layer object live until the end of this block.
        workPartSwitchC workPart(part);
        createLayerCategory(settings);
        ugSaveLayerC layer(mzComStringC("default"), settings);
        Fire("DocBeforeCreate", settings, asmNode, part, __LINE__);
        if (simplified) {
            createFeatureGroups(part, settings, 0);
        } else {
            resetWorkPartWcs();
            AddComponents(assembly, nxPart, files, settings);
            NXOpen::Assemblies::Component* root = nxPart->ComponentAssembly()->RootComponent();
            // NX has no root component for a part without components, as when none of the members
            // gave a file. Reference sets, mechatronics objects and mates are then skipped, while
            // dimensions are still made.
            if (root) {
                ApplyDefaultReferenceSet(root, settings);
                if (On(settings, "EnableMCD")) {
                    TRACE(kTraceLevelInfo, "start MCD");
                    ugSaveLayerC jointsLayer(mzComStringC("joints"), settings);
                    // The rigid bodies come first, because the joints made from the mates connect
                    // them.
                    createRigidBodiesFromAsmComponents(nxPart->ComponentAssembly(),
                                                       On(settings, "CreateMCDContainers"));
                    createMCDObjectsFromMates(assembly);
                }
                if (On(settings, "UseAsmMates")) {
                    TRACE(kTraceLevelInfo, "start mates");
                    ugSaveLayerC matesLayer(mzComStringC("mates"), settings);
                    // The MATES node goes through the reader like a member does, and it comes
                    // after AddComponents because mates need the components in place. It is
                    // independent of EnableMCD, which makes its joints from the mates of the same
                    // assembly.
                    reader.exeNode(assembly.getChild("MATES"), nullptr, 0);
                }
            }
            if (On(settings, "CreateDimensions")) CustomDimensions(assembly, settings);
        }
    }

    mapAttributes(options.getAttributeList(), part);
    const mzComStringC description = settingText(settings, "FileDescription").left(kDescriptionLength);
    UF_CALL(UF_PART_set_description(part, description.toUtf8().c_str()));
    ugPartAttrC identity = ugPartAttrC::create();
    // Stores the document's MIDENT in the part; a document without one stores an empty text.
    identity.setMIdent(getMIdent(metaObjectC(asmNode, 0)));
    setTviaAttr(part, identity);
    PhysicalProperties(assembly, part, settings);

    setLayerStatus(settings);
    Fire("DocAfterCreate", settings, asmNode, part, __LINE__);
    // The display is released for the regeneration and the fit, so that the part is saved with an
    // up-to-date view. It is suppressed again after the save.
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    UF_CALL(UF_DISP_regenerate_display());
    applyDocDisplayPlacement(assembly);
    UF_CALL(UF_VIEW_fit_view(0, 1.0));

    Fire("DocBeforeSave", settings, asmNode, part, __LINE__);
    Fire("DocOnSave", settings, asmNode, part, __LINE__);
    // Tested after DocBeforeSave and DocOnSave, so a change made by their handlers is saved too.
    // An unmodified part is not written and its children are not closed, yet DocAfterSave still
    // fires.
    if (UF_PART_is_modified(part) == 1) {
        tag_t view = 0;
        UF_CALL(UF_VIEW_ask_work_view(&view));
        UF_CALL(UF_DISP_regenerate_view(view));
        const int status = savePart(options);
        if (status != 0) {
            // The German text is the key for the translation, so the path is put in for %1
            // afterwards; with the path inside, the key would not be found.
            mzComStringC text = zTR("Fehler beim Speichern der Datei: %1");
            text.replace(mzComStringC("%1"), workPartPath());
            Fail(text + ": " + ugFailMessage(status), __LINE__);
        }
        // Reached only after a successful save, since Fail throws.
        closeAllChildren(part);
    }
    UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
    fireDocumentEvent("DocAfterSave", settings, asmNode, part, &TviaCadComm::translateVorOruText, __FILE__,
                      __LINE__);
}

} // namespace

// Tags are unsigned but the node holds signed integers: a tag above 2147483647 is stored as a
// negative number, and the cast here restores it. A member without the child gives 0, the null tag
// of NX.
unsigned int mUGMemberC::getInstanceTag() const {
    return hasChild("IT") ? static_cast<unsigned int>(metaObjIntC(getChild("IT"), 0).getValue()) : 0;
}
unsigned int mUGMemberC::getOccurrenceTag() const {
    return hasChild("OT") ? static_cast<unsigned int>(metaObjIntC(getChild("OT"), 0).getValue()) : 0;
}
// Read from the child OH, the same one that setInstanceHandle writes; a member without it gives an
// empty text.
mzComStringC mUGMemberC::getInstanceHandle() const {
    return hasChild("OH") ? metaObjStrC(getChild("OH"), 0).getValue() : mzComStringC();
}
void mUGMemberC::setInstanceTag(unsigned int tag) const {
    metaObjIntC(getChild("IT"), 0).setValue(static_cast<int32_t>(tag));
}
void mUGMemberC::setOccurrenceTag(unsigned int tag) const {
    metaObjIntC(getChild("OT"), 0).setValue(static_cast<int32_t>(tag));
}
void mUGMemberC::setInstanceHandle(const mzComStringC& handle) const {
    metaObjStrC(getChild("OH"), 0).setValue(handle);
}

// The type is trimmed and put in upper case first, so " neg " counts as negative. A member without
// a part, or with a part that has no MTYP, does not. BuildMembers and AddComponents both ask here,
// which keeps them in step on the members left out.
bool isNegativeMember(const m3dMemberC& member) {
    if (!member.hasPart()) return false;
    const m3dPartC part = member.getPart();
    if (!part.hasChild("MTYP")) return false;
    int32_t ok = 0;
    return part.getModelType(&ok).trimmed().toUpper() == mzComStringC("NEG");
}

mzComStringC getMIdent(const metaObjectC& node) {
    return node.hasChild("MIDENT") ? metaObjStrC(node.getChild("MIDENT"), 0).getValue() : mzComStringC();
}

int32_t getIntSetting(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    return settingInt(settings, name, 0);
}

// Runs for the top assembly and again for each assembly among the members. At the end the document
// holds the part's tag and resultFile its path, whether the part was built now or was there
// already.
void meta3dComAsmC::execute(metaReaderC& reader, metaTreePtrT node, void*) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] {
        nxCreation3dS& build = buildOptionsOf(reader);
        const metaTreePtrT asmNode = commandNodeOf(node);
        if (!asmNode) return;
        const mUGDocumentC document(asmNode, 0);
        mDocumentCreationOptionSettingsC settings = getCreationOptions(metaObjectC(asmNode, 0)).getSettings();

        mzComStringC templateName = expandEnvironment(settingText(settings, "TemplateName")).trimmed();
        mzComStringC fileName = settingText(settings, "FileName");
        const mzComStringC pool = expandEnvironment(settingText(settings, "poolpath")).trimmed();
        const bool tc = isTCActive() != 0;
        // With Teamcenter active, the file and template names are used as they stand and no pool
        // folder is put in front. Otherwise both are turned into file system names first.
        if (!tc) {
            fileName = targetPartName(fileName);
            if (templateName.length() > 0) templateName = normalisePath(templateName);
        }
        TRACE(kTraceLevelInfo,
              mzComStringC("template=") + templateName + " file=" + fileName + " pool=" + pool);
        // A name of a single character is refused along with an empty one.
        if (fileName.length() < 2) Fail(TviaCadComm::translateVorOruText("Dateiname ist leer"), __LINE__);

        mzComStringC filePath = fileName;
        if (!tc) {
            if (pool.length() > 0) {
                std::error_code error;
                // An existing folder is no error here, and the error code keeps a failure from
                // throwing.
                std::filesystem::create_directories(std::filesystem::path(pool.toUtf8()), error);
            }
            filePath = joinPath(pool, fileName);
        }

        tag_t opened = 0;
        // A negative result is a failure, 0 asks for the part to be built, and a positive one
        // skips the build.
        const int result = condOpenPart(filePath, settingText(settings, "DocOnOpen"), asmNode, opened);
        if (result < 0)
            Fail(TviaCadComm::translateResourceText(mzComStringC("Msg_offline_003")) + " '" + filePath + "'",
                 __LINE__);
        if (result == 0) {
            // Taken before the build, so that the cleanup spares parts that were loaded earlier,
            // such as those of an enclosing assembly. When a nested assembly fails, its own
            // cleanup runs first and the rethrow then lets the enclosing one clean up in turn.
            const std::set<tag_t> before = loadedParts();
            try {
                BuildAssembly(reader, build, asmNode, filePath, templateName);
            } catch (...) {
                CloseUnsavedParts(before);
                throw;
            }
        }

        // Asked by path, so it serves a part that was opened as well as one just built. NX returns
        // the null tag when no loaded part has this name.
        document.setPartTag(UF_PART_ask_part_tag(filePath.toUtf8().c_str()));
        // Set last, because the members have written their own files to it in the meantime. An
        // enclosing assembly reads it as the file of this member.
        build.resultFile = filePath;
    });
}
