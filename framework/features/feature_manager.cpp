#include "framework/features/feature_manager.h"

#include "framework/features/feature_stream.h"
#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/mapping.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "platform/win32/temp.h"

#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using platform::base::ByteView;

namespace framework::features {
namespace {

// The inflated stream of a resource or blob is at most this long; the masks of kMaxFeatures
// features fit many times.
constexpr size_t kMaxStream = 64u << 20;
constexpr uint32_t kRunBit = 0x80000000u;

struct Entry {
    int32_t kind = 0;
    std::string name;
    std::string text;
    int32_t parent = -1;
};

class CFeatureManagerImpl final : public CFeatureManager {
public:
    int32_t GetFeatureCount() override { return static_cast<int32_t>(entries.size()); }
    int32_t GetFeatureKind(uint32_t number) override {
        return number < entries.size() ? entries[number].kind : 0;
    }
    bool GetFeatureName(uint32_t number, std::string* name) override;
    int32_t GetFeatureParent(uint32_t number) override {
        return number < entries.size() ? entries[number].parent : -1;
    }
    bool GetFeatureAttribute(uint32_t number, char tag, std::string* value) override;
    bool CopyMasks(int32_t* destination, uint32_t capacity) override;
    bool ApplySettings(const void* data, size_t length, std::string* toolbarFile,
                       std::string* menuFile) override;
    bool ApplySettingsFile(const char* path, std::string* toolbarFile, std::string* menuFile) override;
    void SetEasyMode(bool easy) override { easyMode = easy; }
    void LoadFromResource(const char* toolbarLayoutPath, const char* menuLayoutPath) override;

    void Register(uint32_t number, int32_t kind, const char* name, const char* text, int32_t parent) {
        if (number >= static_cast<uint32_t>(kMaxFeatures)) return;
        if (number >= entries.size()) entries.resize(size_t{number} + 1);
        entries[number] = {kind, name ? name : "", text ? text : "", parent};
    }

    std::vector<Entry> entries;
    bool easyMode = false;
};

struct Library {
    bool failed = false;
    RunConfigFunction run = nullptr;
    InvokeConfigFunction invoke = nullptr;
};

// Process-wide, as the user-interface thread sees it.
struct State {
    std::vector<int32_t> masks; // the count is masks.size()
    std::vector<int32_t> base;  // the masks as loaded, once settings were applied
    bool hasBase = false;
    std::unique_ptr<CFeatureManagerImpl> impl;
    Library library;
};

void Forget();

State& GetState() {
    static State state;
    static const bool registered = (platform::testing::RegisterReset(&Forget), true);
    (void)registered;
    return state;
}

void Forget() {
    State& s = GetState();
    s.masks.clear();
    s.base.clear();
    s.hasBase = false;
    s.impl.reset();
    s.library = {};
}

CFeatureManagerImpl& Impl() {
    State& s = GetState();
    if (!s.impl) s.impl = std::make_unique<CFeatureManagerImpl>();
    return *s.impl;
}

bool WriteAll(HANDLE file, ByteView bytes) {
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.Data(), static_cast<DWORD>(bytes.Size()), &written, nullptr) &&
                    written == bytes.Size();
    CloseHandle(file);
    return ok;
}

// A layout file of a resource: created only when it does not exist. A cut file is removed, or it
// would stand in for the layout from then on.
void WriteLayoutIfMissing(const char* path, ByteView payload) {
    if (!path || !*path) return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (!WriteAll(file, payload)) DeleteFileA(path);
}

// A layout of a settings blob goes to a new file of the temporary folder; empty when it cannot.
std::string WriteTempLayout(const char* prefix, ByteView payload) {
    char folder[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, prefix, 0, path) == 0) return {};
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(path);
        return {};
    }
    if (!WriteAll(file, payload)) {
        DeleteFileA(path);
        return {};
    }
    return path;
}

bool ReadI32(ByteView view, size_t at, int32_t* v) {
    return view.I32At(at, v);
}

