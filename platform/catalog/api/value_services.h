// The value services of the core module: variants, variant arrays, binary data and data streams.
//
// Like texts, values live in the services and are reached through opaque handles. Argument forms:
// a handle by value; `out`, the address of a null cell that the service fills; `cell`, the address
// of a handle cell. Every operation returns a status, 0 when it was carried out; the comment
// before each operation is its number.
#pragma once

#include "platform/catalog/api/dispatch.h"
#include "platform/catalog/api/string_service.h"

struct mzVariantObjectS;
using mzVariantHandle = mzVariantObjectS*;
struct mzVariantArrayObjectS;
using mzVariantArrayHandle = mzVariantArrayObjectS*;
struct mzBinaryObjectS;
using mzBinaryHandle = mzBinaryObjectS*;
struct mzDataStreamObjectS;
using mzDataStreamHandle = mzDataStreamObjectS*;

class mzComDataStreamC;
struct mzIComEngine;
// The client's engine accessor, through which a service reaches the component engine.
using mzComGetEngineF = mzStatus (*)(mzComPtrT<mzIComEngine>& engine);

// Value-kind codes of the variant service (operation 51).
enum mzVariantKindE : uint32_t {
    kVariantEmpty = 0,
    kVariantBool = 1,
    kVariantInt = 2,
    kVariantDouble = 3,
    kVariantString = 4,
    kVariantArray = 5,
    kVariantObject = 6,
    kVariantPointer = 7,
    kVariantInt64 = 8,
    kVariantNative = 9,
};

// A plain data type that a variant carries by value. The service registers it (operation 67) and
// writes its id into typeId.
struct mzComNativeTypeS {
    uint32_t typeId;
    uint32_t size;
    void (*name)(mzComStringC* out);
    // A new value: a copy of *source, or the default value for null.
    void* (*create)(const void* source);
    void (*copy)(const void* source, void* target);
    void (*destroy)(void* value);
    // Whether the stream is still good afterwards.
    bool (*read)(void* value, mzComDataStreamC* stream);
    bool (*write)(const void* value, mzComDataStreamC* stream);
};

