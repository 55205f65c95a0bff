/*
 * Serves NX user attributes and expressions as parameters, with their units, category and
 * expression as parameters one level below. makeParameterNative turns an NX record into a
 * parameterNativeS of name, owner tag, type number and text value, and appendUserAttributes wraps
 * those for an owner's list. ParameterAttribute finds the NX object again from the tag at each use
 * and refreshes its value on reading, until a write sets m_valueWritten. ParameterParameter holds
 * its parent, takes name and tag from the parent's native data, and keeps its own value once it is
 * known.
 */
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <memory>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxParameterAttribute";
// The name under which the part's identity is shown, whatever the title of the NX attribute. A
// parameter of this name is read-only, has no sub-parameters and is not refreshed from NX.
constexpr char kMIdent[] = "MIdent";

using Info = NXOpen::NXObject::AttributeInformation;

// The object is looked up from its tag at each use instead of being kept as a pointer. The result
// can be null, so callers test it or pass it to helpers that do.
NXOpen::NXObject* ObjectOf(tag_t tag) {
    return resolveAs<NXOpen::NXObject>(tag);
}

// The part an expression of the object lives in: the object itself when it is a part.
NXOpen::BasePart* ExpressionPart(NXOpen::NXObject* object) {
    if (!object) return nullptr;
    // The test for a part comes first, because a part's expressions are its own and not those of
    // an owning part.
    if (auto* part = dynamic_cast<NXOpen::BasePart*>(object)) return part;
    return object->OwningPart();
}

// A null object simply has no attribute, so the result of ObjectOf can be passed in untested.
bool HasAttribute(NXOpen::NXObject* object, const mzComStringC& name) {
    return object && object->HasUserAttribute(Str2NXStr(name), NXOpen::NXObject::AttributeTypeAny, -1);
}

// The object must not be null here, unlike in HasAttribute.
Info ReadAttribute(NXOpen::NXObject* object, const mzComStringC& name) {
    return object->GetUserAttribute(Str2NXStr(name), NXOpen::NXObject::AttributeTypeAny, -1);
}

mzComStringC Fixed(double value, int digits) {
    return mzComStringC::number(value, 'f', digits);
}

// The value as the scripts' variant service resolves it, as text.
mzComStringC TextOf(const mzComVariantC& value) {
    mzComStringC text;
    // The fallback is for values that toString does not report as converted.
    if (value.toString(text) != mzStatusOk) text = value.asString();
    return text;
}

bool TextIsTrue(const mzComStringC& text) {
    // Two spellings of a boolean meet here: makeParameterNative stores "1" or "0", while a boolean
    // expression is stored as "TRUE" or "FALSE". "true" and "1" are both true, "2" is not.
    return text.toUpper() == mzComStringC("TRUE") || text.toInt() == 1;
}

// An undo mark around NX's update after an edit that features may follow.
void UpdateAfterEdit() {
    // Changing an expression does not by itself rebuild the features that depend on it; DoUpdate
    // does. The mark gives the update its starting point and is deleted afterwards under the name
    // it was set with.
    NXOpen::Session* session = NXOpen::Session::GetSession();
    const NXOpen::Session::UndoMarkId mark =
        session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "UpdAttr");
    session->UpdateManager()->DoUpdate(mark);
    session->DeleteUndoMark(mark, "UpdAttr");
}

} // namespace

// Wraps the object's user attributes one by one and appends them to the list. The identity
// attribute gets the caller's class, the others get the parameter and CAD classes.
void appendUserAttributes(mzComVariantArrayC& list, NXOpen::NXObject* object,
                          const ProxyPtrT<cadObjectC>& owner, int32_t identityClass) {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    bool identified = false;
    for (const NXOpen::NXObject::AttributeInformation& record : object->GetUserAttributes()) {
        const parameterNativeS native = makeParameterNative(record, object);
        // The test uses the name after conversion, not the record's title. Two records whose
        // titles both contain "TVIAPARTIDENT" can both come out as "MIdent", and then only the
        // first is listed.
        const bool identity = native.name == mzComStringC(kMIdent);
        if (identity && identified) continue;
        identified = identified || identity;
        const ProxyPtrT<cadAttributeC> held(new ParameterAttribute(
            owner, native, identity ? identityClass : c.attributeClass_PARAMETER | c.attributeClass_CAD));
        list.append(mzComVariantC(static_cast<proxyObjectC*>(held.get())));
    }
}

