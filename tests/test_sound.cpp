#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include <SDL_mixer.h>

#include "platform/errors.h"
#include "platform/sound.h"
#include "platform/wave_header.h"
#include "support.h"

using namespace testing_support;
using platform::Sound;
using platform::SoundEvent;

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_multimedia();
        write_wav(dir.path() / "a.wav", 44100, 0.5);
    }
    TempDir dir;
};

TEST_F(SoundFiles, VolumeHoldsForLaterPlays) {
    Sound s((dir.path() / "a.wav").string());
    EXPECT_DOUBLE_EQ(s.volume(), 1.0);
    s.set_volume(0.4);
    s.play();
    s.play();
    EXPECT_DOUBLE_EQ(s.volume(), 0.4);
    s.set_volume(7);
    EXPECT_DOUBLE_EQ(s.volume(), 1.0) << "volume is held to 0..1";
}

TEST_F(SoundFiles, StopEndsEveryPlayOfTheSoundOnly) {
    Sound a((dir.path() / "a.wav").string());
    Sound b((dir.path() / "a.wav").string());
    a.play_looped();
    a.play_looped();
    b.play_looped();
    EXPECT_TRUE(a.playing());
    a.stop();
    EXPECT_FALSE(a.playing());
    EXPECT_TRUE(b.playing()) << "two sounds from one file are separate sounds";
    b.stop();
}

TEST_F(SoundFiles, ListenerHearsPlaysStopsAndVolumes) {
    SoundLog log;
    Sound s((dir.path() / "a.wav").string());
    s.set_volume(0.15);
    s.play();
    s.play_looped();
    s.stop();
    ASSERT_EQ(log.records.size(), 4u);
    EXPECT_EQ(log.records[0].event, SoundEvent::Volume);
    EXPECT_EQ(log.records[1].event, SoundEvent::Play);
    EXPECT_DOUBLE_EQ(log.records[1].volume, 0.15);
    EXPECT_EQ(log.records[2].event, SoundEvent::Loop);
    EXPECT_EQ(log.records[3].event, SoundEvent::Stop);
}

TEST_F(SoundFiles, BrokenFilesRaiseAnErrorNamingTheFile) {
    write_file(dir.path() / "text.wav", "not a sound at all\n");
    write_file(dir.path() / "empty.wav", "");
    const std::string bytes = read_file(dir.path() / "a.wav");
    write_file(dir.path() / "half.wav", bytes.substr(0, bytes.size() / 2));
    for (const char* name : {"missing.wav", "text.wav", "empty.wav", "half.wav"}) {
        const std::string path = (dir.path() / name).string();
        try {
            Sound s(path);
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot load " + path + ": "), std::string::npos) << e.what();
        }
    }
}

namespace {

std::string le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

struct WaveCase {
    const char* name;
    unsigned format;     // 0xFFFE: the extensible layout, naming `sub_format`
    unsigned sub_format;
    unsigned channels;
    std::uint32_t rate;
    unsigned bits;
    double seconds;
    platform::MixerFormat mixer;
    const char* refusal;  // nullptr: accepted
};
void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

// A WAV file's bytes: a LIST chunk of odd length before the format (chunks
// are padded to even lengths), then the format and `seconds` of silence.
std::string wave_bytes(const WaveCase& c) {
    const unsigned frame = c.channels * c.bits / 8;
    std::string fmt = le16(c.format) + le16(c.channels) + le32(c.rate) + le32(c.rate * frame) + le16(frame) + le16(c.bits);
    if (c.format == 0xFFFE)
        fmt += le16(22) + le16(c.bits) + le32(0) + le16(c.sub_format) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    const auto data = static_cast<std::uint32_t>(c.seconds * c.rate) * frame;
    std::string out = "RIFF" + le32(0) + "WAVE" + "LIST" + le32(3) + "abc" + '\0' + "fmt " +
                      le32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" + le32(data);
    out.resize(out.size() + data, '\0');
    return out;
}

constexpr platform::MixerFormat kMonoMixer{44100, 1, 2};
constexpr platform::MixerFormat kWideMixer{48000, 2, 4};  // stereo floating point

class WaveHeaders : public ::testing::TestWithParam<WaveCase> {};

}  // namespace

