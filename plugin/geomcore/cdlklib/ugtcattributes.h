// Teamcenter's database attributes of a part: reloading and storing them, and the name and
// description of a new item from the document's creation options.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/auxiliary/creaopts.h"

// 0 outside Teamcenter or without a part (the tag, else the work part); 1 otherwise, also for a
// part the server does not keep.
int applyTeamcenterAttributes(unsigned int partTag);

// DB_PART_NAME from "TC_ItemName" (default the item id) and DB_PART_DESC from
// "TC_ItemDescription" (default the revision), stored; 0 after a warning when NX refused.
int setTeamcenterItemNameAndDescription(mzComStringC partName, mDocumentCreationOptionsC options);