// Cuts a trailing comment and the blanks before it. In "p1*2 // width" the comment starts at 5 and
// the blank at 4 is dropped, so the first 4 characters, "p1*2", remain.
mzComStringC rightHandSideWithoutComment(const mzComStringC& rhs) {
    const std::u16string text = rhs.toStdWString();
    // A "//" inside a quoted string ("http://a") is the string's, not a comment.
    size_t comment = std::u16string::npos;
    bool quoted = false;
    for (size_t i = 0; i < text.size() && comment == std::u16string::npos; ++i) {
        // Inside a string a backslash skips the character after it, so an escaped quote does not
        // end the string and a later "//" in it is not taken for a comment.
        if (quoted && text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'/')
            comment = i;
    }
    // Without a comment the text is returned as it came, trailing blanks included.
    if (comment == std::u16string::npos) return rhs;
    int32_t end = static_cast<int32_t>(comment);
    // The test for end > 0 matters when the text is nothing but blanks and a comment; the result
    // is then empty.
    while (end > 0 &&
           (text[static_cast<size_t>(end) - 1] == u' ' || text[static_cast<size_t>(end) - 1] == u'\t'))
        --end;
    return rhs.left(end);
}

// The branches that return set a type number, which the switches of ParameterAttribute read back:
// 1 is an integer, 2 a real, 5 a text and 8 a boolean. The value is stored as text beside it.
parameterNativeS makeParameterNative(Info record, NXOpen::NXObject* object) {
    parameterNativeS native;
    native.name = NXStr2Str(record.Title);
    native.owner = object ? object->Tag() : 0;
    switch (record.Type) {
    case NXOpen::NXObject::AttributeTypeNull:
        native.type = 4;
        break;
    case NXOpen::NXObject::AttributeTypeBoolean:
        native.type = 8;
        native.value = mzComStringC::number(record.BooleanValue ? 1 : 0);
        break;
    case NXOpen::NXObject::AttributeTypeInteger:
        native.type = 1;
        native.value = mzComStringC::number(record.IntegerValue);
        break;
    case NXOpen::NXObject::AttributeTypeReal:
        native.type = 2;
        native.value = Fixed(record.RealValue, 14);
        // The number is kept beside its text, so that onGetValue can return it unrounded; 1/3
        // would lose digits in a text of 14 decimals.
        native.real = record.RealValue;
        native.realKnown = true;
        break;
    case NXOpen::NXObject::AttributeTypeTime:
        native.type = 3;
        native.value = NXStr2Str(record.TimeValue);
        break;
    case NXOpen::NXObject::AttributeTypeString:
    case NXOpen::NXObject::AttributeTypeReference:
        native.type = 5;
        if (native.name.indexOf(mzComStringC("TVIAPARTIDENT")) >= 0) {
            ugPartAttrC identity;
            // The record is renamed only when the identity can be read and is not empty. Otherwise
            // it keeps its title, gets no value, and is treated as an ordinary parameter from then
            // on.
            if (object && getTviaAttr(object->Tag(), identity) != 0 && identity.getMIdent().length() > 0) {
                native.name = mzComStringC(kMIdent);
                native.value = identity.getMIdent();
            }
        } else {
            native.value = NXStr2Str(record.StringValue);
        }
        break;
    default:
        // The exception passes through appendUserAttributes too, so a record of another type ends
        // the listing with an error.
        throw cadExceptionC(mzComStringC("Attribute type not supported"));
    }
    return native;
}

// --- ParameterAttribute

