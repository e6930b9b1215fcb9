#include "frame_loop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <optional>

#include "assets.h"
#include "front/app.h"
#include "front/lobby_screen.h"
#include "duel.h"
#include "input/devices.h"
#include "input/replay.h"
#include "input/replay_store.h"
#include "online_play.h"
#include "platform/input.h"
#include "platform/pads.h"
#include "recording.h"
#include "screens/game_screen.h"
#include "settings/settings.h"
#include "window_icon.h"

void play_events(Fizzmoor& game, const Events& events) {
    Sounds& sounds = assets().sounds;
    for (const Event& e : events) {
        switch (e.type) {
            case Event::Type::PlaySound: sounds.of(e.sound).play(); break;
            case Event::Type::LoopSound: sounds.of(e.sound).play_looped(); break;
            case Event::Type::StopSound: sounds.of(e.sound).stop(); break;
            case Event::Type::GunMove: game.player(e.player).weapons[static_cast<std::size_t>(e.weapon)]->move(); break;
            case Event::Type::GunShot: game.player(e.player).weapons[static_cast<std::size_t>(e.weapon)]->shoot(); break;
            case Event::Type::Rumble: platform::rumble_pad(e.player); break;
            case Event::Type::ScreenChanged: platform::screen_changed(); break;
            // Screens outside play are the front end's to open.
            case Event::Type::Request: break;
        }
    }
}

const Events& play_frame(Fizzmoor& game, platform::Window& window, const input::FrameInput& in, double dt) {
    // One list for the frames of the run: it stops allocating once warm.
    static Events events;
    events.clear();
    game.advance(in, dt, events);
    play_events(game, events);
    game.draw();
    window.present();
    return events;
}

input::FrameInput read_devices(bool& close_requested) {
    static input::Devices devices;
    close_requested = platform::drain_events();
    // One reading of the pads a frame, after the events that plug them in
    // or pull them out.
    platform::take_pad_snapshot();
    return devices.read();
}

bool run_frame(Fizzmoor& game, platform::Window& window, double dt) {
    bool close_requested = false;
    const input::FrameInput in = read_devices(close_requested);
    play_frame(game, window, in, dt);
    return !close_requested;
}

