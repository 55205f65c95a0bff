// WinMM's wave output and PlaySound: nothing reaches a sound device. Every call is recorded; what
// is played can be written to a WAV sink file the tests name; the end of a buffer (MM_WOM_DONE to a
// CALLBACK_WINDOW) arrives when the tests finish the playback or the device is reset.
#pragma once

#include "platform/system_modules/mmsystem.h"
#include "platform/win32/base.h"

#include <cstdint>
#include <string>
#include <vector>

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr DWORD CALLBACK_NULL = 0x00000;
constexpr DWORD CALLBACK_WINDOW = 0x10000;
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;
constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_FILENAME = 0x00020000;

// Opens the one (mapped) device for PCM of 1 or 2 channels, 8 or 16 bits and a rate of 1 Hz to
// 384 kHz whose block alignment and byte rate agree; WAVERR_BADFORMAT for anything else.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
// Queues a prepared header (WAVERR_UNPREPARED otherwise); its bytes go to the sink at once.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
// Ends every queued buffer: each is marked done and MM_WOM_DONE is posted for it.
MMRESULT waveOutReset(HWAVEOUT device);
// WAVERR_STILLPLAYING while a buffer is queued.
MMRESULT waveOutClose(HWAVEOUT device);
// SND_FILENAME only: a readable file is "played" (its bytes copied to the sink); false otherwise.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

namespace platform::winmm {

struct WaveCall {
    std::string api;     // "waveOutOpen", ..., "PlaySoundA"
    MMRESULT result = 0; // PlaySoundA: 1 for TRUE, 0 for FALSE
    const void* header = nullptr;
    uint32_t length = 0; // the header's buffer length
    std::string sound;   // PlaySoundA's name
    DWORD flags = 0;
};

// The calls since the last test reset.
std::vector<WaveCall> WaveCalls();
// Writes everything played from now on to path: waveOut data as a WAV file of the open format,
// PlaySoundA files as they are. Empty: no sink. The test reset clears it.
void SetWaveSink(const std::string& path);
// Plays every queued buffer to its end: each is marked done and MM_WOM_DONE is posted.
void FinishPlayback();
// Devices open and headers prepared and not yet unprepared.
int OpenWaveDevices();
int PreparedWaveHeaders();

} // namespace platform::winmm