ParameterAttribute::ParameterAttribute(const ProxyPtrT<cadObjectC>& owner, const parameterNativeS& native,
                                       int32_t attributeClass)
    : m_owner(owner), m_class(attributeClass), m_native(native) {}

ProxyPtrT<cadScriptingRootC> ParameterAttribute::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool ParameterAttribute::onIsValid() {
    // This looks at the stored data alone and does not ask NX whether the attribute still exists.
    return m_native.owner != 0 && m_native.name.length() > 0;
}

mzComStringC ParameterAttribute::onGetName() {
    return m_native.name;
}

mzComVariantArrayC ParameterAttribute::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "getAttributes()", {
        if (m_native.name == mzComStringC(kMIdent)) return mzComVariantArrayC();
        if (!m_subAttributesBuilt) {
            // The names are worked out once: from the attribute's record if the object has such an
            // attribute, else from an expression of the same name. The sub-parameter objects
            // themselves are made anew at each call.
            NXOpen::NXObject* object = ObjectOf(m_native.owner);
            if (HasAttribute(object, m_native.name)) {
                const Info record = ReadAttribute(object, m_native.name);
                // "Units" is offered only when the record names a unit; the other two are offered
                // for any attribute.
                if (!record.Unit.str().empty()) m_subAttributeNames.push_back("Units");
                m_subAttributeNames.push_back("Category");
                m_subAttributeNames.push_back("Expression");
            } else {
                // FindObject raises when there is no such expression. That is not an error here:
                // the parameter then has no sub-parameters.
                try {
                    if (NXOpen::BasePart* part = ExpressionPart(object)) {
                        NXOpen::Expression* expression =
                            part->Expressions()->FindObject(Str2NXStr(m_native.name));
                        // An expression has no "Category", because that comes from an attribute's
                        // record.
                        if (expression->Units()) m_subAttributeNames.push_back("Units");
                        m_subAttributeNames.push_back("Expression");
                    }
                } catch (const NXOpen::NXException&) {
                }
            }
            // This is set even when nothing was found, so a unit given to the attribute later does
            // not add "Units" to this object.
            m_subAttributesBuilt = true;
        }
        // Each sub-parameter holds its parent; the parent keeps only their names, so neither keeps
        // the other alive for ever.
        const ProxyPtrT<ParameterAttribute> self(this);
        mzComVariantArrayC list;
        for (const char* name : m_subAttributeNames) {
            ProxyPtrT<cadAttributeC> sub(
                new ParameterParameter(self, mzComStringC(name), m_native.name, m_class));
            list.append(mzComVariantC(static_cast<proxyObjectC*>(sub.get())));
        }
        return list;
    });
}

int32_t ParameterAttribute::onGetAttributeClass() {
    return m_class;
}

int32_t ParameterAttribute::onGetAttributeType() {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    // Time (3) and null (4) have no case of their own and are reported as unknown, while 0 means
    // that no type was ever set and raises.
    switch (m_native.type) {
    case 1:
        return c.attributeType_SINT;
    case 2:
        return c.attributeType_DOUBLE;
    case 5:
        return c.attributeType_STRING;
    case 8:
        return c.attributeType_BOOL;
    case 0:
        throw cadExceptionC(mzComStringC("Couldn't retrieve parameter type."));
    default:
        return c.attributeType_UNKNOWN;
    }
}

bool ParameterAttribute::onIsReadOnly() {
    // The identity is answered before NX is asked, so its status does not depend on the owner
    // being found.
    if (m_native.name == mzComStringC(kMIdent)) return true;
    NXOpen::NXObject* object = ObjectOf(m_native.owner);
    try {
        if (m_native.isExpression) {
            NXOpen::BasePart* part = ExpressionPart(object);
            if (!part) return false;
            NXOpen::Expression* expression = part->Expressions()->FindObject(Str2NXStr(m_native.name));
            // Any one of the three is enough: an expression that is measured, marked as not
            // editable or locked by the user cannot be written.
            return expression->IsMeasurementExpression() || expression->IsNoEdit() ||
                   expression->IsUserLocked();
        }
        // A missing attribute counts as writable here; onSetValue then deals with it.
        if (!HasAttribute(object, m_native.name)) return false;
        return ReadAttribute(object, m_native.name).Locked;
    } catch (const NXOpen::NXException& e) {
        throw cadExceptionC(m_native.name +
                            ": Couldn't retrieve read only status: " + mzComStringC::fromUtf8(e.Message()));
    }
}

