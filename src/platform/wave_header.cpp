/*
 * Validates a WAV file held in memory before it is decoded. checked_wave walks the RIFF chunks in
 * the loader's order and remembers the first format chunk and the first data chunk. read_format
 * then decodes the format fields and holds them to bounds. Finally the data length becomes a frame
 * count, checked against the longest duration and against the mixed size that mixed_bytes
 * predicts. Every rejection is a LoadError naming the file.
 */
#include "platform/wave_header.h"

#include <algorithm>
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
// The loader reads no more of a format chunk than this.
constexpr std::uint32_t kFormatBytesRead = 1046;

std::string hex4(std::uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v & 0xFFFF));
    return buf;
}

// A chunk's name for a reason: its four characters where they are
// printable, else its number.
std::string chunk_name(const unsigned char* id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        // A non-printable ID is shown as its four bytes read as a little-endian 32-bit number:
        // bytes 01 00 00 00 give "0x0000" followed by "0001", that is 0x00000001.
        if (id[i] < 0x20 || id[i] >= 0x7F) return hex4(le16(id + 2)) + hex4(le16(id)).substr(2);
        name += static_cast<char>(id[i]);
    }
    return "\"" + name + "\"";
}

// Reads the format chunk's fields into `w`; `length` is what the loader
// reads of it.
void read_format(const unsigned char* p, std::uint32_t length, const std::string& name, WaveFormat& w) {
    if (length < 16) throw LoadError(name, "WAV format chunk is cut short");
    std::uint32_t tag = le16(p);
    w.channels = le16(p + 2);
    w.rate = le32(p + 4);
    const std::uint32_t block_align = le16(p + 12);
    w.bits = le16(p + 14);
    if (tag == kExtensible) {
        // The extensible layout needs 40 bytes, with the extension size at offset 16 of at least
        // 22. The real format number is the first two bytes of the GUID at offset 24, and the
        // valid-bits field sits at offset 18.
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
    // Frames must pack with no padding: two channels of 16 bits need a block alignment of exactly
    // 4.
    if (block_align != w.channels * (w.bits / 8))
        throw LoadError(name, "WAV declares " + std::to_string(block_align) + " bytes a frame for " +
                                  std::to_string(w.channels) + " channels of " + std::to_string(w.bits) + " bits");
}

struct Chunk {
    bool found = false;
    std::uint64_t at = 0;  // where its contents begin
    std::uint32_t length = 0;
};

}  // namespace

