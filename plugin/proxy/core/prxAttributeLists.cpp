/*
 * Gathers the attributes of an NX part or object into lists of proxy attributes, by class flags or
 * by name, and creates new user attributes. Both listing functions take a model description, keep
 * a family instance's template loaded while they run, and ask one context object for identity,
 * history, user attributes, expressions and physical properties. Mass data is fetched on first
 * need into a cache that belongs to the caller and serves later lists. Creation checks flags and
 * name first, writes through mapAttribute, reads the attribute back from NX and, for a family
 * template, updates the family and its members.
 */
#include "plugin/proxy/core/prxAttributeLists.h"

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/attributes/prxColorPropertyAttribute.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/attributes/prxPhysicalPropertyAttribute.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <vector>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxAttributeLists";
constexpr char kMIdent[] = "MIdent";
constexpr char kUnknown[] = "<unknown>";
// Each of these names must have a branch in listContextC::history, which returns false for a name
// it does not compare.
const char* const kHistoryNames[] = {"CreateDate", "SaveDate", "Author", "Version"};
const char* const kColorNames[] = {"Color_R", "Color_G", "Color_B"};

// One class mask per kind of attribute. The mask serves twice: the filter is tested against it,
// and the attributes found get it as their class.
struct classesS {
    int32_t identity, fileInfo, parameter, dimension, physical, family;
};

classesS Classes() {
    // The initialiser below is positional, so its order must stay that of the fields in classesS;
    // all are int32_t, and a swap would compile silently.
    const cachedProxyConstantsS& c = cachedProxyConstants();
    return {c.attributeClass_PROPERTY | c.attributeClass_TVIA,
            c.attributeClass_FILEINFO | c.attributeClass_PLM | c.attributeClass_SPECIAL |
                c.attributeClass_PROPERTY | c.attributeClass_CAD,
            c.attributeClass_CAD | c.attributeClass_PARAMETER,
            c.attributeClass_DIMENSION,
            c.attributeClass_PHYSICAL | c.attributeClass_SPECIAL | c.attributeClass_PROPERTY |
                c.attributeClass_CAD,
            c.attributeClass_FAMILY};
}

mzComStringC Fixed9(double value) {
    // Fixed notation with nine decimals, so 2.5 reads as 2.500000000; number expressions and each
    // coordinate of points and vectors share it.
    return mzComStringC::number(value, 'f', 9);
}

void Append(mzComVariantArrayC& list, const ProxyPtrT<cadAttributeC>& attribute) {
    // The cast picks the proxyObjectC base pointer, so that the variant is built from an object
    // and not from the smart pointer.
    list.append(mzComVariantC(static_cast<proxyObjectC*>(attribute.get())));
}

// What one list needs of the model, gathered once: the proxy that owns the attributes, the NX
// object and the part of the handle, and whether the part is in a family at all.
class listContextC {
public:
    // A definition takes precedence over a representation as owner. The object and the part may
    // both come out null, so the methods and their callers test them before use; without a part
    // m_inFamily stays false.
    explicit listContextC(const attributeListModelS& model) : m_model(model), m_classes(Classes()) {
        if (model.definition)
            m_owner = ProxyPtrT<cadObjectC>(model.definition);
        else
            m_owner = ProxyPtrT<cadObjectC>(model.representation);
        m_object = resolveAs<NXOpen::NXObject>(model.handle);
        m_part = partOfTag(model.handle);
        if (m_part) {
            // A template and an instance both count as in a family, since the columns of the
            // family concern both.
            logical isTemplate = false, isInstance = false;
            UF_PART_is_family_template(m_part->Tag(), &isTemplate);
            UF_PART_is_family_instance(m_part->Tag(), &isInstance);
            m_inFamily = isTemplate || isInstance;
        }
    }

    const classesS& classes() const { return m_classes; }
    NXOpen::NXObject* object() const { return m_object; }
    NXOpen::BasePart* part() const { return m_part; }

    // A column of the part's family; a template that cannot be loaded counts as none.
    bool isFamily(const mzComStringC& name) const {
        auto* part = dynamic_cast<NXOpen::Part*>(m_part);
        // The flag is tested first, so parts outside a family never reach the column lookup, which
        // may need the template.
        if (!m_inFamily || !part) return false;
        try {
            return isPartFamilyAttribute(part, name);
        } catch (const cadExceptionC&) {
            return false;
        }
    }
    int32_t withFamily(int32_t attributeClass, const mzComStringC& name) const {
        // Adds the family bit and keeps the others: with class 4 and family bit 32, a column gets
        // 36 and any other name stays 4.
        return isFamily(name) ? attributeClass | m_classes.family : attributeClass;
    }

