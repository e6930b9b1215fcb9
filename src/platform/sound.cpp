#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/wave_header.h"

namespace platform {

namespace {
SoundListener* g_listener = nullptr;

void tell(const Sound& s, SoundEvent e) {
    if (g_listener) g_listener->on_sound(s, e, s.volume());
}
}  // namespace

SoundListener* set_sound_listener(SoundListener* listener) {
    return std::exchange(g_listener, listener);
}

namespace {
// Every chunk that is a sound's, with that sound's own volume and kind, so
// that a master volume changed reaches them all at once.
struct Level {
    double volume = 1.0;
    SoundKind kind = SoundKind::Effect;
};
std::unordered_map<Mix_Chunk*, Level>& levels() {
    static std::unordered_map<Mix_Chunk*, Level> all;
    return all;
}
int g_masters[2] = {kMaxMasterVolume, kMaxMasterVolume};
int& master(SoundKind kind) { return g_masters[kind == SoundKind::Music ? 1 : 0]; }

void apply_level(Mix_Chunk* c, const Level& l) {
    const double loudness = l.volume * master(l.kind) / kMaxMasterVolume;
    Mix_VolumeChunk(c, static_cast<int>(std::lround(loudness * MIX_MAX_VOLUME)));
}

void remember(Mix_Chunk* c, SoundKind kind) {
    const Level l{1.0, kind};
    levels()[c] = l;
    apply_level(c, l);
}

void free_chunk(Mix_Chunk* c) {
    if (!c) return;
    levels().erase(c);
    // A chunk must not be freed while a channel still plays it.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
        const int channels = Mix_AllocateChannels(-1);
        for (int ch = 0; ch < channels; ++ch)
            if (Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(c);
}

// The mixer's own sample format: signed 16-bit, in the machine's byte order.
constexpr SDL_AudioFormat kMixerSamples = MIX_DEFAULT_FORMAT;

// The format the mixer converts every sound to (as it was opened).
MixerFormat mixer_format() {
    int rate = MIX_DEFAULT_FREQUENCY, channels = 2;
    Uint16 format = kMixerSamples;
    Mix_QuerySpec(&rate, &format, &channels);
    return {static_cast<unsigned>(rate), static_cast<unsigned>(channels),
            static_cast<unsigned>(SDL_AUDIO_BITSIZE(format) / 8)};
}

// The mixed bytes of every sound held, against kMaxAllSoundsBytes.
std::atomic<std::uint64_t> g_held_bytes{0};

std::string in_mib(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// Throws unless a sound of `mixed` bytes fits beside the sounds held.
void within_budget(const std::string& path, std::uint64_t mixed) {
    if (mixed > kMaxDecodedSoundBytes)
        throw LoadError(path, "WAV would take " + in_mib(mixed) + " once mixed, more than the " +
                                  in_mib(kMaxDecodedSoundBytes) + " one sound may take");
    const std::uint64_t before = g_held_bytes.load();
    if (before + mixed > kMaxAllSoundsBytes)
        throw LoadError(path, "WAV would take " + in_mib(mixed) + " once mixed, and the sounds before it " +
                                  in_mib(before) + ": more than the " + in_mib(kMaxAllSoundsBytes) +
                                  " all sounds together may take");
}

struct FreeWav {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
using Samples = std::unique_ptr<Uint8, FreeWav>;

struct StreamCloser {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// The format SDL's loader gives the samples of each kind of file: 24-bit
// PCM is widened to 32 bits.
SDL_AudioFormat loaded_format(const WaveFormat& w) {
    if (w.floating_point) return AUDIO_F32LSB;
    if (w.bits == 8) return AUDIO_U8;
    if (w.bits == 16) return AUDIO_S16LSB;
    return AUDIO_S32LSB;
}

std::string describe(std::uint64_t frames, unsigned channels, unsigned rate) {
    return std::to_string(frames) + " frames of " + std::to_string(channels) +
           (channels == 1 ? " channel" : " channels") + " at " + std::to_string(rate) + " Hz";
}

// Converts `frames` frames in `format` into exactly `out_bytes` bytes of
// the mixer's format: in pieces, through a stream that keeps only a few
// pieces' worth in hand, so the conversion needs little more memory than its
// result. Silence is fed after the last frame to draw the whole sound out
// of the resampler; what that silence becomes is left behind. Returns the
// bytes written, or 0 when SDL fails.
std::size_t convert(const Uint8* in, std::uint64_t frames, SDL_AudioFormat format, unsigned channels, unsigned rate,
                    Uint8 silence, MixerFormat mixer, Uint8* out, std::size_t out_bytes) {
    std::unique_ptr<SDL_AudioStream, StreamCloser> stream(
        SDL_NewAudioStream(format, static_cast<Uint8>(channels), static_cast<int>(rate), kMixerSamples,
                           static_cast<Uint8>(mixer.channels), static_cast<int>(mixer.rate)));
    if (!stream) return 0;
    const std::size_t frame_bytes = channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const std::size_t in_bytes = frames * frame_bytes;
    constexpr std::size_t kPieceFrames = 16384;
    std::size_t got = 0;
    auto take = [&] {
        while (got < out_bytes) {
            const int n = SDL_AudioStreamGet(stream.get(), out + got, static_cast<int>(out_bytes - got));
            if (n <= 0) return n == 0;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    for (std::size_t at = 0; at < in_bytes; at += kPieceFrames * frame_bytes) {
        const std::size_t n = std::min(kPieceFrames * frame_bytes, in_bytes - at);
        if (SDL_AudioStreamPut(stream.get(), in + at, static_cast<int>(n)) != 0 || !take()) return 0;
    }
    // The resampler holds back up to 512 frames, more where the rate falls
    // (512 for every time the mixer's rate goes into the sound's): this
    // much silence after the last frame carries it through.
    const std::size_t pad_frames = 1024 * (rate / mixer.rate + 2);
    const std::vector<Uint8> quiet(pad_frames * frame_bytes, silence);
    if (SDL_AudioStreamPut(stream.get(), quiet.data(), static_cast<int>(quiet.size())) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0 || !take())
        return 0;
    return got;
}
}  // namespace

void set_master_volume(SoundKind kind, int level) {
    master(kind) = std::clamp(level, 0, kMaxMasterVolume);
    for (const auto& [chunk, l] : levels())
        if (l.kind == kind) apply_level(chunk, l);
}

int master_volume(SoundKind kind) { return master(kind); }

Sound::Sound(const std::string& path, SoundKind kind) : path_(path), kind_(kind) {
    const MixerFormat mixer = mixer_format();
    SDL_AudioSpec got{};  // the format SDL loaded the file in
    Samples loaded;
    Uint32 loaded_bytes = 0;
    WaveFormat w;
    {
        const FileBytes bytes = read_asset_file(path, kMaxSoundFileBytes);
        w = checked_wave(bytes.data(), bytes.size(), path, mixer);
        within_budget(path, mixed_bytes(w.frames, w.rate, mixer));
        // SDL's own loader; the file's bytes go as soon as it is done.
        Uint8* buffer = nullptr;
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &got, &buffer,
                            &loaded_bytes))
            throw LoadError(path, SDL_GetError());
        loaded.reset(buffer);
    }
    // What the loader made must be what the headers declared, so that the
    // bounds checked on them hold for it; any disagreement is a refusal, and
    // the budget is checked again on what the loader made.
    const unsigned loaded_frame_bytes = std::max(1u, got.channels * (SDL_AUDIO_BITSIZE(got.format) / 8u));
    const std::uint64_t frames = loaded_bytes / loaded_frame_bytes;
    if (got.freq != static_cast<int>(w.rate) || got.channels != w.channels || got.format != loaded_format(w) ||
        loaded_bytes % loaded_frame_bytes != 0 || frames != w.frames)
        throw LoadError(path, "WAV decodes to " + describe(frames, got.channels, static_cast<unsigned>(got.freq)) +
                                  ", not the " + describe(w.frames, w.channels, w.rate) + " its headers declare");
    const std::uint64_t mixed = mixed_bytes(frames, w.rate, mixer);
    within_budget(path, mixed);

    // The samples in the mixer's format, in a buffer of exactly their size.
    Uint8* samples = nullptr;
    const bool as_mixed = got.format == kMixerSamples && got.channels == mixer.channels &&
                          static_cast<unsigned>(got.freq) == mixer.rate;
    if (as_mixed) {
        samples = loaded.release();
    } else {
        samples = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(mixed)));
        if (!samples) throw LoadError(path, "out of memory for " + in_mib(mixed) + " of sound");
        const std::size_t made = convert(loaded.get(), frames, got.format, got.channels, w.rate, got.silence, mixer,
                                         samples, static_cast<std::size_t>(mixed));
        loaded.reset();
        if (made != mixed) {
            SDL_free(samples);
            throw LoadError(path, made == 0 ? std::string(SDL_GetError())
                                            : "WAV converts to " + std::to_string(made) + " bytes, not the " +
                                                  std::to_string(mixed) + " its headers declare");
        }
    }
    Mix_Chunk* c = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(mixed));
    if (!c) {
        SDL_free(samples);
        throw LoadError(path, Mix_GetError());
    }
    g_held_bytes += mixed;
    // The chunk that owns the samples: freeing it frees them, and gives
    // their bytes back to the budget.
    chunk_.reset(c, [samples, mixed](Mix_Chunk* chunk) {
        free_chunk(chunk);
        SDL_free(samples);
        g_held_bytes -= mixed;
    });
    samples_ = chunk_;
    remember(c, kind_);
}

Sound Sound::sharing(const Sound& other) {
    Sound s;
    s.path_ = other.path_;
    s.samples_ = other.samples_;
    s.kind_ = other.kind_;
    Mix_Chunk* c = Mix_QuickLoad_RAW(other.samples_->abuf, other.samples_->alen);
    if (!c) throw LoadError(other.path_, Mix_GetError());
    s.chunk_.reset(c, free_chunk);
    remember(c, s.kind_);
    return s;
}

Sound::~Sound() = default;

std::span<const std::int16_t> Sound::samples() const {
    static_assert(kMixerSamples == AUDIO_S16SYS, "the mixer plays signed 16-bit samples");
    return {reinterpret_cast<const std::int16_t*>(samples_->abuf), samples_->alen / sizeof(std::int16_t)};
}

void Sound::play() {
    tell(*this, SoundEvent::Play);
    // With every channel busy the play is dropped, as the mixer decides.
    Mix_PlayChannel(-1, chunk_.get(), 0);
}

void Sound::play_looped() {
    tell(*this, SoundEvent::Loop);
    Mix_PlayChannel(-1, chunk_.get(), -1);
}

void Sound::stop() {
    tell(*this, SoundEvent::Stop);
    const int channels = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < channels; ++ch)
        if (Mix_GetChunk(ch) == chunk_.get() && Mix_Playing(ch)) Mix_HaltChannel(ch);
}

bool Sound::playing() const {
    const int channels = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < channels; ++ch)
        if (Mix_GetChunk(ch) == chunk_.get() && Mix_Playing(ch)) return true;
    return false;
}

void Sound::set_volume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    // The master applies after the sound's own volume, whoever set it last.
    Level& l = levels()[chunk_.get()];
    l.volume = volume_;
    apply_level(chunk_.get(), l);
    tell(*this, SoundEvent::Volume);
}

int Sound::mixer_volume() const { return Mix_VolumeChunk(chunk_.get(), -1); }

}  // namespace platform
