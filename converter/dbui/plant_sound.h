// The sounds of plant records: the check of a stored RIFF WAVE file, and the player that sends its
// sample data to the wave output and stops it when its window goes.
#pragma once

#include "platform/winmm/waveout.h"

#include <cstdint>
#include <memory>

struct PlantWave {
    WAVEFORMATEX format{};
    size_t dataOffset = 0; // of the "data" chunk's samples in the blob
    uint32_t dataSize = 0;
};

// A PCM RIFF WAVE file: "RIFF", "WAVE", a "fmt " chunk of 16 bytes or more at byte 12 with the
// PCM tag, 1 to 8 channels, a rate and 8 to 32 bits per sample, and a "data" chunk that lies
// inside the bytes. False for anything else.
bool CheckPlantWave(const uint8_t* bytes, size_t size, PlantWave* wave);

// Plays the data chunk of a stored sound on the mapped device, telling window (MM_WOM_DONE) when
// it ends. Stop (and the destructor) reset and close the device and free the buffer after its
// header is unprepared.
class PlantSoundPlayer {
public:
    PlantSoundPlayer() = default;
    ~PlantSoundPlayer();
    PlantSoundPlayer(const PlantSoundPlayer&) = delete;
    PlantSoundPlayer& operator=(const PlantSoundPlayer&) = delete;

    // Takes the blob; false (nothing plays) when the check fails or the device does not open.
    bool Play(HWND window, std::unique_ptr<uint8_t[]> blob, size_t size);
    // The end of the playback (MM_WOM_DONE): the device closes and the buffer goes.
    void Done();
    void Stop();
    bool IsPlaying() const { return device_ != nullptr; }

private:
    HWAVEOUT device_ = nullptr;
    WAVEHDR header_{};
    std::unique_ptr<uint8_t[]> blob_;
};
