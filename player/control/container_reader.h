// The reader of "wq5!" object containers as their bytes arrive: the 40-byte header, then the body
// (zlib or stored) unpacked block by block and walked as far as it has arrived: the preview
// pictures, the object data, the texture list with its embedded images, embedded pictures and the
// trailing records. Every offset, count and size is checked against the body before use; the body
// buffer grows with what was unpacked and never beyond the size the body announces or the cap.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace player {

inline constexpr size_t kContainerHeaderSize = 40;
inline constexpr size_t kContainerBodyHeaderSize = 40;
// The largest body a container may announce.
inline constexpr uint32_t kContainerBodyCap = 512u << 20;
// Texture list entries.
inline constexpr uint16_t kTextureExternal = 0x8000;
inline constexpr uint32_t kTextureShared = 0x80000000u;

// What the reader found, in the order of the body.
class ContainerEvents {
public:
    virtual ~ContainerEvents() = default;
    virtual void SaveTime(const FILETIME& time) {}
    // The first preview picture; whether the reader waits after it (the second picture never waits).
    virtual bool PreviewPicture(std::span<const BYTE> picture, bool secondFollows) { return false; }
    // While the reader waits after the preview: whether it may go on now.
    virtual bool MayGoOn() { return true; }
    // The object data so far, each time more of it arrived; complete once.
    virtual void ObjectData(std::span<const BYTE> body, size_t objectEnd, bool complete) {}
    // A texture list entry loaded by name, and the texture indexes of the later entries sharing it.
    virtual void ExternalTexture(uint16_t textureIndex, const std::string& name, uint32_t options,
                                 const std::vector<uint16_t>& sharers) {}
    virtual void EmbeddedTexture(uint16_t textureIndex, const std::string& name, std::span<const BYTE> image,
                                 const std::vector<uint16_t>& sharers) {}
    virtual void EmbeddedPicture(std::span<const BYTE> picture) {}
    // Any other record.
    virtual void Record(uint32_t type, std::span<const BYTE> payload) {}
    // The whole body is there.
    virtual void End() {}
};

class ContainerReader {
public:
    enum class State {
        Header = 0,
        BodyStart = 1,
        PreviewLength = 2,
        Preview = 3,
        Waiting = 5,
        ObjectData = 6,
        Records = 7,
        ExternalTextures = 8,
        EmbeddedTextures = 9,
        EmbeddedPicture = 10,
        Done = 11,
    };
    enum class Result {
        More,    // waiting for bytes (or for the go-on after the preview)
        Done,    // the whole body was read
        Damaged, // not a container, a failing zlib stream or a size that does not fit
    };

    explicit ContainerReader(ContainerEvents& events);
    ~ContainerReader();
    ContainerReader(const ContainerReader&) = delete;
    ContainerReader& operator=(const ContainerReader&) = delete;

    // Whether the first bytes (at least 4) can begin a container.
    static bool LooksLikeContainer(std::span<const BYTE> bytes);

    // The next bytes of the container (none: just advance, e.g. after the go-on).
    Result Feed(std::span<const BYTE> bytes);
    // Lets the reader leave the wait after its preview.
    void GoOn() { goOn_ = true; }
    State CurrentState() const { return state_; }
    bool Compressed() const { return compressed_; }
    bool Failed() const { return failed_; }
    // The header as it arrived (40 bytes once read).
    const std::vector<BYTE>& Header() const { return header_; }
    // The body as far as unpacked (its size is Unpacked()); taken by the caller at the end.
    std::vector<BYTE>& Body() { return body_; }
    size_t Unpacked() const { return unpacked_; }
    uint32_t BodySize() const { return bodySize_; }

private:
    // Unpacks into the body what it can take; left: the rest of bytes (empty once the body is whole).
    bool Unpack(std::span<const BYTE> bytes, std::span<const BYTE>* left);
    bool InflateWholeBody(std::span<const BYTE>* left);
    Result Advance();
    bool EnsureSpace(size_t needed);
    uint32_t U32At(size_t at) const;
    std::string TextureName(uint16_t textureIndex);
    bool ReadTextureList();
    Result Fail();

    ContainerEvents& events_;
    State state_ = State::Header;
    std::vector<BYTE> header_;
    uint32_t headerSkip_ = 0; // header bytes beyond the first 40
    bool compressed_ = false;
    bool failed_ = false;
    bool goOn_ = false;
    bool ended_ = false;
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
    bool streamEnded_ = false;
    // The compressed stream from its first byte, while the Feed that began it runs (it lies in
    // that call's bytes): once the body's size is known it is inflated in one pass if it is whole.
    std::span<const BYTE> streamStart_;
    std::vector<BYTE> pendingInput_; // input held back until the body's size is known
    std::vector<BYTE> body_;
    size_t unpacked_ = 0;
    uint32_t bodySize_ = 0;
    uint32_t previewOffset_ = 0, previewSize_ = 0, objectOffset_ = 0, objectSize_ = 0, recordOffset_ = 0;
    size_t pictureAt_ = 0, pictureSize_ = 0;
    bool secondPicture_ = false;
    size_t lastObjectBytes_ = 0;
    bool objectComplete_ = false;
    size_t recordAt_ = 0; // the record being read
    struct TextureEntry {
        uint16_t textureIndex;
        uint32_t word;
        int32_t sharedWith; // the entry whose texture this one takes, or -1
    };
    std::vector<TextureEntry> textures_;
    std::vector<std::vector<uint16_t>> sharers_;   // by entry: the texture indexes sharing it
    std::vector<std::pair<size_t, size_t>> names_; // the texture names: offset and length
    bool namesFound_ = false;
    size_t textureEntry_ = 0;  // the entry of the embedded image being read
    size_t textureDataAt_ = 0; // where that image starts
    size_t textureRecordEnd_ = 0;
};

} // namespace player
