// User attributes of NX objects written from the neutral model: one attribute shaped by a list of
// directives (category, linked expression, type, unit), and the mark that keeps a part out of
// sections. The catalog identity of a part is in ugtviaattr.h.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"

// Writes the attribute nameIn = valueIn onto the object (a part, or an object of a part). customIn
// is a comma-separated list of directives, each "category.", "expression.", "type." or "units."
// followed by its value. True when the attribute already held the same value, category, type and
// expression (nothing is written); false after a write, and when the attribute is locked, reserved
// by the system or NX refused the write (a creation warning each). A name or custom text over 396
// characters or a value over 3468 is cut to that length with a creation warning.
bool mapAttribute(const mzComStringC& nameIn, const mzComStringC& valueIn, const mzComStringC& customIn,
                  const unsigned int& targetObjectTag);
// The title mapAttribute writes for a name: cut to 396 characters, without outer blanks.
mzComStringC mappedAttributeName(const mzComStringC& nameIn);

// Marks the part as not to be sectioned (SECTION-COMPONENT = "NO"); set false does nothing.
void setSectionAttribute(bool set, const unsigned int& partTag);

// One option of the plug-in's global options (application "cadlink") as text; the default when
// there are no options or no such option.
mzComStringC readOptionText(const mzComStringC& section, const mzComStringC& key, const mzComStringC& def);
