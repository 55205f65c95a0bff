/*
 * Turns the bytes of a P3D file into a readable listing: the header, each chunk with its checksum
 * state, the records of sound chunks, then where reading stopped and a summary. DumpP3DFile drives
 * the file reader and hands the records of a chunk to Records, which calls RecordDetails to pick a
 * printer by record type. They all write to one Out, which either passes text on to a sink in
 * pieces or keeps it for the result. Records opens a line and leaves it unfinished; the detail
 * code must end it, on failure too, or the next record would run on in the same line.
 */
#include "formats/p3d/p3d_dump.h"

#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "formats/p3d/p3d_statistics.h"
#include "platform/gdiplus/types.h"
#include "platform/win32/guid.h"
#include "platform/win32/time.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Text goes to the sink in pieces of about kSpillBytes when there is one, so that a file of
// millions of records never makes the listing whole in memory.
constexpr size_t kSpillBytes = size_t{64} << 10;

// Only the string_view overload checks the spill threshold. Numbers, Hex and Quoted just append
// and wait for the next piece of plain text, so a piece may grow somewhat past kSpillBytes.
// Without a sink nothing is spilled and text_ grows to the full listing.
class Out {
public:
    // A null pointer and an empty sink both count as no sink. The pointer is kept, so the sink
    // object must outlive this one.
    explicit Out(const P3DDumpSink* sink = nullptr) : sink_(sink && *sink ? sink : nullptr) {}
    Out& operator<<(std::string_view text) {
        text_ += text;
        // Tested after appending, so a piece sent from here has at least 65536 bytes and may end
        // in the middle of a line.
        if (sink_ && text_.size() >= kSpillBytes) Spill();
        return *this;
    }
    void Spill() {
        if (!sink_ || text_.empty()) return;
        (*sink_)(text_);
        // Emptied after the sink has had the piece, so that no text is delivered twice.
        text_.clear();
    }
    Out& operator<<(uint64_t value) {
        text_ += std::to_string(value);
        return *this;
    }
    // Without this overload a DWORD would convert equally well to uint64_t, int or float, and the
    // call would be ambiguous.
    Out& operator<<(DWORD value) { return *this << static_cast<uint64_t>(value); }
    Out& operator<<(int value) {
        text_ += std::to_string(value);
        return *this;
    }
    Out& operator<<(float value) {
        char buffer[32];
        // Gives the shortest text that reads back as the same float, whatever the locale: 0.1f
        // prints as 0.1. No terminating zero is written, hence the append up to result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
        return *this;
    }
    // Pads to eight digits, so 255 becomes 0x000000FF; with the terminating zero that takes 11 of
    // the 16 bytes.
    Out& Hex(DWORD value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%08X", value);
        text_ += buffer;
        return *this;
    }
    // Control characters, quotes, backslashes and 0x7F become \xNN, so a name from the file cannot
    // break the line or end its quotes early: a\b is listed as a\x5Cb. Bytes from 0x80 up pass
    // through unchanged.
    Out& Quoted(std::string_view text) {
        text_ += '"';
        for (char ch : text) {
            // Where char is signed, a byte such as 0xE9 would otherwise be negative, pass the test
            // for control characters and be escaped.
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 || ch == '"' || ch == '\\' || byte == 0x7F) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
                text_ += buffer;
            } else {
                text_ += ch;
            }
        }
        text_ += '"';
        return *this;
    }
    // Flushes the rest first. With a sink the returned string is therefore empty, as the sink has
    // had everything; without one it is the complete listing. Callers move the string out, so this
    // is the last use of the object.
    std::string& Text() {
        Spill();
        return text_;
    }

private:
    const P3DDumpSink* sink_;
    std::string text_;
};

std::string Guid(const GUID& guid) {
    return platform::win32::GuidToString(guid);
}

const char* FormatName(const GUID& guid) {
    if (guid == kP3DFormatObjectConversion) return "object conversion";
    if (guid == kP3DFormatViewerSave) return "viewer save";
    return "not a system format";
}

