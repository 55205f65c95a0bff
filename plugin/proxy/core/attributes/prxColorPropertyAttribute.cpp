/*
 * Serves one colour component of an NX object as an attribute. The constructor picks a strategy
 * object by the kind of owner, and the handlers pass their calls on to it through PRX_HANDLER.
 * Most reads and the writes meet in getColorValues and setColorValues, which ask NX for the tag's
 * type and branch on it. No colour is kept between calls: a strategy holds the name and the tag,
 * so the three attributes of one object agree through NX. Writing one component reads the whole
 * colour, replaces one number and writes the whole colour back.
 */
#include "plugin/proxy/core/attributes/prxColorPropertyAttribute.h"

#include "platform/nxopen/nxopen/colors.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxColorPropertyAttribute";
constexpr char kUnknownComponent[] = "Unknown Color Component";
constexpr char kNotFound[] = "Component Feature not found";
constexpr char kNoTemplate[] = "Failed To Load Part Template";

// What NX reports for a tag that is no loaded object, a family instance among them.
constexpr int kTypeUnloaded = -1;
// These are compared with the type that UF_OBJ_ask_type_and_subtype reports. Bodies, faces and
// edges share kTypeSolid, which is why ColorTarget has to look at the object's class as well.
constexpr int kTypeComponent = 63;
constexpr int kTypeSolid = 70;
constexpr int kTypeFeature = 205;
constexpr int kTypePart = 65537;

tag_t OwningPart(tag_t tag) {
    // The result code is not looked at: part starts at 0, and 0 is what callers get when NX fills
    // nothing in.
    tag_t part = 0;
    UF_OBJ_ask_owning_part(tag, &part);
    return part;
}

tag_t FirstBody(tag_t part) {
    auto* owner = resolveAs<NXOpen::Part>(part);
    if (!owner) return 0;
    // Only the first body of the collection counts, so a part with three bodies is read and
    // coloured through one of them. A part without bodies gives 0, which setColorValues takes as
    // nothing to set.
    const std::vector<NXOpen::Body*> bodies = owner->Bodies()->ToArray();
    return bodies.empty() ? 0 : bodies.front()->Tag();
}

// The object whose colour stands for the tag's: a body itself, the body of a face or edge (a face's
// colour is not the second body's through the first), a part's first body, a component itself.
tag_t ColorTarget(tag_t tag, int type) {
    if (type == kTypeComponent) return tag;
    if (type == kTypeSolid) {
        // The class decides here: a face with tag 120 on body 100 gives 100, and body 100 gives
        // itself. An object of this type that is none of the three gives 0.
        NXOpen::TaggedObject* object = resolveTag(tag);
        if (auto* face = dynamic_cast<NXOpen::Face*>(object))
            return face->GetBody() ? face->GetBody()->Tag() : 0;
        if (auto* edge = dynamic_cast<NXOpen::Edge*>(object))
            return edge->GetBody() ? edge->GetBody()->Tag() : 0;
        return dynamic_cast<NXOpen::Body*>(object) ? tag : 0;
    }
    // getColorValues turns other types away before it comes here, but setColorValues does not:
    // there, any remaining type stands for the first body of its owning part.
    return FirstBody(type == kTypePart ? tag : OwningPart(tag));
}

bool IsBodyFeature(tag_t tag) {
    logical body = false;
    UF_CALL_FLAG_TEXT(UF_MODL_is_body_feature(tag, &body), "UF_MODL_is_body_feature(pObject, &isBodyFeature)",
                      1);
    return body;
}

void ReadRgb(NXOpen::NXColor* color, double rgb[3]) {
    const NXOpen::NXColor::Rgb value = color->GetRgb();
    rgb[0] = value.R;
    rgb[1] = value.G;
    rgb[2] = value.B;
}

// The colour of the target as the part's colour table gives it; false when the target is no
// displayable object.
bool ReadColor(tag_t target, tag_t partTag, double rgb[3]) {
    // The object's colour is an index into a part's colour table, so partTag has to be the part
    // whose table that index belongs to; another part may hold a different colour at the same
    // index.
    auto* object = resolveAs<NXOpen::DisplayableObject>(target);
    auto* part = resolveAs<NXOpen::BasePart>(partTag);
    if (!object || !part) return false;
    try {
        ReadRgb(part->Colors()->Find(object->Color()), rgb);
    } catch (const NXOpen::NXException&) {
        // An index that the table does not know is raised as an error, unlike a target that has no
        // colour, which is answered with false.
        throw cadExceptionC(mzComStringC(kUnknownComponent));
    }
    return true;
}

