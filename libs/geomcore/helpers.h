// What every builder, the helper library, the proxies and the placement share: text conversions
// between the framework's strings and NX's, the plug-in's own translation domain, the one form of
// error texts, a document's creation options and design unit, and the creation events.
#pragma once

#include "libs/TviaCore/mzcomobjects.h"
#include "libs/TviaCore/mzcomstring.h"
#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/meta/auxiliary/creaopts.h"
#include "platform/nxopen/nxopen/base.h"

// NX texts are UTF-8 both ways.
NXOpen::NXString Str2NXStr(const mzComStringC& text);
mzComStringC NXStr2Str(const NXOpen::NXString& text);
mzComStringC utf8ToComString(const char* text);

// The text translated in the plug-in's domain (the module's file name); the literals are the German
// source texts, in UTF-8.
mzComStringC zTR(const char* text);

// "Fehler in <file> ,Zeile <line>:\n<message>\n", the two phrases translated.
mzComStringC formatErrorText(const mzComStringC& message, const char* file, unsigned line);

// The document's "CREAOPTS" member, appended when missing; the view does not own it.
mDocumentCreationOptionsC getCreationOptions(const metaObjectC& document);
// The document's "DESIGNUNITBASE" member (appended when missing); 0 when it holds no number.
double getDesignUnitBase(const metaObjectC& document);

// Runs the event's script code for the document node; true when there is no code or the script
// answered true. A script that raises leaves its exception in the holder. The tag is not handed to
// the script.
bool fireCreationEvent(const mzComStringC& code, metaTreePtrT node, tag_t tag,
                       mzComPtrT<mzIException>& holder);
