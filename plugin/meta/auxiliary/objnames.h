// Names for the CAD objects built from model objects, within a length limit: the object's "NAME"
// when it fits, else a short name from its "SHORTNAME", from the framework's digest of its content,
// from the CRC-32 of the name, or from a counter and the clock. Generated names begin with "VLT_".
//
// A generated name is never empty and never longer than asked: the CRC name ("VLT_" and ten digits)
// and the clock name ("VLT_<counter>_<seconds>") keep "VLT_" and as many trailing digits as fit (the
// clock name's counter digits last, so names of one second still differ); below five characters
// only trailing digits remain, and a limit below 1 is taken as 1.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <cstdint>

inline constexpr char kGeneratedNamePrefix[] = "VLT_";
// The length of a short name when none is asked for.
inline constexpr int32_t kDefaultShortNameLength = 16;
// A stripped name shorter than this is not used.
inline constexpr int32_t kMinStrippedNameLength = 10;

// "NAME", or a short name when it is empty or longer than maxLength (-1: no limit).
mzComStringC getNameLimited(const metaObjectVirtualDataBaseC& view, int32_t maxLength);
// A negative length means kDefaultShortNameLength.
mzComStringC makeShortName(const metaObjectVirtualDataBaseC& view, int32_t length);
// The name when it is shorter than length; else its letters and digits when they are at least 10 and
// fewer than length; else the node's digest name; else the CRC name of the unstripped name.
mzComStringC shortenName(const mzComStringC& name, metaTreePtrT node, int32_t length);
mzComStringC shortenNameWithoutNode(const mzComStringC& name, int32_t length);
// "MD5Calculate" of "vuredoru.helpfu" over the node tree's text; empty when it cannot be made.
mzComStringC makeDigestName(metaTreePtrT node, int32_t length);
// "VLT_", the incremented process counter, "_" and the seconds since 1970 (32 bits).
mzComStringC makeUniqueName();
mzComStringC getShortNameMember(const metaObjectVirtualDataBaseC& view);
// "VLT_" and the CRC-32 of the text's UTF-8 bytes in ten decimal digits.
mzComStringC makeCrcName(const mzComStringC& text);
// The generated name cut to the limit by the rule above (names that fit are returned unchanged).
mzComStringC fitGeneratedName(const mzComStringC& name, int32_t length);