// A family instance that is no loaded object: its member applied to the family's template (opened
// for the call when it is not loaded), the template's first body read. Applying the member changes
// the template, so it is undone once the colour is read, and a template opened here is closed.
bool FamilyInstanceColor(tag_t tag, double rgb[3]) {
    tag_t family = 0;
    int member = -1;
    UF_CALL_FLAG_TEXT(UF_FAM_ask_instance_data(tag, &family, &member),
                      "UF_FAM_ask_instance_data(pObject, &familyTag, &member_index)", 1);
    if (family == 0) throw cadExceptionC(mzComStringC(kUnknownComponent));
    tag_t templatePart = 0;
    // A result above 1 is a failure. A result of 1 makes restore close the template again; with
    // any other result the template is left open, since it was not opened by this call.
    const int loaded = loadPartFamilyTemplate(tag, templatePart);
    if (loaded > 1) throw cadExceptionC(mzComStringC(kNoTemplate));
    UF_UNDO_mark_id_t mark = 0;
    // The mark has to be set before the member is applied, or the undo would not reach that
    // change. It is invisible, so the user's undo list does not show it.
    const bool marked = UF_CALL(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark)) == 0;
    // The undo comes before the close, while the template is still loaded. Both the normal and the
    // failing path run this, once each.
    auto restore = [&] {
        if (marked) {
            UF_UNDO_undo_to_mark(mark, nullptr);
            UF_UNDO_delete_mark(mark, nullptr);
        }
        if (loaded == 1 && templatePart != 0) UF_CALL(UF_PART_close(templatePart, 1, 1));
    };
    bool found = false;
    try {
        UF_CALL(UF_PART_apply_family_instance(family, member));
        tag_t owner = 0;
        // The family object lives in the template, so its owning part is the template whose first
        // body is read.
        UF_CALL(UF_OBJ_ask_owning_part(family, &owner));
        found = owner != 0 && ReadColor(FirstBody(owner), owner, rgb);
    } catch (...) {
        // ReadColor raises on an unknown colour; without this step the template would stay changed
        // and perhaps open.
        restore();
        throw;
    }
    restore();
    return found;
}

} // namespace

// --- reading and writing colours

bool ColorPropertyAttribute::getColorValues(tag_t tag, double rgb[3]) {
    // The type starts as kTypeUnloaded, so a query that leaves it untouched takes the same path as
    // a family instance that is not loaded.
    int type = kTypeUnloaded, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    if (type == kTypeFeature) {
        // A feature's colour comes from the feature itself, not from its body and the colour
        // table. A feature that is no body feature has no colour here.
        auto* feature = resolveAs<NXOpen::Features::Feature>(tag);
        if (!feature || !IsBodyFeature(tag)) return false;
        ReadRgb(feature->GetFeatureColor(), rgb);
        return true;
    }
    if (type == kTypeUnloaded) return FamilyInstanceColor(tag, rgb);
    if (type != kTypeComponent && type != kTypeSolid && type != kTypePart) return false;
    // For a face 120 of body 100 in part 7 this reads the colour index of 100 and looks it up in
    // the table of 7. A part is its own table's owner; the other types use their owning part.
    return ReadColor(ColorTarget(tag, type), type == kTypePart ? tag : OwningPart(tag), rgb);
}