// The resource's "Z" record: it may grow the table; numbers outside the count are passed over, a
// run ends with the payload.
void ApplyResourceMasks(ByteView payload, State& s) {
    int32_t highest = 0;
    if (!ReadI32(payload, 0, &highest)) return;
    if (highest >= 0 && highest < kMaxFeatures && static_cast<size_t>(highest) >= s.masks.size()) {
        CFeatureManagerImpl& impl = Impl();
        if (impl.entries.size() < static_cast<size_t>(highest) + 1) impl.entries.resize(size_t(highest) + 1);
        s.masks.assign(size_t(highest) + 1, 0);
    }
    const size_t count = s.masks.size();
    size_t at = 4;
    uint32_t first = 0;
    int32_t second = 0;
    while (payload.U32At(at, &first) && ReadI32(payload, at + 4, &second)) {
        at += 8;
        if ((first & kRunBit) == 0) {
            if (first < count) s.masks[first] = second;
            continue;
        }
        const uint32_t runLength = first & ~kRunBit;
        const uint32_t start = static_cast<uint32_t>(second);
        for (uint32_t k = 0; k < runLength; ++k, at += 4) {
            int32_t mask = 0;
            if (!ReadI32(payload, at, &mask)) return;
            const uint64_t number = uint64_t{start} + k;
            if (number < count) s.masks[number] = mask;
        }
    }
}

// A feature whose parent chain meets a zero mask is switched off. The walk is bounded by the table,
// so a chain that loops ends.
void ParentPass(State& s) {
    if (!s.impl) return;
    const auto& entries = s.impl->entries;
    const size_t count = s.masks.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        int32_t parent = entries[i].parent;
        bool enabled = true;
        for (size_t steps = 0; parent > 0 && steps <= entries.size(); ++steps) {
            const auto p = static_cast<size_t>(parent);
            if (p >= count || s.masks[p] == 0) {
                enabled = false;
                break;
            }
            parent = p < entries.size() ? entries[p].parent : -1;
        }
        if (!enabled) s.masks[i] = 0;
    }
}

// The settings blob's "Z" record restricts the working masks; any number beyond its highest
// feature, or beyond the payload, rejects the blob.
bool ApplySettingsMasks(ByteView payload, std::vector<int32_t>* masks) {
    int32_t highest = 0;
    if (!ReadI32(payload, 0, &highest)) return false;
    if (highest < 0 || static_cast<size_t>(highest) >= masks->size()) return false;
    const auto top = static_cast<uint32_t>(highest);
    size_t at = 4;
    while (at < payload.Size()) {
        uint32_t first = 0;
        int32_t second = 0;
        if (!payload.U32At(at, &first) || !ReadI32(payload, at + 4, &second)) return false;
        at += 8;
        if ((first & kRunBit) == 0) {
            if (first > top) return false;
            (*masks)[first] &= second;
            continue;
        }
        const uint32_t runLength = first & ~kRunBit;
        const auto start = static_cast<uint32_t>(second);
        if (runLength == 0) continue;
        if (runLength > top || start > top || uint64_t{start} + runLength - 1 > top) return false;
        if (!payload.Fits(at, uint64_t{runLength} * 4)) return false;
        for (uint32_t k = 0; k < runLength; ++k, at += 4)
            (*masks)[start + k] &= platform::base::LoadI32(payload.At(at));
    }
    return true;
}

bool CFeatureManagerImpl::GetFeatureName(uint32_t number, std::string* name) {
    name->clear();
    if (number >= entries.size()) return false;
    *name = entries[number].name;
    return true;
}

bool CFeatureManagerImpl::GetFeatureAttribute(uint32_t number, char tag, std::string* value) {
    value->clear();
    if (number >= entries.size() || entries[number].kind != 3) return false;
    const std::string& text = entries[number].text;
    const size_t at = text.find(tag);
    if (at == std::string::npos) return false;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x80) break;
        value->push_back(text[i]);
    }
    return true;
}

bool CFeatureManagerImpl::CopyMasks(int32_t* destination, uint32_t capacity) {
    const State& s = GetState();
    if (!destination || capacity < s.masks.size()) return false;
    std::fill(destination, destination + capacity, 0);
    std::copy(s.masks.begin(), s.masks.end(), destination);
    return true;
}

