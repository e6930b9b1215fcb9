/*
 * Loads every sound and picture of the game once into one process-wide store. Assets first runs
 * its MultimediaReady base, which brings up the multimedia layer and gives a PictureDecoder its
 * list of decode jobs; the decoder's worker threads start at once. The Sounds member then loads on
 * the calling thread while the pictures decode. Last, Images takes each decoded result by its
 * index in that job list, so the indices in the Images constructor must follow the job order in
 * MultimediaReady exactly.
 */
#include "assets.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "consts.h"
#include "models/sprites.h"
#include "platform/system.h"

namespace {
const std::string kSounds = "assets/sounds/";
const std::string kImages = "assets/images/";

// Returns the picture unchanged when the file already has the asked size, and scales it only
// otherwise, so exact-size files skip a resample.
platform::Image load_scaled(const std::string& path, int width, int height) {
    platform::Image img = platform::Image::load(path);
    if (img.width() == width && img.height() == height) return img;
    return img.scaled(width, height);
}

// Bubble sheets hold eight frames of 100 by 100 along their top edge.
std::vector<platform::Image> bubble_frames(const std::string& file) {
    return load_sprites(kImages + file, 8, {100, 100});
}

// Half the screen each way: the size used below for the pause, selection and arrow pictures.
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
      // The themes are music, and follow the music's volume; every other
      // sound (the voices too) is an effect.
      home_theme(kSounds + "hometheme.wav", platform::SoundKind::Music),
      pause_theme(kSounds + "pausetheme.wav", platform::SoundKind::Music),
      fizzmoor_background(platform::Sound::sharing(home_theme)),
      player_1_wins(kSounds + "player1-wins.wav"),
      player_2_wins(kSounds + "player2wins.wav") {}

platform::Sound& Sounds::of(SoundId id) {
    switch (id) {
        case SoundId::Move: return move;
        case SoundId::WaterFirePop: return water_fire_pop;
        case SoundId::FireGrassPop: return fire_grass_pop;
        case SoundId::WaterGrassPop: return water_grass_pop;
        case SoundId::BallOnBallPop: return ball_on_ball_pop;
        case SoundId::GunShoot: return gun_shoot;
        case SoundId::HomeTheme: return home_theme;
        case SoundId::PauseTheme: return pause_theme;
        // The selection theme is the sound that shares the title music's file, not home_theme
        // itself.
        case SoundId::SelectionTheme: return fizzmoor_background;
        case SoundId::Player1Wins: return player_1_wins;
        case SoundId::Player2Wins: return player_2_wins;
    }
    // Reached only for a value outside the enumerators, which then gets the move sound.
    return move;
}

namespace detail {

// Decodes every picture file of the store on a couple of worker threads, so
// start-up takes the time of the slowest files rather than of all of them.
// Results are taken in the store's order; a file that failed gives its error
// when its turn comes, exactly as if the files were read one by one.
class PictureDecoder {
public:
    using Job = std::function<std::vector<platform::Image>()>;

    // Every task and its future are in place before the workers start, so neither vector grows
    // while a worker reads it.
    explicit PictureDecoder(std::vector<Job> jobs) {
        for (Job& job : jobs) {
            tasks_.emplace_back(std::move(job));
            results_.push_back(tasks_.back().get_future());
        }
        workers_ = std::make_unique<platform::WorkerThreads>(
            std::clamp(std::thread::hardware_concurrency(), 1u, 4u), [this] {
                // Each worker claims the next index from the shared atomic counter until the index
                // passes the end, so every task runs exactly once, whichever thread gets it. With
                // 27 jobs, the indices 0 to 26 are each handed out once, and any fetch of 27 or
                // more ends that worker's loop.
                for (std::size_t i; (i = next_++) < tasks_.size();) tasks_[i]();
            });
    }