struct mzIVariantService : mzIUnknown {
    MZ_INTERFACE_ID(mzIVariantService)
    /* 3 */ virtual mzStatus create(mzVariantHandle* out) = 0;
    /* 4 */ virtual mzStatus copy(mzVariantHandle source, mzVariantHandle* out) = 0;
    /* 5 */ virtual mzStatus fromBool(bool value, mzVariantHandle* out) = 0;
    /* 6 */ virtual mzStatus fromInt64(int64_t value, mzVariantHandle* out) = 0;
    /* 7 */ virtual mzStatus fromArray(const mzComVariantArrayC* array, mzVariantHandle* out) = 0;
    /* 8 */ virtual mzStatus fromDouble(const double* value, mzVariantHandle* out) = 0;
    /* 9 */ virtual mzStatus reserved9() = 0;
    /* 10 */ virtual mzStatus fromInt(const int32_t* value, mzVariantHandle* out) = 0;
    // The service keeps its own reference to the object.
    /* 11 */ virtual mzStatus fromObject(mzIUnknown* object, mzVariantHandle* out) = 0;
    /* 12 */ virtual mzStatus fromString(const mzComStringC* text, mzVariantHandle* out) = 0;
    /* 13 */ virtual mzStatus reserved13() = 0;
    /* 14 */ virtual mzStatus reserved14() = 0;
    /* 15 */ virtual mzStatus setBool(mzVariantHandle target, bool value) = 0;
    /* 16 */ virtual mzStatus setInt64(mzVariantHandle target, int64_t value) = 0;
    /* 17 */ virtual mzStatus assign(mzVariantHandle target, mzVariantHandle source) = 0;
    /* 18 */ virtual mzStatus setArray(mzVariantHandle target, const mzComVariantArrayC* array) = 0;
    /* 19 */ virtual mzStatus setDouble(mzVariantHandle target, double value) = 0;
    /* 20 */ virtual mzStatus setInt(mzVariantHandle target, int32_t value) = 0;
    /* 21 */ virtual mzStatus setString(mzVariantHandle target, const mzComStringC* text) = 0;
    /* 22 */ virtual mzStatus setObject(mzVariantHandle target, mzIUnknown* object) = 0;
    /* 23 */ virtual mzStatus reserved23() = 0;
    /* 24 */ virtual mzStatus reserved24() = 0;
    // Releases the value and sets the cell to null.
    /* 25 */ virtual mzStatus releaseValue(mzVariantHandle* cell) = 0;
    /* 26 */ virtual mzStatus clear(mzVariantHandle target) = 0;
    // 27 to 35: converting reads (1 for an empty variant, 2 when the value does not convert).
    /* 27 */ virtual mzStatus toBool(mzVariantHandle value, bool* result) = 0;
    /* 28 */ virtual mzStatus toInt(mzVariantHandle value, int32_t* result) = 0;
    /* 29 */ virtual mzStatus toDouble(mzVariantHandle value, double* result) = 0;
    /* 30 */ virtual mzStatus toString(mzVariantHandle value, mzComStringC* result) = 0;
    /* 31 */ virtual mzStatus toArray(mzVariantHandle value, mzComVariantArrayC* result) = 0;
    /* 32 */ virtual mzStatus toInt64(mzVariantHandle value, int64_t* result) = 0;
    /* 33 */ virtual mzStatus reserved33() = 0;
    /* 34 */ virtual mzStatus reserved34() = 0;
    /* 35 */ virtual mzStatus toUnknown(mzVariantHandle value, mzComPtrT<mzIUnknown>* result) = 0;
    // 36 to 44: reads of the held kind only (an int reads as a double too).
    /* 36 */ virtual mzStatus getBool(mzVariantHandle value, bool* result) = 0;
    /* 37 */ virtual mzStatus getInt(mzVariantHandle value, int32_t* result) = 0;
    /* 38 */ virtual mzStatus getDouble(mzVariantHandle value, double* result) = 0;
    /* 39 */ virtual mzStatus getString(mzVariantHandle value, mzComStringC* result) = 0;
    /* 40 */ virtual mzStatus getArray(mzVariantHandle value, mzComVariantArrayC* result) = 0;
    /* 41 */ virtual mzStatus getInt64(mzVariantHandle value, int64_t* result) = 0;
    /* 42 */ virtual mzStatus reserved42() = 0;
    /* 43 */ virtual mzStatus reserved43() = 0;
    /* 44 */ virtual mzStatus getObject(mzVariantHandle value, mzComPtrT<mzIUnknown>* result) = 0;
    // 45 to 50: tests; 45 a value is held, 50 it is an array.
    /* 45 */ virtual mzStatus isValid(mzVariantHandle value, bool* result) = 0;
    /* 46 */ virtual mzStatus isBool(mzVariantHandle value, bool* result) = 0;
    /* 47 */ virtual mzStatus isNumber(mzVariantHandle value, bool* result) = 0;
    /* 48 */ virtual mzStatus isString(mzVariantHandle value, bool* result) = 0;
    /* 49 */ virtual mzStatus isObject(mzVariantHandle value, bool* result) = 0;
    /* 50 */ virtual mzStatus isArray(mzVariantHandle value, bool* result) = 0;
    /* 51 */ virtual mzStatus kind(mzVariantHandle value, uint32_t* code) = 0;
    /* 52 */ virtual mzStatus isKind(mzVariantHandle value, uint32_t code, bool* result) = 0;
    // Flag 0 compares values of different kinds after conversion; 1 also wants equal kinds.
    /* 53 */ virtual mzStatus equals(mzVariantHandle value, mzVariantHandle other, int32_t flag,
                                     bool* result) = 0;
    /* 54 */ virtual mzStatus asText(mzVariantHandle value, mzComStringC* result) = 0;
    /* 55 */ virtual mzStatus asString(mzVariantHandle value, mzComStringC* result) = 0;
    /* 56 */ virtual mzStatus reserved56() = 0;
    // 57, 58: the kind's name and the value as text, for reports ("" for an empty variant).
    /* 57 */ virtual mzStatus typeName(mzVariantHandle value, mzComStringC* result) = 0;
    /* 58 */ virtual mzStatus valueText(mzVariantHandle value, mzComStringC* result) = 0;
    /* 59 */ virtual mzStatus reserved59() = 0;
    /* 60 */ virtual mzStatus reserved60() = 0;
    /* 61 */ virtual mzStatus reserved61() = 0;
    /* 62 */ virtual mzStatus holdsNative(mzVariantHandle value, uint32_t typeId, mzComGetEngineF engine,
                                          bool* result) = 0;
    /* 63 */ virtual mzStatus isNative(mzVariantHandle value, bool* result) = 0;
    // Copies the native value into *target.
    /* 64 */ virtual mzStatus toNative(mzVariantHandle value, uint32_t typeId, mzComGetEngineF engine,
                                       void* target) = 0;
    // The address of the held native value.
    /* 65 */ virtual mzStatus nativeAddress(mzVariantHandle value, uint32_t typeId, mzComGetEngineF engine,
                                            void** address) = 0;
    /* 66 */ virtual mzStatus setNative(mzVariantHandle target, uint32_t typeId, mzComGetEngineF engine,
                                        const void* source) = 0;
    /* 67 */ virtual mzStatus registerNativeType(mzComGetEngineF engine, mzComNativeTypeS* descriptor) = 0;
    // The descriptor registered under the id.
    /* 68 */ virtual mzStatus nativeType(uint32_t typeId, mzComNativeTypeS** descriptor) = 0;
    /* 69 */ virtual mzStatus reserved69() = 0;
    /* 70 */ virtual mzStatus reserved70() = 0;
    /* 71 */ virtual mzStatus reserved71() = 0;
    /* 72 */ virtual mzStatus fromPointer(const uintptr_t* value, mzVariantHandle* out) = 0;
    /* 73 */ virtual mzStatus setPointer(mzVariantHandle target, uintptr_t value) = 0;
    /* 74 */ virtual mzStatus toPointer(mzVariantHandle value, uintptr_t* result) = 0;
    /* 75 */ virtual mzStatus getPointer(mzVariantHandle value, uintptr_t* result) = 0;

protected:
    ~mzIVariantService() = default;
};

