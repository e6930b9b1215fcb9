#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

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

// The format the mixer converts every sound to (as it was opened).
MixerFormat mixer_format() {
    int rate = MIX_DEFAULT_FREQUENCY, channels = 2;
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&rate, &format, &channels);
    return {static_cast<unsigned>(rate), static_cast<unsigned>(channels),
            static_cast<unsigned>(SDL_AUDIO_BITSIZE(format) / 8)};
}
}  // namespace

void set_master_volume(SoundKind kind, int level) {
    master(kind) = std::clamp(level, 0, kMaxMasterVolume);
    for (const auto& [chunk, l] : levels())
        if (l.kind == kind) apply_level(chunk, l);
}

int master_volume(SoundKind kind) { return master(kind); }

Sound::Sound(const std::string& path, SoundKind kind) : path_(path), kind_(kind) {
    const FileBytes bytes = read_asset_file(path, kMaxSoundFileBytes);
    checked_wave(bytes.data(), bytes.size(), path, mixer_format());
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!c) throw LoadError(path, Mix_GetError());
    chunk_.reset(c, free_chunk);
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