bool ColorPropertyAttribute::setColorValues(tag_t tag, const double rgb[3]) {
    // The caller's array is const, while the UF call takes a writable one, so it gets a copy.
    double values[3] = {rgb[0], rgb[1], rgb[2]};
    int type = kTypeUnloaded, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    // An unloaded family instance has no body of its own: its template's is every member's.
    if (type == kTypeUnloaded) return false;
    if (type == kTypeFeature) {
        auto* feature = resolveAs<NXOpen::Features::Feature>(tag);
        auto* part = feature ? dynamic_cast<NXOpen::Part*>(feature->OwningPart()) : nullptr;
        if (!part) return false;
        int index = 0;
        // A feature takes an NXColor object, not an index, so the way leads from the RGB values to
        // the nearest index, from there to the colour's name, and by that name to the object in
        // the part's table.
        if (UF_DISP_ask_closest_color(0, values, 1, &index) != 0) return false;
        char* name = nullptr;
        double found[3] = {};
        UF_DISP_ask_color(index, 0, &name, found);
        NXOpen::Features::ColorFeatureBuilder* builder = part->Features()->CreateColorFeatureBuilder();
        builder->SetSpecifyColor(0);
        NXOpen::NXColor* color = part->Colors()->Find(NXOpen::NXString(name ? name : ""));
        // NX allocated the name, so it is released with UF_free, after the lookup that reads it
        // and before the exits below.
        if (name) UF_free(name);
        if (!color) {
            // The builder has to be destroyed on this exit too, although nothing was committed.
            builder->Destroy();
            return false;
        }
        builder->SetColor(color);
        builder->SelectFeature()->Add({feature});
        builder->Commit();
        builder->Destroy();
        return true;
    }
    const tag_t target = ColorTarget(tag, type);
    if (target == 0) return false;
    // A target that cannot be displayed is refused before a colour is looked up for it.
    int displayable = 0;
    if (UF_OBJ_is_displayable(target, &displayable) != 0 || !displayable) return false;
    int index = 0;
    if (UF_DISP_ask_closest_color(0, values, 1, &index) != 0) return false;
    // The stored colour is the table's, not the requested one: if the entry nearest to (1, 0.2, 0)
    // is (1, 0.25, 0), the next read of "Color_G" gives 0.25.
    return UF_OBJ_set_color(target, index) == 0;
}

// --- the strategies

int ColorPropertyAttributeImplC::component() const {
    // The index returned is the slot in the rgb arrays: "Color_G" misses at 0 and matches at 1.
    for (int i = 0; i < 3; ++i)
        if (m_name == mzComStringC(i == 0 ? "Color_R" : i == 1 ? "Color_G" : "Color_B")) return i;
    throw cadExceptionC(mzComStringC(kUnknownComponent));
}

bool ColorPropertyAttributeImplC::isValid() {
    // This makes a full colour read and drops the result. For an unloaded family instance that
    // includes applying the member to the template and undoing it.
    double rgb[3] = {};
    return ColorPropertyAttribute::getColorValues(m_tag, rgb);
}

int32_t ColorPropertyAttributeImplC::getAttributeClass() {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    return c.attributeClass_PROPERTY | c.attributeClass_TVIA | c.attributeClass_CAD;
}

int32_t ColorPropertyAttributeImplC::getAttributeType() {
    return cachedProxyConstants().attributeType_DOUBLE;
}

int32_t ColorPropertyAttributeImplC::setValue(double value) {
    double rgb[3] = {};
    // The present colour is needed because NX takes a colour as a whole. The error texts are
    // virtual, so a model definition reports its own wording.
    if (!ColorPropertyAttribute::getColorValues(m_tag, rgb))
        throw cadExceptionC(mzComStringC(readFailedText()));
    const int selected = component();
    // Components run from 0 to 1: a NaN or a 0-to-255 value would silently pick some table colour.
    if (!(value >= 0.0 && value <= 1.0)) throw cadExceptionC(mzComStringC(writeFailedText()));
    // With a colour of (0.2, 0.4, 0.6), setting "Color_G" to 1 passes (0.2, 1, 0.6) on.
    rgb[selected] = value;
    // An unloaded family instance ends here: its colour can be read, but setColorValues refuses to
    // write it.
    if (!ColorPropertyAttribute::setColorValues(m_tag, rgb))
        throw cadExceptionC(mzComStringC(writeFailedText()));
    return 1;
}

ProxyPtrT<cadObjectC> FeatureDefinitionColorPropertyAttributeImplC::getOwner() {
    return ProxyPtrT<cadObjectC>(createFeatureDefinition(OwningPart(m_tag), m_tag));
}

mzComVariantC FeatureDefinitionColorPropertyAttributeImplC::getValue() {
    const int selected = component();
    double rgb[3] = {};
    // This does not go through getColorValues: a feature is not tested for being a body feature,
    // so a value can come back where isValid answers false.
    if (typeOfTag(m_tag) == kTypeFeature) {
        auto* feature = resolveAs<NXOpen::Features::Feature>(m_tag);
        if (!feature) throw cadExceptionC(mzComStringC(kNotFound));
        ReadRgb(feature->GetFeatureColor(), rgb);
    } else {
        auto* object = resolveAs<NXOpen::DisplayableObject>(m_tag);
        if (!object) throw cadExceptionC(mzComStringC(kNotFound));
        char* name = nullptr;
        // The object's own colour index is used, without the step to a body that ColorTarget
        // makes.
        const int failed = UF_DISP_ask_color(object->Color(), 0, &name, rgb);
        if (name) UF_free(name);
        // An unanswered question is no colour 0.
        if (failed != 0) throw cadExceptionC(mzComStringC(readFailedText()));
    }
    return mzComVariantC(rgb[selected]);
}

