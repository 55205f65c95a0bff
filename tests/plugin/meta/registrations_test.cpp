// The registered view classes: every registration the model makes, by lookup class and tag. Rows of
// classes that are not built yet are pending: each must then be absent, so that the issue adding a
// class also switches its row on. The totals are those of the complete table.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/TviaMetaApi/metaread/metaregistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// One expected registry entry. The lookup class and the tag together form the key, and the
// remaining fields describe what that key should give. The rows are aggregate-initialised from
// string literals, so the order of the fields here must match the order of values in the table.
struct Registration {
    // Name given to the registry's classId to get the id searched under. The same tag may appear
    // under several lookup classes, as PART does under m3dGeomOpBaseC and m3dDocumentC.
    const char* lookup;
    const char* tag;
    // Expected dynamic type of the object found, compared as text with the demangled name, so it
    // must be spelled exactly as the class is declared.
    const char* cls;
    // Must be an empty string rather than null when it equals the lookup class, because its first
    // character is read to tell the two cases apart. It feeds only the count of helper types; the
    // lookup test does not compare it.
    const char* handedOutThrough; // empty: the lookup class
    // Turns the expectation for the row around: true requires the lookup to give null, false
    // requires an object of exactly the class in cls.
    bool pending;
};

// The order of rows has no effect, since the totals come from sets and every row is looked up by
// itself. Adding or removing a row means adjusting the totals in TheTableIsComplete.
const Registration kRegistrations[] = {
    {"m3dGeomOpBaseC", "ANNOCUSTDIMP2P", "m3dAnnotationCustomDimP2PC", "", false},
    {"m3dGeomOpBaseC", "ANNOCUSTDIMREFPOINT", "m3dAnnotationCustomDimRefPointC", "", false},
    {"m3dGeomOpBaseC", "ANNOCUSTDIMREFPOINTS", "m3dAnnotationCustomDimRefPointListC", "", false},
    {"m3dGeomOpBaseC", "ANNOCUSTDIMVIEW", "m3dAnnotationCustomDimViewC", "", false},
    {"m3dGeomOpBaseC", "ANNOCUSTDIMVIEWLIST", "m3dAnnotationCustomDimViewListC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONCONTHREADSPEC", "m3dAnnotationConicThreadSpecificationC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONCOSSKETCH", "m3dAnnotationCosSketchC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONCYLTHREADSPEC", "m3dAnnotationCylinderThreadSpecificationC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONEDGE", "m3dAnnotationEdgeC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONFACE", "m3dAnnotationFaceC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONPOINT", "m3dAnnotationPointC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETCOSDRAWS", "m3dAnnotationSetCosmeticDrawsC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETCUSTOMDIM", "m3dAnnotationSetCustomDimC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETEDGE", "m3dAnnotationSetEdgeC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETFACE", "m3dAnnotationSetFaceC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETPOINT", "m3dAnnotationSetPointC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETS", "m3dAnnotationSetsC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONSETTHREAD", "m3dAnnotationSetThreadC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONTHREAD", "m3dAnnotationThreadC", "", false},
    {"m3dGeomOpBaseC", "ANNOTATIONTHREADSPEC", "m3dAnnotationThreadSpecificationContainerC", "", false},
    {"m3dGeomOpBaseC", "ASSEMBLY", "m3dAsmC", "", false},
    {"m3dGeomOpBaseC", "BASE", "m3dFeatBaseC", "", false},
    {"m3dGeomOpBaseC", "BBOX3D", "m3dBoundingBoxC", "", false},
    {"m3dGeomOpBaseC", "BLEND", "m3dFeatBlendC", "", false},
    {"m3dGeomOpBaseC", "BLENDFACES", "m3dFeatBlendFacesC", "", false},
    {"m3dGeomOpBaseC", "BLENDFACESINTER", "m3dFeatBlendFacesIntersectionC", "", false},
    {"m3dGeomOpBaseC", "BLENDSURREF", "m3dBlendRefSurfaceC", "", false},
    {"m3dGeomOpBaseC", "CONNECT", "m3dConnectionsC", "", false},
    {"m3dGeomOpBaseC", "CONNPOINT", "m3dConnPointC", "", false},
    {"m3dGeomOpBaseC", "CUT", "m3dFeatCutC", "", false},
    {"m3dGeomOpBaseC", "DRILLING", "m3dFeatDrillingC", "", false},
    {"m3dGeomOpBaseC", "FEATPATTERN", "m3dFeatPatternC", "", false},
    {"m3dGeomOpBaseC", "FPBASEFEAT", "m3dFeatPatternBaseFeatC", "", false},
    {"m3dGeomOpBaseC", "FPSKETCH", "m3dFeatPatternSketchC", "", false},
    {"m3dGeomOpBaseC", "ITEMS", "m3dPartItemsC", "", false},
    {"m3dGeomOpBaseC", "MATES", "m3dMatesC", "", false},
    {"m3dGeomOpBaseC", "MEMBER", "m3dMemberC", "", false},
    {"m3dGeomOpBaseC", "PART", "m3dPartC", "", false},
    {"m3dGeomOpBaseC", "PLANE", "m3dPlaneC", "", false},
    {"m3dGeomOpBaseC", "SKETCH", "m3dSketchC", "m3dFeatGenC", false},
    {"m3dGeomOpBaseC", "SKETCHON", "m3dSketchOnC", "", false},
    {"m3dGeomOpBaseC", "SWEEP", "m3dFeatSweepC", "", false},
    {"m3dGeomOpBaseC", "TOOLDOC", "m3dToolDocumentC", "", false},
    {"m3dGeomOpBaseC", "TOOLDOCS", "m3dToolDocumentsC", "", false},
    {"m3dGeomOpBaseC", "TRANSZ", "m3dMateTransZC", "", false},
    {"m3dDocumentC", "ASSEMBLY", "m3dAsmC", "m3dGeomOpBaseC", false},
    {"m3dDocumentC", "PART", "m3dPartC", "m3dGeomOpBaseC", false},
    {"m3dDocumentC", "PDOC", "m3dParamDocumentC", "m3dGeomOpBaseC", false},
    {"m3dFeatGenC", "BASE", "m3dFeatBaseC", "", false},
    {"m3dFeatGenC", "BLEND", "m3dFeatBlendC", "", false},
    {"m3dFeatGenC", "CUT", "m3dFeatCutC", "", false},
    {"m3dFeatGenC", "DRILLING", "m3dFeatDrillingC", "", false},
    {"m3dFeatGenC", "FEATPATTERN", "m3dFeatPatternC", "", false},
    {"m3dFeatGenC", "PLANE", "m3dPlaneC", "", false},
    {"m3dFeatGenC", "SKETCH", "m3dSketchC", "", false},
    {"m3dFeatGenC", "SWEEP", "m3dFeatSweepC", "", false},
    {"m3dParamEntityC", "PANNO", "m3dParamAnnotationC", "", false},
    {"m3dParamEntityC", "PANNOI", "m3dParamAnnotationInstanceC", "", false},
    {"m3dParamEntityC", "PATTACH", "m3dParamAttachmentC", "", false},
    {"m3dParamEntityC", "PATTACHI", "m3dParamAttachmentInstanceC", "", false},
    {"m3dParamEntityC", "PATTR", "m3dParamAttributeC", "", false},
    {"m3dParamEntityC", "PATTRI", "m3dParamAttributeInstanceC", "", false},
    {"m3dParamEntityC", "PCLASS", "m3dParamClassificationC", "", false},
    {"m3dParamEntityC", "PCLASSENTRY", "m3dParamClassificationEntryC", "", false},
    {"m3dParamEntityC", "PCLASSENTRYI", "m3dParamClassificationEntryInstanceC", "", false},
    {"m3dParamEntityC", "PCLASSVALUE", "m3dParamClassificationValueC", "", false},
    {"m3dParamEntityC", "PCLASSVALUEI", "m3dParamClassificationValueInstanceC", "", false},
    {"m3dParamEntityC", "PFEAETVECV2DESC", "m3dParamFeatureVectorVector2dElementDescC", "", false},
    {"m3dParamEntityC", "PFEAETVECV3DESC", "m3dParamFeatureVectorVector3dElementDescC", "", false},
    {"m3dParamEntityC", "PFEAT", "m3dParamFeatureC", "", false},
    {"m3dParamEntityC", "PFEATI", "m3dParamFeatureInstanceC", "", false},
    {"m3dParamEntityC", "PFEATVEC", "m3dParamFeatureVectorC", "", false},
    {"m3dParamEntityC", "PFEATVECDDESC", "m3dParamFeatureVectorDoubleElementDescC", "", false},
    {"m3dParamEntityC", "PFEATVECDESC", "m3dParamFeatureVectorDescC", "", false},
    {"m3dParamEntityC", "PLOC", "m3dParamLocationC", "", false},
    {"m3dParamEntityC", "PMODEL", "m3dParamModelC", "", false},
    {"m3dParamEntityC", "PMODELI", "m3dParamModelInstanceC", "", false},
    {"m3dParamModelC", "PASM", "m3dParamAssemblyC", "", false},
    {"m3dParamModelC", "PPART", "m3dParamPartC", "", false},
    {"m3dParamModelInstanceC", "PASMI", "m3dParamAssemblyInstanceC", "", false},
    {"m3dParamModelInstanceC", "PPARTI", "m3dParamPartInstanceC", "", false},
    {"m2dDocumentC", "DRAWING", "m2dDrawingC", "m2dBaseObjC", false},
    {"m2dDocumentC", "FIGURE", "m2dFigureC", "m2dBaseObjC", false},
    {"mBaseShape2dC", "ARC", "mBaseArc2dC", "", false},
    {"mBaseShape2dC", "CENTER", "m3dCenterLineC", "", false},
    {"mBaseShape2dC", "CIRCLE", "mBaseCircle2dC", "", false},
    {"mBaseShape2dC", "ELLIPSE", "mBaseEllipse2dC", "", false},
    {"mBaseShape2dC", "ELLIPSEARC", "mBaseEllipseArc2dC", "", false},
    {"mBaseShape2dC", "ICRV2D", "mBaseIntCrv2dC", "", false},
    {"mBaseShape2dC", "LINE", "mBaseLine2dC", "", false},
    {"mBaseShape2dC", "SPOINT", "mBasePoint2dC", "", false},
    {"mBaseShape2dC", "TEXT", "m2dTextC", "", false},
    {"mGeomRepresentationC", "ALTFMTREP", "mGeomRepAltFormatC", "", false},
    {"mGeomRepresentationC", "MESHREPCONTENT", "mMeshGeomRepContentC", "", false},
    {"mMeshDocC", "MESHASM", "mMeshAsmC", "mMesh3dBaseC", false},
    {"mMeshDocC", "MESHPART", "mMeshPartC", "mMesh3dBaseC", false},
    {"mExtAttrBaseC", "EXTATTRSTR", "mExtAttrStrC", "", false},
    {"mExtAttrBaseC", "EXTATTRVAL", "mExtAttrValC", "", false},
    {"mExtAttrBaseC", "EXTATTRVAR", "mExtAttrVarC", "", false},
    {"metaObjectCustomStorageC", "MOCRC", "metaObjectCRCC", "", false},
    {"metaObjectCustomStorageC", "MOREF", "metaObjectRefC", "", false},
};

