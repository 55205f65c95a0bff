// GIF through giflib's record-level interface, so that every frame's size is checked before its
// pixels are allocated.
//
// A still image that covers its logical screen stays 8bppIndexed with its palette (the
// transparent index has alpha 0). Animations and partial frames are composed into 32bppARGB
// frames of the logical screen, honouring each frame's disposal method, as a viewer shows them.
#include "platform/base/little_endian.h"
#include "platform/gdiplus/codecs.h"

#include "platform/gdiplus/pixels.h"

#include <gif_lib.h>

#include <algorithm>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// The source DecodeGif gives giflib as user data. pos must not pass size, because ReadBytes
// subtracts the two as unsigned values.
struct Reader {
    const BYTE* data;
    size_t size;
    size_t pos;
};

// giflib's input callback. Near the end it copies what is left and returns that smaller count,
// which giflib takes as a failed read. A negative n counts as 0.
int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(n, 0)), r->size - r->pos);
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
    return static_cast<int>(count);
}

// The defaults stand for an image without a graphic control extension; transparent = -1 matches no
// pixel, since indices are bytes.
struct Control {
    int disposal = 0;
    int delay = 0; // hundredths of a second
    int transparent = -1;
};

// One image as stored, placed in the logical screen's coordinates but free to reach past its
// edges. indices holds width * height bytes, top row first, without padding; rows that could not
// be read stay 0.
struct RawFrame {
    Control control;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<ARGB> palette;
    std::vector<BYTE> indices;
    bool complete = false;
};

// A null map gives an empty palette, which ReadAll treats as an unreadable frame.
std::vector<ARGB> PaletteOf(const ColorMapObject* map, int transparent) {
    std::vector<ARGB> palette;
    if (!map) return palette;
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType& c = map->Colors[i];
        palette.push_back(Color::MakeARGB(i == transparent ? 0 : 255, c.Red, c.Green, c.Blue));
    }
    return palette;
}

// Reads one frame's rows (interlaced ones in their pass order); false on a read error, keeping
// the rows read so far.
bool ReadRows(GifFileType* gif, RawFrame& f, bool interlaced) {
    // giflib hands rows out in file order; y only says where the next one is stored.
    auto row = [&](int y) {
        return DGifGetLine(gif, f.indices.data() + size_t(y) * f.width, f.width) == GIF_OK;
    };
    if (!interlaced) {
        for (int y = 0; y < f.height; ++y)
            if (!row(y)) return false;
        return true;
    }
    // With a height of 10 the file's rows land at 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < f.height; y += kStep[pass])
            if (!row(y)) return false;
    return true;
}

// Draws a frame over a canvas of screenW * screenH pixels, clipped to the screen. The transparent
// index leaves what earlier frames drew.
void Compose(const RawFrame& f, int screenW, int screenH, std::vector<ARGB>& canvas) {
    for (int y = 0; y < f.height; ++y) {
        const int cy = f.top + y;
        if (cy < 0 || cy >= screenH) continue;
        for (int x = 0; x < f.width; ++x) {
            const int cx = f.left + x;
            if (cx < 0 || cx >= screenW) continue;
            const BYTE index = f.indices[size_t(y) * f.width + x];
            if (index == f.control.transparent) continue;
            // An index past a short colour table becomes opaque black, as in a still image.
            canvas[size_t(cy) * screenW + cx] =
                index < f.palette.size() ? (f.palette[index] | 0xFF000000) : Color::Black;
        }
    }
}

// Disposal 2: the whole rectangle, clipped to the screen, goes back to fully transparent. A frame
// outside the screen gives an empty range.
void ClearRect(const RawFrame& f, int screenW, int screenH, std::vector<ARGB>& canvas) {
    for (int y = std::max(0, f.top); y < std::min(screenH, f.top + f.height); ++y)
        for (int x = std::max(0, f.left); x < std::min(screenW, f.left + f.width); ++x)
            canvas[size_t(y) * screenW + x] = 0;
}

