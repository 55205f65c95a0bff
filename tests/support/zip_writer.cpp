/*
 * Builds a ZIP archive in memory from the entries added, in their order. Finish makes one pass,
 * writing each local header with its data to the output while collecting the matching directory
 * record on the side, then appends the directory and its end record. Sizes an entry declares
 * replace the measured ones in both headers but never change the data written, so archives whose
 * headers disagree with their content can be made.
 */
#include "tests/support/zip_writer.h"

#include "tests/support/byte_writers.h"

#include <zlib.h>

namespace wq5test {

// Negative window bits leave out zlib's header and checksum, as ZIP's method 8 expects. The output
// is sized from deflateBound, so a single Z_FINISH call completes the stream.
std::string RawDeflate(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, data.size()) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

ZipWriter& ZipWriter::Add(ZipEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

ZipWriter& ZipWriter::Add(const std::string& name, const std::string& data, uint16_t method) {
    ZipEntry e;
    e.name = name;
    e.data = data;
    e.method = method;
    return Add(std::move(e));
}

std::string ZipWriter::Finish(bool centralDirectory) const {
    std::string out;
    std::string directory;
    for (const ZipEntry& e : entries_) {
        // Only method 8 is packed; under any other number the data goes in as it is.
        const std::string stored = e.method == 8 ? RawDeflate(e.data) : e.data;
        // The checksum is over the unpacked data, whatever the method.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // Taken before the header is written. After a first entry with a 5-byte name, 3 stored
        // bytes and no extra, the second starts at 30 + 5 + 3 = 38.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        const uint32_t storedSize = e.declaredStoredSize.value_or(static_cast<uint32_t>(stored.size()));
        PutU32(out, 0x04034B50);
        PutU16(out, 20);
        PutU16(out, e.flags);
        PutU16(out, e.method);
        PutU16(out, 0x6000); // 12:00
        // The year counts from 1980 in the top seven bits: 45 << 9 | 1 << 5 | 1 is 0x5A21. A fixed
        // stamp keeps the output the same from run to run.
        PutU16(out, 0x5A21); // 2025-01-01
        PutU32(out, crc);
        PutU32(out, storedSize);
        PutU32(out, size);
        PutU16(out, static_cast<uint32_t>(e.name.size()));
        PutU16(out, static_cast<uint32_t>(e.extra.size()));
        out += e.name;
        out += e.extra;
        out += stored;

        PutU32(directory, 0x02014B50);
        PutU16(directory, 20);
        PutU16(directory, 20);
        PutU16(directory, e.flags);
        PutU16(directory, e.method);
        PutU16(directory, 0x6000);
        PutU16(directory, 0x5A21);
        PutU32(directory, crc);
        PutU32(directory, storedSize);
        PutU32(directory, size);
        PutU16(directory, static_cast<uint32_t>(e.name.size()));
        // The extra length is 0 here: e.extra goes into the local header alone.
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU32(directory, 0);
        PutU32(directory, offset);
        directory += e.name;
    }
    if (centralDirectory) {
        // Must be read before the directory is appended, as the end record points to its first
        // byte.
        const uint32_t start = static_cast<uint32_t>(out.size());
        out += directory;
        PutU32(out, 0x06054B50);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, static_cast<uint32_t>(entries_.size()));
        PutU16(out, static_cast<uint32_t>(entries_.size()));
        PutU32(out, static_cast<uint32_t>(directory.size()));
        PutU32(out, start);
        PutU16(out, 0);
    }
    return out;
}

} // namespace wq5test
