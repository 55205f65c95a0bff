// Names NX accepts: object names, identifiers, compact names, connection-point names. None of
// these calls NX.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/m3d/connections.h"

// @ * ! ? : < > | and ` become "_"; the first 127 characters, white space trimmed at both ends.
NXOpen::NXString nxValidObjectName(mzComStringC name);
// Every character other than an ASCII letter or digit becomes "_", one for one.
mzComStringC nxValidIdentifier(const mzComStringC& text);
// Only the ASCII letters and digits, at most 384 of them: lower-case letters go first, from the end.
mzComStringC nxCompactName(const mzComStringC& text);
// The same rule under the name the sketch code uses.
inline mzComStringC shortenIdentifier(const mzComStringC& text) {
    return nxCompactName(text);
}
// The upper-cased NAME; from 20 characters on its first 18 compacted characters, "_" and the
// point's index among the CONNPOINTs of its CONNECT container (-1 when not there).
mzComStringC makeConnPointName(const m3dConnPointC& point);
// Blanks and tabs at the end removed.
mzComStringC trimRight(mzComStringC text);