    // Blocks until job i has run, then hands over its images or rethrows what the job threw. A
    // future yields its value only once, so each index can be taken a single time.
    std::vector<platform::Image> take(std::size_t i) { return results_.at(i).get(); }
    platform::Image take_one(std::size_t i) { return std::move(take(i).front()); }

private:
    std::vector<std::packaged_task<std::vector<platform::Image>()>> tasks_;
    std::vector<std::future<std::vector<platform::Image>>> results_;
    std::atomic<std::size_t> next_{0};
    // Last, so the workers stop before the tasks they run are gone.
    std::unique_ptr<platform::WorkerThreads> workers_;
};

namespace {
PictureDecoder::Job picture(std::string file, int width, int height) {
    // A single picture is wrapped in a one-element vector so that it shares the Job type with the
    // eight-frame sheets.
    return [file = std::move(file), width, height] {
        std::vector<platform::Image> one;
        one.push_back(load_scaled(kImages + file, width, height));
        return one;
    };
}
PictureDecoder::Job sheet(std::string file) {
    return [file = std::move(file)] { return bubble_frames(file); };
}
}  // namespace

// The multimedia layer comes up before the decoder exists, because the workers start reading files
// as soon as the decoder is built.
MultimediaReady::MultimediaReady() {
    platform::init_multimedia();
    // In the order the store keeps them.
    decoder = std::make_unique<PictureDecoder>(std::vector<PictureDecoder::Job>{
        picture("weapons/boat.png", 120, 125),
        picture("weapons/duck.png", 120, 125),
        picture("weapons/future.png", 130, 135),
        picture("weapons/water_gun.png", 120, 125),
        sheet("water_bubble.png"),
        sheet("grass_bubble.png"),
        sheet("fire_bubble.png"),
        picture("battle_arena.png", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("grass_battle_arena.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("fire_battle_arena.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("fizzmoor.png", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("pause.png", kHalfWidth, kHalfHeight),
        picture("gameselection_space.jpeg", kHalfWidth, kHalfHeight),
        picture("selectionarrow_left.png", kHalfWidth, kHalfHeight),
        picture("selectionarrow_right.png", kHalfWidth, kHalfHeight),
        picture("menu_hints_title.png", 796, 26),
        picture("selection_keys.png", 525, 24),
        picture("selection_computer.png", 224, 48),
        picture("level_panel.png", 360, 180),
        picture("computer_plates_plain.png", 336, 24),
        picture("computer_plates_grass.png", 336, 24),
        picture("computer_plates_fire.png", 336, 24),
        picture("demo_banner.png", 466, 40),
        picture("net_quality.png", 160, 32),
        picture("options_backdrop.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("online_backdrop.jpeg", SCREEN_WIDTH, SCREEN_HEIGHT),
        picture("selection_keys_online.png", 667, 24),
    });
}

// Defaulted here, where PictureDecoder is a complete type, so the unique_ptr can destroy it.
MultimediaReady::~MultimediaReady() = default;

}  // namespace detail

// Members are initialized in declaration order, which here is also index order, so a failed file
// shows up in store order. arenas refers to the three backgrounds, which are already built above
// it.
Images::Images(detail::PictureDecoder& d)
    : boat_gun(d.take_one(0)),
      duck_gun(d.take_one(1)),
      future_gun(d.take_one(2)),
      water_gun(d.take_one(3)),
      water_bubble_sprites(d.take(4)),
      grass_bubble_sprites(d.take(5)),
      fire_bubble_sprites(d.take(6)),
      arena_background(d.take_one(7)),
      grass_arena_background(d.take_one(8)),
      fire_arena_background(d.take_one(9)),
      fizzmoor_background(d.take_one(10)),
      pause_background(d.take_one(11)),
      game_selection_background(d.take_one(12)),
      arenas{std::cref(arena_background), std::cref(grass_arena_background), std::cref(fire_arena_background)},
      left_arrow(d.take_one(13)),
      right_arrow(d.take_one(14)),
      menu_hints_title(d.take_one(15)),
      selection_keys(d.take_one(16)),
      selection_computer(d.take_one(17)),
      level_panel(d.take_one(18)),
      computer_plates{d.take_one(19), d.take_one(20), d.take_one(21)},
      demo_banner(d.take_one(22)),
      net_quality(d.take_one(23)),
      options_backdrop(d.take_one(24)),
      online_backdrop(d.take_one(25)),
      selection_keys_online(d.take_one(26)) {}

// The base class runs first, so the pictures are decoding while sounds loads. images then blocks
// on each result in turn.
Assets::Assets() : images(*decoder) {
    // The pictures are all in; the workers have nothing left to do.
    decoder.reset();
}

Assets& assets() {
    // A function-local static: its first call does the whole load, and if that load throws, the
    // next call tries again.
    static Assets store;
    return store;
}
