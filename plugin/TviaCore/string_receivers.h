// The receivers to which the string service delivers a text in 8-bit or UTF-16 form. A conversion
// of mzComStringC makes one, hands its interface to the service and takes what it collected.
#pragma once

#include "platform/catalog/api/string_service.h"
#include "plugin/TviaCore/mzcombase.h"

#include <string>

class mzIByteReceiverImpl : public mzComBaseImplT<mzIByteReceiver> {
public:
    // Appends exactly count bytes (none for a count of 0 or less).
    mzStatus receive(const char* data, int32_t count) override;

    std::string text() const { return collected; }
    std::string collected;
};

class mzIWCharReceiverImpl : public mzComBaseImplT<mzIWCharReceiver> {
public:
    mzStatus receive(const char16_t* data, int32_t count) override;

    std::u16string text() const { return collected; }
    std::u16string collected;
};

static_assert(sizeof(void*) != 8 || sizeof(mzIByteReceiverImpl) == 64, "a receiver is 64 bytes");
