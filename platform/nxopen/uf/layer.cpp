// UF_LAYER: the work part's layers and categories.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_layer.h"

#include <algorithm>

using namespace nxopen::uf;

extern "C" {

int UF_LAYER_ask_work_layer(int* layer) {
    NX_ENTER("UF_LAYER_ask_work_layer");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!layer) return nxopen::core::kErrBadArgument;
    *layer = Get(part).As<PartData>().workLayer;
    return 0;
}

int UF_LAYER_set_status(int layer, int status) {
    NX_ENTER("UF_LAYER_set_status", layer, status);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (layer < 1 || layer > kLayerCount || status < kLayerWork || status > kLayerInactive)
        return nxopen::core::kErrBadArgument;
    PartData& p = M().Edit(part).As<PartData>();
    // The work layer cannot be made anything else; it moves when another one becomes work.
    if (p.workLayer == layer && status != kLayerWork) return nxopen::core::kErrBadArgument;
    if (status == kLayerWork) {
        p.layerStatus[p.workLayer] = kLayerActive;
        p.workLayer = layer;
    }
    p.layerStatus[layer] = status;
    return 0;
}

int UF_LAYER_ask_status(int layer, int* status) {
    NX_ENTER("UF_LAYER_ask_status", layer);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (layer < 1 || layer > kLayerCount || !status) return nxopen::core::kErrBadArgument;
    *status = Get(part).As<PartData>().layerStatus[layer];
    return 0;
}

int UF_LAYER_ask_category_tag(const char* name, tag_t* category) {
    NX_ENTER("UF_LAYER_ask_category_tag", name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !category) return nxopen::core::kErrBadArgument;
    *category = NULL_TAG;
    std::string wanted;
    if (!ValidName(name, &wanted)) return 0;
    for (Tag t : Members(part, kTypeLayerCategory))
        if (Get(t).name == wanted) *category = t;
    return 0;
}

int UF_LAYER_create_category(UF_LAYER_category_info_p_t info, tag_t* category) {
    NX_ENTER("UF_LAYER_create_category", info ? info->name : nullptr);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!info || !category) return nxopen::core::kErrBadArgument;
    std::string name;
    const std::string given(info->name, strnlen(info->name, sizeof info->name));
    if (!ValidName(given, &name)) return nxopen::core::kErrBadArgument;
    for (Tag t : Members(part, kTypeLayerCategory))
        if (Get(t).name == name) return nxopen::core::kErrNameInUse;
    LayerCategory c;
    c.name = name;
    c.description.assign(info->descr, strnlen(info->descr, sizeof info->descr));
    for (int l = 1; l <= kLayerCount; ++l)
        c.layers.set(l, info->layer_mask[l - 1] != 0);
    Object& o = M().Create(kTypeLayerCategory, 0, part, c);
    o.name = name;
    *category = o.tag;
    return 0;
}

int UF_LAYER_ask_category_info(tag_t category, UF_LAYER_category_info_p_t info) {
    NX_ENTER("UF_LAYER_ask_category_info", category);
    if (int rc = Check(category, kTypeLayerCategory)) return rc;
    if (!info) return nxopen::core::kErrBadArgument;
    const LayerCategory& c = Get(category).As<LayerCategory>();
    CopyOut(c.name, info->name, sizeof info->name);
    CopyOut(c.description, info->descr, sizeof info->descr);
    for (int l = 1; l <= kLayerCount; ++l)
        info->layer_mask[l - 1] = c.layers.test(l);
    return 0;
}

int UF_LAYER_edit_category_layer(tag_t category, logical layer_mask[256]) {
    NX_ENTER("UF_LAYER_edit_category_layer", category);
    if (int rc = Check(category, kTypeLayerCategory)) return rc;
    if (!layer_mask) return nxopen::core::kErrBadArgument;
    LayerCategory& c = M().Edit(category).As<LayerCategory>();
    for (int l = 1; l <= kLayerCount; ++l)
        c.layers.set(l, layer_mask[l - 1] != 0);
    return 0;
}

int UF_LAYER_cycle_by_layer(int layer, tag_t* object) {
    NX_ENTER("UF_LAYER_cycle_by_layer", layer, object ? *object : 0);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (layer < 1 || layer > kLayerCount || !object) return nxopen::core::kErrBadArgument;
    const nxopen::model::TagList& members = Get(part).As<PartData>().members;
    auto it =
        *object == NULL_TAG ? members.begin() : std::upper_bound(members.begin(), members.end(), *object);
    for (; it != members.end(); ++it) {
        const Object* o = M().Alive(*it);
        if (o && o->displayable && o->display.layer == layer) {
            *object = *it;
            return 0;
        }
    }
    *object = NULL_TAG;
    return 0;
}

} // extern "C"
