// Stored plant sounds are outside bytes: the check must accept only a PCM format and a data chunk
// that lies wholly inside the bytes, whatever the bytes are.
#include "converter/dbui/plant_sound.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> copy(data, data + size); // exact bounds for the sanitizers
    PlantWave wave;
    if (!CheckPlantWave(copy.data(), copy.size(), &wave)) return 0;
    if (wave.format.wFormatTag != WAVE_FORMAT_PCM || wave.dataSize == 0 || wave.dataOffset > copy.size() ||
        wave.dataSize > copy.size() - wave.dataOffset)
        std::abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < wave.dataSize; ++i)
        sum = static_cast<uint8_t>(sum + copy[wave.dataOffset + i]);
    return 0;
}