bool CFeatureManagerImpl::ApplySettings(const void* data, size_t length, std::string* toolbarFile,
                                        std::string* menuFile) {
    std::string toolbar, menu;
    if (toolbarFile) toolbarFile->clear();
    if (menuFile) menuFile->clear();
    const ByteView packed(static_cast<const uint8_t*>(data), length);
    uint8_t b0 = 0, b1 = 0;
    if (!packed.U8At(0, &b0) || !packed.U8At(1, &b1) || b0 != 0xFF || b1 != 0xD8) return false;
    State& s = GetState();
    if (!s.hasBase) {
        s.base = s.masks;
        s.hasBase = true;
    }
    std::vector<int32_t> working = s.base;
    std::vector<uint8_t> records;
    const Unpacked unpacked = UnpackFeatureStream(packed, &records);
    if (unpacked == Unpacked::kOtherVersion) {
        s.masks = std::move(working);
        return true;
    }
    // Nothing is written before the whole blob is known to be sound.
    ByteView toolbarLayout, menuLayout;
    bool ok =
        unpacked == Unpacked::kOk &&
        WalkFeatureRecords(ByteView(records.data(), records.size()), [&](int32_t type, ByteView payload) {
            if (type == kMaskRecord) return ApplySettingsMasks(payload, &working);
            if (type == kMenuLayoutRecord) menuLayout = payload;
            if (type == kToolbarLayoutRecord) toolbarLayout = payload;
            return true;
        });
    if (!ok) {
        s.masks = s.base;
        s.base.clear();
        s.hasBase = false;
        return false;
    }
    s.masks = std::move(working);
    if (!menuLayout.Empty() && menuFile) *menuFile = WriteTempLayout("mc", menuLayout);
    if (!toolbarLayout.Empty() && toolbarFile) *toolbarFile = WriteTempLayout("tb", toolbarLayout);
    return true;
}

bool CFeatureManagerImpl::ApplySettingsFile(const char* path, std::string* toolbarFile,
                                            std::string* menuFile) {
    if (toolbarFile) toolbarFile->clear();
    if (menuFile) menuFile->clear();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    CloseHandle(file);
    if (!mapping) return false;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    if (!view) return false;
    const bool ok = high == 0 && ApplySettings(view, size, toolbarFile, menuFile);
    UnmapViewOfFile(view);
    return ok;
}

void CFeatureManagerImpl::LoadFromResource(const char* toolbarLayoutPath, const char* menuLayoutPath) {
    LPCSTR name = MAKEINTRESOURCEA(easyMode ? kEasyFeatureResource : kFeatureResource);
    HMODULE module = AfxFindResourceHandle(name, kFeatureResourceType);
    HRSRC resource = FindResourceA(module, name, kFeatureResourceType);
    if (!resource) return;
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    LoadFeatureResourceBytes(ByteView(bytes, SizeofResource(module, resource)), toolbarLayoutPath,
                             menuLayoutPath);
}

class CFeatureManagerStub final : public CQBFeatureManagerInterface {
public:
    void RegisterFeatureKind1(uint32_t number, const char* name, int32_t parent) override {
        Impl().Register(number, 1, name, nullptr, parent);
    }
    void RegisterFeatureKind2(uint32_t number, const char* name, int32_t parent) override {
        Impl().Register(number, 2, name, nullptr, parent);
    }
    void RegisterFeatureWithText(uint32_t number, const char* name, const char* text,
                                 int32_t parent) override {
        Impl().Register(number, 3, name, text, parent);
    }
    bool IsEnabled(uint32_t number) override { return GetMask(number) != 0; }
    int32_t GetMask(uint32_t number) override {
        const State& s = GetState();
        return number < s.masks.size() ? s.masks[number] : 0;
    }
    bool IsConfigManagerAvailable() override;
    int32_t RunConfigManager(void* windowOrPointer) override {
        return IsConfigManagerAvailable() ? GetState().library.run(windowOrPointer, &Impl()) : 0;
    }
    int32_t InvokeConfigManager(intptr_t a, intptr_t b) override {
        return IsConfigManagerAvailable() ? GetState().library.invoke(a, &Impl(), b) : 0;
    }
    int32_t Load(const char* toolbarLayoutPath, const char* menuLayoutPath) override {
        State& s = GetState();
        s.masks.assign(Impl().entries.size(), 0);
        s.base.clear();
        s.hasBase = false;
        LoadFromResource(toolbarLayoutPath, menuLayoutPath);
        if (!IsConfigManagerAvailable()) s.impl.reset();
        return 1;
    }
    void LoadFromResource(const char* toolbarLayoutPath, const char* menuLayoutPath) override {
        Impl().LoadFromResource(toolbarLayoutPath, menuLayoutPath);
    }
    bool ApplySettings(const void* data, size_t length, std::string* toolbarFile,
                       std::string* menuFile) override {
        return Impl().ApplySettings(data, length, toolbarFile, menuFile);
    }
    bool ApplySettingsFile(const char* path, std::string* toolbarFile, std::string* menuFile) override {
        return Impl().ApplySettingsFile(path, toolbarFile, menuFile);
    }
    void SetEasyMode(bool easy) override { Impl().SetEasyMode(easy); }
};

