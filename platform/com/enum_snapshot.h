// The enumerators of lists that may change while they are walked (connections, connection points,
// storage elements): each enumerator keeps a copy of the list taken when it was made; clones copy
// the copy and the position.
#pragma once

#include "platform/base/entry_guard.h"
#include "platform/com/object.h"

#include <vector>

namespace platform::com {

// Traits supply `static Item Copy(const Item&)` (the caller's own copy: a reference added or text
// duplicated) and `static void Free(Item&)` for the enumerator's own copies.
template <class Interface, class Item, class Traits> class SnapshotEnum final : public Object<Interface> {
public:
    explicit SnapshotEnum(std::vector<Item> items, size_t position = 0)
        : items_(std::move(items)), at_(position) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        while (n < count && at_ < items_.size())
            out[n++] = Traits::Copy(items_[at_++]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const size_t left = items_.size() - at_;
        if (count > left) {
            at_ = items_.size();
            return S_FALSE;
        }
        at_ += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Interface** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return GuardEntry([&] {
            std::vector<Item> copy;
            try {
                copy.reserve(items_.size());
                for (const Item& item : items_)
                    copy.push_back(Traits::Copy(item));
                *out = new SnapshotEnum(copy, at_);
            } catch (...) {
                for (Item& item : copy)
                    Traits::Free(item); // the copies made before memory ran out
                throw;
            }
            return S_OK;
        });
    }

private:
    ~SnapshotEnum() override {
        for (Item& item : items_)
            Traits::Free(item);
    }
    std::vector<Item> items_;
    size_t at_;
};

} // namespace platform::com
