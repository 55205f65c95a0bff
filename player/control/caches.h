// The caches every control of the module shares: loaded objects with the records that came with
// them, background pictures, materials and textures, keyed by the address or name they came from.
//
// Look-ups hand out counted references: whatever a caller got stays valid after the entry was
// evicted or replaced, and the caller gives its reference back. The tables are used from the
// controls' thread only and have no lock.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/names.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Object_;
class Texture_;
class Material_;

namespace player {

class CP3DReadIncrementalCodec;

// How a cache holds a thing: one reference per holder. Specialised for the engine's kinds; tests
// give their own counted things.
template <class T> struct CacheRef;
template <> struct CacheRef<Object_> {
    static void AddRef(Object_* object);
    static void Release(Object_* object);
};
template <> struct CacheRef<Texture_> {
    static void AddRef(Texture_* texture);
    static void Release(Texture_* texture);
};
template <> struct CacheRef<Material_> {
    static void AddRef(Material_* material);
    static void Release(Material_* material);
};

// A counted holder of one reference; empty when null.
template <class T> class Held {
public:
    Held() = default;
    // Takes over one reference the caller had.
    static Held Adopt(T* thing) {
        Held h;
        h.thing_ = thing;
        return h;
    }
    // Adds a reference of its own.
    static Held Share(T* thing) {
        if (thing) CacheRef<T>::AddRef(thing);
        return Adopt(thing);
    }
    Held(const Held& other) : thing_(other.thing_) {
        if (thing_) CacheRef<T>::AddRef(thing_);
    }
    Held(Held&& other) noexcept : thing_(other.thing_) { other.thing_ = nullptr; }
    Held& operator=(Held other) noexcept {
        std::swap(thing_, other.thing_);
        return *this;
    }
    ~Held() { Reset(); }
    void Reset() {
        if (thing_) CacheRef<T>::Release(std::exchange(thing_, nullptr));
    }
    T* Get() const { return thing_; }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(thing_, nullptr); }
    explicit operator bool() const { return thing_ != nullptr; }

private:
    T* thing_ = nullptr;
};

// The predefined viewings an object brought (records 273, 281 and 65538). Shared through
// std::shared_ptr: the control's current set and the object cache hold it, and it goes with its
// last holder. At most one of the two record arrays is filled.
struct PredefinedViewingSet {
    uint32_t count = 0;
    std::vector<BYTE> shortRecords; // count x 32 bytes
    std::vector<BYTE> longRecords;  // count x 60 bytes
    std::string names;              // the names text as the record carried it
    bool hasNames = false;
};
using ViewingSetRef = std::shared_ptr<PredefinedViewingSet>;

// The limits of the caches (process-wide).
struct CacheLimits {
    LONG objects = 30;
    LONG texturesConfigured = 200; // the configured texture cache size
    LONG textures = 200;           // the texture cache's current limit (raised while textures are in use)
    LONG materials = 100;
    LONG pictures = 5;
};
CacheLimits& Limits();
// Sets the four limits unless one is below its minimum (2, 10, 10, 2); whether they were set.
bool ConfigureCacheLimits(LONG objects, LONG textures, LONG materials, LONG pictures);

// The key of an object loaded inline, renamed once its address is known.
inline constexpr std::string_view kInlineLastKey = "wq5-inl:last";

// What an object-cache look-up gives: counted or owned copies, valid after eviction.
template <class T> struct CachedObjectOf {
    Held<T> object;
    std::string linkAddress;
    bool hasLinkAddress = false;
    std::vector<int32_t> clickTable;
    bool hasClickTable = false;
    ViewingSetRef viewings;
    std::shared_ptr<CP3DReadIncrementalCodec> decoder;
};

