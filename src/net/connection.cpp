/*
 * Carries a two-player match over ENet on UDP. A host listens on a port. A joiner looks up a name,
 * greets the host with loose datagrams outside ENet, and receives a Welcome holding a cookie bound
 * to its address; only then does it open the ENet connection, with that cookie as connect data.
 * Every datagram the ENet host receives first goes through intercept_datagram, which finds the
 * Connection via the registry; there loose messages are handled and ENet datagrams are checked and
 * counted before ENet sees them. poll advances the joiner's states with timeouts, services ENet,
 * and fills an inbox of inputs and a slot for a desync message. LanFinder broadcasts Discover
 * datagrams and keeps a list of recently seen Offers.
 */
#include "net/connection.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <linux/filter.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace net {

namespace {

// ENet's datagrams are at most its MTU (1400, the same on both sides);
// anything longer is no datagram of a Fizzmoor game.
constexpr std::size_t kMaxDatagram = 1400;
// The socket filter cuts longer datagrams (UDP header included) to this,
// well inside ENet's 4096-byte buffer: otherwise ENet's receive fails on
// them, prints, and stops that poll.
constexpr std::uint32_t kCutAt = 2048;
// A cap on loose answers sent per wall-clock second, so a stream of greetings cannot make this
// side send without limit.
constexpr int kAnswersPerSecond = 64;
// The inbox holds at most this many inputs. When full, the oldest is dropped and counted as
// overflow.
constexpr std::size_t kInbox = 128;
// While greeting, the joiner resends its Hello this often until it gets an answer or times out.
constexpr std::uint64_t kGreetEveryMs = 250;
// Why a side hung up, in ENet's disconnect data (0 is ENet's own timeout).
constexpr std::uint32_t kByeLeft = 1;
constexpr std::uint32_t kByeFinished = 2;

// Maps each live ENet host to its Connection, because the intercept callback is given only the
// host. Entries are added in host and join, and removed in the destructor before the host is
// destroyed.
std::vector<std::pair<ENetHost*, Connection*>>& registry() {
    static std::vector<std::pair<ENetHost*, Connection*>> hosts;
    return hosts;
}

// ENet is initialised once per process on first use and deinitialised at exit. A failed start is
// not retried.
void start_enet() {
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    (void)started;
}

std::uint32_t random32() {
    static std::random_device device;
    return static_cast<std::uint32_t>(device());
}

// host is in network byte order, as ENet and sockaddr hold it. If conversion fails, the text stays
// "?".
std::string address_text(std::uint32_t host, std::uint16_t port) {
    char text[INET_ADDRSTRLEN] = "?";
    in_addr a{};
    a.s_addr = host;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port);
}

// Cuts datagrams longer than kCutAt in the kernel (see kCutAt).
void cut_long_datagrams(int socket) {
    // A classic BPF program: load the datagram's length; if it is above kCutAt, return kCutAt,
    // which keeps that many bytes; otherwise return all bits set, which keeps the whole datagram.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_LEN, 0),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, kCutAt, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kCutAt),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    // Without the filter, such a datagram is still only counted and dropped.
    (void)setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
}

// Makes a host with room for one peer, sets ENet's CRC32 checksum and the intercept hook, and
// limits what a peer can make ENet buffer. It returns null with error set on failure.
ENetHost* make_host(const ENetAddress& address, std::string& error) {
    start_enet();
    // errno is cleared, so a failure with no system error gets ENet's own line instead of a stale
    // one.
    errno = 0;
    ENetHost* host = enet_host_create(&address, 1, kChannels, 0, 0);
    if (!host) {
        error = errno ? std::strerror(errno) : "ENet could not make its host";
        return nullptr;
    }
    // on_datagram recomputes this same CRC32 itself, so it can count damaged datagrams.
    host->checksum = enet_crc32;
    host->intercept = intercept_datagram;
    // Nothing we send comes near these: a peer's larger packets are refused
    // before ENet gathers them.
    host->maximumPacketSize = 1024;
    host->maximumWaitingData = 64 * 1024;
    // ENet allows at most one peer from any one IP address.
    host->duplicatePeers = 1;
    cut_long_datagrams(host->socket);
    return host;
}

}  // namespace

