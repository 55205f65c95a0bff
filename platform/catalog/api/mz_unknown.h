// The object model that the catalog framework's modules share with every client: identifier
// records, the root interface and the counted interface pointer.
//
// These are layouts across module boundaries. An interface is a pure-virtual operation table whose
// operation numbers are the positions of its operations (0 to 2 are the root's, an interface's own
// follow from 3), so interfaces declare no virtual destructor; an object destroys itself in
// release(). Both sides must be built by the same compiler.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class mzComStringC;

// An operation's status: 0 when it was carried out.
using mzStatus = uint32_t;
constexpr mzStatus mzStatusOk = 0;
constexpr mzStatus mzStatusFailed = 1;

// Identifier of an interface or a class: a name (len 0, at most 31 characters, NUL-terminated) or
// len (1 to 32) identifier bytes.
struct mzIIDS {
    uint32_t len = 0;
    char data[32] = {};

    constexpr mzIIDS() noexcept = default;
    // Longer names are cut to 31 characters; null is the empty name.
    constexpr explicit mzIIDS(const char* name) noexcept {
        for (size_t i = 0; name && i < 31 && name[i]; ++i)
            data[i] = name[i];
    }
    // min(count, 32) bytes.
    mzIIDS(const void* bytes, uint32_t count) noexcept;

    // The first operand decides: a name beginning with "mzI" must match exactly, any other name is
    // compared without case. Binary identifiers compare their bytes; the two kinds never match.
    bool operator==(const mzIIDS& other) const noexcept;
    // The order of every map keyed by identifiers: by len, then bytes, names without case.
    bool operator<(const mzIIDS& other) const noexcept { return compare(other) < 0; }
    int compare(const mzIIDS& other) const noexcept;
    // A name equal to text, without case.
    bool isNamed(const char* text) const noexcept;

    // Text forms: "0000:" and the name, or the length in 4 and each byte in 2 lower-case hexadecimal
    // digits ("0002:ab01"). The buffer holds at least kTextSize bytes.
    static constexpr size_t kTextSize = 70;
    void toText(char* buffer) const noexcept;
    void toText(mzComStringC& text) const;
    // False on a malformed text; the record is then not to be used.
    bool fromText(const char* text) noexcept;
    bool fromText(const mzComStringC& text);
    // A fresh binary identifier made from the prefix (at most 6 characters), the process, the thread
    // and a counter of the module; 1 for a longer prefix.
    static uint32_t makeUnique(const char* prefix, mzIIDS& out);
};
static_assert(sizeof(mzIIDS) == 36 && alignof(mzIIDS) == 4);

inline mzIIDS::mzIIDS(const void* bytes, uint32_t count) noexcept {
    len = count < 32 ? count : 32;
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (uint32_t i = 0; b && i < len; ++i)
        data[i] = static_cast<char>(b[i]);
}

