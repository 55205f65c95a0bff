/*
 * Turns the node of a 3D part document into an open NX part and records its tag and name. The
 * command first settles template, name and folder, then looks for an existing part. Only when
 * there is none, or a requested alternate representation is still missing, does it run the long
 * build, which creates the part, has the reader run the item nodes into a shared context, adds
 * names, colour, material and attributes, and then saves. The context carries the active part tag
 * through these steps, and a small state record carries the master part as far as the Teamcenter
 * check-in. The order matters throughout: geometry comes before naming, naming before parameter
 * removal, material before physical properties, and saving before check-in.
 */
#include "plugin/geomcore/build3d/build3dpart.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/build3d/buildMCD.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugfacenames.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugphysprops.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtemplate.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/part.h"
#include "plugin/meta/parametric/paramclassify.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr char kTraceFile[] = "build3dpart";

// The item tags that stay as they are; every other item is resolved into these first.
constexpr const char* kKeptItems[] = {"SKETCH", "PLANE",    "BASE",    "CUT",  "FEATPATTERN",
                                      "SWEEP",  "DRILLING", "HISTORY", "BLEND"};

// Grams per cubic centimetre in kilograms per cubic metre.
constexpr double kDensityScale = 1000;
// A mass at or below this counts as not given, so the "0" that stands in for a missing
// VLTMASSEXACT leads to the density branch.
constexpr double kMassEpsilon = 1e-12;

NXOpen::PartCollection* Parts() {
    return NXOpen::Session::GetSession()->Parts();
}

// The caller passes its own line, because __LINE__ in here would name this helper for every
// failure. Does not return, so code after a call may rely on the condition that was tested.
[[noreturn]] void Fail(const mzComStringC& message, unsigned line) {
    throw errorC(formatErrorText(message, __FILE__, line));
}

