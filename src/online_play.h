#pragma once
// Online play in the game: hosting or joining, the match with a player on
// another computer (rollback over ENet), and the way back to the title.
//
// The title's lobby and the match's overlay use OnlinePlay:
//
//   std::string error;
//   auto online = OnlinePlay::host(game, 24880, config, error);     // or ::join(game, "10.0.0.2", ...)
//   if (!online) show(error);                                       // one line
//   each frame:
//       online->frame(now_ms, [&](std::uint32_t) { return my_part; });
//       const OnlinePlay::View v = online->view();
//       draw the game (game.draw()) once v.stage is Playing, the lobby before;
//       v.waiting: "waiting for the other player"; v.round_trip_ms and v.quality in a corner;
//       v.stage Finished or Failed: the game is back at the title (v.line says why, for Failed).
//   the player quits, or closes the window: online->leave(), or just destroy it.
//
// net::local_addresses() lists this computer's addresses for the host's
// screen, and net::LanFinder finds games on the local network for the join
// screen (net/connection.h).
//
// `fizzmoor --host [PORT]` and `--join HOST[:PORT]` run the same from the
// command line (run_online).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "fizzmoor.h"
#include "net/connection.h"
#include "online/session.h"
#include "platform/window.h"

namespace online {
class FizzmoorGame;
class Recorder;
}  // namespace online

struct OnlineConfig {
    int delay = online::kDefaultDelay;  // 0 to 4
    // Where finished matches and a desync's replays are kept ("" for
    // nowhere, `replay_folder_why_not` saying why).
    std::string replay_folder;
    std::string replay_folder_why_not;
    // Where the whole session is written as a replay at its end ("" for nowhere).
    std::string record_path;
};

class OnlinePlay {
public:
    enum class Stage {
        Connecting,  // joining: looking up, greeting, connecting
        Hosting,     // waiting for the other player
        Playing,
        Finished,    // the match was left by agreement: the game is at the title
        Failed,      // the game is at the title; View::line says why
    };
    struct View {
        Stage stage = Stage::Connecting;
        int side = 0;  // 0: this computer hosts and plays player one; 1: it joined, player two
        // The other side has not been heard from for half a second, or the
        // match waits for its inputs: show "waiting for the other player".
        bool waiting = false;
        int round_trip_ms = 0;
        online::Quality quality = online::Quality::Good;
        std::string peer;  // the other computer's address, once connected
        // Failed: why, as one line without the program's name.
        std::string line;
    };

    // Null with the reason (one line) when the port cannot be had or the
    // address cannot be read.
    static std::unique_ptr<OnlinePlay> host(Fizzmoor& game, std::uint16_t port, const OnlineConfig& config,
                                            std::string& error);
    static std::unique_ptr<OnlinePlay> join(Fizzmoor& game, const std::string& address, const OnlineConfig& config,
                                            std::string& error);
    // Leaves at once if the match is on, telling the other side.
    ~OnlinePlay();

    // One real frame (call 60 times a second): the network serviced, and
    // once connected the match: late inputs put right by going back, at
    // most one new frame played, its sounds and rumble played (each once).
    // `local` gives this computer's player's part of a frame's input (the
    // frame number is for scripted players; others ignore it).
    void frame(std::uint64_t now_ms, const std::function<online::SideInput(std::uint32_t)>& local);
    View view() const;
    // Lines for the player besides the failure: a player refused (host),
    // a match's replay that could not be kept. Taken once.
    std::optional<std::string> take_note();
    // Leaves now (the player quit or closed the window).
    void leave();

    // For the tests and benchmarks.
    const online::Stats* stats() const;
    net::Counters counters() const { return connection_->counters(); }
    // Seconds and bytes sent and received while playing.
    double playing_seconds() const;
    std::uint64_t playing_sent() const;
    std::uint64_t playing_received() const;
    std::uint64_t playing_sent_datagrams() const;
    // Matches kept and files written on a desync.
    std::vector<std::string> written() const;

private:
    OnlinePlay(Fizzmoor& game, const OnlineConfig& config, std::unique_ptr<net::Connection> connection);
    void start(std::uint64_t now_ms);
    void end(std::uint64_t now_ms);
    void keep_desync();
    void write_record();

    Fizzmoor& game_;
    OnlineConfig config_;
    std::unique_ptr<net::Connection> connection_;
    std::unique_ptr<online::FizzmoorGame> adapter_;
    std::unique_ptr<online::Recorder> recorder_;
    std::unique_ptr<online::Session> session_;
    Stage stage_;
    std::string line_;
    std::vector<std::string> notes_;
    std::vector<std::string> written_;
    Events events_;
    std::uint64_t started_ms_ = 0, ended_ms_ = 0;
    net::Counters at_start_, at_end_;
    bool recorded_ = false;
};

// Who this game is, as the other computer and the LAN finder see it: its
// version, the protocol, and a hash of its rules.
net::Identity online_identity(Fizzmoor& game);

// This computer's player's part of a frame's input from the devices: either
// key cluster and any pad for its player, the screens' keys, and the
// selection and game-over screens' buttons (this player's own gun boxes,
// the arena's arrows, Start Game, Restart and Home clicked; Enter and a
// pad's Start go on, Escape and a pad's B go home; left and right step the
// gun, up and down the arena).
class LocalPart {
public:
    // `side`: 0 when this computer plays player one, 1 for player two.
    online::SideInput read(const input::FrameInput& devices, const Fizzmoor& game, int side = 0);

private:
    bool button_was_held_ = false;
};

// `fizzmoor --host` / `--join`, in the window: connects, plays the match
// from the selection screen, and returns once the online part is over, with
// the game back at the title. `close` is true when the game should end now:
// the window was closed, a signal came, or a script (--inputs) played the
// part of the player. `status` is 0, or 1 after a failure, which it told in
// one line.
struct OnlineRun {
    bool close = false;
    int status = 0;
    // After a failure, why (without the program's name), for the title.
    std::string line;
};
// `draw_over` paints what the player is shown of the link over each frame's
// picture (before the other player is there too).
OnlineRun run_online(platform::Window& window, Fizzmoor& game, const Options& options,
                     const std::function<void(const OnlinePlay::View&)>& draw_over = {});