// Turns the ABI's encoded type name into the spelling used in the table: 8m3dPartC, a length
// followed by the name, becomes m3dPartC.
std::string Demangled(const std::type_info& type) {
    int status = 0;
    // With a null buffer, __cxa_demangle allocates its result with malloc, so the owner has to
    // release it with std::free and not with delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // The returned string copies the characters before the unique_ptr frees them. When demangling
    // fails the raw name is returned, so a comparison then fails with a readable value instead of
    // building a string from null.
    return status == 0 && name ? name.get() : type.name();
}

// Checks the table against itself without touching the registry, so a row lost or mistyped during
// an edit shows up as a changed total.
TEST(RegisteredClasses, TheTableIsComplete) {
    std::set<std::string> lookups, classes, tags;
    // Pairs of class and the class it is handed out through. Rows that differ only in their lookup
    // class collapse into one entry here.
    std::set<std::pair<std::string, std::string>> helperTypes;
    for (const Registration& r : kRegistrations) {
        lookups.insert(r.lookup);
        classes.insert(r.cls);
        tags.insert(r.tag);
        // An empty handedOutThrough is replaced by the lookup class, so the PART row of
        // m3dDocumentC gives the pair m3dPartC with m3dGeomOpBaseC, the same pair as the PART row
        // of m3dGeomOpBaseC.
        helperTypes.insert({r.cls, *r.handedOutThrough ? r.handedOutThrough : r.lookup});
    }
    EXPECT_EQ(std::size(kRegistrations), 101u);
    EXPECT_EQ(lookups.size(), 12u);
    // Three fewer than the rows: ASSEMBLY and PART under m3dDocumentC repeat the pairs of their
    // m3dGeomOpBaseC rows, and SKETCH under m3dGeomOpBaseC repeats the pair of its m3dFeatGenC
    // row.
    EXPECT_EQ(helperTypes.size(), 98u);
    // Ten fewer than the rows: ASSEMBLY and PART come back under m3dDocumentC, and BASE, BLEND,
    // CUT, DRILLING, FEATPATTERN, PLANE, SKETCH and SWEEP come back under m3dFeatGenC.
    EXPECT_EQ(classes.size(), 91u);
    // Equal to the class count because a tag that recurs under a second lookup class names the
    // same class there.
    EXPECT_EQ(tags.size(), 91u);
}

