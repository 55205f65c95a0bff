#include "plugin/meta/auxiliary/creaopts.h"

namespace {

metaObjStrC ValueMember(const metaObjectVirtualDataBaseC& setting) {
    return metaObjStrC(setting.getChild("VAL"), 0);
}

} // namespace

mDocumentCreationOptionSettingC mDocumentCreationOptionSettingC::createDetached(int32_t owned) {
    const metaObjectC node = metaObjectC::createNamed(tag(), 0);
    return mDocumentCreationOptionSettingC(node.getNode(), owned);
}

bool mDocumentCreationOptionSettingC::isSetting(metaTreePtrT node) {
    const metaObjectC view(node, 0);
    return node && view.isNameToken() && view.isNamed("CREAOPTSET");
}

void mDocumentCreationOptionSettingC::setKey(const mzComStringC& key) const {
    getKeyMember().setValue(key.toUpper());
}

mzComStringC mDocumentCreationOptionSettingC::getValue() const {
    return ValueMember(*this).getValue();
}

mzComStringC mDocumentCreationOptionSettingC::getStringValue(const mzComStringC& defaultValue) const {
    const mzComStringC value = getValue();
    return value.length() == 0 ? defaultValue : value;
}

int32_t mDocumentCreationOptionSettingC::getIntValue(int32_t defaultValue) const {
    const mzComStringC value = getValue();
    return value.length() == 0 ? defaultValue : value.toInt();
}

double mDocumentCreationOptionSettingC::getDoubleValue(double defaultValue) const {
    const mzComStringC value = getValue();
    return value.length() == 0 ? defaultValue : value.toDouble();
}

void mDocumentCreationOptionSettingC::setValue(const mzComStringC& value) const {
    ValueMember(*this).setValue(value);
}

void mDocumentCreationOptionSettingC::setValue(const char* value) const {
    ValueMember(*this).setValue(value);
}

mDocumentCreationOptionSettingC mDocumentCreationOptionSettingsC::getSetting(const mzComStringC& name,
                                                                             int32_t create) const {
    if (!getNode()) return mDocumentCreationOptionSettingC();
    // The probe carries nothing but its name and its KEY, so the store's match finds the setting of
    // that key.
    const mDocumentCreationOptionSettingC probe = mDocumentCreationOptionSettingC::createDetached(1);
    probe.setKey(name);
    const metaTreePtrT found = findElementMatching(probe);
    if (mDocumentCreationOptionSettingC::isSetting(found)) return mDocumentCreationOptionSettingC(found, 0);
    if (!create) return mDocumentCreationOptionSettingC();
    const mDocumentCreationOptionSettingC made(addChild(mDocumentCreationOptionSettingC::tag(), nullptr, 0),
                                               0);
    made.setKey(name);
    return made;
}

pageMemC<mzComStringC> mDocumentCreationOptionSettingsC::getKeysWithPrefix(const mzComStringC& prefix) const {
    pageMemC<mzComStringC> keys;
    const mzComStringC upper = prefix.toUpper();
    for (int32_t i = 0; i < elementCount(); ++i) {
        const mzComStringC key = element(i).getKey();
        if (key.indexOf(upper, 0, 1) == 0 || upper.length() == 0) keys.push(key);
    }
    return keys;
}

mDocumentCreationOptionSettingC mDocumentCreationOptionSettingsC::add() const {
    if (!getNode()) return mDocumentCreationOptionSettingC();
    return mDocumentCreationOptionSettingC(addChild(mDocumentCreationOptionSettingC::tag(), nullptr, 0), 0);
}

mDocumentCreationOptionSettingsC mDocumentCreationOptionsC::getSettings() const {
    return mDocumentCreationOptionSettingsC(getChild(mDocumentCreationOptionSettingsC::tag()), 0);
}

mDocumentCreationOptionSettingC mDocumentCreationOptionsC::getSetting(const mzComStringC& name,
                                                                      int32_t create) const {
    return getSettings().getSetting(name, create);
}

mDocumentCreationOptionAttrMapC mDocumentCreationOptionsC::getAttrMap() const {
    return mDocumentCreationOptionAttrMapC(getChild(mDocumentCreationOptionAttrMapC::tag()), 0);
}

mExtAttrListC mDocumentCreationOptionsC::getAttributeList() const {
    const mDocumentCreationOptionAttrMapPairC pair = getAttrMap().pairAt(0);
    if (!pair.getNode()) return mExtAttrListC();
    return pair.value();
}
