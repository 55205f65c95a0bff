// The engine's resource and translation registries: the bundles that modules hand over while their
// component server runs, and the translation domains whose catalogues the string service
// translates through. A domain's catalogue is the file "translations/<domain>_<language>.qm" of
// the latest registered bundle holding it, for the user's language (the "en" file when that
// language has none); without one, texts of the domain stay as they are.
#pragma once

#include "platform/catalog/api/engine.h"

#include <string>

namespace platform::catalog::core {

// The bundle's files are copied: a module may go before it withdraws its record.
mzStatus RegisterBundle(const mzComResourceRecordS* record);
mzStatus UnregisterBundle(const mzComResourceRecordS* record);
void RegisterTranslationDomain(const std::u16string& domain);
// The text's translation in the domain's catalogue; false when there is none.
bool TranslateInDomain(const std::u16string& domain, const std::u16string& text, std::u16string* out);
// Forgets bundles, domains and catalogues.
void ForgetRegistrations();

// The language part of a catalogue's file name for the user's locale: the ISO 639 code, with the
// bundles' own codes "cz" for Czech and "zh_CHT" for Chinese of Taiwan, Hong Kong and Macao.
std::string CatalogueLanguage();

} // namespace platform::catalog::core