// In a web page the browser runs the frames: frame_loop_browser.cpp.
#ifndef __EMSCRIPTEN__
namespace {

// The window, once every asset is in, with its icon and the start-up note.
struct Stage {
    Stage() : window((assets(), platform::init_multimedia(), "Fizzmoor"), SCREEN_WIDTH, SCREEN_HEIGHT) {
        window.set_icon(platform::Image::decode(kWindowIconPng, sizeof kWindowIconPng, "the window icon"));
        // Everything is in and the window is up: only now a note (no sound)
        // is worth a line, so a failed start still prints exactly one.
        if (const std::string note = platform::take_start_up_note(); !note.empty()) std::fputs(note.c_str(), stderr);
    }
    platform::Window window;
};


// A file that --record can write at the end: refused now, before any play,
// when it could not be.
void check_recordable(const std::string& path) {
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw std::runtime_error("cannot record to " + path + ": not a regular file");
    if (::access(folder.c_str(), W_OK) != 0)
        throw std::runtime_error("cannot record to " + path + ": " + std::strerror(errno));
}

int play(const Options& options, long frame_limit) {
    const bool online = options.mode == Options::Mode::Host || options.mode == Options::Mode::Join;
    if (!options.record_path.empty()) check_recordable(options.record_path);
    int status = 0;
    {
        Stage stage;
        // The player's settings: volumes, keys, display.
        settings::start(stage.window);
        // Every word of the screens around play, proven in the game's font
        // now: a damaged font fails the start, never a menu.
        front::App::prove_words();
        front::LobbyScreen::prove_words();
        Options local = options;
        // Online play from the command line keeps its own replays.
        if (online) local.record_path.clear();
        front::App app(stage.window, local);
        OnlineConfig lobby;
        lobby.delay = options.delay;
        lobby.replay_folder = input::replay_folder(lobby.replay_folder_why_not);
        app.set_lobby(front::lobby_over_udp(lobby));
        bool running = true;
        // Online play (--host, --join) first; the game then goes on at the
        // title.
        if (online) {
            const OnlineRun run = run_online(stage.window, app.game(), options, [&](const OnlinePlay::View& v) {
                app.draw_link(stage.window.surface(), front::status_of(v));
            });
            status = run.status;
            running = !run.close;
            if (!run.line.empty()) app.show_notice(run.line);
        }
        platform::FrameClock clock;
        double dt = 0;
        for (long frame = 1; running; ++frame) {
            running = app.frame(dt);
            if (frame == frame_limit) break;
            dt = clock.tick(FRAME_RATE_LIMIT) / 1000.0;
        }
        if (app.finish() != 0) status = 1;
    }
    platform::shutdown_multimedia();
    return status;
}

// The replay's start state, checked as the untrusted bytes it is.
void restore_start(Fizzmoor& game, const input::Replay& replay, const std::string& path) {
    Snapshot start;
    std::string reason;
    if (!deserialize(replay.start_state.data(), replay.start_state.size(), start, reason))
        throw input::ReplayError(path, "its start state is " + reason);
    if (start.players[0].selected_weapon != replay.p1_gun || start.players[1].selected_weapon != replay.p2_gun ||
        start.arena != replay.arena)
        throw input::ReplayError(path, "its guns and arena do not match its start state");
    game.restore(start);
}

void check_end(const Fizzmoor& game, const input::Replay& replay, const std::string& path) {
    const std::uint64_t got = game.checksum();
    if (got != replay.end_checksum) {
        char why[120];
        std::snprintf(why, sizeof why, "it does not play as it was recorded (checksum %016" PRIx64 ", recorded %016" PRIx64 ")",
                      got, replay.end_checksum);
        throw input::ReplayError(path, why);
    }
}

// Headless, as fast as it goes: the steps alone, nothing drawn or heard.
int check_replay(const std::string& path) {
    const input::Replay replay = input::read_replay(path);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    assets();
    platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
    {
        Fizzmoor game(canvas, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        restore_start(game, replay, path);
        Events events;
        for (const input::ReplayFrame& f : replay.frames) {
            events.clear();
            game.advance(f.in, f.dt, events);
        }
        check_end(game, replay, path);
        std::printf("%s\n", replay_result_line(game, replay.frames.size()).c_str());
    }
    platform::shutdown_multimedia();
    return 0;
}

// In the window, with sound, each frame lasting as long as it was played.
// P pauses and resumes; at the end the last picture stays until the window
// is closed.
int watch_replay(const std::string& path) {
    const input::Replay replay = input::read_replay(path);
    {
        Stage stage;
        Fizzmoor game(stage.window.surface(), HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        restore_start(game, replay, path);
        platform::FrameClock clock;
        std::size_t next = 0;
        bool paused = false, p_was_held = false, running = true;
        while (running) {
            running = !platform::drain_events();
            const bool p_held = platform::input().keyboard_held(platform::Key::P);
            if (p_held && !p_was_held) paused = !paused;
            p_was_held = p_held;
            if (!paused && next < replay.frames.size()) {
                const input::ReplayFrame& f = replay.frames[next++];
                play_frame(game, stage.window, f.in, f.dt);
                if (next == replay.frames.size()) check_end(game, replay, path);
                // The next frame shows once this one has lasted its time.
                const double wait = next < replay.frames.size() ? replay.frames[next].dt : 1.0 / FRAME_RATE_LIMIT;
                clock.wait(wait);
            } else {
                stage.window.present();
                clock.wait(1.0 / FRAME_RATE_LIMIT);
            }
        }
    }
    platform::shutdown_multimedia();
    return 0;
}

}  // namespace

int run_game(const Options& options) {
    switch (options.mode) {
        case Options::Mode::Help: std::fputs(help_text().c_str(), stdout); return 0;
        case Options::Mode::Version: std::printf("fizzmoor %s\n", kGameVersion); return 0;
        case Options::Mode::ReplayCheck: return check_replay(options.replay_path);
        case Options::Mode::Replay: return watch_replay(options.replay_path);
        case Options::Mode::Duel: return duel_command(options);
        case Options::Mode::Play:
        case Options::Mode::Host:
        case Options::Mode::Join: break;
    }
    return play(options, -1);
}

int run_game(long frame_limit) { return play(Options{}, frame_limit); }
#endif
