#include "plugin/meta/m3d/threads.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <string_view>

namespace {

metaObjDoubleC Member(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjDoubleC(view.getChild(key), 0);
}

void ScaleLength(const metaObjectVirtualDataBaseC& view, const char* key, double factor) {
    const metaObjDoubleC member = Member(view, key);
    member.setValue(member.getValue() * factor);
}

void ScalePoint(const metaObjPoint3dC& point, double factor) {
    const vectorC3d<double> p = point.getValue();
    point.setValue({p.x * factor, p.y * factor, p.z * factor});
}

} // namespace

#define M3D_THREAD_LENGTH(Get, Set, Key)                                                                     \
    double m3dAnnotationThreadSpecificationC::Get() const {                                                  \
        return Member(*this, Key).getValue();                                                                \
    }                                                                                                        \
    double m3dAnnotationThreadSpecificationC::Get(int32_t& ok) const {                                       \
        return Member(*this, Key).getValue(ok);                                                              \
    }                                                                                                        \
    void m3dAnnotationThreadSpecificationC::Set(double value) const {                                        \
        Member(*this, Key).setValue(value);                                                                  \
    }
M3D_THREAD_LENGTH(getLength, setLength, "THLEN")
M3D_THREAD_LENGTH(getDiameter, setDiameter, "THDIA")
M3D_THREAD_LENGTH(getFeatureDiameter, setFeatureDiameter, "THFEATDIA")
M3D_THREAD_LENGTH(getPitch, setPitch, "THPITCH")
#undef M3D_THREAD_LENGTH

// By the key as bytes: a transform reads every point, and the key text allocates nothing.
#define M3D_THREAD_POINT(Get, Class)                                                                         \
    Class m3dAnnotationThreadSpecificationC::Get() const {                                                   \
        return Class(getChild(Class::kKey), 0);                                                              \
    }
M3D_THREAD_POINT(getAxisStartPointView, m3dAnnotationThreadAxisStartPointC)
M3D_THREAD_POINT(getAxisDirectionView, m3dAnnotationThreadAxisDirectionC)
M3D_THREAD_POINT(getDiameterStartPointView, m3dAnnotationThreadDiameterStartPointC)
M3D_THREAD_POINT(getDiameterEndPointView, m3dAnnotationThreadDiameterEndPointC)
M3D_THREAD_POINT(getFeatureDiameterStartPointView, m3dAnnotationThreadFeatureDiameterStartPointC)
M3D_THREAD_POINT(getFeatureDiameterEndPointView, m3dAnnotationThreadFeatureDiameterEndPointC)
#undef M3D_THREAD_POINT

int32_t m3dAnnotationThreadSpecificationC::scale(double factor) {
    ScaleLength(*this, "THLEN", factor);
    ScaleLength(*this, "THDIA", factor);
    ScaleLength(*this, "THFEATDIA", factor);
    ScaleLength(*this, "THPITCH", factor);
    ScalePoint(getAxisStartPointView(), factor);
    ScalePoint(getDiameterStartPointView(), factor);
    ScalePoint(getDiameterEndPointView(), factor);
    ScalePoint(getFeatureDiameterStartPointView(), factor);
    ScalePoint(getFeatureDiameterEndPointView(), factor);
    return 1;
}

namespace {

// The six points in the order a transform creates the missing ones: the axis direction and point,
// then the diameter points.
constexpr int kPoints = 6;
constexpr const char* kPointKeys[kPoints] = {m3dAnnotationThreadAxisDirectionC::kKey,
                                             m3dAnnotationThreadAxisStartPointC::kKey,
                                             m3dAnnotationThreadDiameterStartPointC::kKey,
                                             m3dAnnotationThreadDiameterEndPointC::kKey,
                                             m3dAnnotationThreadFeatureDiameterStartPointC::kKey,
                                             m3dAnnotationThreadFeatureDiameterEndPointC::kKey};

bool IsKey(std::u16string_view name, const char* key) {
    size_t i = 0;
    for (; key[i]; ++i)
        if (i >= name.size() || name[i] != static_cast<char16_t>(key[i])) return false;
    return i == name.size();
}

// The first member of each key, found in one pass over the members (a transform runs on every thread
// of a part), the missing ones created as getChild creates them.
void FindPoints(const metaObjectVirtualDataBaseC& threadSpec, metaObjPoint3dC (&points)[kPoints]) {
    metaTreeApi* api = threadSpec.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    metaTreePtrT found[kPoints] = {};
    for (metaTreePtrT c = meta_detail::firstChild(api, threadSpec.getNode()); c;
         c = meta_detail::nextSibling(api, c)) {
        std::u16string_view name;
        if (!meta_detail::nameOf(api, c, &name)) continue;
        for (int k = 0; k < kPoints; ++k)
            if (!found[k] && IsKey(name, kPointKeys[k])) {
                found[k] = c;
                break;
            }
    }
    for (int k = 0; k < kPoints; ++k)
        points[k].setNode(found[k] ? found[k] : threadSpec.getChild(kPointKeys[k]), 0);
}

} // namespace

int32_t m3dAnnotationThreadSpecificationC::transform(const matrixC4x4<double>& m) {
    metaObjPoint3dC points[kPoints];
    FindPoints(*this, points);
    const metaObjPoint3dC& direction = points[0];
    const metaObjPoint3dC& axis = points[1];
    const vectorC3d<double> d = direction.getValue();
    const vectorC3d<double> p = axis.getValue();
    // The direction is rebuilt from the mapped tip of the axis vector, so a zero direction stays zero.
    const vectorC3d<double> tip = transformPoint3d({p.x + d.x, p.y + d.y, p.z + d.z}, m.m);
    const vectorC3d<double> q = transformPoint3d(p, m.m);
    axis.setValue(q);
    direction.setValue(tip - q);
    for (int k = 2; k < kPoints; ++k)
        points[k].transform(m.m);
    return 1;
}