// Returning 1 tells ENet the datagram was dealt with and must be skipped; returning 0 lets ENet
// process it. A host not in the registry lets everything through.
int intercept_datagram(ENetHost* host, ENetEvent*) {
    for (const auto& [h, connection] : registry())
        if (h == host) return connection->on_datagram();
    return 0;
}

// The name's lookup, on a thread of its own: a slow name server never holds
// up a frame, and a player who gives up leaves at once.
struct Connection::Resolver {
    // The Connection and the detached lookup thread both hold the Resolver by shared_ptr, so it
    // outlives whichever ends first. The thread sets the fields under this mutex, and poll reads
    // them under it.
    std::mutex mutex;
    bool done = false;
    bool ok = false;
    // The found IPv4 address, in network byte order. It is valid only when ok is true.
    std::uint32_t host = 0;
    std::string error;
};

// A random secret keys the cookies this side hands out. A random nonce tags its greetings, so
// answers to them can be matched.
Connection::Connection(bool is_host, const Identity& me)
    : is_host_(is_host), me_(me), state_(is_host ? State::Hosting : State::Resolving) {
    for (auto& b : secret_) b = static_cast<std::uint8_t>(random32());
    nonce_ = random32();
}

// Binds every interface at port. The Connection is registered only once its host exists, and on
// failure it is destroyed with nothing registered.
std::unique_ptr<Connection> Connection::host(std::uint16_t port, const Identity& me, std::string& error) {
    std::unique_ptr<Connection> c(new Connection(true, me));
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    std::string why;
    c->host_ = make_host(address, why);
    if (!c->host_) {
        error = "cannot host on port " + std::to_string(port) + ": " + why;
        return nullptr;
    }
    c->port_ = port;
    registry().push_back({c->host_, c.get()});
    return c;
}

// port starts at kDefaultPort, for parse_address to keep or replace. The joiner binds port 0, so
// the system picks its local port.
std::unique_ptr<Connection> Connection::join(const std::string& text, const Identity& me, std::string& error) {
    std::string name, why;
    std::uint16_t port = kDefaultPort;
    if (!parse_address(text, name, port, why)) {
        error = "cannot join " + text.substr(0, 64) + ": " + why;
        return nullptr;
    }
    std::unique_ptr<Connection> c(new Connection(false, me));
    c->port_ = port;
    c->target_text_ = name + ":" + std::to_string(port);
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    c->host_ = make_host(any, why);
    // Returning here destroys c. Its destructor does nothing because host_ is null.
    if (!c->host_) {
        error = "cannot join " + c->target_text_ + ": " + why;
        return nullptr;
    }
    registry().push_back({c->host_, c.get()});
    c->resolver_ = std::make_shared<Resolver>();
    in_addr literal{};
    // A dotted IPv4 literal needs no lookup, so the resolver is marked done at once and poll moves
    // straight on to greeting.
    if (inet_pton(AF_INET, name.c_str(), &literal) == 1) {
        c->resolver_->done = c->resolver_->ok = true;
        c->resolver_->host = literal.s_addr;
    } else {
        // The thread captures only the shared Resolver and a copy of the name, never the
        // Connection. A Connection destroyed mid-lookup therefore leaves the thread writing to the
        // Resolver alone.
        std::thread([r = c->resolver_, name] {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* found = nullptr;
            const int code = getaddrinfo(name.c_str(), nullptr, &hints, &found);
            const std::lock_guard lock(r->mutex);
            if (code == 0 && found) {
                r->ok = true;
                // Only the first result is used.
                r->host = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
            } else {
                // A lookup that succeeds but yields no entry is still a failure.
                r->error = code == 0 ? "no such computer" : gai_strerror(code);
            }
            if (found) freeaddrinfo(found);
            r->done = true;
        }).detach();
    }
    return c;
}

// Says goodbye to a connected or connecting peer and flushes. It then unregisters the host before
// destroying it, so the intercept is never called for a host that is gone.
Connection::~Connection() {
    if (host_) {
        leave();
        enet_host_flush(host_);
        std::erase_if(registry(), [&](const auto& p) { return p.first == host_; });
        enet_host_destroy(host_);
    }
}

// Only the first failure line is kept; later calls return at once. The peer, if any, is reset
// without notice to the other side.
void Connection::fail(const std::string& line) {
    if (state_ == State::Failed) return;
    state_ = State::Failed;
    failure_ = line;
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
}

std::optional<std::string> Connection::take_note() {
    if (notes_.empty()) return std::nullopt;
    std::string n = std::move(notes_.front());
    notes_.pop_front();
    return n;
}

