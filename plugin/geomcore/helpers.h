// What every builder, the helper library, the proxies and the placement share: text conversions
// between the framework's strings and NX's, the plug-in's own translation domain, the one form of
// error texts, a document's creation options and design unit, the creation events, and what the
// node commands of the builds share (their node, the part context, settings, paths, the WCS).
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/document.h"

#include <functional>
#include <set>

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
// The design unit of a document (part, assembly, drawing, figure or parametric document):
// DESIGNUNITBASE of its preferences (PARTPREFS, ASMPREFS, DRAWINGPREFS, FIGUREPREFS or PDOCPREFS,
// the first that holds one), else the document's own DESIGNUNITBASE (appended when missing); 0
// when that holds no number.
double designUnitBase(const metaObjectC& document);
// The same for a 3D document view (whose metaObjectC bases are two).
inline double designUnitBase(const m3dDocumentC& document) {
    return designUnitBase(metaObjectC(document.getNode(), 0));
}

// Runs the event's script code for the document node; true when there is no code or the script
// answered true. A script that raises leaves its exception in the holder. The tag is not handed to
// the script.
bool fireCreationEvent(const mzComStringC& code, metaTreePtrT node, tag_t tag,
                       mzComPtrT<mzIException>& holder);

// --- What the node commands share

// The node whose content the reader handed over; null without content.
metaTreePtrT commandNodeOf(metaTreePtrT content);
// The reader's data, the part context of the command; a command outside a part raises errorC.
void* partContextData(void* data);
template <class PartT> PartT& partContextOf(void* data) {
    return *static_cast<PartT*>(partContextData(data));
}
// Changes of the document that a command asks for once the reader is done with its node (the
// reader still reads the node after the command returns, so the node must stay until then). The
// item walk runs them, in order, after each item; true when one ran.
void afterCurrentNode(std::function<void()> change);
bool runAfterCurrentNode();
void dropAfterCurrentNode();
// The setting's value read as a base-10 integer is not 0 (a missing or empty value is 0).
bool settingFlag(const mDocumentCreationOptionSettingsC& settings, const char* name);
int32_t settingInt(const mDocumentCreationOptionSettingsC& settings, const char* name, int32_t def);
mzComStringC settingText(const mDocumentCreationOptionSettingsC& settings, const char* name);
// The creation-option settings of the part's document.
mDocumentCreationOptionSettingsC partSettings(const m3dPartC& part);
// The part document's NAME, not limited.
mzComStringC partDocumentName(const m3dPartC& part);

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

// The parts loaded in NX now, so that a failed or batched build can close only what it added.
std::set<tag_t> loadedParts();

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
