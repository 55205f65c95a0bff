// The control's own saving helpers: the host's objects as a container with the control's records
// appended, and the kept source of the main object as a file.
#include "engine/scene/model.h"
#include "formats/wq5/container_writer.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"
#include "player/control/container_reader.h"
#include "player/control/control.h"
#include "player/control/file_gate.h"
#include "player/control/private.h"
#include "player/control/settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace player {

namespace {

void AppendRecord(std::vector<BYTE>& out, uint32_t type, const void* data, size_t length) {
    const uint32_t size = static_cast<uint32_t>(length);
    const size_t at = out.size();
    out.resize(at + 8 + length);
    std::memcpy(out.data() + at, &type, 4);
    std::memcpy(out.data() + at + 4, &size, 4);
    if (length) std::memcpy(out.data() + at + 8, data, length);
}

} // namespace

HRESULT CPreviewCtrl::ScriptFileAccess(const std::string& file, FileAccess access) {
    IOleClientSite* site = nullptr;
    GetClientSite(&site);
    const HRESULT allowed = CheckScriptFileAccess(file, access, SafetyOptions(), site, localSave_);
    if (site) site->Release();
    return allowed;
}

std::vector<BYTE> CPreviewCtrl::SaveRecords() {
    std::vector<BYTE> out;
    if (hostObjects_.size() != 1) return out;
    Object_* shown = hostObjects_[0];
    // The click table of the object's entry; a host-given object that no entry holds keeps its
    // table in the host's record, which is saved too so that the table is not lost.
    const std::vector<int32_t>* table = nullptr;
    bool inTable = false;
    for (int32_t id = 0; id < objects_.Count() && !inTable; ++id) {
        const ObjectEntry* entry = objects_.Find(id);
        if (!entry || entry->object != shown) continue;
        inTable = true;
        if (!entry->animation.hasAnimation) break;
        for (const auto& [index, extras] : entryExtras_)
            if (index == id && extras.hasClickTable) table = &extras.clickTable;
    }
    if (!inTable && !hostRecords_.empty() && !hostRecords_[0].clickAnimation.empty())
        table = &hostRecords_[0].clickAnimation;
    if (table && shown->model) {
        // One word a part; parts the table does not reach start no sub-animation.
        std::vector<int32_t> words(static_cast<size_t>(shown->model->PartCount()), -1);
        std::copy_n(table->begin(), std::min(words.size(), table->size()), words.begin());
        AppendRecord(out, 21, words.data(), words.size() * 4);
    }
    if (currentViewings_ && currentViewings_->count > 0) {
        const PredefinedViewingSet& set = *currentViewings_;
        // The record array the set holds; a set filled from 60-byte records is saved as such.
        if (!set.shortRecords.empty())
            AppendRecord(out, 273, set.shortRecords.data(), set.shortRecords.size());
        else if (!set.longRecords.empty())
            AppendRecord(out, 281, set.longRecords.data(), set.longRecords.size());
        if (set.hasNames) AppendRecord(out, 65538, set.names.data(), set.names.size());
    } else if (!currentViewings_ && !viewings_.empty()) {
        std::vector<BYTE> records(viewings_.size() * 60, 0);
        std::string names;
        for (size_t i = 0; i < viewings_.size(); ++i) {
            const HostViewing& v = viewings_[i];
            const float words[15] = {v.camera[0], v.camera[1], v.camera[2], v.target[0],    v.target[1],
                                     v.target[2], v.up[0],     v.up[1],     v.up[2],        v.left,
                                     v.right,     v.top,       v.bottom,    v.nearDistance, v.farDistance};
            std::memcpy(records.data() + i * 60, words, 60);
            names += v.name;
            names += '\x01';
        }
        AppendRecord(out, 281, records.data(), records.size());
        bool anyName = false;
        for (const HostViewing& v : viewings_)
            anyName = anyName || !v.name.empty();
        if (anyName) AppendRecord(out, 65538, names.c_str(), names.size() + 1);
    }
    return out;
}

bool CPreviewCtrl::WriteObjectFileWithRecords(const std::string& file, const std::string& sourceName,
                                              bool combineTextures) {
    if (FAILED(ScriptFileAccess(file, FileAccess::Write)) || hostObjects_.empty()) return false;
    const std::vector<BYTE> records = SaveRecords();
    const HRESULT hr = WriteObjectContainer(
        file.c_str(), sourceName.empty() ? nullptr : sourceName.c_str(), hostObjects_.data(),
        static_cast<UINT>(hostObjects_.size()), combineTextures ? TRUE : FALSE,
        records.empty() ? nullptr : records.data(), static_cast<DWORD>(records.size()), nullptr);
    return hr == S_OK;
}

bool CPreviewCtrl::KeptObjectBytes(std::vector<BYTE>& data) const {
    if (!keptSource_.empty()) {
        data = keptSource_;
        return true;
    }
    if (keptHeader_.size() < kContainerHeaderSize || keptBody_.empty()) return false;
    data.assign(keptHeader_.begin(), keptHeader_.begin() + kContainerHeaderSize);
    const uint32_t headerSize = kContainerHeaderSize;
    std::memcpy(data.data() + 8, &headerSize, 4);
    data.insert(data.end(), keptBody_.begin(), keptBody_.end());
    return true;
}

bool CPreviewCtrl::SaveSourceObjectFile(const std::string& file) {
    std::vector<BYTE> data;
    if (!KeptObjectBytes(data)) return false;
    if (FAILED(ScriptFileAccess(file, FileAccess::Write))) return false;
    return WriteFileReplacing(file, [&](const std::string& temporary) {
        HANDLE handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                        written == data.size();
        if (ok) SetFileTime(handle, &saveTime_, &saveTime_, &saveTime_);
        CloseHandle(handle);
        return ok;
    });
}

} // namespace player

namespace player {

std::string AutoSaveFileName(const std::string& objectUrl) {
    // The last component after either separator: a "\" after the last "/" must not lead the
    // target out of the object folder.
    const size_t cut = objectUrl.find_last_of("/\\");
    std::string name = cut == std::string::npos ? objectUrl : objectUrl.substr(cut + 1);
    // Characters no file name may hold (a drive or stream ":" among them) become "_".
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr(":*?\"<>|", c)) c = '_';
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    // Nothing left (an address ending in a separator, ".", ".."): a name of its own.
    if (name.empty()) return "object";
    // A device name, with or without an extension, would not name a file.
    std::string base = name.substr(0, name.find('.'));
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    bool device =
        std::any_of(std::begin(kDevices), std::end(kDevices), [&](const char* d) { return base == d; });
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
        base[3] <= '9')
        device = true;
    if (device) name.insert(0, "_");
    return name;
}

bool CPreviewCtrl::AutoSaveObject(const std::string& address) {
    if (address.empty() || !objectDisplayed_ || GetSettingAutoSave() == 0 || !localSave_) return false;
    std::string scheme = address.substr(0, 5);
    for (char& c : scheme)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (scheme == "FILE:" || GetFileAttributesA(address.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const std::string name = AutoSaveFileName(objectUrl_);
    const char* folder = GetSettingObjectPath();
    if (name.empty() || !folder || !*folder) return true;
    const std::string target = (std::string(folder) + "\\" + name).substr(0, 259);
    // An existing file is never overwritten.
    if (GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES) SaveSourceObjectFile(target);
    return true;
}

} // namespace player
