// Two real game processes playing online on this machine: a whole match
// from the selection screen to the game-over screen (and a rematch, and
// leaving) through a seeded UDP relay on 127.0.0.1 at three kinds of link,
// each with the same replay on both sides, no desync and rollbacks counted;
// one side killed mid-match; another version refused on both sides; a third
// joiner refused; and a table of malformed packets, from a raw socket and
// from a hostile peer, during a match that goes on unharmed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "binary_run.h"
#include "net/connection.h"
#include "online/fizzmoor_game.h"
#include "online/input_script.h"
#include "online/session.h"
#include "online_support.h"
#include "recording.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Path of the game executable that every process in these tests runs, taken from the build's
// FIZZMOOR_BINARY macro.
const std::string kBinary = FIZZMOOR_BINARY;

// Milliseconds on the steady clock. HostileJoiner passes this one time base to both the
// connection's poll and the session's tick, so only differences between readings matter.
std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Waits until `text` shows in the process's output (or it ends).
bool wait_for(GameProcess& p, const std::string& text, double seconds) {
    // Polls every 10 ms. The text is looked for before checking whether the process still runs, so
    // a line written just before it exits still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (p.out().find(text) != std::string::npos) return true;
        if (!p.running()) return false;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The line `--replay FILE --check` prints.
std::string check_line(const fs::path& replay) {
    // Runs the game's replay check with a 60-second limit. A bad status is recorded as a failure,
    // but the output is still returned. The last character, the line's newline, is cut off, and
    // empty output gives "".
    const BinaryRun r = run_binary(kBinary, {"--replay", replay.string(), "--check"}, {}, fs::current_path(), 60);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.empty() ? "" : r.out.substr(0, r.out.size() - 1);
}

// Lists the replays the game kept under its XDG_DATA_HOME. The error_code overload makes a missing
// directory give an empty list instead of throwing. Sorting by path lets two sides' lists be
// compared by position.
std::vector<fs::path> kept_replays(const fs::path& data_home) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data_home / "fizzmoor/replays", ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// One side of a scripted online match, as a process.
struct Side {
    // Writes the input script before starting the process, so the game finds its file. The shared
    // flags are appended to the caller's role flags; `role` is taken by value for that.
    Side(const fs::path& dir, const std::string& name, const std::vector<online::SideInput>& script,
         std::vector<std::string> role, int delay = 2)
        : inputs(dir / (name + ".inputs")), replay(dir / (name + ".replay")), stats(dir / (name + ".stats")),
          data(dir / (name + "-data")) {
        write_file(inputs, online::InputScript::text(script));
        role.insert(role.end(), {"--delay", std::to_string(delay), "--inputs", inputs.string(), "--record",
                                 replay.string(), "--net-stats", stats.string()});
        // Each side gets its own XDG_DATA_HOME, so the two processes keep their replays apart and
        // kept_replays can count each side's.
        process = std::make_unique<GameProcess>(kBinary, role, dir, name, std::map<std::string, std::string>{{"XDG_DATA_HOME", data.string()}});
    }
    fs::path inputs, replay, stats, data;
    std::unique_ptr<GameProcess> process;
};

// One link to test: `profile` and `seed` go to the relay, `delay` to both sides' --delay, and
// `matches` and `seed` to plan_match.
struct Link {
    const char* name;
    LinkProfile profile;
    int delay;
    int matches;
    unsigned seed;
};

// Both sides play the planned match to its end through the relay: the same
// replay on both sides, the one planned, with rollbacks and no desync.
void play_whole_match(const Link& link) {
    const PlannedMatch plan = plan_match({link.matches, true, link.seed});
    TempDir dir;
    const std::uint16_t port = free_udp_port();
    Side host(dir.path(), "host", plan.host, {"--host", std::to_string(port)}, link.delay);
    // The host must be listening before the relay and the joiner start; otherwise the joiner's
    // greeting could reach no one.
    ASSERT_TRUE(wait_for(*host.process, "waiting for the other player", 20)) << host.process->err();
    // Twice the match's length at 60 frames a second, plus 30 seconds. For example, 3600 frames
    // give 3600 / 60 * 2 + 30 = 150 seconds.
    const double limit = static_cast<double>(plan.frames) / 60 * 2 + 30;
    // The joiner talks only to the relay, which reaches the host on `port` through the given
    // profile. Its lifetime is ten seconds past the limit, so it outlasts the wait on either side.
    UdpRelay relay(port, link.profile, link.seed, std::chrono::seconds(static_cast<int>(limit) + 10));
    Side joiner(dir.path(), "join", plan.joiner, {"--join", "127.0.0.1:" + std::to_string(relay.port())}, link.delay);
    // The waits run one after the other, so the joiner's limit starts only once the host has
    // ended.
    const int host_status = host.process->wait(limit), joiner_status = joiner.process->wait(limit);
    ASSERT_EQ(host_status, 0) << host.process->err();
    ASSERT_EQ(joiner_status, 0) << joiner.process->err();
    EXPECT_EQ(host.process->err(), "");
    EXPECT_EQ(joiner.process->err(), "");
    EXPECT_NE(host.process->out().find("you are player one"), std::string::npos);
    EXPECT_NE(joiner.process->out().find("you are player two"), std::string::npos);
    EXPECT_NE(joiner.process->out().find("the online match is over; back to the title"), std::string::npos);

    // The same match on both sides, to the last bit: the one planned.
    EXPECT_EQ(check_line(host.replay), plan.check_line);
    EXPECT_EQ(check_line(joiner.replay), plan.check_line);
    const auto host_kept = kept_replays(host.data), joiner_kept = kept_replays(joiner.data);
    // Exactly one kept replay per match played. With two matches, the rematch must have been kept
    // as well.
    ASSERT_EQ(host_kept.size(), static_cast<std::size_t>(link.matches));
    ASSERT_EQ(joiner_kept.size(), host_kept.size());
    // Each kept replay must check to the same line on both sides, pair by pair.
    for (std::size_t i = 0; i < host_kept.size(); ++i) EXPECT_EQ(check_line(host_kept[i]), check_line(joiner_kept[i]));

    const auto hs = read_stats(host.stats), js = read_stats(joiner.stats);
    // The sum over both sides must pass 10. Even the 0 ms link rolls back, since with no delay
    // each side's input arrives a frame late.
    const std::uint64_t rollbacks = std::stoull(hs.at("rollbacks")) + std::stoull(js.at("rollbacks"));
    EXPECT_GT(rollbacks, 10u) << "rollbacks happen";
    for (const auto* s : {&hs, &js}) {
        // Allows four fewer matched checks than whole check intervals in the match.
        EXPECT_GE(std::stoull(s->at("checks_matched")), plan.frames / online::kCheckInterval - 4);
        // The relay's losses are not counted as drops; on an honest link, no packet is dropped as
        // malformed.
        EXPECT_EQ(s->at("drops"), "0");
    }
    // A report for reading by eye: rollbacks, their length histogram, matched checks, each side's
    // send rate and what the relay dropped in each direction.
    std::printf("%s: %zu frames; rollbacks %s and %s (lengths 1-9: %s / %s); checks %s; bytes/s %s and %s; relay dropped %llu and %llu\n",
                link.name, plan.frames, hs.at("rollbacks").c_str(), js.at("rollbacks").c_str(),
                hs.at("rollback_lengths").c_str(), js.at("rollback_lengths").c_str(), hs.at("checks_matched").c_str(),
                hs.at("sent_bytes_per_second").c_str(), js.at("sent_bytes_per_second").c_str(),
                static_cast<unsigned long long>(relay.dropped(0)), static_cast<unsigned long long>(relay.dropped(1)));
}

}  // namespace

