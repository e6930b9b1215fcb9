/*
 * Tests the sound layer in four ways: Sound objects loaded from WAV files in a temporary folder,
 * including their own volumes, playing state and the events a SoundLog hears; checked_wave, which
 * refuses unsuitable WAV headers before the mixer sees them; conversion of every accepted format
 * to the mixer's samples; and the per-kind master volumes. WAV bytes are built in memory by
 * little-endian helpers (le16, le32, chunk, riff and their `declaring` forms, whose length fields
 * may lie). The layout cases run every file through both checked_wave and SDL_LoadWAV_RW, and the
 * two must agree. Each fixture that touches the mixer calls ensure_multimedia in SetUp before it
 * makes any Sound. Master volumes are set through free functions, not on a Sound, so the Masters
 * fixture puts both back to full after each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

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
        // ensure_multimedia runs before any file is written or loaded, and every test in the
        // fixture reads a.wav from its own fresh folder.
        write_wav(dir.path() / "a.wav", 44100, 0.5);
    }
    TempDir dir;
};

TEST_F(SoundFiles, VolumeHoldsForLaterPlays) {
    Sound s((dir.path() / "a.wav").string());
    // A newly loaded Sound starts at full volume, 1.0.
    EXPECT_DOUBLE_EQ(s.volume(), 1.0);
    s.set_volume(0.4);
    s.play();
    // Playing twice must not change the stored volume of 0.4.
    s.play();
    EXPECT_DOUBLE_EQ(s.volume(), 0.4);
    // 7 is clamped to 1.0, not stored as given.
    s.set_volume(7);
    EXPECT_DOUBLE_EQ(s.volume(), 1.0) << "volume is held to 0..1";
}

TEST_F(SoundFiles, StopEndsEveryPlayOfTheSoundOnly) {
    Sound a((dir.path() / "a.wav").string());
    Sound b((dir.path() / "a.wav").string());
    // Two looped plays of a run at the same time, and one stop must end both of them.
    a.play_looped();
    a.play_looped();
    b.play_looped();
    EXPECT_TRUE(a.playing());
    a.stop();
    EXPECT_FALSE(a.playing());
    // b loads the same file, yet a.stop() must leave b playing.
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
    // Four calls give four records, in call order. set_volume reports an event too, and each Play
    // record carries the volume in force, 0.15.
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
    // The four inputs are a missing path, plain text, an empty file, and the first half of a valid
    // WAV.
    write_file(dir.path() / "half.wav", bytes.substr(0, bytes.size() / 2));
    for (const char* name : {"missing.wav", "text.wav", "empty.wav", "half.wav"}) {
        const std::string path = (dir.path() / name).string();
        try {
            Sound s(path);
            // Reached only if the constructor returned normally, which none of these files should
            // allow.
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::LoadError& e) {
            // The message must hold "cannot load ", the full path and ": ", with the reason after
            // that.
            EXPECT_NE(std::string(e.what()).find("cannot load " + path + ": "), std::string::npos) << e.what();
        }
    }
}

namespace {

// The low byte comes first, so 0x1234 becomes the bytes 34 12.
std::string le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
// The low half comes first, giving all four bytes in little-endian order: 0x12345678 becomes 78 56
// 34 12.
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
    // Bytes per frame. For example, 2 channels of 24 bits give 2 × 24 / 8 = 6, and the byte rate
    // written after it is rate × frame.
    const unsigned frame = c.channels * c.bits / 8;
    // The 16-byte fmt body holds the format tag, channels, rate, byte rate, block align and bits.
    std::string fmt = le16(c.format) + le16(c.channels) + le32(c.rate) + le32(c.rate * frame) + le16(frame) + le16(c.bits);
    // The extensible extension adds its size of 22, the valid bits, a channel mask of 0, the
    // sub_format and 14 fixed bytes, so the fmt body grows from 16 to 40 bytes.
    if (c.format == 0xFFFE)
        fmt += le16(22) + le16(c.bits) + le32(0) + le16(c.sub_format) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // seconds × rate is truncated to whole frames and then scaled by frame size. TenMinutes gives
    // 600 × 8000 × 1 = 4,800,000 bytes, and NoChannels, with a frame of 0, gives no data at all.
    const auto data = static_cast<std::uint32_t>(c.seconds * c.rate) * frame;
    // The RIFF length is written as 0 for now. The LIST chunk declares 3 bytes and is followed by
    // its '\0' pad byte.
    std::string out = "RIFF" + le32(0) + "WAVE" + "LIST" + le32(3) + "abc" + '\0' + "fmt " +
                      le32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" + le32(data);
    out.resize(out.size() + data, '\0');
    // Patches the RIFF length at offset 4 with the count of every byte after the id and the length
    // field.
    out.replace(4, 4, le32(static_cast<std::uint32_t>(out.size() - 8)));
    return out;
}

constexpr platform::MixerFormat kMonoMixer{44100, 1, 2};
constexpr platform::MixerFormat kWideMixer{48000, 2, 4};  // stereo floating point

class WaveHeaders : public ::testing::TestWithParam<WaveCase> {};

}  // namespace

// Accepted cases must report the channels, rate and bits as written. Refused cases must throw a
// LoadError whose text contains the case's refusal.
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

// Accepted: 8- to 32-bit PCM (24-bit even at 192 kHz), 32-bit float with up to eight channels,
// both layouts of the extensible form, and exactly 600 s. Refused: extensible sub_format 2, 64-bit
// float, 12-bit PCM, 0 channels, 7999 Hz, no data, and 601 s. The last case is 540 s of 8 kHz
// 8-bit mono, which at the wide mixer's 384,000 bytes a second would take 540 × 384,000 =
// 207,360,000 bytes.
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

// The layouts of chunks a WAV file may have, each read by the check and by
// SDL's own loader (set up as the game sets it up): the two must agree on
// every file, taking it with the same format and length or both refusing it.
namespace {

std::string chunk(const std::string& id, const std::string& contents) {
    // The length field counts the contents without the pad byte, and a pad byte follows odd
    // contents: "abc" makes 4 + 4 + 3 + 1 = 12 bytes.
    return id + le32(static_cast<std::uint32_t>(contents.size())) + contents + std::string(contents.size() % 2, '\0');
}
// A chunk whose length field says `declared`, whatever it holds.
std::string chunk_declaring(const std::string& id, std::uint32_t declared, const std::string& contents) {
    // No pad byte is added, and the length may claim more or less than the bytes that follow it.
    return id + le32(declared) + contents;
}
std::string format(unsigned channels, std::uint32_t rate, unsigned bits) {
    const unsigned frame = channels * bits / 8;
    // A PCM fmt chunk with tag 1 and a 16-byte body, 24 bytes in all with its header.
    return chunk("fmt ", le16(1) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits));
}
std::string samples(std::size_t bytes) { return chunk("data", std::string(bytes, '\x40')); }
// The RIFF header, its length field saying exactly what follows it.
std::string riff(const std::string& chunks) {
    // The 4 counts the "WAVE" id, which lies inside the RIFF length.
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string riff_declaring(std::uint32_t declared, const std::string& chunks) {
    return "RIFF" + le32(declared) + "WAVE" + chunks;
}

struct LayoutCase {
    const char* name;
    // Kept as a function so each case builds its bytes only when it runs.
    std::function<std::string()> bytes;
    // Whether both readers must accept the file. The fields below are checked only when it is
    // true.
    bool taken;
    // What a file taken holds.
    unsigned channels = 0, rate = 0, bits = 0;
    std::uint64_t frames = 0;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WaveLayouts : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override { ensure_multimedia(); }
};

}  // namespace

// checked_wave and SDL_LoadWAV_RW each read the same bytes, and they must first agree on whether
// to take the file at all.
TEST_P(WaveLayouts, AreReadAsSdlsLoaderReadsThem) {
    const LayoutCase& c = GetParam();
    const std::string bytes = c.bytes();
    std::optional<platform::WaveFormat> checked;
    std::string refusal;
    try {
        checked = platform::checked_wave(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "w.wav",
                                         kMonoMixer);
    } catch (const platform::LoadError& e) {
        refusal = e.what();
    }
    SDL_AudioSpec audio{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // A freesrc of 1 makes SDL_LoadWAV_RW close the memory RWops itself, and a non-null result
    // means the file loaded.
    const bool loaded = SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &audio,
                                       &buffer, &length) != nullptr;
    // Frees the loader's buffer with SDL_FreeWAV on every way out of the test, including a failed
    // ASSERT below.
    const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    // The error is read at once, before any other SDL call can replace it.
    const std::string loader_said = loaded ? "" : SDL_GetError();
    // On disagreement, both verdicts are printed and the test stops before comparing details.
    ASSERT_EQ(checked.has_value(), loaded) << "the check says: " << (checked ? "taken" : refusal)
                                           << "; the loader says: " << (loaded ? "taken" : loader_said);
    EXPECT_EQ(loaded, c.taken) << refusal << " / " << loader_said;
    if (!loaded) return;
    // The same sound, as the loader decoded it (24-bit samples widened to 32).
    EXPECT_EQ(checked->channels, c.channels);
    EXPECT_EQ(checked->rate, c.rate);
    EXPECT_EQ(checked->bits, c.bits);
    EXPECT_EQ(checked->frames, c.frames);
    EXPECT_EQ(audio.channels, checked->channels);
    EXPECT_EQ(audio.freq, static_cast<int>(checked->rate));
    // The loader's byte count is frames × channels × bytes per sample, with 24-bit counted as 4.
    // For example, 100 frames × 2 channels × 2 bytes = 400.
    EXPECT_EQ(length, checked->frames * checked->channels * (checked->bits == 24 ? 4 : checked->bits / 8));
}

// Frames are data bytes divided by frame size: 882 bytes of 16-bit mono give 441. The fact chunk's
// 10 does not shorten the 800 frames. 803 bytes of 4-byte stereo frames would be 200.75 frames and
// are refused. A RIFF length of 100 ends inside the 800 data bytes, and 5000 runs past the end of
// the file.
INSTANTIATE_TEST_SUITE_P(
    Sound, WaveLayouts,
    ::testing::Values(
        LayoutCase{"Plain", [] { return riff(format(1, 8000, 8) + samples(800)); }, true, 1, 8000, 8, 800},
        // Only the first format chunk counts, wherever the others lie.
        LayoutCase{"SecondFormatChunkBeforeTheData",
                   [] { return riff(format(1, 8000, 8) + format(8, 192000, 32) + samples(800)); }, true, 1, 8000, 8,
                   800},
        LayoutCase{"SecondFormatChunkAfterTheData",
                   [] { return riff(format(1, 44100, 16) + samples(882) + format(8, 192000, 32)); }, true, 1, 44100,
                   16, 441},
        LayoutCase{"FormatChunkOnlyAfterTheData", [] { return riff(samples(800) + format(1, 8000, 8)); }, false},
        // Only the first data chunk counts.
        LayoutCase{"TwoDataChunks", [] { return riff(format(1, 8000, 8) + samples(400) + samples(800)); }, true, 1,
                   8000, 8, 400},
        // Chunks of odd length are followed by a pad byte, the last one too.
        LayoutCase{"OddChunksWithTheirPadBytes",
                   [] { return riff(chunk("LIST", "abc") + format(1, 8000, 8) + samples(801)); }, true, 1, 8000, 8,
                   801},
        LayoutCase{"OddChunkWithoutItsPadByte",
                   [] { return riff(chunk_declaring("LIST", 3, "abc") + format(1, 8000, 8) + samples(800)); }, false},
        LayoutCase{"FormatChunkLongerThanTheLoaderReads",
                   [] {
                       // substr(8) drops the 8-byte chunk header and leaves the 16-byte body, and
                       // 2000 zero bytes follow it. At 4 bytes a frame, the 400 data bytes make
                       // 100 frames.
                       const std::string fmt = format(2, 22050, 16).substr(8) + std::string(2000, '\0');
                       return riff(chunk("fmt ", fmt) + samples(400));
                   },
                   true, 2, 22050, 16, 100},
        LayoutCase{"FactChunkSayingFewerFrames",
                   [] { return riff(format(1, 8000, 8) + chunk("fact", le32(10)) + samples(800)); }, true, 1, 8000, 8,
                   800},
        LayoutCase{"BytesAfterTheLengthTheRiffHeaderGives",
                   [] { return riff(format(1, 8000, 8) + samples(800)) + std::string(100, '\x7F'); }, true, 1, 8000,
                   8, 800},
        // Every chunk must lie whole within the file and within the length
        // the RIFF header gives.
        LayoutCase{"HugeListChunkBeforeTheFormat",
                   [] { return riff(chunk_declaring("LIST", 0x7FFFFFF0, "0123456789") + format(1, 8000, 8) + samples(800)); },
                   false},
        LayoutCase{"HugeListChunkAfterTheData",
                   [] { return riff(format(1, 8000, 8) + samples(800) + chunk_declaring("LIST", 0x7FFFFFF0, "0123456789")); },
                   false},
        LayoutCase{"LastChunkRunningPastTheEndOfTheFile",
                   [] {
                       // The LIST chunk declares 100 bytes but holds only 4. The RIFF length
                       // counts the 96 missing bytes as present, so only the file's end falls
                       // short.
                       const std::string chunks = format(1, 8000, 8) + samples(800) + chunk_declaring("LIST", 100, "abcd");
                       return riff_declaring(static_cast<std::uint32_t>(4 + chunks.size() + 96), chunks);
                   },
                   false},
        LayoutCase{"DataRunningPastTheEndOfTheFile",
                   [] {
                       // The data chunk declares 800 bytes but holds 500, and the RIFF length
                       // counts the missing 300 as if they were there.
                       const std::string chunks = format(1, 8000, 8) + chunk_declaring("data", 800, std::string(500, 'x'));
                       return riff_declaring(static_cast<std::uint32_t>(4 + chunks.size() + 300), chunks);
                   },
                   false},
        LayoutCase{"RiffLengthEndingInsideTheData",
                   [] { return riff_declaring(100, format(1, 8000, 8) + samples(800)); }, false},
        LayoutCase{"RiffLengthOfZero", [] { return riff_declaring(0, format(1, 8000, 8) + samples(800)); }, false},
        LayoutCase{"RiffLengthPastTheEndOfTheFile",
                   [] { return riff_declaring(5000, format(1, 8000, 8) + samples(800)); }, false},
        LayoutCase{"DataEndingPartWayThroughAFrame", [] { return riff(format(2, 8000, 16) + samples(803)); }, false},
        LayoutCase{"MoreChunksThanTheLoaderReads",
                   [] {
                       std::string chunks;
                       // 10001 empty junk chunks plus fmt and data make 10003 chunks, which both
                       // readers must refuse.
                       for (int i = 0; i < 10001; ++i) chunks += chunk("junk", "");
                       return riff(chunks + format(1, 8000, 8) + samples(800));
                   },
                   false},
        LayoutCase{"AsManyChunksAsTheLoaderReads",
                   [] {
                       std::string chunks;
                       // 9998 junk chunks plus fmt and data make 10000 chunks, which both readers
                       // must take.
                       for (int i = 0; i < 9998; ++i) chunks += chunk("junk", "");
                       return riff(chunks + format(1, 8000, 8) + samples(800));
                   },
                   true, 1, 8000, 8, 800}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Every format the game takes becomes the mixer's (16-bit mono at 44.1 kHz
// here): exactly as many samples as the sound's length at that rate, in
// memory of exactly that size, with nothing lost at either end.
namespace {

struct ConversionCase {
    const char* name;
    unsigned format;  // 1: PCM, 3: floating point
    unsigned channels;
    std::uint32_t rate;
    unsigned bits;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// One sample of full scale (`loud`) or silence, in the file's format.
std::string sample_bytes(const ConversionCase& c, bool loud) {
    if (c.format == 3) {
        // The float's bits are copied out with memcpy and then written little-endian by le32.
        const float v = loud ? 0.9f : 0.0f;
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return le32(u);
    }
    switch (c.bits) {
        // 8-bit samples are unsigned: 128 is silence and 250 is loud.
        case 8: return std::string(1, static_cast<char>(loud ? 250 : 128));
        case 16: return le16(loud ? 30000 : 0);
        // 24-bit little-endian: two zero low bytes, then 0x70 as the top byte when loud.
        case 24: return le16(0) + std::string(1, static_cast<char>(loud ? 0x70 : 0));
        default: return le32(loud ? 0x70000000u : 0);
    }
}

class SoundConversion : public ::testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override { ensure_multimedia(); }
    TempDir dir;
};

}  // namespace

TEST_P(SoundConversion, GivesTheMixerTheWholeSoundInMemoryOfItsSize) {
    const ConversionCase& c = GetParam();
    // Half a second: a loud tenth of a second first, silence, and a loud
    // tenth of a second last.
    const std::uint32_t frames = c.rate / 2, loud = c.rate / 10;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::string one = sample_bytes(c, i < loud || i >= frames - loud);
        // The same bytes go on every channel, so a mix down to mono keeps the loud parts loud.
        for (unsigned ch = 0; ch < c.channels; ++ch) data += one;
    }
    const unsigned frame = c.channels * c.bits / 8;
    const std::string fmt_body = le16(c.format) + le16(c.channels) + le32(c.rate) + le32(c.rate * frame) + le16(frame) + le16(c.bits);
    write_file(dir.path() / "s.wav", riff(chunk("fmt ", fmt_body) + chunk("data", data)));

    const Sound s((dir.path() / "s.wav").string());
    const auto samples = s.samples();
    // The rounded-up length at 44100 Hz, with the product formed in 64 bits. At 11025 Hz, 5512
    // frames become 5512 × 4 = 22048 samples; at 8000 Hz, 4000 frames become exactly 22050.
    const std::size_t expected = (std::uint64_t{frames} * 44100 + c.rate - 1) / c.rate;
    ASSERT_EQ(samples.size(), expected);
    // The loudest sample from `from` seconds in to `to` seconds in.
    auto loudest = [&](double from, double to) {
        int most = 0;
        // The end is clamped to the sample count, so asking past the end reads nothing extra.
        const auto end = std::min(samples.size(), static_cast<std::size_t>(to * 44100));
        for (auto i = static_cast<std::size_t>(from * 44100); i < end; ++i)
            most = std::max(most, std::abs(int{samples[i]}));
        return most;
    };
    const double length = static_cast<double>(samples.size()) / 44100;
    // 0.002 s is the first 88 samples at 44100 Hz.
    EXPECT_GT(loudest(0, 0.002), 10000) << "the first frames";
    // The silence runs from 0.1 s to 0.4 s, so this window stays 0.05 s clear of each loud part.
    EXPECT_LT(loudest(0.15, 0.35), 400) << "the silence between";
    // Measured back from the converted length, so the last loud frames must survive to the very
    // end.
    EXPECT_GT(loudest(length - 0.002, length), 10000) << "the last frames";
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundConversion,
                         ::testing::Values(ConversionCase{"Pcm16MonoAtTheMixersRate", 1, 1, 44100, 16},
                                           ConversionCase{"Pcm8MonoAt8kHz", 1, 1, 8000, 8},
                                           ConversionCase{"Pcm16StereoAt22050Hz", 1, 2, 22050, 16},
                                           ConversionCase{"Pcm24MonoAt96kHz", 1, 1, 96000, 24},
                                           ConversionCase{"Pcm32EightChannelsAt48kHz", 1, 8, 48000, 32},
                                           ConversionCase{"FloatMonoAt192kHz", 3, 1, 192000, 32},
                                           ConversionCase{"FloatSixChannelsAt11025Hz", 3, 6, 11025, 32}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

namespace {
// Each master back to full whatever a test did.
class Masters : public SoundFiles {
protected:
    // Master volumes live outside any Sound and outlast it, so both go back to kMaxMasterVolume
    // for the tests that follow.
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
    // 128 is SDL_mixer's full volume. The expected values here fit 128 × own volume × master / 10,
    // rounded: 0.4 gives 51.2, so 51, and with master 5 it gives 25.6, so 26.
    EXPECT_EQ(effect.mixer_volume(), 128);
    effect.set_volume(0.4);
    EXPECT_EQ(effect.mixer_volume(), 51);
    platform::set_master_volume(platform::SoundKind::Effect, 5);
    EXPECT_EQ(effect.mixer_volume(), 26) << "0.4 of the sound, half of it";
    EXPECT_EQ(music.mixer_volume(), 128) << "music follows its own master";
    // The sound's own volume set again (as each gun does before each shot):
    // the master still applies after it.
    effect.set_volume(0.15);
    // 128 × 0.15 × 5 / 10 = 9.6, rounded to 10.
    EXPECT_EQ(effect.mixer_volume(), 10);
    EXPECT_DOUBLE_EQ(effect.volume(), 0.15) << "the sound's own volume is unchanged by the master";
    platform::set_master_volume(platform::SoundKind::Music, 3);
    // 128 × 1.0 × 3 / 10 = 38.4, rounded to 38.
    EXPECT_EQ(music.mixer_volume(), 38);
    platform::set_master_volume(platform::SoundKind::Music, 0);
    EXPECT_EQ(music.mixer_volume(), 0);
    // A sound loaded later starts under the master already set.
    Sound later(wav());
    // The effects master is still 5, so own 1.0 gives 128 × 5 / 10 = 64.
    EXPECT_EQ(later.mixer_volume(), 64);
    // A Sound made with sharing takes the Music kind and so follows the music master, now 0.
    Sound shared = Sound::sharing(music);
    EXPECT_EQ(shared.kind(), platform::SoundKind::Music);
    EXPECT_EQ(shared.mixer_volume(), 0);
}

TEST_F(Masters, AreHeldToZeroToTen) {
    // 11 is held to 10 and -3 to 0, and setting the effects master leaves music at 10.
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
    // Mix_AllocateChannels(-1) returns the channel count without changing it. The channel found is
    // the one playing the theme, the only sound playing here.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) channel = ch;
    ASSERT_GE(channel, 0);
    platform::set_master_volume(platform::SoundKind::Music, 2);
    EXPECT_TRUE(theme.playing());
    // The mixer reads the playing chunk's volume as it mixes.
    EXPECT_EQ(Mix_GetChunk(channel)->volume, 26);
    theme.stop();
}