    ProxyPtrT<cadAttributeC> parameter(const parameterNativeS& native, int32_t attributeClass) const {
        return ProxyPtrT<cadAttributeC>(new ParameterAttribute(m_owner, native, attributeClass));
    }

    // The catalog identity "MIdent" of the part; false without one.
    bool identity(parameterNativeS* native) const {
        ugPartAttrC identity;
        // A result of 0 means there are no catalog data; an empty ident is treated the same way,
        // so the caller's native is written only when true is returned.
        if (getTviaAttr(m_model.handle, identity) == 0) return false;
        const mzComStringC ident = identity.getMIdent();
        if (ident.length() == 0) return false;
        *native = text(mzComStringC(kMIdent), ident, false);
        return true;
    }

    // Base record for values held as text. Type 5 is the text kind here; expression() starts from
    // it and changes the type to 2, 1 or 8 for numbers, integers and booleans.
    parameterNativeS text(const mzComStringC& name, const mzComStringC& value, bool expression) const {
        parameterNativeS native;
        native.name = name;
        native.type = 5;
        native.value = value;
        native.owner = m_model.handle;
        native.isExpression = expression;
        return native;
    }

    // The history value of the name; false without history or for another name.
    bool history(const mzComStringC& name, parameterNativeS* native) const {
        if (!m_part) return false;
        // The history is read on first use and kept for this context, so asking for all four names
        // reads it once. The separate flag also remembers an empty history, which would otherwise
        // be read again for each name.
        if (!m_historyRead) {
            m_history = m_part->GetHistoryInformation();
            m_historyRead = true;
        }
        // back() and front() below need at least one event.
        if (m_history.empty()) return false;
        // Newest first: the oldest event made the file; with one event it is every date.
        const NXOpen::BasePart::HistoryEventInformation& oldest = m_history.back();
        // With three events, CreateDate comes from index 2, SaveDate and Author from index 1, and
        // Version from index 0. With a single event all of them use index 0.
        const NXOpen::BasePart::HistoryEventInformation& second =
            m_history.size() > 1 ? m_history[1] : m_history[0];
        mzComStringC value;
        if (name == mzComStringC("CreateDate"))
            value = NXStr2Str(oldest.TimeStamp);
        else if (name == mzComStringC("SaveDate"))
            value = NXStr2Str(second.TimeStamp);
        else if (name == mzComStringC("Author"))
            value = NXStr2Str(second.User);
        else if (name == mzComStringC("Version"))
            value = mzComStringC::number(m_history.front().Version);
        else
            return false;
        // A date or author that NX leaves empty still yields an attribute, with a placeholder as
        // its value; the version is a formatted number and needs none.
        if (value.length() == 0 && !(name == mzComStringC("Version"))) value = mzComStringC(kUnknown);
        *native = text(name, value, false);
        return true;
    }

    // The expression as an attribute: kind, value and class by its type.
    ProxyPtrT<cadAttributeC> expression(NXOpen::Expression* e) const {
        // Starts as a text attribute with an empty value; a String expression only fills in the
        // value, while the branches for other types also change the type or the class.
        parameterNativeS native = text(NXStr2Str(e->Name()), {}, true);
        const std::string type = e->Type().str();
        int32_t attributeClass = m_classes.parameter;
        try {
            if (type == "Number") {
                native.type = 2;
                // The evaluation comes before realKnown and the class are set. If Value() throws,
                // the class is therefore still that of a parameter, and the handler only has to
                // reset the type and the flag.
                native.real = e->Value();
                native.realKnown = true;
                native.value = Fixed9(native.real);
                attributeClass = m_classes.dimension;
            } else if (type == "Integer") {
                native.type = 1;
                native.value = mzComStringC::number(e->IntegerValue());
                attributeClass = m_classes.dimension;
            } else if (type == "Boolean") {
                native.type = 8;
                // Booleans are shown as written in the expression, less any comment, and not as an
                // evaluated value.
                native.value = rightHandSideWithoutComment(NXStr2Str(e->RightHandSide()));
            } else if (type == "String") {
                native.value = NXStr2Str(e->StringValue());
            } else if (type == "Point" || type == "Vector") {
                double x, y, z;
                if (type == "Point") {
                    const NXOpen::Point3d p = e->PointValue();
                    x = p.X, y = p.Y, z = p.Z;
                } else {
                    const NXOpen::Vector3d v = e->VectorValue();
                    x = v.X, y = v.Y, z = v.Z;
                }
                // The type name leads the text, so a point at 1, 2, 0 reads
                // Point(1.000000000,2.000000000,0.000000000) and a vector with the same numbers
                // differs only in its prefix.
                native.value =
                    mzComStringC(type.c_str()) + "(" + Fixed9(x) + "," + Fixed9(y) + "," + Fixed9(z) + ")";
            } else {
                // Types without a branch of their own keep type 5 and show their right-hand side,
                // so no expression is dropped from the list.
                native.value = rightHandSideWithoutComment(NXStr2Str(e->RightHandSide()));
            }
        } catch (const NXOpen::NXException&) {
            // An expression NX cannot evaluate shows what was written.
            native.type = 5;
            // Type and flag must go back together: a Number that failed had already been given
            // type 2, and its real value was never read.
            native.realKnown = false;
            native.value = rightHandSideWithoutComment(NXStr2Str(e->RightHandSide()));
        }
        // The family test comes last, on the class that the type settled, so a dimension that is a
        // family column carries both bits.
        return parameter(native, withFamily(attributeClass, native.name));
    }

