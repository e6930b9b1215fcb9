#include "assets.h"

#include "consts.h"
#include "models/sprites.h"
#include "platform/system.h"

namespace {
const std::string kSounds = "assets/sounds/";
const std::string kImages = "assets/images/";

platform::Image load_scaled(const std::string& path, int width, int height) {
    platform::Image img = platform::Image::load(path);
    if (img.width() == width && img.height() == height) return img;
    return img.scaled(width, height);
}

// Bubble sheets hold eight frames of 100 by 100 along their top edge.
std::vector<platform::Image> bubble_frames(const std::string& file) {
    return load_sprites(kImages + file, 8, {100, 100});
}

constexpr int kHalfWidth = SCREEN_WIDTH / 2;
constexpr int kHalfHeight = SCREEN_HEIGHT / 2;
}  // namespace

Sounds::Sounds()
    : move(kSounds + "moving.wav"),
      water_fire_pop(kSounds + "waterfire.wav"),
      fire_grass_pop(kSounds + "firegrass.wav"),
      water_grass_pop(kSounds + "watergrass2.wav"),
      ball_on_ball_pop(kSounds + "ballonball.wav"),
      gun_shoot(kSounds + "gunshooting.wav"),
      home_theme(kSounds + "hometheme.wav"),
      pause_theme(kSounds + "pausetheme.wav"),
      fizzmoor_background(kSounds + "hometheme.wav"),
      player_1_wins(kSounds + "player1-wins.wav"),
      player_2_wins(kSounds + "player2wins.wav") {}

Images::Images()
    : boat_gun(load_scaled(kImages + "weapons/boat.png", 120, 125)),
      duck_gun(load_scaled(kImages + "weapons/duck.png", 120, 125)),
      future_gun(load_scaled(kImages + "weapons/future.png", 130, 135)),
      water_gun(load_scaled(kImages + "weapons/water_gun.png", 120, 125)),
      water_bubble_sprites(bubble_frames("water_bubble.png")),
      grass_bubble_sprites(bubble_frames("grass_bubble.png")),
      fire_bubble_sprites(bubble_frames("fire_bubble.png")),
      arena_background(load_scaled(kImages + "battle_arena.png", SCREEN_WIDTH, SCREEN_HEIGHT)),
      grass_arena_background(load_scaled(kImages + "grass_battle_arena.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT)),
      fire_arena_background(load_scaled(kImages + "fire_battle_arena.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT)),
      fizzmoor_background(load_scaled(kImages + "fizzmoor.png", SCREEN_WIDTH, SCREEN_HEIGHT)),
      pause_background(load_scaled(kImages + "pause.png", kHalfWidth, kHalfHeight)),
      game_selection_background(load_scaled(kImages + "gameselection_space.jpeg", kHalfWidth, kHalfHeight)),
      arenas{std::cref(arena_background), std::cref(grass_arena_background), std::cref(fire_arena_background)},
      left_arrow(load_scaled(kImages + "selectionarrow_left.png", kHalfWidth, kHalfHeight)),
      right_arrow(load_scaled(kImages + "selectionarrow_right.png", kHalfWidth, kHalfHeight)) {}

detail::MultimediaReady::MultimediaReady() { platform::init_multimedia(); }

Assets::Assets() = default;

Assets& assets() {
    static Assets store;
    return store;
}