mzComVariantC ParameterAttribute::onGetValue() {
    if (m_native.type == 0) throw cadExceptionC(mzComStringC("Couldn't retrieve parameter type."));
    // After a write that set m_valueWritten the stored text is served and NX is not asked again. A
    // plain expression edit does not set it, so with p1 = 5 a right-hand side of "p1*2" is read
    // back as the computed 10.
    if (!m_valueWritten && !(m_native.name == mzComStringC(kMIdent))) {
        NXOpen::NXObject* object = ObjectOf(m_native.owner);
        if (m_native.isExpression) {
            // If NX raises, the value stored earlier stays and is converted below.
            try {
                if (NXOpen::BasePart* part = ExpressionPart(object)) {
                    NXOpen::Expression* e = part->Expressions()->FindObject(Str2NXStr(m_native.name));
                    const std::string type = e->Type().str();
                    // Cleared before the type is looked at, so that a number from an earlier read
                    // is not returned for an expression that is no longer one.
                    m_native.realKnown = false;
                    if (type == "Number") {
                        m_native.real = e->Value();
                        m_native.realKnown = true;
                        // The text has 9 decimals, but onGetValue returns the real itself, since
                        // realKnown is set.
                        m_native.value = Fixed(m_native.real, 9);
                    } else if (type == "Integer") {
                        m_native.value = mzComStringC::number(e->IntegerValue());
                    } else if (type == "Boolean") {
                        m_native.value = mzComStringC(e->BooleanValue() ? "TRUE" : "FALSE");
                    } else if (type == "String") {
                        m_native.value = NXStr2Str(e->StringValue());
                    } else if (type == "Point" || type == "Vector") {
                        const NXOpen::Point3d p = e->PointValue();
                        // A point (1, 2, 0) becomes "Point(1.000000000,2.000000000,0.000000000)".
                        m_native.value = mzComStringC(type.c_str()) + "(" + Fixed(p.X, 9) + "," +
                                         Fixed(p.Y, 9) + "," + Fixed(p.Z, 9) + ")";
                    } else {
                        // Types without an accessor above are shown by their formula.
                        m_native.value = rightHandSideWithoutComment(NXStr2Str(e->RightHandSide()));
                    }
                }
            } catch (const NXOpen::NXException&) {
            }
        } else if (HasAttribute(object, m_native.name)) {
            // The whole record is replaced, type included, so the switch below follows an
            // attribute whose type was changed in NX.
            m_native = makeParameterNative(ReadAttribute(object, m_native.name), object);
        }
    }
    switch (m_native.type) {
    case 1:
        return mzComVariantC(m_native.value.toInt());
    case 2:
        // After onSetValue the real is no longer known, and the number is parsed from the text
        // that was written.
        return mzComVariantC(m_native.realKnown ? m_native.real : m_native.value.toDouble());
    case 5:
        return mzComVariantC(m_native.value);
    case 8:
        return mzComVariantC(TextIsTrue(m_native.value));
    default:
        return mzComVariantC();
    }
}

