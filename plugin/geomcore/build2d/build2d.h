// The 2D build: a neutral drawing document becomes drafting geometry of the CAD host. The driver
// makes sure a drawing sheet exists (a new drawing file without a work part), asks the user where
// to put the drawing and walks the document with a reader that knows DRAWING and FIGURE. FIGURE
// makes the curves, notes and hatch lines of one figure and groups them; DRAWING runs its figures
// and groups their groups. Unlike the 3D build it raises nothing: failures answer 0.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/meta/m2d/document.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// What the 2D reader hands its commands.
class localData2dC {
public:
    // The group of every figure that made objects, in the order the figures ran.
    pageMemC<unsigned int> groups;
    // The picked screen position every figure is moved by.
    vectorC2d<double> insertPoint;
    // Per group name, the suffix to try next: groups are only added during a build, so the names
    // below it stay taken.
    std::unordered_map<std::string, int32_t> nextSuffix;
};

class ugReader2dC : public metaReaderC {
public:
    explicit ugReader2dC(localData2dC& readerLocalData) : localData(&readerLocalData) {}
    ~ugReader2dC() override;

    localData2dC* localData;
};

class meta2dComDrawingC : public metaComC {
public:
    meta2dComDrawingC() : metaComC(mzComStringC("DRAWING")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta2dComFigureC : public metaComC {
public:
    meta2dComFigureC() : metaComC(mzComStringC("FIGURE")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// The NX line font and width codes of a SHAPEATTR's SHAPETYP and SHAPEWIDTH.
int nxFontOfShapeType(int32_t shapeType);
int nxWidthOfShapeWidth(int32_t shapeWidth);

// The interactive build: the stoplight on around startCreation2D.
int createInternal2D(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options);
// 1 when built and when the user cancelled the pick; 0 on failure, with the reason in the
// options' errorText where there is one. Nothing is raised.
int startCreation2D(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options);
// startCreation2D of a document whose creation options stand as they are: the framework's option
// service is not asked (tools and tests that run without the framework).
int startCreation2DPrepared(const m2dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options);
