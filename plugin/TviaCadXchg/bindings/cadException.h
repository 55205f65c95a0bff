// The exception of the proxy layer, thrown by value: it reaches a calling script with its own code,
// category and text.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"

#include <cstdint>

class cadExceptionC {
public:
    cadExceptionC(int32_t code, const mzComStringC& category, const mzComStringC& text);
    // Code -1.
    cadExceptionC(const mzComStringC& category, const mzComStringC& text);
    // Code -1, category "Proxies".
    explicit cadExceptionC(const mzComStringC& text);
    cadExceptionC(const cadExceptionC& other);
    cadExceptionC& operator=(const cadExceptionC& other);
    virtual ~cadExceptionC();

    int32_t getCode() const { return code_; }
    const mzComStringC& getCategory() const { return category_; }
    const mzComStringC& getText() const { return text_; }

private:
    int32_t code_;
    mzComStringC category_;
    mzComStringC text_;
};
