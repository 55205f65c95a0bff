/*
 * Stores materials as nodes of a database tree and swaps the material in a wrapper for an edited
 * or loaded one. Both save functions settle on a folder, draw a thumbnail and pass materials to
 * CreateMaterialNodeFromWrapper, which fetches the record. CreateMaterialNode then copies that
 * record, resolves its texture names and encodes it as the node's blob. The tree, database and
 * importer come from one process-wide store that has to be set before they are needed; the two
 * remembered folder references are kept the same way, in function-local statics.
 */
#include "converter/app/material_saving.h"

#include "api/wrappers/scene_to_bitmap.h"
#include "converter/matselector/matselector.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/records/material_record.h"
#include "framework/resources/resource_ids.h"
#include "framework/views/items/view_items.h"
#include "persistence/db/material_import.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/frame.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

ConverterMaterialStore& Store() {
    static ConverterMaterialStore store;
    return store;
}

std::string& MaterialFolder() {
    static std::string reference;
    return reference;
}

std::string& ObjectFolder() {
    static std::string reference;
    return reference;
}

// A folder without data or without a reference leaves the slot as it was, so the last usable
// folder stays remembered.
void Remember(std::string& slot, hierarchy::CHierNodeBase* folder) {
    CString reference;
    if (folder && folder->GetData() && folder->GetData()->GetReference(reference))
        slot = reference.GetString();
}

// The record owns its names (new[]).
void ReplaceName(char*& name, const CString& text) {
    const size_t length = static_cast<size_t>(text.GetLength());
    // The copy is made before the old name is freed, so a failed allocation leaves the record
    // intact. The extra byte holds the terminating zero.
    char* copy = new char[length + 1];
    std::memcpy(copy, text.GetString(), length + 1);
    delete[] name;
    name = copy;
}

// Only the last extension goes: "maps\wood.v2.mat" becomes "wood.v2". A dot in first place is
// kept, so ".mat" stays ".mat" and does not become empty.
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

// Copies three bare pointers. Nothing here owns or frees them, so what they point to must live as
// long as it is in the store.
void SetConverterMaterialStore(const ConverterMaterialStore& store) {
    Store() = store;
}

const ConverterMaterialStore& GetConverterMaterialStore() {
    return Store();
}

const std::string& RememberedMaterialFolder() {
    return MaterialFolder();
}

const std::string& RememberedObjectFolder() {
    return ObjectFolder();
}

void convapp::testing::ForgetMaterialFolders() {
    MaterialFolder().clear();
    ObjectFolder().clear();
}

void CMaterialSaveDBDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = 7;
    rootText = framework::dialogs::db::ResourceText(IDS_DB_MATERIAL_ROOT);
    createMissingRoot = true;
}

BOOL CMaterialSaveDBDlg::OnInitDialog() {
    const BOOL answer = CGenericSaveDBDlg::OnInitDialog();
    // Set after the base class has initialised the dialog, so that this title is the one that
    // remains.
    SetWindowText(framework::dialogs::db::ResourceText(IDS_DB_MATERIAL_ROOT));
    return answer;
}

// The result is null when nothing is selected, and SaveMaterialToDatabase tests for that.
hierarchy::CHierNodeBase* CMaterialSaveDBDlg::ChosenFolder() const {
    hierarchy::CHierNodeBase* node = GetSelectedNode();
    if (node && node->GetData() && node->GetData()->IsObject()) node = node->GetParent();
    return node;
}

// The names in the record must come from new[], because ReplaceName frees them with delete[];
// CreateMaterialNode therefore passes its own copy.
void ResolveMaterialTextureNames(bool flag, CString& name1, CString& name2, CString& name3,
                                 MaterialRecord& record) {
    const ConverterMaterialStore& store = Store();
    if (!store.importer) return;
    char** fields[] = {&record.colorTextureName, &record.bumpTextureName, &record.reflectionTextureName};
    CString* kept[] = {&name1, &name2, &name3};
    for (int i = 0; i < 3; ++i) {
        // A reference to the record's own pointer, so that ReplaceName changes the record itself
        // and not a local copy.
        char*& field = *fields[i];
        if (!field || !*field) continue;
        CString reference;
        // The flag reaches the importer for index 0 only. A failed import or an empty reference
        // leaves both the record's name and the kept string as they were, and the loop goes on to
        // the next texture.
        if (!store.importer->ImportTextureFile(store.database, field, i == 0 && flag, reference, nullptr) ||
            reference.IsEmpty())
            continue;
        *kept[i] = reference;
        ReplaceName(field, reference);
    }
}

