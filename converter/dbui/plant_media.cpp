// The pictures and sounds of plant records.
#include "converter/dbui/plant_media.h"

#include "converter/dbui/plant_search_dialog.h"
#include "converter/dbui/plant_table.h"
#include "engine/scene/util/mapped_file.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/record_set.h"
#include "platform/base/utf.h"
#include "platform/dao/dao.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/variant.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

namespace {

constexpr UINT kSoundFilter = 4396, kSoundTitle = 4397, kPickerCaption = 4398, kPickerTitle = 4399;
constexpr DWORD kOfnHideReadOnly = 0x4, kPictureDialogFlags = 6;
// A position within SELECT * on Tabelle1, so it is tied to the column order of that table.
constexpr int kPictureOfColumn = 36;

// The format must contain exactly one %u; the value is a number, so nothing in it needs quoting.
CString Sql(const char* format, uint32_t value) {
    CString sql;
    sql.Format(format, value);
    return sql;
}

// Runs work in one transaction: committed when it answers true, rolled back when it answers
// false or DAO raises an error, which the user is shown.
template <class Work> bool InTransaction(CDaoDatabase* db, Work&& work) {
    if (!db || !db->IsOpen()) return false;
    // The transaction has to run in the workspace the database was opened in; the default one
    // stands in when the database names none.
    CDaoWorkspace& workspace = db->m_pWorkspace ? *db->m_pWorkspace : CDaoWorkspace::Default();
    // Tells whether there is anything to roll back: if BeginTrans itself raises the error, no
    // transaction exists yet.
    bool begun = false;
    try {
        workspace.BeginTrans();
        begun = true;
        if (!work()) {
            workspace.Rollback();
            return false;
        }
        workspace.CommitTrans();
        return true;
    } catch (CDaoException* e) {
        if (begun) {
            // The rollback can raise an error too. That second one is dropped so that the user
            // sees the first, which is the cause. MFC exceptions are caught by pointer and have to
            // be freed with Delete.
            try {
                workspace.Rollback();
            } catch (CDaoException* again) {
                again->Delete();
            }
        }
        e->ReportError();
        e->Delete();
        return false;
    }
}

// The picked plant's number, when the picker handed back exactly a reference and a number.
bool PickPlant(CWnd* parent, CQDBDatabase* objectDatabase, CDaoDatabase* plantDatabase, uint32_t filter,
               uint32_t* picked) {
    qornVector<CString> chosen;
    const CString caption = LoadPlantString(kPickerCaption);
    CPflanzenDBDlg picker(parent, objectDatabase, &chosen, caption.GetString(), plantDatabase, kPickerTitle,
                          filter);
    picker.DoModal();
    // The dialog's own result is not looked at: a choice counts only if the list holds exactly two
    // entries, so cancelling without a choice ends here.
    if (chosen.Size() != 2) return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(chosen.At(1).GetString(), &end, 10);
    // The whole text must be a number: "12" passes, while "12a", an empty text and "0" are
    // refused. The upper bound matters where unsigned long has 64 bits.
    if (!end || *end != 0 || chosen.At(1).IsEmpty() || number == 0 || number > UINT32_MAX) return false;
    *picked = static_cast<uint32_t>(number);
    return true;
}

// The last dot counts and case does not: "a.JPG" is accepted, while "a.jpeg" and "a.jpg.png" are
// not and take the route through a decoded bitmap.
bool IsJpegName(const char* path) {
    const char* dot = std::strrchr(path, '.');
    return dot && strcasecmp(dot, ".jpg") == 0;
}

} // namespace

// Operations 3 and 4 both use the picker but write in opposite directions; an unknown number does
// nothing and answers false.
bool RunPlantMediaOperation(CWnd* parent, int operation, CQDBDatabase* objectDatabase,
                            CDaoDatabase* plantDatabase, uint32_t plant) {
    switch (operation) {
    case 0:
        return DeletePlantSound(plantDatabase, plant);
    case 1:
        return ImportPlantSound(parent, plantDatabase, plant);
    case 2:
        return SetPlantPictureFromFile(parent, plantDatabase, plant);
    case 3:
        return ShowPickedPlantPicture(parent, objectDatabase, plantDatabase, plant);
    case 4:
        return GivePictureToPickedPlant(parent, objectDatabase, plantDatabase, plant);
    default:
        return false;
    }
}

// A plant without a sound also answers true, since deleting no rows is not an error. With
// dbFailOnError a real failure raises an exception, which InTransaction rolls back.
bool DeletePlantSound(CDaoDatabase* db, uint32_t plant) {
    return InTransaction(db, [&] {
        db->Execute(Sql("DELETE FROM Audio WHERE ID=%u;", plant), dbFailOnError);
        return true;
    });
}

bool ImportPlantSound(CWnd* parent, CDaoDatabase* db, uint32_t plant) {
    const CString filter = LoadPlantString(kSoundFilter), title = LoadPlantString(kSoundTitle);
    CQFFileDialog dialog(TRUE, "WAV", nullptr, kOfnHideReadOnly, filter.GetString(), parent);
    dialog.GetOFN().lpstrTitle = title.GetString();
    if (dialog.DoModal() != IDOK) return false;
    return ImportPlantSoundFile(db, plant, dialog.GetCurrentPath().c_str());
}

