/*
 * Builds the transform page that a file page embeds and switches its controls, so that the file
 * pages themselves need no transform page type.
 */
#include "converter/matselector/layer_pages.h"
#include "converter/matselector/transform_pages.h"

namespace matselector {

CQFDialogImpl* CreateLayerTransformPage(MaterialPageData* data, LayerKind kind, CWnd* page) {
    CQMTransformBase* transform = nullptr;
    UINT templateId = CQMTransform::kTemplateId;
    if (kind == LayerKind::kObjectTexture) {
        transform = new CQMObjTransform(data, page);
        templateId = CQMObjTransform::kTemplateId;
    } else {
        // The transform page numbers its layers from 1: texture, bump map, reflection map.
        transform = new CQMTransform(data, static_cast<int>(kind) + 1, page);
    }
    // On success the caller gets the pointer; a page whose window could not be made is deleted
    // here.
    if (transform->Create(templateId, page)) return transform;
    delete transform;
    return nullptr;
}

void EnableLayerTransformControls(CQFDialogImpl* transform, bool enable) {
    // A null pointer, another page type or a page without a window is passed over.
    if (auto* page = dynamic_cast<CQMTransformBase*>(transform); page && page->m_hWnd)
        page->EnableTransformControls(enable);
}

} // namespace matselector
