// The material a drag of this thread offers to the window under the cursor. The registered DRAG
// and DROP messages carry the material's address; a receiver reads that address only while the
// same thread is sending it from inside an offer, so a posted message or one from another thread
// or process never makes the receiver read memory it was handed blindly.
#pragma once

#include "platform/base/windows_types.h"

namespace qornvis {
class qvhMaterialWrapper;
}

namespace convapp {

// Offers the material for as long as the object lives (offers nest).
class OfferedMaterial {
public:
    explicit OfferedMaterial(const qornvis::qvhMaterialWrapper* material);
    ~OfferedMaterial();
    OfferedMaterial(const OfferedMaterial&) = delete;
    OfferedMaterial& operator=(const OfferedMaterial&) = delete;

private:
    const qornvis::qvhMaterialWrapper* previous_;
};

// The material the message argument names, when this thread offers exactly that one; else null.
const qornvis::qvhMaterialWrapper* OfferedMaterialFrom(WPARAM wParam);

} // namespace convapp