    bool fetchPhysical() const {
        // The cache belongs to the caller, so one successful fetch serves every later list made
        // with it. A failed fetch leaves the flag false, and the next list tries again.
        if (!m_model.physical->fetched) m_model.physical->fetch(m_model.handle);
        return m_model.physical->fetched;
    }
    ProxyPtrT<cadAttributeC> physical(const char* name, int32_t attributeClass) const {
        // This is the address of the cached record, so call fetchPhysical first and go on only if
        // it returned true; before that the record holds no fetched values.
        const UF_WEIGHT_properties_t* record = &m_model.physical->record;
        if (m_model.definition)
            return ProxyPtrT<cadAttributeC>(new PhysicalPropertyAttribute(
                m_model.definition, mzComStringC(name), attributeClass, record));
        return ProxyPtrT<cadAttributeC>(new PhysicalPropertyAttribute(
            m_model.representation, mzComStringC(name), attributeClass, record));
    }
    ProxyPtrT<cadAttributeC> colour(const char* name) const {
        // The two owners have different types, so the constructor is chosen here by the same rule
        // as the owner in the context's constructor.
        if (m_model.definition)
            return ProxyPtrT<cadAttributeC>(
                new ColorPropertyAttribute(m_model.definition, mzComStringC(name)));
        return ProxyPtrT<cadAttributeC>(
            new ColorPropertyAttribute(m_model.representation, mzComStringC(name)));
    }
    int32_t colourMask() const {
        // The mask depends on the owner: colours count as CAD parameters on a definition and as
        // TVIA properties on a representation, so the same filter can admit them for one and
        // refuse them for the other.
        const cachedProxyConstantsS& c = cachedProxyConstants();
        return m_model.definition ? c.attributeClass_CAD | c.attributeClass_PARAMETER
                                  : c.attributeClass_TVIA | c.attributeClass_PROPERTY | c.attributeClass_CAD;
    }

private:
    // Held by reference, so the model must outlive the context; both listing functions keep the
    // context as a local while their model argument is alive.
    const attributeListModelS& m_model;
    classesS m_classes;
    ProxyPtrT<cadObjectC> m_owner;
    NXOpen::NXObject* m_object = nullptr;
    NXOpen::BasePart* m_part = nullptr;
    bool m_inFamily = false;
    // Mutable because history() is const yet fills the cache on its first call.
    mutable bool m_historyRead = false;
    mutable std::vector<NXOpen::BasePart::HistoryEventInformation> m_history;
};

// A definition lists a family instance with its template loaded; one it opened is closed again.
class templateForListC {
public:
    explicit templateForListC(const attributeListModelS& model) {
        // For a representation, a handle without a part, or a part that is no family instance,
        // m_loaded stays 0 and the destructor does nothing.
        if (!model.definition) return;
        NXOpen::BasePart* part = partOfTag(model.handle);
        if (!part) return;
        logical isInstance = false;
        UF_PART_is_family_instance(part->Tag(), &isInstance);
        if (isInstance) m_loaded = loadPartFamilyTemplate(part->Tag(), m_template);
    }
    ~templateForListC() {
        // Only the result 1 from the load leads to a close, so a template that was already open in
        // the session stays open.
        if (m_loaded == 1 && m_template != 0) UF_CALL(UF_PART_close(m_template, 1, 1));
    }
    // A copy would close the same template a second time.
    templateForListC(const templateForListC&) = delete;
    templateForListC& operator=(const templateForListC&) = delete;

private:
    int m_loaded = 0;
    tag_t m_template = 0;
};

bool HasAttribute(NXOpen::NXObject* object, const mzComStringC& held) {
    // Expects the name as NX holds it, so callers pass it through mappedAttributeName first. Any
    // attribute type matches, and a null object has no attributes.
    return object && object->HasUserAttribute(Str2NXStr(held), NXOpen::NXObject::AttributeTypeAny, -1);
}

