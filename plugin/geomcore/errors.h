// The exception of the builders and of the helper library: one text, read back as the message.
// Builders make the text with formatErrorText or raise a text unchanged.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"

class errorC {
public:
    explicit errorC(const mzComStringC& message) : message_(message) {}
    const mzComStringC& getMessage() const { return message_; }

private:
    mzComStringC message_;
};
