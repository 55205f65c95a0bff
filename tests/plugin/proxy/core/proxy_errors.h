// What a proxy's public operation raised, as the tests compare it.
#pragma once

#include "plugin/proxy/core/prxFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace wq5test {

// The script error of a call, as "status number category text".
inline std::string ErrorText(const proxyExecuteComExceptionC& e) {
    mzComStringC category, text;
    int32_t number = 0;
    e.exception->getCategory(category);
    e.exception->getMessage(text);
    e.exception->getCode(number);
    return std::to_string(e.code) + " " + std::to_string(number) + " " + category.toUtf8() + " " +
           text.toUtf8();
}

// The error of the call, as ErrorText gives it; "none" when it returned.
template <class Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const proxyExecuteComExceptionC& e) {
        return ErrorText(e);
    }
    return "none";
}

} // namespace wq5test