bool DrawObjectsThumbnail(const qornvis::CQVLoadedObjects& objects, Gdiplus::Bitmap& thumbnail) {
    if (!objects.HasObjects()) return false;
    return qornvis::RenderToImage(objects.Objects(), nullptr, 2, &thumbnail);
}

// Returns a copy, so the text stays valid after the wrapper takes another material.
std::string MaterialName(const qornvis::qvhMaterialWrapper& material) {
    const Material_* held = material.Get();
    return held && held->name ? std::string(held->name.get()) : std::string();
}

// A material "C:\lib\Gold.mat" of object "Chair" is stored as "Gold (Chair)", or as "Gold" when
// object is null.
std::string StoredMaterialName(const qornvis::qvhMaterialWrapper& material, unsigned* unnamed,
                               const char* object) {
    std::string name = FileTitle(MaterialName(material));
    if (name.empty()) {
        CString base;
        platform::mfc::LoadResourceString(IDS_CONV_UNNAMED_MATERIAL, base);
        // The counter moves on for unnamed materials only, so their numbers have no gaps. Without
        // a counter the number is 1 each time. The width of 2 lines up numbers below 10: 2 gives
        // two spaces and "2", 12 gives one space and "12".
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
    // Confirmed needs both S_OK and a record, since the code below builds the new material from
    // that record.
    const bool confirmed = ShowMaterialDialogDefault(input, &output, database, nullptr, &name, objects,
                                                     objectCount, &holder, viewState, 0xFFFFFFFFu) == S_OK &&
                           output != nullptr;
    // If no material can be made from the record, the wrapper keeps the old one, yet the answer
    // stays true because the user did confirm.
    if (confirmed) {
        Material_* created = nullptr;
        if (CreateMaterialFromRecord(output, &created) == S_OK && created) {
            material.Attach(created, false);
            SetMaterialName(created, name.GetString());
        }
    }
    // Runs after OK and cancel alike. The selector's record and the wrapper's record come from
    // different makers, and each goes back through its own release function.
    FreeSelectorMaterialRecord(&output);
    FreeMaterialRecord(&input);
    return confirmed;
}

bool LoadMaterialIntoWrapper(qornvis::qvhMaterialWrapper& material, const char* path, const char* name) {
    if (!path || !*path) return false;
    Material_* loaded = nullptr;
    // The wrapper is touched only after a successful load, so a bad path leaves its present
    // material in place.
    if (LoadMaterial(path, &loaded) != S_OK || !loaded) return false;
    material.Attach(loaded, false);
    SetMaterialName(loaded, name);
    return true;
}

bool LoadMaterialFromFile(qornvis::qvhMaterialWrapper& material, CWnd* parent) {
    CString path, name;
    if (RunMaterialDBOpenDialogOnHierarchy(parent, Store().materials, path, name, false) != 1) return false;
    return LoadMaterialIntoWrapper(material, path.GetString(), name.GetString());
}

hierarchy::CRef<hierarchy::CHierNodeBase> CreateMaterialNode(const MaterialRecord* record, const char* name,
                                                             hierarchy::CHierNodeBase* folder,
                                                             Gdiplus::Bitmap* thumbnail) {
    if (!record || !name || !*name || !folder) return {};
    MaterialRecord copy{};
    // Resolving rewrites the texture names, so it works on a copy and the caller's record keeps
    // its own.
    if (FAILED(CopyMaterialRecord(record, &copy))) return {};
    // The flag tells the importer the colour texture's alpha matters, as for any imported material.
    CString colour, bump, reflection;
    ResolveMaterialTextureNames(copy.alphaTest != 0, colour, bump, reflection, copy);
    BYTE* blob = nullptr;
    DWORD size = 0;
    // Encoding has to follow the resolving, or the blob would hold the old texture names. The copy
    // is cleared before the result is tested, so both outcomes free it.
    const bool encoded = EncodeMaterialBlob(copy, nullptr, &blob, &size);
    ClearMaterialRecord(&copy);
    if (!encoded) return {};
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
    // The record can go at once, because CreateMaterialNode worked on a copy of it.
    FreeMaterialRecord(&record);
    return node;
}

bool SaveMaterialToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::qvhMaterialWrapper& material,
                            CWnd* parent) {
    if (!material.Get()) return false;
    std::string name = MaterialName(material);
    // Unlike FileTitle, this cuts at a backslash only and keeps the extension: "lib\Gold.mat"
    // becomes "Gold.mat".
    const size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Declared outside the block because folder is later a bare pointer to the node this reference
    // holds; it must last until the new node is made.
    hierarchy::CRef<hierarchy::CHierNodeBase> chosen;
    if (!folder) {
        if (!Store().materials) return false;
        CMaterialSaveDBDlg dialog(parent, Store().materials, MaterialFolder().c_str(), name.c_str());
        if (dialog.DoModal() != IDOK) return false;
        CString reference, typed;
        dialog.GetResult(reference, typed, nullptr);
        chosen = dialog.ChosenFolder();
        if (typed.IsEmpty() || !chosen) return false;
        // Remembered only once both a name and a folder are there, so a cancelled dialog does not
        // move the next starting point.
        Remember(MaterialFolder(), chosen.Get());
        folder = chosen.Get();
        name = typed.GetString();
    }
    auto thumbnail = NewThumbnail();
    DrawMaterialThumbnail(material, *thumbnail);
    return static_cast<bool>(CreateMaterialNodeFromWrapper(material, name.c_str(), folder, thumbnail.get()));
}