// Loaded objects by their address (compared exactly).
template <class T> class ObjectCacheOf {
public:
    // Takes over one reference of the object; a hit empties the entry and refills it.
    void Add(const std::string& key, T* object);
    // An entry owning only the decoder (the entry of the same key goes first).
    void AddDecoder(const std::string& key, std::shared_ptr<CP3DReadIncrementalCodec> decoder);
    // The entry holding the object takes the table; false when the object is not cached.
    bool SetClickTable(T* object, const std::vector<int32_t>& table);
    // null clears the entry's link address.
    void SetLinkAddress(T* object, const char* address);
    // The viewing set of the entry holding the object, made empty when it has none; null when the
    // object is not cached.
    ViewingSetRef Viewings(T* object);
    bool Lookup(const std::string& key, CachedObjectOf<T>* out) const;
    // The first entry keyed "wq5-inl:last" takes the key; later ones with that key go.
    void RenameInline(const std::string& key);
    // The key of the first entry holding the object, or null.
    const std::string* FindKey(T* object) const;
    // The first entry holding the old object holds the new one: the cache's reference moves
    // (the old one is released, one is added to the new one).
    void Replace(T* oldObject, T* newObject);
    void Trim();
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    const std::string& KeyAt(size_t i) const { return entries_[i].key; }

private:
    struct Entry {
        std::string key;
        std::string linkAddress;
        bool hasLinkAddress = false;
        std::vector<int32_t> clickTable;
        bool hasClickTable = false;
        ViewingSetRef viewings;
        Held<T> object;
        std::shared_ptr<CP3DReadIncrementalCodec> decoder;
    };
    Entry* FindObject(T* object);
    std::vector<Entry> entries_;
};

// The "file://" form a plain name is also found under: the prefix and the name with every "/"
// turned into "\".
std::string FileUrlForm(const std::string& name);
using platform::win32::EqualNoCase;
// Whether a key answers a look-up of name: equal, or (for a name that is not itself a "file://"
// address) a "file://" key equal without case to the name's "file://" form.
bool CacheKeyMatches(const std::string& key, const std::string& name);

// Background pictures by name (without case), with the number of controls using each.
template <class T> class PictureCacheOf {
public:
    // Takes over one reference as the cache's own; the entry starts with one use (a caller that
    // shows the picture keeps a reference of its own).
    void Add(const std::string& key, T* picture);
    // Gives back the caller's reference and one use; a picture not cached is only released. An
    // entry without uses goes when the table is over the limit, else moves to the end.
    void Release(T* picture);
    // One more use and a reference for the caller; empty when nothing matches.
    Held<T> Lookup(const std::string& name);
    void Clear() { entries_.clear(); }
    // Releases the entries no control uses; the ones in use stay.
    void DropUnused() {
        std::erase_if(entries_, [](const Entry& e) { return e.uses <= 0; });
    }
    size_t Size() const { return entries_.size(); }
    const std::string& KeyAt(size_t i) const { return entries_[i].key; }
    LONG UsesAt(size_t i) const { return entries_[i].uses; }
    T* PictureAt(size_t i) const { return entries_[i].picture.Get(); }

private:
    struct Entry {
        std::string key;
        LONG uses = 0;
        Held<T> picture;
    };
    std::vector<Entry> entries_;
};

// Materials by name (without case).
template <class T> class MaterialCacheOf {
public:
    // Takes over one reference.
    void Add(const std::string& key, T* material);
    // A reference for the caller; empty when nothing matches.
    Held<T> Lookup(const std::string& name) const;
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    T* MaterialAt(size_t i) const { return entries_[i].material.Get(); }

private:
    struct Entry {
        std::string key;
        Held<T> material;
    };
    std::vector<Entry> entries_;
};

// The key of a texture name: upper-cased, from its first ">" on when it has one, at most 256
// characters. Names differing in case or before the ">" share it.
std::string TextureCacheKey(std::string_view name);

// Textures by name key.
template <class T> class TextureCacheOf {
public:
    // Takes over one reference; a texture under the same key is released (its holders keep
    // theirs); over the limit the oldest entry goes.
    void Add(std::string_view name, T* texture);
    // A reference for the caller; empty when the name is not cached.
    Held<T> Find(std::string_view name) const;
    bool Holds(const T* texture) const;
    // The key the texture is cached under; null when it is not cached.
    const std::string* KeyOf(const T* texture) const;
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        Held<T> texture;
    };
    std::vector<Entry> entries_;
};

using ObjectCache = ObjectCacheOf<Object_>;
using CachedObject = CachedObjectOf<Object_>;
using PictureCache = PictureCacheOf<Texture_>;
using MaterialCache = MaterialCacheOf<Material_>;
using TextureCache = TextureCacheOf<Texture_>;

// The module's caches; emptied when the module unloads.
struct ModuleCaches {
    ObjectCache objects;
    PictureCache pictures;
    MaterialCache materials;
    TextureCache textures;
};
ModuleCaches& Caches();
void ReleaseCaches();

} // namespace player

#include "player/control/caches.inl"
