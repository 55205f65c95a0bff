// Editing a material in the material selector, loading one from a material file, and storing
// materials as nodes of the conversion database's material tree.
#pragma once

#include "engine/wrappers/loaded_objects.h"
#include "engine/wrappers/qvh_wrappers.h"
#include "persistence/hierarchy/hierarchy.h"

#include <string>

class CWnd;
class CQDBDatabase;
class CQMSCurrentViewState;
struct MaterialRecord;

namespace Gdiplus {
class Bitmap;
}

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

// A new material node below the folder holding the record's
// blob, with the name and the thumbnail; null without record, name or folder, or when it cannot be made.
hierarchy::CRef<hierarchy::CHierNodeBase> CreateMaterialNode(const MaterialRecord* record, const char* name,
                                                             hierarchy::CHierNodeBase* folder,
                                                             Gdiplus::Bitmap* thumbnail);
// The same from the wrapper's material; null for no material or one whose record cannot be read.
hierarchy::CRef<hierarchy::CHierNodeBase>
CreateMaterialNodeFromWrapper(const qornvis::qvhMaterialWrapper& material, const char* name,
                              hierarchy::CHierNodeBase* folder, Gdiplus::Bitmap* thumbnail);

// Stores the material below the folder under the part of its name after the last "\"; true when a
// node was made. The folder is asked for by the caller (the main frame's save dialog).
bool SaveMaterialToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::qvhMaterialWrapper& material);

// Stores the distinct materials of the objects below the folder: unless noCategory, in a new
// folder named after the objects' source (when that cannot be made, in the folder itself with the
// object name appended); with appendName each name ends in " (" object ")". False without objects
// or folder.
bool SaveObjectMaterialsToDatabase(hierarchy::CHierNodeBase* folder, const qornvis::CQVLoadedObjects& objects,
                                   bool noCategory, bool appendName);
