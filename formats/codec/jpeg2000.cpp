/*
 * Encodes 24-bit BGR pixels to a raw JPEG 2000 code stream with OpenJPEG, reads the size from such
 * a stream's header, and decodes one to 32-bit BGRA. Encoding always runs a lossless pass; below
 * the lossless quality, the size of that result sets the byte budget for a second, lossy pass.
 * Decoding first parses the SIZ segment itself and checks it against limits, and only then hands
 * the data to OpenJPEG. OpenJPEG reads and writes through memory callbacks, and smart pointers
 * release its objects on every early return.
 */
#include "formats/codec/jpeg2000.h"

#include "platform/base/big_endian.h"

#include <openjpeg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

// Frees what EncodeJpeg2000Pixels handed out. Clearing the fields makes a second call on the same
// object do nothing, as delete[] accepts null.
void FreeImageBytes(ImageBytes& bytes) {
    delete[] bytes.data;
    bytes.data = nullptr;
    bytes.size = 0;
}

// ---------------------------------------------------------------------------------------------
// Pass options
namespace {

constexpr const char kCommonOptions[] = " prg=rlcp sop eph numrlvls=6 ";
// The layer fractions appear here as text and below as numbers; the two lists must stay equal.
constexpr const char kLosslessOptions[] = "mode=int rate=1.0 ilyrrates=0.16,0.34,0.51,0.68,0.85,1.0";
constexpr double kLosslessLayerRates[kJpeg2000LayerCount] = {0.16, 0.34, 0.51, 0.68, 0.85, 1.0};

// "%f" in the "C" locale, whatever the process locale is.
std::string FormatFixed6(double value) {
    // Room for any double in this form: the largest has 309 digits before the point, plus a sign,
    // the point and 6 decimals, so the result code needs no check.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// Failure gives NaN, which LayerRatio later refuses because a comparison with NaN is false.
double ParseNumber(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : std::nan("");
}

} // namespace

// EncodePass takes its settings from the reversible flag and the layer rates and does not parse
// the text. A change to the option strings therefore needs a matching change there.
Jpeg2000PassOptions Jpeg2000LosslessPassOptions() {
    Jpeg2000PassOptions options;
    options.text = std::string(kCommonOptions) + kLosslessOptions;
    options.reversible = true;
    options.rate = 1.0;
    std::copy(std::begin(kLosslessLayerRates), std::end(kLosslessLayerRates), options.layerRates);
    return options;
}

// The target is the lossless compression fraction scaled by quality. With 300000 bytes from the
// first pass, 600000 raw bytes and quality 0.5, r is 0.25. An empty raw size gives 0 instead of a
// division by zero.
Jpeg2000PassOptions Jpeg2000LossyPassOptions(size_t firstPassBytes, size_t rawBytes, float quality) {
    const double r = rawBytes == 0 ? 0.0
                                   : (static_cast<double>(firstPassBytes) / static_cast<double>(rawBytes)) *
                                         static_cast<double>(quality);
    Jpeg2000PassOptions options;
    options.reversible = false;
    const std::string rateText = FormatFixed6(r);
    // The number is read back from the rounded text, so the text and the numeric field agree to
    // the last digit.
    options.rate = ParseNumber(rateText);
    options.text = std::string(kCommonOptions) + "mode=real rate=" + rateText + " ilyrrates=";
    // Layers grow in equal steps up to the full budget: for r = 0.25 they are 0.041667, 0.083333,
    // 0.125000, 0.166667, 0.208333 and 0.250000. A tiny r can round the first one to zero, as
    // 0.000002 does, and EncodePass then fails.
    for (int k = 1; k <= kJpeg2000LayerCount; ++k) {
        const std::string layerText = FormatFixed6(k * r / kJpeg2000LayerCount);
        options.layerRates[k - 1] = ParseNumber(layerText);
        options.text += layerText;
        if (k < kJpeg2000LayerCount) options.text += ',';
    }
    return options;
}

// ---------------------------------------------------------------------------------------------
// OpenJPEG plumbing
namespace {

void IgnoreMessage(const char*, void*) {}

// Sends the codec's messages to an empty function, so failures are seen only through return
// values. Called before the codec does any work, so that setup messages are caught too.
void SilenceCodec(opj_codec_t* codec) {
    opj_set_info_handler(codec, IgnoreMessage, nullptr);
    opj_set_warning_handler(codec, IgnoreMessage, nullptr);
    opj_set_error_handler(codec, IgnoreMessage, nullptr);
}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;
// What a read callback returns to tell OpenJPEG that the stream has ended.
constexpr OPJ_SIZE_T kStreamFailed = static_cast<OPJ_SIZE_T>(-1);

// A growing output buffer behind an OpenJPEG write stream.
struct OutputBuffer {
    std::vector<BYTE> bytes;
    size_t position = 0;
};

// Writes at the current position, which need not be the end: after a seek back, existing bytes are
// overwritten in place and the buffer grows only for what reaches past its size.
OPJ_SIZE_T WriteOutput(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* out = static_cast<OutputBuffer*>(user);
    if (out->position + count > out->bytes.size()) out->bytes.resize(out->position + count);
    std::memcpy(out->bytes.data() + out->position, buffer, count);
    out->position += count;
    return count;
}

// Moves forwards or backwards relative to the position. Going back past the start fails with -1
// and moves nothing; going past the end fills the gap with zeros.
OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* user) {
    auto* out = static_cast<OutputBuffer*>(user);
    if (count < 0 && static_cast<size_t>(-count) > out->position) return -1;
    out->position = static_cast<size_t>(static_cast<OPJ_OFF_T>(out->position) + count);
    if (out->position > out->bytes.size()) out->bytes.resize(out->position);
    return count;
}

// Absolute position; beyond the end the buffer is extended with zeros, so position never exceeds
// the size.
OPJ_BOOL SeekOutput(OPJ_OFF_T offset, void* user) {
    auto* out = static_cast<OutputBuffer*>(user);
    if (offset < 0) return OPJ_FALSE;
    out->position = static_cast<size_t>(offset);
    if (out->position > out->bytes.size()) out->bytes.resize(out->position);
    return OPJ_TRUE;
}

// A read-only view behind an OpenJPEG read stream.
struct InputView {
    const BYTE* data;
    size_t size;
    size_t position;
};

// May return fewer bytes than asked near the end. The end itself must be reported as
// kStreamFailed, not as 0.
OPJ_SIZE_T ReadInput(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* in = static_cast<InputView*>(user);
    const size_t left = in->size - in->position;
    if (left == 0) return kStreamFailed;
    const size_t take = std::min<size_t>(count, left);
    std::memcpy(buffer, in->data + in->position, take);
    in->position += take;
    return take;
}

// A skip is cut short at either end of the data and the distance really moved is returned, so
// position stays within 0 to size. With 10 bytes left, a skip of 50 returns 10.
OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* user) {
    auto* in = static_cast<InputView*>(user);
    if (count < 0) {
        const size_t back = std::min<size_t>(static_cast<size_t>(-count), in->position);
        in->position -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t step = std::min<size_t>(static_cast<size_t>(count), in->size - in->position);
    in->position += step;
    return static_cast<OPJ_OFF_T>(step);
}

// Seeking to exactly size is allowed; the next read then reports the end.
OPJ_BOOL SeekInput(OPJ_OFF_T offset, void* user) {
    auto* in = static_cast<InputView*>(user);
    if (offset < 0 || static_cast<uint64_t>(offset) > in->size) return OPJ_FALSE;
    in->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

// JPEG-2000 encoders take layer sizes as fractions of the raw size; OpenJPEG takes compression
// ratios, 0 meaning "everything" (lossless for the reversible wavelet). A fraction of 1 or more
// therefore asks for everything; a fraction that is not positive cannot be met.
bool LayerRatio(double fraction, float* ratio) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A fraction of 0.16 becomes the ratio 6.25, and 0.25 becomes 4.
    if (!(fraction > 0)) return false;
    *ratio = fraction >= 1.0 ? 0.0f : static_cast<float>(1.0 / fraction);
    return true;
}

// Splits the interleaved pixels into the separate 32-bit sample planes OpenJPEG works on. Returns
// null if the image cannot be created.
ImagePtr MakeRgbImage(const Jpeg2000BgrPixels& pixels) {
    opj_image_cmptparm_t components[3];
    std::memset(components, 0, sizeof components);
    for (auto& c : components) {
        c.dx = 1;
        c.dy = 1;
        c.w = pixels.width;
        c.h = pixels.height;
        c.prec = 8;
        c.sgnd = 0;
    }
    ImagePtr image(opj_image_create(3, components, OPJ_CLRSPC_SRGB));
    if (!image) return nullptr;
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = pixels.width;
    image->y1 = pixels.height;
    OPJ_INT32* red = image->comps[0].data;
    OPJ_INT32* green = image->comps[1].data;
    OPJ_INT32* blue = image->comps[2].data;
    for (UINT y = 0; y < pixels.height; ++y) {
        // Rows are found through stride, so padding at the end of a row is passed over, while the
        // planes are packed with width samples per row.
        const BYTE* row = pixels.scan0 + static_cast<ptrdiff_t>(y) * pixels.stride;
        const size_t base = static_cast<size_t>(y) * pixels.width;
        for (UINT x = 0; x < pixels.width; ++x) {
            // The source bytes are in blue, green, red order, while the components are created as
            // red, green, blue.
            blue[base + x] = row[3 * x];
            green[base + x] = row[3 * x + 1];
            red[base + x] = row[3 * x + 2];
        }
    }
    return image;
}

// Six resolution levels, or as many as the image's smaller side allows: OpenJPEG refuses levels
// whose lowest resolution would be smaller than one pixel.
int ResolutionsFor(const Jpeg2000BgrPixels& pixels) {
    const UINT side = std::min(pixels.width, pixels.height);
    int levels = 1;
    // Each further level halves the side again, and the loop stops once that would reach zero. A
    // side of 10 shrinks to 5, 2 and 1, which gives 4 levels; a side of 1 gives 1.
    while (levels < kJpeg2000Resolutions && (side >> levels) != 0)
        ++levels;
    return levels;
}

// The encoder may take over the image's sample buffers, so every pass gets an image of its own.
bool EncodePass(const Jpeg2000BgrPixels& pixels, const Jpeg2000PassOptions& options, std::vector<BYTE>* out) {
    // Starts from OpenJPEG's defaults, so that only the fields set below differ from them.
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.prog_order = OPJ_RLCP;                  // prg=rlcp
    parameters.csty |= 0x02 | 0x04;                    // sop, eph
    parameters.numresolution = ResolutionsFor(pixels); // numrlvls=6
    // 0 selects the reversible 5-3 wavelet, needed for a lossless result; 1 selects the
    // irreversible 9-7 wavelet.
    parameters.irreversible = options.reversible ? 0 : 1;
    parameters.tcp_mct = 1; // colour transform of the RGB components
    parameters.tcp_numlayers = kJpeg2000LayerCount;
    // Makes OpenJPEG divide the data among the layers by the ratios in tcp_rates.
    parameters.cp_disto_alloc = 1;
    // Fractions rise from layer to layer, so the ratios fall. In the lossless options the last
    // fraction is 1.0, which becomes 0, and that layer keeps everything left.
    for (int k = 0; k < kJpeg2000LayerCount; ++k)
        if (!LayerRatio(options.layerRates[k], &parameters.tcp_rates[k])) return false;

    ImagePtr image = MakeRgbImage(pixels);
    if (!image) return false;
    // A bare code stream, without the boxes of a JP2 file around it.
    CodecPtr codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec) return false;
    SilenceCodec(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, image.get())) return false;

    // Declared before the stream, so it is destroyed after it; the stream holds a pointer to this
    // buffer.
    OutputBuffer buffer;
    StreamPtr stream(opj_stream_create(kStreamChunk, OPJ_FALSE));
    if (!stream) return false;
    // The null argument is the free function: the stream does not own the buffer.
    opj_stream_set_user_data(stream.get(), &buffer, nullptr);
    opj_stream_set_write_function(stream.get(), WriteOutput);
    opj_stream_set_skip_function(stream.get(), SkipOutput);
    opj_stream_set_seek_function(stream.get(), SeekOutput);
    // Start, encode and end must run in this order, and the output counts only if all three
    // succeed.
    if (!opj_start_compress(codec.get(), image.get(), stream.get())) return false;
    if (!opj_encode(codec.get(), stream.get())) return false;
    if (!opj_end_compress(codec.get(), stream.get())) return false;
    if (buffer.bytes.empty()) return false;
    *out = std::move(buffer.bytes);
    return true;
}