// No delay on either side, so each side's input comes a frame late:
// rollbacks even at 0 ms. This one plays a rematch too, then leaves.
TEST(WholeMatch, ZeroMs) { play_whole_match({"0 ms", {0, 0, 0, 0, 0}, 0, 2, 1}); }
// Two frames of delay, one match, relay seed 2.
TEST(WholeMatch, ThirtyMsEachWayFivePercentLoss) {
    play_whole_match({"30+-10 ms, 5% loss", {30, 10, 0.05, 0.01, 0}, 2, 1, 2});
}
// Two frames of delay, one match, relay seed 3; this profile also reorders datagrams.
TEST(WholeMatch, EightyMsEachWayTenPercentLossReordered) {
    play_whole_match({"80+-20 ms, 10% loss, reordering", {80, 20, 0.10, 0.02, 0.05}, 2, 1, 3});
}

TEST(OnlinePlay, OneSideGoneMidMatchSendsTheOtherBackToTheTitle) {
    struct Case {
        int signal;
        const char* line;
        double within;
    } cases[] = {
        // Killed: nothing more is heard; three seconds later the survivor gives up.
        {SIGKILL, "fizzmoor: nothing heard from the other player for 3 seconds; back to the title\n", 4.0},
        // Closed (a signal, as the window's close button): it says so as it goes.
        {SIGTERM, "fizzmoor: the other player left the match; back to the title\n", 2.0},
    };
    // One match, shared by both cases.
    const PlannedMatch plan = plan_match({1, false, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        const std::uint16_t port = free_udp_port();
        Side host(dir.path(), "host", plan.host, {"--host", std::to_string(port)});
        ASSERT_TRUE(wait_for(*host.process, "waiting for the other player", 20));
        Side joiner(dir.path(), "join", plan.joiner, {"--join", "127.0.0.1:" + std::to_string(port)});
        ASSERT_TRUE(wait_for(*joiner.process, "you are player two", 20)) << joiner.process->err();
        // Two seconds in, the match is under way before the joiner goes.
        std::this_thread::sleep_for(2s);
        const auto t0 = std::chrono::steady_clock::now();
        joiner.process->signal(c.signal);
        // A closed game ends at once.
        EXPECT_EQ(joiner.process->wait(2), c.signal == SIGKILL ? 128 + SIGKILL : 0);
        EXPECT_LT(since(t0), 1.0);
        // The survivor ends with status 1 after printing the reason.
        EXPECT_EQ(host.process->wait(10), 1);
        // Four seconds for a kill covers the three seconds of silence plus slack. Two seconds for
        // a close holds because the leaving side says so as it goes.
        EXPECT_LE(since(t0), c.within);
        EXPECT_EQ(host.process->err(), c.line);
        // What was played is kept as a replay, and it checks.
        EXPECT_NE(check_line(host.replay), "");
    }
}

TEST(OnlinePlay, AnotherVersionIsRefusedOnBothSidesWithBothVersions) {
    TempDir dir;
    // Another game version with the same protocol and a different rules hash.
    const net::Identity old{"0.9.0", net::kProtocol, 0x0badc0de00000000ull};
    // A game of another version greets the host.
    {
        const std::uint16_t port = free_udp_port();
        GameProcess host(kBinary, {"--host", std::to_string(port)}, dir.path(), "host");
        ASSERT_TRUE(wait_for(host, "waiting for the other player", 20));
        RawSocket old_game;
        // A greeting with nonce 99. Only the first `size` bytes of the encoded buffer form the
        // datagram.
        const net::Datagram hello = net::encode(net::Loose{net::Kind::Hello, 99, old});
        old_game.send(port, {hello.bytes.begin(), hello.bytes.begin() + static_cast<std::ptrdiff_t>(hello.size)});
        const auto answer = old_game.receive(3000);
        ASSERT_FALSE(answer.empty());
        // The refusal is no larger than the greeting that caused it, so a forged greeting cannot
        // draw out more bytes than it cost.
        EXPECT_LE(answer.size(), hello.size);
        net::Loose refusal;
        net::Drops drops;
        ASSERT_TRUE(net::decode(answer.data(), answer.size(), refusal, drops));
        EXPECT_EQ(refusal.kind, net::Kind::Refuse);
        EXPECT_EQ(refusal.reason, net::RefuseReason::Versions);
        // The refusal carries the host's own identity, which is how the expected line below can
        // name both versions.
        EXPECT_EQ(refusal.who.game_version, kGameVersion);
        const std::string line = "fizzmoor: refused a player at 127.0.0.1:" + std::to_string(old_game.port()) +
                                 ": they run " + net::describe(old) + ", this computer runs " + net::describe(refusal.who) + "\n";
        const auto t0 = std::chrono::steady_clock::now();
        while (host.err().empty() && since(t0) < 3) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(host.err(), line);
        // It goes on waiting; closing it ends it at once.
        EXPECT_TRUE(host.running());
        host.signal(SIGTERM);
        EXPECT_EQ(host.wait(2), 0);
    }
    // The joiner meets a host of another version.
    {
        // A raw socket standing in for a host of the old version; the joiner is pointed at its
        // port.
        RawSocket old_host;
        // An input script with only its header line, so the joiner has no moves.
        write_file(dir.path() / "none.inputs", "fizzmoor-inputs 1\n");
        GameProcess joiner(kBinary,
                           {"--join", "127.0.0.1:" + std::to_string(old_host.port()), "--inputs", (dir.path() / "none.inputs").string()},
                           dir.path(), "join");
        std::uint16_t from = 0;
        // Up to 20 seconds for the joiner's greeting. `from` receives the joiner's port, to answer
        // it.
        const auto question = old_host.receive(20000, &from);
        net::Loose hello;
        net::Drops drops;
        ASSERT_TRUE(net::decode(question.data(), question.size(), hello, drops));
        ASSERT_EQ(hello.kind, net::Kind::Hello);
        // The welcome echoes the greeting's nonce, so the joiner takes it as the answer to its own
        // greeting, and it carries the old identity.
        const net::Datagram welcome = net::encode(net::Loose{net::Kind::Welcome, hello.nonce, old, net::RefuseReason::Versions, 1234});
        old_host.send(from, {welcome.bytes.begin(), welcome.bytes.begin() + static_cast<std::ptrdiff_t>(welcome.size)});
        // The joiner ends with status 1 and names both versions.
        EXPECT_EQ(joiner.wait(10), 1);
        EXPECT_EQ(joiner.err(), "fizzmoor: cannot join 127.0.0.1:" + std::to_string(old_host.port()) + ": it runs " +
                                    net::describe(old) + ", this computer runs " + net::describe(hello.who) +
                                    "; back to the title\n");
    }
}

TEST(OnlinePlay, AThirdJoinerIsRefusedAndTheMatchGoesOn) {
    const PlannedMatch plan = plan_match({1, false, 5});
    TempDir dir;
    const std::uint16_t port = free_udp_port();
    Side host(dir.path(), "host", plan.host, {"--host", std::to_string(port)});
    ASSERT_TRUE(wait_for(*host.process, "waiting for the other player", 20));
    Side joiner(dir.path(), "join", plan.joiner, {"--join", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(wait_for(*joiner.process, "you are player two", 20));
    // The third process reuses the joiner's input file; it is refused before playing any of it.
    GameProcess third(kBinary, {"--join", "127.0.0.1:" + std::to_string(port), "--inputs", joiner.inputs.string()},
                      dir.path(), "third");
    EXPECT_EQ(third.wait(10), 1);
    EXPECT_EQ(third.err(), "fizzmoor: cannot join 127.0.0.1:" + std::to_string(port) +
                               ": a match is already running there; back to the title\n");
    // The same limit as in play_whole_match. The refusal must not cut the real match short or
    // change its replay.
    const double limit = static_cast<double>(plan.frames) / 60 * 2 + 30;
    EXPECT_EQ(host.process->wait(limit), 0) << host.process->err();
    EXPECT_EQ(joiner.process->wait(limit), 0) << joiner.process->err();
    EXPECT_EQ(check_line(host.replay), plan.check_line);
    EXPECT_EQ(check_line(joiner.replay), plan.check_line);
}

namespace {

// The joiner's side played here, in this process, with the real session
// and game, so that it can also send what no game would.
class HostileJoiner {
public:
    // `adapter_` wraps `t_.game`; the declaration order puts `t_` first, so it already exists. The
    // identity uses the real version, protocol and rules hash, so the host accepts this joiner.
    HostileJoiner(std::uint16_t port, std::vector<online::SideInput> script)
        : script_(std::move(script)), adapter_(t_.game) {
        t_.game.restore(online::start_state());
        std::string error;
        connection_ = net::Connection::join("127.0.0.1:" + std::to_string(port),
                                            {kGameVersion, net::kProtocol, online::rules_hash(t_.game)}, error);
        EXPECT_TRUE(connection_) << error;
    }
    // Runs a frame; false once the match is over here.
    bool frame() {
        // The connection is polled every frame, also before it connects, so the handshake can
        // progress.
        connection_->poll(now_ms());
        if (connection_->state() == net::Connection::State::Failed) return ADD_FAILURE() << connection_->failure(), false;
        // Until connected, there is nothing to tick; the frame still counts as running.
        if (connection_->state() != net::Connection::State::Connected && !session_) return true;
        // The session is made once, on the first connected frame, from a freshly restored start
        // state.
        if (!session_) {
            t_.game.restore(online::start_state());
            session_ = std::make_unique<online::Session>(adapter_, recording_, online::Settings{1, 2});
        }
        Events events;
        // Frames past the end of the script get an empty input.
        session_->tick(now_ms(), [&](std::uint32_t f) { return f < script_.size() ? script_[f] : online::SideInput{}; }, events);
        // Flushed after the tick, so what the session sent this frame goes out this frame.
        connection_->flush();
        // Any phase other than Running ends the loop. Only Finished is expected; anything else
        // fails with the session's message.
        if (session_->status().phase != online::Phase::Running) {
            EXPECT_EQ(session_->status().phase, online::Phase::Finished) << session_->status().message;
            connection_->finish();
            return false;
        }
        return true;
    }
    // 0 before the session exists, so no row in the test fires before the match starts.
    std::uint32_t frame_number() const { return session_ ? session_->status().frame : 0; }
    void send_raw(std::uint8_t channel, const std::vector<std::uint8_t>& bytes) {
        connection_->send_raw(channel, bytes.data(), bytes.size(), false);
    }
    // A message this side sent a while ago, sent again.
    std::vector<std::uint8_t> old_message() const { return recording_.first; }
    // A message of this side's with its frame far ahead of any that can be.
    std::vector<std::uint8_t> far_message() const {
        // The latest input sent, moved 100000 frames ahead and re-encoded. It stays well formed
        // but lies far outside any frame window.
        online::InputMessage m = recording_.latest;
        m.frame += 100000;
        const net::Packet p = net::encode(m);
        return {p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size)};
    }

private:
    // Passes everything through, keeping a copy of what went out.
    struct Recording final : online::Link {
        // Null until wire() is called; send and the other overrides go through it.
        net::Connection* c = nullptr;
        std::vector<std::uint8_t> first;
        online::InputMessage latest;
        void send(const online::InputMessage& m) override {
            // Captures once, the first message past frame 30. When it is sent again later, its
            // frame is well behind the match.
            if (first.empty() && m.frame > 30) {
                const net::Packet p = net::encode(m);
                first.assign(p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size));
            }
            // Overwritten on every send, so far_message builds on the newest frame.
            latest = m;
            c->send(m);
        }
        bool receive(online::InputMessage& m) override { return c->receive(m); }
        void send_desync(const online::DesyncMessage& m) override { c->send_desync(m); }
        std::optional<online::DesyncMessage> take_desync() override { return c->take_desync(); }
        online::LinkEnd end() const override { return c->end(); }
        int round_trip_ms() const override { return c->round_trip_ms(); }
        double loss() const override { return c->loss(); }
    };
    std::vector<online::SideInput> script_;
    TestGame t_;
    online::FizzmoorGame adapter_;
    std::unique_ptr<net::Connection> connection_;
    Recording recording_;
    std::unique_ptr<online::Session> session_;

public:
    // Must be called before the first frame(), since the session's link calls go through
    // `recording_.c`.
    void wire() { recording_.c = connection_.get(); }
};

}  // namespace

TEST(OnlinePlay, MalformedPacketsLeaveTheMatchUnharmed) {
    const PlannedMatch plan = plan_match({1, false, 6});
    TempDir dir;
    const std::uint16_t port = free_udp_port();
    Side host(dir.path(), "host", plan.host, {"--host", std::to_string(port)});
    ASSERT_TRUE(wait_for(*host.process, "waiting for the other player", 20));
    HostileJoiner joiner(port, plan.joiner);
    joiner.wire();
    RawSocket stranger;
    // A fixed seed makes the random rows the same bytes on every run.
    std::mt19937 rng(6);
    // Between 1 and `most` bytes, never empty.
    auto random_bytes = [&](std::size_t most) {
        std::vector<std::uint8_t> b(1 + rng() % most);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        return b;
    };
    // Frame by frame: what goes wrong, and from where.
    struct Row {
        std::uint32_t at;
        const char* what;
        std::function<void()> send;
    };
    // A zeroed input header of the right size, with only its kind byte set.
    std::vector<std::uint8_t> input_header(net::kInputHeaderBytes, 0);
    input_header[0] = static_cast<std::uint8_t>(net::PacketKind::Input);
    auto huge_length = input_header;
    // The header's last byte is set to 250, with no body after it.
    huge_length[net::kInputHeaderBytes - 1] = 250;
    const std::vector<Row> rows = {
        {100, "a truncated header (peer)", [&] { joiner.send_raw(0, {input_header.begin(), input_header.begin() + 6}); }},
        {110, "a truncated header (stranger)", [&] { stranger.send(port, {0x80, 0x01, 0x02}); }},
        {120, "an unknown type (peer)", [&] { joiner.send_raw(0, {0x55, 0, 0, 0, 0}); }},
        {130, "an unknown type (stranger)", [&] { stranger.send(port, {0xF1, 0x5A, 'F', 'Z', 0x77, 1, 0, 0}); }},
        {140, "a huge length (peer)", [&] { joiner.send_raw(0, huge_length); }},
        {150, "a huge datagram (stranger)", [&] { stranger.send(port, std::vector<std::uint8_t>(9000, 0x5A)); }},
        {160, "a frame far outside the window (peer)", [&] { joiner.send_raw(0, joiner.far_message()); }},
        {170, "a replayed old packet (peer)", [&] { joiner.send_raw(0, joiner.old_message()); }},
        {180, "bytes at random (stranger)", [&] { for (int i = 0; i < 40; ++i) stranger.send(port, random_bytes(1400)); }},
        {190, "bytes at random (peer)", [&] { for (int i = 0; i < 20; ++i) joiner.send_raw(0, random_bytes(300)); }},
    };
    // Index of the next row to send. Rows are ordered by `at`, so one index covers them all.
    std::size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    auto tick = t0;
    // Ends when the session finishes or after the same time limit as a whole match.
    while (joiner.frame() && since(t0) < static_cast<double>(plan.frames) / 60 * 2 + 30) {
        while (next < rows.size() && joiner.frame_number() >= rows[next].at) rows[next++].send();
        // A fixed 60 Hz schedule. sleep_until on a running deadline keeps slow frames from adding
        // up: 16667 µs is about 1/60 s.
        tick += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(tick);
    }
    // Every row must have been sent before the match ended.
    EXPECT_EQ(next, rows.size());
    // One failure for each datagram the stranger received.
    for (std::size_t i = 0; i < stranger.answers().size(); ++i) ADD_FAILURE() << "a stranger was answered";
    ASSERT_EQ(host.process->wait(20), 0) << host.process->err();
    EXPECT_EQ(host.process->err(), "");
    // The host played the planned match to its end, to the last bit.
    EXPECT_EQ(check_line(host.replay), plan.check_line);
    const auto s = read_stats(host.stats);
    auto n = [&](const char* key) { return std::stoull(s.at(key)); };
    EXPECT_GE(n("drops_truncated"), 2u);
    EXPECT_GE(n("drops_unknown_type"), 2u);
    EXPECT_GE(n("drops_oversized"), 1u);
    EXPECT_GE(n("drops_bad_value"), 1u);
    // Exactly one out-of-window frame, the far message, and exactly one stale message, the old one
    // sent again.
    EXPECT_EQ(n("out_of_window"), 1u);
    EXPECT_EQ(n("stale"), 1u);
    // Six single bad packets plus 40 and 20 random ones, less 20 for random bytes that may read as
    // packets: at least 46.
    EXPECT_GE(n("drops"), 6u + 40u + 20u - 20u) << "random bytes may now and then read as a packet";
    // The host answered exactly once, to the greeting; no datagram from the stranger drew a reply.
    EXPECT_EQ(n("answers"), 1u) << "no stranger is answered: the one answer is the greeting's";
}