// The sent totals add the loose datagrams sent straight on the socket, answers and greetings, to
// ENet's own counts.
Counters Connection::counters() const {
    Counters c;
    c.drops = drops_;
    c.sent_bytes = (host_ ? host_->totalSentData : 0) + answered_bytes_;
    c.sent_datagrams = (host_ ? host_->totalSentPackets : 0) + answers_;
    c.received_bytes = received_bytes_;
    c.received_datagrams = received_datagrams_;
    c.answers = answers_;
    c.answered_bytes = answered_bytes_;
    return c;
}

// True unless this side is hosting and no peer slot is in use by a different address. The asker's
// own address counts as free, so its repeated greeting or connect is not turned away.
bool Connection::busy_for(std::uint32_t host, std::uint16_t port) const {
    if (state_ != State::Hosting) return true;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        const ENetPeer& p = host_->peers[i];
        if (p.state != ENET_PEER_STATE_DISCONNECTED && (p.address.host != host || p.address.port != port)) return true;
    }
    return false;
}

std::uint32_t Connection::cookie_for(std::uint32_t host, std::uint16_t port) const {
    // A keyed hash of the asker's address: only one who got the greeting's
    // answer at that address can know it, so no one can make the host hold
    // a connection (and resend to it) for an address that never asked.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Each byte is xored into h, and h is then multiplied by a fixed odd constant. The secret goes
    // in before and after the address, host bytes lowest first, then the port's low and high
    // bytes.
    auto mix = [&](std::uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ull;
    };
    for (std::uint8_t b : secret_) mix(b);
    for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(host >> (8 * i)));
    mix(static_cast<std::uint8_t>(port)), mix(static_cast<std::uint8_t>(port >> 8));
    for (std::uint8_t b : secret_) mix(b);
    // The 64-bit hash is folded to 32 bits, and 0 is mapped to 1, so a cookie is never 0.
    const auto c = static_cast<std::uint32_t>(h ^ (h >> 32));
    return c == 0 ? 1 : c;
}

void Connection::answer(const Loose& d, std::size_t asked_bytes) {
    const Datagram g = encode(d);
    // Never more bytes than the stranger sent, and only so many a second.
    if (g.size > asked_bytes) return;
    // The count restarts with each new second of now_ms_. The 65th answer within one second is
    // dropped.
    const std::uint64_t second = now_ms_ / 1000;
    if (second != answer_second_) answer_second_ = second, answers_this_second_ = 0;
    if (++answers_this_second_ > kAnswersPerSecond) return;
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(g.bytes.data());
    buffer.dataLength = g.size;
    // The answer goes to receivedAddress, the sender of the datagram being handled, straight on
    // the socket and outside any ENet peer.
    const ENetAddress to = host_->receivedAddress;
    if (enet_socket_send(host_->socket, &to, &buffer, 1) > 0) {
        ++answers_;
        answered_bytes_ += g.size;
    }
}

