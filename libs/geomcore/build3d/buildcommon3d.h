// What the node commands of the 3D build share: the node a command works on, the part context
// handed to it, and the creation-option flags.
#pragma once

#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/cdlklib/ugpart.h"
#include "libs/meta/auxiliary/creaopts.h"
#include "libs/meta/m3d/document.h"
#include "platform/nxopen/uf.h"

// The node whose content the reader handed over; null without content.
metaTreePtrT commandNodeOf(metaTreePtrT content);
// The part context of the command; a command outside a part raises errorC.
ugPartC& partContextOf(void* data);
// The setting's value read as a base-10 integer is not 0 (a missing or empty value is 0).
bool settingFlag(const mDocumentCreationOptionSettingsC& settings, const char* name);
int32_t settingInt(const mDocumentCreationOptionSettingsC& settings, const char* name, int32_t def);
mzComStringC settingText(const mDocumentCreationOptionSettingsC& settings, const char* name);
// The creation-option settings of the part's document.
mDocumentCreationOptionSettingsC partSettings(const ugPartC& part);
// The part document's NAME, not limited.
mzComStringC partDocumentName(const ugPartC& part);

// The folder and the name with one separator between them; the name alone without a folder.
mzComStringC joinPath(const mzComStringC& folder, const mzComStringC& name);
// The path without "." and ".." steps, doubled separators or a separator at its end.
mzComStringC normalisePath(const mzComStringC& path);
// The text with its environment references expanded; the text as it is when no resolver answers
// (an empty answer would drop a folder and put parts into the current one).
mzComStringC expandEnvironment(const mzComStringC& text);

// Places the work part's WCS at the absolute origin with the identity axes, where a finished part
// and every command that placed it elsewhere leave it; nothing without a work part.
void resetWorkPartWcs();

// The full path of the NX work part; empty without one.
mzComStringC workPartPath();
// The translation of a stop text ("zTR" for most events).
using stopTextTranslatorT = mzComStringC (*)(const char*);
// Fires the document event whose code the setting of the event's name holds. A false answer traces
// "<event> failed" and stops the command: with the script's exception when it raised one, else with
// errorC "Stop in <event>. Datei: <work part path>" (translated), made at the caller's file and line.
void fireDocumentEvent(const char* event, const mDocumentCreationOptionSettingsC& settings, metaTreePtrT node,
                       tag_t part, stopTextTranslatorT translate, const char* file, unsigned line);
// Tells the session's scripting root the part's name, when there is a root.
void announceToScriptingRoot(const mzComStringC& partName);
// The design unit of a document: DESIGNUNITBASE of its preferences (PARTPREFS or ASMPREFS), else
// its own; 0 without one.
double designUnitBase(const m3dDocumentC& document);
