#include "platform/wave_header.h"

#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace platform {

namespace {

std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }

constexpr std::uint32_t kPcm = 0x0001;
constexpr std::uint32_t kFloat = 0x0003;
constexpr std::uint32_t kExtensible = 0xFFFE;
// The extensible layout names its format by a GUID: the format's number,
// then these fourteen bytes.
const unsigned char kFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string hex4(std::uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v & 0xFFFF));
    return buf;
}

// Reads the format chunk's fields into `w`.
void read_format(const unsigned char* p, std::uint32_t length, const std::string& name, WaveFormat& w) {
    if (length < 16) throw LoadError(name, "WAV format chunk is cut short");
    std::uint32_t tag = le16(p);
    w.channels = le16(p + 2);
    w.rate = le32(p + 4);
    const std::uint32_t block_align = le16(p + 12);
    w.bits = le16(p + 14);
    if (tag == kExtensible) {
        if (length < 40 || le16(p + 16) < 22) throw LoadError(name, "WAV extensible format chunk is cut short");
        if (std::memcmp(p + 26, kFormatGuidTail, sizeof kFormatGuidTail) != 0)
            throw LoadError(name, "WAV extensible format is not PCM or floating point");
        tag = le16(p + 24);
        if (le16(p + 18) > w.bits) throw LoadError(name, "WAV declares more valid bits than each sample holds");
    }
    if (tag == kPcm) {
        if (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32)
            throw LoadError(name, "WAV holds " + std::to_string(w.bits) + "-bit PCM; the game takes 8, 16, 24 or 32 bits");
    } else if (tag == kFloat) {
        if (w.bits != 32)
            throw LoadError(name, "WAV holds " + std::to_string(w.bits) +
                                      "-bit floating point; the game takes 32 bits");
        w.floating_point = true;
    } else {
        throw LoadError(name, "WAV sound is in format " + hex4(tag) + ", not PCM or floating point");
    }
    if (w.channels < 1 || w.channels > kMaxWaveChannels)
        throw LoadError(name, "WAV has " + std::to_string(w.channels) + " channels; the game takes 1 to " +
                                  std::to_string(kMaxWaveChannels));
    if (w.rate < kMinWaveRate || w.rate > kMaxWaveRate)
        throw LoadError(name, "WAV plays at " + std::to_string(w.rate) + " Hz; the game takes " +
                                  std::to_string(kMinWaveRate) + " to " + std::to_string(kMaxWaveRate) + " Hz");
    if (block_align != w.channels * (w.bits / 8))
        throw LoadError(name, "WAV declares " + std::to_string(block_align) + " bytes a frame for " +
                                  std::to_string(w.channels) + " channels of " + std::to_string(w.bits) + " bits");
}

}  // namespace

WaveFormat checked_wave(const unsigned char* data, std::size_t size, const std::string& name, MixerFormat mixer) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw LoadError(name, "not a WAV file");
    WaveFormat w;
    bool have_format = false;
    std::size_t at = 12;
    for (;;) {
        if (at + 8 > size) throw LoadError(name, have_format ? "WAV has no sound data" : "WAV has no format chunk");
        const unsigned char* id = data + at;
        const std::uint32_t length = le32(data + at + 4);
        at += 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length > size - at) throw LoadError(name, "WAV format chunk is cut short");
            read_format(data + at, length, name, w);
            have_format = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!have_format) throw LoadError(name, "WAV has its sound data before its format chunk");
            if (length > size - at)
                throw LoadError(name, "WAV is cut short: its sound data declares " + std::to_string(length) +
                                          " bytes, the file holds " + std::to_string(size - at));
            w.data_bytes = length;
            break;
        }
        // Chunks are padded to an even length.
        at += std::size_t{length} + (length & 1);
    }

    const std::uint64_t frames = w.data_bytes / (w.channels * (w.bits / 8));
    if (frames == 0) throw LoadError(name, "WAV holds no sound");
    if (frames > std::uint64_t{kMaxWaveSeconds} * w.rate)
        throw LoadError(name, "WAV lasts " + std::to_string(frames / w.rate) + " seconds, longer than the " +
                                  std::to_string(kMaxWaveSeconds) + " the game takes");
    // Converted to the mixer's rate, channels and sample size.
    const std::uint64_t mixed_frames = (frames * mixer.rate + w.rate - 1) / w.rate;
    const std::uint64_t mixed_bytes = mixed_frames * mixer.channels * mixer.bytes_per_sample;
    if (mixed_bytes > kMaxDecodedSoundBytes)
        throw LoadError(name, "WAV would take " + std::to_string(mixed_bytes >> 20) + " MiB once mixed, more than the " +
                                  std::to_string(kMaxDecodedSoundBytes >> 20) + " MiB the game takes");
    return w;
}

}  // namespace platform
