// NX lists and the UF_MODL list functions.
#include "platform/nxopen/uf/common.h"

namespace nxopen::uf {

uf_list_p_t NewList() {
    auto* head = static_cast<uf_list_p_t>(core::Allocate(sizeof(uf_list_t)));
    head->eid = NULL_TAG;
    head->next = nullptr;
    return head;
}

void Append(uf_list_p_t list, tag_t object) {
    if (list->eid == NULL_TAG && !list->next) {
        list->eid = object;
        return;
    }
    uf_list_p_t p = list;
    while (p->next)
        p = p->next;
    auto* node = static_cast<uf_list_p_t>(core::Allocate(sizeof(uf_list_t)));
    node->eid = object;
    node->next = nullptr;
    p->next = node;
}

uf_list_p_t ListOf(const std::vector<Tag>& tags) {
    uf_list_p_t list = NewList();
    for (Tag t : tags)
        Append(list, t);
    return list;
}

std::vector<Tag> Items(uf_list_p_t list) {
    std::vector<Tag> out;
    for (uf_list_p_t p = list; p; p = p->next)
        if (p->eid != NULL_TAG || p != list) out.push_back(p->eid);
    return out;
}

bool IsList(uf_list_p_t list) {
    return list && H().allocations.count(list);
}

} // namespace nxopen::uf

using namespace nxopen::uf;

extern "C" {

int UF_MODL_create_list(uf_list_p_t* list) {
    NX_ENTER("UF_MODL_create_list");
    if (!list) return nxopen::core::kErrBadArgument;
    *list = NewList();
    return 0;
}

int UF_MODL_put_list_item(uf_list_p_t list, tag_t object) {
    NX_ENTER("UF_MODL_put_list_item", object);
    if (!IsList(list)) return nxopen::core::kErrBadArgument;
    for (Tag t : Items(list))
        if (t == object) return 0; // NX keeps an object once
    Append(list, object);
    return 0;
}

int UF_MODL_ask_list_count(uf_list_p_t list, int* count) {
    NX_ENTER("UF_MODL_ask_list_count");
    if (!IsList(list) || !count) return nxopen::core::kErrBadArgument;
    *count = static_cast<int>(Items(list).size());
    return 0;
}

int UF_MODL_ask_list_item(uf_list_p_t list, int index, tag_t* object) {
    NX_ENTER("UF_MODL_ask_list_item", index);
    if (!IsList(list) || !object) return nxopen::core::kErrBadArgument;
    const std::vector<Tag> items = Items(list);
    if (index < 0 || index >= static_cast<int>(items.size())) return nxopen::core::kErrBadArgument;
    *object = items[index];
    return 0;
}

int UF_MODL_delete_list_item(uf_list_p_t* list, tag_t object) {
    NX_ENTER("UF_MODL_delete_list_item", object);
    if (!list || !IsList(*list)) return nxopen::core::kErrBadArgument;
    std::vector<Tag> items = Items(*list);
    std::erase(items, object);
    UF_MODL_delete_list(list);
    *list = ListOf(items);
    return 0;
}

int UF_MODL_delete_list(uf_list_p_t* list) {
    NX_ENTER("UF_MODL_delete_list");
    if (!list) return nxopen::core::kErrBadArgument;
    uf_list_p_t p = *list;
    if (p && !IsList(p)) {
        nxopen::core::Free(p, "UF_MODL_delete_list"); // records the fault
        return nxopen::core::kErrBadArgument;
    }
    while (p) {
        uf_list_p_t next = p->next;
        nxopen::core::Free(p, "UF_MODL_delete_list");
        p = next;
    }
    *list = nullptr;
    return 0;
}

} // extern "C"