// Handles the handshake and discovery messages that never reach ENet. decode is handed drops_
// along with the bytes.
void Connection::on_loose(const std::uint8_t* data, std::size_t size) {
    Loose q;
    if (!decode(data, size, q, drops_)) return;
    const ENetAddress from = host_->receivedAddress;
    const std::string who = address_text(from.host, from.port);
    switch (q.kind) {
        case Kind::Discover: {
            // Only a host answers discovery. A joiner counts it as stray.
            if (!is_host_) return void(++drops_.stray);
            Loose offer;
            offer.kind = Kind::Offer;
            offer.nonce = q.nonce;
            offer.who = me_;
            // An offer is sent even when busy, flagged so the finder can tell.
            offer.busy = state_ != State::Hosting;
            offer.port = port_;
            answer(offer, size);
            return;
        }
        case Kind::Hello: {
            if (!is_host_) return void(++drops_.stray);
            // The joiner's greeting again, late on the way: it is in already.
            if (peer_ && peer_->address.host == from.host && peer_->address.port == from.port) return;
            Loose reply;
            reply.nonce = q.nonce;
            reply.who = me_;
            if (!(q.who == me_)) {
                reply.kind = Kind::Refuse;
                reply.reason = RefuseReason::Versions;
                const std::string them =
                    q.who.protocol == kProtocol ? describe(q.who) : "protocol " + std::to_string(q.who.protocol);
                const std::string line =
                    "refused a player at " + who + ": they run " + them + ", this computer runs " + describe(me_);
                // Notes are capped at 8, and a line equal to the last one is not added again, so
                // one asker greeting every 250 ms leaves one note.
                if (notes_.size() < 8 && (notes_.empty() || notes_.back() != line)) notes_.push_back(line);
            } else if (busy_for(from.host, from.port)) {
                reply.kind = Kind::Refuse;
                reply.reason = RefuseReason::Busy;
            } else {
                reply.kind = Kind::Welcome;
                // The cookie ties the welcome to the asker's address. The joiner passes it back as
                // ENet connect data, and on_datagram checks it there.
                reply.cookie = cookie_for(from.host, from.port);
            }
            answer(reply, size);
            return;
        }
        case Kind::Welcome:
        case Kind::Refuse: {
            // An answer counts only if it comes from the resolved target address and port and
            // repeats this side's nonce.
            const bool ours = !is_host_ && from.host == target_host_ && from.port == port_ && q.nonce == nonce_;
            if (!ours) return void(++drops_.stray);
            // A second answer to a greeting sent twice (the first answer was
            // late): the greeting is over.
            if (state_ != State::Greeting) return;
            if (q.kind == Kind::Refuse && q.reason == RefuseReason::Busy)
                return fail("cannot join " + target_text_ + ": a match is already running there");
            // A refusal for any other reason, or a welcome from a different identity, is reported
            // as a version mismatch.
            if (q.kind == Kind::Refuse || !(q.who == me_)) {
                const std::string them =
                    q.who.protocol == kProtocol ? describe(q.who) : "protocol " + std::to_string(q.who.protocol);
                return fail("cannot join " + target_text_ + ": it runs " + them + ", this computer runs " + describe(me_));
            }
            ENetAddress to{};
            to.host = target_host_;
            to.port = port_;
            // The cookie travels as the ENet connect request's data.
            peer_ = enet_host_connect(host_, &to, kChannels, q.cookie);
            if (!peer_) return fail("cannot join " + target_text_ + ": ENet could not start the connection");
            state_ = State::Connecting;
            // started_ms_ is reset, so connecting gets its own full timeout.
            started_ms_ = now_ms_;
            return;
        }
        // Offers are meant for LanFinder's own socket.
        case Kind::Offer: ++drops_.stray; return;
    }
}