// Hands the bytes over in an array the caller owns and releases with FreeImageBytes. Sizes that do
// not fit the 32-bit size field are refused, and a failed allocation returns false instead of
// throwing.
bool CopyOut(const std::vector<BYTE>& bytes, ImageBytes* out) {
    if (bytes.size() > UINT32_MAX) return false;
    out->data = new (std::nothrow) BYTE[bytes.size()];
    if (!out->data) return false;
    std::memcpy(out->data, bytes.data(), bytes.size());
    out->size = static_cast<DWORD>(bytes.size());
    return true;
}

} // namespace

// On failure out is left empty, so there is nothing to free. A quality that is zero, negative or
// NaN counts as lossy and fails in the second pass, because no layer fraction is then positive.
bool EncodeJpeg2000Pixels(const Jpeg2000BgrPixels& pixels, float quality, ImageBytes* out) {
    if (!out) return false;
    out->data = nullptr;
    out->size = 0;
    if (!pixels.scan0 || pixels.width == 0 || pixels.height == 0) return false;
    const bool lossless = quality >= kJpeg2000LosslessQuality;

    std::vector<BYTE> stream;
    if (!EncodePass(pixels, Jpeg2000LosslessPassOptions(), &stream)) return false;
    if (!lossless) {
        // Starting with size_t makes the whole product use that width instead of 32 bits.
        const size_t rawBytes = size_t{3} * pixels.width * pixels.height;
        std::vector<BYTE> second;
        // The first stream serves here only for its length; its bytes are replaced by those of the
        // second pass.
        if (!EncodePass(pixels, Jpeg2000LossyPassOptions(stream.size(), rawBytes, quality), &second))
            return false;
        stream = std::move(second);
    }
    return CopyOut(stream, out);
}