struct mzIVariantArrayService : mzIUnknown {
    MZ_INTERFACE_ID(mzIVariantArrayService)
    /* 3 */ virtual mzStatus create(mzVariantArrayHandle* out) = 0;
    /* 4 */ virtual mzStatus copy(mzVariantArrayHandle source, mzVariantArrayHandle* out) = 0;
    /* 5 */ virtual mzStatus releaseArray(mzVariantArrayHandle* cell) = 0;
    /* 6 */ virtual mzStatus assign(mzVariantArrayHandle target, mzVariantArrayHandle source) = 0;
    // New elements are empty.
    /* 7 */ virtual mzStatus resize(mzVariantArrayHandle array, int32_t count) = 0;
    // A copy of element index into a new variant.
    /* 8 */ virtual mzStatus at(mzVariantArrayHandle array, int32_t index, mzVariantHandle* out) = 0;
    // Stores a copy of the variant as element index.
    /* 9 */ virtual mzStatus setAt(mzVariantArrayHandle array, int32_t index, mzVariantHandle value) = 0;
    /* 10 */ virtual mzStatus count(mzVariantArrayHandle array, int32_t* result) = 0;
    /* 11 */ virtual mzStatus append(mzVariantArrayHandle array, const mzComVariantC* value) = 0;
    /* 12 */ virtual mzStatus reserve(mzVariantArrayHandle array, uintptr_t capacity) = 0;
    /* 13 */ virtual mzStatus reserved13() = 0;
    /* 14 */ virtual mzStatus reserved14() = 0;
    /* 15 */ virtual mzStatus reserved15() = 0;
    // A new array of count elements from position.
    /* 16 */ virtual mzStatus slice(mzVariantArrayHandle array, int32_t position, int32_t count,
                                    mzVariantArrayHandle* out) = 0;
    /* 17 */ virtual mzStatus clear(mzVariantArrayHandle array) = 0;
    /* 18 */ virtual mzStatus swap(mzVariantArrayHandle array, int32_t first, int32_t second) = 0;
    /* 19 */ virtual mzStatus removeAt(mzVariantArrayHandle array, int32_t index) = 0;

protected:
    ~mzIVariantArrayService() = default;
};

