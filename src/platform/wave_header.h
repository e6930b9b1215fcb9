#pragma once
// Checking a WAV file's headers before the mixer decodes it: the sample
// format, the channels, the rate and the length are all read from the file
// and held to bounds, so a small file can never make the mixer resample
// itself into hundreds of megabytes.
//
// The chunks are read exactly as SDL's loader reads them (as the game sets
// it up: every chunk up to the length the RIFF header gives must be whole,
// the first format chunk and the first data chunk are the ones that count,
// chunks are padded to even lengths), so the format checked here is the
// format the loader will decode, whatever the order of the chunks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// What the game takes: PCM of 8, 16, 24 or 32 bits or 32-bit floating point
// (plain or in the extensible layout), 1 to 8 channels, 8 to 192 kHz, at most
// ten minutes long and at most 64 MiB once converted to the mixer's format.
inline constexpr unsigned kMinWaveRate = 8000;
inline constexpr unsigned kMaxWaveRate = 192000;
inline constexpr unsigned kMaxWaveChannels = 8;
inline constexpr unsigned kMaxWaveSeconds = 10 * 60;
inline constexpr std::uint64_t kMaxDecodedSoundBytes = std::uint64_t{64} << 20;
// All the sounds held at once, in the mixer's format: what the game's sounds
// can ever take of a player's memory.
inline constexpr std::uint64_t kMaxAllSoundsBytes = std::uint64_t{128} << 20;
// SDL's loader gives up after this many chunks; so does the check.
inline constexpr unsigned kMaxWaveChunks = 10000;

// The format the mixer converts every sound to.
struct MixerFormat {
    unsigned rate;
    unsigned channels;
    unsigned bytes_per_sample;
};

struct WaveFormat {
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bits = 0;
    bool floating_point = false;
    std::uint64_t data_bytes = 0;
    std::uint64_t frames = 0;
};

// Reads and checks the headers of the WAV file in `data`. Throws LoadError
// naming `name`, with the reason, for anything the game does not take.
WaveFormat checked_wave(const unsigned char* data, std::size_t size, const std::string& name, MixerFormat mixer);

// The frames `frames` frames at `rate` become at the mixer's rate, and the
// bytes they then take in the mixer's format.
std::uint64_t mixed_frames(std::uint64_t frames, unsigned rate, MixerFormat mixer);
std::uint64_t mixed_bytes(std::uint64_t frames, unsigned rate, MixerFormat mixer);

}  // namespace platform