const char* ImageKind(const GUID& format) {
    if (format == kP3DJpeg2000Format) return "JPEG-2000";
    if (format == Gdiplus::ImageFormatPNG) return "PNG";
    if (format == Gdiplus::ImageFormatJPEG) return "JPEG";
    if (format == Gdiplus::ImageFormatBMP || format == Gdiplus::ImageFormatMemoryBMP) return "BMP";
    if (format == Gdiplus::ImageFormatGIF) return "GIF";
    if (format == Gdiplus::ImageFormatTIFF) return "TIFF";
    return "image";
}

// A four-letter tag at the start of a block, when it is printable.
std::string Magic(P3DCursor bytes) {
    // Too few bytes or one unprintable character gives an empty text, which callers take as "no
    // tag". The cursor comes by value, so the caller's position stays put.
    if (bytes.Size() < 4) return "";
    std::string tag(reinterpret_cast<const char*>(bytes.Here()), 4);
    for (char ch : tag)
        if (ch < 0x20 || ch > 0x7E) return "";
    return tag;
}

void Time(Out& out, const P3DFileHeader& header) {
    out.Hex(header.timeHigh) << ":";
    out.Hex(header.timeLow);
    // FILETIME holds the low word first, the reverse of the order printed above. Both words at 0
    // would give 1601-01-01 00:00:00.
    const FILETIME file{header.timeLow, header.timeHigh};
    SYSTEMTIME t{};
    // A value the system cannot convert leaves just the two hex words on the line.
    if (FileTimeToSystemTime(&file, &t)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %04u-%02u-%02u %02u:%02u:%02u UTC", t.wYear, t.wMonth, t.wDay,
                      t.wHour, t.wMinute, t.wSecond);
        out << buffer;
    }
    out << "\n";
}

// Runs before the header is checked, so a file that is then refused still shows its fields. A
// wrong signature is only reported here and stops nothing.
void Header(Out& out, const P3DFileHeader& header) {
    BYTE signature[kP3DSignatureSize];
    GetP3DSignature(signature);
    out << "header\n";
    out << "  signature  "
        << (std::memcmp(signature, header.signature, kP3DSignatureSize) == 0 ? "ok" : "wrong") << "\n";
    out << "  version    " << header.version << "\n";
    out << "  word       " << header.word << "\n";
    out << "  time       ";
    Time(out, header);
    out << "  format     " << Guid(header.formatGuid) << " " << FormatName(header.formatGuid) << "\n";
    out << "  file       " << Guid(header.fileGuid) << "\n";
}

void Mesh(Out& out, const P3DRecord& record) {
    P3DMeshRecord mesh;
    // Three record types share this printer, so the parser needs the type to choose the layout. On
    // failure the line is ended here because RecordDetails returns straight after the call.
    if (!ParseP3DMeshRecord(record.type, record.payload, &mesh)) {
        out << ": does not read\n";
        return;
    }
    out << ": geometry " << mesh.geometry.Size() << " bytes";
    const std::string magic = Magic(mesh.geometry);
    if (!magic.empty()) out << " (" << magic << ")";
    out << ", " << mesh.instanceCount << " instances of " << mesh.instanceSize << " bytes\n";
    for (DWORD i = 0; i < mesh.instanceCount; ++i) {
        const P3DInstance instance = mesh.Instance(i);
        out << "      instance " << i << ": slot " << instance.objectSlot << ", material array "
            << instance.materialArray;
        // Only instances larger than the basic size carry a light set, so the field is left out
        // for the smaller layout.
        if (mesh.instanceSize > kP3DInstanceSize) out << ", light set " << instance.lightSet;
        // Elements 12 to 14 are the first three of the fourth row of a 4 x 4 matrix stored row by
        // row (3 * 4 = 12), which holds the translation.
        out << ", translation " << instance.world[12] << " " << instance.world[13] << " "
            << instance.world[14] << "\n";
    }
}

void Texture(Out& out, const P3DRecord& record) {
    P3DTextureRecord texture;
    if (!ParseP3DTextureRecord(record.type, record.payload, &texture)) {
        out << ": does not read\n";
        return;
    }
    out << ": name ";
    out.Quoted(texture.name);
    out << ", flags ";
    out.Hex(texture.flags);
    out << ", image " << texture.image.Size() << " bytes";
    // Starts zeroed, so the format is GUID_NULL unless the probe fills it in; kind and dimensions
    // are then left off and the size in bytes still stands.
    P3DTextureStatistics probe{};
    ProbeP3DTextureImage(texture.image.Here(), texture.image.Size(), &probe);
    if (probe.format != GUID_NULL)
        out << " (" << ImageKind(probe.format) << " " << probe.width << " x " << probe.height << ")";
    out << "\n";
}