// Numbers and booleans are converted: a strict text read would turn them into "".
mzComStringC ValueText(const mzComVariantC& value) {
    mzComStringC text;
    // A value that cannot be converted becomes an empty text and does not stop the creation.
    if (value.toString(text) != mzStatusOk) text = mzComStringC();
    return text;
}

std::string PartName(tag_t part) {
    // Zeroed, so the result is an empty name if NX writes nothing into the buffer.
    char name[257] = {};
    UF_PART_ask_part_name(part, name);
    return name;
}

} // namespace

// All required bits, no excluded bit and, unless atLeastOne is 0, one or more of its bits. Class 6
// with required 2, excluded 8 and atLeastOne 5 passes, because 6 and 5 share bit 4; with excluded
// 4 it fails.
bool matchesAttributeFlags(int32_t attributeClass, int32_t required, int32_t excluded, int32_t atLeastOne) {
    if ((attributeClass & required) != required) return false;
    if ((attributeClass & excluded) != 0) return false;
    return atLeastOne == 0 || (attributeClass & atLeastOne) != 0;
}

mzComStringC attributeTypeText(const mzComStringC& name, int32_t attributeType, const char* file) {
    // Compared with an if chain because the type constants are read at run time and cannot be case
    // labels.
    const cachedProxyConstantsS& c = cachedProxyConstants();
    if (attributeType == c.attributeType_STRING) return mzComStringC("type.string");
    if (attributeType == c.attributeType_DOUBLE) return mzComStringC("type.number");
    if (attributeType == c.attributeType_SINT) return mzComStringC("type.integer");
    if (attributeType == c.attributeType_BOOL) return mzComStringC("type.boolean");
    // An unknown type is reported but does not stop the creation: the caller gets an empty type
    // text and passes it on to mapAttribute. The file argument makes the warning name the caller's
    // trace file.
    TviaCadXchg::displayCreationWarningI(
        TviaCadXchg::warnValueReplaced, mzComStringC("Attribute creation"),
        mzComStringC("Type of attribute '") + name + "' was not recognized and set to 'string'.",
        TviaCadComm::vorOruModuleName(), file, __PRETTY_FUNCTION__, __LINE__);
    return {};
}

parameterNativeS writeAttributeAndReadBack(NXOpen::NXObject* object, const mzComStringC& name,
                                           const mzComStringC& typeText, const mzComVariantC& value,
                                           const char* readBackText) {
    // The written name can differ from the requested one, so the check and the read-back both use
    // the mapped name, while mapAttribute receives the original and the error message quotes it.
    const mzComStringC held = mappedAttributeName(name);
    mapAttribute(name, ValueText(value), typeText, object->Tag());
    // The outcome of the write is judged by looking for the attribute on the object; this must
    // come before the read-back, which expects it to exist.
    if (!HasAttribute(object, held))
        throw cadExceptionC(mzComStringC("Attribute creation failed. NX refused the attribute '") + name +
                            "'.");
    // Decided once, so that the entry and the exit of the call are either both traced or both left
    // out.
    const bool traced = traceAdmits(g_traceDefault, kTraceLevelInfo);
    if (traced) traceCall(__FILE__, __PRETTY_FUNCTION__, __LINE__, false, readBackText, kTraceLevelInfo);
    const NXOpen::NXObject::AttributeInformation record =
        object->GetUserAttribute(Str2NXStr(held), NXOpen::NXObject::AttributeTypeAny, -1);
    if (traced)
        traceLeaveCallText(NXStr2Str(record.Title), __FILE__, __PRETTY_FUNCTION__, __LINE__, readBackText,
                           kTraceLevelInfo);
    // The result is built from the record NX returns and not from the arguments, so the caller
    // sees the title, type and value as NX stored them.
    return makeParameterNative(record, object);
}

