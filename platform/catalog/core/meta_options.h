// The creation options that the meta option service writes into neutral documents: the section
// [CreationOptions] of a configuration of the setup folder ("<name>.cfg") becomes settings of the
// document's CREAOPTS/CREAOPTSETS, each a CREAOPTSET with the upper-cased KEY and the text VAL. The
// document's nodes are reached through the meta-tree store of the installation, the module
// "TviaMetaApi.dll" beside the core module.
#pragma once

#include <cstdint>
#include <string>

struct metaTreeNodeS;
class metaTreeApi;

namespace platform::catalog::core {

// The installation's store: the module "TviaMetaApi.dll" in the core module's own folder, loaded
// once; null while it cannot be had (asked again on the next use).
metaTreeApi* InstallationStore();

// Writes the configured settings into the document: a setting of the same key takes the configured
// value, the others are added after the document's own. applied is 1 when the configuration has
// creation options, 0 when it has none (nothing is written). False with the reason when the
// configuration cannot be named or the store cannot be had.
bool SetupCreationOptions(metaTreeNodeS* document, const std::u16string& configuration, int32_t& applied,
                          std::u16string& error);

} // namespace platform::catalog::core
