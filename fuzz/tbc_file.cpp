// Outside bytes as a toolbar configuration file: a manager with two bars (one of them with a
// control and a picture), a menu and a chunk client reads them, applies what it holds and writes
// a configuration again. Whatever was read, every layout list stays within the counts the file
// could hold, and the written configuration reads back to the same bytes.
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/user32/menus.h"

#include <cstdint>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

class Client : public CQFTBCUserChunkClient {
public:
    bool SaveChunk(intptr_t, int32_t, std::vector<uint8_t>* buffer) override {
        buffer->insert(buffer->end(), bytes.begin(), bytes.end());
        return true;
    }
    bool RestoreChunk(intptr_t, int32_t, size_t size, const uint8_t* data) override {
        Require(size == 0 || data != nullptr);
        bytes.assign(data, data + size);
        return true;
    }
    std::vector<uint8_t> bytes;
};

QFToolbarResource Bar(uint32_t first, bool extras) {
    QFToolbarResource r;
    for (uint32_t i = 0; i < 3; ++i) {
        QFToolbarResource::Item item;
        item.command = first + i;
        item.x = 30 * i;
        item.modeMask = 0xFFFFFFFF;
        item.flags = i == 0 ? 0x6 : 0x2;
        r.items.push_back(item);
    }
    if (extras) {
        r.controls.push_back({});
        r.controls.back().id = first + 50;
        r.images.push_back({});
        r.images.back().id = first + 60;
    }
    return r;
}

// A manager with the bars, the menu and the client every run uses.
struct Setup {
    CQFToolBarManager manager;
    HMENU menu = CreateMenu();
    Client client;
    Setup() {
        manager.AddToolbar(1, Bar(100, true));
        manager.AddToolbar(2, Bar(200, false));
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 11, "One");
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Menu");
        manager.RegisterMenu(7000, menu);
        manager.RegisterUserChunkClient(1, 2, &client);
    }
    ~Setup() {
        manager.UnregisterUserChunkClient(1, 2, &client);
        DestroyMenu(menu);
    }
    void Apply() {
        manager.ApplyVisibility();
        manager.ApplyMenuCustomisation();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup first;
    first.manager.ParseConfiguration(data, size);
    for (const auto& e : first.manager.Toolbars())
        for (const auto& list : e->layouts)
            Require(list.size() * 8 <= size);
    first.Apply();
    first.manager.RebuildToolbars();

    const std::vector<uint8_t> written = first.manager.SerializeConfiguration();
    Setup again;
    Require(again.manager.ParseConfiguration(written.data(), written.size()));
    again.Apply();
    Require(again.client.bytes == first.client.bytes);
    Require(again.manager.SerializeConfiguration() == written);
    return 0;
}