// Collects frames until the trailer, an error or an unreadable frame. Damage after the first frame
// keeps what was read and still returns Ok, so Ok means frames is not empty. Exceeding the limits
// fails the whole decode instead.
Status ReadAll(GifFileType* gif, const DecodeLimits& limits, std::vector<RawFrame>* frames, int* loopCount,
               int* screenW, int* screenH) {
    *screenW = gif->SWidth;
    *screenH = gif->SHeight;
    Control pending;
    bool netscape = false;
    UINT64 pixels = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) break;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
            bool first = true;
            // ext[0] is the sub-block's length and its data starts at ext[1]; null ends the
            // extension. The length checks keep the reads below inside the sub-block.
            while (ext) {
                if (code == GRAPHICS_EXT_FUNC_CODE && first && ext[0] >= 4) {
                    // Bits 2 to 4 hold the disposal method and bit 0 the transparency flag: 0x09
                    // gives disposal 2 with a transparent index.
                    pending.disposal = (ext[1] >> 2) & 7;
                    pending.delay = platform::base::LoadU16(ext + 2);
                    pending.transparent = (ext[1] & 1) ? ext[4] : -1;
                } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
                    // The first sub-block names the application and a later one, starting with the
                    // byte 1, holds the loop count; netscape carries the match between them.
                    netscape = ext[0] >= 11 && std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0;
                } else if (code == APPLICATION_EXT_FUNC_CODE && netscape && ext[0] >= 3 && ext[1] == 1) {
                    *loopCount = platform::base::LoadU16(ext + 2);
                }
                first = false;
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return frames->empty() ? InvalidParameter : Ok;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) != GIF_OK) break;
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0) break;
        // A screen of zero size is replaced by the first frame's right and bottom edges; later
        // frames do not enlarge it.
        if (frames->empty() && (*screenW <= 0 || *screenH <= 0)) {
            *screenW = desc.Left + desc.Width;
            *screenH = desc.Top + desc.Height;
        }
        // A frame is charged for its own indices and for the screen-sized picture DecodeGif may
        // compose from it: 20x20 on a 100x100 screen adds 400 + 10000. The running sum also
        // catches many tiny frames on a large screen, and is checked before indices is allocated.
        const UINT64 screen = UINT64(std::max(*screenW, 1)) * UINT64(std::max(*screenH, 1));
        pixels += screen + UINT64(desc.Width) * UINT64(desc.Height);
        if (UINT(*screenW) > limits.maxDimension || UINT(*screenH) > limits.maxDimension ||
            pixels > limits.maxPixels)
            return OutOfMemory;
        RawFrame f;
        f.control = pending;
        // Reset so that an image without its own extension does not inherit these values.
        pending = Control{};
        f.left = desc.Left, f.top = desc.Top, f.width = desc.Width, f.height = desc.Height;
        f.palette = PaletteOf(desc.ColorMap ? desc.ColorMap : gif->SColorMap, f.control.transparent);
        f.indices.assign(size_t(f.width) * f.height, 0);
        // Without any colour table the indices have no colours: the frame is unreadable.
        if (f.palette.empty()) break;
        // A frame cut short is kept, but ends the reading.
        f.complete = ReadRows(gif, f, desc.Interlace);
        frames->push_back(std::move(f));
        if (!frames->back().complete) break;
    }
    return frames->empty() ? InvalidParameter : Ok;
}

} // namespace