// Adds to a line that ModelData has begun and will end, so no case writes a line break. Types
// without a case, and most data that do not parse, add nothing: type, model and size are on the
// line already.
void SubRecordDetails(Out& out, const P3DSubRecord& sub) {
    switch (sub.type) {
    case kP3DSubViewings32: {
        std::vector<P3DViewing32> viewings;
        if (ParseP3DViewings32(sub.data, &viewings)) out << ": " << viewings.size() << " viewings";
        break;
    }
    case kP3DSubViewings60: {
        std::vector<P3DViewing60> viewings;
        if (ParseP3DViewings60(sub.data, &viewings)) out << ": " << viewings.size() << " viewings";
        break;
    }
    case kP3DSubViewingNames: {
        std::vector<P3DViewingName> names;
        if (!ParseP3DViewingNames(sub.data, &names)) break;
        out << ":";
        for (const P3DViewingName& name : names) {
            out << " ";
            // Names stored without a language tag have an empty language, and the colon is dropped
            // with it.
            if (!name.language.empty()) out << name.language << ":";
            out.Quoted(name.name);
        }
        break;
    }
    case kP3DSubCurrentViewing: {
        P3DCurrentViewing viewing;
        if (ParseP3DCurrentViewing(sub.data, &viewing))
            out << ": eye " << viewing.eye[0] << " " << viewing.eye[1] << " " << viewing.eye[2] << ", target "
                << viewing.target[0] << " " << viewing.target[1] << " " << viewing.target[2] << ", angle "
                << viewing.fieldOfView << ", flag " << static_cast<int>(viewing.currentFlag);
        break;
    }
    case kP3DSubPartParams: {
        std::vector<P3DPartParams> items;
        ParseP3DPartParams(sub.data, &items);
        out << ": " << items.size() << " slots";
        break;
    }
    case kP3DSubBackground: {
        P3DBackgroundSubRecord background;
        if (!ParseP3DBackground(sub.data, &background)) break;
        out << ": " << background.textureNames.size() << " texture names";
        for (std::string_view name : background.textureNames) {
            out << " ";
            out.Quoted(name);
        }
        break;
    }
    case kP3DSubInformation: {
        P3DInformationText text;
        // The language tag is a field of fixed length, so its size is passed along instead of
        // relying on a terminating zero.
        if (ParseP3DInformationText(sub.data, &text))
            out << ": language " << std::string_view(text.language, kP3DLanguageTagSize) << ", value "
                << text.value;
        break;
    }
    case kP3DSubPointList: {
        DWORD magic = 0, count = 0;
        // Reading moves a cursor and `sub` is const, so a copy is read. The count is taken only
        // after the magic number matches.
        P3DCursor c = sub.data;
        if (c.U32(&magic) && magic == kP3DPointListMagic && c.U32(&count)) out << ": " << count << " points";
        break;
    }
    default:
        break;
    }
}

void ModelData(Out& out, const P3DRecord& record) {
    // Ends the record's own line first, since each sub-record gets a line of its own below it.
    out << "\n";
    P3DSubRecordReader reader(record.payload);
    P3DSubRecord sub;
    while (reader.Next(&sub)) {
        out << "      sub-record at " << sub.offset << ": " << sub.type;
        if (const char* name = P3DSubRecordTypeName(sub.type)) out << " " << name;
        out << ", model " << sub.model << ", " << sub.data.Size() << " bytes";
        SubRecordDetails(out, sub);
        out << "\n";
    }
    // The loop ends alike at the end of the payload and at damage; only this flag tells them
    // apart.
    if (reader.Damaged()) out << "      sub-records cut\n";
}