struct mzIBinaryService : mzIUnknown {
    MZ_INTERFACE_ID(mzIBinaryService)
    /* 3 */ virtual mzStatus create(mzBinaryHandle* out) = 0;
    /* 4 */ virtual mzStatus copy(mzBinaryHandle source, mzBinaryHandle* out) = 0;
    /* 5 */ virtual mzStatus fromBytes(const void* bytes, uint32_t count, mzBinaryHandle* out) = 0;
    /* 6 */ virtual mzStatus releaseBlock(mzBinaryHandle* cell) = 0;
    /* 7 */ virtual mzStatus size(mzBinaryHandle block, uint32_t* count) = 0;
    /* 8 */ virtual mzStatus setData(mzBinaryHandle block, const void* bytes, uint32_t count) = 0;
    // The address of the bytes, valid until the block changes.
    /* 9 */ virtual mzStatus data(mzBinaryHandle block, const void** bytes) = 0;
    /* 10 */ virtual mzStatus reserved10() = 0;
    /* 11 */ virtual mzStatus reserved11() = 0;
    /* 12 */ virtual mzStatus assign(mzBinaryHandle target, mzBinaryHandle source) = 0;

protected:
    ~mzIBinaryService() = default;
};

// A data stream: values written one after the other and read back in the same order. A read
// past the end, or of a value of another form, makes the stream bad.
struct mzIDataStreamService : mzIUnknown {
    MZ_INTERFACE_ID(mzIDataStreamService)
    /* 3 */ virtual mzStatus create(mzDataStreamHandle* out) = 0;
    /* 4 */ virtual mzStatus copy(mzDataStreamHandle source, mzDataStreamHandle* out) = 0;
    /* 5 */ virtual mzStatus releaseStream(mzDataStreamHandle* cell) = 0;
    // A stream that reads this stream's bytes from their start.
    /* 6 */ virtual mzStatus reader(mzDataStreamHandle stream, mzDataStreamHandle* out) = 0;
    /* 7 */ virtual mzStatus readString(mzDataStreamHandle stream, mzStringHandle text) = 0;
    /* 8 */ virtual mzStatus writeString(mzDataStreamHandle stream, mzStringHandle text) = 0;
    /* 9 */ virtual mzStatus readVariant(mzDataStreamHandle stream, mzVariantHandle value) = 0;
    /* 10 */ virtual mzStatus writeVariant(mzDataStreamHandle stream, mzVariantHandle value) = 0;
    /* 11 */ virtual mzStatus readBinary(mzDataStreamHandle stream, mzBinaryHandle block) = 0;
    /* 12 */ virtual mzStatus writeBinary(mzDataStreamHandle stream, mzBinaryHandle block) = 0;
    /* 13 */ virtual mzStatus readBool(mzDataStreamHandle stream, bool* value) = 0;
    /* 14 */ virtual mzStatus writeBool(mzDataStreamHandle stream, const bool* value) = 0;
    /* 15 */ virtual mzStatus readInt(mzDataStreamHandle stream, int32_t* value) = 0;
    /* 16 */ virtual mzStatus writeInt(mzDataStreamHandle stream, const int32_t* value) = 0;
    /* 17 */ virtual mzStatus readUInt(mzDataStreamHandle stream, uint32_t* value) = 0;
    /* 18 */ virtual mzStatus writeUInt(mzDataStreamHandle stream, const uint32_t* value) = 0;
    /* 19 */ virtual mzStatus readInt64(mzDataStreamHandle stream, int64_t* value) = 0;
    /* 20 */ virtual mzStatus writeInt64(mzDataStreamHandle stream, const int64_t* value) = 0;
    /* 21 */ virtual mzStatus readDouble(mzDataStreamHandle stream, double* value) = 0;
    /* 22 */ virtual mzStatus writeDouble(mzDataStreamHandle stream, const double* value) = 0;
    /* 23 */ virtual mzStatus isGood(mzDataStreamHandle stream, bool* result) = 0;
    /* 24 */ virtual mzStatus atEnd(mzDataStreamHandle stream, bool* result) = 0;
    /* 25 */ virtual mzStatus isWritable(mzDataStreamHandle stream, bool* result) = 0;

protected:
    ~mzIDataStreamService() = default;
};
