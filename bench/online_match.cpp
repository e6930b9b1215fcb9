// A whole online match between two game processes on this machine, through
// a seeded UDP relay on 127.0.0.1 at 80+-20 ms each way with 10% loss (and
// some duplicates and reordering): each side's frame times (the 99th
// percentile of a whole match, by the wall clock and in processor time),
// the lengths of its rollbacks as a histogram, and the bytes each way.
//   fizzmoor_online_match FIZZMOOR_BINARY [SEED] [MATCHES]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "online/input_script.h"
#include "online_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Reads a comma-separated list of counts, where the i-th count is the number of rollbacks that
// played i+1 frames again, and prints one bar per length scaled so the largest count gets 40
// marks; for "3,6,1" the bars are 20, 40 and 6 marks (1*40/6 rounds down).
void histogram(const std::string& name, const std::string& lengths) {
    std::vector<unsigned long long> counts;
    // The loop also runs when from equals the length, so the field after the last comma is read;
    // find then gives npos, which is clamped to the length.
    for (std::size_t from = 0; from <= lengths.size();) {
        const std::size_t comma = std::min(lengths.find(',', from), lengths.size());
        counts.push_back(std::stoull(lengths.substr(from, comma - from)));
        from = comma + 1;
    }
    // Starting at 1 keeps the division below from dividing by zero when every count is zero.
    unsigned long long most = 1;
    for (auto c : counts) most = std::max(most, c);
    std::printf("  %s: rollbacks by length (frames played again)\n", name.c_str());
    for (std::size_t i = 0; i < counts.size(); ++i)
        std::printf("    %zu | %-40s %llu\n", i + 1, std::string(static_cast<std::size_t>(counts[i] * 40 / most), '#').c_str(), counts[i]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fizzmoor_online_match FIZZMOOR_BINARY [SEED] [MATCHES]\n");
        return 2;
    }
    // Made absolute so both child processes are started by a full path.
    const std::string binary = fs::absolute(argv[1]).string();
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3;
    const int matches = argc > 3 ? std::atoi(argv[3]) : 2;
    // The plan gives the host's and the joiner's input scripts and the match's length in frames,
    // which sets the time limit below.
    const PlannedMatch plan = plan_match({matches, true, seed});
    // Named by process id so runs at the same time use separate directories for the scripts, the
    // stats and each side's data home.
    const fs::path dir = fs::temp_directory_path() / ("fizzmoor-online-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::uint16_t port = free_udp_port();
    // Writes the side's script to a file, adds the flags naming it and the stats file, and gives
    // each side its own XDG_DATA_HOME so the two processes keep separate data.
    auto start = [&](const std::string& name, const std::vector<online::SideInput>& script, std::vector<std::string> role) {
        std::ofstream(dir / (name + ".inputs")) << online::InputScript::text(script);
        role.insert(role.end(), {"--inputs", (dir / (name + ".inputs")).string(), "--net-stats", (dir / (name + ".stats")).string()});
        return std::make_unique<GameProcess>(binary, role, dir, name,
                                             std::map<std::string, std::string>{{"XDG_DATA_HOME", (dir / name).string()}});
    };
    auto host = start("host", plan.host, {"--host", std::to_string(port)});
    // Waits up to 2000 × 10 ms, 20 s, for the host to print "waiting" before the joiner starts; if
    // that never appears, the run goes on anyway.
    for (int i = 0; i < 2000 && host->out().find("waiting") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const LinkProfile link{80, 20, 0.10, 0.02, 0.05};
    // Twice the match's play time plus a minute: 7200 frames give 120 × 2 + 60 = 300 s, for the
    // relay's lifetime and each wait.
    const double limit = static_cast<double>(plan.frames) / 60 * 2 + 60;
    UdpRelay relay(port, link, seed, std::chrono::seconds(static_cast<int>(limit)));
    // The joiner reaches the host only through the relay's port, so every datagram meets the
    // delay, loss, duplication and reordering.
    auto joiner = start("join", plan.joiner, {"--join", "127.0.0.1:" + std::to_string(relay.port())});
    const int hs = host->wait(limit), js = joiner->wait(limit);
    if (hs != 0 || js != 0) {
        std::fprintf(stderr, "the match failed: %s%s", host->err().c_str(), joiner->err().c_str());
        return 1;
    }
    std::printf("A whole online match (%d matches, %zu frames) at 80+-20 ms each way, 10%% loss, 2%% duplicated, 5%% held back\n",
                matches, plan.frames);
    for (const auto& [name, file] : {std::pair{"host", "host.stats"}, {"joiner", "join.stats"}}) {
        const auto s = read_stats(dir / file);
        const double bytes = std::stod(s.at("sent_bytes_per_second"));
        const double datagrams = std::stod(s.at("sent_datagrams_per_second"));
        std::printf("  %s: frame time p50 %s ms, p99 %s ms, max %s ms (wall clock); p99 %s ms, max %s ms (processor)\n",
                    name, s.at("frame_ms_p50").c_str(), s.at("frame_ms_p99").c_str(), s.at("frame_ms_max").c_str(),
                    s.at("frame_cpu_ms_p99").c_str(), s.at("frame_cpu_ms_max").c_str());
        // Adds 28 bytes a datagram for the IPv4 and UDP headers: 2000 B/s in 30 datagrams/s prints
        // 2840 B/s.
        std::printf("  %s: sends %.0f B/s in %.1f datagrams/s (%.0f B/s with IPv4 and UDP headers); %s rollbacks, "
                    "%s checksums matched, %s frames waited at the prediction limit, %s sat out to keep in step\n",
                    name, bytes, datagrams, bytes + 28 * datagrams, s.at("rollbacks").c_str(), s.at("checks_matched").c_str(),
                    s.at("prediction_stalls").c_str(), s.at("sync_waits").c_str());
        histogram(name, s.at("rollback_lengths"));
    }
    // Relay direction 0 is host-bound and 1 is joiner-bound; each total is dropped plus forwarded.
    std::printf("  relay: dropped %llu of %llu datagrams host-bound, %llu of %llu joiner-bound\n",
                static_cast<unsigned long long>(relay.dropped(0)),
                static_cast<unsigned long long>(relay.dropped(0) + relay.forwarded(0)),
                static_cast<unsigned long long>(relay.dropped(1)),
                static_cast<unsigned long long>(relay.dropped(1) + relay.forwarded(1)));
    // The error code keeps a failed removal from throwing; after the failure return above, the
    // directory is left in place.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
