#pragma once
// The connection between two Fizzmoor games over ENet, the only code that
// speaks to ENet. A host waits on its UDP port (24880 unless told another);
// a joiner greets it, gets a cookie, and connects with that cookie. A host
// takes one other player: a third is refused, and so is a game of another
// version, protocol or rules, with a line naming both versions on both
// sides.
//
// Once connected it is an online::Link: inputs on channel 0, unreliable and
// sequenced (each message repeats every input not yet acknowledged, so none
// is lost for long), and the desync report on channel 1, reliable. Leaving
// rides on ENet's own disconnect, whose data says why (the match finished,
// or the player left), so the other side can say which.
//
// Everything that arrives is checked before it is used (net/protocol.h);
// ENet's own datagrams are checked as far as ENet would, so that what it
// would drop silently is counted too. A datagram longer than ENet's buffer
// is cut by a socket filter and counted, never fatal.
//
// Nothing here blocks: call poll() once a frame; a name is looked up on a
// thread of its own.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "online/link.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace net {

int intercept_datagram(_ENetHost* host, _ENetEvent* event);

// How long a joiner waits for an answer, and for its connection to be made.
constexpr std::uint64_t kJoinTimeoutMs = 5000;

struct Counters {
    Drops drops;
    std::uint64_t sent_bytes = 0;      // UDP payload, as ENet sent it
    std::uint64_t received_bytes = 0;
    std::uint64_t sent_datagrams = 0;
    std::uint64_t received_datagrams = 0;
    std::uint64_t answers = 0;          // datagrams sent outside a connection
    std::uint64_t answered_bytes = 0;
};

class Connection final : public online::Link {
public:
    enum class State {
        Resolving,   // joiner: looking the name up
        Greeting,    // joiner: the greeting sent, waiting for the answer
        Connecting,  // joiner: ENet's connection under way
        Hosting,     // host: waiting for the other player
        Connected,
        Failed,      // see failure()
        Closed,      // left, or finished and said goodbye
    };

    // Waits for the other player on `port`, on every address of this
    // computer. Null, with the reason, when the port cannot be had.
    static std::unique_ptr<Connection> host(std::uint16_t port, const Identity& me, std::string& error);
    // Joins the game at `address` (HOST[:PORT]). Null, with the reason, when
    // the address cannot be read.
    static std::unique_ptr<Connection> join(const std::string& address, const Identity& me, std::string& error);
    // Closes at once, telling the other side it left.
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends what waits and takes what arrived; call once a frame.
    void poll(std::uint64_t now_ms);
    // Sends what the frame made now, rather than at the next poll.
    void flush();
    // The match finished here: goodbye, once what is queued has gone.
    void finish();
    // Leaving at once: the other side is told, if the word gets there.
    void leave();

    State state() const { return state_; }
    bool is_host() const { return is_host_; }
    // Why it failed, as one line without the program's name:
    // "cannot join 10.0.0.2:24880: no answer within 5 seconds".
    const std::string& failure() const { return failure_; }
    // A line for the host's player about someone refused ("refused a player
    // at ...: ..."), taken once.
    std::optional<std::string> take_note();
    // The other side's address, "1.2.3.4:5678", once known.
    const std::string& peer() const { return peer_text_; }
    // What the joiner asked for, as given ("example.org:24880").
    const std::string& target() const { return target_text_; }
    std::uint16_t port() const { return port_; }
    Counters counters() const;
    // For the tests: any bytes as a packet on a channel, as a hostile peer
    // would send them.
    void send_raw(std::uint8_t channel, const std::uint8_t* data, std::size_t size, bool reliable);

    // online::Link
    void send(const online::InputMessage& m) override;
    bool receive(online::InputMessage& m) override;
    void send_desync(const online::DesyncMessage& m) override;
    std::optional<online::DesyncMessage> take_desync() override;
    online::LinkEnd end() const override { return end_; }
    int round_trip_ms() const override;
    double loss() const override;

private:
    Connection(bool is_host, const Identity& me);
    friend int intercept_datagram(_ENetHost* host, _ENetEvent* event);
    int on_datagram();
    void on_loose(const std::uint8_t* data, std::size_t size);
    void answer(const Loose& d, std::size_t asked_bytes);
    bool busy_for(std::uint32_t host, std::uint16_t port) const;
    std::uint32_t cookie_for(std::uint32_t host, std::uint16_t port) const;
    void fail(const std::string& line);
    void greet(std::uint64_t now_ms);
    void connected(_ENetPeer* peer);
    void on_receive(std::uint8_t channel, const std::uint8_t* data, std::size_t size);

    bool is_host_;
    Identity me_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    State state_;
    online::LinkEnd end_ = online::LinkEnd::Open;
    std::string failure_;
    std::deque<std::string> notes_;
    std::string peer_text_;
    std::string target_text_;
    std::uint16_t port_ = kDefaultPort;
    Drops drops_;
    std::uint64_t answers_ = 0, answered_bytes_ = 0;
    std::uint64_t sent_bytes_ = 0, received_bytes_ = 0, sent_datagrams_ = 0, received_datagrams_ = 0;
    std::deque<online::InputMessage> inbox_;
    std::optional<online::DesyncMessage> desync_;
    // The host's secret for cookies.
    std::array<std::uint8_t, 16> secret_{};
    // Answers outside a connection: at most so many a second.
    std::uint64_t answer_second_ = 0;
    int answers_this_second_ = 0;
    // The joiner's side of the greeting.
    struct Resolver;
    std::shared_ptr<Resolver> resolver_;
    std::uint32_t target_host_ = 0;  // network byte order, as ENet keeps it
    std::uint32_t nonce_ = 0;
    std::uint64_t started_ms_ = 0;
    std::uint64_t last_greeting_ms_ = 0;
    bool started_ = false;
    std::uint64_t now_ms_ = 0;
};

// A game found on the local network.
struct LanGame {
    std::string address;  // "192.168.1.20"
    std::uint16_t port = kDefaultPort;
    std::string version;  // its game version
    bool compatible = false;  // the same protocol and game version as this one
    bool busy = false;        // a match is running there
    std::uint64_t seen_ms = 0;
};

// Finds games on the local network: a small broadcast on the game's port
// once a second, each answer no larger than the question and sent only to
// the asker. Games not heard from for a few seconds drop off the list.
class LanFinder {
public:
    // `broadcast` is where the question goes (tests use the loopback range).
    LanFinder(const Identity& me, std::uint16_t port = kDefaultPort, const std::string& broadcast = "255.255.255.255");
    ~LanFinder();
    LanFinder(const LanFinder&) = delete;
    LanFinder& operator=(const LanFinder&) = delete;
    void poll(std::uint64_t now_ms);
    // At most kMaxLanGames, the most recently heard first.
    const std::vector<LanGame>& games() const { return games_; }
    const Drops& drops() const { return drops_; }
    // False with the reason when no socket could be had.
    bool ok() const { return socket_ >= 0; }
    const std::string& failure() const { return failure_; }

private:
    Identity me_;
    std::uint16_t port_;
    std::uint32_t broadcast_ = 0;
    int socket_ = -1;
    std::string failure_;
    std::uint32_t nonce_ = 0;
    std::uint64_t last_sent_ms_ = 0;
    bool sent_any_ = false;
    std::vector<LanGame> games_;
    Drops drops_;
};
constexpr std::size_t kMaxLanGames = 16;

// This computer's IPv4 addresses a player elsewhere may reach, for the
// host's screen (loopback left out); at most 8.
std::vector<std::string> local_addresses();

}  // namespace net
