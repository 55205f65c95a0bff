// Parts on disk and in Teamcenter: loading, opening unless loaded, saving, importing STEP, IGES and
// STL files, asking whether a part, a file or an item exists, and the final path of a part file.
#pragma once

#include "libs/TviaCore/mzcompath.h"
#include "libs/TviaCore/mzcomstring.h"
#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/meta/auxiliary/creaopts.h"
#include "libs/meta/m3d/document.h"
#include "platform/nxopen/uf.h"

namespace NXOpen {
class BasePart;
class Part;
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
    ~m3dDocumentDisplayC() override = default;
    static mzComStringC tag() { return mzComStringC("DOCDISPPLAY"); }
    // MAT's 16 values in stored order (the identity unless it holds 16).
    matrixC4x4<double> getMatrix() const;
};

// The document's DOCDISPPLAY child, created when missing.
m3dDocumentDisplayC getDocumentDisplay(const m3dDocumentC& document);

// Turns the display part's work view to the document's display placement (the rotation of its
// MAT, transposed); origin and scale stay. False when the document has no DOCDISPPLAY with a MAT.
bool applyDocDisplayPlacement(const m3dDocumentC& document);