int Connection::on_datagram() {
    const std::uint8_t* d = host_->receivedData;
    const std::size_t n = host_->receivedDataLength;
    const ENetAddress from = host_->receivedAddress;
    ++received_datagrams_;
    received_bytes_ += n;
    // Marked datagrams are loose messages and are always consumed here.
    if (marked(d, n)) {
        on_loose(d, n);
        return 1;
    }
    // ENet's own checks, done here first so that what it would drop
    // silently is counted.
    if (n > kMaxDatagram) return ++drops_.oversized, 1;
    // The shortest ENet datagram is the 2-byte peer-id-and-flags field plus the 4-byte checksum.
    if (n < 2 + 4) return ++drops_.truncated, 1;
    const unsigned field = static_cast<unsigned>(d[0] << 8 | d[1]);
    const unsigned flags = field & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const unsigned session = (field & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    // The remaining bits are the peer id. ENET_PROTOCOL_MAXIMUM_PEER_ID means the sender has no
    // peer yet.
    const unsigned id = field & ~static_cast<unsigned>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // make_host sets no compressor, so a compressed datagram is counted as a bad value.
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return ++drops_.bad_value, 1;
    // The header is 2 bytes, or 4 with a sent time, plus the 4-byte checksum at its end. With
    // SENT_TIME set that is 8 bytes.
    const std::size_t header = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2) + 4;
    if (n < header) return ++drops_.truncated, 1;
    ENetPeer* peer = nullptr;
    if (id != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        if (id >= host_->peerCount) return ++drops_.stray, 1;
        peer = &host_->peers[id];
        // Stray means one of these: the slot is unused or closing, the datagram comes from another
        // address, or the session does not match once the peer has an outgoing id.
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
            peer->address.host != from.host || peer->address.port != from.port ||
            (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer->incomingSessionID))
            return ++drops_.stray, 1;
    }
    // n is at most kMaxDatagram, checked above, so the copy fits.
    std::uint8_t copy[kMaxDatagram];
    std::memcpy(copy, d, n);
    const enet_uint32 seed = peer ? peer->connectID : 0;
    // ENet's checksum covers the datagram with its checksum field replaced by the peer's
    // connectID, or 0 before there is a peer. That is rebuilt on a copy, so the received bytes
    // reach ENet untouched.
    std::memcpy(copy + header - 4, &seed, 4);
    enet_uint32 stated = 0;
    std::memcpy(&stated, d + header - 4, 4);
    ENetBuffer buffer;
    buffer.data = copy;
    buffer.dataLength = n;
    if (enet_crc32(&buffer, 1) != stated) return ++drops_.damaged, 1;
    if (!peer) {
        // Only a request for a connection comes from no peer, and only a
        // host takes one: with the cookie of its greeting, while free.
        if (!is_host_ || n < header + sizeof(ENetProtocolConnect) ||
            (d[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
            return ++drops_.stray, 1;
        enet_uint32 cookie = 0;
        // The cookie sits in the connect command's data field, in network byte order.
        std::memcpy(&cookie, d + header + offsetof(ENetProtocolConnect, data), 4);
        if (ENET_NET_TO_HOST_32(cookie) != cookie_for(from.host, from.port)) return ++drops_.bad_cookie, 1;
        // A valid cookie while another peer is in play gets a loose Busy refusal, and the request
        // is consumed.
        if (busy_for(from.host, from.port)) {
            Loose refuse;
            refuse.kind = Kind::Refuse;
            refuse.reason = RefuseReason::Busy;
            refuse.who = me_;
            answer(refuse, n);
            return 1;
        }
    }
    // The datagram passed every check, so ENet processes it as usual.
    return 0;
}

// The greeting is sent straight on the socket to the resolved target, and its bytes are counted
// with the answers.
void Connection::greet(std::uint64_t now_ms) {
    last_greeting_ms_ = now_ms;
    Loose hello;
    hello.kind = Kind::Hello;
    hello.nonce = nonce_;
    hello.who = me_;
    const Datagram g = encode(hello);
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(g.bytes.data());
    buffer.dataLength = g.size;
    ENetAddress to{};
    to.host = target_host_;
    to.port = port_;
    if (enet_socket_send(host_->socket, &to, &buffer, 1) > 0) {
        ++answers_;
        answered_bytes_ += g.size;
    }
}

void Connection::connected(ENetPeer* peer) {
    peer_ = peer;
    state_ = State::Connected;
    peer_text_ = address_text(peer->address.host, peer->address.port);
    // The session gives up after 3 s of silence with its own line; ENet's
    // own timeout comes later. Inputs are never held back by ENet's
    // throttle (it would drop unreliable packets when the round trip grows),
    // and pings twice a second keep the round-trip time fresh.
    enet_peer_timeout(peer, 0, 5000, 8000);
    enet_peer_throttle_configure(peer, 5000, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    enet_peer_ping_interval(peer, 500);
}

// Input packets on the input channel go to the inbox. A desync packet on the control channel
// replaces any unread one. Anything else is counted by what is wrong with it.
void Connection::on_receive(std::uint8_t channel, const std::uint8_t* data, std::size_t size) {
    if (channel == kInputChannel && size >= 1 && data[0] == static_cast<std::uint8_t>(PacketKind::Input)) {
        online::InputMessage m;
        if (!decode(data, size, m, drops_)) return;
        // When full, the oldest input is dropped so the newest are kept.
        if (inbox_.size() >= kInbox) {
            inbox_.pop_front();
            ++drops_.overflow;
        }
        inbox_.push_back(m);
    } else if (channel == kControlChannel && size >= 1 && data[0] == static_cast<std::uint8_t>(PacketKind::Desync)) {
        online::DesyncMessage m;
        if (decode(data, size, m, drops_)) desync_ = m;
    } else if (size > kMaxPacket) {
        ++drops_.oversized;
    } else if (size == 0) {
        ++drops_.truncated;
    } else {
        ++drops_.unknown_type;
    }
}

// The clock passed to poll drives every timeout and the answer rate limit.
void Connection::poll(std::uint64_t now_ms) {
    now_ms_ = now_ms;
    // The first poll sets the clock base for the timeouts.
    if (!started_) started_ = true, started_ms_ = now_ms;
    if (state_ == State::Resolving) {
        // The lock is held while the lookup's results are read.
        const std::lock_guard lock(resolver_->mutex);
        if (resolver_->done) {
            if (!resolver_->ok) return fail("cannot join " + target_text_ + ": " + resolver_->error);
            target_host_ = resolver_->host;
            state_ = State::Greeting;
            started_ms_ = now_ms;
            greet(now_ms);
        } else if (now_ms - started_ms_ >= kJoinTimeoutMs) {
            return fail("cannot join " + target_text_ + ": the name could not be looked up within 5 seconds");
        }
    }
    if (state_ == State::Greeting || state_ == State::Connecting) {
        if (now_ms - started_ms_ >= kJoinTimeoutMs)
            return fail("cannot join " + target_text_ + ": no answer within 5 seconds");
        // Until an answer comes, the Hello is resent every kGreetEveryMs, so one lost datagram
        // does not stall the join.
        if (state_ == State::Greeting && now_ms - last_greeting_ms_ >= kGreetEveryMs) greet(now_ms);
    }
    if (!host_ || state_ == State::Failed) return;
    ENetEvent event;
    // At most 4096 events are handled per poll, and a 0 timeout never blocks, so a flood cannot
    // hold up a frame.
    for (int i = 0; i < 4096; ++i) {
        const int got = enet_host_service(host_, &event, 0);
        if (got == 0) break;
        // A negative result is counted as truncated, and servicing continues.
        if (got < 0) {
            ++drops_.truncated;
            continue;
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // A host takes the first connect while hosting. A joiner takes only the peer it
                // started. Any other peer is reset.
                if (is_host_ && state_ == State::Hosting)
                    connected(event.peer);
                else if (!is_host_ && state_ == State::Connecting && event.peer == peer_)
                    connected(event.peer);
                else
                    enet_peer_reset(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.peer == peer_ && state_ == State::Connected)
                    on_receive(event.channelID, event.packet->data, event.packet->dataLength);
                else
                    ++drops_.stray;
                // The packet is destroyed in every case, after on_receive has decoded it.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (event.peer != peer_) break;
                if (state_ == State::Connected) {
                    // Disconnect data 2 means finished and 1 means left. Anything else, including
                    // ENet's own timeout, which sends 0, means the link was lost.
                    end_ = event.data == kByeFinished ? online::LinkEnd::Finished
                           : event.data == kByeLeft  ? online::LinkEnd::Left
                                                     : online::LinkEnd::Lost;
                    state_ = State::Closed;
                    peer_ = nullptr;
                } else if (state_ == State::Connecting) {
                    peer_ = nullptr;
                    return fail("cannot join " + target_text_ + ": the connection could not be made");
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void Connection::flush() {
    if (host_) enet_host_flush(host_);
}

// The disconnect is queued gracefully and flushed at once. peer_ stays set, and the later
// disconnect event finds the state already Closed.
void Connection::finish() {
    if (peer_ && state_ == State::Connected) {
        enet_peer_disconnect(peer_, kByeFinished);
        enet_host_flush(host_);
    }
    if (state_ == State::Connected) state_ = State::Closed;
}

// disconnect_now sends one notice without waiting for acknowledgement, and the peer is forgotten
// at once.
void Connection::leave() {
    if (peer_ && (state_ == State::Connected || state_ == State::Connecting)) {
        enet_peer_disconnect_now(peer_, kByeLeft);
        peer_ = nullptr;
    }
    if (state_ == State::Connected || state_ == State::Connecting) state_ = State::Closed;
}

// Inputs go unreliably on the input channel. If enet_peer_send fails, ENet did not take the
// packet, so it is freed here.
void Connection::send(const online::InputMessage& m) {
    if (state_ != State::Connected || !peer_) return;
    const Packet p = encode(m);
    ENetPacket* packet = enet_packet_create(p.bytes.data(), p.size, 0);
    if (packet && enet_peer_send(peer_, kInputChannel, packet) != 0) enet_packet_destroy(packet);
}

void Connection::send_raw(std::uint8_t channel, const std::uint8_t* data, std::size_t size, bool reliable) {
    if (state_ != State::Connected || !peer_) return;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet && enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
}

bool Connection::receive(online::InputMessage& m) {
    if (inbox_.empty()) return false;
    m = inbox_.front();
    inbox_.pop_front();
    return true;
}

// A desync goes reliably and is flushed at once instead of waiting for the next service.
void Connection::send_desync(const online::DesyncMessage& m) {
    if (state_ != State::Connected || !peer_) return;
    const Packet p = encode(m);
    ENetPacket* packet = enet_packet_create(p.bytes.data(), p.size, ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer_, kControlChannel, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
}

std::optional<online::DesyncMessage> Connection::take_desync() { return std::exchange(desync_, std::nullopt); }

int Connection::round_trip_ms() const { return peer_ ? static_cast<int>(peer_->roundTripTime) : 0; }

// packetLoss is a fixed-point fraction over ENET_PEER_PACKET_LOSS_SCALE, turned here into a value
// from 0 to 1.
double Connection::loss() const {
    return peer_ ? static_cast<double>(peer_->packetLoss) / static_cast<double>(static_cast<int>(ENET_PEER_PACKET_LOSS_SCALE)) : 0.0;
}

// --- LAN discovery ----------------------------------------------------------

LanFinder::LanFinder(const Identity& me, std::uint16_t port, const std::string& broadcast) : me_(me), port_(port) {
    // If the broadcast address is not IPv4, or the socket cannot be made or bound, failure_ is set
    // and socket_ stays negative, so poll does nothing.
    nonce_ = random32();
    in_addr a{};
    if (inet_pton(AF_INET, broadcast.c_str(), &a) != 1) {
        failure_ = "not an IPv4 address: " + broadcast.substr(0, 64);
        return;
    }
    broadcast_ = a.s_addr;
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        failure_ = std::strerror(errno);
        return;
    }
    const int on = 1;
    setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Binding to port 0 on any address lets the system choose the port the offers come back to.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        failure_ = std::strerror(errno);
        ::close(socket_);
        socket_ = -1;
    }
}

LanFinder::~LanFinder() {
    if (socket_ >= 0) ::close(socket_);
}

void LanFinder::poll(std::uint64_t now_ms) {
    if (socket_ < 0) return;
    // A Discover is broadcast on the first poll and then once a second, with this finder's nonce,
    // so offers can be matched to it.
    if (!sent_any_ || now_ms - last_sent_ms_ >= 1000) {
        sent_any_ = true;
        last_sent_ms_ = now_ms;
        Loose q;
        q.kind = Kind::Discover;
        q.nonce = nonce_;
        q.who = me_;
        const Datagram g = encode(q);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = broadcast_;
        to.sin_port = htons(port_);
        (void)::sendto(socket_, g.bytes.data(), g.size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The buffer is one byte longer than the largest hello. MSG_TRUNC makes recvfrom return the
    // real length, so a longer datagram shows as n above sizeof buffer.
    std::uint8_t buffer[kHelloBytes + 1];
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
        // The socket is non-blocking, so a negative result ends the loop once nothing is waiting.
        // At most 64 datagrams are read per poll.
        if (n < 0) break;
        Loose d;
        if (static_cast<std::size_t>(n) > sizeof buffer) {
            ++drops_.oversized;
            continue;
        }
        if (!decode(buffer, static_cast<std::size_t>(n), d, drops_)) continue;
        if (d.kind != Kind::Offer || d.nonce != nonce_) {
            ++drops_.stray;
            continue;
        }
        char text[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        LanGame g;
        g.address = text;
        g.port = d.port;
        g.version = d.who.game_version;
        // The game version is compared only up to the bytes an offer can carry.
        g.compatible = d.who.protocol == kProtocol && d.who.game_version == me_.game_version.substr(0, kOfferVersionBytes);
        g.busy = d.busy;
        g.seen_ms = now_ms;
        // A game seen again moves to the front. Past kMaxLanGames, the game at the back is
        // dropped.
        std::erase_if(games_, [&](const LanGame& o) { return o.address == g.address && o.port == g.port; });
        games_.insert(games_.begin(), g);
        if (games_.size() > kMaxLanGames) games_.pop_back();
    }
    // Games unheard for over 3.5 s are dropped, about three missed one-second discovery rounds.
    std::erase_if(games_, [&](const LanGame& g) { return now_ms - g.seen_ms > 3500; });
}

// Up to 8 IPv4 addresses of interfaces that are up, loopback excluded. A failed interface listing
// gives an empty list.
std::vector<std::string> local_addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i && out.size() < 8; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text))
            out.push_back(text);
    }
    freeifaddrs(list);
    return out;
}

}  // namespace net
