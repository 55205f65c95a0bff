// Plant sounds: the WAV check, playing the data chunk into the wave output and stopping it, and
// the recorded wave output itself.
#include "converter/dbui/plant_sound.h"
#include "platform/mfc/wnd.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/winmm/waveout.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
namespace wm = platform::winmm;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// where it matters.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the low byte first, as WAV files need: 8000 is 0x1F40 and goes out as 40 1F 00 00 with 4
// bytes. At most 4 bytes may be asked for, as a 32-bit value cannot be shifted further.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A WAV file: the format chunk of the tag, channels, rate and bits, chunks before the data.
std::vector<uint8_t> Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                          const std::vector<uint8_t>& data, const std::vector<uint8_t>& before = {}) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The format chunk holds 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. In the finished file its size field
    // is at offset 16, its content at 20, and the next chunk starts at 36; the damaged files below
    // rely on these offsets.
    Put(body, 16, 4);
    Put(body, tag, 2);
    Put(body, channels, 2);
    Put(body, rate, 4);
    // Bytes per second, then bytes per sample frame: 2 channels of 16 bits at 8000 give 32000 and
    // 4.
    Put(body, rate * channels * bits / 8, 4);
    Put(body, channels * bits / 8, 2);
    Put(body, bits, 2);
    body.insert(body.end(), before.begin(), before.end());
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    Put(body, static_cast<uint32_t>(data.size()), 4);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size counts from "WAVE" on, without the 8 bytes of "RIFF" and the size itself.
    Put(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The samples of a WAV file's data chunk.
std::vector<uint8_t> DataOf(const std::vector<uint8_t>& file) {
    PlantWave wave;
    // A file that fails the check gives no samples, so two bad files would compare as equal;
    // callers also have to look at the size.
    if (!CheckPlantWave(file.data(), file.size(), &wave)) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<long>(wave.dataOffset),
                                file.begin() + static_cast<long>(wave.dataOffset + wave.dataSize));
}

// The player takes its sound as an owned buffer, so each Play gets a copy and the test keeps its
// bytes for comparison.
std::unique_ptr<uint8_t[]> Blob(const std::vector<uint8_t>& bytes) {
    auto blob = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(blob.get(), bytes.data(), bytes.size());
    return blob;
}

