/*
 * Turns requests and replies into framed bytes and reads them back. Both kinds share one value
 * list, written by PutValues and read by ReadValues, behind the operation or status that the outer
 * functions handle. The encoders add the frame length, while the readers expect it already
 * stripped. A reader fills a local result and hands it over only once the whole payload has
 * parsed, so a failure changes just the error text.
 */
#include "platform/nxopen/pdm/protocol.h"

#include "platform/base/byte_cursor.h"
#include "platform/base/little_endian.h"

namespace nxopen::pdm {

namespace {

using platform::base::AppendU16;
using platform::base::AppendU32;
using platform::base::AppendU64;
using platform::base::ByteCursor;
using platform::base::ByteView;

void PutValues(std::string* out, const std::vector<Value>& values) {
    AppendU32(*out, static_cast<uint32_t>(values.size()));
    for (const Value& value : values) {
        if (value.isText) {
            out->push_back(2);
            AppendU32(*out, static_cast<uint32_t>(value.text.size()));
            out->append(value.text);
        } else {
            out->push_back(1);
            AppendU64(*out, static_cast<uint64_t>(value.number));
        }
    }
}

// The length counts the body alone: a request without values has a body of 2 + 4 = 6 bytes and a
// frame of 10.
std::string Frame(std::string body) {
    std::string out;
    AppendU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

bool ReadValues(ByteCursor* cursor, size_t limit, std::vector<Value>* values, std::string* error) {
    uint32_t count = 0;
    if (!cursor->U32(&count)) return (*error = "no value count", false);
    // The limit is kMaxValues for a request. A reply passes kMaxFrame, so for payloads up to that
    // size the next check is the tighter one.
    if (count > limit) return (*error = "too many values", false);
    // Each value takes at least 9 bytes (an integer) or 5 (an empty text).
    if (count > cursor->Remaining() / 5) return (*error = "more values than the message holds", false);
    std::vector<Value> out;
    // The count is already bounded by the bytes present: with 20 left, a count of 5 has been
    // refused, so a short message cannot reserve a huge list.
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        if (!cursor->U8(&kind)) return (*error = "a value is cut off", false);
        if (kind == 1) {
            int64_t number = 0;
            if (!cursor->I64(&number)) return (*error = "an integer is cut off", false);
            out.push_back(Value::Int(number));
        } else if (kind == 2) {
            uint32_t length = 0;
            const uint8_t* bytes = nullptr;
            if (!cursor->U32(&length) || !cursor->Span(length, &bytes))
                return (*error = "a text is longer than the message", false);
            // Copied with its explicit length, so zero bytes in file contents survive and the
            // value does not depend on the payload's buffer.
            out.push_back(Value::Text(std::string(reinterpret_cast<const char*>(bytes), length)));
        } else {
            return (*error = "a value of an unknown kind", false);
        }
    }
    // The list must end the payload exactly; a count lower than the values sent fails here.
    if (!cursor->AtEnd()) return (*error = "bytes after the values", false);
    *values = std::move(out);
    return true;
}

} // namespace

std::string EncodeRequest(const Request& request) {
    std::string body;
    AppendU16(body, request.op);
    PutValues(&body, request.values);
    return Frame(std::move(body));
}

std::string EncodeReply(const Reply& reply) {
    std::string body;
    AppendU32(body, static_cast<uint32_t>(reply.status));
    PutValues(&body, reply.values);
    return Frame(std::move(body));
}

bool ReadRequest(ByteView payload, Request* request, std::string* error) {
    ByteCursor cursor(payload);
    Request out;
    // Any operation number passes; Serve answers the ones it does not know.
    if (!cursor.U16(&out.op)) return (*error = "no operation", false);
    if (!ReadValues(&cursor, kMaxValues, &out.values, error)) return false;
    *request = std::move(out);
    return true;
}

bool ReadReply(ByteView payload, Reply* reply, std::string* error) {
    ByteCursor cursor(payload);
    Reply out;
    if (!cursor.I32(&out.status)) return (*error = "no status", false);
    if (!ReadValues(&cursor, kMaxFrame, &out.values, error)) return false;
    *reply = std::move(out);
    return true;
}

} // namespace nxopen::pdm
