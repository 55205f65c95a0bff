#include "plugin/meta/m3d/annotationsets.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// The string value of the view's member key (created when missing) as it lies in the store; empty
// when the member holds no string. The search compares every parsed classification this way.
std::u16string_view StringText(const metaObjectVirtualDataBaseC& view, const char* key) {
    metaTreeApi* api = view.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return {};
    metaTreePtrT value = meta_detail::firstChild(api, view.getChild(key));
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!value || api->nodeString(value, &text, &length) != metaOk || !text || length < 0) return {};
    return std::u16string_view(text, static_cast<size_t>(length));
}

// What one search compares with: the class name, and the owner's identifiers, read when first needed
// (reading creates them on the owner) and kept, as nothing the search does changes them.
struct WantedS {
    std::u16string className;
    const metaObjectVirtualDataBaseC& owner;
    std::optional<std::u16string> classId, instId;

    const std::u16string& ownerClassId() {
        if (!classId) classId = getClassIdValue(owner).toStdWString();
        return *classId;
    }
    const std::u16string& ownerInstId() {
        if (!instId) instId = getInstIdValue(owner).toStdWString();
        return *instId;
    }
};

// Whether the VALUE of the instance's property of that name (exact name) is the wanted text; a
// property that is missing reads as empty.
bool PropertyIs(const mRCClassInstanceC& instance, std::u16string_view name, std::u16string_view wanted) {
    return StringText(instance.findPropertyExact(name), "VALUE") == wanted;
}

// Whether the annotation's FACD refers to the class and to the owner's identifiers. The parsed
// instance owns its node and releases it on return.
bool IsClassified(const m3dAnnotationC& annotation, WantedS& wanted) {
    // The FACD text (created when missing, as getAttributeText does) is parsed where it lies.
    mRCClassInstanceC instance;
    instance.setNode(metaObjectC(StringText(annotation, "FACD"), 0, 1).getNode(), 1);
    if (StringText(instance, "NAME") != u"ECLASSREF") return false;
    if (!PropertyIs(instance, u"CLASSNAME", wanted.className)) return false;
    if (!PropertyIs(instance, u"CLASSID", wanted.ownerClassId())) return false;
    return PropertyIs(instance, u"INSTID", wanted.ownerInstId());
}

} // namespace

pageMemC<m3dAnnotationC>
m3dAnnotationSetC::findClassifiedAnnotations(const char* className,
                                             const metaObjectVirtualDataBaseC& owner) const {
    pageMemC<m3dAnnotationC> found;
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return found;
    WantedS wanted{mzComStringC::fromUtf8(className ? className : "").toStdWString(), owner, {}, {}};
    // Element by element along the sibling chain: the search only adds members below the elements
    // (and to the owner, which may be the set itself, at its end), so this is the indexed walk that
    // reads the count again after every element, without rebuilding the element cache each time.
    for (metaTreePtrT e = meta_detail::firstChild(api, getNode()); e; e = meta_detail::nextSibling(api, e)) {
        const m3dAnnotationC annotation(e, 0);
        if (IsClassified(annotation, wanted)) found.push(annotation);
    }
    return found;
}

#define M3D_SET_BODIES(Class, Name)                                                                          \
    int32_t Class::scale(double factor) {                                                                    \
        scaleChildren(factor, mzComStringC(Name));                                                           \
        return 1;                                                                                            \
    }                                                                                                        \
    int32_t Class::transform(const matrixC4x4<double>& m) {                                                  \
        transformChildren(m, mzComStringC(Name));                                                            \
        return 1;                                                                                            \
    }
M3D_SET_BODIES(m3dAnnotationSetThreadC, "")
M3D_SET_BODIES(m3dAnnotationSetFaceC, "")
M3D_SET_BODIES(m3dAnnotationSetEdgeC, "")
M3D_SET_BODIES(m3dAnnotationSetPointC, "")
M3D_SET_BODIES(m3dAnnotationSetCustomDimC, "")
M3D_SET_BODIES(m3dAnnotationSetCosmeticDrawsC, "ANNOTATIONCOSSKETCH")
M3D_SET_BODIES(m3dAnnotationSetsC, "")
#undef M3D_SET_BODIES