// ---------------------------------------------------------------------------------------------
// Main header
namespace {

constexpr uint16_t kMarkerSoc = 0xFF4F;
constexpr uint16_t kMarkerSiz = 0xFF51;
constexpr uint16_t kMarkerSod = 0xFF93;
constexpr uint16_t kMarkerEoc = 0xFFD9;
constexpr uint16_t kMarkerEph = 0xFF92;

// Big-endian reads over the given bytes; every read is checked against the end.
class CodeStreamCursor {
public:
    CodeStreamCursor(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool Read16(uint16_t* v) {
        // pos_ never passes size_, so the subtraction cannot wrap, whereas adding to pos_ first
        // could. A failed read changes neither the position nor the output.
        if (size_ - pos_ < 2) return false;
        *v = platform::base::LoadU16BE(data_ + pos_);
        pos_ += 2;
        return true;
    }
    bool Read32(uint32_t* v) {
        if (size_ - pos_ < 4) return false;
        *v = platform::base::LoadU32BE(data_ + pos_);
        pos_ += 4;
        return true;
    }
    bool Skip(size_t count) {
        if (size_ - pos_ < count) return false;
        pos_ += count;
        return true;
    }
    size_t Remaining() const { return size_ - pos_; }

private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Markers that stand alone, without a length and parameters.
bool IsDelimiter(uint16_t marker) {
    // Taking one of these for a segment would read the bytes after it as a length and lose the
    // place in the stream.
    return marker == kMarkerSoc || marker == kMarkerSod || marker == kMarkerEoc || marker == kMarkerEph ||
           (marker >= 0xFF30 && marker <= 0xFF3F);
}

// The image and tile grid of the SIZ segment.
struct ImageSizeSegment {
    uint32_t xsiz = 0, ysiz = 0;     // reference grid size
    uint32_t xosiz = 0, yosiz = 0;   // image offset
    uint32_t xtsiz = 0, ytsiz = 0;   // tile size
    uint32_t xtosiz = 0, ytosiz = 0; // tile grid offset
    uint16_t components = 0;
};

// Reads the main header's marker segments in order up to SIZ.
bool ReadImageSizeSegment(const BYTE* data, size_t size, ImageSizeSegment* siz) {
    // Fails on null data, a missing SOC at the start, a broken segment or a header that ends
    // before SIZ. A JP2 file is refused as well, since it starts with a box and not with SOC.
    if (!data) return false;
    CodeStreamCursor cursor(data, size);
    uint16_t marker = 0;
    if (!cursor.Read16(&marker) || marker != kMarkerSoc) return false;
    for (;;) {
        if (!cursor.Read16(&marker) || (marker >> 8) != 0xFF) return false;
        if (marker == kMarkerSod || marker == kMarkerEoc) return false; // the main header ended
        if (IsDelimiter(marker)) continue;
        uint16_t length = 0;
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // subtraction of 2. Checking the remainder here is why the result of Skip below can be
        // ignored.
        if (!cursor.Read16(&length) || length < 2 || cursor.Remaining() < length - 2u) return false;
        if (marker != kMarkerSiz) {
            cursor.Skip(length - 2u);
            continue;
        }
        // Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz, Csiz, 3 bytes per component.
        uint16_t capabilities = 0;
        // 41 is the length for one component: 38 fixed bytes plus 3.
        if (length < 41) return false;
        // The reads from here to the component count take 36 bytes, and at least 39 are known to
        // be present, so their results need no check.
        cursor.Read16(&capabilities);
        for (uint32_t* field : {&siz->xsiz, &siz->ysiz, &siz->xosiz, &siz->yosiz, &siz->xtsiz, &siz->ytsiz,
                                &siz->xtosiz, &siz->ytosiz})
            cursor.Read32(field);
        cursor.Read16(&siz->components);
        // The length must match the component count exactly; three components need 47 and four
        // need 50.
        if (siz->components == 0 || length != 38u + 3u * siz->components) return false;
        return siz->xsiz != 0 && siz->ysiz != 0;
    }
}

} // namespace

// Reads only the header and decodes nothing. The values are the grid extents as stored in SIZ, and
// the outputs are written only on success.
bool GetJpeg2000ImageSize(const BYTE* data, size_t size, UINT* width, UINT* height) {
    if (!width || !height) return false;
    ImageSizeSegment siz;
    if (!ReadImageSizeSegment(data, size, &siz)) return false;
    *width = siz.xsiz;
    *height = siz.ysiz;
    return true;
}
// ---------------------------------------------------------------------------------------------
// Decoding
namespace {

// One component's sample as an 8-bit value: signed samples are shifted to unsigned, wider ones
// keep their top 8 bits, narrower ones are stretched to the full range.
inline BYTE SampleByte(OPJ_INT32 sample, OPJ_UINT32 precision, OPJ_UINT32 isSigned) {
    // 64 bits leave room for the shift to unsigned and for the multiplication by 255. Precision
    // must be at least 1, which the decoder checks beforehand.
    int64_t v = sample;
    if (isSigned) v += int64_t{1} << (precision - 1);
    // A 12-bit 4095 becomes 4095 >> 4 = 255. A 4-bit 7 becomes 7 * 255 / 15 = 119, and 15 becomes
    // 255, so full scale stays full scale.
    if (precision > 8) {
        v >>= (precision - 8);
    } else if (precision < 8) {
        v = v * 255 / ((int64_t{1} << precision) - 1);
    }
    // Samples can lie outside their nominal range after lossy decoding; without the clamp the cast
    // would wrap them to the opposite end.
    return static_cast<BYTE>(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

// Takes a bare code stream with three or four components, read as red, green, blue and optional
// alpha. out is reset first and filled only after the last check, so a refused stream leaves it
// empty.
bool DecodeJpeg2000Pixels(const BYTE* data, size_t size, Jpeg2000ArgbImage* out, uint64_t maxPixels) {
    if (!out) return false;
    *out = Jpeg2000ArgbImage();
    if (!data || size == 0) return false;

    // What the decoder would allocate is checked against the limits before it sees the stream.
    ImageSizeSegment siz;
    if (!ReadImageSizeSegment(data, size, &siz)) return false;
    if (siz.components < 3 || siz.components > 4) return false;
    // The image must have a positive extent; this also keeps the unsigned subtractions below from
    // wrapping.
    if (siz.xosiz >= siz.xsiz || siz.yosiz >= siz.ysiz) return false;
    if (static_cast<uint64_t>(siz.xsiz - siz.xosiz) * (siz.ysiz - siz.yosiz) > maxPixels) return false;
    // A zero tile size would divide by zero below, and a tile grid starting after the image offset
    // would leave part of the image outside any tile.
    if (siz.xtsiz == 0 || siz.ytsiz == 0 || siz.xtosiz > siz.xosiz || siz.ytosiz > siz.yosiz) return false;
    // Division rounded up, in 64 bits so that adding the tile size cannot overflow. A grid of 1000
    // with tiles of 256 and no offset gives 1255 / 256 = 4 tiles.
    const uint64_t tilesAcross = (siz.xsiz - siz.xtosiz + uint64_t{siz.xtsiz} - 1) / siz.xtsiz;
    const uint64_t tilesDown = (siz.ysiz - siz.ytosiz + uint64_t{siz.ytsiz} - 1) / siz.ytsiz;
    if (tilesAcross * tilesDown > kJpeg2000MaxTiles) return false;

    // Points into the caller's data without copying it, and outlives the stream because it is
    // declared first.
    InputView view{data, size, 0};
    StreamPtr stream(opj_stream_create(kStreamChunk, OPJ_TRUE));
    if (!stream) return false;
    opj_stream_set_user_data(stream.get(), &view, nullptr);
    // The callbacks do not tell OpenJPEG the total size; it needs this to work out how many bytes
    // are left.
    opj_stream_set_user_data_length(stream.get(), size);
    opj_stream_set_read_function(stream.get(), ReadInput);
    opj_stream_set_skip_function(stream.get(), SkipInput);
    opj_stream_set_seek_function(stream.get(), SeekInput);

    CodecPtr codec(opj_create_decompress(OPJ_CODEC_J2K));
    if (!codec) return false;
    SilenceCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;

    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) {
        // A failed call may still have set the image, which no smart pointer holds yet; a null
        // pointer is accepted here.
        opj_image_destroy(header);
        return false;
    }
    ImagePtr image(header);
    // Repeats the component and size limits on what OpenJPEG itself parsed, before opj_decode
    // runs.
    if (!image || image->numcomps < 3 || image->numcomps > 4) return false;
    const uint64_t gridPixels = static_cast<uint64_t>(image->x1 - image->x0) * (image->y1 - image->y0);
    if (gridPixels == 0 || gridPixels > maxPixels) return false;
    if (!opj_decode(codec.get(), stream.get(), image.get())) return false;
    opj_end_decompress(codec.get(), stream.get());

    const opj_image_comp_t* comps = image->comps;
    // The output takes its size from the first component's samples, which need not equal the grid
    // extent when components are subsampled.
    const UINT width = comps[0].w;
    const UINT height = comps[0].h;
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > maxPixels) return false;
    // The copy loop uses one index for all planes, so each must exist and match the first in size;
    // streams with subsampled colour planes are refused here. The precision range keeps the shifts
    // in SampleByte valid.
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        if (!comps[c].data || comps[c].w != width || comps[c].h != height) return false;
        if (comps[c].prec < 1 || comps[c].prec > 31) return false;
    }

    const bool hasAlpha = image->numcomps == 4;
    const size_t count = static_cast<size_t>(width) * height;
    out->pixels.resize(count * 4);
    BYTE* dst = out->pixels.data();
    // Writes blue, green, red, alpha per pixel, the reverse of the component order for the
    // colours. Rows follow each other without padding.
    for (size_t i = 0; i < count; ++i, dst += 4) {
        dst[0] = SampleByte(comps[2].data[i], comps[2].prec, comps[2].sgnd);
        dst[1] = SampleByte(comps[1].data[i], comps[1].prec, comps[1].sgnd);
        dst[2] = SampleByte(comps[0].data[i], comps[0].prec, comps[0].sgnd);
        // Without a fourth component every pixel is opaque. A fourth component is used as alpha as
        // it stands, with no multiplication into the colours.
        dst[3] = hasAlpha ? SampleByte(comps[3].data[i], comps[3].prec, comps[3].sgnd) : 255;
    }
    out->width = width;
    out->height = height;
    return true;
}
