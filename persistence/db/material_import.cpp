/*
 * Imports materials and the textures they name into an object database. ImportModelMaterials walks
 * a model's slots, passes each texture name to ImportTextureFile, writes the resulting references
 * into the material record and hands the serialised record to ImportMaterialChunk. Textures go
 * first because the serialised bytes contain their names. Two tables in the target database
 * prevent duplicates: tTempMatCRCs finds equal material bytes, tTempImpTrans maps a texture name
 * to its stored reference. CQDBMatImportHelper stores pictures as database objects,
 * CQDBMatImportHelperFile copies them into a texture folder, and CQDBSingleMatImportHelper
 * converts the names of one record in its constructor.
 */
#include "persistence/db/material_import.h"

#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/files.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/file_helpers.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace persistence {

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

constexpr uint32_t kImportRootType = 29;
constexpr uint32_t kTexturesRootType = 6;
// Matches the Text(255) columns of tTempImpTrans; a longer file name is refused before any object
// is made for it.
constexpr size_t kTextColumn = 255; // origFileName and dbReloadID
constexpr uint32_t kThumbnailSize = 64;
// Texture files read whole for their bytes; larger ones are stored decoded instead.
constexpr uint64_t kLargestTextureFile = 256u << 20;

// The copy is a new[] array including the terminator, so it must be released with delete[]. Null
// stays null.
char* Copy(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* out = new char[length];
    std::memcpy(out, text, length);
    return out;
}

// Frees the old name with delete[], so the name must be null or a new[] array.
void Replace(char*& name, const CString& text) {
    delete[] name;
    name = Copy(text);
}

// With dbFailOnError a failing statement raises a CDaoException instead of passing unnoticed, so
// callers must expect a throw.
void Execute(CDaoDatabase* database, const char* sql) {
    database->Execute(sql, dbFailOnError);
}

