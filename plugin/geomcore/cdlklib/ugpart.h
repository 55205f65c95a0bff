// Parts on disk and in Teamcenter: loading, opening unless loaded, saving, importing STEP, IGES and
// STL files, asking whether a part, a file or an item exists, and the final path of a part file.
#pragma once

#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/features/featgen.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/document.h"

#include <string>
#include <unordered_map>

namespace NXOpen {
class BasePart;
class Part;
namespace Features {
class Feature;
}
} // namespace NXOpen

// The status of a part whose file does not exist.
constexpr int kPartFileMissing = 1020001;

// Opens a part (as display part when there is none); its tag, 0 when none came back. error: 0,
// 1020001 when the part does not exist (also under Teamcenter), NX's first load status for a
// partial load, or NX's error code outside Teamcenter when the open raised.
tag_t loadPart(const mzComStringC& name, int& error);

// 1 exists, 0 does not (or an invalid or too long name), and under Teamcenter (tcMode 1) -1 for an
// item whose file has no readable attributes, -2 for an item NX does not resolve.
int ugFileExists(const mzComStringC& name, int& tcMode);

// 0 no item, 1 the item's file ("master", or "altrep" by a data-set name) exists, else -2. Texts
// longer than Teamcenter takes are refused with a report (0), not cut to another item's name.
int tcItemExists(const mzComStringC& itemNumber, const mzComStringC& itemRevision,
                 const mzComStringC& dataSet);

// Fully or partially loaded.
bool isPartLoaded(const mzComStringC& name);
bool isPiecePart(NXOpen::BasePart* part);

// Saves the work part with the document's NX settings applied; 0, or NX's first save status.
int savePart(mDocumentCreationOptionsC options);

// Imports a STEP ("stp", "step"), IGES ("igs", "iges") or STL ("stl") file, the type compared
// without case; 1 after the import, 0 when NX raised or the type is unknown (with a warning).
int importPart(const mzComStringC& type, const mzComPathC& input, const mzComPathC& output);

// The template of the family instance that is the tag or owns the object of the tag (the part
// itself when it is a template too), loaded when it is not: 1 when it was opened whole, NX's first
// load status when parts were left unloaded (with a warning), else 0. templateTag stays unset
// when there is no template, also when it cannot be opened (warning).
int loadPartFamilyTemplate(tag_t tag, tag_t& templateTag);

// Whether the family of a template or instance part has an attribute of the name (case-sensitive);
// false for a part of no family. An instance whose template cannot be loaded raises cadExceptionC
// (NX's code, "NXOpen", the part's path and NX's message).
bool isPartFamilyAttribute(NXOpen::Part* part, const mzComStringC& name);

// 2 already loaded (its tag), 1 opened, 0 nothing came back or the file is missing (warning level
// 90), -1 failed. The callback is accepted and not run.
int condOpenPart(const mzComStringC& partName, const mzComStringC& callbackName, metaTreePtrT document,
                 tag_t& tag);

// The final path of an existing part file, without "\\?\" and with "\\?\UNC\" as "\\"; the input
// under Teamcenter or when the file cannot be opened.
mzComStringC canonicalPartPath(const mzComStringC& path);

// Takes the direct children of an assembly (0: the display part) off the display without leaving
// the part modified when it was not before. Always 1.
int closeAllChildren(tag_t targetPart);

// A document's display placement (its DOCDISPPLAY child): MAT holds the view matrix.
class m3dDocumentDisplayC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(m3dDocumentDisplayC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("DOCDISPPLAY"); }
    // MAT's 16 values in stored order (the identity unless it holds 16).
    matrixC4x4<double> getMatrix() const;
};

// The document's DOCDISPPLAY child, created when missing.
m3dDocumentDisplayC getDocumentDisplay(const m3dDocumentC& document);

// Turns the display part's work view to the document's display placement (the rotation of its
// MAT, transposed); origin and scale stay. False when the document has no DOCDISPPLAY with a MAT.
bool applyDocDisplayPlacement(const m3dDocumentC& document);

// --- The part of one build: the neutral part view with what the builder collects while it makes
// the NX part (the NX objects of each feature and sketch, threads still to be made, counters).

// The NX objects made for one neutral feature or sketch: the first is the NX feature or sketch.
struct featureLookupC {
    pageMemC<unsigned int> tags;
    m3dFeatGenC feature;
};

// A thread still to be made as a surface: radius, length and the placement by rows (the images of
// the x, y and z axes, then the origin; points are row vectors).
struct ugThreadSurfaceS {
    double radius = 0;
    double length = 0;
    double placement[16] = {};
};

