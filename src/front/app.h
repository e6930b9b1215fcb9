#pragma once
// The game as a player meets it: play itself (Fizzmoor), fed each frame with
// the input of whoever plays (the keyboard, mouse and pads; the computer
// against a person; two computers in the title's demo), and the screens
// around play that the title menu opens (the options, the online lobby).
// It records what is played as replays: a finished match always, the whole
// session when the command line asks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "command_line.h"
#include "computer_player.h"
#include "fizzmoor.h"
#include "front/online_match.h"
#include "front/overlay.h"
#include "front/text.h"
#include "platform/window.h"
#include "recording.h"

namespace front {

class App {
public:
    App(platform::Window& window, const Options& options);
    // What opens the online lobby; without one (a web page cannot reach
    // another computer), choosing online play says so instead.
    void set_lobby(LobbyMaker maker) { lobby_maker_ = std::move(maker); }
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // One frame, with the last frame's duration in seconds; false once the
    // window was asked to close (the frame is still finished in full).
    bool frame(double dt);
    // At the end of the run: the session's replay written when asked for.
    // The exit status.
    int finish();

    Fizzmoor& game() { return game_; }
    bool demo_playing() const { return before_demo_.has_value(); }
    bool overlay_open() const { return overlay_ != nullptr; }
    bool online() const { return online_ != nullptr; }
    // A line shown over the title for a few seconds (why an online match
    // ended), or "".
    const std::string& notice() const { return notice_; }

    // A line shown over the title for a few seconds.
    void show_notice(const std::string& line);
    // The link's mark and round trip in the corner, and "Waiting for the
    // other player..." while the match waits.
    void draw_link(platform::Image& canvas, const OnlineMatch::Status& status);

    // Renders every fixed word of the screens around play: called at start.
    static void prove_words();

    // The title waits this long untouched before the demo starts.
    static constexpr double kDemoAfter = 30.0;

private:
    // The input play takes in this frame: the devices', with the computer's
    // hands where it plays; in the demo, the computers' alone.
    input::FrameInput play_input(input::FrameInput devices, double dt);
    void start_demo();
    void end_demo();
    void handle(const Events& events);
    void volume_keys();
    // A frame of online play: the match with the other computer.
    bool online_frame(bool close_requested, const input::FrameInput& devices);
    void draw_notice_and_link();
    void draw_own_keys(platform::Image& canvas);

    platform::Window& window_;
    Options options_;
    Fizzmoor game_;
    ComputerPlayers computers_;
    MatchKeeper matches_;
    std::optional<SessionRecorder> session_;
    std::unique_ptr<Overlay> overlay_;
    Events events_;
    // Online play, once the lobby found the other player.
    LobbyMaker lobby_maker_;
    std::unique_ptr<OnlineMatch> online_;
    OnlineMatch::Status online_status_;
    std::string notice_;
    double notice_left_ = 0;
    Text text_;
    // The demo: the state it came from (and goes back to), how long its
    // round-over or game-over screen has shown, and the next demo's seed.
    std::optional<Snapshot> before_demo_;
    double demo_screen_time_ = 0;
    std::uint64_t demo_seed_ = 1;
    // How long the title has been left alone.
    double idle_ = 0;
    // After the input that ended the demo or closed a screen: nothing acts
    // until every key and button has been let go.
    bool swallow_ = false;
};

}  // namespace front
