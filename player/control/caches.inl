// The cache tables' members (templates over the counted kind they hold).
#pragma once

#include <algorithm>

namespace player {

template <class T> void ObjectCacheOf<T>::Add(const std::string& key, T* object) {
    for (Entry& e : entries_)
        if (e.key == key) {
            e = Entry{};
            e.key = key;
            e.object = Held<T>::Adopt(object);
            return;
        }
    Entry e;
    e.key = key;
    e.object = Held<T>::Adopt(object);
    entries_.push_back(std::move(e));
    Trim();
}

template <class T>
void ObjectCacheOf<T>::AddDecoder(const std::string& key, std::shared_ptr<CP3DReadIncrementalCodec> decoder) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
    Entry e;
    e.key = key;
    e.decoder = std::move(decoder);
    entries_.push_back(std::move(e));
    Trim();
}

template <class T> typename ObjectCacheOf<T>::Entry* ObjectCacheOf<T>::FindObject(T* object) {
    if (!object) return nullptr;
    for (Entry& e : entries_)
        if (e.object.Get() == object) return &e;
    return nullptr;
}

template <class T> bool ObjectCacheOf<T>::SetClickTable(T* object, const std::vector<int32_t>& table) {
    Entry* e = FindObject(object);
    if (!e) return false;
    e->clickTable = table;
    e->hasClickTable = true;
    return true;
}

template <class T> void ObjectCacheOf<T>::SetLinkAddress(T* object, const char* address) {
    if (Entry* e = FindObject(object)) {
        e->hasLinkAddress = address != nullptr;
        e->linkAddress = address ? address : "";
    }
}

template <class T> ViewingSetRef ObjectCacheOf<T>::Viewings(T* object) {
    Entry* e = FindObject(object);
    if (!e) return nullptr;
    if (!e->viewings) e->viewings = std::make_shared<PredefinedViewingSet>();
    return e->viewings;
}

template <class T> bool ObjectCacheOf<T>::Lookup(const std::string& key, CachedObjectOf<T>* out) const {
    for (const Entry& e : entries_)
        if (e.key == key) {
            if (out) {
                out->object = e.object;
                out->linkAddress = e.linkAddress;
                out->hasLinkAddress = e.hasLinkAddress;
                out->clickTable = e.clickTable;
                out->hasClickTable = e.hasClickTable;
                out->viewings = e.viewings;
                out->decoder = e.decoder;
            }
            return true;
        }
    return false;
}

template <class T> void ObjectCacheOf<T>::RenameInline(const std::string& key) {
    bool renamed = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->key != kInlineLastKey) {
            ++it;
        } else if (!renamed) {
            it->key = key;
            renamed = true;
            ++it;
        } else {
            it = entries_.erase(it);
        }
    }
}

template <class T> const std::string* ObjectCacheOf<T>::FindKey(T* object) const {
    for (const Entry& e : entries_)
        if (object && e.object.Get() == object) return &e.key;
    return nullptr;
}

template <class T> void ObjectCacheOf<T>::Replace(T* oldObject, T* newObject) {
    if (Entry* e = FindObject(oldObject)) e->object = Held<T>::Share(newObject);
}

template <class T> void ObjectCacheOf<T>::Trim() {
    while (static_cast<LONG>(entries_.size()) > Limits().objects)
        entries_.erase(entries_.begin());
}

template <class T> void PictureCacheOf<T>::Add(const std::string& key, T* picture) {
    Held<T> held = Held<T>::Adopt(picture);
    for (Entry& e : entries_)
        if (EqualNoCase(e.key, key)) {
            if (e.picture.Get() != picture) e.picture = std::move(held);
            return;
        }
    const LONG limit = Limits().pictures;
    Entry* target = nullptr;
    if (static_cast<LONG>(entries_.size()) >= limit)
        for (Entry& e : entries_)
            if (e.uses == 0) {
                target = &e;
                break;
            }
    if (!target) target = &entries_.emplace_back();
    target->key = key;
    target->picture = std::move(held);
    target->uses = 1;
    if (static_cast<LONG>(entries_.size()) > limit) {
        auto unused = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.uses == 0; });
        if (unused != entries_.end()) entries_.erase(unused);
    }
}

template <class T> void PictureCacheOf<T>::Release(T* picture) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return picture && e.picture.Get() == picture; });
    if (it == entries_.end()) {
        if (picture) CacheRef<T>::Release(picture);
        return;
    }
    // The caller's reference came from a look-up (or was the one the cache took over).
    CacheRef<T>::Release(picture);
    if (it->uses > 0 && --it->uses > 0) return;
    if (static_cast<LONG>(entries_.size()) > Limits().pictures) {
        entries_.erase(it);
    } else {
        Entry moved = std::move(*it);
        entries_.erase(it);
        entries_.push_back(std::move(moved));
    }
}

template <class T> Held<T> PictureCacheOf<T>::Lookup(const std::string& name) {
    for (Entry& e : entries_)
        if (CacheKeyMatches(e.key, name)) {
            ++e.uses;
            return e.picture;
        }
    return {};
}

template <class T> void MaterialCacheOf<T>::Add(const std::string& key, T* material) {
    Held<T> held = Held<T>::Adopt(material);
    for (Entry& e : entries_)
        if (EqualNoCase(e.key, key)) {
            if (e.material.Get() != material) e.material = std::move(held);
            return;
        }
    entries_.push_back(Entry{key, std::move(held)});
    if (static_cast<LONG>(entries_.size()) > Limits().materials) entries_.erase(entries_.begin());
}

template <class T> Held<T> MaterialCacheOf<T>::Lookup(const std::string& name) const {
    for (const Entry& e : entries_)
        if (CacheKeyMatches(e.key, name)) return e.material;
    return {};
}

template <class T> void TextureCacheOf<T>::Add(std::string_view name, T* texture) {
    const std::string key = TextureCacheKey(name);
    for (Entry& e : entries_)
        if (e.key == key) {
            e.texture = Held<T>::Adopt(texture);
            return;
        }
    entries_.push_back(Entry{key, Held<T>::Adopt(texture)});
    if (static_cast<LONG>(entries_.size()) > Limits().textures) entries_.erase(entries_.begin());
}

template <class T> Held<T> TextureCacheOf<T>::Find(std::string_view name) const {
    const std::string key = TextureCacheKey(name);
    for (const Entry& e : entries_)
        if (e.key == key) return e.texture;
    return {};
}

template <class T> bool TextureCacheOf<T>::Holds(const T* texture) const {
    return texture && std::any_of(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.texture.Get() == texture; });
}

template <class T> const std::string* TextureCacheOf<T>::KeyOf(const T* texture) const {
    for (const Entry& e : entries_)
        if (texture && e.texture.Get() == texture) return &e.key;
    return nullptr;
}

} // namespace player
