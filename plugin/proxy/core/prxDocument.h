// The NX document: the script's face of one NX part file, held by one tag (a part, or an assembly
// component standing for its owning part) that every operation resolves again.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxImplTemplates.h"

namespace TviaCadProxies::RIVU {

class Document : public cadDocumentImplT<cadDocumentC> {
public:
    explicit Document(tag_t tag) : m_tag(tag) {}
    tag_t getTag() const { return m_tag; }

    // "Document" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

protected:
    CAD_OBJECT_HANDLERS
    mzComVariantArrayC onGetAuxiliaryFileNames() override;
    mzComStringC onGetFileName() override;
    ProxyPtrT<cadModelDefinitionC> onGetRootModelDefinition() override;
    ProxyPtrT<cadModelDefinitionC> onGetModelDefinitionByName(mzComStringC name) override;
    mzComVariantArrayC onGetModelDefinitions() override;
    bool onIsModified() override;
    int32_t onSave() override;
    int32_t onSaveAs(mzComStringC name) override;

private:
    int32_t save(const mzComStringC* name, const char* signature);

    const tag_t m_tag;
};

} // namespace TviaCadProxies::RIVU