int32_t ParameterAttribute::onSetValue(mzComVariantC value) {
    // Answers 1 when the value was passed on to NX and 0 when it was not; errors from NX are
    // raised with the parameter's name in front.
    if (!IsValid() || IsReadOnly()) return 0;
    NXOpen::NXObject* object = ObjectOf(m_native.owner);
    const mzComStringC text = TextOf(value);
    m_native.value = text;
    // Without this, onGetValue would return the old number instead of the new text's.
    m_native.realKnown = false;
    const cachedProxyConstantsS& c = cachedProxyConstants();
    const bool family = (m_class & c.attributeClass_FAMILY) != 0;
    // The owner's kind is asked of the object itself: its type answer is the interface's name.
    if (auto* representation = dynamic_cast<ModelRepresentation*>(m_owner.get())) {
        logical isInstance = false;
        UF_PART_is_family_instance(representation->tag(), &isInstance);
        // In a family instance only parameters with the family class may be changed; they are
        // written to the family table further down.
        if (!family && isInstance)
            throw cadExceptionC(m_native.name +
                                ": Cannot change non-family attributes in part family instances.");
        // A representation's value is written to the part of its definition, so object is moved
        // there; m_native.owner keeps the original tag.
        const ProxyPtrT<cadModelDefinitionC> definition = representation->GetOwner();
        if (definition && definition->IsValid())
            if (auto* owner = dynamic_cast<ModelDefinition*>(definition.get()))
                object = ObjectOf(owner->getHandle());
    }
    logical isTemplate = false;
    // A family parameter on the template itself does not go through the table. It takes the
    // expression or attribute path below.
    UF_PART_is_family_template(m_native.owner, &isTemplate);
    if (family && !isTemplate) {
        try {
            auto* part = dynamic_cast<NXOpen::Part*>(object);
            if (!part) throw cadExceptionC(m_native.name + ": Failed to set part family attribute: no part");
            NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
            // The manager is disposed on each way out of this block: the normal end, the return of
            // 0 and an exception. It is declared before row, so the row is destroyed first.
            struct Disposer {
                NXOpen::PartFamily::TemplateManager* manager;
                ~Disposer() { manager->Dispose(); }
            } disposer{manager};
            NXOpen::PartFamily::FamilyAttribute* column = manager->GetPartFamilyAttribute(
                static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(6), Str2NXStr(m_native.name));
            // The row may be changed only between EditPartFamily and SavePartFamily. The save also
            // runs when no row was found, so that the edit is not left open.
            manager->EditPartFamily();
            // The family row is found by the name of the owner, which therefore has to match the
            // member's name in the table.
            const mzComStringC member = m_owner ? m_owner->GetName() : mzComStringC();
            const std::unique_ptr<NXOpen::PartFamily::InstanceDefinition> row(
                manager->GetInstanceDefinition(Str2NXStr(member)));
            if (row) {
                row->SetValueOfAttribute(column, Str2NXStr(text));
                m_valueWritten = true;
            }
            manager->SavePartFamily();
            if (!row) {
                // Nothing was written: the family has no row of that member.
                TviaCadXchg::displayCreationWarningI(
                    TviaCadXchg::warnCreationFailed, mzComStringC("Attribute change"),
                    m_native.name + ": Failed to set part family attribute: no family member '" + member +
                        "'",
                    TviaCadComm::vorOruModuleName(), kTraceFile, __PRETTY_FUNCTION__, __LINE__);
                return 0;
            }
        } catch (const NXOpen::NXException& e) {
            throw cadExceptionC(m_native.name + ": Failed to set part family attribute: " +
                                mzComStringC::fromUtf8(e.Message()));
        }
    } else if (m_native.isExpression) {
        try {
            NXOpen::BasePart* part = ExpressionPart(object);
            if (!part) return 0;
            // The text becomes the right-hand side, so a formula is accepted as well as a number.
            // The update runs in the same try, and its failure is reported in the same way.
            part->Expressions()->FindObject(Str2NXStr(m_native.name))->SetRightHandSide(Str2NXStr(text));
            UpdateAfterEdit();
        } catch (const NXOpen::NXException& e) {
            throw cadExceptionC(m_native.name + ": Failed to set attribute (expression): " +
                                mzComStringC::fromUtf8(e.Message()));
        }
    } else {
        try {
            if (!object) return 0;
            // The existing attribute is read first because its type chooses the setter: for an
            // integer attribute the text "12" is written as the number 12, so the attribute stays
            // an integer.
            const Info record = ReadAttribute(object, m_native.name);
            const NXOpen::NXString title = Str2NXStr(m_native.name);
            switch (record.Type) {
            case NXOpen::NXObject::AttributeTypeBoolean:
                object->SetBooleanUserAttribute(title, -1, TextIsTrue(text), 0);
                break;
            case NXOpen::NXObject::AttributeTypeInteger:
                object->SetUserAttribute(title, -1, text.toInt(), 0);
                break;
            case NXOpen::NXObject::AttributeTypeReal:
                object->SetUserAttribute(title, -1, text.toDouble(), 0);
                break;
            default:
                object->SetUserAttribute(title, -1, Str2NXStr(text), 0);
                break;
            }
            m_valueWritten = true;
        } catch (const NXOpen::NXException& e) {
            throw cadExceptionC(m_native.name +
                                ": Failed to set attribute: " + mzComStringC::fromUtf8(e.Message()));
        }
    }
    return 1;
}