class ugPartC : public m3dPartC {
public:
    ugPartC() = default;
    ugPartC(const metaTreePtrT& node, int32_t owned);
    // Copies every member; the views of the copy stand on the same nodes without owning them.
    ugPartC(const ugPartC& other);
    ugPartC& operator=(const ugPartC& other);
    ~ugPartC() override;

    // Adds the tag to the record of the feature's (or sketch's) node, made when there is none.
    void addFeatureTag(const unsigned int& tag, const m3dFeatGenC& feature);
    void addSketchTag(const unsigned int& tag, const m3dFeatGenC& sketch);
    void addRemoveParamsTag(int tag);
    // The first record whose view's NAME is the name (case-sensitive), copied to out: 1, or 0 with
    // out's tags emptied.
    int findBuiltFeature(const mzComStringC& name, featureLookupC& out) const;
    int findBuiltSketch(const mzComStringC& name, featureLookupC& out) const;

    // Symbolic threads for the thread annotations of the built feature of the feature's NAME (the
    // name argument is not read), one per annotation; the last thread's tag, 0 when none was made
    // (warnings say why). ugthreads.cpp.
    unsigned int createNativeThread(const mzComStringC& name, const m3dFeatGenC& feature);
    // One yellow, thin, solid cylindrical B-spline sheet per record of threadSurfaces.
    void buildThreads();

    // Rebuilds the BASE and CUT features of this (negative) part in the target part on the planar
    // face that is the target object or lies beside the circular edge it is, at the point, and makes
    // the face's body this part's target body. The last feature made, null when none was (or the
    // target has no planar face or direction; warned). The catalog sketches keep their matrices,
    // also when an item throws. ugnegfeature.cpp.
    NXOpen::Features::Feature* createNegFeature(unsigned int targetObject, vectorC3d<double> point);

    // The facet models of the part's bodies that are shown: on layers 1 to 256 and not blanked.
    // A partly loaded part is loaded fully first.
    static pageMemC<unsigned int> facetSolidsOfPart(unsigned int partTag);

    // Sets the density (NX's default for the units when below 1e-12) on every body of the part
    // and answers the volume of all its solid bodies in the units. ugmaterial.cpp.
    double calculateVolume(UF_MODL_density_units_e units, double density);
    // The density (in the part's units) on every body of the work part: 1, or 0 when it is not above
    // 1e-8 (nothing set).
    int setBodiesDensity(double density);
    // Links the NX material of the text ("name", "name@legacy.dat", "name@library.xml") to the
    // part's solid bodies: 1, or 0 for an empty text, no NX part or a material nobody knows.
    int setMaterial(const mzComStringC& material);

    // The detail levels "HI", "MED" and "LO" of the part as reference sets of the texts
    // ("name:layer"; an empty text skips its level): each holds a blanked detail body of the part's
    // first solid without the level's excluded features, in the detail colour. The features
    // suppressed before stay so, also when NX raises. ugdetaillevels.cpp.
    void createDetailLevels(const mzComStringC& hi, const mzComStringC& med, const mzComStringC& lo);
    // The detail body of the body as it is now, filed under the reference set of the text.
    void createDetailedRefSet(const unsigned int& body, const mzComStringC& refSetText);

    pageMemC<unsigned int> paramsToRemove;
    mzComStringC firstText;
    int reverseLoops = 0;
    unsigned int ugActivePart = 0;
    unsigned int targetBody = 0; // 0: the first body of the work part
    m3dSketchC currentSketch;
    pageMemC<unsigned int> sketchItems;
    pageMemC<featureLookupC> builtFeatures;
    pageMemC<featureLookupC> builtSketches;
    pageMemC<ugThreadSurfaceS> threadSurfaces;
    int threadSurfaceCount = 0;
    int sketchCount = 0;
    int firstBodyPending = 1; // until the first base, cut or sweep feature is built
    mzComStringC templateText;
    int detailColour = 0;

private:
    void copyState(const ugPartC& other);

    // Where the records stand by first NAME and by node, brought up to date on use: the lists only
    // grow, and a copy refills them whole and starts the index anew.
    struct recordIndexS {
        int64_t covered = 0;
        std::unordered_map<std::u16string, int64_t> byName;
        std::unordered_map<metaTreePtrT, int64_t> byNode;
    };
    mutable recordIndexS featureIndex_, sketchIndex_;
};

// Appends every tag of source to target, in order.
void appendTags(const pageMemC<unsigned int>& source, pageMemC<unsigned int>& target);
// The NAME of the record's feature is the name (case-sensitive).
bool featureNameEquals(const featureLookupC& record, const mzComStringC& name);

// The name of the part expression that drives the value of the node, made in the NX part when the
// creation options declare it ("DM"); empty when the value is not tied to one, when the name is a
// system expression's (p0, p12, ...; warning) or no identifier (warning).
mzComStringC addPartExpression(const ugPartC& part, metaTreePtrT node);
