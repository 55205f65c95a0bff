/*
 * Checks the message format and the service's argument checks separately. The format tests encode
 * a message, drop its four-byte length and decode the rest, or feed the decoder hand-made bytes
 * that it must refuse. The service test skips the encoding and passes Request objects straight to
 * Serve, over a new store in a temporary folder. Together they separate what the decoder must
 * refuse from what only the service can judge, such as a well-formed value of the wrong kind.
 */
#include "platform/nxopen/pdm/protocol.h"
#include "platform/nxopen/pdm/service.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace nxopen::pdm {
namespace {

// A view into the frame, not a copy, so the frame must outlive it; a temporary frame lasts until
// the end of the full expression that uses it. The frame needs at least four bytes, or the size
// would wrap around.
platform::base::ByteView Body(const std::string& frame) {
    return {reinterpret_cast<const uint8_t*>(frame.data()) + 4, frame.size() - 4};
}

TEST(PdmProtocol, RequestsAndRepliesRoundTrip) {
    // The values cover a negative number, a text with a zero byte inside and an empty text. The
    // explicit length 3 matters: without it the string would end at the zero byte, as "a".
    const Request request{
        static_cast<uint16_t>(Op::kCreateItem),
        {Value::Text("100"), Value::Int(-5), Value::Text(std::string("a\0b", 3)), Value::Text("")}};
    const std::string frame = EncodeRequest(request);
    // Compares only the two low bytes of the length, least significant first, which is enough for
    // a payload below 65536 bytes.
    ASSERT_EQ(frame.size() - 4, uint32_t(uint8_t(frame[0])) | uint32_t(uint8_t(frame[1])) << 8);
    Request back;
    std::string error;
    ASSERT_TRUE(ReadRequest(Body(frame), &back, &error)) << error;
    EXPECT_EQ(back.op, request.op);
    ASSERT_EQ(back.values.size(), 4u);
    EXPECT_EQ(back.values[0].text, "100");
    EXPECT_FALSE(back.values[1].isText);
    EXPECT_EQ(back.values[1].number, -5);
    EXPECT_EQ(back.values[2].text, std::string("a\0b", 3));
    // An empty text must come back as a text, not as a number or a missing value.
    EXPECT_TRUE(back.values[3].isText);

    const Reply reply{-3, {Value::Int(7)}};
    Reply replyBack;
    ASSERT_TRUE(ReadReply(Body(EncodeReply(reply)), &replyBack, &error)) << error;
    EXPECT_EQ(replyBack.status, -3);
    EXPECT_EQ(replyBack.values[0].number, 7);
}

TEST(PdmProtocol, MalformedRequestsAreRefusedBeforeUse) {
    const std::string good = EncodeRequest({1, {Value::Text("abc"), Value::Int(1)}}).substr(4);
    // Builds the string byte by byte, since a literal converted to std::string would stop at its
    // first zero.
    const auto bytes = [](std::initializer_list<int> list) {
        std::string out;
        for (const int b : list)
            out.push_back(static_cast<char>(b));
        return out;
    };
    // Numbers are stored low byte first. In {1, 0, 1, 0, 0, 0, 2, 0xff, 0xff, 0xff, 0xff} the
    // operation is 1 (two bytes), the count is 1 (four bytes), kind 2 is a text, and its length
    // claims 4294967295 bytes where none follow.
    const std::string cases[] = {
        "",                                                   // no operation
        bytes({1, 0}),                                        // no count
        bytes({1, 0, 1, 0, 0}),                               // no count (3 of 4 bytes)
        bytes({1, 0, 1, 0, 0, 0}),                            // one value promised, none there
        bytes({1, 0, 0xff, 0xff, 0xff, 0xff, 1}),             // a count far beyond the bytes
        bytes({1, 0, 1, 0, 0, 0, 2, 0xff, 0xff, 0xff, 0xff}), // a text longer than the message
        bytes({1, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0}),             // an unknown kind
        bytes({1, 0, 1, 0, 0, 0, 1, 0, 0, 0}),                // an integer cut off
        good + "x",                                           // bytes after the values
        good.substr(0, good.size() - 1),                      // cut short
    };
    for (const std::string& c : cases) {
        // The 77 is a marker: a refused read must leave the caller's request as it was, which is
        // checked below.
        Request request{77, {}};
        std::string error;
        EXPECT_FALSE(ReadRequest({reinterpret_cast<const uint8_t*>(c.data()), c.size()}, &request, &error))
            << testing::PrintToString(c);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(request.op, 77);
    }
    // More values than a request may carry, each of them well formed.
    Request many{1, std::vector<Value>(kMaxValues + 1, Value::Int(0))};
    Request out;
    std::string error;
    // One value over the limit is enough for refusal, even though the bytes themselves are
    // complete.
    EXPECT_FALSE(ReadRequest(Body(EncodeRequest(many)), &out, &error));
}

TEST(PdmProtocol, TheServiceChecksEveryOperationsValues) {
    wq5test::TempDir dir;
    std::unique_ptr<Store> store;
    std::string error;
    ASSERT_EQ(Store::Open(dir.path(), &store, &error), Status::kOk) << error;
    // These cover operations outside the range at both ends, a surplus value, wrong kinds, a
    // missing value and integers too wide for 32 bits. Cut to 32 bits, 1 << 40 and -1 << 33 would
    // both become 0 and pass unnoticed.
    const Request refused[] = {
        {0, {}},
        {static_cast<uint16_t>(Op::kLast) + 1, {}},
        {static_cast<uint16_t>(Op::kPing), {Value::Int(1)}},
        {static_cast<uint16_t>(Op::kFindItem), {Value::Int(1)}},
        {static_cast<uint16_t>(Op::kFindItem), {}},
        {static_cast<uint16_t>(Op::kFolderContents), {Value::Text("1")}},
        {static_cast<uint16_t>(Op::kInvokeSiteFunction), {Value::Int(int64_t(1) << 40), Value::Text("")}},
        {static_cast<uint16_t>(Op::kAddDataset),
         {Value::Text("1"), Value::Text("A"), Value::Text("t"), Value::Text("n"), Value::Text(""),
          Value::Int(-1LL << 33)}},
    };
    for (const Request& request : refused) {
        const Reply reply = Serve(*store, request);
        EXPECT_EQ(reply.status, kBadRequest) << request.op;
        ASSERT_EQ(reply.values.size(), 1u);
        EXPECT_TRUE(reply.values[0].isText);
    }
    // A name that does not decode is answered with the reason.
    const Reply bad = Serve(*store, {static_cast<uint16_t>(Op::kFindDataset), {Value::Text("@DB/1")}});
    EXPECT_EQ(bad.status, static_cast<int32_t>(Status::kInvalid));
    EXPECT_EQ(bad.values[0].text, NameErrorText(NameError::kBadFields));
    // This name decodes, so the lookup reaches the store, which holds no items.
    const Reply missing = Serve(*store, {static_cast<uint16_t>(Op::kFindDataset), {Value::Text("@DB/1/A")}});
    EXPECT_EQ(missing.status, static_cast<int32_t>(Status::kNotFound));
    EXPECT_EQ(missing.values[0].text, "no item 1");
}

} // namespace
} // namespace nxopen::pdm
