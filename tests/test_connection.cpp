// The connection over ENet on 127.0.0.1: host and joiner meet and carry
// messages; another version, protocol or rules is refused on both sides in
// a line naming both; a third computer is refused; joining nothing gives up
// in five seconds; LAN discovery finds a host; and datagrams and packets
// from strangers or a hostile peer are counted under their reasons, never
// answered with more bytes than they came with.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "net/connection.h"
#include "online_support.h"

using namespace net;
using namespace std::chrono_literals;

namespace {

// The baseline identity every test connects with; the refusal lines below print its rules value as
// its first eight hex digits, as they do for the other identities built from it.
const Identity kMe{"1.0.0", kProtocol, 0x1111222233334444ull};

// Steady-clock milliseconds, the time base handed to every poll, so the five-second join limit and
// the ping timing follow a clock that never jumps.
std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Polls the connections every millisecond until `done` or `limit`.
template <class Done>
bool pump(std::initializer_list<Connection*> cs, Done done, std::chrono::milliseconds limit = 3000ms) {
    // The wait is measured in real time, so a slow machine gets fewer polls but the same deadline.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Every connection is polled before `done` is checked, so the condition always sees the
        // result of this round's traffic on both ends.
        for (Connection* c : cs) c->poll(now_ms());
        if (done()) return true;
        // Returning false at the deadline is expected by callers that pass a never-true condition
        // only to let time pass for pings or late answers.
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// A connected host and joiner on a fresh loopback port; setup failures are recorded with EXPECT,
// so the test body still runs and reports its own failures.
struct Pair {
    Pair() : port(testing_support::free_udp_port()) {
        std::string error;
        host = Connection::host(port, kMe, error);
        EXPECT_TRUE(host) << error;
        joiner = Connection::join("127.0.0.1:" + std::to_string(port), kMe, error);
        EXPECT_TRUE(joiner) << error;
        EXPECT_TRUE(pump({host.get(), joiner.get()}, [&] {
            return host->state() == Connection::State::Connected && joiner->state() == Connection::State::Connected;
        }));
    }
    std::uint16_t port;
    std::unique_ptr<Connection> host, joiner;
};

// Copies only the first `size` bytes of the encoded buffer, so the datagram sent is exactly the
// encoding and not the buffer's full capacity.
std::vector<std::uint8_t> bytes_of(const Datagram& d) { return {d.bytes.begin(), d.bytes.begin() + static_cast<std::ptrdiff_t>(d.size)}; }

// An ENet request for a connection, with its checksum right (or not) and a
// cookie of our choosing.
std::vector<std::uint8_t> enet_connect(std::uint32_t cookie, bool good_checksum) {
    // The layout is a 4-byte ENet header, a 4-byte checksum slot, then the connect command; the
    // zero fill leaves the checksum slot zero while the checksum is computed.
    std::vector<std::uint8_t> d(4 + 4 + sizeof(ENetProtocolConnect), 0);
    // The maximum peer id marks a sender that has no peer yet, as a connect request must; the
    // sent-time flag makes the header carry the 2-byte time, which stays zero.
    const std::uint16_t field = htons(static_cast<std::uint16_t>(unsigned{ENET_PROTOCOL_MAXIMUM_PEER_ID} | unsigned{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
    std::memcpy(d.data(), &field, 2);
    ENetProtocolConnect c{};
    c.header.command = static_cast<enet_uint8>(unsigned{ENET_PROTOCOL_COMMAND_CONNECT} | unsigned{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    c.header.reliableSequenceNumber = htons(1);
    c.mtu = htonl(1400);
    c.windowSize = htonl(32768);
    c.channelCount = htonl(2);
    c.connectID = 12345;
    // The cookie rides in the connect command's data field in network order, where the host
    // compares it with the one its greeting handed out.
    c.data = htonl(cookie);
    std::memcpy(d.data() + 8, &c, sizeof c);
    ENetBuffer b;
    b.data = d.data();
    b.dataLength = d.size();
    // The CRC covers the whole datagram with the slot still zero and is then written into it; XOR
    // with 1 flips one bit, giving the "wrong checksum" case a datagram damaged in that slot
    // alone.
    const enet_uint32 crc = enet_crc32(&b, 1) ^ (good_checksum ? 0u : 1u);
    std::memcpy(d.data() + 4, &crc, 4);
    return d;
}

}  // namespace

TEST(Connection, HostAndJoinerMeetAndCarryMessagesBothWays) {
    Pair p;
    // The joiner names its peer by the address it dialled.
    EXPECT_EQ(p.joiner->peer(), "127.0.0.1:" + std::to_string(p.port));
    EXPECT_TRUE(p.host->is_host());
    EXPECT_FALSE(p.joiner->is_host());
    online::InputMessage m;
    m.frame = 7, m.first = 3, m.count = 2;
    m.inputs[0] = {1, 0, 0};
    m.inputs[1] = {2, 16, 1};
    p.joiner->send(m);
    p.joiner->flush();
    online::InputMessage got;
    // `receive` returns true only once a whole message has been taken, so the pump ends on
    // arrival.
    ASSERT_TRUE(pump({p.host.get(), p.joiner.get()}, [&] { return p.host->receive(got); }));
    EXPECT_EQ(got.frame, 7u);
    EXPECT_EQ(got.inputs[1], (online::SideInput{2, 16, 1}));
    p.host->send_desync({40, 1, 2});
    online::DesyncMessage d{};
    ASSERT_TRUE(pump({p.host.get(), p.joiner.get()}, [&] {
        // The comma expression stores the report and yields true in one return.
        if (auto r = p.joiner->take_desync()) return d = *r, true;
        return false;
    }));
    EXPECT_EQ(d.frame, 40u);
    // Pings every quarter second: the round trip on loopback is short.
    pump({p.host.get(), p.joiner.get()}, [] { return false; }, 1200ms);
    EXPECT_LT(p.joiner->round_trip_ms(), 60);
    // Ordinary traffic must not touch any drop counter; the hostile-input tests below depend on
    // counts starting from honest zero.
    EXPECT_EQ(p.host->counters().drops.total(), 0u);
    EXPECT_EQ(p.joiner->counters().drops.total(), 0u);
}

TEST(Connection, LeavingAndFinishingAreToldApart) {
    // Both ways of ending are run on fresh pairs, and the host must tell them apart through
    // `end()` rather than just noticing the link closed.
    for (bool finish : {false, true}) {
        Pair p;
        if (finish) p.joiner->finish();
        else p.joiner->leave();
        ASSERT_TRUE(pump({p.host.get(), p.joiner.get()}, [&] { return p.host->end() != online::LinkEnd::Open; }));
        EXPECT_EQ(p.host->end(), finish ? online::LinkEnd::Finished : online::LinkEnd::Left);
    }
}

TEST(Connection, AnotherVersionIsRefusedOnBothSidesNamingBoth) {
    // Each identity differs from kMe in exactly one field, so each refusal line shows which field
    // broke the match.
    const Identity older{"0.9.0", kProtocol, kMe.rules}, other_rules{"1.0.0", kProtocol, 0x9999000000000000ull},
        newer_protocol{"1.0.0", kProtocol + 1, kMe.rules};
    struct Case {
        const Identity& joiner;
        std::string joiner_says, host_says;
    } cases[] = {
        {older, "it runs Fizzmoor 1.0.0 (protocol 1, rules 11112222), this computer runs Fizzmoor 0.9.0 (protocol 1, rules 11112222)",
         "they run Fizzmoor 0.9.0 (protocol 1, rules 11112222), this computer runs Fizzmoor 1.0.0 (protocol 1, rules 11112222)"},
        {other_rules, "it runs Fizzmoor 1.0.0 (protocol 1, rules 11112222), this computer runs Fizzmoor 1.0.0 (protocol 1, rules 99990000)",
         "they run Fizzmoor 1.0.0 (protocol 1, rules 99990000), this computer runs Fizzmoor 1.0.0 (protocol 1, rules 11112222)"},
        {newer_protocol, "it runs Fizzmoor 1.0.0 (protocol 1, rules 11112222), this computer runs Fizzmoor 1.0.0 (protocol 2, rules 11112222)",
         "they run protocol 2, this computer runs Fizzmoor 1.0.0 (protocol 1, rules 11112222)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.joiner));
        const std::uint16_t port = testing_support::free_udp_port();
        std::string error;
        auto host = Connection::host(port, kMe, error);
        auto joiner = Connection::join("127.0.0.1:" + std::to_string(port), c.joiner, error);
        ASSERT_TRUE(host && joiner) << error;
        // Only the joiner reaches Failed; the host reports the refusal as a note it queues for
        // `take_note`.
        ASSERT_TRUE(pump({host.get(), joiner.get()}, [&] { return joiner->state() == Connection::State::Failed; }));
        EXPECT_EQ(joiner->failure(), "cannot join 127.0.0.1:" + std::to_string(port) + ": " + c.joiner_says);
        const auto note = host->take_note();
        ASSERT_TRUE(note);
        EXPECT_NE(note->find("refused a player at 127.0.0.1:"), std::string::npos) << *note;
        EXPECT_NE(note->find(c.host_says), std::string::npos) << *note;
        // The host goes on waiting, and a game like it still gets in.
        EXPECT_EQ(host->state(), Connection::State::Hosting);
        auto good = Connection::join("127.0.0.1:" + std::to_string(port), kMe, error);
        EXPECT_TRUE(pump({host.get(), good.get()}, [&] { return good->state() == Connection::State::Connected; }));
    }
}

TEST(Connection, AThirdComputerIsRefused) {
    Pair p;
    std::string error;
    auto third = Connection::join("127.0.0.1:" + std::to_string(p.port), kMe, error);
    // All three connections are pumped so the established pair keeps its link alive while the
    // third is turned away.
    ASSERT_TRUE(pump({p.host.get(), p.joiner.get(), third.get()}, [&] { return third->state() == Connection::State::Failed; }));
    EXPECT_EQ(third->failure(), "cannot join 127.0.0.1:" + std::to_string(p.port) + ": a match is already running there");
    EXPECT_EQ(p.host->state(), Connection::State::Connected);
    EXPECT_EQ(p.host->end(), online::LinkEnd::Open);
}

TEST(Connection, JoiningWhereNoGameWaitsGivesUpInFiveSeconds) {
    const std::uint16_t port = testing_support::free_udp_port();
    std::string error;
    auto joiner = Connection::join("127.0.0.1:" + std::to_string(port), kMe, error);
    const auto t0 = std::chrono::steady_clock::now();
    // The 7-second limit leaves room beyond the expected 5 seconds, which the default 3 seconds
    // would not.
    ASSERT_TRUE(pump({joiner.get()}, [&] { return joiner->state() == Connection::State::Failed; }, 7000ms));
    EXPECT_NEAR(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0, 0.5);
    EXPECT_EQ(joiner->failure(), "cannot join 127.0.0.1:" + std::to_string(port) + ": no answer within 5 seconds");
    // An address that cannot be read is refused at once.
    EXPECT_FALSE(Connection::join("no such:place", kMe, error));
    EXPECT_EQ(error, "cannot join no such:place: the port must be a number from 1 to 65535");
}

TEST(Connection, APortInUseCannotBeHosted) {
    const std::uint16_t port = testing_support::free_udp_port();
    std::string error;
    auto first = Connection::host(port, kMe, error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(Connection::host(port, kMe, error));
    // The message ends with the operating system's reason for the failed bind.
    EXPECT_EQ(error, "cannot host on port " + std::to_string(port) + ": Address already in use");
}

TEST(Connection, LanDiscoveryFindsAHostAndSaysWhenItIsBusy) {
    const std::uint16_t port = testing_support::free_udp_port();
    std::string error;
    auto host = Connection::host(port, kMe, error);
    ASSERT_TRUE(host);
    // The loopback range stands for the local network here: the question
    // goes to 127.255.255.255 (or 127.0.0.1 where that is not delivered).
    for (const char* where : {"127.255.255.255", "127.0.0.1"}) {
        LanFinder finder(kMe, port, where);
        ASSERT_TRUE(finder.ok()) << finder.failure();
        const bool found = pump({host.get()}, [&] {
            finder.poll(now_ms());
            return !finder.games().empty();
        }, 1500ms);
        if (!found && std::string(where) != "127.0.0.1") continue;
        ASSERT_TRUE(found) << where;
        const LanGame& g = finder.games().front();
        EXPECT_EQ(g.address, "127.0.0.1");
        EXPECT_EQ(g.port, port);
        EXPECT_EQ(g.version, "1.0.0");
        EXPECT_TRUE(g.compatible);
        EXPECT_FALSE(g.busy);
        break;
    }
    auto joiner = Connection::join("127.0.0.1:" + std::to_string(port), kMe, error);
    ASSERT_TRUE(pump({host.get(), joiner.get()}, [&] { return joiner->state() == Connection::State::Connected; }));
    // A fresh finder after the join must see the same host reported as busy.
    LanFinder finder(kMe, port, "127.0.0.1");
    ASSERT_TRUE(pump({host.get(), joiner.get()}, [&] {
        finder.poll(now_ms());
        return !finder.games().empty();
    }));
    EXPECT_TRUE(finder.games().front().busy);
}

TEST(Connection, StrangersDatagramsAreCountedAndNeverAnsweredWithMoreBytes) {
    const std::uint16_t port = testing_support::free_udp_port();
    std::string error;
    auto host = Connection::host(port, kMe, error);
    ASSERT_TRUE(host);
    testing_support::RawSocket s;
    // Raw bytes built from the shared encoder, sent from a socket that never went through the
    // handshake.
    const auto hello = bytes_of(encode(Loose{Kind::Hello, 1, kMe}));
    const auto old_hello = [&] {
        auto b = hello;
        // The test treats byte 5 as the greeting's protocol; the copy is sized to kAnswerBytes, so
        // an answer to it may be no longer than the question.
        b[5] = kProtocol + 1;
        b.resize(kAnswerBytes);
        return b;
    }();
    auto discover = bytes_of(encode(Loose{Kind::Discover, 2, kMe}));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Pointer to the one Drops field the case must raise; null means the host takes the
        // datagram and answers it.
        std::uint64_t Drops::*counter;  // null: taken and answered
    } cases[] = {
        {"one byte", {0x42}, &Drops::truncated},
        {"a cut ENet header", {0x80, 0x00, 0x01}, &Drops::truncated},
        {"our mark with an unknown kind", {0xF1, 0x5A, 'F', 'Z', 9, 1, 0, 0}, &Drops::unknown_type},
        {"a question one byte short", {discover.begin(), discover.end() - 1}, &Drops::truncated},
        {"a datagram longer than any of ours", std::vector<std::uint8_t>(9000, 0xAB), &Drops::oversized},
        {"ENet's compressed flag", {0x40, 0x00, 0, 0, 0, 0, 0, 0}, &Drops::bad_value},
        {"a connection without the greeting's cookie", enet_connect(12345, true), &Drops::bad_cookie},
        {"a connection with a wrong checksum", enet_connect(12345, false), &Drops::damaged},
        {"a datagram naming a peer from a stranger", {0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}, &Drops::stray},
        {"a greeting's answer no one asked for", bytes_of(encode(Loose{Kind::Welcome, 1, kMe, RefuseReason::Versions, 5})), &Drops::stray},
        {"a discovery question", discover, nullptr},
        {"a greeting", hello, nullptr},
        {"a greeting of another protocol", old_hello, nullptr},
    };
    for (const Case& c : cases) {
        const Counters before = host->counters();
        s.send(port, c.bytes);
        // First wait until the host has read the datagram, then give it 20 ms more so any answer
        // reaches the raw socket before the sizes are checked.
        pump({host.get()}, [&] { return host->counters().received_datagrams > before.received_datagrams; }, 500ms);
        pump({host.get()}, [] { return false; }, 20ms);
        const Counters after = host->counters();
        for (std::size_t size : s.answers()) EXPECT_LE(size, c.bytes.size()) << c.what << ": answered with more bytes";
        if (c.counter) {
            // Exactly one drop is counted, under the case's own reason, and no answer goes out.
            EXPECT_EQ(after.drops.*c.counter, before.drops.*c.counter + 1) << c.what;
            EXPECT_EQ(after.drops.total(), before.drops.total() + 1) << c.what;
            EXPECT_EQ(after.answers, before.answers) << c.what << ": answered";
        } else {
            EXPECT_EQ(after.drops.total(), before.drops.total()) << c.what;
            EXPECT_EQ(after.answers, before.answers + 1) << c.what;
        }
    }
    // Bytes at random: every one dropped and counted, none answered larger.
    std::mt19937 rng(7);
    const Counters before = host->counters();
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> b(1 + rng() % 1500);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        s.send(port, b);
        // Every thirtieth send the host reads for a moment, so the burst is taken in batches
        // rather than piling up unread.
        if (i % 30 == 0) pump({host.get()}, [] { return false; }, 5ms);
    }
    pump({host.get()}, [&] { return host->counters().received_datagrams >= before.received_datagrams + 300; });
    // All 300 must be dropped and counted, none answered, and the host stays open to a proper join
    // afterwards.
    EXPECT_EQ(host->counters().drops.total(), before.drops.total() + 300);
    EXPECT_TRUE(s.answers().empty());
    EXPECT_EQ(host->state(), Connection::State::Hosting);
    // And it still takes a game like it.
    auto joiner = Connection::join("127.0.0.1:" + std::to_string(port), kMe, error);
    EXPECT_TRUE(pump({host.get(), joiner.get()}, [&] { return joiner->state() == Connection::State::Connected; }));
}

TEST(Connection, AHostilePeersPacketsAreCountedAndTheStreamGoesOn) {
    Pair p;
    online::InputMessage good;
    good.frame = 3, good.count = 1;
    const Packet g = encode(good);
    // The used bytes of a valid input packet, used as the base for the damaged variants.
    std::vector<std::uint8_t> good_bytes(g.bytes.begin(), g.bytes.begin() + static_cast<std::ptrdiff_t>(g.size));
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good_bytes;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* what;
        std::uint8_t channel;
        std::vector<std::uint8_t> bytes;
        std::uint64_t Drops::*counter;
    } cases[] = {
        {"an empty packet", kInputChannel, {}, &Drops::truncated},
        {"a truncated header", kInputChannel, {good_bytes.begin(), good_bytes.begin() + 5}, &Drops::truncated},
        {"an unknown type", kInputChannel, {0x55, 1, 2, 3}, &Drops::unknown_type},
        {"inputs on the control channel", kControlChannel, good_bytes, &Drops::unknown_type},
        {"a huge length", kInputChannel, with(kInputHeaderBytes - 1, 255), &Drops::bad_value},
        {"larger than any packet", kInputChannel, std::vector<std::uint8_t>(600, 0x11), &Drops::oversized},
        {"a cut desync report", kControlChannel, {0x21, 1, 2}, &Drops::truncated},
    };
    for (const Case& c : cases) {
        const Counters before = p.host->counters();
        // Each bad packet is followed by a good one on the same link; the good one arriving shows
        // the stream survived, and the second `receive` failing shows the bad one was never
        // delivered as a message.
        p.joiner->send_raw(c.channel, c.bytes.data(), c.bytes.size(), c.channel == kControlChannel);
        // Control-channel packets go reliably, matching how that channel is used, while
        // input-channel ones do not.
        p.joiner->send(good);
        p.joiner->flush();
        online::InputMessage got;
        ASSERT_TRUE(pump({p.host.get(), p.joiner.get()}, [&] { return p.host->receive(got); })) << c.what;
        EXPECT_EQ(got.frame, 3u) << c.what << ": the stream goes on";
        // Only the case's own counter is checked here, raised by exactly one for its packet.
        EXPECT_EQ(p.host->counters().drops.*c.counter, before.drops.*c.counter + 1) << c.what;
        EXPECT_FALSE(p.host->receive(got)) << c.what << ": taken as a message";
    }
    EXPECT_EQ(p.host->state(), Connection::State::Connected);
}
