// The insertion of a catalog UDF: the UDF part is opened, its definition read, every parent chosen
// by the user, every expression given the catalog's value or the user's, and the UDF instantiated
// in the work part. The UDF part is closed and NX's memory freed on every way out.
#include "plugin/geomcore/featureLib/featureLib.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/win32/paths.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/TviaCadXchgServices.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A path of the path service as NX opens it: the service writes backslashes.
std::string NxPath(const mzComStringC& path) {
    const std::string text = path.toUtf8();
    const std::string host = platform::win32::ToHostPath(text);
    // An empty conversion result means the path is passed on as it came.
    return host.empty() ? text : host;
}

void Status(const char* text) {
    UF_CALL(UF_UI_set_status(zTR(text).toUtf8().c_str()));
}

} // namespace

// What one insertion holds of NX: freed with it.
struct featLib::workingDataS {
    // Set as soon as the part is open, because startFeatLib decides from it whether there is
    // something to undo or close.
    tag_t udfPart = NULL_TAG;
    tag_t definition = NULL_TAG;
    ArrayHelper<tag_t> parents;
    TextArrayHelper parentPrompts;
    int nParents = 0;
    ArrayHelper<tag_t> expressions;
    TextArrayHelper expressionPrompts;
    int nExpressions = 0;
    // Runs parallel to parents: entry i is the user's replacement for the UDF's own reference i.
    ArrayHelper<tag_t> newParents;
    // One row of UF_MAX_EXP_LENGTH characters per expression, in the order of expressions.
    ArrayHelper2D<char> rightSides;
};

bool featLib::readShellDocument(const pShellDocBaseC& document, mzComStringC& poolPath,
                                mzComStringC& cadIdent, pShellCurVarSetC& variables) {
    // The outputs stay untouched in this case.
    if (!document.isValid()) return false;
    poolPath = getCreationOptions(document).getSetting(mzComStringC("poolPath"), 0).getValue();
    int32_t ok = 0;
    cadIdent = document.getCadIdent(ok);
    const metaTreePtrT set = document.findChild(pShellCurVarSetC::tag());
    // A copy, since the constructor's parsed document is a local that is gone when the constructor
    // returns, while the variables are needed later by insert. Without a CURVARSET the view is
    // emptied.
    variables.setNode(set ? metaObjectC(set, 0).copyNode(1) : nullptr, 1);
    return true;
}

// A failed read raises nothing: each early return leaves the path empty and the variables without
// a node, which udfPartPath() lets the caller see.
featLib::featLib(const mzComPathC& shellFile) {
    mzComStringC text;
    if (!swDumpFileToString(shellFile, text)) return;
    const metaObjectC root(text, 1, 0);
    if (!root.isValid()) return;
    const pShellDocCheckoutC document(pShellHeaderC(root.getNode(), 0).getDocument().getNode(), 0);
    if (!document.isValid()) return;
    TviaCadXchg::setupMetaCreationOptions(document.getNode()); // the options are read as they are
    mzComStringC pool, ident;
    readShellDocument(document, pool, ident, variables_);
    // Environment references are resolved in the pool path alone; the identity is appended
    // afterwards as it stands.
    udfPartPath_ =
        mzComPathC(TviaCadSystem::resolveEnvironment(pool)).childPath(ident).absolutePath().toString();
}

mzComStringC featLib::cgmNameOf(const mzComStringC& udfPartPath) {
    // Either separator may occur, and the later one counts. With neither, both searches give -1
    // and the name starts at 0.
    const int32_t slash =
        std::max(udfPartPath.lastIndexOf(mzComStringC("\\")), udfPartPath.lastIndexOf(mzComStringC("/")));
    // For "C:\lib\bolt.prt" the slash is at 6, the name is "bolt.prt" and the result
    // "C:\lib\bolt.cgm". A file called just ".prt" is not longer than its suffix and gets ".cgm"
    // appended.
    const mzComStringC name = udfPartPath.mid(slash + 1);
    // Only the file name's own suffix: a folder named "x.prt" stays as it is.
    if (name.length() > 4 && name.endsWith(mzComStringC(".prt"), 0))
        return udfPartPath.left(udfPartPath.length() - 4) + ".cgm";
    return udfPartPath + ".cgm";
}

// No variable set, no variable of that name and an empty value all come back as "", which insert
// takes as the sign to ask the user.
mzComStringC featLib::variableValue(const char* expressionName) const {
    if (!variables_.isValid()) return mzComStringC();
    const pShellVarValueC variable = variables_.findVariable(mzComStringC::fromLocal8Bit(expressionName));
    if (!variable.isValid()) return mzComStringC();
    int32_t ok = 0;
    return variable.getValue(ok);
}

