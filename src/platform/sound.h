#pragma once
// Sound effects and music, each a WAV file held whole in memory. A sound can
// play once or loop until stopped; stopping it stops every play of it; its
// volume (0 to 1, full at first) holds for every later play.
//
// Each sound is music or an effect, and the player's two master volumes (0
// to 10 each) apply on top of every sound's own volume: a sound plays at its
// own volume times its kind's master over 10. A master changed is heard at
// once, on sounds already playing too (looping music included).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

struct Mix_Chunk;

namespace platform {

class Sound;

// What happened to a sound, as a listener sees it.
enum class SoundEvent { Play, Loop, Stop, Volume };

// Tests listen in on the sounds the game starts and stops.
class SoundListener {
public:
    virtual ~SoundListener() = default;
    virtual void on_sound(const Sound& sound, SoundEvent event, double volume) = 0;
};

// Sets the one listener (nullptr for none); returns the previous one.
SoundListener* set_sound_listener(SoundListener* listener);

enum class SoundKind { Effect, Music };

// The master volumes, 0 (silent) to 10 (each sound at its own volume, as
// at start); values outside are held to that range.
inline constexpr int kMaxMasterVolume = 10;
void set_master_volume(SoundKind kind, int level);
int master_volume(SoundKind kind);

class Sound {
public:
    // Throws LoadError naming the file when it is missing or undecodable.
    explicit Sound(const std::string& path, SoundKind kind = SoundKind::Effect);
    // A second sound over the very samples of `other` (the same file, read
    // once): its own volume and its own plays, so stopping one leaves the
    // other playing. Of `other`'s kind.
    static Sound sharing(const Sound& other);
    Sound(Sound&&) noexcept = default;
    Sound& operator=(Sound&&) noexcept = default;
    ~Sound();

    void play();
    void play_looped();
    void stop();
    void set_volume(double volume);
    double volume() const { return volume_; }
    bool playing() const;
    const std::string& path() const { return path_; }
    // The samples as the mixer plays them: signed 16-bit, the mixer's
    // channels interleaved, held in exactly this much memory.
    std::span<const std::int16_t> samples() const;
    SoundKind kind() const { return kind_; }
    // The loudness the mixer plays it at, 0 to 128: its own volume with its
    // kind's master applied.
    int mixer_volume() const;

private:
    Sound() = default;
    std::string path_;
    // The chunk that owns the samples, shared with any sound made `sharing`
    // this one; it outlives `chunk_`, which may only borrow its samples.
    std::shared_ptr<Mix_Chunk> samples_;
    std::shared_ptr<Mix_Chunk> chunk_;
    double volume_ = 1.0;
    SoundKind kind_ = SoundKind::Effect;
};

}  // namespace platform