bool SaveObjectMaterialsToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::CQVLoadedObjects& objects,
                                   bool noCategory, bool appendName, CWnd* parent) {
    if (!objects.HasObjects()) return false;
    const std::string object = objects.GetDisplayName();
    // One bitmap serves the whole save. It shows the objects for the dialog's new folder and for
    // the category, and is then redrawn for each material, so the category must be created before
    // the loop.
    auto thumbnail = NewThumbnail();
    DrawObjectsThumbnail(objects, *thumbnail);
    hierarchy::CRef<hierarchy::CHierNodeBase> chosen;
    if (!folder) {
        if (!Store().materials) return false;
        CQFHierarchyDBOpenDlg dialog(parent, Store().materials, 7, ObjectFolder().c_str());
        dialog.SetNewFolderDefaults(true, object.c_str(), thumbnail.get());
        if (dialog.DoModal() != IDOK || !dialog.NothingOrFolderSelected()) return false;
        chosen = dialog.GetSelectedNode();
        if (!chosen) return false;
        Remember(ObjectFolder(), chosen.Get());
        folder = chosen.Get();
    }
    // Starts as the given folder and is replaced only if the category can be made, so there is a
    // place to store into either way.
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
    // The list wrappers write into the vectors they are built on, which is why the code below
    // reads all and distinct directly. Reducing to distinct materials gives one node to a material
    // that several objects share.
    objects.CollectMaterials(allList);
    qornvis::MaterialVector distinct;
    qornVectorWrapper<qornvis::qvhMaterialWrapper> distinctList(distinct);
    qornvis::CollectDistinct(all, distinctList);
    // Lives outside the loop so that the unnamed materials of one save get 1, 2, 3 and not the
    // same number each time.
    unsigned unnamed = 0;
    for (const qornvis::qvhMaterialWrapper& material : distinct) {
        if (!material.Get()) continue;
        DrawMaterialThumbnail(material, *thumbnail);
        const std::string name =
            StoredMaterialName(material, &unnamed, appendName ? object.c_str() : nullptr);
        CreateMaterialNodeFromWrapper(material, name.c_str(), target.Get(), thumbnail.get());
    }
    // A material whose node cannot be made is passed over and does not change the answer; true
    // means only that there were objects and a folder.
    return true;
}
