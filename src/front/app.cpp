#include "front/app.h"

#include <algorithm>
#include <cstdio>

#include "assets.h"
#include "frame_loop.h"
#include "front/options_screen.h"
#include "input/replay_store.h"
#include "platform/input.h"
#include "platform/system.h"
#include "settings/settings.h"

namespace front {

namespace {

// Any key, click or pad button in the frame (the pointer's moving is not).
bool anything_pressed(const input::FrameInput& in) {
    return in.actions[0] || in.actions[1] || in.keys || in.pads[0] || in.pads[1] || in.nav || in.left_button();
}

std::string folder_for_replays(std::string& why_not) { return input::replay_folder(why_not); }

void note(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The demo's banner, centred at the bottom of the arena.
constexpr int kDemoBannerTop = 668;
// The link's mark and round-trip time in the bottom right corner online.
constexpr int kLinkX = 1228, kLinkY = 680, kLinkFrame = 40;
// How long a notice stays over the title.
constexpr double kNoticeSeconds = 6;
// Where a player's own keys are listed: under the pause card, and at the
// top of the title.
constexpr int kOwnKeysUnderCard = 548, kOwnKeysOnTitle = 4;
// A notice over the title, between its picture's name and its menu.
constexpr int kNoticeTop = 355;


}  // namespace

App::App(platform::Window& window, const Options& options)
    : window_(window), options_(options), game_(window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT),
      matches_([] {
          std::string why_not;
          std::string folder = folder_for_replays(why_not);
          return MatchKeeper(folder, why_not);
      }()) {
    if (options.versus_level > 0) {
        // Straight to the selection screen, against the computer.
        Snapshot s = game_.save();
        s.screen = GAME_SELECTION_SCREEN;
        s.mode = PlayMode::VersusComputer;
        s.computer_level = options.versus_level;
        game_.restore(s);
    }
    if (!options.record_path.empty()) session_.emplace(game_);
}

void App::prove_words() { OptionsScreen::prove_words(); }

void App::show_notice(const std::string& line) {
    notice_ = line;
    notice_left_ = kNoticeSeconds;
}

App::~App() = default;

input::FrameInput App::play_input(input::FrameInput in, double dt) {
    if (before_demo_) {
        // The demo: the computers play both sides; any key, click or pad
        // button ends it at once.
        if (anything_pressed(in)) {
            end_demo();
            return {};
        }
        const ScreenId screen = game_.current_screen_id();
        demo_screen_time_ = (screen == ROUND_OVER_SCREEN || screen == GAME_OVER_SCREEN) ? demo_screen_time_ + dt : 0;
        input::FrameInput demo;
        // The next round after a moment's look at "ROUND OVER"; the title
        // again after a look at the winner.
        if (screen == ROUND_OVER_SCREEN && demo_screen_time_ > 2.0) demo.set(input::ScreenKey::N, true);
        if (screen == GAME_OVER_SCREEN && demo_screen_time_ > 4.0) {
            end_demo();
            return {};
        }
        computers_.set_mode(PlayMode::Demo, kNormal);
        computers_.play(game_, demo);
        return demo;
    }
    // After the input that ended the demo or closed a screen, nothing acts
    // until it has been let go.
    if (swallow_) {
        if (anything_pressed(in)) {
            input::FrameInput pointer_only;
            pointer_only.x = in.x;
            pointer_only.y = in.y;
            return pointer_only;
        }
        swallow_ = false;
    }
    // Left alone long enough on the title, the game shows what it is.
    if (game_.current_screen_id() == HOME_SCREEN && !anything_pressed(in)) {
        idle_ += dt;
        if (idle_ >= kDemoAfter) {
            start_demo();
            return play_input({}, 0);
        }
    } else {
        idle_ = 0;
    }
    // The player left the window: the match pauses, unless the player
    // chose otherwise.
    if (platform::frame_signals().window_left && settings::current().pause_when_window_left)
        in.set_window_left(true);
    if (play_mode == PlayMode::VersusComputer) {
        // Player two's hands are the computer's.
        in.pads[1] = 0;
        computers_.set_mode(PlayMode::VersusComputer, computer_level);
        computers_.play(game_, in);
    }
    return in;
}

void App::start_demo() {
    before_demo_ = game_.save();
    idle_ = 0;
    demo_screen_time_ = 0;
    assets().sounds.home_theme.stop();
    // A match between two computers, on guns and an arena of the seed's
    // choosing; everything else as it stood.
    Snapshot demo = *before_demo_;
    const std::uint64_t seed = demo_seed_++;
    demo.screen = GAME_SCREEN;
    demo.mode = PlayMode::Demo;
    demo.bubbles.clear();
    demo.match_scores = {0, 0};
    demo.next_screen = GAME_SCREEN;
    for (int side = 0; side < 2; ++side) {
        PlayerSnapshot& p = demo.players[static_cast<std::size_t>(side)];
        p.score = 0;
        p.charging.reset();
        p.selected_weapon = static_cast<int>((seed * 7 + static_cast<std::uint64_t>(side) * 3) % 4);
    }
    demo.arena = static_cast<int>(seed % 3);
    demo.pause_playing = demo.round_over_playing = demo.winner_declared = false;
    game_.restore(demo);
    computers_.set_seed(seed);
    computers_.reset();
}

void App::end_demo() {
    Sounds& sounds = assets().sounds;
    for (platform::Sound* s : {&sounds.pause_theme, &sounds.player_1_wins, &sounds.player_2_wins}) s->stop();
    game_.restore(*before_demo_);
    before_demo_.reset();
    computers_.reset();
    idle_ = 0;
    swallow_ = true;
    // Back on the title as it was, its music with it.
    if (game_.current_screen_id() == HOME_SCREEN) sounds.home_theme.play_looped();
    platform::screen_changed();
}

void App::handle(const Events& events) {
    for (const Event& e : events) {
        if (e.type != Event::Type::Request) continue;
        if (e.request == Event::Request::Options) overlay_ = std::make_unique<OptionsScreen>(window_);
        if (e.request == Event::Request::Online) {
            if (lobby_maker_)
                overlay_ = lobby_maker_(game_);
            else
                show_notice("Online play needs the game on a computer: a web page cannot reach the other player");
        }
        swallow_ = true;
    }
}

bool App::online_frame(bool close_requested, const input::FrameInput& devices) {
    if (close_requested) {
        online_->leave();
        online_.reset();
        return false;
    }
    online_status_ = online_->frame(devices);
    while (auto line = online_->take_note()) note("fizzmoor: " + *line);
    if (online_status_.over) {
        // The game is back at the title; a failure says why, there and on
        // the terminal.
        if (online_status_.failed) {
            note("fizzmoor: " + online_status_.line + "; back to the title");
            show_notice(online_status_.line);
        }
        online_.reset();
        swallow_ = true;
        platform::screen_changed();
        assets().sounds.home_theme.play_looped();
    }
    game_.draw();
    draw_notice_and_link();
    window_.present();
    return true;
}

void App::draw_own_keys(platform::Image& canvas) {
    // The title's legend and the pause card name the first keys; a player
    // who moved theirs finds them in a line beside the card (under the pause
    // card, over the title picture), named as the player's keyboard has them.
    const ScreenId screen = game_.current_screen_id();
    if (screen != HOME_SCREEN && screen != PAUSE_SCREEN) return;
    const platform::KeyBindings keys = platform::key_bindings();
    const platform::KeyBindings first = platform::default_key_bindings();
    if (keys == first) return;
    constexpr const char* kWords[] = {"up", "down", "tilt lower", "tilt higher", "fire", "element"};
    int y = screen == PAUSE_SCREEN ? kOwnKeysUnderCard : kOwnKeysOnTitle;
    for (int p = 0; p < 2; ++p) {
        bool moved = false;
        std::string line = p == 0 ? "Player 1's keys:" : "Player 2's keys:";
        for (std::size_t a = 0; a < platform::kMatchActions; ++a) {
            const std::size_t k = static_cast<std::size_t>(p) * platform::kMatchActions + a;
            moved = moved || keys[k] != first[k];
            line += std::string(a == 0 ? " " : ", ") + kWords[a] + " " + platform::key_name(keys[k]);
        }
        if (!moved) continue;
        const platform::Image& words = text_.get(line, 20, kWhite);
        const platform::Rectangle back{SCREEN_WIDTH / 2 - words.width() / 2 - 14, y, words.width() + 28,
                                       words.height() + 8};
        canvas.fill_rounded_rect(back, kDark, 10);
        canvas.draw(words, back.left + 14, back.top + 4);
        y += back.height + 4;
    }
}

void App::draw_link(platform::Image& canvas, const OnlineMatch::Status& v) {
    const int frame = v.waiting ? 3 : v.quality;
    const platform::Image& marks = assets().images.net_quality;
    canvas.draw(marks.clipped({frame * kLinkFrame, 0, kLinkFrame, marks.height()}), kLinkX, kLinkY);
    const platform::Image& rtt = text_.get(std::to_string(v.round_trip_ms) + " ms", 18, kWhite);
    canvas.draw(rtt, kLinkX - rtt.width() - 6, kLinkY + (marks.height() - rtt.height()) / 2);
    if (v.waiting) {
        const platform::Image& line = text_.get("Waiting for the other player...", 30, kYellow);
        const platform::Rectangle back{SCREEN_WIDTH / 2 - line.width() / 2 - 24, 300, line.width() + 48, line.height() + 24};
        canvas.fill_rounded_rect(back, kDark, 15);
        canvas.draw(line, back.left + 24, back.top + 12);
    }
}

void App::draw_notice_and_link() {
    platform::Image& canvas = window_.surface();
    if (online_) draw_link(canvas, online_status_);
    draw_own_keys(canvas);
    if (!notice_.empty() && game_.current_screen_id() == HOME_SCREEN) {
        const platform::Image& line = text_.get(notice_, 22, kOrange);
        const platform::Rectangle back{SCREEN_WIDTH / 2 - line.width() / 2 - 20, kNoticeTop, line.width() + 40, line.height() + 16};
        canvas.fill_rounded_rect(back, kDark, 12);
        canvas.draw(line, back.left + 20, back.top + 8);
    }
}

void App::volume_keys() {
    // - and = turn the music down and up in the match and on the pause screen.
    const platform::FrameSignals& signals = platform::frame_signals();
    const ScreenId screen = game_.current_screen_id();
    const int steps = signals.volume_up - signals.volume_down;
    if (steps == 0 || before_demo_ || (screen != GAME_SCREEN && screen != PAUSE_SCREEN)) return;
    settings::Settings& s = settings::current();
    s.music_volume = std::clamp(s.music_volume + steps, 0, settings::kMaxVolume);
    platform::set_master_volume(platform::SoundKind::Music, s.music_volume);
    settings::save();
}

bool App::frame(double dt) {
    bool close_requested = false;
    const input::FrameInput devices = read_devices(close_requested);
    settings::follow(window_);
    notice_left_ -= dt;
    if (notice_left_ <= 0) notice_.clear();
    if (online_) return online_frame(close_requested, devices);
    if (overlay_) {
        if (!overlay_->frame(devices, dt)) {
            // The lobby closes once the other player is there: the match begins.
            if (auto* lobby = dynamic_cast<Lobby*>(overlay_.get())) online_ = lobby->take_match();
            overlay_.reset();
            swallow_ = true;
            platform::screen_changed();
            if (online_) {
                assets().sounds.home_theme.stop();
                return online_frame(close_requested, devices);
            }
        } else {
            overlay_->draw(window_.surface());
            window_.present();
            return !close_requested;
        }
    }
    volume_keys();
    const input::FrameInput in = play_input(devices, dt);
    const bool recorded = !before_demo_;
    if (recorded) {
        if (session_) session_->frame(in, dt);
        matches_.set_computer(play_mode == PlayMode::VersusComputer ? computer_level : 0, computers_.match_seed());
        matches_.before_frame(game_, in, dt);
    }
    events_.clear();
    game_.advance(in, dt, events_);
    play_events(game_, events_);
    if (recorded)
        if (const auto failed = matches_.after_frame(game_, events_)) note(*failed);
    game_.draw();
    if (before_demo_) {
        const platform::Image& banner = assets().images.demo_banner;
        window_.surface().draw(banner, (SCREEN_WIDTH - banner.width()) / 2, kDemoBannerTop);
    }
    draw_notice_and_link();
    window_.present();
    handle(events_);
    return !close_requested;
}

int App::finish() {
    if (!session_) return 0;
    try {
        input::write_replay(options_.record_path, session_->finish(game_));
    } catch (const std::exception& e) {
        note("fizzmoor: cannot write replay " + options_.record_path + ": " + e.what());
        return 1;
    }
    return 0;
}

}  // namespace front
