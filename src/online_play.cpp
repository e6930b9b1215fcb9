/*
 * Runs one online match of Fizzmoor over a net::Connection, driving an online::Session through the
 * FizzmoorGame adapter. OnlinePlay only polls until the connection reports Connected; on that
 * frame it resets the game to the shared start state, builds the adapter, recorder and session,
 * and ticks the session in the same frame. After that, each frame polls the connection, ticks the
 * session, plays the events it returns and flushes what it sent. When the session finishes or
 * fails, it writes replays, fixes the traffic figures and returns the game to the title. LocalPart
 * turns this computer's devices into one side's input, and run_online is the window loop that
 * drives all of it and can write the match's figures to a file.
 */
#include "online_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <filesystem>

#include "assets.h"
#include "frame_loop.h"
#include "input/replay_store.h"
#include "online/fizzmoor_game.h"
#include "online/input_script.h"
#include "online/recorder.h"
#include "recording.h"
#include "screens/game_over_screen.h"
#include "screens/game_selection_screen.h"

namespace {

// Walks the sound ids as integers from 0 up to Player2Wins, so only ids numbered within that range
// are stopped.
void stop_every_sound() {
    Sounds& sounds = assets().sounds;
    for (int s = 0; s <= static_cast<int>(SoundId::Player2Wins); ++s) sounds.of(static_cast<SoundId>(s)).stop();
}

net::Identity identity(Fizzmoor& game) { return online_identity(game); }

// Local time to the second: the date with dashes, a dash, then hours, minutes and seconds run
// together, 17 characters in all, so 32 bytes are enough.
std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

// Only differences of this value are used, for silence timers and playing time; the steady clock
// never goes back, so those differences are never negative.
std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// The stage starts as Hosting or Connecting by the connection's role; no session exists until
// frame() sees the connection Connected.
OnlinePlay::OnlinePlay(Fizzmoor& game, const OnlineConfig& config, std::unique_ptr<net::Connection> connection)
    : game_(game), config_(config), connection_(std::move(connection)),
      stage_(connection_->is_host() ? Stage::Hosting : Stage::Connecting) {}

// Null when the connection cannot be opened, with error holding the reason given by
// Connection::host.
std::unique_ptr<OnlinePlay> OnlinePlay::host(Fizzmoor& game, std::uint16_t port, const OnlineConfig& config,
                                             std::string& error) {
    auto c = net::Connection::host(port, identity(game), error);
    if (!c) return nullptr;
    return std::unique_ptr<OnlinePlay>(new OnlinePlay(game, config, std::move(c)));
}

std::unique_ptr<OnlinePlay> OnlinePlay::join(Fizzmoor& game, const std::string& address, const OnlineConfig& config,
                                             std::string& error) {
    auto c = net::Connection::join(address, identity(game), error);
    if (!c) return nullptr;
    return std::unique_ptr<OnlinePlay>(new OnlinePlay(game, config, std::move(c)));
}

// Dropping an OnlinePlay mid-match still tells the other side and writes the record, through
// leave().
OnlinePlay::~OnlinePlay() { leave(); }

// Returns at once after Finished or Failed, so leave() followed by the destructor neither ends the
// match twice nor replaces the line already shown.
void OnlinePlay::leave() {
    if (stage_ == Stage::Finished || stage_ == Stage::Failed) return;
    connection_->leave();
    if (session_) end(steady_ms());
    stage_ = Stage::Failed;
    line_ = "left the match";
}

void OnlinePlay::start(std::uint64_t now_ms) {
    // Both sides start from the same state, whatever each played before.
    stop_every_sound();
    // The same snapshot is restored into the game and handed to the recorder, so replays begin
    // from exactly the state the session starts from.
    const Snapshot start = online::start_state();
    game_.restore(start);
    adapter_ = std::make_unique<online::FizzmoorGame>(game_);
    recorder_ = std::make_unique<online::Recorder>(*adapter_, start, config_.replay_folder, config_.replay_folder_why_not);
    // Side 0 is the host, which makes the host player one; the recorder is the session's
    // ConfirmedFrames observer, so it hears each confirmed frame once.
    session_ = std::make_unique<online::Session>(
        *adapter_, *connection_, online::Settings{connection_->is_host() ? 0 : 1, config_.delay}, recorder_.get());
    stage_ = Stage::Playing;
    started_ms_ = now_ms;
    // Byte and datagram counters are snapshotted here so the playing_* figures count only traffic
    // from the match's start.
    at_start_ = connection_->counters();
}

// Notes from the connection are collected every frame, even while still connecting; a failed
// connection before any session ends with its own failure text.
void OnlinePlay::frame(std::uint64_t now_ms, const std::function<online::SideInput(std::uint32_t)>& local) {
    if (stage_ == Stage::Finished || stage_ == Stage::Failed) return;
    connection_->poll(now_ms);
    while (auto note = connection_->take_note()) notes_.push_back(*note);
    if (!session_) {
        if (connection_->state() == net::Connection::State::Failed) {
            stage_ = Stage::Failed;
            line_ = connection_->failure();
            return;
        }
        if (connection_->state() != net::Connection::State::Connected) return;
        start(now_ms);
    }
    // Cleared each frame so that play_events hears only what the session produced in this tick.
    events_.clear();
    session_->tick(now_ms, local, events_);
    play_events(game_, events_);
    // Flushed after the tick so that the message the session just sent leaves in this same frame.
    connection_->flush();
    if (auto note = recorder_->take_note()) notes_.push_back(*note);
    const online::Status& st = session_->status();
    if (st.phase == online::Phase::Finished) {
        // A finished match closes gently, while every failure other than a desync leaves at once.
        connection_->finish();
        stage_ = Stage::Finished;
        end(now_ms);
    } else if (st.phase == online::Phase::Failed) {
        line_ = st.message;
        const bool desync = st.failure == online::Failure::Desync || st.failure == online::Failure::OtherDesync;
        if (desync) {
            // Runs before end(), which restores the title state; it reads only the recorder and
            // the session's desync data.
            keep_desync();
            // Gently, so the report sent just now still gets there.
            connection_->finish();
        } else {
            connection_->leave();
        }
        stage_ = Stage::Failed;
        end(now_ms);
    }
}

// Setting ended_ms_ and at_end_ freezes playing_seconds and the playing_* byte figures at this
// moment.
void OnlinePlay::end(std::uint64_t now_ms) {
    ended_ms_ = now_ms;
    at_end_ = connection_->counters();
    write_record();
    // Back to the title, for play at this computer.
    stop_every_sound();
    // The title state is derived from the game's present save, then restored, so play continues at
    // this computer alone.
    game_.restore(online::title_state(game_.save()));
}

// Writes at most once, and only with a path and a session. slot_before(confirmed) is the slot
// holding the state after the last confirmed frame: with 37 frames confirmed it is slot 37 % 16 =
// 5, the state before frame 37. A write error becomes a note, not an exception.
void OnlinePlay::write_record() {
    if (config_.record_path.empty() || !session_ || recorded_) return;
    recorded_ = true;
    try {
        input::write_replay(config_.record_path,
                            recorder_->session(online::Session::slot_before(session_->confirmed())));
    } catch (const std::exception& e) {
        notes_.push_back("cannot write replay " + config_.record_path + ": " + e.what());
    }
}

void OnlinePlay::keep_desync() {
    const online::DesyncInfo& d = session_->desync();
    // Without a replay folder nothing is written, and the line says why instead.
    if (config_.replay_folder.empty()) {
        line_ += "; its replays could not be kept: " + config_.replay_folder_why_not;
        return;
    }
    // The -host and -join endings keep the two computers' files apart when they are gathered in
    // one place.
    const std::string base = config_.replay_folder + "/fizzmoor-desync-" + stamp() +
                             (connection_->is_host() ? "-host" : "-join");
    try {
        std::filesystem::create_directories(config_.replay_folder);
        const input::Replay whole = recorder_->session(online::Session::slot_before(session_->confirmed()));
        input::write_replay(base + ".replay", whole);
        written_.push_back(base + ".replay");
        // A second, shorter replay is written only when some checkpoint matched and its bytes
        // deserialize; otherwise only the whole replay is kept.
        if (d.has_match) {
            // From the last frame both states agreed on: a few frames that
            // show where they parted.
            Snapshot matched;
            std::string why;
            if (deserialize(d.matched_state.data(), d.matched_state.size(), matched, why)) {
                input::Replay near = online::replay_starting(matched);
                // The matched state is the state after matched_frame, so the frames start at the
                // next frame.
                near.frames = recorder_->frames_from(d.matched_frame + 1);
                near.end_checksum = whole.end_checksum;
                const std::string path = base + "-from-frame-" + std::to_string(d.matched_frame) + ".replay";
                input::write_replay(path, near);
                written_.push_back(path);
            }
        }
        line_ += "; kept";
        // The line gains " kept A" for one file, or " kept A and B" for two.
        for (std::size_t i = 0; i < written_.size(); ++i) line_ += (i ? " and " : " ") + written_[i];
    } catch (const std::exception& e) {
        line_ += std::string("; its replays could not be kept: ") + e.what();
    }
}

// The waiting flag, round trip and quality are filled in only while Playing with a session; in any
// other stage they keep View's defaults.
OnlinePlay::View OnlinePlay::view() const {
    View v;
    v.stage = stage_;
    v.side = connection_->is_host() ? 0 : 1;
    if (session_ && stage_ == Stage::Playing) {
        const online::Status& st = session_->status();
        v.waiting = st.waiting;
        v.round_trip_ms = st.round_trip_ms;
        v.quality = st.quality;
    }
    v.peer = connection_->peer();
    v.line = line_;
    return v;
}

// Notes come out first in, first out; erasing the front moves the rest, which stays cheap while
// the list is short.
std::optional<std::string> OnlinePlay::take_note() {
    if (notes_.empty()) return std::nullopt;
    std::string n = std::move(notes_.front());
    notes_.erase(notes_.begin());
    return n;
}

const online::Stats* OnlinePlay::stats() const { return session_ ? &session_->stats() : nullptr; }

// Zero without a session. Before end() it counts up to the present, afterwards up to ended_ms_,
// since a zero ended_ms_ means the match has not ended.
double OnlinePlay::playing_seconds() const {
    if (!session_) return 0;
    return static_cast<double>((ended_ms_ ? ended_ms_ : steady_ms()) - started_ms_) / 1000.0;
}

std::uint64_t OnlinePlay::playing_sent() const {
    // After end() the figures use the counters captured there; before it they use the live
    // counters.
    const net::Counters now = ended_ms_ ? at_end_ : connection_->counters();
    return now.sent_bytes - at_start_.sent_bytes;
}

std::uint64_t OnlinePlay::playing_received() const {
    const net::Counters now = ended_ms_ ? at_end_ : connection_->counters();
    return now.received_bytes - at_start_.received_bytes;
}

std::uint64_t OnlinePlay::playing_sent_datagrams() const {
    const net::Counters now = ended_ms_ ? at_end_ : connection_->counters();
    return now.sent_datagrams - at_start_.sent_datagrams;
}

// The recorder's kept files come first, then the desync replays written by keep_desync.
std::vector<std::string> OnlinePlay::written() const {
    std::vector<std::string> all = recorder_ ? recorder_->kept() : std::vector<std::string>{};
    all.insert(all.end(), written_.begin(), written_.end());
    return all;
}

net::Identity online_identity(Fizzmoor& game) { return {kGameVersion, net::kProtocol, online::rules_hash(game)}; }

// Both local device slots merge into one side: actions and pad bits are OR'd together, and keys
// are masked to the shared screen keys. Menu moves become pad actions. A mouse click counts only
// on the frame the left button goes down.
online::SideInput LocalPart::read(const input::FrameInput& devices, const Fizzmoor& game, int side) {
    using input::Nav;
    using input::PadAction;
    online::SideInput s;
    s.actions = static_cast<std::uint8_t>(devices.actions[0] | devices.actions[1]);
    // The screens' keys that two computers share: Space, P and N.
    s.keys = static_cast<std::uint8_t>(devices.keys & online::kSideKeyBits);
    // A pad's actions on the screens around the match (not its menu moves).
    unsigned pads = (devices.pads[0] | devices.pads[1]) & online::kSidePadBits;
    auto set = [&](PadAction a) { pads |= 1u << static_cast<int>(a); };
    if (devices.pressed(Nav::Enter)) set(PadAction::Go);
    if (devices.pressed(Nav::Escape)) set(PadAction::Home);
    if (devices.pressed(Nav::Left)) set(PadAction::PreviousGun);
    if (devices.pressed(Nav::Right)) set(PadAction::NextGun);
    if (devices.pressed(Nav::Up)) set(PadAction::PreviousArena);
    if (devices.pressed(Nav::Down)) set(PadAction::NextArena);
    const bool click = devices.left_button() && !button_was_held_;
    // Updated on every call, whether or not a click counts, so a held button gives one click and
    // no more until it is released.
    button_was_held_ = devices.left_button();
    if (click) {
        const ScreenId screen = game.current_screen_id();
        if (screen == GAME_SELECTION_SCREEN) {
            const auto& selection = static_cast<const GameSelectionScreen&>(game.screen(GAME_SELECTION_SCREEN));
            if (selection.text_surface_rect.contains(devices.x, devices.y)) set(PadAction::Go);
            // This player's own gun boxes, and the arena's arrows.
            const platform::Rectangle own[2][2] = {{{136, 144, 62, 62}, {375, 144, 62, 62}},
                                                   {{738, 144, 62, 62}, {976, 144, 62, 62}}};
            if (own[side == 0 ? 0 : 1][0].contains(devices.x, devices.y)) set(PadAction::PreviousGun);
            if (own[side == 0 ? 0 : 1][1].contains(devices.x, devices.y)) set(PadAction::NextGun);
            if (platform::Rectangle{426, 348, 88, 88}.contains(devices.x, devices.y)) set(PadAction::PreviousArena);
            if (platform::Rectangle{690, 348, 88, 88}.contains(devices.x, devices.y)) set(PadAction::NextArena);
        } else if (screen == GAME_OVER_SCREEN) {
            const auto& over = static_cast<const GameOverScreen&>(game.screen(GAME_OVER_SCREEN));
            if (over.text_surface_rect.contains(devices.x, devices.y)) set(PadAction::Home);
            if (over.winner_surface_rect.contains(devices.x, devices.y)) set(PadAction::Go);
        }
    }
    // Masked again, so a bit set above survives only when it is one of kSidePadBits.
    s.pads = static_cast<std::uint8_t>(pads & online::kSidePadBits);
    return s;
}

namespace {

// The session's figures, one "name=value" a line, for tests and benchmarks.
double thread_cpu_ms() {
    timespec t{};
    // Processor time of the calling thread alone, so frame_cpu_ms leaves out waiting and other
    // threads' work.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Its percentiles, from the sorted times.
double percentile(const std::vector<double>& sorted, double p) {
    // The index is the floor of p times n, capped at n - 1. With 10 times, p = 0.5 picks index 5
    // and p = 0.99 picks 9; with one time both pick index 0.
    if (sorted.empty()) return 0.0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

void write_stats(const std::string& path, const OnlinePlay& play, std::vector<double> frame_ms,
                 std::vector<double> frame_cpu_ms) {
    // If the file cannot be opened, a message goes to stderr and no figures are written.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "fizzmoor: cannot write %s\n", path.c_str());
        return;
    }
    const online::Stats none;
    // With no session, every session figure prints as zero.
    const online::Stats& s = play.stats() ? *play.stats() : none;
    const net::Counters c = play.counters();
    const double seconds = play.playing_seconds();
    std::sort(frame_ms.begin(), frame_ms.end());
    std::sort(frame_cpu_ms.begin(), frame_cpu_ms.end());
    std::fprintf(f, "frames=%llu\nrollbacks=%llu\nrerun_frames=%llu\nrollback_lengths=",
                 static_cast<unsigned long long>(s.frames), static_cast<unsigned long long>(s.rollbacks),
                 static_cast<unsigned long long>(s.rerun_frames));
    // Index 0 is never printed, so the line lists rollbacks of 1 to kMaxPrediction + 1 frames,
    // comma-separated, in order of length.
    for (std::size_t i = 1; i < s.rollback_lengths.size(); ++i)
        std::fprintf(f, "%s%llu", i > 1 ? "," : "", static_cast<unsigned long long>(s.rollback_lengths[i]));
    std::fprintf(f,
                 "\nprediction_stalls=%llu\nsync_waits=%llu\nchecks_matched=%llu\nstale=%llu\nout_of_window=%llu\n"
                 "bad_check=%llu\nmessages=%llu\n",
                 static_cast<unsigned long long>(s.prediction_stalls), static_cast<unsigned long long>(s.sync_waits),
                 static_cast<unsigned long long>(s.checks_matched), static_cast<unsigned long long>(s.stale),
                 static_cast<unsigned long long>(s.out_of_window), static_cast<unsigned long long>(s.bad_check),
                 static_cast<unsigned long long>(s.messages));
    // A frame's time from the start of its work to the picture presented:
    // as the clock on the wall saw it (which counts time the system gave
    // to other programs), and as this thread's processor time.
    std::fprintf(f, "frame_ms_p50=%.3f\nframe_ms_p99=%.3f\nframe_ms_max=%.3f\n", percentile(frame_ms, 0.5),
                 percentile(frame_ms, 0.99), frame_ms.empty() ? 0.0 : frame_ms.back());
    std::fprintf(f, "frame_cpu_ms_p50=%.3f\nframe_cpu_ms_p99=%.3f\nframe_cpu_ms_max=%.3f\n", percentile(frame_cpu_ms, 0.5),
                 percentile(frame_cpu_ms, 0.99), frame_cpu_ms.empty() ? 0.0 : frame_cpu_ms.back());
    // Bytes as UDP carries them (ENet's datagrams whole); a datagram costs
    // 28 bytes more in IPv4 and UDP headers on the wire.
    std::fprintf(f, "playing_seconds=%.3f\nsent_bytes=%llu\nreceived_bytes=%llu\nsent_bytes_per_second=%.1f\n"
                    "received_bytes_per_second=%.1f\nsent_datagrams_per_second=%.1f\n",
                 seconds, static_cast<unsigned long long>(play.playing_sent()),
                 static_cast<unsigned long long>(play.playing_received()),
                 seconds > 0 ? static_cast<double>(play.playing_sent()) / seconds : 0.0,
                 seconds > 0 ? static_cast<double>(play.playing_received()) / seconds : 0.0,
                 seconds > 0 ? static_cast<double>(play.playing_sent_datagrams()) / seconds : 0.0);
    const net::Drops& d = c.drops;
    std::fprintf(f,
                 "drops=%llu\ndrops_truncated=%llu\ndrops_unknown_type=%llu\ndrops_oversized=%llu\n"
                 "drops_bad_value=%llu\ndrops_damaged=%llu\ndrops_stray=%llu\ndrops_bad_cookie=%llu\n"
                 "drops_overflow=%llu\nanswers=%llu\nanswered_bytes=%llu\nreceived_datagrams=%llu\n",
                 static_cast<unsigned long long>(d.total()), static_cast<unsigned long long>(d.truncated),
                 static_cast<unsigned long long>(d.unknown_type), static_cast<unsigned long long>(d.oversized),
                 static_cast<unsigned long long>(d.bad_value), static_cast<unsigned long long>(d.damaged),
                 static_cast<unsigned long long>(d.stray), static_cast<unsigned long long>(d.bad_cookie),
                 static_cast<unsigned long long>(d.overflow), static_cast<unsigned long long>(c.answers),
                 static_cast<unsigned long long>(c.answered_bytes),
                 static_cast<unsigned long long>(c.received_datagrams));
    std::fclose(f);
}

}  // namespace

// A script file, when given, supplies this side's input in place of the devices. The result
// records whether a script was used, a status of 1 on failure, and the line shown.
OnlineRun run_online(platform::Window& window, Fizzmoor& game, const Options& options,
                     const std::function<void(const OnlinePlay::View&)>& draw_over) {
    OnlineConfig config;
    config.delay = options.delay;
    config.replay_folder = input::replay_folder(config.replay_folder_why_not);
    config.record_path = options.record_path;
    std::optional<online::InputScript> script;
    if (!options.inputs_path.empty()) script = online::InputScript::read(options.inputs_path);
    const bool hosting = options.mode == Options::Mode::Host;
    std::string error;
    std::unique_ptr<OnlinePlay> play = hosting ? OnlinePlay::host(game, options.port, config, error)
                                               : OnlinePlay::join(game, options.join_address, config, error);
    if (!play) {
        std::fprintf(stderr, "fizzmoor: %s\n", error.c_str());
        // The connection could not be opened, so no window frame is run.
        return {script.has_value(), 1, error};
    }
    if (hosting)
        std::printf("fizzmoor: hosting on port %u (UDP): waiting for the other player\n", options.port);
    else
        std::printf("fizzmoor: joining %s\n", options.join_address.c_str());
    std::fflush(stdout);

    LocalPart part;
    platform::FrameClock clock;
    std::vector<double> frame_ms, frame_cpu_ms;
    bool announced = false;
    OnlineRun run{script.has_value(), 0, {}};
    for (;;) {
        bool close = false;
        const input::FrameInput devices = read_devices(close);
        // Closing the window leaves the match, which also writes the record, and marks the run as
        // closed.
        if (close) {
            play->leave();
            run.close = true;
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = thread_cpu_ms();
        // The side comes from the view, so mouse clicks map to this player's own gun boxes.
        const online::SideInput mine = part.read(devices, game, play->view().side);
        // The session asks for each frame's input at most once. Without a script it gets this
        // tick's devices, whatever frame number it asks about.
        play->frame(steady_ms(), [&](std::uint32_t f) { return script ? script->at(f) : mine; });
        while (auto note = play->take_note()) std::fprintf(stderr, "fizzmoor: %s\n", note->c_str());
        const OnlinePlay::View v = play->view();
        if (v.stage == OnlinePlay::Stage::Playing && !announced) {
            announced = true;
            std::printf("fizzmoor: playing online with %s: you are player %s\n", v.peer.c_str(), v.side == 0 ? "one" : "two");
            std::fflush(stdout);
        }
        if (v.stage == OnlinePlay::Stage::Finished) {
            std::printf("fizzmoor: the online match is over; back to the title\n");
            std::fflush(stdout);
            break;
        }
        if (v.stage == OnlinePlay::Stage::Failed) {
            std::fprintf(stderr, "fizzmoor: %s; back to the title\n", v.line.c_str());
            run.status = 1;
            run.line = v.line;
            break;
        }
        game.draw();
        if (draw_over) draw_over(v);
        window.present();
        // Times are kept only while Playing, capped at 2^22 entries: 4,194,304 frames, about 19
        // hours at 60 frames a second.
        if (v.stage == OnlinePlay::Stage::Playing && frame_ms.size() < (1u << 22)) {
            frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            frame_cpu_ms.push_back(thread_cpu_ms() - cpu0);
        }
        clock.tick(FRAME_RATE_LIMIT);
    }
    while (auto note = play->take_note()) std::fprintf(stderr, "fizzmoor: %s\n", note->c_str());
    // Written however the loop ended: finished, failed or closed.
    if (!options.net_stats_path.empty()) write_stats(options.net_stats_path, *play, std::move(frame_ms), std::move(frame_cpu_ms));
    return run;
}