WaveFormat checked_wave(const unsigned char* data, std::size_t size, const std::string& name, MixerFormat mixer) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw LoadError(name, "not a WAV file");
    // The chunks are walked as the loader walks them: from just after "WAVE"
    // to the end the RIFF header gives (a RIFF length of 0 says "unknown":
    // the walk goes on to the end of the file, and then past it), every
    // chunk read, each padded to an even length, and each lying wholly
    // within that end.
    const std::uint32_t riff_length = le32(data + 4);
    // Held in 64 bits so that 8 plus the largest RIFF length cannot wrap. A RIFF length of 36 ends
    // the walk at byte 44.
    const std::uint64_t riff_end = 8 + std::uint64_t{riff_length == 0 ? 0xFFFFFFFFu : riff_length};
    auto cut_short = [&](const std::string& why) { return LoadError(name, "WAV is cut short: " + why); };
    Chunk format, sound, last{true, 12, 0};
    const unsigned char* last_id = nullptr;
    unsigned chunks = 0;
    auto padded_end = [](const Chunk& c) { return c.at + c.length + (c.length & 1); };
    // last begins as an empty chunk at 12, so the first header is read there. A 16-byte "fmt "
    // chunk then fills bytes 20 to 36, and the next header is read at 36. A chunk of 7 bytes would
    // be padded to 8 before the next header.
    while (riff_end > padded_end(last)) {
        if (chunks++ >= kMaxWaveChunks)
            throw LoadError(name, "WAV has more than " + std::to_string(kMaxWaveChunks) + " chunks");
        const std::uint64_t next = padded_end(last);
        // Each chunk's 8-byte header (name and length) must lie within the file, even where its
        // contents need not yet.
        if (next + 8 > size)
            throw cut_short(riff_length == 0 ? "its RIFF header gives no length, and the file ends after its last chunk"
                                             : "the file ends before the length its RIFF header gives");
        last_id = data + next;
        last = {true, next + 8, le32(data + next + 4)};
        if (std::memcmp(last_id, "fmt ", 4) == 0) {
            // Only the first format chunk counts; it must come before the
            // sound data.
            if (!format.found && sound.found) throw LoadError(name, "WAV has its sound data before its format chunk");
            if (!format.found) format = last;
        } else if (std::memcmp(last_id, "data", 4) == 0) {
            if (!sound.found) sound = last;
        }
        // The chunk's unpadded contents must end within the RIFF end; its pad byte may fall past
        // it.
        if (riff_end < last.at + last.length)
            throw cut_short("the " + chunk_name(last_id) + " chunk runs past the length its RIFF header gives");
    }
    if (!format.found) throw LoadError(name, "WAV has no format chunk");
    if (!sound.found) throw LoadError(name, "WAV has no sound data");
    // Only the last chunk walked can extend past the file, since each earlier one was followed by
    // a header that had to fit. When that chunk is the data, the message gives the shortfall in
    // bytes.
    if (last.at + last.length > size) {
        if (last_id && std::memcmp(last_id, "data", 4) == 0)
            throw cut_short("its sound data declares " + std::to_string(last.length) + " bytes, the file holds " +
                            std::to_string(size - last.at));
        throw cut_short("its " + chunk_name(last_id) + " chunk runs past the end of the file");
    }

    WaveFormat w;
    if (format.length < 14) throw LoadError(name, "WAV format chunk is cut short");
    // A format chunk longer than the loader's limit is read only up to it, so fields past the
    // limit are never looked at.
    read_format(data + format.at, std::min(format.length, kFormatBytesRead), name, w);
    if (sound.at + sound.length > size)
        throw cut_short("its sound data declares " + std::to_string(sound.length) + " bytes, the file holds " +
                        std::to_string(size - sound.at));
    w.data_bytes = sound.length;
    const unsigned frame_bytes = w.channels * (w.bits / 8);
    // frame_bytes is at least 1 here, since read_format allowed only 1 to 8 channels of at least 8
    // bits.
    if (w.data_bytes % frame_bytes != 0)
        throw cut_short("its sound data ends part-way through a frame of " + std::to_string(frame_bytes) + " bytes");

    w.frames = w.data_bytes / frame_bytes;
    if (w.frames == 0) throw LoadError(name, "WAV holds no sound");
    // At 48000 Hz the limit is 600 × 48000 = 28,800,000 frames; the 64-bit product cannot wrap.
    if (w.frames > std::uint64_t{kMaxWaveSeconds} * w.rate)
        throw LoadError(name, "WAV lasts " + std::to_string(w.frames / w.rate) + " seconds, longer than the " +
                                  std::to_string(kMaxWaveSeconds) + " the game takes");
    const std::uint64_t mixed = mixed_bytes(w.frames, w.rate, mixer);
    // Bounds the memory after resampling, which a low-rate file could otherwise inflate. For
    // example, 8000 Hz sound mixed to 48000 Hz stereo 16-bit takes 24 bytes per source frame.
    if (mixed > kMaxDecodedSoundBytes)
        throw LoadError(name, "WAV would take " + std::to_string(mixed >> 20) + " MiB once mixed, more than the " +
                                  std::to_string(kMaxDecodedSoundBytes >> 20) + " MiB one sound may take");
    return w;
}

std::uint64_t mixed_frames(std::uint64_t frames, unsigned rate, MixerFormat mixer) {
    // Rounds up, so a partial output frame counts as whole: one frame at 44100 Hz mixed to 48000
    // Hz gives (48000 + 44099) / 44100 = 2.
    return (frames * mixer.rate + rate - 1) / rate;
}

std::uint64_t mixed_bytes(std::uint64_t frames, unsigned rate, MixerFormat mixer) {
    // At 48000 Hz with two channels of 2 bytes, each second of sound takes 192,000 bytes.
    return mixed_frames(frames, rate, mixer) * mixer.channels * mixer.bytes_per_sample;
}

}  // namespace platform