// Returns a bitmap the caller owns, or null. GDI+ keeps the file open for as long as the bitmap
// lives.
Gdiplus::Bitmap* BitmapFromFile(const std::string& path) {
    if (path.empty()) return nullptr;
    auto wide = AnsiToWide(path.c_str());
    std::unique_ptr<WCHAR[]> owned(wide.second);
    if (!owned) return nullptr;
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromFile(owned.get());
    // FromFile can return an object even for a file it could not decode; only the status tells.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

// Succeeds only when the whole file was read. An empty file or one above kLargestTextureFile gives
// false, and after a failed read the vector may already have been resized, so its content counts
// only on true.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
              static_cast<uint64_t>(size.QuadPart) <= kLargestTextureFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // The size limit of 256 MiB keeps the cast to DWORD lossless; a short read counts as
        // failure.
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
             read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

// A square thumbnail of the picture, the picture scaled to fit and centred.
Gdiplus::Bitmap* Thumbnail(Gdiplus::Bitmap* picture) {
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return nullptr;
    auto* thumbnail = new Gdiplus::Bitmap(kThumbnailSize, kThumbnailSize, Gdiplus::PixelFormat32bppARGB);
    std::unique_ptr<Gdiplus::Graphics> graphics(Gdiplus::Graphics::FromImage(thumbnail));
    // The smaller ratio makes both sides fit. A 200 x 100 picture gets min(0.32, 0.64) = 0.32, is
    // drawn 64 x 32 and starts at (0, 16), leaving bands above and below.
    const double scale = std::min(static_cast<double>(kThumbnailSize) / picture->GetWidth(),
                                  static_cast<double>(kThumbnailSize) / picture->GetHeight());
    const auto width = static_cast<INT>(picture->GetWidth() * scale + 0.5);
    const auto height = static_cast<INT>(picture->GetHeight() * scale + 0.5);
    graphics->DrawImage(picture, (static_cast<INT>(kThumbnailSize) - width) / 2,
                        (static_cast<INT>(kThumbnailSize) - height) / 2, width, height);
    return thumbnail;
}

// Creates the table when it is missing. With report set, a failure is shown to the user and gives
// false; without it the exception goes on to the caller, which then has to delete it.
bool EnsureTable(CDaoDatabase* database, const char* table, const char* create, bool report) {
    if (TableExists(database, table)) return true;
    try {
        Execute(database, create);
    } catch (CDaoException* e) {
        if (!report) throw;
        e->ReportError();
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

// Tells whether a picture needs an alpha channel when stored. A null bitmap or one that cannot be
// locked counts as opaque.
bool HasTranslucentPixels(Gdiplus::Bitmap* bitmap) {
    if (!bitmap) return false;
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(bitmap->GetWidth()),
                              static_cast<INT>(bitmap->GetHeight()));
    Gdiplus::BitmapData data{};
    // Locking as 32bppARGB makes GDI+ convert other pixel formats, so the loop can rely on four
    // bytes per pixel with alpha at offset 3.
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return false;
    bool translucent = false;
    for (UINT y = 0; y < data.Height && !translucent; ++y) {
        // Stride can be negative for bottom-up pictures, hence the signed offset from Scan0.
        const auto* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        // Alpha 254 and 255 both pass as opaque; 253 is the first value that counts as
        // translucent. One such pixel ends both loops.
        for (UINT x = 0; x < data.Width; ++x)
            if (row[x * 4 + 3] < 254) {
                translucent = true;
                break;
            }
    }
    bitmap->UnlockBits(&data);
    return translucent;
}

// Probes by opening the table definition: DAO throws when there is no such table, and any
// CDaoException is read as absence.
bool TableExists(CDaoDatabase* database, const char* table) {
    if (!database) return false;
    CDaoTableDef definition(database);
    try {
        definition.Open(table);
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    definition.Close();
    return true;
}

// Turns a texture name from a material into a file path, or into an empty string when the name
// must not be read. References to database objects, network names and names with a drive letter
// are refused. With a model folder the result has to lie below it; without one only relative names
// free of ".." pass.
std::string CQDBMatImportHelperBase::TextureFile(const char* name) const {
    namespace fs = std::filesystem;
    if (!name || !*name || persistence::db::IsReferenceText(name)) return {};
    std::string text = name;
    // Separators are unified first, so the checks below see "\\\\server" and "//server" alike, and
    // "tex>wood.bmp" becomes "tex/wood.bmp".
    for (char& c : text)
        if (c == '>' || c == '\\') c = '/';
    // Network names and drive letters are never read.
    if (text.rfind("//", 0) == 0 || (text.size() > 1 && text[1] == ':')) return {};
    const fs::path given(text);
    if (modelFolder_.empty()) {
        if (given.is_absolute()) return {};
        for (const fs::path& part : given)
            if (part == "..") return {};
        return text;
    }
    // File names compare without case, as the system's do (the engine hands names out upper-cased).
    auto folded = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const fs::path base = fs::path(modelFolder_).lexically_normal();
    // Normalising resolves ".." before the comparison. With the folder "/models/car", the name
    // "tex/../wood.bmp" gives "/models/car/wood.bmp" and passes, while "../wood.bmp" gives
    // "/models/wood.bmp", whose relative path starts with ".." and is refused.
    const fs::path full = (given.is_absolute() ? given : base / given).lexically_normal();
    const fs::path inside = fs::path(folded(full.string())).lexically_relative(folded(base.string()));
    // A relative path of "." is the folder itself, which is no texture file.
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") return {};
    // The path is returned in its own spelling; the folded copies serve the comparison only.
    return full.string();
}

// Stores serialised material bytes as chunk 1 of an object in the import folder, or finds an
// object that already holds the same bytes. True means a new object was made. False covers both
// reuse and failure, so callers must look at reference: it stays " " on failure and holds the
// existing object's reference on reuse.
bool CQDBMatImportHelperBase::ImportMaterialChunk(CQDBDatabase* database, const uint8_t* bytes, uint32_t size,
                                                  CString& reference, const char* objectName,
                                                  Gdiplus::Bitmap* objectPreview,
                                                  Gdiplus::Bitmap* folderPreview) {
    reference = " ";
    CDaoDatabase* primary = database ? database->GetDaoDatabase(true) : nullptr;
    if (!primary || !bytes || size == 0) return false;
    EnsureTable(primary, "tTempMatCRCs", "CREATE TABLE tTempMatCRCs (ID Long, CRC Long);", true);
    // The column is a signed Long, so the checksum is kept signed in both the query and the
    // insert: 0xCBF43926 becomes -873187034.
    const auto crc = static_cast<int32_t>(crc32(0, bytes, size));
    // The folder is looked up or created once and then kept in folder_, so later calls on this
    // helper file their materials in the same place.
    if (folder_.id == 0) {
        const CString folderName =
            folderNameId_ ? persistence::db::LoadResourceText(folderNameId_) : CString("impMat");
        qornVector<CQDBDatabase::RootInfoItem> roots;
        database->GetRoots(roots);
        DBObjID root{};
        for (const auto& r : roots.storage())
            if (r.type == kImportRootType) {
                root = r.root;
                break;
            }
        if (root.id == 0 && !database->AddRoot(root, kImportRootType, folderName, nullptr, nullptr))
            return false;
        qornVector<Item> children;
        database->GetHierChildren(root, children, true);
        // The loop runs through all children even after a match, because each child's preview has
        // to be deleted here. The test on folder_.id keeps the first match.
        for (Item& child : children.storage()) {
            if (folder_.id == 0 && child.id.kind == CQDBDatabase::kNode && child.name == folderName)
                folder_ = child.id;
            delete child.preview;
        }
        if (folder_.id == 0 && !database->AddHierNode(folder_, root, folderName, folderPreview, nullptr)) {
            // Back to a zero id, so that the next call searches again instead of using a folder
            // that was not made.
            folder_ = DBObjID{};
            return false;
        }
    }
    char sql[400];
    std::snprintf(
        sql, sizeof sql,
        "SELECT tObj.ID, tChunks.Data FROM (tTempMatCRCs INNER JOIN tObj ON tTempMatCRCs.ID = tObj.ID) "
        "INNER JOIN tChunks ON tObj.ID = tChunks.ID WHERE (((tTempMatCRCs.CRC)=%ld) AND "
        "((tChunks.ChunkID)=1));",
        static_cast<long>(crc));
    {
        // The checksum only narrows the search. Different materials can share one, so the stored
        // bytes are compared in full. The join with tObj leaves out rows whose object no longer
        // exists.
        CQDBRecordSet rs(primary, sql, true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            uint8_t* data = nullptr;
            uint32_t length = 0;
            const bool read = rs.GetFieldBlob(1, data, length);
            const bool equal = read && length == size && std::memcmp(data, bytes, size) == 0;
            delete[] data;
            if (!equal) continue;
            Item entry;
            if (!database->GetEntryInfo(DBObjID{folder_.dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), 0},
                                        entry))
                continue;
            delete entry.preview;
            QDBNodeRef::Format(entry, reference);
            // False although reference is now filled: nothing new was stored.
            return false;
        }
    }
    DBObjID object;
    if (!database->AddObject(object, folder_, objectName, objectPreview, nullptr)) return false;
    Item entry;
    if (!database->WriteChunk(object, 1, bytes, size) || !database->GetEntryInfo(object, entry)) {
        // Without its chunk or a readable entry the object would be of no use, so it is taken out
        // again.
        database->DeleteObject(object);
        return false;
    }
    delete entry.preview;
    QDBNodeRef::Format(entry, reference);
    // Recorded last, so a row in tTempMatCRCs refers to an object whose chunk has been written.
    std::snprintf(sql, sizeof sql, "INSERT INTO tTempMatCRCs (ID, CRC) VALUES (%u, %ld);", object.id,
                  static_cast<long>(crc));
    Execute(primary, sql);
    return true;
}

// Appends one entry per material slot to references, in slot order, with " " where there is
// nothing to refer to, so positions keep matching the slots. The result is false when a material
// could not be read or stored; a slot without a material does not count as a failure.
bool CQDBMatImportHelperBase::ImportModelMaterials(CQDBDatabase* database, Model_* model,
                                                   const char* baseName, Gdiplus::Bitmap* folderPreview,
                                                   std::vector<CString>& references) {
    DWORD count = 0;
    if (!database || FAILED(GetModelMaterialCount(model, &count))) return false;
    bool allStored = true;
    for (DWORD slot = 0; slot < count; ++slot) {
        CString objectName;
        objectName.Format("%s [%u]", baseName ? baseName : "", static_cast<unsigned>(slot));
        Material_* material = nullptr;
        if (FAILED(GetModelMaterial(model, slot, &material)) || !material) {
            references.push_back(" ");
            continue;
        }
        char* requested = nullptr;
        char* referenced = nullptr;
        GetTextureLoadNames(material, &requested, &referenced);
        // The referenced name wins over the requested one when it is not empty.
        const char* loadName = referenced && *referenced ? referenced : requested;
        if (persistence::db::IsReferenceText(loadName)) {
            // The copy has to be made before FreeStringPair, since loadName points into one of the
            // two strings.
            references.push_back(loadName); // the material came from a database
            FreeStringPair(&requested, &referenced);
            QVReleaseMaterial(&material);
            continue;
        }
        FreeStringPair(&requested, &referenced);
        MaterialRecord* record = nullptr;
        if (FAILED(GetMaterialRecord(material, &record)) || !record) {
            references.push_back(" ");
            allStored = false;
            QVReleaseMaterial(&material);
            continue;
        }
        const bool alpha = record->alphaTest != 0;
        CString colorReference;
        if (record->colorTextureName && *record->colorTextureName) {
            CString text;
            if (ImportTextureFile(database, record->colorTextureName, alpha, text, nullptr)) {
                // When the file cannot be imported, the texture the engine already holds for the
                // material is stored instead, under the same name. Names that are already
                // references are left alone.
                colorReference = text;
            } else if (!persistence::db::IsReferenceText(record->colorTextureName)) {
                Texture_* texture = nullptr;
                Gdiplus::Bitmap* bitmap = nullptr;
                if (SUCCEEDED(GetMaterialTexture(material, 0, &texture)) && texture &&
                    SUCCEEDED(GetTextureBitmap(texture, &bitmap)) && bitmap &&
                    StoreTextureImage(database, bitmap, record->colorTextureName, alpha, text))
                    colorReference = text;
                delete bitmap;
                if (texture) QVReleaseTexture(&texture);
            }
            if (!colorReference.IsEmpty()) Replace(record->colorTextureName, colorReference);
        }
        // These two have no fallback: if the import fails, the record keeps the original name and
        // the material is still stored.
        for (char** name : {&record->bumpTextureName, &record->reflectionTextureName}) {
            CString text;
            if (*name && **name && ImportTextureFile(database, *name, false, text, nullptr))
                Replace(*name, text);
        }
        BYTE* blob = nullptr;
        DWORD size = 0;
        // Serialised only after the names were replaced, so the bytes carry the new references,
        // and materials with equal settings and textures yield equal bytes that
        // ImportMaterialChunk can recognise.
        const bool serialised = SUCCEEDED(MaterialRecordToBlob(record, &blob, &size)) && blob;
        Gdiplus::Bitmap* preview = nullptr;
        if (serialised && !colorReference.IsEmpty()) {
            Item texture;
            // The preview is made from the stored colour texture. If the reference does not parse
            // as a database object, the material gets no preview.
            if (database->ParseObjectReference(colorReference, texture)) {
                delete texture.preview;
                std::unique_ptr<Gdiplus::Bitmap> picture(database->ReadChunkImage(texture.id, 1));
                preview = Thumbnail(picture.get());
            }
        }
        CString text = " ";
        // A false result with text filled in means an equal material was reused, which is a
        // success; only " " marks a failure.
        if (!serialised ||
            (!ImportMaterialChunk(database, blob, size, text, objectName, preview, folderPreview) &&
             text == " "))
            allStored = false;
        references.push_back(text);
        delete preview;
        delete[] blob;
        FreeMaterialRecord(&record);
        QVReleaseMaterial(&material);
    }
    return allStored;
}

// Gives the reference of a texture file, storing the picture on first use. A name already in
// tTempImpTrans is answered from there without touching the file.
bool CQDBMatImportHelper::ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha,
                                            CString& reference, Gdiplus::Bitmap*) {
    if (skipTextures_ || !database || !fileName || !*fileName || persistence::db::IsReferenceText(fileName))
        return false;
    if (std::strlen(fileName) > kTextColumn) return false; // would not be found again
    CDaoDatabase* primary = database->GetDaoDatabase(true);
    if (!primary) return false;
    EnsureTable(primary, "tTempImpTrans",
                "CREATE TABLE tTempImpTrans (origFileName Text(255), dbReloadID Text(255));", false);
    {
        CQDBRecordSet rs(
            primary,
            ("SELECT dbReloadID FROM tTempImpTrans WHERE origFileName=" + JetLiteral(fileName) + ";").c_str(),
            true);
        CString known;
        if (rs.HasCurrentRecord() && rs.GetFieldString(0, known) && !known.IsEmpty()) {
            reference = known;
            return true;
        }
    }
    const std::string file = TextureFile(fileName);
    if (file.empty()) return false;
    // GDI+ is tried first, with the alpha need judged from the pixels. Files it cannot decode go
    // to the engine's loader, whose own alpha state is asked instead. A caller's hasAlpha of true
    // is never lowered.
    std::unique_ptr<Gdiplus::Bitmap> picture(BitmapFromFile(file));
    if (picture) {
        hasAlpha = hasAlpha || HasTranslucentPixels(picture.get());
    } else {
        Texture_* texture = nullptr;
        Gdiplus::Bitmap* bitmap = nullptr;
        if (SUCCEEDED(LoadTexture(file.c_str(), nullptr, &texture)) && texture &&
            SUCCEEDED(GetTextureBitmap(texture, &bitmap))) {
            picture.reset(bitmap);
            BYTE transparent = 0;
            if (!hasAlpha && SUCCEEDED(GetTextureAlphaState(texture, &transparent)))
                hasAlpha = transparent != 0;
        }
        if (texture) QVReleaseTexture(&texture);
    }
    return picture && StoreTextureImage(database, picture.get(), fileName, hasAlpha, reference);
}

// Makes an object for the picture below the textures root, writes it as chunk 1 and remembers the
// name in tTempImpTrans. The picture stays the caller's.
bool CQDBMatImportHelper::StoreTextureImage(CQDBDatabase* database, Gdiplus::Bitmap* picture,
                                            const char* fileName, bool hasAlpha, CString& reference) {
    if (!database || !picture || !fileName || std::strlen(fileName) > kTextColumn) return false;
    qornVector<CQDBDatabase::RootInfoItem> roots;
    database->GetRoots(roots);
    DBObjID root{};
    for (const auto& r : roots.storage())
        if (r.type == kTexturesRootType) {
            root = r.root;
            break;
        }
    if (root.id == 0) {
        if (!mayCreateTexturesRoot_ ||
            !database->AddRoot(root, kTexturesRootType, "Textures", nullptr, nullptr)) {
            // Shown at most once per helper, so a model with many textures does not bring up a box
            // for each.
            if (!messageShown_ && messageId_) AfxMessageBox(messageId_, MB_OK);
            messageShown_ = true;
            return false;
        }
    }
    // The object is named by the last path component: "maps\\wood.bmp" gives "wood.bmp".
    const char* slash = std::strrchr(fileName, '\\');
    if (!slash) slash = std::strrchr(fileName, '/');
    const char* objectName = slash ? slash + 1 : fileName;
    DBObjID object;
    if (!database->AddObject(object, root, objectName, nullptr, nullptr)) return false;
    bool stored = false;
    GUID format{};
    if (picture->GetRawFormat(&format) == Gdiplus::Ok &&
        std::memcmp(&format, &Gdiplus::ImageFormatJPEG, sizeof format) == 0) {
        // A JPEG keeps its own bytes rather than being encoded again.
        std::vector<uint8_t> bytes;
        const std::string file = TextureFile(fileName);
        stored = !file.empty() && ReadWholeFile(file, bytes) &&
                 database->WriteChunk(object, 1, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Also reached by a JPEG whose file cannot be found or read, or is above the size limit; it is
    // then encoded from the decoded picture.
    if (!stored) stored = database->WriteChunkImage(object, 1, picture, hasAlpha);
    Item entry;
    if (!stored || !database->GetEntryInfo(object, entry)) {
        database->DeleteObject(object);
        return false;
    }
    delete entry.preview;
    QDBNodeRef::Format(entry, reference);
    CDaoDatabase* primary = database->GetDaoDatabase(true);
    if (primary) {
        // Checked here too, because ImportModelMaterials can call this method after
        // ImportTextureFile returned before creating the table.
        EnsureTable(primary, "tTempImpTrans",
                    "CREATE TABLE tTempImpTrans (origFileName Text(255), dbReloadID Text(255));", false);
        Execute(primary, ("INSERT INTO tTempImpTrans (origFileName, dbReloadID) VALUES (" +
                          JetLiteral(fileName) + ", " + JetLiteral(reference) + ");")
                             .c_str());
    }
    return true;
}

namespace {

// The part of a name kept below the texture folder: after its ">", or without one after its first
// path component. Empty when there is none or it would leave the folder.
std::string RelativePart(const char* name) {
    // "maps\\wood\\oak.bmp" gives "wood/oak.bmp", and so does "lib>wood\\oak.bmp". Leading
    // separators are skipped, so "\\maps\\oak.bmp" gives "oak.bmp". A bare "oak.bmp" has no folder
    // part to drop and gives an empty string.
    std::string text = name;
    size_t cut = text.find('>');
    if (cut == std::string::npos) {
        cut = text.find_first_of("\\/", text.find_first_not_of("\\/"));
        if (cut == std::string::npos) return {};
    }
    std::string relative = text.substr(cut + 1);
    for (char& c : relative)
        if (c == '\\' || c == '>') c = '/';
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute() || relative.find(':') != std::string::npos) return {};
    for (const std::filesystem::path& part : path)
        if (part == "..") return {};
    return relative;
}

} // namespace

// Here false does not have to mean an error: it is also returned when the file is usable where it
// is, and the caller's name then stays unchanged.
bool CQDBMatImportHelperFile::ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha,
                                                CString& reference, Gdiplus::Bitmap* picture) {
    if (!fileName || !*fileName || persistence::db::IsReferenceText(fileName)) return false;
    if (picture) {
        return StoreTextureImage(database, picture, fileName, hasAlpha || HasTranslucentPixels(picture),
                                 reference);
    }
    if (!std::strchr(fileName, '>') && FileExists(fileName)) return false; // found where it is named
    const std::string relative = RelativePart(fileName);
    if (relative.empty()) return false;
    // Already in the texture folder (a name with ">" is looked for there too, not at its source).
    const std::string present = (std::filesystem::path(textureFolder_) / relative).string();
    // The file must decode, not merely exist, to count as present. The temporary pointer deletes
    // the bitmap at once, which also closes the file.
    if (std::unique_ptr<Gdiplus::Bitmap>(BitmapFromFile(present))) return false;
    // No picture is passed, as this class's StoreTextureImage loads the source file itself.
    return StoreTextureImage(database, nullptr, fileName, hasAlpha, reference);
}

// Copies the texture below textureFolder_ and returns its name there. The picture argument is
// ignored; hasAlpha only affects the format written.
bool CQDBMatImportHelperFile::StoreTextureImage(CQDBDatabase*, Gdiplus::Bitmap*, const char* fileName,
                                                bool hasAlpha, CString& reference) {
    if (!fileName || !*fileName || textureFolder_.empty()) return false;
    const std::string relative = RelativePart(fileName);
    if (relative.empty()) return false;
    const std::string target = (std::filesystem::path(textureFolder_) / relative).lexically_normal().string();
    // An existing target is kept and never overwritten, so the source is not needed in that case.
    if (!FileExists(target.c_str())) {
        const std::string source = TextureFile(fileName);
        Texture_* texture = nullptr;
        if (source.empty() || FAILED(LoadTexture(source.c_str(), nullptr, &texture)) || !texture)
            return false;
        BYTE transparent = 0;
        if (!hasAlpha) GetTextureAlphaState(texture, &transparent);
        // The format follows the alpha need, not the file's extension: PNG keeps transparency,
        // JPEG cannot.
        const bool saved = FileExistsOrCreateParentFolder(target.c_str()) &&
                           SUCCEEDED(SaveTextureImage(texture, target.c_str(),
                                                      hasAlpha || transparent ? "image/png" : "image/jpeg"));
        QVReleaseTexture(&texture);
        if (!saved) return false;
    }
    // Applies to a file found and to one just written: no reference is given to a picture GDI+
    // cannot open.
    if (!std::unique_ptr<Gdiplus::Bitmap>(BitmapFromFile(target))) return false;
    // The leading ">" lets RelativePart return the same path again: ">wood/oak.bmp" is cut at
    // position 0 and gives "wood/oak.bmp".
    reference = (">" + relative).c_str();
    return true;
}

CQDBSingleMatImportHelper::CQDBSingleMatImportHelper(CQDBDatabase* database, const MaterialRecord& material)
    : CQDBMatImportHelper(0, 0) {
    // Works on its own copy, so replacing names leaves the caller's record untouched.
    CopyMaterialRecord(&material, &material_);
    char** names[] = {&material_.colorTextureName, &material_.bumpTextureName,
                      &material_.reflectionTextureName};
    // Only the colour texture, index 0, takes its alpha need from alphaTest. A name that cannot be
    // imported stays as it was. As this runs in a constructor, an override in a further derived
    // class would not be called.
    for (int i = 0; i < 3; ++i) {
        CString text;
        if (*names[i] &&
            ImportTextureFile(database, *names[i], i == 0 && material_.alphaTest != 0, text, nullptr))
            Replace(*names[i], text);
    }
}

CQDBSingleMatImportHelper::~CQDBSingleMatImportHelper() {
    // Releases the copied record along with the names put into it, so pointers taken from
    // material_ end with the helper.
    ClearMaterialRecord(&material_);
}

} // namespace persistence
