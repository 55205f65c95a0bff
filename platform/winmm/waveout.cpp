// The recorded wave output: one device at a time per handle, headers checked as WinMM checks them,
// data copied to the sink when written.
#include "platform/winmm/waveout.h"

#include "platform/testing/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

// One open output. Its address is the HWAVEOUT given to the caller, so it must not move while
// open.
struct Device {
    WAVEFORMATEX format{};
    HWND window = nullptr; // CALLBACK_WINDOW
    // The caller's headers, not owned. They must stay valid until Finish has run, because it
    // writes their flags.
    std::vector<WAVEHDR*> queued;
    // Copies of all data written since the device was opened; finishing or resetting does not
    // empty it.
    std::vector<uint8_t> played;
};

// The mutex guards every other member; the public functions hold it for their whole run.
struct WaveState {
    std::mutex mutex;
    std::vector<platform::winmm::WaveCall> calls;
    std::vector<std::unique_ptr<Device>> devices;
    // Each prepared header once, whichever device it was prepared on; not owned.
    std::vector<WAVEHDR*> prepared;
    // Path of the file to write; empty means that none is written.
    std::string sink;
};

void ResetWave();

WaveState& State() {
    // Never freed, so calls made while the process exits still find it.
    static WaveState* state = new WaveState;
    static const bool registered = (platform::testing::RegisterReset(ResetWave), true);
    (void)registered;
    return *state;
}

// Devices go without their queues being finished: headers keep their flags and no messages are
// posted.
void ResetWave() {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.devices.clear();
    s.prepared.clear();
    s.sink.clear();
}

// Logs a call and hands its result back, so that callers can do both in one return statement. The
// caller holds the mutex, and a header that is not null must be readable even when the call is
// being refused. The length is copied now because the header may be gone by the time the log is
// read.
MMRESULT Record(WaveState& s, const char* api, MMRESULT result, const WAVEHDR* header = nullptr) {
    platform::winmm::WaveCall call;
    call.api = api;
    call.result = result;
    call.header = header;
    call.length = header ? header->dwBufferLength : 0;
    s.calls.push_back(call);
    return result;
}

// Compares addresses and never dereferences the handle, so an unknown value simply yields null.
Device* Find(WaveState& s, HWAVEOUT handle) {
    for (auto& d : s.devices)
        if (reinterpret_cast<HWAVEOUT>(d.get()) == handle) return d.get();
    return nullptr;
}

// Lowest byte first: 44100 (0xAC44) in two bytes is 44 AC. At most four bytes, as a longer shift
// would be undefined.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The sink as a WAV file of the device's format and everything it played so far.
void WriteSink(const WaveState& s, const Device& d) {
    if (s.sink.empty()) return;
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36. With 1000 bytes of sound it is 1036, in a file of
    // 1044.
    PutLE(file, static_cast<uint32_t>(36 + d.played.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Length of the six format fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    PutLE(file, 16, 4);
    PutLE(file, d.format.wFormatTag, 2);
    PutLE(file, d.format.nChannels, 2);
    PutLE(file, d.format.nSamplesPerSec, 4);
    PutLE(file, d.format.nAvgBytesPerSec, 4);
    PutLE(file, d.format.nBlockAlign, 2);
    PutLE(file, d.format.wBitsPerSample, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLE(file, static_cast<uint32_t>(d.played.size()), 4);
    file.insert(file.end(), d.played.begin(), d.played.end());
    // The whole file is replaced each time, so its size fields match the data after every write.
    // With several devices open, it holds the sound of the one written to last.
    std::ofstream(s.sink, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Marks the device's queued buffers done and posts MM_WOM_DONE for each.
void Finish(Device& d) {
    for (WAVEHDR* header : d.queued) {
        // Set before the message is posted, so that its receiver finds the header done.
        // WHDR_PREPARED stays, and the header can be written again at once.
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (d.window)
            ::PostMessageA(d.window, MM_WOM_DONE, reinterpret_cast<WPARAM>(&d),
                           reinterpret_cast<LPARAM>(header));
    }
    // Otherwise waveOutClose would go on refusing, and the next call would post the same headers
    // again.
    d.queued.clear();
}

bool SupportedFormat(const WAVEFORMATEX* f) {
    // The two derived fields must agree with the rest: 16-bit stereo at 44100 Hz needs a block of
    // 2 * 2 = 4 bytes and 176400 bytes a second.
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= 1 &&
           f->nSamplesPerSec <= 384000 && f->nBlockAlign == f->nChannels * (f->wBitsPerSample / 8) &&
           f->nAvgBytesPerSec == f->nSamplesPerSec * f->nBlockAlign;
}

} // namespace

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR, DWORD flags) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    // The order of the checks decides which error is reported when several apply.
    if (!device || (deviceId != WAVE_MAPPER && deviceId != 0))
        return Record(s, "waveOutOpen", MMSYSERR_INVALPARAM);
    // A window is the only callback kind taken; without the flag the callback argument is ignored.
    if ((flags & ~CALLBACK_WINDOW) != 0) return Record(s, "waveOutOpen", MMSYSERR_INVALFLAG);
    if (!SupportedFormat(format)) return Record(s, "waveOutOpen", WAVERR_BADFORMAT);
    auto opened = std::make_unique<Device>();
    opened->format = *format;
    if (flags & CALLBACK_WINDOW) opened->window = reinterpret_cast<HWND>(callback);
    *device = reinterpret_cast<HWAVEOUT>(opened.get());
    if (opened->window) ::PostMessageA(opened->window, MM_WOM_OPEN, reinterpret_cast<WPARAM>(*device), 0);
    // Only the owning pointer moves, not the Device, so the handle already given out stays valid.
    // It had to be taken before this line, which leaves opened null.
    s.devices.push_back(std::move(opened));
    return Record(s, "waveOutOpen", MMSYSERR_NOERROR);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, device)) return Record(s, "waveOutPrepareHeader", MMSYSERR_INVALHANDLE, header);
    if (!header || size != sizeof(WAVEHDR) || !header->lpData)
        return Record(s, "waveOutPrepareHeader", MMSYSERR_INVALPARAM, header);
    header->dwFlags |= WHDR_PREPARED;
    header->dwFlags &= ~WHDR_DONE;
    // Preparing a header twice succeeds but lists it once, so that PreparedWaveHeaders counts
    // headers and not calls.
    if (std::find(s.prepared.begin(), s.prepared.end(), header) == s.prepared.end())
        s.prepared.push_back(header);
    return Record(s, "waveOutPrepareHeader", MMSYSERR_NOERROR, header);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    if (!Find(s, device)) return Record(s, "waveOutUnprepareHeader", MMSYSERR_INVALHANDLE, header);
    if (!header || size != sizeof(WAVEHDR))
        return Record(s, "waveOutUnprepareHeader", MMSYSERR_INVALPARAM, header);
    // The device still points at a queued header, so it must be finished first.
    if (header->dwFlags & WHDR_INQUEUE)
        return Record(s, "waveOutUnprepareHeader", WAVERR_STILLPLAYING, header);
    header->dwFlags &= ~WHDR_PREPARED;
    // Does nothing for a header that was never prepared; the call succeeds all the same.
    s.prepared.erase(std::remove(s.prepared.begin(), s.prepared.end(), header), s.prepared.end());
    return Record(s, "waveOutUnprepareHeader", MMSYSERR_NOERROR, header);
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    Device* d = Find(s, handle);
    if (!d) return Record(s, "waveOutWrite", MMSYSERR_INVALHANDLE, header);
    if (!header || size != sizeof(WAVEHDR)) return Record(s, "waveOutWrite", MMSYSERR_INVALPARAM, header);
    // Goes by the header's own flag, not by the prepared list.
    if (!(header->dwFlags & WHDR_PREPARED)) return Record(s, "waveOutWrite", WAVERR_UNPREPARED, header);
    if (header->dwFlags & WHDR_INQUEUE) return Record(s, "waveOutWrite", WAVERR_STILLPLAYING, header);
    // Time alone never completes a buffer: it stays queued until waveOutReset or FinishPlayback.
    header->dwFlags = (header->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    d->queued.push_back(header);
    const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData);
    // Copied at once, so later changes to the caller's buffer do not reach the sink.
    d->played.insert(d->played.end(), bytes, bytes + header->dwBufferLength);
    WriteSink(s, *d);
    return Record(s, "waveOutWrite", MMSYSERR_NOERROR, header);
}

