// Streams over module resources: a name the module does not hold gives no stream.
#include "player/services/blob_stream.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceStream, MissingResourceGivesNoStream) {
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(player::OpenResourceStream(nullptr, "NO_SUCH_PICTURE", &stream), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(player::OpenResourceStream(nullptr, nullptr, &stream), E_INVALIDARG);
    EXPECT_EQ(player::OpenResourceStream(nullptr, "NO_SUCH_PICTURE", nullptr), E_POINTER);
}

} // namespace
