#include "player/control/container_reader.h"

#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace player {

namespace {
constexpr BYTE kMagic[4] = {'w', 'q', '5', '!'};
constexpr BYTE kBodyMagic[4] = {'W', 'Q', '5', '1'};
// A header may be longer than its 40 bytes; no sane one is this long.
constexpr uint32_t kHeaderSizeCap = 1u << 16;
constexpr size_t kFirstGrowth = 64 * 1024;

bool Fits(uint64_t offset, uint64_t size, uint64_t total) {
    return offset <= total && size <= total - offset;
}
} // namespace

struct ContainerReader::Inflater {
    z_stream stream{};
    bool started = false;
    ~Inflater() {
        if (started) inflateEnd(&stream);
    }
};

ContainerReader::ContainerReader(ContainerEvents& events) : events_(events) {}
ContainerReader::~ContainerReader() = default;

bool ContainerReader::LooksLikeContainer(std::span<const BYTE> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

uint32_t ContainerReader::U32At(size_t at) const {
    uint32_t v;
    std::memcpy(&v, body_.data() + at, 4);
    return v;
}

ContainerReader::Result ContainerReader::Fail() {
    failed_ = true;
    inflater_.reset();
    return Result::Damaged;
}

bool ContainerReader::EnsureSpace(size_t needed) {
    // Until the body header is read the body holds its 40 bytes; then it grows by doubling, never
    // beyond the announced size.
    const size_t limit = bodySize_ ? bodySize_ : kContainerBodyHeaderSize;
    if (needed > limit) needed = limit;
    if (body_.size() >= needed) return true;
    size_t size = std::max({needed, body_.size() * 2, std::min(limit, kFirstGrowth)});
    body_.resize(std::min(size, limit));
    return true;
}

bool ContainerReader::Unpack(std::span<const BYTE> bytes, std::span<const BYTE>* left) {
    const size_t limit = bodySize_ ? bodySize_ : kContainerBodyHeaderSize;
    if (!compressed_) {
        const size_t take = std::min(bytes.size(), limit - std::min(limit, unpacked_));
        if (take) {
            EnsureSpace(unpacked_ + take);
            std::memcpy(body_.data() + unpacked_, bytes.data(), take);
            unpacked_ += take;
        }
        *left = bodySize_ && unpacked_ >= bodySize_ ? std::span<const BYTE>() : bytes.subspan(take);
        return true;
    }
    if (!inflater_) {
        inflater_ = std::make_unique<Inflater>();
        if (inflateInit(&inflater_->stream) != Z_OK) return false;
        inflater_->started = true;
        streamStart_ = bytes;
    }
    if (bodySize_ && !streamEnded_ && !streamStart_.empty() && InflateWholeBody(left)) return true;
    z_stream& z = inflater_->stream;
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    while (!streamEnded_ && unpacked_ < limit) {
        EnsureSpace(std::min(limit, unpacked_ + std::max<size_t>(size_t{z.avail_in} * 4, 4096)));
        z.next_out = body_.data() + unpacked_;
        z.avail_out = static_cast<uInt>(std::min<size_t>(body_.size() - unpacked_, 1u << 30));
        const int rc = inflate(&z, Z_PARTIAL_FLUSH);
        unpacked_ = static_cast<size_t>(z.next_out - body_.data());
        if (rc == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (rc == Z_BUF_ERROR) {
            break; // nothing more to do with this input
        } else if (rc != Z_OK) {
            return false;
        } else if (z.avail_in == 0 && z.avail_out != 0) {
            break;
        }
    }
    // Input left while only the body's first 40 bytes fit waits for the body proper; bytes after
    // a whole body are not the container's.
    *left = bodySize_ && unpacked_ >= bodySize_ ? std::span<const BYTE>()
                                                : std::span<const BYTE>(z.next_in, z.avail_in);
    return true;
}

bool ContainerReader::InflateWholeBody(std::span<const BYTE>* left) {
    const std::span<const BYTE> stream = std::exchange(streamStart_, {});
    // Deflate yields at most 1032 bytes per byte: a size beyond that cannot come from this input,
    // and the room is only made for what the input can hold.
    if (bodySize_ <= unpacked_ || bodySize_ / 1032 > stream.size()) return false;
    // The one pass writes from the body's first byte: what the streaming inflate gave so far is
    // kept for the case that the stream turns out not to be whole.
    const std::vector<BYTE> given(body_.begin(), body_.begin() + static_cast<ptrdiff_t>(unpacked_));
    const size_t before = body_.size();
    body_.resize(bodySize_);
    size_t consumed = 0, written = 0;
    if (platform::inflate::InflateWhole(platform::base::ByteView(stream.data(), stream.size()),
                                        platform::inflate::Format::kZlib, body_.data(), bodySize_, &consumed,
                                        &written) != platform::inflate::Inflated::kEnd) {
        // A stream cut short, damaged or longer than the body: the streaming inflate goes on
        // from where it was and says what comes of it.
        body_.resize(before);
        std::copy(given.begin(), given.end(), body_.begin());
        return false;
    }
    unpacked_ = written;
    streamEnded_ = true;
    inflater_.reset();
    *left = unpacked_ >= bodySize_ ? std::span<const BYTE>() : stream.subspan(consumed);
    return true;
}

ContainerReader::Result ContainerReader::Feed(std::span<const BYTE> bytes) {
    if (failed_) return Result::Damaged;
    if (ended_) return Result::Done;
    if (state_ == State::Header) {
        const size_t take = std::min(bytes.size(), kContainerHeaderSize - header_.size());
        header_.insert(header_.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (header_.size() < kContainerHeaderSize) return Result::More;
        uint32_t zero, headerSize, flag;
        std::memcpy(&zero, header_.data() + 4, 4);
        std::memcpy(&headerSize, header_.data() + 8, 4);
        std::memcpy(&flag, header_.data() + 12, 4);
        if (std::memcmp(header_.data(), kMagic, 4) != 0 || zero != 0 || headerSize < kContainerHeaderSize ||
            headerSize > kHeaderSizeCap || flag > 1)
            return Fail();
        compressed_ = flag == 1;
        headerSkip_ = headerSize - static_cast<uint32_t>(kContainerHeaderSize);
        FILETIME time;
        std::memcpy(&time, header_.data() + 20, sizeof time);
        events_.SaveTime(time);
        state_ = State::BodyStart;
    }
    if (headerSkip_) {
        const size_t skip = std::min<size_t>(headerSkip_, bytes.size());
        headerSkip_ -= static_cast<uint32_t>(skip);
        bytes = bytes.subspan(skip);
    }
    // Bytes left over from the body's first 40 go first.
    std::vector<BYTE> input;
    if (!pendingInput_.empty()) {
        input.swap(pendingInput_);
        input.insert(input.end(), bytes.begin(), bytes.end());
        bytes = input;
    }
    const bool sizeKnown = bodySize_ != 0;
    // What the body could not take yet; it stays in the caller's bytes until Feed returns, so
    // it is copied only when it has to wait for the next call.
    std::span<const BYTE> left;
    if ((!bytes.empty() || compressed_) && !Unpack(bytes, &left)) return Fail();
    Result r = Advance();
    // Once the body header announced the size, what was held back goes in.
    if (r == Result::More && !sizeKnown && bodySize_) {
        const std::span<const BYTE> again = std::exchange(left, {});
        if (!Unpack(again, &left)) return Fail();
        r = Advance();
    }
    pendingInput_.assign(left.begin(), left.end());
    streamStart_ = {};
    return r;
}

std::string ContainerReader::TextureName(uint16_t textureIndex) {
    // The names follow the object name: object data + 50 + its 16-bit length at 38. They are found
    // once, so that a list of many textures costs its length, not its square.
    if (!namesFound_) {
        namesFound_ = true;
        const size_t objectEnd = size_t{objectOffset_} + objectSize_;
        if (objectSize_ < 50) return {};
        uint16_t nameLength;
        std::memcpy(&nameLength, body_.data() + objectOffset_ + 38, 2);
        for (size_t at = size_t{objectOffset_} + 50 + nameLength;
             at < objectEnd && names_.size() <= 0xFFFF;) {
            const BYTE* start = body_.data() + at;
            const void* nul = std::memchr(start, 0, objectEnd - at);
            if (!nul) break;
            const size_t length = static_cast<size_t>(static_cast<const BYTE*>(nul) - start);
            if (length == 0) break; // the empty name ends the list
            names_.emplace_back(at, length);
            at += length + 1;
        }
    }
    if (textureIndex >= names_.size()) return {};
    const auto [at, length] = names_[textureIndex];
    return std::string(reinterpret_cast<const char*>(body_.data() + at), length);
}

bool ContainerReader::ReadTextureList() {
    const uint32_t length = U32At(recordAt_ + 4);
    const size_t payload = recordAt_ + 8;
    uint16_t count;
    if (length < 2) return false;
    std::memcpy(&count, body_.data() + payload, 2);
    if (size_t{2} + size_t{6} * count > length) return false;
    textures_.clear();
    for (uint16_t i = 0; i < count; ++i) {
        TextureEntry e;
        const BYTE* p = body_.data() + payload + 2 + 6 * size_t{i};
        std::memcpy(&e.textureIndex, p, 2);
        std::memcpy(&e.word, p + 2, 4);
        e.sharedWith = -1;
        if (e.word & kTextureShared) {
            // Only an earlier entry can be shared; its own source is followed once.
            const uint32_t earlier = e.word & 0x7FFF;
            if (earlier >= i) return false;
            const TextureEntry& source = textures_[earlier];
            e.sharedWith = source.sharedWith >= 0 ? source.sharedWith : static_cast<int32_t>(earlier);
        }
        textures_.push_back(e);
    }
    // Who shares each entry's texture, found once for the whole list.
    sharers_.assign(textures_.size(), {});
    for (const TextureEntry& e : textures_)
        if (e.sharedWith >= 0) sharers_[static_cast<size_t>(e.sharedWith)].push_back(e.textureIndex & 0x7FFF);
    textureDataAt_ = payload + 2 + 6 * size_t{count};
    textureRecordEnd_ = payload + length;
    return true;
}

ContainerReader::Result ContainerReader::Advance() {
    for (;;) {
        switch (state_) {
        case State::Header:
            return Result::More;
        case State::BodyStart: {
            if (unpacked_ < kContainerBodyHeaderSize) {
                if (compressed_ && streamEnded_) return Fail();
                return Result::More;
            }
            if (std::memcmp(body_.data(), kBodyMagic, 4) != 0 || U32At(8) != 1) return Fail();
            bodySize_ = U32At(4);
            previewOffset_ = U32At(12);
            previewSize_ = U32At(16);
            objectOffset_ = U32At(20);
            objectSize_ = U32At(24);
            recordOffset_ = U32At(28);
            if (bodySize_ < kContainerBodyHeaderSize || bodySize_ > kContainerBodyCap) return Fail();
            if (objectOffset_ < kContainerBodyHeaderSize || !Fits(objectOffset_, objectSize_, bodySize_))
                return Fail();
            if (previewOffset_ && (previewOffset_ < kContainerBodyHeaderSize || previewSize_ < 4 ||
                                   !Fits(previewOffset_, previewSize_, bodySize_)))
                return Fail();
            if (recordOffset_ && (recordOffset_ < kContainerBodyHeaderSize || recordOffset_ > bodySize_))
                return Fail();
            state_ = previewOffset_ ? State::PreviewLength : State::ObjectData;
            continue;
        }
        case State::PreviewLength: {
            if (unpacked_ < size_t{previewOffset_} + 4) break;
            const uint32_t length = U32At(previewOffset_);
            if (length > previewSize_ - 4) return Fail();
            pictureAt_ = size_t{previewOffset_} + 4;
            pictureSize_ = length;
            state_ = State::Preview;
            continue;
        }
        case State::Preview: {
            if (unpacked_ < pictureAt_ + pictureSize_) break;
            secondPicture_ = pictureSize_ + 4 < previewSize_;
            const bool wait =
                events_.PreviewPicture({body_.data() + pictureAt_, pictureSize_}, secondPicture_);
            if (secondPicture_) {
                pictureAt_ += pictureSize_;
                pictureSize_ = previewSize_ - 4 - pictureSize_;
            }
            state_ = wait && !secondPicture_ ? State::Waiting : State::ObjectData;
            continue;
        }
        case State::Waiting:
            if (!goOn_ && !events_.MayGoOn()) return Result::More;
            goOn_ = false;
            state_ = State::ObjectData;
            continue;
        case State::ObjectData: {
            const size_t objectEnd = size_t{objectOffset_} + objectSize_;
            const size_t have = std::min(unpacked_, objectEnd);
            const bool complete = have >= objectEnd;
            if (!objectComplete_ && (have > lastObjectBytes_ || complete)) {
                lastObjectBytes_ = have;
                objectComplete_ = complete;
                events_.ObjectData({body_.data(), have}, objectEnd, complete);
            }
            if (!complete) break;
            if (!recordOffset_) {
                recordAt_ = bodySize_;
            } else {
                recordAt_ = recordOffset_;
            }
            state_ = State::Records;
            continue;
        }
        case State::Records: {
            if (bodySize_ - recordAt_ < 8) {
                state_ = State::Done;
                continue;
            }
            if (unpacked_ < recordAt_ + 8) break;
            const uint32_t type = U32At(recordAt_), length = U32At(recordAt_ + 4);
            if (type == 0 && length == 0) {
                state_ = State::Done; // the end record
                continue;
            }
            if (length > bodySize_ - recordAt_ - 8) return Fail();
            if (type == 256) {
                // The entry list first; the images follow as they arrive.
                if (unpacked_ < recordAt_ + 8 + std::min<size_t>(length, 2)) break;
                if (length >= 2) {
                    uint16_t count;
                    std::memcpy(&count, body_.data() + recordAt_ + 8, 2);
                    if (unpacked_ < recordAt_ + 8 + std::min<size_t>(length, 2 + 6 * size_t{count})) break;
                }
                if (!ReadTextureList()) return Fail();
                state_ = State::ExternalTextures;
                continue;
            }
            if (unpacked_ < recordAt_ + 8 + length) break;
            const std::span<const BYTE> payload(body_.data() + recordAt_ + 8, length);
            if (type == 257) {
                state_ = State::EmbeddedPicture;
                events_.EmbeddedPicture(payload);
            } else {
                events_.Record(type, payload);
            }
            recordAt_ += 8 + size_t{length};
            state_ = State::Records;
            continue;
        }
        case State::ExternalTextures: {
            for (size_t i = 0; i < textures_.size(); ++i) {
                const TextureEntry& e = textures_[i];
                if (!(e.textureIndex & kTextureExternal) || e.sharedWith >= 0) continue;
                const uint16_t index = e.textureIndex & 0x7FFF;
                events_.ExternalTexture(index, TextureName(index), e.word, sharers_[i]);
            }
            textureEntry_ = 0;
            state_ = State::EmbeddedTextures;
            continue;
        }
        case State::EmbeddedTextures: {
            while (textureEntry_ < textures_.size() &&
                   ((textures_[textureEntry_].textureIndex & kTextureExternal) ||
                    textures_[textureEntry_].sharedWith >= 0))
                ++textureEntry_;
            if (textureEntry_ == textures_.size()) {
                recordAt_ = textureRecordEnd_;
                state_ = State::Records;
                continue;
            }
            const TextureEntry& e = textures_[textureEntry_];
            if (e.word > textureRecordEnd_ - textureDataAt_) return Fail();
            if (unpacked_ < textureDataAt_ + e.word) break;
            const uint16_t index = e.textureIndex & 0x7FFF;
            events_.EmbeddedTexture(index, TextureName(index), {body_.data() + textureDataAt_, e.word},
                                    sharers_[textureEntry_]);
            textureDataAt_ += e.word;
            ++textureEntry_;
            continue;
        }
        case State::EmbeddedPicture:
            state_ = State::Records;
            continue;
        case State::Done:
            if (unpacked_ < bodySize_) break;
            inflater_.reset();
            ended_ = true;
            events_.End();
            return Result::Done;
        }
        // More bytes are needed: a stream that ended (or a stored body that stopped) before the
        // body is whole is damaged only once nothing more can come; the caller tells the end.
        if (compressed_ && streamEnded_ && unpacked_ < bodySize_) return Fail();
        return Result::More;
    }
}

} // namespace player
