#include "libs/meta/m3d/annotationsets.h"

#include "libs/TviaMetaApi/metaread/metawalk.h"
#include "libs/meta/parametric/runtimeclass.h"

namespace {

// The string VALUE of the instance's property of that name (exact name); "" when it has none.
mzComStringC PropertyValue(const mRCClassInstanceC& instance, const char* name) {
    return mRCClassInstanceStringPropertyC(instance.findProperty(mzComStringC(name), true), 0).getValue();
}

// Whether the annotation's FACD refers to the class and to the owner's identifiers. The parsed
// instance owns its node and releases it on return.
bool IsClassified(const m3dAnnotationC& annotation, const mzComStringC& className,
                  const metaObjectVirtualDataBaseC& owner) {
    const mzComStringC text = annotation.getAttributeText();
    mRCClassInstanceC instance;
    instance.setNode(metaObjectC(text, 0, 1).getNode(), 1);
    if (instance.getNameValue() != mzComStringC("ECLASSREF")) return false;
    if (PropertyValue(instance, "CLASSNAME") != className) return false;
    if (PropertyValue(instance, "CLASSID") != getClassIdValue(owner)) return false;
    return PropertyValue(instance, "INSTID") == getInstIdValue(owner);
}

} // namespace

pageMemC<m3dAnnotationC>
m3dAnnotationSetC::findClassifiedAnnotations(const char* className,
                                             const metaObjectVirtualDataBaseC& owner) const {
    pageMemC<m3dAnnotationC> found;
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return found;
    const mzComStringC wanted = mzComStringC::fromUtf8(className ? className : "");
    // Element by element along the sibling chain: the search only adds members below the elements
    // (and to the owner, which may be the set itself, at its end), so this is the indexed walk that
    // reads the count again after every element, without rebuilding the element cache each time.
    for (metaTreePtrT e = meta_detail::firstChild(api, getNode()); e; e = meta_detail::nextSibling(api, e)) {
        const m3dAnnotationC annotation(e, 0);
        if (IsClassified(annotation, wanted, owner)) found.push(annotation);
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
