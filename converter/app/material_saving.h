// Editing a material in the material selector, loading one from a material file, and storing
// materials as nodes of the conversion database's material tree.
#pragma once

#include "api/wrappers/loaded_objects.h"
#include "api/wrappers/qvh_wrappers.h"
#include "framework/dialogs/db/db_dialogs.h"
#include "framework/hierarchy/hierarchy.h"

#include <string>

class CWnd;
class CQDBDatabase;
class CQMSCurrentViewState;
struct MaterialRecord;

namespace persistence {
class CQDBMatImportHelperBase;
}

namespace Gdiplus {
class Bitmap;
}

// Where the converter keeps materials: the main frame's material tree (the folder questions run
// on it), the conversion database and the importer that brings texture files into it. Given by
// the application; without them no folder is asked for and texture names are stored as they stand.
struct ConverterMaterialStore {
    hierarchy::CHierarchy* materials = nullptr;
    CQDBDatabase* database = nullptr;
    persistence::CQDBMatImportHelperBase* importer = nullptr;
};
void SetConverterMaterialStore(const ConverterMaterialStore& store);
const ConverterMaterialStore& GetConverterMaterialStore();

// The folders the save questions start at: the reference of the folder chosen last for a single
// material and for an object's materials, for the life of the process.
const std::string& RememberedMaterialFolder();
const std::string& RememberedObjectFolder();

// The framework's save dialog for materials: a folder of the material tree and a name, with folder
// creation, titled with string 2207.
class CMaterialSaveDBDlg : public CGenericSaveDBDlg {
public:
    CMaterialSaveDBDlg(CWnd* parent, hierarchy::CHierarchy* tree, const char* startName, const char* name)
        : CGenericSaveDBDlg(parent, tree, startName, name) {}
    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
    BOOL OnInitDialog() override;
    // The folder a save goes into: the selection, or the folder of a selected object.
    hierarchy::CHierNodeBase* ChosenFolder() const;
};

// Each of the record's three texture names in turn goes to the store's importer (flag for the
// first, false for the others); a name the importer answers with a database reference is replaced
// by it in the record, the references are kept in name1 to name3. Nothing changes without importer.
void ResolveMaterialTextureNames(bool flag, CString& name1, CString& name2, CString& name3,
                                 MaterialRecord& record);

// The objects' picture for their folder: the objects with the fitted default view; false when it
// cannot be drawn (the picture then stays as it was).
bool DrawObjectsThumbnail(const qornvis::CQVLoadedObjects& objects, Gdiplus::Bitmap& thumbnail);

// The material's own name ("" for none or no material).
std::string MaterialName(const qornvis::qvhMaterialWrapper& material);
// The name a material of an object is stored under: its name reduced to the file title; an empty
// one becomes string 1124 with a running number (" %2u", *unnamed counts from 1); with object
// given, " (" object ")" is appended.
std::string StoredMaterialName(const qornvis::qvhMaterialWrapper& material, unsigned* unnamed,
                               const char* object);

// Runs the selector on the material (with the objects using it); on OK the wrapper holds the new
// material under the name the selector returned. False for no material or a cancel.
bool EditMaterialInSelector(qornvis::qvhMaterialWrapper& material, CWnd* parent, Object_* const* objects,
                            int32_t objectCount, CQMSCurrentViewState* viewState, CQDBDatabase* database);

// Loads the file as a material into the wrapper under the given name; true when one was loaded.
bool LoadMaterialIntoWrapper(qornvis::qvhMaterialWrapper& material, const char* path, const char* name);
// Asks for a material of the store's material tree (the framework's material dialog) and loads it
// into the wrapper under the name the dialog gives; false on cancel or when nothing was loaded.
bool LoadMaterialFromFile(qornvis::qvhMaterialWrapper& material, CWnd* parent);

// A new material node below the folder holding the record's blob (its texture names resolved into
// the database first), with the name and the thumbnail; null without record, name or folder, or
// when it cannot be made.
hierarchy::CRef<hierarchy::CHierNodeBase> CreateMaterialNode(const MaterialRecord* record, const char* name,
                                                             hierarchy::CHierNodeBase* folder,
                                                             Gdiplus::Bitmap* thumbnail);
// The same from the wrapper's material; null for no material or one whose record cannot be read.
hierarchy::CRef<hierarchy::CHierNodeBase>
CreateMaterialNodeFromWrapper(const qornvis::qvhMaterialWrapper& material, const char* name,
                              hierarchy::CHierNodeBase* folder, Gdiplus::Bitmap* thumbnail);

// Stores the material below the folder under the part of its name after the last "\"; true when a
// node was made. Without a folder, the save dialog asks for one and a name, starting at the
// remembered folder; a cancel, an empty name or no folder stores nothing.
bool SaveMaterialToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::qvhMaterialWrapper& material,
                            CWnd* parent = nullptr);

// Stores the distinct materials of the objects below the folder: unless noCategory, in a new
// folder named after the objects' source (when that cannot be made, in the folder itself with the
// object name appended); with appendName each name ends in " (" object ")". Without a folder the
// hierarchy folder dialog asks for one, starting at the remembered folder. False without objects,
// or when no folder was chosen.
bool SaveObjectMaterialsToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::CQVLoadedObjects& objects,
                                   bool noCategory, bool appendName, CWnd* parent = nullptr);

namespace convapp::testing {
// The remembered folders are forgotten.
void ForgetMaterialFolders();
} // namespace convapp::testing