// Mesh, Texture and ModelData end their lines themselves, so their cases return. The other cases
// break to the shared line end at the bottom; a new case must do one or the other.
void RecordDetails(Out& out, const P3DRecord& record) {
    switch (record.type) {
    case RecLegacyMesh:
    case RecMeshV1:
    case RecMesh:
        Mesh(out, record);
        return;
    case RecTextureV1:
    case RecTexture:
        Texture(out, record);
        return;
    case RecModelData:
        ModelData(out, record);
        return;
    case RecMaterialArray: {
        P3DQpmaHeader qpma;
        if (ReadP3DQpmaHeader(record.payload, &qpma))
            out << ": QPMA " << qpma.entryCount << " entries, " << qpma.materialCount << " materials, "
                << qpma.stringCount << " strings";
        else
            out << ": not a QPMA block";
        break;
    }
    case RecAnimation: {
        P3DAnimationRecord animation;
        if (!ParseP3DAnimationRecord(record.payload, &animation)) {
            out << ": does not read";
            break;
        }
        out << ": model " << animation.model << ", " << animation.qpan.Size() << " bytes";
        P3DCursor c = animation.qpan;
        DWORD version = 0, length = 0, tracks = 0, clips = 0;
        // Magic does not move the cursor, so the four tag bytes are skipped here. Version and
        // length are read only to reach the two counts behind them, and a block that is too short
        // for all four loses the whole bracket.
        if (Magic(c) == "QPAN" && c.Skip(4) && c.U32(&version) && c.U32(&length) && c.U32(&tracks) &&
            c.U32(&clips))
            out << " (QPAN " << tracks << " tracks, " << clips << " clips)";
        break;
    }
    case RecLightSet: {
        std::vector<P3DLightSetEntry> entries;
        // The entries that were read are listed even when the parser reports failure, and "cut"
        // then marks the list as incomplete.
        const bool whole = ParseP3DLightSet(record.payload, &entries);
        out << ":";
        for (const P3DLightSetEntry& e : entries)
            out << " slot " << e.slot << " (" << e.light.Size() << " bytes)";
        if (!whole) out << " cut";
        break;
    }
    case RecLightSetList: {
        std::vector<P3DLightList> sets;
        const bool whole = ParseP3DLightSetList(record.payload, &sets);
        // Prints the size of each set in order: three sets holding 2, 0 and 4 lights give "3 sets
        // of 2 0 4 lights".
        out << ": " << sets.size() << " sets of";
        for (const P3DLightList& set : sets)
            out << " " << set.size();
        out << " lights";
        if (!whole) out << ", cut";
        break;
    }
    case RecLightBufferOptions: {
        P3DLightBufferOptionsRecord o;
        if (ParseP3DLightBufferOptions(record.payload, &o))
            out << ": word " << o.lightSetWord << ", on " << o.onWhat << ", resolution " << o.resolution
                << ", intensity " << o.intensity << ", ambient " << o.ambientIntensity << ", flags "
                << o.flags;
        else
            out << ": too short";
        break;
    }
    case RecValueList: {
        std::vector<DWORD> values;
        if (ParseP3DValueList(record.payload, &values))
            out << ": " << values.size() << " values";
        else
            out << ": not a list of values";
        break;
    }
    case RecFacePlanes: {
        std::vector<P3DFacePlaneEntry> entries;
        const bool whole = ParseP3DFacePlanes(record.payload, &entries);
        out << ":";
        for (const P3DFacePlaneEntry& e : entries)
            out << " slot " << e.objectSlot << " (" << e.items.size() << " planes)";
        if (!whole) out << " cut";
        break;
    }
    case RecMaterialEntries36: {
        P3DMaterialEntries36Record r;
        // The number of entries read stands beside the number the record declares, so a difference
        // shows, as in "3 of 5 entries".
        if (ParseP3DMaterialEntries36(record.payload, &r))
            out << ": " << r.entries.size() << " of " << r.declaredCount << " entries of " << r.entrySize
                << " bytes, material array " << r.materialArray;
        else
            out << ": too short";
        break;
    }
    case RecMaterialEntries76: {
        P3DMaterialEntries76Record r;
        if (ParseP3DMaterialEntries76(record.payload, &r))
            out << ": " << r.entries.size() << " of " << r.declaredCount << " entries of " << r.entrySize
                << " bytes, material array " << r.materialArray << ", value " << r.callerValue;
        else
            out << ": too short";
        break;
    }
    // A known type with no details to print; without its own case it would be listed as unknown.
    case RecDropOutData:
        break;
    default:
        out << ": unknown type";
        break;
    }
    out << "\n";
}