bool ImportPlantSoundFile(CDaoDatabase* db, uint32_t plant, const char* path) {
    if (!path) return false;
    // The file is opened before the transaction begins, so an unreadable one leaves the database
    // untouched. It stays mapped until after Update, because the field is filled straight from its
    // memory.
    CMappedFile file(path);
    if (!file.IsOpen()) return false;
    return InTransaction(db, [&] {
        CQDBRecordSet sound(db);
        // A record set that does not open is a DAO error, not a missing row.
        if (!sound.Open(Sql("SELECT WAV FROM Audio WHERE ID=%u;", plant), false)) return false;
        // An existing row is overwritten and keeps its id. Otherwise the same record set is closed
        // and reopened on the whole table, and the new row must be given its id.
        if (sound.HasCurrentRecord()) {
            sound.Edit();
        } else {
            sound.Close();
            if (!sound.OpenTable("Audio")) return false;
            sound.AddNew();
            sound.SetFieldLong("ID", static_cast<LONG>(plant));
        }
        sound.SetFieldBlob("WAV", file.GetCurrentPtr(), file.GetRemainingSize());
        sound.Update();
        return true;
    });
}

bool SetPlantPictureFromFile(CWnd* parent, CDaoDatabase* db, uint32_t plant) {
    CQFImageFileDialog dialog(TRUE, nullptr, nullptr, kPictureDialogFlags, nullptr, parent, IDD_FILE_PREVIEW,
                              IDC_FILE_PREVIEW);
    if (dialog.DoModal() != IDOK) return false;
    return SetPlantPictureFile(db, plant, dialog.GetCurrentPath().c_str());
}

bool SetPlantPictureFile(CDaoDatabase* db, uint32_t plant, const char* path) {
    if (!path) return false;
    std::unique_ptr<CMappedFile> jpeg;
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // A .jpg file is stored byte for byte and is not decoded here, only checked for being empty.
    // Every other format is loaded as a bitmap first and must have a width, and all this happens
    // before the database is touched.
    if (IsJpegName(path)) {
        jpeg = std::make_unique<CMappedFile>(path);
        if (!jpeg->IsOpen() || jpeg->GetRemainingSize() == 0) return false;
    } else {
        // GDI+ takes file names in UTF-16, so the path, read as UTF-8, is converted first.
        const std::u16string wide = platform::base::Utf8ToUtf16(path);
        bitmap.reset(Gdiplus::Bitmap::FromFile(reinterpret_cast<const WCHAR*>(wide.c_str())));
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) return false;
    }
    return InTransaction(db, [&] {
        // Deleting and adding anew replaces the picture without asking whether there was one. Both
        // steps share a transaction, so a later failure brings the old picture back.
        db->Execute(Sql("DELETE FROM Images WHERE ID=%u;", plant), dbFailOnError);
        {
            // Clears the reference to another plant's picture, which would otherwise take
            // precedence over the new one in the details dialog. The inner block closes this
            // record set before the pictures are opened.
            CQDBRecordSet row(db);
            if (!row.Open(Sql("SELECT * FROM Tabelle1 WHERE NR=%u;", plant), false)) return false;
            if (row.HasCurrentRecord()) {
                row.Edit();
                row.SetFieldValueNull(kPictureOfColumn);
                row.Update();
            }
        }
        CQDBRecordSet images(db);
        if (!images.OpenTable("Images")) return false;
        images.AddNew();
        images.SetFieldLong("ID", static_cast<LONG>(plant));
        const bool stored =
            jpeg ? images.SetFieldBlob("Image", jpeg->GetCurrentPtr(), jpeg->GetRemainingSize())
                 : images.SetFieldImage("Image", bitmap.get(), 1);
        // Returning false here undoes the deletion and the cleared reference as well.
        if (!stored) return false;
        images.Update();
        return true;
    });
}

// This plant will show the picked plant's picture: with plant 5 and picked 9, row 5 gets the
// reference 9.
bool ShowPickedPlantPicture(CWnd* parent, CQDBDatabase* objectDatabase, CDaoDatabase* db, uint32_t plant) {
    uint32_t picked = 0;
    return PickPlant(parent, objectDatabase, db, 1, &picked) && SetPlantPictureReference(db, plant, picked);
}

// The reverse direction: with plant 5 and picked 9, row 9 gets the reference 5, so the picked
// plant shows this one's picture.
bool GivePictureToPickedPlant(CWnd* parent, CQDBDatabase* objectDatabase, CDaoDatabase* db, uint32_t plant) {
    uint32_t picked = 0;
    return PickPlant(parent, objectDatabase, db, 3, &picked) && SetPlantPictureReference(db, picked, plant);
}

bool SetPlantPictureReference(CDaoDatabase* db, uint32_t plant, uint32_t referenced) {
    return InTransaction(db, [&] {
        // A plant has either its own picture or a reference, so its own is removed first. Nothing
        // is copied; the reference is followed when the picture is displayed.
        db->Execute(Sql("DELETE FROM Images WHERE ID=%u;", plant), dbFailOnError);
        CQDBRecordSet row(db);
        if (!row.Open(Sql("SELECT [rep 2DBild] FROM Tabelle1 WHERE NR=%u;", plant), false)) return false;
        if (row.HasCurrentRecord()) {
            row.Edit();
            // Index 0 is the only column this query selects. The number is written as a double,
            // and the details dialog also reads it as one.
            row.SetFieldValue(0, COleVariant(static_cast<double>(referenced)));
            row.Update();
        }
        return true;
    });
}
