#include "plugin/meta/parametric/featvecdesc.h"

#include "plugin/TviaMetaApi/metaread/metavalues.h"

namespace {

const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureVectorDescC> registerDesc;
const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureVectorDoubleElementDescC> registerDoubleDesc;
const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureVectorVector2dElementDescC> registerVector2dDesc;
const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureVectorVector3dElementDescC> registerVector3dDesc;

constexpr const char* kDoubles = "PFEATELDESCSD";
constexpr const char* kLongs = "PFEATELDESCSL";
constexpr const char* kStrings = "PFEATELDESCSS";
constexpr const char* kVector2ds = "PFEATELDESCSV2";
constexpr const char* kVector3ds = "PFEATELDESCSV3";
constexpr const char* kDoubleTag = "PFEATVECDDESC";
constexpr const char* kVector2dTag = "PFEAETVECV2DESC";
constexpr const char* kVector3dTag = "PFEAETVECV3DESC";

// Element descriptions: the children named tag of the member list.
int32_t TagCount(const metaObjectC& desc, const char* key, const char* tag) {
    const metaObjKeyContainerC list(desc.getChild(key), 0);
    return list.getNode() ? list.count(tag) : 0;
}

metaTreePtrT TagAt(const metaObjectC& desc, const char* key, const char* tag, int32_t i) {
    if (i < 0) return nullptr;
    const metaObjKeyContainerC list(desc.getChild(key), 0);
    return list.getNode() ? list.at(i, tag) : nullptr;
}

int32_t TagIndex(const metaObjectC& desc, const char* key, const char* tag, const mzComStringC& name) {
    for (int32_t i = 0; i < TagCount(desc, key, tag); ++i)
        if (metaObjectC(TagAt(desc, key, tag, i), 0).getNameValue() == name) return i;
    return -1;
}

mzComStringC TagName(const metaObjectC& desc, const char* key, const char* tag, int32_t i) {
    metaTreePtrT element = TagAt(desc, key, tag, i);
    return element ? metaObjectC(element, 0).getNameValue() : mzComStringC();
}

metaTreePtrT TagAdd(const metaObjectC& desc, const char* key, const char* tag, const mzComStringC& name) {
    const metaObjKeyContainerC list(desc.getChild(key), 0);
    if (!list.getNode()) return nullptr;
    metaTreePtrT element = list.addChild(tag, nullptr, 0);
    if (element) metaObjectC(element, 0).setNameValue(name);
    return element;
}

// Names of integer and string elements.
int32_t NameCount(const metaObjectC& desc, const char* key) {
    const metaObjListStrContainerC list(desc.getChild(key), 0);
    return list.getNode() ? list.count() : 0;
}

mzComStringC NameAt(const metaObjectC& desc, const char* key, int32_t i) {
    if (i < 0 || i >= NameCount(desc, key)) return mzComStringC();
    return metaObjListStrContainerC(desc.getChild(key), 0).getAt(i);
}

int32_t NameIndex(const metaObjectC& desc, const char* key, const mzComStringC& name) {
    for (int32_t i = 0; i < NameCount(desc, key); ++i)
        if (NameAt(desc, key, i) == name) return i;
    return -1;
}

int32_t NameAdd(const metaObjectC& desc, const char* key, const mzComStringC& name) {
    metaObjListStrContainerC list(desc.getChild(key), 0);
    if (list.getNode()) list.append(name);
    return 1;
}

int32_t FlagOf(metaTreePtrT element, const char* flag) {
    return element ? metaObjIntC(metaObjectC(element, 0).getChild(flag), 0).getValue() : 0;
}

int32_t SetFlag(metaTreePtrT element, const char* flag, int32_t value) {
    if (element) metaObjIntC(metaObjectC(element, 0).getChild(flag), 0).setValue(value);
    return 1;
}

// The flags in the order they are written.
int32_t PointAdd(const metaObjectC& desc, const char* key, const char* tag, const mzComStringC& name,
                 int32_t scaleInvariant, int32_t translationInvariant, int32_t rotationInvariant) {
    metaTreePtrT element = TagAdd(desc, key, tag, name);
    SetFlag(element, "SCALEINV", scaleInvariant);
    SetFlag(element, "TRANSINV", translationInvariant);
    return SetFlag(element, "ROTINV", rotationInvariant);
}

} // namespace

int32_t m3dParamFeatureVectorDoubleElementDescC::getScaleInvariant(int32_t& ok) const {
    return metaObjIntC(getChild("SCALEINV"), 0).getValue(ok);
}
void m3dParamFeatureVectorDoubleElementDescC::setScaleInvariant(int32_t value) const {
    metaObjIntC(getChild("SCALEINV"), 0).setValue(value);
}
int32_t m3dParamFeatureVectorPointElementDescC::getRotationInvariant(int32_t& ok) const {
    return metaObjIntC(getChild("ROTINV"), 0).getValue(ok);
}
void m3dParamFeatureVectorPointElementDescC::setRotationInvariant(int32_t value) const {
    metaObjIntC(getChild("ROTINV"), 0).setValue(value);
}
int32_t m3dParamFeatureVectorPointElementDescC::getTranslationInvariant(int32_t& ok) const {
    return metaObjIntC(getChild("TRANSINV"), 0).getValue(ok);
}
void m3dParamFeatureVectorPointElementDescC::setTranslationInvariant(int32_t value) const {
    metaObjIntC(getChild("TRANSINV"), 0).setValue(value);
}