ProxyPtrT<cadObjectC> ModelDefinitionColorPropertyAttributeImplC::getOwner() {
    return ProxyPtrT<cadObjectC>(new ModelDefinition(m_tag));
}

mzComVariantC ModelDefinitionColorPropertyAttributeImplC::getValue() {
    const int selected = component();
    double rgb[3] = {};
    if (!ColorPropertyAttribute::getColorValues(m_tag, rgb))
        throw cadExceptionC(mzComStringC("Couldn't Retrieve Color Information"));
    return mzComVariantC(rgb[selected]);
}

ProxyPtrT<cadObjectC> ModelRepresentationColorPropertyAttributeImplC::getOwner() {
    return ProxyPtrT<cadObjectC>(new ModelRepresentation(m_tag));
}

mzComVariantC ModelRepresentationColorPropertyAttributeImplC::getValue() {
    const int selected = component();
    // isValid has just made the same read, so an object without a colour is normally reported with
    // this text rather than the one below.
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotFound));
    double rgb[3] = {};
    if (!ColorPropertyAttribute::getColorValues(m_tag, rgb))
        throw cadExceptionC(mzComStringC("Couldn't Retrieve Color Information"));
    return mzComVariantC(rgb[selected]);
}

// --- the attribute

ColorPropertyAttribute::ColorPropertyAttribute(FeatureDefinition* owner, const mzComStringC& name)
    : m_impl(std::make_unique<FeatureDefinitionColorPropertyAttributeImplC>(this, name,
                                                                            owner->getFeatureTag())) {}

// Of the owner only the tag is taken; the pointer is not kept. getOwner builds a new proxy from
// that tag, so the attribute does not depend on how long this owner lives.
ColorPropertyAttribute::ColorPropertyAttribute(ModelDefinition* owner, const mzComStringC& name)
    : m_impl(std::make_unique<ModelDefinitionColorPropertyAttributeImplC>(this, name, owner->getHandle())) {}

ColorPropertyAttribute::ColorPropertyAttribute(ModelRepresentation* owner, const mzComStringC& name)
    : m_impl(std::make_unique<ModelRepresentationColorPropertyAttributeImplC>(this, name, owner->tag())) {}

ColorPropertyAttribute::~ColorPropertyAttribute() = default;

ProxyPtrT<cadScriptingRootC> ColorPropertyAttribute::onGetScriptingRoot() {
    PRX_HANDLER(kTraceFile, "onGetScriptingRoot()", { return getNXScriptingRoot(); });
}

bool ColorPropertyAttribute::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}

mzComStringC ColorPropertyAttribute::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_impl->getName(); });
}

mzComVariantArrayC ColorPropertyAttribute::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(); });
}

int32_t ColorPropertyAttribute::onGetAttributeClass() {
    PRX_HANDLER(kTraceFile, "onGetAttributeClass()", { return m_impl->getAttributeClass(); });
}

int32_t ColorPropertyAttribute::onGetAttributeType() {
    PRX_HANDLER(kTraceFile, "onGetAttributeType()", { return m_impl->getAttributeType(); });
}

bool ColorPropertyAttribute::onIsReadOnly() {
    PRX_HANDLER(kTraceFile, "onIsReadOnly()", { return m_impl->isReadOnly(); });
}

mzComVariantC ColorPropertyAttribute::onGetValue() {
    PRX_HANDLER(kTraceFile, "onGetValue()", { return m_impl->getValue(); });
}

int32_t ColorPropertyAttribute::onSetValue(mzComVariantC value) {
    PRX_HANDLER(kTraceFile, "onSetValue(value)", {
        // An empty value writes 0.
        double number = 0.0;
        value.toDouble(number);
        return m_impl->setValue(number);
    });
}

ProxyPtrT<cadObjectC> ColorPropertyAttribute::onGetOwner() {
    PRX_HANDLER(kTraceFile, "onGetOwner()", { return m_impl->getOwner(); });
}

} // namespace TviaCadProxies::RIVU
