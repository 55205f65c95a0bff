// The sounds of plant records.
#include "converter/dbui/plant_sound.h"

#include "platform/base/little_endian.h"

#include <cstring>

using platform::base::LoadU16;
using platform::base::LoadU32;

// Checks a stored RIFF WAVE blob and plays its samples through waveOut. Play runs CheckPlantWave
// first, so the offset and size handed to the device already lie inside the blob. The device, the
// wave header and the blob belong to one playback and are dropped together in Stop, which Play,
// Done and the destructor go through.
bool CheckPlantWave(const uint8_t* bytes, size_t size, PlantWave* wave) {
    if (!bytes || size < 36) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0 ||
        std::memcmp(bytes + 12, "fmt ", 4) != 0)
        return false;
    const uint32_t fmtLength = LoadU32(bytes + 16);
    // At least 36 bytes are present here, so size - 20 cannot wrap.
    if (fmtLength < 16 || fmtLength > size - 20) return false;
    WAVEFORMATEX f{};
    f.wFormatTag = LoadU16(bytes + 20);
    f.nChannels = LoadU16(bytes + 22);
    f.nSamplesPerSec = LoadU32(bytes + 24);
    f.wBitsPerSample = LoadU16(bytes + 34);
    if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels < 1 || f.nChannels > 8 || f.nSamplesPerSec == 0 ||
        f.wBitsPerSample < 8 || f.wBitsPerSample > 32 || f.wBitsPerSample % 8 != 0)
        return false;
    // Computed from the other fields, not read from the blob: 2 channels of 16 bits give 4 bytes a
    // block.
    f.nBlockAlign = static_cast<WORD>(f.nChannels * (f.wBitsPerSample / 8));
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    // The chunks after "fmt ", each padded to an even length, up to "data".
    size_t at = 20 + static_cast<size_t>(fmtLength) + (fmtLength & 1);
    // A padding byte can carry at one past size; testing at <= size first keeps size - at from
    // wrapping.
    while (at <= size && size - at >= 8) {
        const uint32_t length = LoadU32(bytes + at + 4);
        if (length > size - at - 8) return false;
        if (std::memcmp(bytes + at, "data", 4) == 0) {
            if (length == 0) return false;
            if (wave) {
                wave->format = f;
                wave->dataOffset = at + 8;
                wave->dataSize = length;
            }
            return true;
        }
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return false;
}

PlantSoundPlayer::~PlantSoundPlayer() {
    Stop();
}

bool PlantSoundPlayer::Play(HWND window, std::unique_ptr<uint8_t[]> blob, size_t size) {
    Stop();
    PlantWave wave;
    if (!CheckPlantWave(blob.get(), size, &wave)) return false;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &wave.format, reinterpret_cast<DWORD_PTR>(window), 0,
                    CALLBACK_WINDOW) != MMSYSERR_NOERROR)
        return false;
    // The device reads from this buffer while it plays, so the member must own it before the
    // header points into it.
    blob_ = std::move(blob);
    header_ = WAVEHDR{};
    header_.lpData = reinterpret_cast<LPSTR>(blob_.get() + wave.dataOffset);
    header_.dwBufferLength = wave.dataSize;
    header_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header_.dwLoops = 1;
    device_ = device;
    if (waveOutPrepareHeader(device_, &header_, sizeof header_) != MMSYSERR_NOERROR ||
        waveOutWrite(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
        Stop();
        return false;
    }
    return true;
}

void PlantSoundPlayer::Done() {
    Stop();
}

void PlantSoundPlayer::Stop() {
    if (device_) {
        // The reset makes the device give back a buffer still queued; unpreparing and closing fail
        // while it holds one.
        waveOutReset(device_);
        if (header_.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header_, sizeof header_);
        waveOutClose(device_);
        device_ = nullptr;
    }
    header_ = WAVEHDR{};
    blob_.reset();
}