ProxyPtrT<cadObjectC> ParameterAttribute::onGetOwner() {
    PRX_HANDLER(kTraceFile, "onGetOwner()", { return m_owner; });
}

// --- ParameterParameter

ParameterParameter::ParameterParameter(const ProxyPtrT<ParameterAttribute>& parent, const mzComStringC& name,
                                       const mzComStringC&, int32_t attributeClass)
    : m_parent(parent), m_name(name), m_class(attributeClass) {}

ProxyPtrT<cadScriptingRootC> ParameterParameter::onGetScriptingRoot() {
    return getNXScriptingRoot();
}
bool ParameterParameter::onIsValid() {
    return true;
}
mzComStringC ParameterParameter::onGetName() {
    return m_name;
}
mzComVariantArrayC ParameterParameter::onGetAttributes() {
    // The nesting ends here: a sub-parameter has no attributes of its own.
    return {};
}
int32_t ParameterParameter::onGetAttributeClass() {
    // The class comes from the parent, so a sub-parameter of a family parameter carries the family
    // class too.
    return m_class;
}
int32_t ParameterParameter::onGetAttributeType() {
    return cachedProxyConstants().attributeType_STRING;
}
bool ParameterParameter::onIsReadOnly() {
    // onSetValue enforces the same rule by raising for "Units".
    return m_name == mzComStringC("Units");
}

mzComVariantC ParameterParameter::onGetValue() {
    // A known value is served without asking NX, so a later change made in NX does not show in
    // this object; onSetValue replaces the value.
    if (m_valueKnown) return mzComVariantC(m_value);
    const parameterNativeS parent = m_parent->native();
    NXOpen::NXObject* object = ObjectOf(parent.owner);
    // For an expression this stays false and record stays as constructed, so the branches below
    // must test it before they use the record.
    const bool attribute = !parent.isExpression && HasAttribute(object, parent.name);
    Info record;
    if (attribute) record = ReadAttribute(object, parent.name);
    // The text passed in ends with an opening quote, which is closed here after the name: "Unable
    // to get the units of Expression 'Width': " and then NX's message.
    auto warn = [&](const char* what, const NXOpen::NXException& e) {
        TviaCadXchg::displayCreationWarningI(
            TviaCadXchg::warnValueReplaced, mzComStringC("Attribute creation"),
            mzComStringC(what) + parent.name + "': " + mzComStringC::fromUtf8(e.Message()),
            TviaCadComm::vorOruModuleName(), kTraceFile, __PRETTY_FUNCTION__, __LINE__);
    };
    mzComStringC value;
    if (m_name == mzComStringC("Units")) {
        try {
            NXOpen::Unit* unit = nullptr;
            if (parent.isExpression) {
                if (NXOpen::BasePart* part = ExpressionPart(object))
                    unit = part->Expressions()->FindObject(Str2NXStr(parent.name))->Units();
            } else if (attribute && !record.Unit.str().empty()) {
                // The record holds the unit's name, so the unit is looked up in the part to get
                // its symbol, such as "mm" for "MilliMeter".
                if (NXOpen::BasePart* part = ExpressionPart(object))
                    unit = part->UnitCollection()->FindObject(record.Unit);
            }
            if (unit) value = NXStr2Str(unit->Symbol());
        } catch (const NXOpen::NXException& e) {
            warn("Unable to get the units of Expression '", e);
            // This returns before the value is marked as known, so the next read asks NX again.
            return mzComVariantC(mzComStringC());
        }
    } else if (m_name == mzComStringC("Category")) {
        // For an expression the category is empty.
        if (attribute) value = NXStr2Str(record.Category);
    } else if (m_name == mzComStringC("Expression")) {
        try {
            if (parent.isExpression) {
                if (NXOpen::BasePart* part = ExpressionPart(object))
                    value = rightHandSideWithoutComment(
                        NXStr2Str(part->Expressions()->FindObject(Str2NXStr(parent.name))->RightHandSide()));
            } else if (attribute) {
                // An attribute without a linked expression is not remembered as empty, so a link
                // made later is found by the next read.
                if (record.Expression.str().empty()) return mzComVariantC(mzComStringC());
                // The record holds the expression's name, and the value is that expression's
                // formula: a link to p7 with "p1*2 // width" gives "p1*2".
                if (NXOpen::BasePart* part = ExpressionPart(object))
                    value = rightHandSideWithoutComment(
                        NXStr2Str(part->Expressions()->FindObject(record.Expression)->RightHandSide()));
            }
        } catch (const NXOpen::NXException& e) {
            warn("Unable to get the value of Expression '", e);
            return mzComVariantC(mzComStringC());
        }
    }
    m_value = value;
    m_valueKnown = true;
    return mzComVariantC(m_value);
}