MMRESULT waveOutReset(HWAVEOUT handle) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    Device* d = Find(s, handle);
    if (!d) return Record(s, "waveOutReset", MMSYSERR_INVALHANDLE);
    Finish(*d);
    return Record(s, "waveOutReset", MMSYSERR_NOERROR);
}

MMRESULT waveOutClose(HWAVEOUT handle) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    Device* d = Find(s, handle);
    if (!d) return Record(s, "waveOutClose", MMSYSERR_INVALHANDLE);
    // Buffers must be finished first, by waveOutReset or FinishPlayback.
    if (!d->queued.empty()) return Record(s, "waveOutClose", WAVERR_STILLPLAYING);
    if (d->window) ::PostMessageA(d->window, MM_WOM_CLOSE, reinterpret_cast<WPARAM>(handle), 0);
    // Destroys the Device, after which d dangles. Headers still prepared stay listed, so a missing
    // waveOutUnprepareHeader shows in PreparedWaveHeaders.
    s.devices.erase(
        std::remove_if(s.devices.begin(), s.devices.end(), [d](const auto& p) { return p.get() == d; }),
        s.devices.end());
    return Record(s, "waveOutClose", MMSYSERR_NOERROR);
}

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    // Filled in here because Record takes neither the sound's name nor the flags.
    platform::winmm::WaveCall call;
    call.api = "PlaySoundA";
    call.sound = sound ? sound : "";
    call.flags = flags;
    bool played = false;
    // A null name, or one not marked as a file, is logged and answered with FALSE.
    if (sound && (flags & SND_FILENAME)) {
        const std::string host = platform::win32::ToHostPath(sound);
        // Falls back on the name as given when the path conversion yields nothing.
        std::ifstream in(host.empty() ? std::string(sound) : host, std::ios::binary);
        if (in) {
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            // The file's bytes go to the sink unchanged and unchecked, not through WriteSink.
            if (!s.sink.empty())
                std::ofstream(s.sink, std::ios::binary | std::ios::trunc)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            played = true;
        }
    }
    // 1 means success here, whereas the waveOut calls log 0 (MMSYSERR_NOERROR) for it.
    call.result = played ? 1 : 0;
    s.calls.push_back(call);
    return played ? TRUE : FALSE;
}

namespace platform::winmm {

// Returns a copy taken under the lock. Its header pointers are good for comparing, but the headers
// themselves may no longer exist.
std::vector<WaveCall> WaveCalls() {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void SetWaveSink(const std::string& path) {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    // Nothing is written until the next waveOutWrite or played file; that waveOutWrite then
    // includes what its device played before the path was set.
    s.sink = path;
}

void FinishPlayback() {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    // Devices are finished in the order they were opened, and stay open.
    for (auto& d : s.devices)
        Finish(*d);
}

int OpenWaveDevices() {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.devices.size());
}

int PreparedWaveHeaders() {
    WaveState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.prepared.size());
}

} // namespace platform::winmm
