/*
 * Builds an NX part family from a parametric document and saves it as a part file. Both entry
 * points go through Guarded, which runs Build and, on failure, turns the display back on and
 * settles which exception types get out. Build works out the part's name, returns early when a
 * family template of that name already exists, and otherwise makes a part from the template file,
 * has BuildFamily fill it, and saves it between the document events. The creation options must be
 * set up before Build reads them, either by Build itself or by the caller of CreatePrepared.
 */
#include "plugin/geomcore/parametric/buildnxparam.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtemplate.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/parametric/buildparametricfeatures.h"
#include "plugin/meta/parametric/paramdocument.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using NXOpen::PartFamily::FamilyAttribute;
using NXOpen::PartFamily::InstanceDefinition;
using NXOpen::PartFamily::MemberIdentifier;
using NXOpen::PartFamily::TemplateManager;

constexpr char kTraceFile[] = "buildnxparam";
// Column types by number: kIdentifierColumn is used to look up the two key columns, kFeatureColumn
// marks the YES/NO columns, and kExpressionColumn those whose empty cells may get a default
// number.
constexpr auto kIdentifierColumn = static_cast<FamilyAttribute::AttrType>(7);
constexpr int kFeatureColumn = 12, kExpressionColumn = 9;

// __FILE__ names this source in every text, so callers hand over only their own __LINE__.
[[noreturn]] void Fail(const mzComStringC& message, unsigned line) {
    throw errorC(formatErrorText(message, __FILE__, line));
}

mzComStringC WorkPartPath() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    return work ? NXStr2Str(work->FullPath()) : mzComStringC();
}

// The attribute TYPE's directive for mapAttribute.
mzComStringC Directive(int32_t type) {
    // The first test that matches wins; a type that fits none of the three gives an empty
    // directive.
    if (m3dParamAttributeC::isDoubleType(type)) return mzComStringC("type.double");
    if (m3dParamAttributeC::isIntegerType(type)) return mzComStringC("type.integer");
    if (m3dParamAttributeC::isBooleanType(type)) return mzComStringC("type.boolean");
    return mzComStringC();
}

void Fire(const char* event, const mDocumentCreationOptionSettingsC& settings, metaTreePtrT node,
          bool withFile, unsigned line) {
    // The script's answer counts: false stops the build, as a script that could not run does.
    const mzComStringC code = settingText(settings, event);
    mzComVariantC answer;
    mzComPtrT<mzIException> raised;
    const bool ran = TviaCadXchg::executeCallback(code, node, mzIDispatchC(), answer,
                                                  mzComVariantC(static_cast<mzIUnknown*>(nullptr)), raised);
    // Starts as true, so a script whose answer cannot be read as a boolean lets the build go on;
    // only a readable false stops it.
    bool value = true;
    if (ran && (answer.getBool(value) != mzStatusOk || value)) return;
    // An exception the script raised goes out unchanged and takes precedence over the stop texts
    // below, which cover a false answer and a run that failed without raising.
    if (!ran && raised) throw raised;
    if (!withFile) throw errorC(mzComStringC("Stop in ") + event);
    mzComStringC text = zTR((std::string("Stop in ") + event + ". Datei: %1").c_str());
    text.replace(mzComStringC("%1"), WorkPartPath());
    Fail(text, line);
}

// The manager's identifier of a member: both key columns hold the instance's NAME.
std::unique_ptr<MemberIdentifier>
Identifier(TemplateManager* manager, const std::vector<FamilyAttribute*>& keys, const mzComStringC& name) {
    // The values are matched to the key columns by position, so their number must equal that of
    // keys: NAME "M8" gives {"M8", "M8"}. The caller owns the identifier.
    const NXOpen::NXString value = Str2NXStr(name);
    return std::unique_ptr<MemberIdentifier>(manager->CreateMemberIdentifier(keys, {value, value}, ""));
}

// "100" fills only number columns: a point or vector expression could not take it, and the member
// could not be applied.
bool IsNumber(NXOpen::Part* part, const NXOpen::NXString& expression) {
    // FindObject throws for a name that is no expression; that counts as "not a number", and the
    // cell stays as it is.
    try {
        return part->Expressions()->FindObject(expression)->Type().str() == "Number";
    } catch (const NXOpen::NXException&) {
        return false;
    }
}