// Fills the record with mass properties in grams and centimetres and returns 0 on success.
// Properties NX already holds are used as they are; otherwise they are computed between an undo
// mark and its undo. On failure a warning is shown, fetched stays as it was and the status is
// returned.
int physicalPropertyCacheS::fetch(tag_t handle) {
    int type = -1, subtype = 0;
    UF_OBJ_ask_type_and_subtype(handle, &type, &subtype);
    tag_t owner = handle, family = 0, templatePart = 0;
    int memberIndex = -1, loaded = 0;
    // The type keeps its initial -1 when NX reports none for the handle; such a handle is taken
    // for a family member that is not loaded.
    const bool unloadedMember = type == -1;
    if (unloadedMember) {
        UF_CALL(UF_FAM_ask_instance_data(handle, &family, &memberIndex));
        // Leaves before any template is loaded, so there is nothing to close on this path, and no
        // warning is shown.
        if (family == 0) return 1;
        // The member is applied to its template below, so the template must be in the session.
        loaded = loadPartFamilyTemplate(handle, templatePart);
    } else if (type == UF_part_type) {
        UF_OBJ_ask_owning_part(handle, &owner);
        // Without an owning part the handle itself is used, so that the computation and the
        // warning have a tag to work on.
        if (owner == 0) owner = handle;
    }
    int status = UF_CHECKED_FORM(UF_WEIGHT_ask_props(handle, UF_WEIGHT_units_gc, &record), status_);
    // A successful query can still report that nothing is cached; only then is the computation
    // below needed.
    if (status == 0 && record.cache_state == UF_WEIGHT_no_cache) {
        // Applying the member and establishing the properties change the part: both are undone,
        // and the record keeps the values.
        UF_UNDO_mark_id_t mark = 0;
        // The mark must be set before the first change. If that fails, nothing is applied or
        // computed, and the failure is reported below.
        status = UF_CHECKED_FORM(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), status_);
        if (status == 0) {
            // The member has no geometry of its own in the session, so its template takes on the
            // member's values before the computation.
            if (unloadedMember) UF_CALL(UF_PART_apply_family_instance(family, memberIndex));
            UF_WEIGHT_exceptions_t exceptions{};
            UF_WEIGHT_init_exceptions(&exceptions);
            // A component occurrence and a part need different NX calls; both fill the same record
            // with the same accuracy and units.
            if (UF_ASSEM_is_occurrence(handle))
                status = UF_CHECKED_FORM(UF_WEIGHT_estab_comp_props(owner, 0.999999, true, UF_WEIGHT_units_gc,
                                                                    &record, &exceptions),
                                         status_);
            else
                status = UF_CHECKED_FORM(UF_WEIGHT_estab_part_props(owner, 0.999999, true, UF_WEIGHT_units_gc,
                                                                    &record, &exceptions),
                                         status_);
            UF_WEIGHT_free_exceptions(&exceptions);
            // Undo first and delete the mark afterwards, since the undo needs it. Both run whether
            // or not the computation succeeded.
            UF_UNDO_undo_to_mark(mark, nullptr);
            UF_UNDO_delete_mark(mark, nullptr);
        }
    }
    if (status != 0) {
        char message[133] = {};
        UF_get_fail_message(status, message);
        tag_t part = owner;
        // For a component or another object the owner is still the handle itself, so its part is
        // looked up here for the name in the warning.
        if (!unloadedMember && type != UF_part_type) UF_OBJ_ask_owning_part(handle, &part);
        TviaCadXchg::displayCreationWarningI(
            TviaCadXchg::warnCreationFailed,
            mzComStringC("Proxy engine; part '") + mzComStringC::fromUtf8(PartName(part).c_str()) + "'",
            mzComStringC("Unable to retrieve physical properties of the part: ") +
                mzComStringC::fromUtf8(message),
            TviaCadComm::vorOruModuleName(), kTraceFile, __PRETTY_FUNCTION__, __LINE__);
    } else {
        // Set only on success, which is what lets fetchPhysical use it as its result.
        fetched = true;
    }
    // Closed last, after the computation that relied on it, and only if this call opened it.
    if (loaded == 1 && templatePart != 0) UF_CALL(UF_PART_close(templatePart, 1, 1));
    return status;
}