// The library is taken only when linked in or from the program's own folder, never from the
// current folder or the search path, where anyone could have put a file of that name.
HMODULE LoadConfigManager() {
    // Already present (linked in, or loaded by the program): nothing new is loaded.
    if (HMODULE present = GetModuleHandleA(kConfigManagerLibrary)) return present;
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string path(program, length);
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return nullptr;
    path.resize(slash + 1);
    path += kConfigManagerLibrary;
    return LoadLibraryA(path.c_str());
}

bool CFeatureManagerStub::IsConfigManagerAvailable() {
    Library& library = GetState().library;
    if (library.run && library.invoke) return true;
    if (library.failed) return false;
    HMODULE module = LoadConfigManager();
    if (module) {
        library.run =
            reinterpret_cast<RunConfigFunction>(GetProcAddress(module, MAKEINTRESOURCEA(kRunConfigOrdinal)));
        library.invoke = reinterpret_cast<InvokeConfigFunction>(
            GetProcAddress(module, MAKEINTRESOURCEA(kInvokeConfigOrdinal)));
    }
    if (library.run && library.invoke) return true;
    library = {};
    library.failed = true;
    return false;
}

} // namespace

Unpacked UnpackFeatureStream(ByteView packed, std::vector<uint8_t>* records) {
    records->clear();
    uint8_t b0 = 0, b1 = 0;
    if (!packed.U8At(0, &b0) || !packed.U8At(1, &b1) || b0 != 0xFF || b1 != 0xD8) return Unpacked::kForeign;
    std::vector<uint8_t> stream;
    const auto result = platform::inflate::Inflate(ByteView(packed.At(2), packed.Size() - 2),
                                                   platform::inflate::Format::kZlib, kMaxStream, &stream);
    const ByteView view(stream.data(), stream.size());
    int32_t version = 0;
    if (!view.I32At(0, &version)) return Unpacked::kForeign;
    if (version != 1) return Unpacked::kOtherVersion;
    int32_t size = 0;
    if (result != platform::inflate::Inflated::kEnd || !view.I32At(4, &size) || size < 4 ||
        !view.Fits(8, static_cast<uint64_t>(size)))
        return Unpacked::kDamaged;
    const size_t checked = 8 + static_cast<size_t>(size) - 4;
    const uint32_t stored = platform::base::LoadU32(view.At(checked));
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, stream.data(), static_cast<uInt>(checked));
    if (static_cast<uint32_t>(crc) != stored) return Unpacked::kDamaged;
    records->assign(stream.begin() + 8, stream.begin() + static_cast<ptrdiff_t>(checked));
    return Unpacked::kOk;
}

bool WalkFeatureRecords(ByteView records, const std::function<bool(int32_t, ByteView)>& visit) {
    size_t at = 0;
    while (at < records.Size()) {
        int32_t type = 0;
        uint32_t length = 0;
        ByteView payload;
        if (!records.I32At(at, &type) || !records.U32At(at + 4, &length) ||
            !records.Sub(at + 8, length, &payload))
            return false;
        if (!visit(type, payload)) return false;
        at += 8 + size_t{length};
    }
    return true;
}

void LoadFeatureResourceBytes(ByteView packed, const char* toolbarLayoutPath, const char* menuLayoutPath) {
    State& s = GetState();
    std::vector<uint8_t> records;
    const Unpacked unpacked = UnpackFeatureStream(packed, &records);
    if (unpacked == Unpacked::kForeign) return;
    // The masks as loaded change, so settings applied later start from these.
    s.base.clear();
    s.hasBase = false;
    if (unpacked == Unpacked::kDamaged) {
        // Checked before anything is used: a damaged resource disables everything and writes nothing.
        std::fill(s.masks.begin(), s.masks.end(), 0);
    } else if (unpacked == Unpacked::kOk) {
        WalkFeatureRecords(ByteView(records.data(), records.size()), [&](int32_t type, ByteView payload) {
            if (type == kMaskRecord) ApplyResourceMasks(payload, s);
            if (type == kMenuLayoutRecord) WriteLayoutIfMissing(menuLayoutPath, payload);
            if (type == kToolbarLayoutRecord) WriteLayoutIfMissing(toolbarLayoutPath, payload);
            return true;
        });
    }
    ParentPass(s);
}

} // namespace framework::features

CQBFeatureManagerInterface* GetFeatureManager() {
    static framework::features::CFeatureManagerStub stub;
    return &stub;
}

bool IsFeatureInMode(uint32_t number, int32_t mode) {
    CQBFeatureManagerInterface* manager = GetFeatureManager();
    if (mode <= 0) return manager->IsEnabled(number);
    if (mode > 32) return false;
    return (static_cast<uint32_t>(manager->GetMask(number)) >> (mode - 1)) & 1u;
}
