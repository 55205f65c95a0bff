// The 3D build: a neutral part or assembly document becomes an NX part. The driver owns the order
// of a build (display, creation options, the two application events, the reader with one command
// per node keyword, the reload when an event moved the target) and turns every failure into one
// exception form with its message kept in the build options.
#pragma once

#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/auxiliary/extattr.h"
#include "plugin/meta/m3d/document.h"

#include <cstdint>

// The options of one build.
struct nxCreation3dS {
    // Pinged once after the reader is set up and before every node it dispatches.
    mzComPtrT<mzIDispatch> monitor;
    mzComStringC callerName;
    // The part file the build produced or opened.
    mzComStringC resultFile;
    // The message of the failure that ended the build.
    mzComStringC errorText;

    static nxCreation3dS createForLocal() { return nxCreation3dS(); }
    // Calls the monitor's "ping" when there is one; the answer is not used.
    void ping() const;
};

// What the 3D reader hands its commands through itself.
class localData3dC {
public:
    explicit localData3dC(nxCreation3dS& options) : options(options) {}
    nxCreation3dS& options;
};

// The NX reader: pings the monitor before each node it runs.
class ugReader3dC : public metaReaderC {
public:
    explicit ugReader3dC(localData3dC& readerLocalData) : localData(&readerLocalData) {}
    void exeNode(metaTreePtrT node, void* data, int32_t forceClass) override;

    localData3dC* localData;
};

// The build options of the reader a command is run from.
nxCreation3dS& buildOptionsOf(metaReaderC& reader);

// A 3D document with the NX tag of the part the build made ("PT", 0 when none).
class mUGDocumentC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(mUGDocumentC, m3dDocumentC)
    unsigned int getPartTag() const;
    void setPartTag(unsigned int tag) const;
};

// Interactive builds: the display suppressed while NX has no work part, the stoplight on.
int createInternal3D(const m3dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options);
// A build with fresh options; the result file goes to the caller. 0 when the creation options could
// not be set up (already shown).
int startCreation3D(const m3dDocumentC& metaDoc, mzComStringC& resultFile, nxCreation3dS& options);
// 1 on success, 0 when the creation options could not be set up; every other failure raises
// cadExceptionC, or the script's exception again, with the message in the options' errorText.
int build3d(metaTreePtrT node, localData3dC& readerLocalData);
// build3d of a document whose creation options stand as they are: the framework's option service is
// not asked (tools and tests that run without the framework).
int build3dPrepared(metaTreePtrT node, localData3dC& readerLocalData);

// Registers the fifteen node commands of the 3D build, in their order.
void registerBuild3dCommands(metaReaderC& reader);

// Writes the attributes as NX attributes of the object; true when every one was written.
bool mapAttributes(mExtAttrListC attributeList, unsigned int ugObject);

// "<code>: <category>, <message>" of a script's exception.
mzComStringC scriptExceptionText(const mzComPtrT<mzIException>& exception);

// The target part name of a FileName outside Teamcenter: the file name without its folder, the
// base name right-trimmed, then "." and the extension (none without one).
mzComStringC targetPartName(const mzComStringC& fileName);

// The two paths name the same file: equal texts, or both resolve to one file.
bool samePartPath(const mzComStringC& a, const mzComStringC& b);
