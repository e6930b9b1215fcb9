#pragma once
// The asset store: every picture and sound of the game, read from the assets
// folder under the working directory once, at start-up, and shared by
// reference from then on. Fonts are not kept here; the screens open them.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/sound.h"

// Each sound of the store by name, as the rules of play refer to them: play
// itself only names sounds, and whoever runs it plays them.
enum class SoundId : unsigned char {
    Move,
    WaterFirePop,
    FireGrassPop,
    WaterGrassPop,
    BallOnBallPop,
    GunShoot,
    HomeTheme,
    PauseTheme,
    SelectionTheme,
    Player1Wins,
    Player2Wins,
};

struct Sounds {
    Sounds();
    // The sound a name stands for.
    platform::Sound& of(SoundId id);
    platform::Sound move;
    platform::Sound water_fire_pop;
    platform::Sound fire_grass_pop;
    platform::Sound water_grass_pop;
    platform::Sound ball_on_ball_pop;
    platform::Sound gun_shoot;
    platform::Sound home_theme;
    platform::Sound pause_theme;
    // The selection screen's theme: loaded from the title music's file, but a
    // sound of its own, so stopping one leaves the other playing.
    platform::Sound fizzmoor_background;
    platform::Sound player_1_wins;
    platform::Sound player_2_wins;
};

namespace detail {
class PictureDecoder;
}  // namespace detail

struct Images {
    // Takes the pictures in order from a decoder that has been reading them
    // in the background; the first that failed raises its LoadError here.
    explicit Images(detail::PictureDecoder& decoded);
    platform::Image boat_gun;
    platform::Image duck_gun;
    platform::Image future_gun;
    platform::Image water_gun;
    std::vector<platform::Image> water_bubble_sprites;
    std::vector<platform::Image> grass_bubble_sprites;
    std::vector<platform::Image> fire_bubble_sprites;
    platform::Image arena_background;
    platform::Image grass_arena_background;
    platform::Image fire_arena_background;
    platform::Image fizzmoor_background;
    platform::Image pause_background;
    platform::Image game_selection_background;
    // The three arena backdrops above, in order: the same images, not copies.
    std::array<std::reference_wrapper<const platform::Image>, 3> arenas;
    platform::Image left_arrow;
    platform::Image right_arrow;
    // The screens around play, drawn 1:1 where each says.
    platform::Image menu_hints_title;
    platform::Image selection_keys;
    platform::Image selection_computer;
    platform::Image level_panel;
    // COMPUTER on player two's name plates, for each arena in the order of `arenas`.
    std::array<platform::Image, 3> computer_plates;
    platform::Image demo_banner;
    platform::Image net_quality;
    platform::Image options_backdrop;
    platform::Image online_backdrop;
    // The selection screen's keys in an online match.
    platform::Image selection_keys_online;
};

namespace detail {
// Brings up the multimedia layer before the first file is read, then starts
// decoding the pictures on worker threads while the sounds load.
struct MultimediaReady {
    MultimediaReady();
    ~MultimediaReady();
    std::unique_ptr<PictureDecoder> decoder;
};
}  // namespace detail

struct Assets : private detail::MultimediaReady {
    // Brings up the multimedia layer itself (no window is needed), then loads
    // every sound and then every picture. Throws LoadError naming the first
    // file, in that order, that cannot be read.
    Assets();
    Sounds sounds;
    Images images;
};

// The process-wide store, built on its first use and kept until exit.
Assets& assets();
