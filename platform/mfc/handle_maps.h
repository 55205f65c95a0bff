// The thread's handle maps: which C++ object stands for a window, DC, GDI object, menu or image
// list.
// Internal to the library.
#pragma once

#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"

#include <memory>
#include <unordered_map>

namespace platform::mfc {

template <class Handle, class Object> struct HandleMap {
    std::unordered_map<Handle, Object*> permanent;
    std::unordered_map<Handle, std::unique_ptr<Object>> temporary;

    Object* Permanent(Handle h) const {
        auto it = permanent.find(h);
        return it == permanent.end() ? nullptr : it->second;
    }
    // Binds the handle to the object for good: a temporary object of the handle lets go of it
    // (release) and is deleted. False when another object has it.
    template <class Release> bool Bind(Handle h, Object* o, Release release) {
        if (!h || Permanent(h)) return false;
        if (auto it = temporary.find(h); it != temporary.end()) {
            release(*it->second);
            temporary.erase(it);
        }
        permanent[h] = o;
        return true;
    }
    void Unbind(Handle h, const Object* o) {
        if (h && Permanent(h) == o) permanent.erase(h);
    }
    // The permanent object, else a temporary one made by make(); release(object) lets go of the
    // handle before a temporary object is deleted.
    template <class Make> Object* Find(Handle h, Make make) {
        if (!h) return nullptr;
        if (Object* o = Permanent(h)) return o;
        auto& slot = temporary[h];
        if (!slot) slot = make(h);
        return slot.get();
    }
};

struct ThreadMaps {
    HandleMap<HWND, CWnd> windows;
    HandleMap<HDC, CDC> dcs;
    HandleMap<HGDIOBJ, CGdiObject> gdiObjects;
    HandleMap<HMENU, CMenu> menus;
    HandleMap<HIMAGELIST, CImageList> imageLists;
};

ThreadMaps& Maps();

} // namespace platform::mfc