mzComVariantArrayC attributesByFlags(const attributeListModelS& model, int32_t required, int32_t excluded,
                                     int32_t atLeastOne) {
    mzComVariantArrayC list;
    // Declared before the context, so it is destroyed after it: the template stays loaded for
    // every family lookup, and is closed on early returns and exceptions too.
    const templateForListC templateLoaded(model);
    if (!model.valid) return list;
    const listContextC context(model);
    const classesS& k = context.classes();
    // The filter is applied to the mask of a whole step, not to each attribute found. A step that
    // is refused makes none of its NX calls, and a family bit added later to a single attribute
    // plays no part in the test.
    auto runs = [&](int32_t stepMask) {
        return matchesAttributeFlags(stepMask, required, excluded, atLeastOne);
    };
    // Keeps MIdent from being listed twice, once from the catalog data and once from a user
    // attribute of that name.
    bool identityGiven = false;
    if (runs(k.identity)) {
        parameterNativeS native;
        if (context.identity(&native)) {
            Append(list, context.parameter(native, k.identity));
            identityGiven = true;
        }
    }
    if (runs(k.fileInfo))
        for (const char* name : kHistoryNames) {
            parameterNativeS native;
            if (context.history(mzComStringC(name), &native))
                Append(list, context.parameter(native, k.fileInfo));
        }
    if (runs(k.parameter) && context.object())
        for (const NXOpen::NXObject::AttributeInformation& record : context.object()->GetUserAttributes()) {
            const parameterNativeS native = makeParameterNative(record, context.object());
            if (native.name == mzComStringC(kMIdent)) {
                // If the catalog identity was refused by the filter or does not exist, the flag is
                // still false and the first user attribute MIdent is listed as the identity
                // instead.
                if (identityGiven) continue;
                identityGiven = true;
                Append(list, context.parameter(native, k.identity));
            } else {
                Append(list, context.parameter(native, context.withFamily(k.parameter, native.name)));
            }
        }
    // Expressions are either parameters or dimensions, so the step is tested with both bits
    // together: a filter that excludes either one skips all expressions.
    if (runs(k.parameter | k.dimension) && context.part())
        for (NXOpen::Expression* e : context.part()->Expressions()->ToArray())
            Append(list, context.expression(e));
    // The filter is asked first because the fetch may load a template and compute mass properties;
    // if it fails, the physical properties are left out and the rest of the list stands.
    if (runs(k.physical) && context.fetchPhysical())
        for (const char* name : kPhysicalPropertyNames)
            Append(list, context.physical(name, k.physical));
    if (runs(context.colourMask()))
        if (auto* part = dynamic_cast<NXOpen::Part*>(context.part())) {
            const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
            int displayable = 0;
            // The empty test must come first, as front() needs an element. The first body alone
            // decides: a part without bodies, or whose first body cannot be displayed, lists no
            // colours.
            if (!bodies.empty() && UF_OBJ_is_displayable(bodies.front()->Tag(), &displayable) == 0 &&
                displayable)
                for (const char* name : kColorNames)
                    Append(list, context.colour(name));
        }
    return list;
}

mzComVariantArrayC attributesByName(const attributeListModelS& model, const mzComStringC& name) {
    // No class filter applies here. After the identity, the sources are asked in turn and each may
    // add an entry, so a name used by both a user attribute and an expression gives two.
    mzComVariantArrayC list;
    const templateForListC templateLoaded(model);
    if (!model.valid) return list;
    const listContextC context(model);
    const classesS& k = context.classes();
    // The identity is answered from the catalog data alone, and no other source is asked for this
    // name.
    if (name == mzComStringC(kMIdent)) {
        parameterNativeS native;
        if (context.identity(&native)) Append(list, context.parameter(native, k.identity));
        return list;
    }
    if (NXOpen::NXObject* object = context.object()) {
        // NX throws when the object has no such attribute; that only means this source adds
        // nothing, and the search goes on with history and expressions.
        try {
            const NXOpen::NXObject::AttributeInformation record =
                object->GetUserAttribute(Str2NXStr(name), NXOpen::NXObject::AttributeTypeAny, -1);
            const parameterNativeS native = makeParameterNative(record, object);
            // Tests the name in the converted record, not the one asked for, so an attribute that
            // turns out to be the identity gets the identity class and ends the search.
            if (native.name == mzComStringC(kMIdent)) {
                Append(list, context.parameter(native, k.identity));
                return list;
            }
            Append(list, context.parameter(native, context.withFamily(k.parameter, native.name)));
        } catch (const NXOpen::NXException&) {
        }
    }
    parameterNativeS native;
    if (context.history(name, &native)) Append(list, context.parameter(native, k.fileInfo));
    if (NXOpen::BasePart* part = context.part()) {
        NXOpen::Expression* e = nullptr;
        try {
            // A missing expression is reported by an exception as well, which leaves e null.
            e = part->Expressions()->FindObject(Str2NXStr(name));
        } catch (const NXOpen::NXException&) {
        }
        if (e) Append(list, context.expression(e));
    }
    for (const char* physicalName : kPhysicalPropertyNames)
        if (name == mzComStringC(physicalName)) {
            // Fetched only once the name is known to be a physical property, so other names never
            // cause a mass computation.
            if (context.fetchPhysical())
                Append(list, context.physical(physicalName, context.withFamily(k.physical, name)));
            break;
        }
    return list;
}

// --- the strategies' operations

