// What the NX commands share: NX's assembly-mode toggle, texts of the plug-in's catalogues, the
// errors of the commands and the resolution of a catalog model to its representation.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/proxy/core/commands/prxCommand.h"

namespace TviaCadProxies::RIVU {

// The toggle of NX's menu button "UG_APP_ASSEMBLIES": 1 when NX is not in assembly mode, 0 when it
// is. A session without the button counts as not in assembly mode (1): nothing is placed into an
// assembly NX cannot show.
int assembliesToggleState();

// A message of the plug-in's own catalogue by its identifier, and a text of the framework's domain
// "VorOruStatic_md".
mzComStringC resourceText(const char* text);
mzComStringC sharedText(const char* text);

// The commands' own error: code -1, category "NX".
[[noreturn]] void failCommand(const mzComStringC& text);

// A command parameter read as text; a missing or empty value reads as "".
mzComStringC parameterText(cadCommandC& command, const char* name);

// The model a command names: a representation, a model definition, a document (with the names
// that choose among theirs) or, failing all of them, a file to open. resolveRepresentation fills
// in what it had to find and the names of what it chose.
struct catalogModelS {
    ProxyPtrT<cadDocumentC> document;
    ProxyPtrT<cadModelDefinitionC> definition;
    ProxyPtrT<cadModelRepresentationC> representation;
    mzComStringC definitionName;
    mzComStringC representationName;
};

// From a model definition: the representation of the name, or the default one without a name.
// When fallBackToDefault is set, a name the definition lacks takes the default representation (and
// says so in the trace). No representation: "Konnte Familientabelleninstanz nicht finden.".
void chooseRepresentation(catalogModelS& model, bool fallBackToDefault);
// From a document: the model definition of the name, or the root one without a name; none:
// "Konnte Modell im Dokument nicht finden.". Then the representation as above.
void chooseFromDocument(catalogModelS& model, bool fallBackToDefault);

// The document the model belongs to: the one given or opened, else the model definition's, else
// that of the representation's owner; null when none of them names one.
ProxyPtrT<cadDocumentC> documentOf(const catalogModelS& model);

} // namespace TviaCadProxies::RIVU