// Tells a document that wants no features, whose part may stay without bodies, from one whose
// features all came to nothing.
bool AsksForFeatures(const m3dParamDocumentC& document) {
    for (int32_t i = 0; i < document.getModelInstanceCount(); ++i)
        if (document.getModelInstance(i).getFeatureInstanceCount() > 0) return true;
    return false;
}

// The family with a row per model instance, the attributes and features, the
// feature columns per member, the selected instance applied.
void BuildFamily(NXOpen::Part* part, const m3dParamDocumentC& document) {
    TemplateManager* manager = part->NewPartFamilyTemplateManager();
    // Declared before the keys and definitions, so it is destroyed after them: the manager is
    // disposed of last, also when an exception leaves the function.
    struct disposeS {
        TemplateManager* m;
        ~disposeS() { m->Dispose(); }
    } dispose{manager};
    manager->CreatePartFamily();
    manager->EditPartFamily();
    const std::vector<FamilyAttribute*> keys{
        manager->GetPartFamilyAttribute(kIdentifierColumn, "OS_PART_NAME"),
        manager->GetPartFamilyAttribute(kIdentifierColumn, "DB_PART_NO")};
    const int32_t count = document.getModelInstanceCount();
    std::unique_ptr<InstanceDefinition> previous;
    // First pass: each instance gets its row, and the row is saved before the instance's
    // attributes and features are made in the part.
    for (int32_t i = 0; i < count; ++i) {
        const m3dParamModelInstanceC instance = document.getModelInstance(i);
        const mzComStringC name = instance.getNameValue();
        std::unique_ptr<MemberIdentifier> identifier = Identifier(manager, keys, name);
        // The first row has no predecessor and passes null; later rows pass the definition of the
        // instance before them.
        std::unique_ptr<InstanceDefinition> added(manager->AddInstanceDefinitionUsingMemberIdentifier(
            identifier.get(), previous.get(), Str2NXStr(name)));
        manager->SavePartFamily();
        for (int32_t a = 0; a < instance.getAttributeInstanceCount(); ++a) {
            const m3dParamAttributeInstanceC attribute = instance.getAttributeInstance(a);
            if (!attribute.getNode()) continue;
            mapAttribute(attribute.getName(), attribute.getValue(), Directive(attribute.getType()),
                         part->Tag());
        }
        createModelInstanceFeatures(featureFactory(), instance, part, manager);
        // Asked for again by identifier instead of keeping added, because the manager was in use
        // while the features were made.
        previous.reset(manager->GetInstanceDefinitionUsingMemberIdentifier(identifier.get()));
    }
    previous.reset();
    manager->SavePartFamily();

    // The columns are read only after all instances have made their features, which is why there
    // is a second pass. If instance B brings a feature that A lacks, A's row needs a "NO" in that
    // column too, and the column was not there yet when A was added.
    const std::vector<FamilyAttribute*> chosen = manager->GetChosenAttributes();
    for (int32_t i = 0; i < count; ++i) {
        const m3dParamModelInstanceC instance = document.getModelInstance(i);
        const std::unique_ptr<MemberIdentifier> identifier =
            Identifier(manager, keys, instance.getNameValue());
        const std::unique_ptr<InstanceDefinition> definition(
            manager->GetInstanceDefinitionUsingMemberIdentifier(identifier.get()));
        if (!definition)
            Fail(mzComStringC("The part family has no member '") + instance.getNameValue() + "'.", __LINE__);
        for (FamilyAttribute* column : chosen) {
            // Feature columns start at "NO" in each row, and the loop below sets "YES" for the
            // instance's own features. With columns for a hole and a slot, an instance that lists
            // only the hole ends with YES and NO. An expression cell that already holds a value
            // keeps it.
            if (column->Type() == kFeatureColumn)
                definition->SetValueOfAttribute(column, "NO");
            else if (column->Type() == kExpressionColumn &&
                     definition->GetValueOfAttribute(column).str().empty() && IsNumber(part, column->Name()))
                definition->SetValueOfAttribute(column, "100");
        }
        for (int32_t f = 0; f < instance.getFeatureInstanceCount(); ++f) {
            const mzComStringC featureName = instance.getFeatureInstance(f).getFeatureName();
            NXOpen::Features::Feature* feature = findFeatureByName(featureName, part);
            // A feature that is not in the part, or has no column, is passed over without an
            // error, and the row keeps what it has.
            if (!feature) continue;
            const NXOpen::NXString column = familyFeatureColumn(feature, featureName);
            if (column.str().empty()) continue;
            FamilyAttribute* attribute = nullptr;
            // The lookup throws when the family has no such column; here that means there is
            // nothing to set.
            try {
                attribute = manager->GetPartFamilyAttribute(
                    static_cast<FamilyAttribute::AttrType>(kFeatureColumn), column);
            } catch (const NXOpen::NXException&) {
                attribute = nullptr;
            }
            if (attribute) definition->SetValueOfAttribute(attribute, "YES");
        }
    }

    const m3dParamModelInstanceC selected = document.getSelectedInstance();
    // Without a selected instance the pointer stays null, so that case and a name unknown to the
    // family end in the same error.
    std::unique_ptr<InstanceDefinition> applied(
        selected.getNode() ? manager->GetInstanceDefinition(Str2NXStr(selected.getNameValue())) : nullptr);
    if (!applied)
        Fail(mzComStringC("The document's selected instance is no member of the part family."), __LINE__);
    // Saves the cells set in the second pass and gives the part the selected member's values, so
    // the body check in Build sees that member's shape.
    manager->SaveFamilyAndApplyValues(applied.get());
}