namespace {

// Trace text only: it describes the read-back call in the log and is not executed. This one serves
// the definition, the next one the representation.
constexpr char kReadBackText[] =
    "basePart->GetUserAttribute(Str2NXStr(attributeName), NXOpen::NXObject::AttributeTypeAny, -1)";
constexpr char kDocReadBackText[] =
    "docObj->GetUserAttribute(Str2NXStr(attributeName), NXOpen::NXObject::AttributeTypeAny, -1)";

// The family's member names, in member order (the identifying column 0).
std::vector<NXOpen::NXString> MemberNames(tag_t part) {
    // Stays empty when the part has no family or the column cannot be read. Only the first family
    // is used.
    std::vector<NXOpen::NXString> names;
    int count = 0;
    tag_t* families = nullptr;
    if (UF_CALL(UF_PART_ask_families(part, &count, &families)) == 0 && count > 0 && families) {
        // Zeroed, so that freeing it is harmless even when the query has filled in nothing.
        UF_FAM_member_data_t column{};
        // The names are copied into NXString objects here, before the column data that holds them
        // is freed.
        if (UF_CALL(UF_FAM_ask_member_column_data(families[0], 0, &column)) == 0 && column.values)
            for (int i = 0; i < column.value_count; ++i)
                names.emplace_back(column.values[i]);
        UF_FAM_free_member_data(&column);
    }
    if (families) UF_free(families);
    return names;
}

// A new attribute of a template: a family column when the class says so, and the members saved.
void UpdateFamily(NXOpen::Part* part, const mzComStringC& name, bool familyColumn) {
    NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
    // Owns the definitions, while the list handed to NX has plain pointers to them. It is declared
    // outside the try block, so they outlive both the save and Dispose().
    std::vector<std::unique_ptr<NXOpen::PartFamily::InstanceDefinition>> held;
    try {
        if (familyColumn) {
            const auto partAttribute = static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(6);
            // The position is the number of columns already chosen, so the new one goes to the
            // end: with three chosen it gets index 3. The mapped name is used because that is how
            // NX holds the attribute.
            manager->AddToChosenAttributes({Str2NXStr(mappedAttributeName(name))}, {partAttribute},
                                           static_cast<int>(manager->GetChosenAttributes().size()));
            manager->EditPartFamily();
            manager->RefreshDefaultAttrs();
        }
        std::vector<NXOpen::PartFamily::InstanceDefinition*> definitions;
        for (const NXOpen::NXString& member : MemberNames(part->Tag()))
            if (NXOpen::PartFamily::InstanceDefinition* d = manager->GetInstanceDefinition(member)) {
                // A member name without a definition is skipped by the test above, so no null
                // pointer reaches NX.
                held.emplace_back(d);
                definitions.push_back(d);
            }
        // Runs for every new attribute of a template, family column or not, so that the members
        // take it over.
        manager->SaveFamilyAndUpdateMembers(true, definitions);
    } catch (...) {
        // The manager has to be disposed on both paths; rethrowing lets addAttribute fail with the
        // original error.
        manager->Dispose();
        throw;
    }
    manager->Dispose();
}

} // namespace

mzComVariantArrayC NX3dModelDefinitionImplC::getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                                           int32_t atLeastOneFlags) {
    // The third field is the definition and the fourth the representation. Filling the third makes
    // the list load an instance's template and give the attributes this owner.
    PRX_HANDLER(kTraceFile, "getAttributes(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags)", {
        return attributesByFlags({m_handle, isValid(), m_owner, nullptr, &m_physical}, requiredFlags,
                                 excludedFlags, atLeastOneFlags);
    });
}

mzComVariantArrayC NX3dModelDefinitionImplC::getAttributesFilteredByName(const mzComStringC& name) {
    PRX_HANDLER(kTraceFile, "getAttributesFilteredByName(name)", {
        return attributesByName({m_handle, isValid(), m_owner, nullptr, &m_physical}, name);
    });
}