// Reports a problem and lets the build go on, where Fail ends it. Function and line come from the
// caller, so that the warning points to the place that found the problem.
void Warn(TviaCadXchg::warnLevel level, const mzComStringC& source, const mzComStringC& message,
          const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// Name of a loaded part as NX reports it, without trailing blanks. The result is used as a lookup
// key for the part, so it is not shortened to the leaf name.
mzComStringC PartName(tag_t part) {
    char name[257] = {};
    UF_CALL(UF_PART_ask_part_name(part, name));
    return trimRight(mzComStringC::fromUtf8(name));
}

// Fires the document event of the setting; a false answer stops the command.
void Fire(const char* event, const mDocumentCreationOptionSettingsC& settings, metaTreePtrT partNode,
          tag_t part, unsigned line) {
    fireDocumentEvent(event, settings, partNode, part, &zTR, __FILE__, line);
}

// A density in kilograms per cubic metre in the units NX sets bodies' densities in: kilograms per
// cubic millimetre, or pounds per cubic inch in an inch part.
double InPartUnits(tag_t part, double density) {
    int units = UF_PART_METRIC;
    UF_CALL(UF_PART_ask_units(part, &units));
    // 7850 kg/m³ becomes 7.85e-6 kg/mm³ here, as one cubic metre holds 1e9 cubic millimetres.
    if (units == UF_PART_METRIC) return density * 1e-9;
    constexpr double kInch = 0.0254, kPound = 0.45359237;
    // The same 7850 kg/m³ gives 7850 * 0.0254³ / 0.45359237, about 0.2836 pounds per cubic inch.
    return density * kInch * kInch * kInch / kPound;
}

// The document's RGBCOLOR; (-1, -1, -1) without one.
vectorC3d<double> PartColour(const m3dPartC& document) {
    if (!document.hasChild("RGBCOLOR")) return {-1, -1, -1};
    return metaObjPoint3dC(document.getChild("RGBCOLOR"), 0).getValue();
}

// MATTRANSPARENCY of the document's MATERIAL; 0 without one.
double PartTranslucency(const m3dPartC& document) {
    if (!document.hasChild("MATERIAL")) return 0;
    const metaObjectC material(document.getChild("MATERIAL"), 0);
    if (!material.hasChild("MATTRANSPARENCY")) return 0;
    return metaObjDoubleC(material.getChild("MATTRANSPARENCY"), 0).getValue();
}

// What the check-in has to know about the master part. masterResult is the answer of condOpenPart
// and stays 0 when the build created the master itself; a master of 0 means that none is known
// yet.
struct partStateS {
    int masterResult = 0;
    tag_t master = 0;
};

// Physical properties from the catalog's "vlt" classification.
void PhysicalProperties(ugPartC& context, const m3dPartC& document,
                        const mDocumentCreationOptionSettingsC& settings, const mDocClassifyInfoC& vlt,
                        int materialResult) {
    // Without a VLTPHYPROP entry in the classification neither mode does anything, whatever the
    // setting says.
    const mDocClassifyIdInfoC entry = getDocClassifyIdInfo(vlt, mzComStringC("VLTPHYPROP"), 0);
    if (!entry.isIdInfo()) return;
    // A bit field: 1 asserts the properties from the part attributes, 2 sets body densities from
    // the catalog, 3 does both in that order, and 0, the default, does nothing.
    const int32_t mode = settingInt(settings, "PhysicalPropertiesMode", 0);
    if (mode & 1) {
        if (assertPhysicalProperties(context.ugActivePart, document.getPartAttributes()) == -1) {
            NXOpen::Part* work = Parts()->Work();
            // The work part may be null, in which case the source text is left with an empty name
            // between the quotes.
            const mzComStringC source = mzComStringC("Attribute creation; document '") +
                                        (work ? NXStr2Str(work->Leaf()) : mzComStringC()) + "'";
            mzComStringC message("Failed to assert physical properties due to missing key "
                                 "parameters.\nEither the mass or both "
                                 "volume and density must be provided for a successful assertion.");
            // With mode 1 alone nothing else supplies the properties, so the warning is a failed
            // creation and names the other mode. With mode 3 the density step below still follows,
            // so the milder level is used.
            if (mode == 1)
                Warn(TviaCadXchg::warnCreationFailed, source,
                     message + "\nIf only the density is available, please select a different physical "
                               "properties assignment mode (set PhysicalPropertiesMode to '2' in the "
                               "configuration file cadlink.cfg).",
                     __PRETTY_FUNCTION__, __LINE__);
            else
                Warn(TviaCadXchg::warnValueReplaced, source, message, __PRETTY_FUNCTION__, __LINE__);
        }
    }
    if (mode & 2) {
        const double mass =
            getDocClassifyVarValue(entry, mzComStringC("VLTMASSEXACT"), mzComStringC("0")).toDouble();
        // The catalog value is in grams per cubic centimetre: 7.85 becomes 7850 kg/m³.
        const double density =
            getDocClassifyVarValue(entry, mzComStringC("VLTDENSITY"), mzComStringC("0")).toDouble() *
            kDensityScale;
        // A given mass wins over the catalog density and over an assigned material. The density is
        // chosen so that the modelled volume yields that mass: 7.85 kg in 0.001 m³ gives 7850
        // kg/m³.
        if (mass > kMassEpsilon) {
            const double volume = context.calculateVolume(UF_MODL_kilograms_m, density);
            // A part without solid volume would get an infinite density.
            if (volume > 0)
                context.setBodiesDensity(InPartUnits(context.ugActivePart, mass / volume));
            else
                Warn(TviaCadXchg::warnValueReplaced,
                     mzComStringC("Geometry engine; part '") + partDocumentName(context) + "'",
                     mzComStringC("The part has no volume: the density of its mass is not set."),
                     __PRETTY_FUNCTION__, __LINE__);
        } else if (materialResult == 0) {
            // The catalog density applies only when setMaterial assigned nothing, so it does not
            // replace the density of a material that was found.
            context.setBodiesDensity(InPartUnits(context.ugActivePart, density));
        }
    }
}

// Checks the work part (as the locking policy asks) and the master part in; a master part that
// the build loaded is closed when it has no unsaved changes.
void CheckIn(const partStateS& state) {
    NXOpen::BasePart* work = Parts()->BaseWork();
    char* policyText = nullptr;
    UF_CALL(UF_get_customer_default("UGMGR_LockingPolicy", 0, &policyText));
    // Lower case makes the comparisons below independent of how the policy is written, and a null
    // answer becomes an empty policy that matches neither name. The text is copied before UF_free
    // releases it.
    const mzComStringC policy = mzComStringC::fromUtf8(policyText ? policyText : "").toLower();
    UF_free(policyText);
    std::vector<NXOpen::BasePart*> parts;
    if (work && (policy == mzComStringC("manualplusplus") || policy == mzComStringC("autocheckinclose")))
        parts.push_back(work);
    auto* master =
        state.master ? dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(state.master)) : nullptr;
    // When master and work part are the same object, it is not added here, so it is never listed
    // twice. It is then checked in only if the policy put it in the list.
    if (master && master != work) parts.push_back(master);
    if (!parts.empty() && work && work->PDMPart())
        delete work->PDMPart()->CheckinParts(parts, NXOpen::PDM::CheckinInput(true, true, false));
    // A master that is also the work part must stay open, since the caller goes on using it. An
    // open result of 2 or more also keeps the master loaded; 1, or 0 for one created by the build,
    // lets it be closed.
    if (!master || master == work || state.masterResult >= 2) return;
    if (master->IsModified()) {
        Warn(TviaCadXchg::warnValueReplaced, mzComStringC("Teamcenter integration"),
             mzComStringC("The part '") + NXStr2Str(master->FullPath()) +
                 "' has unsaved changes and stays loaded.",
             __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    // Closes the master with its component tree, but leaves modified parts of that tree loaded, so
    // their changes are not dropped.
    master->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedDontCloseModified,
                  nullptr);
}

// The part's bodies lose their parameters, then the construction objects the features recorded go.
void RemoveParameters(ugPartC& context) {
    // The UF call takes a list rather than an array. The list is owned here and must be deleted
    // after use; deleting it frees only the list, not the bodies.
    uf_list_p_t bodies = nullptr;
    UF_CALL(UF_MODL_create_list(&bodies));
    for (const unsigned int body : getAllBodiesfromPart(context.ugActivePart))
        UF_CALL(UF_MODL_put_list_item(bodies, body));
    UF_CALL(UF_MODL_delete_body_parms(bodies));
    UF_CALL(UF_MODL_delete_list(&bodies));
    removeParams(context.paramsToRemove);
}

// Builds the part from its context up to the save; the part's name comes back as NX reports it.
mzComStringC BuildPart(metaReaderC& reader, nxCreation3dS& build, metaTreePtrT partNode,
                       mzComStringC partName, const mzComStringC& templateName, bool altRepRequested,
                       partStateS& state) {
    const m3dPartC document(partNode, 0);
    const mDocumentCreationOptionsC options = getCreationOptions(metaObjectC(partNode, 0));
    mDocumentCreationOptionSettingsC settings = options.getSettings();
    const bool simplify = settingFlag(settings, "simplifyAssemblies");

    ugPartC context(partNode, 0);
    context.templateText = templateName;
    // Set before any item is run, so that the lengths the commands read from this node are already
    // based on the part's design unit.
    m3dPartC(partNode, 0).setUnitBase(designUnitBase(document), true);

    // With simplifyAssemblies no part is created: the build adds to the current work part, or to
    // the part named in resultFile when there is no work part. This path also skips the save and
    // the check-in at the end.
    if (simplify) {
        const tag_t work = UF_ASSEM_ask_work_part();
        if (work) build.resultFile = PartName(work);
        context.ugActivePart = UF_PART_ask_part_tag(build.resultFile.toUtf8().c_str());
    } else {
        // The display stays suppressed while the geometry is made and is released only after
        // DocAfterCreate.
        UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
        mzComStringC error;
        context.ugActivePart =
            createPartFromTemplate(m3dDocumentC(partNode, 0), templateName, partName, error);
        if (!context.ugActivePart) Fail(error, __LINE__);
        // Must be read before the next line fills in state.master, or the test for a second part
        // below could never succeed.
        const bool hadMaster = state.master != 0;
        if (!hadMaster) state.master = context.ugActivePart;
        // Applies when an alternate representation is wanted and no master existed. The first part
        // then stays in state.master, and with the setting at 0 a second creation supplies the
        // part that takes the geometry. With the default of 1 the geometry goes into the first
        // part.
        if (isTCActive() && altRepRequested && !hadMaster &&
            settingInt(settings, "TC_CreateGeometryInAltRepMasterPart", 1) == 0) {
            context.ugActivePart =
                createPartFromTemplate(m3dDocumentC(partNode, 0), templateName, partName, error);
            if (!context.ugActivePart) Fail(error, __LINE__);
        }
    }

    // NX may report another name than the one requested. From here on its own name counts, and it
    // is what the caller uses to find the part again.
    partName = PartName(context.ugActivePart);
    announceToScriptingRoot(partName);
    workPartSwitchC workPart(context.ugActivePart);

    Fire("DocBeforeCreate", settings, partNode, context.ugActivePart, __LINE__);
    createLayerCategory(settings);
    // Held in an optional so that it can be ended before the function returns, ahead of the final
    // layer status.
    std::optional<ugSaveLayerC> layer(std::in_place, mzComStringC("default"), settings);
    tag_t templateFeature = 0;
    // Remembers the last feature the template brought along, before any item adds its own.
    // createFeatureGroups gets it at the end as the boundary between template features and built
    // ones.
    UF_CALL(UF_MODL_ask_current_feature(context.ugActivePart, &templateFeature));

    pageMemC<mzComStringC> kept;
    for (const char* tag : kKeptItems)
        kept.push(mzComStringC(tag));
    // Has to run before the reader does, as the reader is given the resolved item list. Items with
    // the kept tags go to their commands unresolved.
    document.getItems().resolveItems(1, kept);
    // The context travels as the data pointer, which is how the node commands reach the active
    // part and record objects for the later parameter removal.
    reader.exeNode(document.getItems().getNode(), &context, 0);
    resetWorkPartWcs();

    const m3dConnectionsC connections = document.getConnections();
    meta3dComPartC::createConnectionPoints(connections, settings);
    meta3dComPartC::createFittingPortsFromConnectionPoints(connections, settings, document);

    // Naming faces and edges takes precedence: when both settings are on, the faces-only variant
    // is not run as well.
    if (settingFlag(settings, "createNamedFacesAndEdges")) {
        createFaceAndEdgeNames(
            dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(context.ugActivePart)));
    } else if (settingFlag(settings, "createNamedFaces")) {
        tag_t part = context.ugActivePart;
        createFaceNames(part);
    }
    // Comes after naming and before colouring, and it clears the features on which createLOD would
    // depend further down.
    if (settingFlag(settings, "removeParameters")) RemoveParameters(context);

    meta3dComPartC::setPartColorAndTranslucency(context.ugActivePart, PartColour(document),
                                                PartTranslucency(document),
                                                settingInt(settings, "UseDefaultColors", 1) == 1);

    if (document.hasChild("ANNOTATIONSETS")) reader.exeNode(document.getChild("ANNOTATIONSETS"), &context, 0);

    const mzComStringC material = settingText(settings, "material");
    // A result of 0 means no material was assigned. It leads to a warning only if a name was
    // configured, and it is passed on to PhysicalProperties, where it allows the catalog density.
    const int materialResult = context.setMaterial(material);
    if (materialResult == 0 && material.length() > 0) {
        mzComStringC message(
            "Could not auto-select material \"%1\" for part \"%2\". Please assign the material "
            "manually.");
        message.replace(mzComStringC("%1"), material);
        message.replace(mzComStringC("%2"), document.getNameValue());
        Warn(TviaCadXchg::warnSecondaryFailure,
             mzComStringC("Geometry engine; part '") + partDocumentName(context) + "'", message,
             __PRETTY_FUNCTION__, __LINE__);
    }

    const mDocClassifyListC classes = mDocClassifyListC::fromClassificationInfo(
        document.getPartAttributes().findChild("CLASSIFICATIONINFO"));
    const mDocClassifyInfoC vlt = classes.findByName(mzComStringC("vlt"));
    if (vlt.getNode()) PhysicalProperties(context, document, settings, vlt, materialResult);
    if (settingInt(settings, "EnableMCD", 0) == 1) {
        // Lives only for this block, so the joints layer applies to the MCD objects and not to
        // what follows.
        ugSaveLayerC jointsLayer(mzComStringC("joints"), settings);
        createMCDObjectsFromClassification(document, vlt);
    }

    auto* nxPart = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(context.ugActivePart));
    nxRefSetC(nxPart).createRefSets(settings);
    // Detail levels are made from the features, which a part without parameters no longer has.
    if (settingFlag(settings, "createLOD") && !settingFlag(settings, "removeParameters"))
        context.createDetailLevels(settingText(settings, "LOD_REFSET_HI"),
                                   settingText(settings, "LOD_REFSET_MED"),
                                   settingText(settings, "LOD_REFSET_LO"));

    build.ping();
    mapAttributes(options.getAttributeList(), context.ugActivePart);
    // Cut to kPartDescriptionLength first, so that a long FileDescription is shortened instead of
    // being handed to NX in full.
    const mzComStringC description = settingText(settings, "FileDescription").left(kPartDescriptionLength);
    UF_CALL(UF_PART_set_description(context.ugActivePart, description.toUtf8().c_str()));
    if (settingInt(settings, "nosection", 0) == 1) setSectionAttribute(true, context.ugActivePart);
    ugPartAttrC identity = ugPartAttrC::create();
    identity.setMIdent(metaObjStrC(document.getChild("MIDENT"), 0).getValue());
    setTviaAttr(context.ugActivePart, identity);

    // Ends the default save layer first; otherwise its end at function exit would come after
    // setLayerStatus and could disturb the status set there.
    layer.reset();
    setLayerStatus(settings);

    Fire("DocAfterCreate", settings, partNode, context.ugActivePart, __LINE__);
    // View fitting and regeneration need a live display, so it is released before them and, for a
    // saved part, suppressed again after the check-in.
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    UF_CALL(UF_DISP_regenerate_display());
    applyDocDisplayPlacement(document);
    UF_CALL(UF_VIEW_fit_view(0, 1.0));
    tag_t view = 0;
    UF_CALL(UF_VIEW_ask_work_view(&view));
    UF_CALL(UF_DISP_regenerate_view(view));

    if (!simplify) {
        createFeatureGroups(context.ugActivePart, settings, templateFeature);
        Fire("DocBeforeSave", settings, partNode, context.ugActivePart, __LINE__);
        Fire("DocOnSave", settings, partNode, context.ugActivePart, __LINE__);
        // Tested after both save events, because a handler may have saved the part itself; an
        // unmodified part is not saved again.
        if (UF_PART_is_modified(context.ugActivePart) == 1) {
            const int status = savePart(options);
            if (status != 0) {
                mzComStringC text = zTR("Fehler beim Speichern der Datei: %1");
                text.replace(mzComStringC("%1"), workPartPath());
                Fail(text + ": " + ugFailMessage(status), __LINE__);
            }
        }
        // Check-in follows the save, so that Teamcenter receives the finished state. It may close
        // the master, but not the work part.
        if (isTCActive()) CheckIn(state);
        UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
        Fire("DocAfterSave", settings, partNode, context.ugActivePart, __LINE__);
    }
    return partName;
}

} // namespace