// Closes the part this build made when the build does not finish.
struct createdPartS {
    // Zero means that no part was made, and nothing is closed.
    tag_t tag = 0;
    bool finished = false;
    ~createdPartS() {
        if (tag && !finished) UF_PART_close(tag, 1, 1);
    }
};

// Returns 0 on both ways out that succeed, the only ones that set ctrl.resultFile; failures leave
// as exceptions.
int Build(nxCreation3dS& ctrl, metaObjectC& obj, bool setUp) {
    const metaTreePtrT node = obj.getNode();
    // Has to come before getCreationOptions, since it prepares the options on this same node.
    if (setUp && !TviaCadXchg::setupMetaCreationOptions(node))
        throw errorC(mzComStringC("Couldn't setup creation options"));
    const mDocumentCreationOptionsC options = getCreationOptions(obj);
    const mDocumentCreationOptionSettingsC settings = options.getSettings();
    const mzComStringC pool = expandEnvironment(settingText(settings, "poolpath"));
    const mzComStringC fileName = settingText(settings, "FileName");
    const mzComStringC templateName = expandEnvironment(settingText(settings, "TemplateName"));
    // Outside Teamcenter the file goes into the pool folder: its folder parts are dropped, as the
    // PART command drops them, so that a document cannot name a file elsewhere.
    const bool tc = isTCActive() != 0;
    const mzComStringC leaf = tc ? fileName : targetPartName(fileName);
    // The length test turns away an empty name and "."; ".." has two characters and needs its own
    // test. With the pool "D:/parts", a FileName of "x/bolt.prt" leads to "D:/parts/bolt.prt".
    if (leaf.length() < 2 || leaf == mzComStringC(".."))
        Fail(TviaCadComm::translateResourceText(mzComStringC("Msg_offline_005")), __LINE__);
    const mzComStringC partName = tc ? fileName : joinPath(pool, leaf);

    tag_t existing = 0;
    // Three outcomes: below zero the open failed, above zero a part of this name is there and is
    // in existing, and zero means that the part has to be built.
    const int opened = condOpenPart(partName, settingText(settings, "DocOnOpen"), node, existing);
    if (opened < 0)
        throw cadExceptionC(-1, mzComStringC("NX"),
                            TviaCadComm::translateResourceText(mzComStringC("Msg_offline_003")) + " '" +
                                partName + "'");
    if (opened > 0) {
        // An existing family template is handed back as it is, without adding members or applying
        // the selected instance; any other part of that name is an error.
        logical isTemplate = false;
        UF_CALL(UF_PART_is_family_template(existing, &isTemplate));
        if (!isTemplate)
            throw cadExceptionC(-1, mzComStringC("NX"),
                                mzComStringC("Cannot create parametric part '") + partName +
                                    "': a non-parametric part with this name already exists!");
        ctrl.resultFile = partName;
        return 0;
    }

    if (!tc && pool.length() > 0) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(pool.toUtf8()), ignored);
    }
    m3dParamDocumentC document(node, 0);
    const double unitBase = designUnitBase(obj);
    // A unit of 0 means that the document gives no number, and the document view then keeps the
    // unit it has.
    if (unitBase > 0) document.setUnitBase(unitBase, true);
    UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
    mzComStringC error;
    // Stands before the part is made, so that it covers each later step. It also outlives the work
    // part switch declared below, which is undone before the part is closed.
    createdPartS created;
    created.tag = createPartFromTemplate(m3dDocumentC(node, 0), templateName, partName, error);
    auto* part =
        created.tag ? dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(created.tag)) : nullptr;
    // Covers both a failed creation, where the tag is 0, and a tag that belongs to no NXOpen part.
    if (!part) throw cadExceptionC(-1, mzComStringC("NX"), error);
    workPartSwitchC work(created.tag);

    BuildFamily(part, document);
    // Features the document asks for that made no body (of unknown kinds, or failed): the part
    // would be empty, which is no result.
    if (part->Bodies()->ToArray().empty() && AsksForFeatures(document))
        Fail(zTR("Kein Körper erstellt: keines der Features des Dokuments ließ sich erstellen"), __LINE__);

    // A part whose file exists is saved too when the build changed it.
    if (!TviaCadSystem::fileExists(partName) || UF_PART_is_modified(created.tag) == 1) {
        // Both events come before the save, so a script that answers false keeps the file from
        // being written.
        Fire("DocBeforeSave", settings, node, false, __LINE__);
        Fire("DocOnSave", settings, node, false, __LINE__);
        // The display is on only around the save, so that the view can be regenerated and fitted
        // first; it is suppressed again before DocAfterSave.
        UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
        UF_CALL(UF_DISP_regenerate_display());
        part->Views()->WorkView()->Fit();
        const int status = savePart(options);
        if (status != 0) {
            mzComStringC text = zTR("Fehler beim Speichern der Datei: %1");
            text.replace(mzComStringC("%1"), WorkPartPath());
            Fail(text + ": " + ugFailMessage(status), __LINE__);
        }
        UF_CALL(UF_DISP_set_display(UF_DISP_SUPPRESS_DISPLAY));
        // The file is already written here: a false answer still fails the build and closes the
        // part, but the file stays.
        Fire("DocAfterSave", settings, node, true, __LINE__);
    }
    // Keeps the part open from here on, so a step that can fail belongs above this line.
    created.finished = true;
    ctrl.resultFile = partName;
    return 0;
}