TEST_P(WaveHeaders, AreCheckedBeforeTheMixerSeesTheSound) {
    const WaveCase& c = GetParam();
    const std::string bytes = wave_bytes(c);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!c.refusal) {
        const platform::WaveFormat w = platform::checked_wave(data, bytes.size(), "w.wav", c.mixer);
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.rate, c.rate);
        EXPECT_EQ(w.bits, c.bits);
        return;
    }
    try {
        platform::checked_wave(data, bytes.size(), "w.wav", c.mixer);
        ADD_FAILURE() << "accepted";
    } catch (const platform::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sound, WaveHeaders,
    ::testing::Values(WaveCase{"Pcm8Mono", 1, 0, 1, 8000, 8, 0.1, kMonoMixer, nullptr},
                      WaveCase{"Pcm24At192kHz", 1, 0, 2, 192000, 24, 0.1, kMonoMixer, nullptr},
                      WaveCase{"FloatEightChannels", 3, 0, 8, 48000, 32, 0.1, kMonoMixer, nullptr},
                      WaveCase{"ExtensiblePcm", 0xFFFE, 1, 2, 44100, 16, 0.1, kMonoMixer, nullptr},
                      WaveCase{"ExtensibleFloat", 0xFFFE, 3, 1, 44100, 32, 0.1, kMonoMixer, nullptr},
                      WaveCase{"TenMinutes", 1, 0, 1, 8000, 8, 600, kMonoMixer, nullptr},
                      WaveCase{"ExtensibleOther", 0xFFFE, 2, 1, 44100, 16, 0.1, kMonoMixer, "not PCM or floating"},
                      WaveCase{"Float64", 3, 0, 1, 44100, 64, 0.1, kMonoMixer, "64-bit floating point"},
                      WaveCase{"Pcm12", 1, 0, 1, 44100, 12, 0.1, kMonoMixer, "12-bit PCM"},
                      WaveCase{"NoChannels", 1, 0, 0, 44100, 16, 0, kMonoMixer, "0 channels"},
                      WaveCase{"Below8kHz", 1, 0, 1, 7999, 16, 0.1, kMonoMixer, "7999 Hz"},
                      WaveCase{"NoSound", 1, 0, 1, 44100, 16, 0, kMonoMixer, "no sound"},
                      WaveCase{"OverTenMinutes", 1, 0, 1, 8000, 8, 601, kMonoMixer, "longer than"},
                      // Nine minutes is allowed, but not at 384 kB a second once mixed.
                      WaveCase{"TooBigOnceMixed", 1, 0, 1, 8000, 8, 540, kWideMixer, "once mixed"}),
    [](const ::testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.name); });

namespace {
// Each master back to full whatever a test did.
class Masters : public SoundFiles {
protected:
    void TearDown() override {
        platform::set_master_volume(platform::SoundKind::Music, platform::kMaxMasterVolume);
        platform::set_master_volume(platform::SoundKind::Effect, platform::kMaxMasterVolume);
    }
    std::string wav() const { return (dir.path() / "a.wav").string(); }
};
}  // namespace

TEST_F(Masters, ApplyAfterEachSoundsOwnVolumeToItsKindOnly) {
    Sound effect(wav());
    Sound music(wav(), platform::SoundKind::Music);
    EXPECT_EQ(effect.kind(), platform::SoundKind::Effect);
    EXPECT_EQ(music.kind(), platform::SoundKind::Music);
    EXPECT_EQ(effect.mixer_volume(), 128);
    effect.set_volume(0.4);
    EXPECT_EQ(effect.mixer_volume(), 51);
    platform::set_master_volume(platform::SoundKind::Effect, 5);
    EXPECT_EQ(effect.mixer_volume(), 26) << "0.4 of the sound, half of it";
    EXPECT_EQ(music.mixer_volume(), 128) << "music follows its own master";
    // The sound's own volume set again (as each gun does before each shot):
    // the master still applies after it.
    effect.set_volume(0.15);
    EXPECT_EQ(effect.mixer_volume(), 10);
    EXPECT_DOUBLE_EQ(effect.volume(), 0.15) << "the sound's own volume is unchanged by the master";
    platform::set_master_volume(platform::SoundKind::Music, 3);
    EXPECT_EQ(music.mixer_volume(), 38);
    platform::set_master_volume(platform::SoundKind::Music, 0);
    EXPECT_EQ(music.mixer_volume(), 0);
    // A sound loaded later starts under the master already set.
    Sound later(wav());
    EXPECT_EQ(later.mixer_volume(), 64);
    Sound shared = Sound::sharing(music);
    EXPECT_EQ(shared.kind(), platform::SoundKind::Music);
    EXPECT_EQ(shared.mixer_volume(), 0);
}

TEST_F(Masters, AreHeldToZeroToTen) {
    platform::set_master_volume(platform::SoundKind::Effect, 11);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Effect), 10);
    platform::set_master_volume(platform::SoundKind::Effect, -3);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Effect), 0);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Music), 10);
}

TEST_F(Masters, AChangeIsHeardAtOnceOnASoundAlreadyPlaying) {
    Sound theme(wav(), platform::SoundKind::Music);
    theme.play_looped();
    int channel = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) channel = ch;
    ASSERT_GE(channel, 0);
    platform::set_master_volume(platform::SoundKind::Music, 2);
    EXPECT_TRUE(theme.playing());
    // The mixer reads the playing chunk's volume as it mixes.
    EXPECT_EQ(Mix_GetChunk(channel)->volume, 26);
    theme.stop();
}
