/*
 * Test helpers for online play. plan_match plays a whole scripted match offline in one game
 * object, recording both sides' inputs frame by frame and the result line a replay must reproduce.
 * UdpRelay sits between a client and a target port on loopback, running on its own thread and
 * delaying, dropping, duplicating and reordering datagrams as a LinkProfile asks. RawSocket sends
 * and reads datagrams directly. GameProcess starts the built game as a child with its output in
 * files and reports how it ended, and read_stats parses key=value files.
 */
#include "online_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "exec_lists.h"
#include "online/fizzmoor_game.h"
#include "recording.h"
#include "assets.h"
#include "fizzmoor.h"
#include "platform/image.h"

namespace testing_support {

namespace {

using input::Action;
using input::PadAction;
using input::ScreenKey;

// Each enum value is a bit index in the input byte, so value 3 gives mask 0x08. Only values 0 to 7
// fit in the byte.
std::uint8_t bit(Action a) { return static_cast<std::uint8_t>(1u << static_cast<int>(a)); }
std::uint8_t bit(PadAction a) { return static_cast<std::uint8_t>(1u << static_cast<int>(a)); }
std::uint8_t bit(ScreenKey k) { return static_cast<std::uint8_t>(1u << static_cast<int>(k)); }

// One side's play in the match: it moves, tilts and switches element in
// runs of a few frames, and taps fire often, so the other side's guesses
// are often wrong and bubbles fly.
class Duellist {
public:
    explicit Duellist(unsigned seed) : rng_(seed) {}
    std::uint8_t step() {
        // When the current run is used up, a new movement is picked: r of 0 or 1 holds Up, 2 or 3
        // Down, 4 to 7 neither. One draw in three adds a tilt, and the run lasts 3 to 22 frames.
        // hold_left_ starts at 0, so the first step picks at once.
        if (hold_left_-- <= 0) {
            held_ = 0;
            const unsigned r = rng_() % 8;
            if (r < 2) held_ |= bit(Action::Up);
            else if (r < 4) held_ |= bit(Action::Down);
            if (rng_() % 3 == 0) held_ |= rng_() % 2 ? bit(Action::TiltDown) : bit(Action::TiltUp);
            hold_left_ = 3 + static_cast<int>(rng_() % 20);
        }
        std::uint8_t out = held_;
        // Fire alternates between runs of 1 to 4 pressed frames and 3 to 10 released frames.
        if (fire_left_-- <= 0) {
            firing_ = !firing_;
            fire_left_ = firing_ ? 1 + static_cast<int>(rng_() % 4) : 3 + static_cast<int>(rng_() % 9);
        }
        if (firing_) out |= bit(Action::Fire);
        // An element switch is a single frame about once in 200, drawn apart from the held
        // movement.
        if (rng_() % 200 == 0) out |= bit(Action::Element);
        return out;
    }

private:
    std::mt19937 rng_;
    std::uint8_t held_ = 0;
    int hold_left_ = 0;
    bool firing_ = false;
    int fire_left_ = 0;
};

}  // namespace

// Starting from online::start_state makes the recorded inputs replay from the same state an online
// match begins in. Seeds 2s+1 and 2s+2 give the sides different streams, for example plan seed 5
// gives 11 and 12, and no two plan seeds share one.
PlannedMatch plan_match(const MatchPlan& plan) {
    assets();
    // The surface is declared first because members are built in declaration order and the game is
    // given the surface.
    struct {
        platform::Image surface = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
        Fizzmoor game{surface, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT};
    } t;
    t.game.restore(online::start_state());
    PlannedMatch out;
    Duellist host(plan.seed * 2 + 1), joiner(plan.seed * 2 + 2);
    ScreenId screen = t.game.current_screen_id();
    // The scripted presses key on this count, so each press lasts exactly one frame, the frame
    // where visit equals its number.
    int visit = 0;  // frames on the present screen
    int matches_over = 0;
    bool paused = false;
    int match_frames = 0;
    Events events;
    for (std::size_t f = 0;; ++f) {
        // 36000 frames without coming back to the home screen means the script has lost its way.
        if (f > 60 * 60 * 10) throw std::runtime_error("the planned match does not end");
        online::SideInput h, j;
        // The first frames hold nothing: they fall within any input delay.
        if (f >= 6) {
            if (screen == GAME_SELECTION_SCREEN) {
                // Each picks a gun, the host an arena; the joiner is ready
                // first, the host a little later.
                if (visit == 3) h.pads = bit(PadAction::NextGun);
                if (visit == 5 || visit == 7) j.pads = bit(PadAction::NextGun);
                if (visit == 9) h.pads = bit(PadAction::NextArena);
                if (visit == 12) j.pads = bit(PadAction::Go);
                if (visit == 20) h.pads = bit(PadAction::Go);
            } else if (screen == GAME_SCREEN) {
                ++match_frames;
                h.actions = host.step();
                j.actions = joiner.step();
                // Neither `paused` nor match_frames is ever reset, so the plan pauses at most
                // once, on frame 240 of play counted across all matches.
                if (plan.pause && !paused && match_frames == 240) {
                    paused = true;
                    h.keys = bit(ScreenKey::P);
                }
            } else if (screen == PAUSE_SCREEN) {
                if (visit == 30) j.keys = bit(ScreenKey::N);
            } else if (screen == ROUND_OVER_SCREEN) {
                if (visit == 40) h.keys = bit(ScreenKey::N);
            } else if (screen == GAME_OVER_SCREEN) {
                // visit is 0 only on the first frame of the game over screen, so each match end is
                // counted once.
                if (visit == 0) ++matches_over;
                // Until plan.matches matches are over, both sides press Go for a rematch, the
                // joiner on frame 30 and the host on 45. After the last one the joiner goes home
                // on frame 40, which ends the loop below.
                if (matches_over < plan.matches) {
                    if (visit == 30) j.pads = bit(PadAction::Go);
                    if (visit == 45) h.pads = bit(PadAction::Go);
                } else if (visit == 40) {
                    j.pads = bit(PadAction::Home);
                }
            }
        }
        // Inputs are recorded before the frame runs, so host[f] and joiner[f] are what frame f
        // used, the empty early frames included.
        out.host.push_back(h);
        out.joiner.push_back(j);
        events.clear();
        t.game.advance(online::merge(h, j), online::kStep, events);
        for (const Event& e : events)
            if (e.type == Event::Type::ScreenChanged && e.to == GAME_OVER_SCREEN) ++out.matches_won[WINNER == "PLAYER 1" ? 0 : 1];
        const ScreenId now = t.game.current_screen_id();
        visit = now == screen ? visit + 1 : 0;
        screen = now;
        if (screen == HOME_SCREEN) {
            // `frames` includes the frame that reached the home screen, so it is f + 1.
            out.frames = f + 1;
            break;
        }
    }
    // The result line is taken from the state the match ended in, before the game is restored
    // again.
    out.check_line = replay_result_line(t.game, out.frames);
    t.game.restore(online::title_state(t.game.save()));
    return out;
}

// --- The relay --------------------------------------------------------------

namespace {

// Binds a non-blocking UDP socket to 127.0.0.1. Port 0 lets the system choose, and getsockname
// reports the port actually bound through `bound`. CLOEXEC keeps the socket out of game processes
// started by fork and execve. On a failed bind the socket is closed before the throw.
int udp_socket_on_loopback(std::uint16_t port, std::uint16_t& bound) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("no socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        throw std::runtime_error("cannot bind a UDP socket on 127.0.0.1");
    }
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    bound = ntohs(a.sin_port);
    return s;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

// Binds to port 0, reads the port the system chose, then closes the socket so the caller can bind
// that port itself.
std::uint16_t free_udp_port() {
    std::uint16_t port = 0;
    const int s = udp_socket_on_loopback(0, port);
    ::close(s);
    return port;
}

// outer_ faces the client on port_, the port callers are told to use. inner_ talks to the target.
// The thread starts last because run uses both sockets.
UdpRelay::UdpRelay(std::uint16_t target, const LinkProfile& profile, unsigned seed, std::chrono::seconds lifetime)
    : target_(target), profile_(profile), rng_(seed), deadline_(std::chrono::steady_clock::now() + lifetime) {
    outer_ = udp_socket_on_loopback(0, port_);
    std::uint16_t unused = 0;
    inner_ = udp_socket_on_loopback(0, unused);
    thread_ = std::thread([this] { run(); });
}

// Stopping joins the thread first, so run never touches a socket after it is closed.
UdpRelay::~UdpRelay() {
    stop();
    ::close(outer_);
    ::close(inner_);
}

// run checks stop_ on each pass, at least once a millisecond, so the join returns soon after.
void UdpRelay::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void UdpRelay::run() {
    using clock = std::chrono::steady_clock;
    // Once 4096 datagrams wait, further copies are dropped without being counted in dropped_.
    constexpr std::size_t kMaxInFlight = 4096;
    std::vector<Pending> queue;
    sockaddr_in client{};
    bool have_client = false;
    const sockaddr_in target = loopback(target_);
    // True with probability p in steps of one millionth. For p = 0.05, a draw below 50000
    // succeeds; p of 0 never succeeds and p of 1 or more always does.
    auto chance = [&](double p) { return p > 0 && static_cast<double>(rng_() % 1000000) < p * 1000000; };
    auto schedule = [&](int way, const std::uint8_t* data, std::size_t n) {
        // Way 0 runs from the client to the target, way 1 back. Loss is decided once per datagram,
        // while each duplicate copy gets its own delay.
        if (chance(profile_.loss)) {
            ++dropped_[way];
            return;
        }
        const int copies = chance(profile_.duplicate) ? 2 : 1;
        for (int c = 0; c < copies && queue.size() < kMaxInFlight; ++c) {
            int ms = profile_.delay_ms;
            if (profile_.jitter_ms > 0)
                ms += static_cast<int>(rng_() % static_cast<unsigned>(2 * profile_.jitter_ms + 1)) - profile_.jitter_ms;
            // Held back behind the datagram after it.
            if (chance(profile_.reorder)) ms += 20 + static_cast<int>(rng_() % 20);
            // Delays that come out negative are clamped to zero, so the datagram goes out on the
            // next pass.
            queue.push_back({clock::now() + std::chrono::milliseconds(std::max(ms, 0)), way,
                             std::vector<std::uint8_t>(data, data + n)});
        }
    };
    std::uint8_t buffer[65536];
    while (!stop_ && clock::now() < deadline_) {
        pollfd fds[2] = {{outer_, POLLIN, 0}, {inner_, POLLIN, 0}};
        ::poll(fds, 2, 1);
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(outer_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) break;
            // The first sender becomes the client, and datagrams from any other address or port
            // are ignored after that.
            if (!have_client) client = from, have_client = true;
            if (from.sin_port != client.sin_port || from.sin_addr.s_addr != client.sin_addr.s_addr) continue;
            schedule(0, buffer, static_cast<std::size_t>(n));
        }
        for (;;) {
            const ssize_t n = ::recv(inner_, buffer, sizeof buffer, 0);
            if (n < 0) break;
            schedule(1, buffer, static_cast<std::size_t>(n));
        }
        const auto now = clock::now();
        // Every due datagram is sent in queue order. erase keeps i where it is, so the next entry
        // is checked next. Reordering comes only from the differing due times.
        for (std::size_t i = 0; i < queue.size();) {
            if (queue[i].due > now) {
                ++i;
                continue;
            }
            const Pending& p = queue[i];
            if (p.way == 0)
                ::sendto(inner_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
            else if (have_client)
                ::sendto(outer_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
            ++forwarded_[p.way];
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

RawSocket::RawSocket() {
    std::uint16_t unused = 0;
    fd_ = udp_socket_on_loopback(0, unused);
}

RawSocket::~RawSocket() { ::close(fd_); }

void RawSocket::send(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    const sockaddr_in to = loopback(port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Drains what has already arrived without waiting and returns the sizes in arrival order. `last`
// keeps the bytes of the final datagram and is left unchanged when none came.
std::vector<std::size_t> RawSocket::answers() {
    std::vector<std::size_t> sizes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) break;
        sizes.push_back(static_cast<std::size_t>(n));
        last.assign(buffer, buffer + n);
    }
    return sizes;
}

// Waits up to `ms` milliseconds for one datagram. A timeout or a failed read gives an empty
// vector, which cannot be told apart from an empty datagram.
std::vector<std::uint8_t> RawSocket::receive(int ms, std::uint16_t* from_port) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, ms) <= 0) return {};
    std::uint8_t buffer[65536];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return {};
    if (from_port) *from_port = ntohs(from.sin_port);
    return {buffer, buffer + n};
}

std::uint16_t RawSocket::port() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// --- Processes ----------------------------------------------------------------

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const std::string& name, std::map<std::string, std::string> env)
    : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    // emplace does not overwrite, so a driver the test names itself is kept.
    env.emplace("SDL_VIDEODRIVER", "dummy");
    env.emplace("SDL_AUDIODRIVER", "dummy");
    // The lists and the folder are prepared before the fork, so the child only changes folder,
    // reopens its streams and calls execve. It exits with 126 when that setup fails and 127 when
    // execve fails.
    const testing_support::ExecLists lists(binary, args, std::move(env));
    const std::string cwd = std::filesystem::current_path().string();
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(126);
        execve(binary.c_str(), lists.argv(), lists.envp());
        _exit(127);
    }
}

