#include "tests/support/zip_writer.h"

#include <zlib.h>

namespace wq5test {

namespace {

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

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
        const std::string stored = e.method == 8 ? RawDeflate(e.data) : e.data;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        const uint32_t storedSize = e.declaredStoredSize.value_or(static_cast<uint32_t>(stored.size()));
        Put32(out, 0x04034B50);
        Put16(out, 20);
        Put16(out, e.flags);
        Put16(out, e.method);
        Put16(out, 0x6000); // 12:00
        Put16(out, 0x5A21); // 2025-01-01
        Put32(out, crc);
        Put32(out, storedSize);
        Put32(out, size);
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, static_cast<uint32_t>(e.extra.size()));
        out += e.name;
        out += e.extra;
        out += stored;

        Put32(directory, 0x02014B50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, e.flags);
        Put16(directory, e.method);
        Put16(directory, 0x6000);
        Put16(directory, 0x5A21);
        Put32(directory, crc);
        Put32(directory, storedSize);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += e.name;
    }
    if (centralDirectory) {
        const uint32_t start = static_cast<uint32_t>(out.size());
        out += directory;
        Put32(out, 0x06054B50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<uint32_t>(entries_.size()));
        Put16(out, static_cast<uint32_t>(entries_.size()));
        Put32(out, static_cast<uint32_t>(directory.size()));
        Put32(out, start);
        Put16(out, 0);
    }
    return out;
}

} // namespace wq5test
