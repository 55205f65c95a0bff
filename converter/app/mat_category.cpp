// Kept apart from the material items: the database dialogs' header and the framework's resource
// numbers name some strings alike.
#include "converter/dbui/db_entries.h"

#include <memory>
#include <string>

namespace convapp {
bool AskCategoryNameAndPicture(HWND parent, std::string& name, std::unique_ptr<Gdiplus::Bitmap>& picture);
}

namespace {
// The name-and-picture dialog of a new folder.
constexpr int32_t kNewFolderRequest = 2;
} // namespace

bool convapp::AskCategoryNameAndPicture(HWND parent, std::string& name,
                                        std::unique_ptr<Gdiplus::Bitmap>& picture) {
    name.clear();
    Gdiplus::Bitmap* chosen = nullptr;
    const INT_PTR answer = RunImageSoundDialog(parent, kNewFolderRequest, name, chosen);
    picture.reset(chosen);
    return answer == IDOK;
}