void Records(Out& out, P3DCursor bytes) {
    P3DRecordReader reader(bytes);
    P3DRecord record;
    while (reader.Next(&record)) {
        out << "    record at " << record.offset << ": " << record.type;
        if (const char* name = P3DRecordTypeName(record.type)) out << " " << name;
        out << ", " << record.payload.Size() << " bytes";
        RecordDetails(out, record);
    }
    if (reader.Damaged()) out << "    records cut\n";
}

} // namespace

// A null sink makes Out keep all the text, so the listing comes back in result.text.
P3DDumpResult DumpP3DFile(const BYTE* data, size_t size) {
    return DumpP3DFile(data, size, nullptr);
}

P3DDumpResult DumpP3DFile(const BYTE* data, size_t size, const P3DDumpSink& sink,
                          const P3DReadLimits& limits) {
    P3DDumpResult result;
    Out out(&sink);
    out << "size " << size << " bytes\n";
    P3DFileHeader header;
    // Without a complete header there is nothing to list, so the result carries only the size and
    // the refusal.
    if (!LoadP3DFileHeader(data, size, &header)) {
        out << "refused: " << P3DHeaderCheckText(P3DHeaderCheck::kTooShort) << "\n";
        result.refused = true;
        result.text = std::move(out.Text());
        return result;
    }
    Header(out, header);
    // Any format is listed: check against the file's own GUID, then say how the system sees it.
    const GUID* own[] = {&header.formatGuid, nullptr};
    P3DFileReader reader(data, size, limits);
    const P3DHeaderCheck check = reader.CheckHeader(own);
    if (check != P3DHeaderCheck::kOk) {
        out << "refused: " << P3DHeaderCheckText(check) << "\n";
        result.refused = true;
        result.text = std::move(out.Text());
        return result;
    }

    P3DChunkInfo info;
    P3DCursor records;
    size_t index = 0;
    while (reader.NextChunk(&info, &records)) {
        out << "chunk " << index++ << " at " << info.offset << ": "
            << (info.header.type == kP3DChunkCompressed ? "bzip2" : "stored") << ", unpacked "
            << info.header.unpackedSize << ", stored " << info.header.storedSize << ", crc ";
        out.Hex(info.header.crc) << " " << P3DChunkStateText(info.state);
        // The computed checksum is shown just for these two states, beside the stored one for
        // comparison.
        if (info.state == P3DChunkState::kCrcMismatch || info.state == P3DChunkState::kCut) {
            out << " (computed ";
            out.Hex(info.computedCrc) << ")";
        }
        out << "\n";
        // Records are listed only for sound chunks; for the others the chunk line is all that
        // appears, and the loop goes on as long as the reader finds chunks.
        if (info.state == P3DChunkState::kSound) Records(out, records);
    }
    // Read after the loop, because the stop position, the digest state and the chunk totals below
    // describe the finished walk.
    const P3DFileEnd& end = reader.End();
    out << "stop at " << end.stopOffset << ": " << P3DStopText(end.stop);
    // When a chunk of another type ended the walk, its type is shown in hex to identify it.
    if (end.stop == P3DStop::kOtherChunk) {
        out << " ";
        out.Hex(end.stopHeader.type);
    }
    out << "\n";
    out << "digest " << P3DDigestStateText(end.digest) << "\n";
    if (end.trailingBytes) out << "trailing " << end.trailingBytes << " bytes\n";
    result.whole = reader.IsWhole();
    out << "summary: " << reader.Chunks().size() << " chunks, " << reader.DamagedChunks() << " damaged, "
        << (result.whole ? "whole" : "damaged") << "\n";
    // With a sink this sends the last piece, usually shorter than kSpillBytes, and leaves
    // result.text empty. The early returns above do the same, so the sink gets the refusal text
    // too.
    result.text = std::move(out.Text());
    return result;
}
