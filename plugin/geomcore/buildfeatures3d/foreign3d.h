// The FOEFEAT node command of the 3D build: a CAD part file carried in the model, whose solids are
// brought into the part being built. It runs inside the item walk with the part context (ugPartC)
// as the reader's data.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/metaread/reader.h"

class meta3dComFeatForeignC : public metaComC {
public:
    meta3dComFeatForeignC() : metaComC(mzComStringC("FOEFEAT")) {}
    // Writes the embedded file into a fresh folder of its own under the temporary folder, then
    // imports it (Teamcenter) or loads it and copies its bodies' features into the displayed part;
    // the folder and the file are removed again, also when the command fails.
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
    // Copies every feature of each solid body of the loaded part sourcePart, in time-stamp order,
    // into targetPart; a body of a component lands where the component places it (its whole
    // transform). Failing NX calls are reported and end the work on that body only.
    static void copyBodyFeatures(unsigned int sourcePart, unsigned int targetPart);
};

namespace buildfeatures3d {

// The base of the folder names FOEFEAT writes into (a unique suffix follows).
inline constexpr char kForeignFolderPrefix[] = "nxTemp-";
// The folder FOEFEAT would write into: "<temp>/nxTemp-<unique>", made exclusively (never one that
// existed, so a folder left by a crashed run blocks nothing) and readable by its owner alone. The
// destructor removes the files recorded and then the folder, only when it holds nothing else.
class foreignFolderC {
public:
    // base: the folder to create it in. Raises errorC when no folder could be made.
    explicit foreignFolderC(const mzComStringC& base);
    ~foreignFolderC();
    foreignFolderC(const foreignFolderC&) = delete;
    foreignFolderC& operator=(const foreignFolderC&) = delete;

    const mzComStringC& path() const { return path_; }
    // A file of the folder that the destructor removes.
    void recordFile(const mzComStringC& file) { file_ = file; }

private:
    mzComStringC path_, file_;
};

} // namespace buildfeatures3d