Status DecodeGif(const BYTE* data, size_t size, const DecodeLimits& limits, Decoded* out) {
    Reader reader{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
    if (!gif) return InvalidParameter;
    std::vector<RawFrame> raw;
    int loopCount = -1, screenW = 0, screenH = 0;
    const Status status = ReadAll(gif, limits, &raw, &loopCount, &screenW, &screenH);
    // Closed before the status is examined, so both outcomes share the call; raw holds its own
    // palettes and pixels.
    DGifCloseFile(gif, &error);
    if (status != Ok) return status;
    if (screenW <= 0 || screenH <= 0) return InvalidParameter;

    const RawFrame& first = raw.front();
    if (raw.size() == 1 && first.left == 0 && first.top == 0 && first.width == screenW &&
        first.height == screenH) {
        Frame frame;
        if (!frame.Allocate(UINT(screenW), UINT(screenH), PixelFormat8bppIndexed)) return OutOfMemory;
        for (int y = 0; y < screenH; ++y)
            std::memcpy(frame.Row(UINT(y)), first.indices.data() + size_t(y) * screenW, size_t(screenW));
        frame.palette = first.palette;
        if (first.control.transparent >= 0) frame.paletteFlags = PaletteFlagsHasAlpha;
        // Indices past a short palette would read outside it.
        frame.palette.resize(256, Color::Black);
        out->frames.push_back(std::move(frame));
    } else {
        std::vector<ARGB> canvas(size_t(screenW) * screenH, 0), saved;
        for (size_t i = 0; i < raw.size(); ++i) {
            const RawFrame& f = raw[i];
            // Disposal 3 brings back what was there before the frame, so the copy precedes
            // Compose. If frame 1 draws a background and frame 2 a sprite with disposal 3, frame 3
            // goes over the background alone.
            if (f.control.disposal == 3) saved = canvas;
            Compose(f, screenW, screenH, canvas);
            Frame frame;
            if (!frame.Allocate(UINT(screenW), UINT(screenH), PixelFormat32bppARGB)) return OutOfMemory;
            for (int y = 0; y < screenH; ++y)
                EncodeRow(canvas.data() + size_t(y) * screenW, UINT(screenW), frame.Row(UINT(y)),
                          PixelFormat32bppARGB, 0);
            out->frames.push_back(std::move(frame));
            // Disposal follows the copy into frame, so it affects the next frame, not this one.
            // Other methods leave the canvas alone.
            if (f.control.disposal == 2) ClearRect(f, screenW, screenH, canvas);
            if (f.control.disposal == 3 && !saved.empty()) canvas.swap(saved);
        }
    }
    out->dimension = FrameDimensionTime;
    Property delays{PropertyTagFrameDelay, PropertyTagTypeLong, {}};
    for (const RawFrame& f : raw) {
        const DWORD d = static_cast<DWORD>(f.control.delay);
        // Little-endian, four bytes per frame: a delay of 10 becomes 10, 0, 0, 0.
        for (int k = 0; k < 4; ++k)
            delays.value.push_back(static_cast<BYTE>(d >> (8 * k)));
    }
    out->properties.push_back(std::move(delays));
    if (loopCount >= 0)
        out->properties.push_back(
            Property{PropertyTagLoopCount,
                     PropertyTagTypeShort,
                     {static_cast<BYTE>(loopCount), static_cast<BYTE>(loopCount >> 8)}});
    return Ok;
}

namespace {

struct Writer {
    std::vector<BYTE>* out;
};

int WriteBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* w = static_cast<Writer*>(gif->UserData);
    w->out->insert(w->out->end(), data, data + n);
    return n;
}

// A palette and indices for a non-indexed frame: its own colours when there are at most 255
// (one index is kept for transparency), else a 6x6x6 colour cube. Alpha below 128 is transparent.
void Quantise(const Frame& frame, std::vector<ARGB>* palette, std::vector<BYTE>* indices, int* transparent) {
    std::vector<ARGB> line(frame.width);
    // Kept sorted without duplicates, so a binary search in the second pass yields a colour's
    // index.
    std::vector<ARGB> colours;
    bool anyTransparent = false, fits = true;
    for (UINT y = 0; y < frame.height && fits; ++y) {
        DecodeRow(frame.Row(y), frame.format, frame.palette, 0, frame.width, line.data());
        for (ARGB c : line) {
            if ((c >> 24) < 128) {
                anyTransparent = true;
                continue;
            }
            const ARGB rgb = c | 0xFF000000;
            auto it = std::lower_bound(colours.begin(), colours.end(), rgb);
            if (it == colours.end() || *it != rgb) colours.insert(it, rgb);
            if (colours.size() > 255) fits = false;
        }
    }
    if (!fits) {
        colours.clear();
        // This nesting gives a cube colour the index r * 36 + g * 6 + b, which the mapping below
        // relies on.
        for (UINT r = 0; r < 6; ++r)
            for (UINT g = 0; g < 6; ++g)
                for (UINT b = 0; b < 6; ++b)
                    colours.push_back(Color::MakeARGB(255, BYTE(r * 51), BYTE(g * 51), BYTE(b * 51)));
    }
    *palette = colours;
    *transparent = -1;
    // Appended last so that the colours' indices stay valid; 255 colours plus this one still fit
    // in a byte.
    if (anyTransparent) {
        *transparent = static_cast<int>(palette->size());
        palette->push_back(0);
    }
    indices->resize(size_t(frame.width) * frame.height);
    for (UINT y = 0; y < frame.height; ++y) {
        DecodeRow(frame.Row(y), frame.format, frame.palette, 0, frame.width, line.data());
        for (UINT x = 0; x < frame.width; ++x) {
            const ARGB c = line[x];
            BYTE index;
            if ((c >> 24) < 128) {
                index = static_cast<BYTE>(*transparent);
            } else if (fits) {
                index = static_cast<BYTE>(std::lower_bound(colours.begin(), colours.end(), c | 0xFF000000) -
                                          colours.begin());
            } else {
                // Rounds to the nearest of six levels: 25 gives 0, 26 gives 1, 128 gives 3. Opaque
                // FF8000 gets 5 * 36 + 3 * 6 + 0 = 198.
                const auto level = [](UINT v) { return (v + 25) / 51; };
                index = static_cast<BYTE>(level((c >> 16) & 0xFF) * 36 + level((c >> 8) & 0xFF) * 6 +
                                          level(c & 0xFF));
            }
            (*indices)[size_t(y) * frame.width + x] = index;
        }
    }
}

} // namespace