int featLib::startFeatLib() {
    if (UF_ASSEM_ask_work_part() == NULL_TAG) return resultNothing;
    const mzComStringC label = TviaCadComm::translateVorOruText("UDF einfügen");
    // The mark precedes the opening of the UDF part, so that undoing to it covers the opening too.
    const int mark = setUndoMark(label);
    workingDataS data;
    const int result = insert(data);
    // This is the case of a part that opened but holds no UDF definition. After a cancelled
    // selection or prompt nothing is undone here.
    if (result == resultNothing && data.udfPart != NULL_TAG && data.definition == NULL_TAG)
        UF_CALL(UF_UNDO_undo_to_mark(mark, zTR("UDF einfügen").toUtf8().c_str()));
    // The UDF part goes on every way out, unless undoing took it already or it is the user's own
    // work part.
    if (data.udfPart != NULL_TAG && UF_OBJ_ask_status(data.udfPart) == UF_OBJ_ALIVE &&
        data.udfPart != UF_ASSEM_ask_work_part())
        UF_CALL(UF_PART_close(data.udfPart, 0, 1));
    return result;
}

// Works in a fixed order: open the part, read the definition, collect parents, collect right
// sides, instantiate. It may return at any step, since data frees its arrays itself and
// startFeatLib closes the part.
int featLib::insert(workingDataS& data) {
    const std::string cgm = NxPath(cgmNameOf(udfPartPath_));
    NXOpen::PartLoadStatus* status = nullptr;
    try {
        NXOpen::BasePart* part = NXOpen::Session::GetSession()->Parts()->OpenBase(
            Str2NXStr(mzComStringC::fromUtf8(NxPath(udfPartPath_).c_str())), &status);
        // The load status is the caller's to dispose of, on success here and on failure in the
        // handler.
        if (status) status->Dispose();
        data.udfPart = part ? part->Tag() : NULL_TAG;
    } catch (const NXOpen::NXException& e) {
        if (status) status->Dispose();
        TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnCreationFailed, mzComStringC("Geometry engine"),
                                             mzComStringC("Unable to open part file '") + udfPartPath_ +
                                                 "': " + utf8ToComString(e.Message()),
                                             mzComStringC(), __FILE__, __PRETTY_FUNCTION__, __LINE__);
        return resultNothing;
    }
    if (data.udfPart == NULL_TAG) return resultNothing;

    tag_t previous = NULL_TAG;
    // The UDF part is the work part just while its definition is read. Both ways out below put the
    // previous one back: the UDF must land there, and startFeatLib does not close a part that is
    // still the work part.
    UF_CALL(UF_ASSEM_set_work_part_quietly(data.udfPart, &previous));
    data.definition = askNextFeatureOfType(data.udfPart, mzComStringC("UDF_DEF"), NULL_TAG);
    if (data.definition == NULL_TAG) {
        UF_CALL(UF_ASSEM_set_work_part_quietly(previous, nullptr));
        return resultNothing;
    }
    UF_CALL(UF_MODL_ask_udf_definition(
        data.definition, data.parents.getArray(), data.parentPrompts.getArray(), &data.nParents,
        data.expressions.getArray(), data.expressionPrompts.getArray(), &data.nExpressions));
    // The counts arrive apart from the text arrays, so the helpers must be told them before any
    // text is used.
    data.parentPrompts.setCount(data.nParents);
    data.expressionPrompts.setCount(data.nExpressions);
    // Both allocations run, and the larger code is kept, so a positive error from either one
    // reaches the test below.
    const int allocated = std::max(data.rightSides.alloc(data.nExpressions, UF_MAX_EXP_LENGTH),
                                   data.newParents.alloc(data.nParents));
    UF_CALL(UF_ASSEM_set_work_part_quietly(previous, nullptr));
    // An array may be missing if its count is 0; a positive count without an array ends the
    // insertion before anything is indexed.
    if (allocated != 0 || (data.nParents > 0 && !data.parents.get()) ||
        (data.nExpressions > 0 && !data.expressions.get())) {
        UF_CALL(UF_UI_set_status(ugFailMessage(allocated).toUtf8().c_str()));
        return resultCancelled;
    }

    // The parents, as the user picks them; a section's source carries over from one to the next.
    int choice = 2;
    for (int i = 0; i < data.nParents; ++i) {
        const mzComStringC prompt = utf8ToComString(data.parentPrompts.text(i));
        int type = 0, subtype = 0;
        UF_CALL(UF_OBJ_ask_type_and_subtype(data.parents[i], &type, &subtype));
        tag_t chosen = NULL_TAG;
        if (type == UF_section_type) {
            // The result is not needed: leaving the menu keeps choice as it was. If the first
            // section was taken from curves, the second menu highlights "Curves", and leaving it
            // selects curves again.
            pickOneOfTwoChoices(mzComStringC("Section from"), mzComStringC("Curves"), mzComStringC("Edges"),
                                choice);
            // Lives to the end of this branch, long enough for the section to be built from it.
            ArrayHelper<tag_t> objects;
            if (choice == 1) {
                const int n = selectCurves(prompt, objects);
                chosen = createDumbCurveSection(n, objects.get());
            } else {
                const int n = selectEdges(prompt, objects);
                chosen = createDumbEdgeSection(n, objects.get());
            }
        } else {
            chosen = selectAnything(prompt);
        }
        // An empty selection ends here as well, because the section helpers answer NULL_TAG for a
        // count of 0.
        if (chosen == NULL_TAG) {
            Status("Auswahl wurde abgebrochen");
            return resultCancelled;
        }
        // The index must stay that of the reference, as NX pairs the two arrays by position.
        data.newParents[i] = chosen;
    }

    // The expressions: the catalog's value, or the user's answer to a prompt showing the UDF's.
    for (int i = 0; i < data.nExpressions; ++i) {
        char* text = nullptr;
        char* name = nullptr;
        char* rhs = nullptr;
        tag_t expression = NULL_TAG;
        UF_CALL(UF_MODL_ask_exp_tag_string(data.expressions[i], &text));
        // Splits the expression at its equals sign: "p12=25" gives the name "p12" and the right
        // side "25".
        UF_CALL(UF_MODL_dissect_exp_string(text ? text : "", &name, &rhs, &expression));
        char* buffer = data.rightSides[i];
        const size_t size = static_cast<size_t>(data.rightSides.chars());
        // The UDF's own right side goes into the row first, so it is the default whenever the user
        // has to be asked. It is cut to leave room for the terminator.
        const std::string own = rhs ? rhs : "";
        const size_t n = std::min(own.size(), size - 1);
        std::memcpy(buffer, own.data(), n);
        buffer[n] = 0;
        const mzComStringC value = variableValue(name ? name : "");
        const std::string valueText = value.toUtf8();
        bool ask = value.length() == 0;
        // Equal size is already too long because of the terminating zero: a row of 10 holds 9
        // bytes of text. The value is not cut, which could change its meaning; the user is asked
        // instead.
        if (!ask && valueText.size() >= size) {
            TviaCadXchg::displayCreationWarningI(
                TviaCadXchg::warnValueReplaced, mzComStringC("Geometry engine"),
                mzComStringC("The value of '") + utf8ToComString(name ? name : "") +
                    "' is too long for an expression",
                mzComStringC(), __FILE__, __PRETTY_FUNCTION__, __LINE__);
            ask = true;
        } else if (!ask) {
            std::memcpy(buffer, valueText.data(), valueText.size());
            buffer[valueText.size()] = 0;
        }
        const mzComStringC prompt = utf8ToComString(data.expressionPrompts.text(i));
        // Freed before the prompt, whose cancellation returns from the function; name and rhs are
        // not used after this.
        UF_free(text);
        UF_free(name);
        UF_free(rhs);
        if (ask && !promptForText(prompt, buffer, size)) return resultCancelled;
    }

    // A refused lock instantiates nothing.
    const bool locked = UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM) == UF_UI_LOCK_SET;
    // Counts as failed until the call below reports 0.
    int instantiated = 1;
    if (!locked) {
        Status("NX kann nicht gesperrt werden");
    } else {
        // The registered routine is needed just for the instantiation and is taken out again right
        // after it, whether that succeeded or not.
        UF_CALL(UF_MODL_register_rpo_routine(UF_MODL_udf_rpo_menu));
        tag_t feature = NULL_TAG;
        // Old and new parents, and expressions and right sides, are matched by index, so the loops
        // above must have filled each entry.
        instantiated = UF_CALL_FLAG(
            UF_MODL_create_instantiated_udf(data.definition, cgm.c_str(), data.parents.get(),
                                            data.newParents.get(), data.nParents, data.expressions.get(),
                                            data.rightSides.get(), data.nExpressions, &feature),
            0);
        UF_CALL(UF_MODL_unregister_rpo_routine());
    }
    UF_CALL(UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM));
    if (locked && instantiated == 0) return resultInserted;
    Status("UDFs sind nur für gültige Arbeitsteile anwendbar");
    return resultCancelled;
}