// A child still running is killed and then reaped within 5 seconds.
GameProcess::~GameProcess() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        wait(5);
    }
}

// Reaps the child once it has ended and caches its status, so later calls never call waitpid
// again. A child killed by SIGKILL reads as 128 + 9 = 137.
bool GameProcess::running() {
    if (status_ >= 0 || pid_ <= 0) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

// Polls every 5 ms. Past the limit it kills the child, blocks until it is reaped and reports 128 +
// SIGKILL.
int GameProcess::wait(double limit_seconds) {
    const auto t0 = std::chrono::steady_clock::now();
    while (running()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > limit_seconds) {
            ::kill(pid_, SIGKILL);
            int raw = 0;
            waitpid(pid_, &raw, 0);
            status_ = 128 + SIGKILL;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

// Only a child not yet reaped is signalled, so its pid cannot have passed to another process.
void GameProcess::signal(int sig) {
    if (running()) ::kill(pid_, sig);
}

namespace {
// A missing or unreadable file gives an empty string.
std::string whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

std::string GameProcess::out() const { return whole_file(out_); }
std::string GameProcess::err() const { return whole_file(err_); }

// Each line is split at its first '='. Keys and values keep their spaces, a later repeat of a key
// wins, and lines without '=' are skipped.
std::map<std::string, std::string> read_stats(const std::filesystem::path& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

}  // namespace testing_support
