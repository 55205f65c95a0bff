#include "converter/app/material_saving.h"

#include "converter/matselector/matselector.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/records/material_record.h"
#include "framework/resources/resource_ids.h"
#include "framework/views/items/view_items.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/frame.h"

#include <cstdio>
#include <memory>

namespace {

std::string FileTitle(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos && dot > 0) title.resize(dot);
    return title;
}

std::unique_ptr<Gdiplus::Bitmap> NewThumbnail() {
    const CSize edge = GetThumbnailSize(true);
    return std::make_unique<Gdiplus::Bitmap>(edge.cx, edge.cy, Gdiplus::PixelFormat32bppARGB);
}

// The material's swatch; the node is stored without a picture of it when none can be drawn.
void DrawMaterialThumbnail(const qornvis::qvhMaterialWrapper& material, Gdiplus::Bitmap& thumbnail) {
    (void)material.DrawPreview(2, &thumbnail);
}

void SetMaterialName(Material_* material, const char* name) {
    if (material) material->name = CopyName(name ? name : "");
}

} // namespace

std::string MaterialName(const qornvis::qvhMaterialWrapper& material) {
    const Material_* held = material.Get();
    return held && held->name ? std::string(held->name.get()) : std::string();
}

std::string StoredMaterialName(const qornvis::qvhMaterialWrapper& material, unsigned* unnamed,
                               const char* object) {
    std::string name = FileTitle(MaterialName(material));
    if (name.empty()) {
        CString base;
        platform::mfc::LoadResourceString(IDS_CONV_UNNAMED_MATERIAL, base);
        const unsigned number = unnamed ? ++*unnamed : 1;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %2u", number);
        name = std::string(base.GetString()) + suffix;
    }
    if (object) name += std::string(" (") + object + ")";
    return name;
}

bool EditMaterialInSelector(qornvis::qvhMaterialWrapper& material, CWnd*, Object_* const* objects,
                            int32_t objectCount, CQMSCurrentViewState* viewState, CQDBDatabase* database) {
    if (!material.Get()) return false;
    MaterialRecord* input = material.GetRecord();
    if (!input) return false;
    CString name = MaterialName(material).c_str();
    MaterialRecord* output = nullptr;
    Material_* holder = material.Get();
    const bool confirmed = ShowMaterialDialogDefault(input, &output, database, nullptr, &name, objects,
                                                     objectCount, &holder, viewState, 0xFFFFFFFFu) == S_OK &&
                           output != nullptr;
    if (confirmed) {
        Material_* created = nullptr;
        if (CreateMaterialFromRecord(output, &created) == S_OK && created) {
            material.Attach(created, false);
            SetMaterialName(created, name.GetString());
        }
    }
    FreeSelectorMaterialRecord(&output);
    FreeMaterialRecord(&input);
    return confirmed;
}

bool LoadMaterialIntoWrapper(qornvis::qvhMaterialWrapper& material, const char* path, const char* name) {
    if (!path || !*path) return false;
    Material_* loaded = nullptr;
    if (LoadMaterial(path, &loaded) != S_OK || !loaded) return false;
    material.Attach(loaded, false);
    SetMaterialName(loaded, name);
    return true;
}

hierarchy::CRef<hierarchy::CHierNodeBase> CreateMaterialNode(const MaterialRecord* record, const char* name,
                                                             hierarchy::CHierNodeBase* folder,
                                                             Gdiplus::Bitmap* thumbnail) {
    if (!record || !name || !*name || !folder) return {};
    BYTE* blob = nullptr;
    DWORD size = 0;
    if (!EncodeMaterialBlob(*record, nullptr, &blob, &size)) return {};
    hierarchy::CRef<hierarchy::CHierNodeBase> node(
        folder->CreateObject(name, name, thumbnail, nullptr, blob, size, true));
    delete[] blob;
    return node;
}

hierarchy::CRef<hierarchy::CHierNodeBase>
CreateMaterialNodeFromWrapper(const qornvis::qvhMaterialWrapper& material, const char* name,
                              hierarchy::CHierNodeBase* folder, Gdiplus::Bitmap* thumbnail) {
    if (!material.Get()) return {};
    MaterialRecord* record = material.GetRecord();
    if (!record) return {};
    hierarchy::CRef<hierarchy::CHierNodeBase> node = CreateMaterialNode(record, name, folder, thumbnail);
    FreeMaterialRecord(&record);
    return node;
}

bool SaveMaterialToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::qvhMaterialWrapper& material) {
    if (!folder || !material.Get()) return false;
    std::string name = MaterialName(material);
    const size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    auto thumbnail = NewThumbnail();
    DrawMaterialThumbnail(material, *thumbnail);
    return static_cast<bool>(CreateMaterialNodeFromWrapper(material, name.c_str(), folder, thumbnail.get()));
}

bool SaveObjectMaterialsToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::CQVLoadedObjects& objects,
                                   bool noCategory, bool appendName) {
    if (!folder || !objects.HasObjects()) return false;
    const std::string object = objects.GetDisplayName();
    auto thumbnail = NewThumbnail();
    hierarchy::CRef<hierarchy::CHierNodeBase> target(folder);
    if (!noCategory) {
        hierarchy::CHierNodeBase* category = folder->CreateFolder(object.c_str(), thumbnail.get());
        if (category) {
            target = category;
        } else {
            // Without their own folder the materials still tell which object they came from.
            appendName = true;
        }
    }
    qornvis::MaterialVector all;
    qornVectorWrapper<qornvis::qvhMaterialWrapper> allList(all);
    objects.CollectMaterials(allList);
    qornvis::MaterialVector distinct;
    qornVectorWrapper<qornvis::qvhMaterialWrapper> distinctList(distinct);
    qornvis::CollectDistinct(all, distinctList);
    unsigned unnamed = 0;
    for (const qornvis::qvhMaterialWrapper& material : distinct) {
        if (!material.Get()) continue;
        DrawMaterialThumbnail(material, *thumbnail);
        const std::string name =
            StoredMaterialName(material, &unnamed, appendName ? object.c_str() : nullptr);
        CreateMaterialNodeFromWrapper(material, name.c_str(), target.Get(), thumbnail.get());
    }
    return true;
}
