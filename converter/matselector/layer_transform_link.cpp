#include "converter/matselector/layer_pages.h"

namespace matselector {

CQFDialogImpl* CreateLayerTransformPage(MaterialPageData*, LayerKind, CWnd*) {
    return nullptr;
}

void EnableLayerTransformControls(CQFDialogImpl*, bool) {}

} // namespace matselector
