#pragma once
// Helpers for the online tests and benchmarks: scripted players whose match
// is worked out in advance, a seeded UDP relay on 127.0.0.1 that delays,
// jitters, drops, duplicates and reorders, and game processes started side
// by side.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "online/link.h"

namespace testing_support {

// --- Scripted players ---------------------------------------------------

struct MatchPlan {
    int matches = 1;       // whole matches played (2 or more: rematches)
    bool pause = true;     // one side pauses once in the first match, the other resumes
    unsigned seed = 1;
};

// Both sides' inputs, frame by frame, and what the match comes to: worked
// out by playing it here, so the scripts need no feedback and a test knows
// the line `--replay FILE --check` must print for either side's replay.
struct PlannedMatch {
    std::vector<online::SideInput> host, joiner;
    std::size_t frames = 0;       // the session's frames: the replay's length
    std::string check_line;       // "replay: ... checksum ..."
    int matches_won[2] = {0, 0};
};
PlannedMatch plan_match(const MatchPlan& plan);

// --- The relay ------------------------------------------------------------

struct LinkProfile {
    int delay_ms = 0;      // each way
    int jitter_ms = 0;     // plus or minus, uniformly
    double loss = 0;       // the share of datagrams dropped
    double duplicate = 0;  // the share sent twice
    double reorder = 0;    // the share held back behind the next one
};

// Listens on 127.0.0.1:`port`; the first sender becomes the client, and
// what it sends goes to 127.0.0.1:`target`; what comes back goes to the
// client. Each datagram is delayed, jittered, dropped, duplicated or held
// back as the profile says, from a seeded generator. It holds at most 4096
// datagrams in flight and stops by itself after `lifetime`.
class UdpRelay {
public:
    UdpRelay(std::uint16_t target, const LinkProfile& profile, unsigned seed, std::chrono::seconds lifetime);
    ~UdpRelay();
    std::uint16_t port() const { return port_; }
    // Datagrams forwarded and dropped, each way (0: client to target).
    std::uint64_t forwarded(int way) const { return forwarded_[way]; }
    std::uint64_t dropped(int way) const { return dropped_[way]; }
    void stop();

private:
    void run();
    struct Pending {
        std::chrono::steady_clock::time_point due;
        int way;
        std::vector<std::uint8_t> bytes;
    };
    std::uint16_t target_;
    LinkProfile profile_;
    std::mt19937 rng_;
    std::chrono::steady_clock::time_point deadline_;
    int outer_ = -1;  // faces the client
    int inner_ = -1;  // faces the target
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_[2]{}, dropped_[2]{};
    std::thread thread_;
};

// A plain UDP socket on 127.0.0.1, as a stranger has.
class RawSocket {
public:
    RawSocket();
    ~RawSocket();
    void send(std::uint16_t port, const std::vector<std::uint8_t>& bytes);
    // Every datagram that came back, by size; the last one's bytes in `last`.
    std::vector<std::size_t> answers();
    // The next datagram, waiting up to `ms`; empty when none came.
    std::vector<std::uint8_t> receive(int ms, std::uint16_t* from_port = nullptr);
    std::uint16_t port() const;
    std::vector<std::uint8_t> last;

private:
    int fd_ = -1;
};

// --- Processes ------------------------------------------------------------

// A free UDP port on 127.0.0.1 (bound and let go: free an instant later).
std::uint16_t free_udp_port();

// The game started in the background, its output in files.
class GameProcess {
public:
    GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& name, std::map<std::string, std::string> env = {});
    ~GameProcess();
    // Waits for it to end, killing it after `limit`; its exit status (128 +
    // the signal for a signal).
    int wait(double limit_seconds);
    bool running();
    void signal(int sig);
    std::string out() const;
    std::string err() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::filesystem::path out_, err_;
};

// The "name=value" lines of a --net-stats file.
std::map<std::string, std::string> read_stats(const std::filesystem::path& path);

}  // namespace testing_support