// Opens or builds the part of one document node. A part that already exists is reused as it is,
// without running its items; a negative open result ends the command, and 0 starts a build. A
// missing node is silently skipped.
void meta3dComPartC::execute(metaReaderC& reader, metaTreePtrT node, void*) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "execute(reader,node,data)"};
    traceRoutine(site, [&] {
        nxCreation3dS& build = buildOptionsOf(reader);
        const metaTreePtrT partNode = commandNodeOf(node);
        if (!partNode) return;
        const mUGDocumentC document(partNode, 0);
        mDocumentCreationOptionSettingsC settings =
            getCreationOptions(metaObjectC(partNode, 0)).getSettings();

        mzComStringC templateName = expandEnvironment(settingText(settings, "TemplateName")).trimmed();
        mzComStringC partName = settingText(settings, "FileName");
        const bool tc = isTCActive() != 0;
        if (!tc) partName = targetPartName(partName);
        const mzComStringC pool = expandEnvironment(settingText(settings, "poolpath"));
        // Tested before the pool folder is put in front, since a joined path would be long enough
        // even with an empty file name.
        if (partName.length() < 2)
            Fail(TviaCadComm::translateResourceText(mzComStringC("Msg_offline_005")), __LINE__);
        if (!tc) {
            if (pool.length() > 0) {
                // The overload with an error code does not throw, so a folder that cannot be made
                // does not end the command at this point.
                std::error_code error;
                std::filesystem::create_directories(std::filesystem::path(pool.toUtf8()), error);
            }
            partName = joinPath(pool, partName);
            if (templateName.length() > 0) templateName = normalisePath(templateName);
        }

        const mzComStringC onOpen = settingText(settings, "DocOnOpen");
        partStateS state;
        // Needs all three: Teamcenter active, the option switched on and a name for the
        // representation. From here the flag means "still to be built" and is cleared once an
        // existing one is opened.
        bool altRepRequested = tc && settingInt(settings, "TC_useItemAltRep", 0) > 0 &&
                               settingText(settings, "TC_ItemAltRepName").length() > 0;
        if (altRepRequested) {
            char cli[UF_UGMGR_ENCODED_BUFSIZE] = {};
            UF_CALL(UF_UGMGR_convert_file_name_to_cli(partName.toUtf8().c_str(), cli));
            // Appends the representation to the command line form of the part name: "@DB/4711/A"
            // with the name "X" gives "@DB/4711/A/altrep/X".
            const mzComStringC altName =
                mzComStringC::fromUtf8(cli) + "/altrep/" + settingText(settings, "TC_ItemAltRepName");
            tag_t opened = 0;
            const int result = condOpenPart(altName, onOpen, partNode, opened);
            // Any other result leaves the flag set and partName on the master, so the open below
            // looks for the master and the build then makes the representation.
            if (result >= 1) {
                state.masterResult = result;
                state.master = opened;
                partName = altName;
                altRepRequested = false;
            }
        }

        tag_t opened = 0;
        const int result = condOpenPart(partName, onOpen, partNode, opened);
        if (result < 0)
            Fail(TviaCadComm::translateResourceText(mzComStringC("Msg_offline_003")) + " '" + partName + "'",
                 __LINE__);
        // A positive result with the flag still set means the master exists but its representation
        // does not. The opened part is recorded as master, so BuildPart creates just one part and
        // does not take that one for the master.
        if (result == 0 || altRepRequested) {
            if (result > 0) {
                state.masterResult = result;
                state.master = opened;
            }
            partName = BuildPart(reader, build, partNode, partName, templateName, altRepRequested, state);
        }

        try {
            // FindObject throws when no loaded part has this name. That becomes a warning, so the
            // document is left without a new tag while the result file is still reported.
            document.setPartTag(Parts()->FindObject(Str2NXStr(partName))->Tag());
        } catch (const NXOpen::NXException& e) {
            Warn(TviaCadXchg::warnFailure, mzComStringC("Geometry engine"),
                 mzComStringC("'") + partName + "':" + mzComStringC::fromUtf8(e.Message()),
                 __PRETTY_FUNCTION__, __LINE__);
        }
        build.resultFile = partName;
    });
}
