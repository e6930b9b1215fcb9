#pragma once
// Sound effects and music, each a WAV file held whole in memory. A sound can
// play once or loop until stopped; stopping it stops every play of it; its
// volume (0 to 1, full at first) holds for every later play.

#include <memory>
#include <string>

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

class Sound {
public:
    // Throws LoadError naming the file when it is missing or undecodable.
    explicit Sound(const std::string& path);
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

private:
    struct Deleter {
        void operator()(Mix_Chunk* c) const;
    };
    std::string path_;
    std::unique_ptr<Mix_Chunk, Deleter> chunk_;
    double volume_ = 1.0;
};

}  // namespace platform