// Asks the registry for each key directly, with no document node involved, and compares the type
// of the object it returns.
TEST(RegisteredClasses, EachRowIsRegisteredOnceItsClassExists) {
    metaObjectInterfaceHlpGlbC* registry = metaObjectInterfaceHlpGlbC::instance();
    int pending = 0;
    for (const Registration& r : kRegistrations) {
        // Adds the lookup class and tag to any failure in this pass of the loop; without it a
        // failure would not say which row it belongs to.
        SCOPED_TRACE(std::string(r.lookup) + " " + r.tag);
        metaObjectC* object = registry->findInterface(registry->classId(r.lookup), mzComStringC(r.tag));
        if (r.pending) {
            ++pending;
            // A non-fatal check, so one pending row that turns out to be registered does not hide
            // the state of the rows after it.
            EXPECT_EQ(object, nullptr) << "registered: switch the row on";
            continue;
        }
        // Fatal on purpose: typeid on a dereferenced null pointer throws std::bad_typeid. A
        // missing registration therefore ends the test at this row, and later rows are not looked
        // at.
        ASSERT_NE(object, nullptr);
        // The pointer is a metaObjectC, but typeid of the object gives its most derived type, so
        // an entry registered with a base or a sibling of the expected class fails.
        EXPECT_EQ(Demangled(typeid(*object)), r.cls);
    }
    // Until every class exists only the table's totals are checked; then every row is registered.
    if (pending == 0) SUCCEED() << "all 101 registrations present";
}

} // namespace
