// The plug-in's translation bundles: one for its own domain (the module's file name) and one for
// the framework's domain "VorOruStatic_md", each a folder "translations" with the domain's fourteen
// .qm files. A resource registrar hands a bundle to the framework when the component server starts
// and withdraws it when the server stops; a translator registrar registers the domain at start.
#pragma once

#include "platform/catalog/api/engine.h"
#include "plugin/TviaCore/loader/static_registrations.h"

#include <cstddef>

// "cadlink1872_64" in the reference build.
const char* moduleTranslationDomain();

struct translationBundleS {
    const char* domain;
    mzComResourceRecordS record;
    size_t treeSize, namesSize, payloadSize;
};
const translationBundleS& moduleTranslationBundle();
const translationBundleS& vorOruTranslationBundle();

// The registrars, one pair per domain, each created on first use (the plug-in's static
// initialisers call these).
mzComAutoResource& moduleResourceRegistrar();
mzComAutoTranslator& moduleTranslatorRegistrar();
mzComAutoResource& vorOruResourceRegistrar();
mzComAutoTranslator& vorOruTranslatorRegistrar();
// All four.
void registerModuleTranslations();
