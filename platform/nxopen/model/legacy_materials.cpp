/*
 * Looks up one material's density in the bytes of a library already held in memory. LegacyDensity
 * checks the 24-byte header, then the bounds of the record array and the name table, and only then
 * walks the records, reading numbers through U32 and F64. Neither of those checks bounds itself,
 * so the size checks must stay ahead of the reads. Failures leave through Refuse, which stores the
 * reason only if the caller passed a place for it.
 */
#include "platform/nxopen/model/legacy_materials.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace nxopen::model {

namespace {

constexpr char kMagic[8] = {'N', 'X', 'M', 'A', 'T', 'D', 'A', 'T'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 24;
constexpr size_t kRecordBytes = 16;

// Shifts in the highest address first, so the bytes count as little-endian on any host: 01 02 00
// 00 gives 513. The caller must know that four bytes exist at this offset.
uint32_t U32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

double F64(std::string_view b, size_t at) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<uint8_t>(b[at + i]);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::optional<double> Refuse(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

} // namespace

std::optional<double> LegacyDensity(std::string_view bytes, std::string_view name, std::string* error) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Refuse(error, "no legacy material library");
    if (U32(bytes, 8) != kVersion) return Refuse(error, "legacy material library of an unknown version");
    const uint64_t count = U32(bytes, 12);
    const uint64_t tableOffset = U32(bytes, 16);
    const uint64_t tableSize = U32(bytes, 20);
    // The 32-bit fields were widened to 64 bits, so neither this product nor the sums below can
    // wrap.
    const uint64_t recordsEnd = kHeaderBytes + count * kRecordBytes;
    if (recordsEnd > bytes.size()) return Refuse(error, "more material records than the file holds");
    if (tableOffset < recordsEnd || tableOffset + tableSize > bytes.size())
        return Refuse(error, "the name table lies outside the file");
    const std::string_view table = bytes.substr(tableOffset, tableSize);

    std::optional<double> found;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderBytes + i * kRecordBytes;
        const uint64_t nameOffset = U32(bytes, at), nameLength = U32(bytes, at + 4);
        if (nameLength == 0 || nameLength > kLegacyNameMax || nameOffset + nameLength > table.size())
            return Refuse(error, "material record " + std::to_string(i) + " names no text of the table");
        const std::string_view recordName = table.substr(nameOffset, nameLength);
        for (char c : recordName)
            if (static_cast<unsigned char>(c) < 0x20)
                return Refuse(error, "material record " + std::to_string(i) + " has a control character");
        // The walk goes on after a match so that the later records are checked too; of two records
        // with the same name, the first supplies the density.
        if (found || recordName != name) continue;
        const double density = F64(bytes, at + 8);
        if (!std::isfinite(density) || density <= 0)
            return Refuse(error, "material '" + std::string(name) + "' has no positive density");
        found = density;
    }
    if (!found) return Refuse(error, "no material '" + std::string(name) + "' in the library");
    return found;
}

} // namespace nxopen::model