int32_t ParameterParameter::onSetValue(mzComVariantC value) {
    const parameterNativeS parent = m_parent->native();
    NXOpen::NXObject* object = ObjectOf(parent.owner);
    if (!object) return 0;
    if (m_name == mzComStringC("Units"))
        throw cadExceptionC(mzComStringC("Invalid operation! Cannot change a read only parameter."));
    const mzComStringC text = TextOf(value);
    // mapAttribute cannot tell a write from a refused one; what the attribute holds afterwards can.
    auto mapped = [&](const char* directive, auto holds) {
        // The directive and the text are joined into one string: "category." and "Size" give
        // "category.Size". The attribute is then read again, and the write counts only if it now
        // holds the text.
        mapAttribute(parent.name, parent.value, mzComStringC(directive) + text, parent.owner);
        return HasAttribute(object, parent.name) && holds(ReadAttribute(object, parent.name));
    };
    if (m_name == mzComStringC("Category")) {
        // On a refused write the known value is left as it was.
        if (!mapped("category.", [&](const Info& a) { return NXStr2Str(a.Category) == text; })) return 0;
        m_value = text;
        m_valueKnown = true;
        return 1;
    }
    if (m_name == mzComStringC("Expression")) {
        // An expression is edited directly, whereas an attribute is linked to the expression that
        // the text names.
        if (parent.isExpression) {
            try {
                if (NXOpen::BasePart* part = ExpressionPart(object))
                    part->Expressions()
                        ->FindObject(Str2NXStr(parent.name))
                        ->SetRightHandSide(Str2NXStr(text));
            } catch (const NXOpen::NXException& e) {
                throw cadExceptionC(mzComStringC("Failed to link an expression '") + text +
                                    "'  to the attribute'" + parent.name + "'!" +
                                    mzComStringC::fromUtf8(e.Message()));
            }
        } else if (!mapped("expression.", [&](const Info& a) { return NXStr2Str(a.Expression) == text; })) {
            return 0;
        }
        // The update follows both ways of writing, since features may depend on either.
        UpdateAfterEdit();
        m_value = text;
        m_valueKnown = true;
        return 1;
    }
    return 0;
}

ProxyPtrT<cadObjectC> ParameterParameter::onGetOwner() {
    // The owner of a sub-parameter is the parameter it belongs to, not the NX object's proxy.
    return ProxyPtrT<cadObjectC>(m_parent.get());
}

} // namespace TviaCadProxies::RIVU
