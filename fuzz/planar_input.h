// Reading fuzz bytes as planar geometry: counts and coordinates, where most coordinates come from
// a small grid (so that duplicates, collinear runs and zero-length edges are common) and some are
// raw bit patterns or chosen extremes (not-a-number, infinities, huge values).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace planar_fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Past the end every read gives 0, so counts stay as asked and points repeat.
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    float Coordinate() {
        const uint8_t b = Byte();
        if (b < 200) return static_cast<float>(static_cast<int>(b % 32) - 8) * 0.5f;
        if (b < 240) {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i)
                bits |= uint32_t{Byte()} << (8 * i);
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        constexpr float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      1e30f,
                                      -1e30f,
                                      3e38f,
                                      std::numeric_limits<float>::denorm_min(),
                                      1e-7f};
        return kSpecial[b % 8];
    }
    bool Done() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace planar_fuzz
