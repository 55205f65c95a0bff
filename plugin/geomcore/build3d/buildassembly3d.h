// The ASSEMBLY command of the 3D build: members built depth first through the reader, the assembly
// part from its template, one component per member at its placement, the default reference set,
// constraints from the mates, custom dimensions, attributes, the document events and the save. In
// the simplified mode the members' geometry goes into the one assembly part instead.
#pragma once

#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/assembly/assembly.h"

class meta3dComAsmC : public metaComC {
public:
    meta3dComAsmC() : metaComC(mzComStringC("ASSEMBLY")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// The member view with the NX keys the assembly command writes and the constraint builders read.
class mUGMemberC : public m3dMemberC {
public:
    META_VIEW_CONSTRUCTORS(mUGMemberC, m3dMemberC)
    unsigned int getInstanceTag() const;
    unsigned int getOccurrenceTag() const;
    mzComStringC getInstanceHandle() const;
    void setInstanceTag(unsigned int tag) const;
    void setOccurrenceTag(unsigned int tag) const;
    void setInstanceHandle(const mzComStringC& handle) const;
};

// The member's part is a negative model; MTYP is compared upper-cased everywhere, so that "neg"
// and "NEG" name the same model type in the build, the component step and the mechatronics objects.
// A member that holds an assembly is not negative.
bool isNegativeMember(const m3dMemberC& member);
// The MIDENT text of the node; empty without one.
mzComStringC getMIdent(const metaObjectC& node);
// The VAL of the setting as an integer; 0 when it is missing or no number.
int32_t getIntSetting(const mDocumentCreationOptionSettingsC& settings, const char* name);
