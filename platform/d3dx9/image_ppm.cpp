// Portable pixmaps and greymaps: P6 and P5 (binary, one or two big-endian bytes per sample), P3
// and P2 (decimal text). Comments run from '#' to the end of the line.
#include "platform/d3dx9/image_file.h"

#include "platform/d3dx9/d3dx9mesh.h"

#include <cctype>

namespace platform::d3dx9 {
namespace {

class Reader {
public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    // The next decimal number after blanks and comments; false at the end or on anything else.
    bool Number(UINT& v) {
        SkipBlanks();
        if (pos_ >= size_ || !std::isdigit(data_[pos_])) return false;
        UINT64 n = 0;
        while (pos_ < size_ && std::isdigit(data_[pos_])) {
            n = n * 10 + (data_[pos_++] - '0');
            if (n > 0xFFFFFFFFu) return false;
        }
        v = static_cast<UINT>(n);
        return true;
    }
    // The single blank that ends the header of a binary map.
    bool OneBlank() {
        if (pos_ >= size_ || !std::isspace(data_[pos_])) return false;
        ++pos_;
        return true;
    }
    size_t remaining() const { return size_ - pos_; }
    const BYTE* here() const { return data_ + pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    void SkipBlanks() {
        while (pos_ < size_) {
            if (data_[pos_] == '#') {
                while (pos_ < size_ && data_[pos_] != '\n' && data_[pos_] != '\r')
                    ++pos_;
            } else if (std::isspace(data_[pos_])) {
                ++pos_;
            } else {
                break;
            }
        }
    }

    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

HRESULT DecodePpm(const BYTE* data, size_t size, DecodeMode mode, DecodedImage* out) {
    if (size < 2 || data[0] != 'P') return D3DXERR_INVALIDDATA;
    const char kind = static_cast<char>(data[1]);
    const bool binary = kind == '5' || kind == '6', colour = kind == '3' || kind == '6';
    if (!binary && kind != '2' && kind != '3') return D3DXERR_INVALIDDATA;
    Reader in(data + 2, size - 2);
    UINT width = 0, height = 0, maxValue = 0;
    if (!in.Number(width) || !in.Number(height) || !in.Number(maxValue)) return D3DXERR_INVALIDDATA;
    if (width == 0 || height == 0 || maxValue == 0 || maxValue > 65535) return D3DXERR_INVALIDDATA;
    if (binary && !in.OneBlank()) return D3DXERR_INVALIDDATA;
    const UINT64 samples = static_cast<UINT64>(width) * height * (colour ? 3 : 1);
    const UINT sampleBytes = maxValue > 255 ? 2 : 1;
    // Binary samples take sampleBytes each, text samples at least a digit and a blank.
    if (samples > (binary ? in.remaining() / sampleBytes : (in.remaining() + 1) / 2))
        return D3DXERR_INVALIDDATA;
    if (static_cast<UINT64>(width) * height > MaxPixelsFor(size)) return E_OUTOFMEMORY;
    out->info = {width, height, 1, 1, colour ? D3DFMT_X8R8G8B8 : D3DFMT_L8, D3DRTYPE_TEXTURE, D3DXIFF_PPM};
    if (mode == DecodeMode::Info) return D3D_OK;

    const auto next = [&](UINT& v) {
        if (binary) {
            v = sampleBytes == 2 ? (in.here()[0] << 8) | in.here()[1] : in.here()[0];
            in.Skip(sampleBytes);
        } else if (!in.Number(v)) {
            return false;
        }
        if (v > maxValue) return false;
        v = (v * 255 + maxValue / 2) / maxValue;
        return true;
    };
    Pixels& p = out->levels.emplace_back();
    p.width = width;
    p.height = height;
    p.argb.resize(static_cast<size_t>(width) * height);
    for (D3DCOLOR& c : p.argb) {
        UINT r = 0, g = 0, b = 0;
        if (!next(r)) return D3DXERR_INVALIDDATA;
        if (colour) {
            if (!next(g) || !next(b)) return D3DXERR_INVALIDDATA;
        } else {
            g = b = r;
        }
        c = D3DCOLOR_ARGB(0xff, r, g, b);
    }
    return D3D_OK;
}

} // namespace platform::d3dx9
