// Outside bytes as the custom material file, and as the ini file whose sections the list imports.
// The first byte chooses. A file reads into groups that write back to bytes reading the same; an
// ini import never fails and leaves a list that writes and reads back the same.
#include "framework/controls/custom_material_list.h"
#include "fuzz/process_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

static bool SameGroups(const std::vector<QFCustomMaterialGroup>& a,
                       const std::vector<QFCustomMaterialGroup>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].dialogId != b[i].dialogId || a[i].controlId != b[i].controlId ||
            a[i].extraKey != b[i].extraKey || a[i].description != b[i].description ||
            a[i].entries != b[i].entries)
            return false;
    return true;
}

static const std::filesystem::path& Folder() {
    return ProcessFolder("fuzz_custom_materials");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const platform::base::ByteView rest(data + 1, size - 1);
    if (data[0] & 1) {
        const std::string ini = (Folder() / "program.ini").string();
        const std::string file = (Folder() / "list.qpmat").string();
        std::filesystem::remove(file);
        if (FILE* f = std::fopen(ini.c_str(), "wb")) {
            std::fwrite(rest.Data(), 1, rest.Size(), f);
            std::fclose(f);
        }
        std::vector<QFCustomMaterialGroup> imported;
        {
            CQFCustomMaterialList list(CQFCustomMaterialList::Files{file, "", ini});
            list.ImportIniMaterials();
            imported = list.Groups();
        }
        CQFCustomMaterialList again(CQFCustomMaterialList::Files{file, "", ini});
        Require(SameGroups(again.Groups(), imported));
        return 0;
    }
    const std::vector<QFCustomMaterialGroup> groups = CQFCustomMaterialList::Parse(rest);
    const std::vector<uint8_t> bytes = CQFCustomMaterialList::Serialize(groups);
    Require(SameGroups(CQFCustomMaterialList::Parse(platform::base::ByteView(bytes.data(), bytes.size())),
                       groups));
    return 0;
}