// All checks come before the first write, so a refused request leaves the part unchanged. The
// class given by the caller is used for the returned attribute, while name, type and value come
// from the read-back.
ProxyPtrT<cadAttributeC> NX3dModelDefinitionImplC::addAttribute(const mzComStringC& name,
                                                                uint32_t attributeClass,
                                                                int32_t attributeType,
                                                                const mzComVariantC& value) {
    PRX_HANDLER(kTraceFile, "addAttribute(attributeName, attributeClass, attributeType, attributeValue)", {
        auto* object = resolveAs<NXOpen::NXObject>(m_handle);
        if (!isValid() || !object)
            throw cadExceptionC(mzComStringC("Attribute creation failed. Invalid ModelDefinition handle."));
        const cachedProxyConstantsS& c = cachedProxyConstants();
        logical isTemplate = false;
        UF_PART_is_family_template(m_handle, &isTemplate);
        const uint32_t family = static_cast<uint32_t>(c.attributeClass_FAMILY);
        uint32_t allowed =
            static_cast<uint32_t>(c.attributeClass_PARAMETER | c.attributeClass_PLM | c.attributeClass_CAD);
        if (isTemplate) allowed |= family;
        if ((attributeClass & ~allowed) != 0) {
            // Reached when a bit outside the allowed set is present. Parameter with Family on an
            // ordinary part ends here with its own message; on a template the same pair is
            // allowed. Other surplus bits get the general message below.
            if ((attributeClass & family) != 0 && !isTemplate)
                throw cadExceptionC(
                    name + ": Attribute creation failed. AttributeClass not supported. Cannot create a "
                           "part family attribute without a part family present in part.");
            throw cadExceptionC(
                name + ": Attribute creation failed. AttributeClass not supported. Only CAD, PLM and "
                       "Parameter flags are allowed in ModelDefinitions.");
        }
        if ((attributeClass & static_cast<uint32_t>(c.attributeClass_PARAMETER)) == 0)
            throw cadExceptionC(
                name + ": Attribute creation failed. AttributeClass must contain the 'Parameter' flag.");
        const mzComStringC typeText = attributeTypeText(name, attributeType, kTraceFile);
        // NX holds the name as mapAttribute writes it: " width " is the attribute "width".
        if (HasAttribute(object, mappedAttributeName(name)))
            throw cadExceptionC(mzComStringC("Attribute creation failed. Parameter with the given name '") +
                                name + "' already exists.");
        parameterNativeS native = writeAttributeAndReadBack(object, name, typeText, value, kReadBackText);
        if (isTemplate)
            if (auto* part = dynamic_cast<NXOpen::Part*>(object))
                UpdateFamily(part, name, (attributeClass & family) != 0);
        return ProxyPtrT<cadAttributeC>(new ParameterAttribute(ProxyPtrT<cadObjectC>(m_owner), native,
                                                               static_cast<int32_t>(attributeClass)));
    });
}

mzComVariantArrayC NX3dModelRepresentationImplC::getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                                               int32_t atLeastOneFlags) {
    // The representation goes into the fourth field and the definition stays null, so no template
    // is loaded for the list and colours are tested with the representation's mask.
    PRX_HANDLER(kTraceFile, "getAttributes(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags)", {
        return attributesByFlags({m_handle, isValid(), nullptr, m_owner, &m_physical}, requiredFlags,
                                 excludedFlags, atLeastOneFlags);
    });
}

mzComVariantArrayC NX3dModelRepresentationImplC::getAttributesFilteredByName(const mzComStringC& name) {
    // The same m_physical as in getAttributes, so whichever of the two fetches first spares the
    // other the computation.
    PRX_HANDLER(kTraceFile, "getAttributesFilteredByName(name)", {
        return attributesByName({m_handle, isValid(), nullptr, m_owner, &m_physical}, name);
    });
}

// A handle that is no part (a component, another object) cannot tell whether its part holds the
// attribute: its owning definition, on the same handle, creates it with every check.
ProxyPtrT<cadAttributeC> GenericModelRepresentationImplC::addAttribute(const mzComStringC& name,
                                                                       uint32_t attributeClass,
                                                                       int32_t attributeType,
                                                                       const mzComVariantC& value) {
    PRX_HANDLER(kTraceFile, "addAttribute(attributeName, attributeClass, attributeType, attributeValue)", {
        if (!isValid()) throw cadExceptionC(mzComStringC("Call Failed. Representation Handle Is Not Valid."));
        const ProxyPtrT<cadModelDefinitionC> owner = getOwner();
        auto* part = resolveAs<NXOpen::Part>(m_handle);
        parameterNativeS native;
        if (part && HasAttribute(part, mappedAttributeName(name))) {
            // An attribute the part already holds is written again with the new value, whereas
            // addAttribute of the definition refuses a name that exists.
            native = writeAttributeAndReadBack(part, name, attributeTypeText(name, attributeType, kTraceFile),
                                               value, kDocReadBackText);
        } else {
            // A new name, or a handle that is no part, goes through the definition, whose
            // exceptions pass on to the caller.
            const ProxyPtrT<cadAttributeC> created =
                owner->AddAttribute(name, attributeClass, attributeType, value);
            // Only the native data is taken from the definition's attribute: the one returned is
            // built anew below, so that its owner is this representation.
            if (auto* parameter = dynamic_cast<ParameterAttribute*>(created.get()))
                native = parameter->native();
        }
        return ProxyPtrT<cadAttributeC>(new ParameterAttribute(ProxyPtrT<cadObjectC>(m_owner), native,
                                                               static_cast<int32_t>(attributeClass)));
    });
}

} // namespace TviaCadProxies::RIVU