namespace mz_detail {
constexpr char Lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Three-way comparison of two names held in 32-byte fields.
inline int CompareNames(const char* a, const char* b, bool ignoreCase) noexcept {
    for (size_t i = 0; i < 32; ++i) {
        const auto x = static_cast<unsigned char>(ignoreCase ? Lower(a[i]) : a[i]);
        const auto y = static_cast<unsigned char>(ignoreCase ? Lower(b[i]) : b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}
} // namespace mz_detail

inline bool mzIIDS::operator==(const mzIIDS& other) const noexcept {
    if (this == &other) return true;
    if (len != other.len) return false;
    if (len > 0) {
        for (uint32_t i = 0; i < len && i < 32; ++i)
            if (data[i] != other.data[i]) return false;
        return true;
    }
    const bool exact = data[0] == 'm' && data[1] == 'z' && data[2] == 'I';
    return mz_detail::CompareNames(data, other.data, !exact) == 0;
}

inline int mzIIDS::compare(const mzIIDS& other) const noexcept {
    if (this == &other) return 0;
    if (len != other.len) return len < other.len ? -1 : 1;
    if (len > 0) {
        for (uint32_t i = 0; i < len && i < 32; ++i) {
            const auto x = static_cast<unsigned char>(data[i]), y = static_cast<unsigned char>(other.data[i]);
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    }
    return mz_detail::CompareNames(data, other.data, true);
}

// Compared in place, without building a record of the text: class lookups ask this of many names.
inline bool mzIIDS::isNamed(const char* text) const noexcept {
    if (len != 0 || !text) return false;
    size_t i = 0;
    for (; i < 31 && text[i]; ++i)
        if (mz_detail::Lower(data[i]) != mz_detail::Lower(text[i])) return false;
    return data[i] == 0;
}

// The empty class identifier, which stands in wherever a lookup is given no name (spelled so).
inline constexpr char kEmptyClassIdName[] = "MZIIDEMTPY";

// The identifier record of an interface, named like it, reached through its static iid().
#define MZ_INTERFACE_ID(name)                                                                                \
    static const mzIIDS& iid() noexcept {                                                                    \
        static constexpr mzIIDS kIdentifier{#name};                                                          \
        return kIdentifier;                                                                                  \
    }

template <class T> class mzComPtrT;

struct mzIUnknown {
    MZ_INTERFACE_ID(mzIUnknown)
    // 0: stores a counted reference to the asked interface in out and returns 0, else non-zero.
    virtual mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) = 0;
    // 1, 2: the new count; release destroys the object at 0.
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~mzIUnknown() = default;
};

// A counted pointer to an interface: one pointer, holding one reference. Assignment and reset are
// lock-free, so one pointer may be assigned and reset from several threads.
template <class T> class mzComPtrT {
public:
    mzComPtrT() noexcept = default;
    mzComPtrT(std::nullptr_t) noexcept {}
    mzComPtrT(T* p) noexcept : p_(p) {
        if (p) p->addRef();
    }
    mzComPtrT(const mzComPtrT& other) noexcept : mzComPtrT(other.get()) {}
    mzComPtrT(mzComPtrT&& other) noexcept : p_(other.p_.exchange(nullptr)) {}
    // From another interface: asks the source for T (empty when it is empty or refuses).
    template <class U, std::enable_if_t<!std::is_convertible_v<U*, T*>, int> = 0>
    explicit mzComPtrT(U* source) noexcept : p_(Queried(source)) {}
    ~mzComPtrT() { release(); }

    // Every assignment takes effect, also when threads assign at once: the pointer is exchanged, so
    // each replaced reference is released exactly once and the last assignment stays.
    mzComPtrT& operator=(T* p) noexcept {
        if (p_.load() == p) return *this;
        if (p) p->addRef();
        T* old = p_.exchange(p);
        if (old) old->release();
        return *this;
    }
    mzComPtrT& operator=(const mzComPtrT& other) noexcept { return *this = other.get(); }
    mzComPtrT& operator=(mzComPtrT&& other) noexcept {
        if (this != &other) attach(other.detach());
        return *this;
    }
    template <class U, std::enable_if_t<!std::is_convertible_v<U*, T*>, int> = 0>
    mzComPtrT& operator=(U* source) noexcept {
        attach(Queried(source));
        return *this;
    }

    // Asks the object for T; empty when it is null or refuses.
    template <class U> static mzComPtrT queryFrom(U* source) noexcept {
        mzComPtrT out;
        out.attach(Queried(source));
        return out;
    }
    template <class U> static mzComPtrT queryFrom(const mzComPtrT<U>& source) noexcept {
        return queryFrom(source.get());
    }

    // Empties the pointer, releasing the held reference.
    void release() noexcept {
        T* old = p_.load();
        if (old && p_.compare_exchange_strong(old, nullptr)) old->release();
    }
    T* get() const noexcept { return p_.load(); }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool isEmpty() const noexcept { return get() == nullptr; }
    // Hands the held reference to the caller.
    T* detach() noexcept { return p_.exchange(nullptr); }
    // Takes over a reference that the caller holds.
    void attach(T* p) noexcept {
        T* old = p_.exchange(p);
        if (old) old->release();
    }

private:
    template <class U> static T* Queried(U* source) noexcept {
        if (!source) return nullptr;
        mzComPtrT<mzIUnknown> out;
        if (source->queryInterface(T::iid(), out) != mzStatusOk) return nullptr;
        return static_cast<T*>(out.detach());
    }

    std::atomic<T*> p_{nullptr};
};
static_assert(sizeof(mzComPtrT<mzIUnknown>) == sizeof(void*));