// A window that ends the player's sound when the device says it is done.
class SoundWindow : public CWnd {
public:
    PlantSoundPlayer player;
    int done = 0;

protected:
    // The device reports the end of a sound to the window, not to the player, so the window has to
    // pass it on; without Done the device would stay open.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == MM_WOM_DONE) {
            ++done;
            player.Done();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PlantSound : public ::testing::Test {
protected:
    PlantSound() {
        // Everything recorded is cleared before and after each test, so Apis() lists only the
        // calls of the test that is running.
        pt::ResetAll();
        window.CreateEx(0, nullptr, "Sound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        sink = (dir.path() / "played.wav").string();
        // What is played ends up in this file, where the tests read it back as a WAV file.
        wm::SetWaveSink(sink);
    }
    ~PlantSound() override {
        window.DestroyWindow();
        pt::ResetAll();
    }
    std::vector<std::string> Apis() const {
        std::vector<std::string> apis;
        for (const wm::WaveCall& call : wm::WaveCalls())
            apis.push_back(call.api);
        return apis;
    }

    wq5test::TempDir dir;
    SoundWindow window;
    std::string sink;
};

TEST_F(PlantSound, ADebianSoundPlaysItsDataChunkByteForByte) {
    const std::vector<uint8_t> file = ReadFile("/usr/share/sounds/alsa/Front_Center.wav");
    // 44 bytes are the headers of a plain WAV file: 12 for RIFF, 24 for the format chunk and 8 for
    // the head of the data chunk.
    ASSERT_GT(file.size(), 44u) << "alsa-utils' sounds are missing (make deps)";
    PlantWave wave;
    ASSERT_TRUE(CheckPlantWave(file.data(), file.size(), &wave));
    EXPECT_EQ(wave.format.nChannels, 1);
    EXPECT_EQ(wave.format.nSamplesPerSec, 48000u);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);
    ASSERT_TRUE(window.player.Play(window.m_hWnd, Blob(file), file.size()));
    EXPECT_TRUE(window.player.IsPlaying());
    const std::vector<uint8_t> played = ReadFile(sink);
    EXPECT_EQ(DataOf(played), DataOf(file));
    // Keeps the comparison above from passing on two empty results.
    EXPECT_EQ(DataOf(played).size(), wave.dataSize);
    // The end arrives as MM_WOM_DONE; the header is unprepared before the device closes.
    wm::FinishPlayback();
    pt::PumpUntilIdle();
    EXPECT_EQ(window.done, 1);
    EXPECT_FALSE(window.player.IsPlaying());
    EXPECT_EQ(wm::OpenWaveDevices(), 0);
    EXPECT_EQ(wm::PreparedWaveHeaders(), 0);
    // The player resets the device even when the sound has run to its end, so finishing and
    // stopping take the same path.
    EXPECT_EQ(Apis(), (std::vector<std::string>{"waveOutOpen", "waveOutPrepareHeader", "waveOutWrite",
                                                "waveOutReset", "waveOutUnprepareHeader", "waveOutClose"}));
}

TEST_F(PlantSound, OnlyWholePcmFilesPlay) {
    // The valid file has a LIST chunk of 3 bytes before its data. Chunks start at even offsets, so
    // a fill byte follows "abc", and a reader that skips just 3 bytes misses the data chunk.
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> good =
        Wave(1, 2, 8000, 16, samples, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    ASSERT_TRUE(CheckPlantWave(good.data(), good.size(), nullptr));
    std::vector<uint8_t> cutData = good;
    // The data chunk still claims 8 bytes, but only 7 are left.
    cutData.resize(cutData.size() - 1);
    std::vector<uint8_t> noData = good;
    // Cuts off the samples and the 8 bytes of the data chunk's head, so the file ends after the
    // LIST chunk.
    noData.resize(good.size() - samples.size() - 8);
    std::vector<uint8_t> shortFmt = good;
    // Offset 16 is the low byte of the format chunk's size: 16 becomes 14, too few for the bits
    // per sample.
    shortFmt[16] = 14;
    std::vector<uint8_t> hugeFmt = good;
    // Offset 19 is the high byte of the same size, which becomes 0x7F000010, far past the end of
    // the file.
    hugeFmt[19] = 0x7F;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one rule. The 35 bytes of "the header only" stop one byte before the end of
    // the format chunk.
    for (const Case& c :
         {Case{"float samples", Wave(3, 1, 8000, 32, samples)},
          Case{"no channels", Wave(1, 0, 8000, 16, samples)}, Case{"no rate", Wave(1, 1, 0, 16, samples)},
          Case{"12 bits", Wave(1, 1, 8000, 12, samples)}, Case{"cut in the data", cutData},
          Case{"no data chunk", noData}, Case{"a format chunk of 14 bytes", shortFmt},
          Case{"a format chunk past the end", hugeFmt},
          Case{"the header only", std::vector<uint8_t>(good.begin(), good.begin() + 35)},
          Case{"not RIFF", std::vector<uint8_t>(40, 'x')}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CheckPlantWave(c.bytes.data(), c.bytes.size(), nullptr));
        // Play makes the check itself, so a caller may hand it bytes straight from a database.
        EXPECT_FALSE(window.player.Play(window.m_hWnd, Blob(c.bytes), c.bytes.size()));
    }
    EXPECT_TRUE(Apis().empty()); // nothing reached the device
}

TEST_F(PlantSound, StoppingWhilePlayingResetsUnpreparesAndCloses) {
    // 0x80 is the middle level of unsigned 8-bit samples, so these 400 bytes are silence.
    const std::vector<uint8_t> file = Wave(1, 1, 8000, 8, std::vector<uint8_t>(400, 0x80));
    {
        // The inner block ends the player's life while its sound is still playing; the destructor
        // alone has to stop it.
        PlantSoundPlayer player;
        ASSERT_TRUE(player.Play(window.m_hWnd, Blob(file), file.size()));
        EXPECT_EQ(wm::OpenWaveDevices(), 1);
    } // as when the dialog closes
    EXPECT_EQ(wm::OpenWaveDevices(), 0);
    EXPECT_EQ(wm::PreparedWaveHeaders(), 0);
    const std::vector<std::string> apis = Apis();
    // Open, prepare and write come first, so the reset is entry 3, the unprepare entry 4 and the
    // close entry 5.
    ASSERT_EQ(apis.size(), 6u);
    EXPECT_EQ(apis[3], "waveOutReset");
    EXPECT_EQ(apis[5], "waveOutClose");
    // The results prove the order: closing or unpreparing while the sound plays would have
    // returned an error, as the next test shows.
    for (const wm::WaveCall& call : wm::WaveCalls())
        EXPECT_EQ(call.result, MMSYSERR_NOERROR) << call.api;
}

TEST_F(PlantSound, TheWaveOutputChecksItsHeadersAndDevices) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    char data[16] = {};
    WAVEHDR header{data, sizeof data, 0, 0, 0, 0, nullptr, 0};
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    // As long as the buffer is queued, the device refuses both to unprepare it and to close. The
    // reset ends playback and marks the header done, after which both succeed.
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_NE(header.dwFlags & WHDR_DONE, 0u);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
    WAVEFORMATEX odd = format;
    // One channel of 8 bits makes a block of 1 byte, so a block of 2 contradicts the rest of the
    // format.
    odd.nBlockAlign = 2;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &odd, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);

    // PlaySoundA plays a readable file as it is.
    const std::string file = (dir.path() / "beep.wav").string();
    const std::vector<uint8_t> bytes = Wave(1, 1, 8000, 8, {1, 2, 3});
    // The temporary stream closes at the end of this statement, so the file is complete before
    // PlaySoundA reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // Here the sink holds the whole file, headers included, and not just its samples.
    EXPECT_EQ(ReadFile(sink), bytes);
    EXPECT_FALSE(
        PlaySoundA((dir.path() / "missing.wav").string().c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // A failed call is recorded as well: the last entry is the one for the missing file.
    const wm::WaveCall last = wm::WaveCalls().back();
    EXPECT_EQ(last.api, "PlaySoundA");
    EXPECT_EQ(last.flags, SND_FILENAME | SND_ASYNC);
}

} // namespace
