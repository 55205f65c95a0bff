// The pictures and sounds of plant records: the operations of the search dialog's context menu.
// Every change runs in one transaction, so a failed step leaves the old picture or sound; a DAO
// error is shown to the user and answers false.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>

class CDaoDatabase;
class CQDBDatabase;
class CWnd;

// 0 DeletePlantSound, 1 ImportPlantSound, 2 SetPlantPictureFromFile, 3 ShowPickedPlantPicture,
// 4 GivePictureToPickedPlant; false for another operation.
bool RunPlantMediaOperation(CWnd* parent, int operation, CQDBDatabase* objectDatabase,
                            CDaoDatabase* plantDatabase, uint32_t plant);

bool DeletePlantSound(CDaoDatabase* plantDatabase, uint32_t plant);
// The sound file chosen in a file dialog, stored as it is (an existing sound is replaced).
bool ImportPlantSound(CWnd* parent, CDaoDatabase* plantDatabase, uint32_t plant);
bool ImportPlantSoundFile(CDaoDatabase* plantDatabase, uint32_t plant, const char* path);
// The picture file chosen in a picture dialog: a ".jpg" file stored byte for byte, any other
// picture re-encoded as JPEG; the plant then shows its own picture.
bool SetPlantPictureFromFile(CWnd* parent, CDaoDatabase* plantDatabase, uint32_t plant);
bool SetPlantPictureFile(CDaoDatabase* plantDatabase, uint32_t plant, const char* path);
// The plant shows the picture of a plant picked among those with their own picture.
bool ShowPickedPlantPicture(CWnd* parent, CQDBDatabase* objectDatabase, CDaoDatabase* plantDatabase,
                            uint32_t plant);
// A plant picked among those without their own picture shows this plant's picture.
bool GivePictureToPickedPlant(CWnd* parent, CQDBDatabase* objectDatabase, CDaoDatabase* plantDatabase,
                              uint32_t plant);
// The plant loses its own picture and shows the referenced plant's.
bool SetPlantPictureReference(CDaoDatabase* plantDatabase, uint32_t plant, uint32_t referenced);