// Runs inside the catch handlers and ignores the return codes, so that the error being reported is
// the one that gets out. By then unwinding has closed an unfinished part, and the display is
// regenerated without it.
void RestoreDisplay() {
    UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY);
    UF_DISP_regenerate_display();
}

int Guarded(nxCreation3dS& ctrl, metaObjectC& obj, bool setUp) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Create(ctrl, obj)"};
    return traceRoutine(site, [&]() -> int {
        // Callers see three kinds of exception: errorC, cadExceptionC and the script's own. An
        // NXException becomes a cadExceptionC with its code and message; anything else, such as
        // std::bad_alloc, becomes an errorC with a fixed text.
        try {
            return Build(ctrl, obj, setUp);
        } catch (const errorC&) {
            RestoreDisplay();
            throw;
        } catch (const cadExceptionC&) {
            RestoreDisplay();
            throw;
        } catch (const NXOpen::NXException& e) {
            RestoreDisplay();
            throw cadExceptionC(e.ErrorCode(), mzComStringC("NXOpen"), mzComStringC::fromUtf8(e.Message()));
        } catch (const mzComPtrT<mzIException>&) {
            RestoreDisplay();
            throw;
        } catch (...) {
            RestoreDisplay();
            throw errorC(mzComStringC("Unexpected exception."));
        }
    });
}

} // namespace

// Sets the creation options up on the node first, and fails when that does not succeed.
int nxParametricDocument::Create(nxCreation3dS& ctrl, metaObjectC& obj) {
    return Guarded(ctrl, obj, true);
}

// For a node whose creation options are already set up; they are read as they stand.
int nxParametricDocument::CreatePrepared(nxCreation3dS& ctrl, metaObjectC& obj) {
    return Guarded(ctrl, obj, false);
}