int32_t m3dParamFeatureVectorDescC::scale(double) {
    return 1;
}
int32_t m3dParamFeatureVectorDescC::transform(const matrixC4x4<double>&) {
    return 1;
}

// The five kinds share their bodies; Kind is the name part, Key the member list.
#define TAGGED_KIND(Kind, Key, Tag)                                                                          \
    m3dParamFeatureVector##Kind##ElementDescsC m3dParamFeatureVectorDescC::get##Kind##ElementDescs() const { \
        return m3dParamFeatureVector##Kind##ElementDescsC(getChild(Key), 0);                                 \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::get##Kind##Count() const {                                           \
        return TagCount(*this, Key, Tag);                                                                    \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::get##Kind##Index(const mzComStringC& name) const {                   \
        return TagIndex(*this, Key, Tag, name);                                                              \
    }                                                                                                        \
    mzComStringC m3dParamFeatureVectorDescC::get##Kind##Name(int32_t i) const {                              \
        return TagName(*this, Key, Tag, i);                                                                  \
    }                                                                                                        \
    m3dParamFeatureVector##Kind##ElementDescC m3dParamFeatureVectorDescC::get##Kind##ElementDesc(int32_t i)  \
        const {                                                                                              \
        return m3dParamFeatureVector##Kind##ElementDescC(TagAt(*this, Key, Tag, i), 0);                      \
    }

TAGGED_KIND(Double, kDoubles, kDoubleTag)
TAGGED_KIND(Vector2d, kVector2ds, kVector2dTag)
TAGGED_KIND(Vector3d, kVector3ds, kVector3dTag)
#undef TAGGED_KIND

#define NAMED_KIND(Kind, Key)                                                                                \
    m3dParamFeatureVector##Kind##ElementDescsC m3dParamFeatureVectorDescC::get##Kind##ElementDescs() const { \
        return m3dParamFeatureVector##Kind##ElementDescsC(getChild(Key), 0);                                 \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::get##Kind##Count() const {                                           \
        return NameCount(*this, Key);                                                                        \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::get##Kind##Index(const mzComStringC& name) const {                   \
        return NameIndex(*this, Key, name);                                                                  \
    }                                                                                                        \
    mzComStringC m3dParamFeatureVectorDescC::get##Kind##Name(int32_t i) const {                              \
        return NameAt(*this, Key, i);                                                                        \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::add##Kind##Element(const mzComStringC& name) const {                 \
        return NameAdd(*this, Key, name);                                                                    \
    }

NAMED_KIND(Long, kLongs)
NAMED_KIND(String, kStrings)
#undef NAMED_KIND

int32_t m3dParamFeatureVectorDescC::addDoubleElement(const mzComStringC& name, int32_t scaleInvariant) const {
    SetFlag(TagAdd(*this, kDoubles, kDoubleTag, name), "SCALEINV", scaleInvariant);
    return 1;
}

int32_t m3dParamFeatureVectorDescC::addVector2dElement(const mzComStringC& name, int32_t scaleInvariant,
                                                       int32_t translationInvariant,
                                                       int32_t rotationInvariant) const {
    return PointAdd(*this, kVector2ds, kVector2dTag, name, scaleInvariant, translationInvariant,
                    rotationInvariant);
}

int32_t m3dParamFeatureVectorDescC::addVector3dElement(const mzComStringC& name, int32_t scaleInvariant,
                                                       int32_t translationInvariant,
                                                       int32_t rotationInvariant) const {
    return PointAdd(*this, kVector3ds, kVector3dTag, name, scaleInvariant, translationInvariant,
                    rotationInvariant);
}

#define FLAG(Kind, Flag, Key, Tag, Member)                                                                   \
    int32_t m3dParamFeatureVectorDescC::is##Kind##Flag(int32_t i) const {                                    \
        return FlagOf(TagAt(*this, Key, Tag, i), Member);                                                    \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::is##Kind##Flag(const mzComStringC& name) const {                     \
        return FlagOf(TagAt(*this, Key, Tag, TagIndex(*this, Key, Tag, name)), Member);                      \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::set##Kind##Flag(int32_t i, int32_t value) const {                    \
        return SetFlag(TagAt(*this, Key, Tag, i), Member, value);                                            \
    }                                                                                                        \
    int32_t m3dParamFeatureVectorDescC::set##Kind##Flag(const mzComStringC& name, int32_t value) const {     \
        return SetFlag(TagAt(*this, Key, Tag, TagIndex(*this, Key, Tag, name)), Member, value);              \
    }

FLAG(Double, ScaleInvariant, kDoubles, kDoubleTag, "SCALEINV")
FLAG(Vector2d, ScaleInvariant, kVector2ds, kVector2dTag, "SCALEINV")
FLAG(Vector2d, RotationInvariant, kVector2ds, kVector2dTag, "ROTINV")
FLAG(Vector2d, TranslationInvariant, kVector2ds, kVector2dTag, "TRANSINV")
FLAG(Vector3d, ScaleInvariant, kVector3ds, kVector3dTag, "SCALEINV")
FLAG(Vector3d, RotationInvariant, kVector3ds, kVector3dTag, "ROTINV")
FLAG(Vector3d, TranslationInvariant, kVector3ds, kVector3dTag, "TRANSINV")
#undef FLAG
