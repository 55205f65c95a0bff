#include "plugin/geomcore/resources/module_resources.h"

namespace {

namespace module_bundle {
#include "module_bundle.inc"
} // namespace module_bundle

namespace vororu_bundle {
#include "vororu_bundle.inc"
} // namespace vororu_bundle

constexpr char kVorOruDomain[] = "VorOruStatic_md";

} // namespace

const char* moduleTranslationDomain() {
    return WQ5_MODULE_DOMAIN;
}

const translationBundleS& moduleTranslationBundle() {
    using namespace module_bundle;
    static const translationBundleS bundle{
        WQ5_MODULE_DOMAIN, {tree, names, payload, nullptr}, sizeof tree, sizeof names, sizeof payload};
    return bundle;
}

const translationBundleS& vorOruTranslationBundle() {
    using namespace vororu_bundle;
    static const translationBundleS bundle{
        kVorOruDomain, {tree, names, payload, nullptr}, sizeof tree, sizeof names, sizeof payload};
    return bundle;
}

mzComAutoResource& moduleResourceRegistrar() {
    static mzComAutoResource registrar(&moduleTranslationBundle().record);
    return registrar;
}

mzComAutoTranslator& moduleTranslatorRegistrar() {
    static mzComAutoTranslator registrar(WQ5_MODULE_DOMAIN);
    return registrar;
}

mzComAutoResource& vorOruResourceRegistrar() {
    static mzComAutoResource registrar(&vorOruTranslationBundle().record);
    return registrar;
}

mzComAutoTranslator& vorOruTranslatorRegistrar() {
    static mzComAutoTranslator registrar(kVorOruDomain);
    return registrar;
}

void registerModuleTranslations() {
    vorOruResourceRegistrar();
    vorOruTranslatorRegistrar();
    moduleResourceRegistrar();
    moduleTranslatorRegistrar();
}
