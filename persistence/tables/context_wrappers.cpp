/*
 * Turns a string lookup into a plain pointer, and unwraps a material before saving it.
 */
#include "persistence/tables/context_wrappers.h"

#include "api/wrappers/qvh_wrappers.h"

namespace persistence {

const char* CqpLoaderWrapper::GetStringText(uint32_t stringId) {
    // Emptied on failure, so no earlier text shows through.
    if (!m_pLoader->GetString(stringId, m_text)) m_text.Empty();
    return m_text;
}

uint16_t CqpSaverWrapper::AddMaterialWrapper(const qornvis::qvhMaterialWrapper& material) {
    return m_pSaver->AddMaterial(material.Get());
}

} // namespace persistence
