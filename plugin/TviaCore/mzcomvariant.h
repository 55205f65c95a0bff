// Variants and variant arrays: values and argument lists that cross component boundaries, held
// as handles of the core module's variant and variant-array services. A variant or array owns its
// handle: copying asks the service for a copy, moving hands the handle over, destruction releases
// it. Getters answer 0 when they read a value, 1 when the variant has no handle (without asking
// the service), and the service's status otherwise; a result variable keeps its value unless the
// status is 0.
#pragma once

#include "platform/catalog/api/value_services.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <atomic>
#include <cstdint>

class mzComVariantArrayC;
class proxyObjectC;

// What a caller keeps of a native type's id: the id and the generation of the variant service's
// accessor it was asked under (0: none yet).
struct mzComNativeTypeIdS {
    std::atomic<uint32_t> generation{0};
    std::atomic<uint32_t> id{0};
};

// The services, or null after the fatal start-up message.
mzIVariantService* getVariantService();
mzIVariantArrayService* getVariantArrayService();

class mzComVariantC {
public:
    mzComVariantC();
    // The source's handle goes to the service also when it is null.
    mzComVariantC(const mzComVariantC& other);
    mzComVariantC(mzComVariantC&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    mzComVariantC(bool value);
    mzComVariantC(int32_t value);
    mzComVariantC(int64_t value);
    mzComVariantC(double value);
    mzComVariantC(const mzComStringC& text);
    mzComVariantC(const char* text);
    mzComVariantC(const char16_t* text);
    mzComVariantC(const mzComVariantArrayC& array);
    // A component object; the service keeps its own reference.
    mzComVariantC(mzIUnknown* object);
    template <class T>
    mzComVariantC(const mzComPtrT<T>& object) : mzComVariantC(static_cast<mzIUnknown*>(object.get())) {}
    // The proxy's outer object when it is aggregated, else the proxy.
    mzComVariantC(proxyObjectC* object);
    ~mzComVariantC();

    // A pointer-sized value (a window handle).
    static mzComVariantC fromPointer(uintptr_t value);

    mzComVariantC& operator=(const mzComVariantC& other);
    mzComVariantC& operator=(mzComVariantC&& other) noexcept;
    mzComVariantC& operator=(bool value);
    mzComVariantC& operator=(int32_t value);
    mzComVariantC& operator=(int64_t value);
    mzComVariantC& operator=(double value);
    mzComVariantC& operator=(const mzComStringC& text);
    mzComVariantC& operator=(const char* text);
    mzComVariantC& operator=(const char16_t* text);
    mzComVariantC& operator=(const mzComVariantArrayC& array);
    mzComVariantC& operator=(mzIUnknown* object);
    // Asks the object for mzIUnknown first; a null pointer stores a null object.
    template <class T> mzComVariantC& operator=(const mzComPtrT<T>& object) {
        return *this = mzComPtrT<mzIUnknown>::queryFrom(object.get()).get();
    }
    mzComVariantC& operator=(proxyObjectC* object);
    mzComVariantC& setPointer(uintptr_t value);
    // The variant becomes empty.
    void clear();

    // First getter family: the value converted.
    mzStatus toBool(bool& result) const;
    mzStatus toInt(int32_t& result) const;
    mzStatus toInt64(int64_t& result) const;
    mzStatus toDouble(double& result) const;
    mzStatus toString(mzComStringC& result) const;
    mzStatus toVariantArray(mzComVariantArrayC& result) const;
    mzStatus toUnknown(mzComPtrT<mzIUnknown>& result) const;
    // Second getter family: the held kind only.
    mzStatus getBool(bool& result) const;
    mzStatus getInt(int32_t& result) const;
    mzStatus getInt64(int64_t& result) const;
    mzStatus getDouble(double& result) const;
    mzStatus getString(mzComStringC& result) const;
    mzStatus getVariantArray(mzComVariantArrayC& result) const;
    mzStatus getObject(mzComPtrT<mzIUnknown>& result) const;
    mzStatus toPointer(uintptr_t& result) const;
    mzStatus getPointer(uintptr_t& result) const;

    // False without a handle; callers treat false as a missing argument.
    bool isValid() const;
    bool isBool() const;
    // Asks the service also without a handle; true only for status 0 and the flag set.
    bool isNumber() const;
    bool isString() const;
    bool isObject() const;
    bool isArray() const;
    // The value-kind code; 0 without a handle.
    uint32_t type() const;
    bool isEmpty() const;
    bool isKind(uint32_t code) const;
    bool equals(const mzComVariantC& other) const;
    bool equals(const mzComVariantC& other, int32_t flag) const;
    bool differs(const mzComVariantC& other) const;
    // The value as text; empty without a handle.
    mzComStringC asString() const;
    mzComStringC asText() const;
    // For reports: the kind's name and the value's text.
    mzComStringC typeName() const;
    mzComStringC valueText() const;

    // The held object as mzIDispatch, as a script symbol, or as it is: 0 when obtained.
    mzStatus getDispatch(mzComPtrT<mzIDispatch>& out) const;
    mzStatus getSymbol(mzComPtrT<mzScriptSymbolRefI>& out) const;
    mzStatus getUnknown(mzComPtrT<mzIUnknown>& out) const;
    bool isDispatch() const;
    bool hasObject() const;

    // Native values: the id the current variant service knows the type by, asked of the service
    // (which registers the type when it does not know it).
    static uint32_t nativeTypeId(mzComNativeTypeS* descriptor);
    // The same, kept in `kept` until the service is resolved anew (another core may not know the old
    // id, or know another type by it); while it is kept a request costs two atomic loads.
    static uint32_t nativeTypeId(mzComNativeTypeS* descriptor, mzComNativeTypeIdS& kept);
    mzStatus toNativeValue(uint32_t typeId, void* target) const;
    static mzComVariantC fromNativeValue(uint32_t typeId, const void* source);
    void setNativeValue(uint32_t typeId, const void* source);

    mzVariantHandle handle() const noexcept { return handle_; }

protected:
    struct NoHandle {};
    explicit mzComVariantC(NoHandle) noexcept {}
    mzVariantHandle handle_ = nullptr;

    friend class mzComVariantArrayC;
    friend class mzComVariantRefC;
};

// A writable reference to one element of an array: a copy of the element, the array's handle
// and the index. Writing stores a copy of the source in the array and reads the element again.
class mzComVariantRefC : public mzComVariantC {
public:
    mzComVariantRefC(mzVariantArrayHandle array, int32_t index);
    mzComVariantRefC(const mzComVariantRefC& other);
    mzComVariantRefC& operator=(const mzComVariantC& value);
    mzComVariantRefC& operator=(const mzComVariantRefC& value) {
        return *this = static_cast<const mzComVariantC&>(value);
    }

private:
    void reread();

    mzVariantArrayHandle array_;
    int32_t index_;
};

class mzComVariantArrayC {
public:
    mzComVariantArrayC();
    // A copy of a null array is an empty array.
    mzComVariantArrayC(const mzComVariantArrayC& other);
    mzComVariantArrayC(mzComVariantArrayC&& other) noexcept : handle_(other.handle_) {
        other.handle_ = nullptr;
    }
    ~mzComVariantArrayC();
    mzComVariantArrayC& operator=(const mzComVariantArrayC& other);
    mzComVariantArrayC& operator=(mzComVariantArrayC&& other) noexcept;

    // 0 without a handle.
    int32_t count() const;
    // Callers fill the elements by index afterwards.
    void resize(int32_t count);
    void append(const mzComVariantC& value);
    void removeAt(int32_t index);
    void clear();
    mzComVariantRefC operator[](int32_t index);
    // A copy of element index.
    mzComVariantC at(int32_t index) const;

    mzVariantArrayHandle handle() const noexcept { return handle_; }

private:
    mzVariantArrayHandle handle_ = nullptr;
};
static_assert(sizeof(mzComVariantC) == sizeof(void*) && sizeof(mzComVariantArrayC) == sizeof(void*));