// One frame: an indexed image keeps its palette and indices (alpha 0 entries make the first one
// the transparent index); others are quantised.
Status EncodeGif(const EncodeInput& in, std::vector<BYTE>* out) {
    const Frame& frame = *in.frame;
    // GIF stores both sizes in 16 bits.
    if (frame.width > 65535 || frame.height > 65535) return InvalidParameter;
    std::vector<ARGB> palette;
    std::vector<BYTE> indices;
    int transparent = -1;
    if (frame.format == PixelFormat8bppIndexed || frame.format == PixelFormat4bppIndexed ||
        frame.format == PixelFormat1bppIndexed) {
        palette = frame.palette;
        palette.resize(std::clamp<size_t>(palette.size(), 1, 256));
        for (size_t i = 0; i < palette.size() && transparent < 0; ++i)
            if ((palette[i] >> 24) == 0) transparent = static_cast<int>(i);
        Frame eight;
        if (!FrameAs(frame, PixelFormat8bppIndexed, &eight)) return OutOfMemory;
        indices.resize(size_t(frame.width) * frame.height);
        for (UINT y = 0; y < frame.height; ++y)
            std::memcpy(indices.data() + size_t(y) * frame.width, eight.Row(y), frame.width);
    } else {
        Quantise(frame, &palette, &indices, &transparent);
    }
    // GifMakeMapObject takes only power-of-two sizes: 5 colours give bits = 3 and a table of 8,
    // padded with black.
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    std::vector<GifColorType> colours(size_t{1} << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{BYTE((palette[i] >> 16) & 0xFF), BYTE((palette[i] >> 8) & 0xFF),
                                  BYTE(palette[i] & 0xFF)};
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    if (!map) return OutOfMemory;

    std::vector<BYTE> bytes;
    Writer writer{&bytes};
    int error = 0;
    GifFileType* gif = EGifOpen(&writer, WriteBytes, &error);
    bool ok = gif != nullptr;
    if (ok) {
        // Selects GIF89a, needed for the control extension; EGifPutScreenDesc writes the version,
        // so this comes first.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, int(frame.width), int(frame.height), bits, 0, map) == GIF_OK;
        if (ok && transparent >= 0) {
            // Only the transparency flag, no delay, then the index; it must precede the image it
            // applies to.
            const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(transparent)};
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, int(frame.width), int(frame.height), false, nullptr) == GIF_OK;
        for (UINT y = 0; ok && y < frame.height; ++y)
            ok = EGifPutLine(gif, indices.data() + size_t(y) * frame.width, int(frame.width)) == GIF_OK;
        // Closing writes the trailer, so its failure fails the encode; after an earlier error it
        // still releases gif.
        if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    }
    GifFreeMapObject(map);
    if (!ok) return GenericError;
    *out = std::move(bytes);
    return Ok;
}

} // namespace platform::gdiplus::detail
