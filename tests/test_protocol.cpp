// The packets' forms: what is sent reads back the same, and every way a
// packet can be wrong is refused and counted under its reason; no answer
// outside a connection is larger than its question; addresses and input
// scripts are read strictly.

#include <gtest/gtest.h>

#include <random>

#include "net/protocol.h"
#include "online/input_script.h"

using namespace net;
using online::InputMessage;
using online::SideInput;

namespace {

// Copies only the used prefix of the fixed buffer, so the cases below can change, cut or extend
// real packets.
std::vector<std::uint8_t> bytes_of(const Packet& p) { return {p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size)}; }
std::vector<std::uint8_t> bytes_of(const Datagram& d) { return {d.bytes.begin(), d.bytes.begin() + static_cast<std::ptrdiff_t>(d.size)}; }

// Deterministic for a given seed, so a failing case repeats exactly. Only the first count inputs
// are filled, and the checksum fields are set only when check is true.
InputMessage sample(unsigned seed, std::uint8_t count, bool check) {
    std::mt19937 rng(seed);
    InputMessage m;
    // Frames as a session makes them: the sender's frame near its first
    // unacknowledged input, its ack near its frame.
    m.first = rng() % 4000000000u;
    // frame lies from first - 10 to first + 69, and ack lies within 15 of frame on either side.
    m.frame = m.first + rng() % 80 - 10;
    m.ack = m.frame + rng() % 30 - 15;
    // rng() % 255 - 127 spans -127 to 127 once cast.
    m.advantage = static_cast<std::int8_t>(rng() % 255 - 127);
    m.count = count;
    SideInput v;
    for (std::size_t i = 0; i < count; ++i) {
        // About one frame in four takes a fresh value and the rest repeat the last one, so the
        // inputs form runs. v starts as a default SideInput, so the inputs hold that default until
        // the first draw.
        if (rng() % 4 == 0) v = {static_cast<std::uint8_t>(rng() % 64), static_cast<std::uint8_t>(rng() % 64), static_cast<std::uint8_t>(rng() % 8)};
        m.inputs[i] = v;
    }
    m.has_check = check;
    if (check) m.check_frame = rng(), m.check_sum = rng();
    return m;
}

// count is asserted rather than just expected, so the input loop never reads past the shorter
// message. The checksum fields are compared only when a.has_check is set, because sample leaves
// them unset without a check.
void expect_same(const InputMessage& a, const InputMessage& b) {
    EXPECT_EQ(a.ack, b.ack);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.advantage, b.advantage);
    EXPECT_EQ(a.first, b.first);
    ASSERT_EQ(a.count, b.count);
    for (std::size_t i = 0; i < a.count; ++i) EXPECT_EQ(a.inputs[i], b.inputs[i]) << i;
    EXPECT_EQ(a.has_check, b.has_check);
    if (a.has_check) {
        EXPECT_EQ(a.check_frame, b.check_frame);
        EXPECT_EQ(a.check_sum, b.check_sum);
    }
}

}  // namespace

TEST(Protocol, InputMessagesReadBackAsSentAndStaySmall) {
    // The counts cover an empty message, one input, an odd size in between, and 64, the most
    // frames the runs may hold in all. The seed count * 2 + check is different for each of the
    // eight messages.
    for (std::uint8_t count : {0, 1, 13, 64})
        for (bool check : {false, true}) {
            const InputMessage m = sample(count * 2 + check, count, check);
            const Packet p = encode(m);
            InputMessage back;
            Drops drops;
            // decode returns false on refusal and counts one reason in drops. The count is printed
            // as int so that a uint8_t does not print as a character.
            ASSERT_TRUE(decode(p.bytes.data(), p.size, back, drops)) << int(count);
            expect_same(m, back);
            EXPECT_EQ(drops.total(), 0u);
            EXPECT_LE(p.size, kMaxPacket);
        }
    // A dozen frames of one held value take one run: the usual message is
    // fourteen bytes.
    InputMessage m;
    m.count = 12;
    // One value with no pads and no keys makes a single run carrying only its head and length,
    // like run 0 in the layout below.
    for (std::size_t i = 0; i < 12; ++i) m.inputs[i] = {5, 0, 0};
    EXPECT_EQ(encode(m).size, kInputHeaderBytes + kMinRunBytes);
}

TEST(Protocol, EveryWrongInputPacketIsRefusedUnderItsReason) {
    // Ten frames, each its own run: the second with a pad pressed, the
    // third with a key held.
    InputMessage ten = sample(3, 10, true);
    // Fixed frames keep frame and ack in range. Each frame gets a different first field, so every
    // frame is its own run and the byte positions below are known.
    ten.frame = ten.first + 5;
    ten.ack = ten.frame + 3;
    for (std::uint8_t i = 0; i < 10; ++i)
        ten.inputs[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i == 1 ? 16 : 0), static_cast<std::uint8_t>(i == 2 ? 1 : 0)};
    const std::vector<std::uint8_t> good = bytes_of(encode(ten));
    // Returns a copy of the good packet with one byte replaced, so each case differs from a valid
    // packet in just that byte.
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // The run count is the header's last byte, and its top bit marks that checksum bytes follow
    // (ten was made with a check). Clearing that bit leaves those bytes unaccounted for, which is
    // refused as oversized. Adding one to the count asks for a run the bytes cannot hold.
    const std::size_t runs_at = kInputHeaderBytes - 1;
    // Run 0: head, length; run 1: head, pads, length; run 2: head, keys, length.
    const std::size_t first_length = kInputHeaderBytes + 1, pads_at = kInputHeaderBytes + 3,
                      keys_at = kInputHeaderBytes + 6;
    // counter points at the one Drops field that each wrong packet must raise; together with
    // total() == 1 it shows that no other reason was counted.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t Drops::*counter;
    } cases[] = {
        {"nothing", {}, &Drops::truncated},
        {"a cut header", {good.begin(), good.begin() + 7}, &Drops::truncated},
        {"an unknown kind", with(0, 0x7E), &Drops::unknown_type},
        {"a desync's kind", with(0, static_cast<std::uint8_t>(PacketKind::Desync)), &Drops::unknown_type},
        {"a huge run count", with(runs_at, 0x7F), &Drops::bad_value},
        {"one run more than there are bytes for", with(runs_at, static_cast<std::uint8_t>(good[runs_at] + 1)), &Drops::truncated},
        {"checksum bytes without their flag", with(runs_at, static_cast<std::uint8_t>(good[runs_at] & 0x7F)), &Drops::oversized},
        {"a byte too many", [&] { auto b = good; b.push_back(0); return b; }(), &Drops::oversized},
        {"a byte too few", {good.begin(), good.end() - 1}, &Drops::truncated},
        {"larger than any packet", std::vector<std::uint8_t>(kMaxPacket + 1, 0x11), &Drops::oversized},
        {"a pad bit the game never sets", with(pads_at, 0x80), &Drops::bad_value},
        {"a pads byte of nothing", with(pads_at, 0), &Drops::bad_value},
        {"a key bit the game never sets", with(keys_at, 0x08), &Drops::bad_value},
        {"a run of no frames", with(first_length, 0), &Drops::bad_value},
        {"runs of more than 64 frames in all", with(first_length, 64), &Drops::bad_value},
        {"a frame before the first", [&] { auto b = good; b[1] = b[2] = b[3] = b[4] = 0; b[5] = 0xF0; b[6] = 0xFF; return b; }(), &Drops::bad_value},
    };
    for (const Case& c : cases) {
        Drops drops;
        InputMessage m;
        EXPECT_FALSE(decode(c.bytes.data(), c.bytes.size(), m, drops)) << c.what;
        EXPECT_EQ(drops.*c.counter, 1u) << c.what;
        EXPECT_EQ(drops.total(), 1u) << c.what;
    }
    // Random bytes never crash the reader and are never taken as a
    // message with a bit the game cannot set.
    std::mt19937 rng(1);
    // Lengths run from 0 to 79 bytes. Odd iterations set the first byte to the input kind, so half
    // the buffers get past the kind check and reach the run reader.
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::uint8_t> b(rng() % 80);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        if (!b.empty() && i % 2) b[0] = static_cast<std::uint8_t>(PacketKind::Input);
        Drops drops;
        InputMessage m;
        if (decode(b.data(), b.size(), m, drops)) {
            for (std::size_t k = 0; k < m.count; ++k) EXPECT_TRUE(online::well_formed(m.inputs[k]));
        } else {
            // A refusal counts exactly one reason, even for random bytes.
            EXPECT_EQ(drops.total(), 1u);
        }
    }
}

TEST(Protocol, DesyncReportsReadBackAndAreCheckedForSize) {
    const online::DesyncMessage m{620, 0x1122334455667788ull, 0x99aabbccddeeff00ull};
    const auto b = bytes_of(encode(m));
    EXPECT_EQ(b.size(), kDesyncBytes);
    online::DesyncMessage back;
    Drops drops;
    ASSERT_TRUE(decode(b.data(), b.size(), back, drops));
    EXPECT_EQ(back.frame, m.frame);
    EXPECT_EQ(back.sender_sum, m.sender_sum);
    EXPECT_EQ(back.receiver_sum, m.receiver_sum);
    // One byte short is refused as truncated; drops was clean before this call, so truncated reads
    // 1.
    EXPECT_FALSE(decode(b.data(), b.size() - 1, back, drops));
    EXPECT_EQ(drops.truncated, 1u);
}

TEST(Protocol, GreetingsAndDiscoveryReadBackAndNoAnswerOutgrowsItsQuestion) {
    const Identity me{"1.0.0", kProtocol, 0x0123456789abcdefull};
    Loose hello{Kind::Hello, 77, me};
    Loose welcome{Kind::Welcome, 77, me, RefuseReason::Versions, 0xdeadbeef};
    Loose refuse{Kind::Refuse, 77, me, RefuseReason::Busy};
    Loose discover{Kind::Discover, 5, me};
    Loose offer{Kind::Offer, 5, me, RefuseReason::Versions, 0, true, 24880};
    // Discover carries no identity to compare, and Offer is checked only for its game version, so
    // the full identity is compared only for Hello, Welcome and Refuse.
    for (const Loose& d : {hello, welcome, refuse, discover, offer}) {
        const Datagram g = encode(d);
        Loose back;
        Drops drops;
        ASSERT_TRUE(decode(g.bytes.data(), g.size, back, drops)) << int(d.kind);
        EXPECT_EQ(back.kind, d.kind);
        EXPECT_EQ(back.nonce, d.nonce);
        if (d.kind == Kind::Discover) continue;
        EXPECT_EQ(back.who.game_version, "1.0.0");
        if (d.kind != Kind::Offer) {
            EXPECT_EQ(back.who, me);
        }
    }
    // Hello and Discover have fixed sizes. Each answer must be no larger than its question:
    // Welcome and Refuse against Hello, Offer against Discover.
    EXPECT_EQ(encode(hello).size, kHelloBytes);
    EXPECT_EQ(encode(discover).size, kDiscoverBytes);
    EXPECT_LE(encode(welcome).size, encode(hello).size);
    EXPECT_LE(encode(refuse).size, encode(hello).size);
    EXPECT_LE(encode(offer).size, encode(discover).size);
    // The mark can never be the start of an ENet datagram of ours: it says
    // "compressed" and names a peer far past the one a game has.
    const unsigned field = kMark[0] << 8 | kMark[1];
    EXPECT_TRUE(field & 0x4000);
    EXPECT_GT(field & 0x0FFF, 1u);
}

TEST(Protocol, EveryWrongGreetingIsRefusedUnderItsReason) {
    const Identity me{"1.0.0", kProtocol, 42};
    const auto hello = bytes_of(encode(Loose{Kind::Hello, 9, me}));
    // As above, each case replaces one byte of a good Hello. From the cases, the kind is byte 4,
    // the protocol byte 5, the version's length byte 6, and a reserved byte 7.
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = hello;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t Drops::*counter;
    } cases[] = {
        {"the mark alone", {kMark.begin(), kMark.end()}, &Drops::truncated},
        {"not our mark", with(2, 'X'), &Drops::unknown_type},
        {"an unknown kind", with(4, 9), &Drops::unknown_type},
        {"cut short", {hello.begin(), hello.end() - 1}, &Drops::truncated},
        {"a byte too many", [&] { auto b = hello; b.push_back(0); return b; }(), &Drops::oversized},
        {"a version longer than its field", with(6, 40), &Drops::bad_value},
        {"a version that is not text", with(21, 7), &Drops::bad_value},
        {"bytes in the padding", with(60, 1), &Drops::bad_value},
        {"a reserved byte set", with(7, 1), &Drops::bad_value},
        {"a huge datagram", std::vector<std::uint8_t>(9000, 'F'), &Drops::unknown_type},
    };
    // Only the named counter is checked here, not total().
    for (const Case& c : cases) {
        Drops drops;
        Loose d;
        EXPECT_FALSE(decode(c.bytes.data(), c.bytes.size(), d, drops)) << c.what;
        EXPECT_EQ(drops.*c.counter, 1u) << c.what;
    }
    // A greeting of another protocol is read as far as its protocol, so
    // the game can answer that the versions differ; a short one is not.
    auto other = with(5, kProtocol + 1);
    Loose d;
    Drops drops;
    ASSERT_TRUE(decode(other.data(), other.size(), d, drops));
    EXPECT_EQ(d.who.protocol, kProtocol + 1);
    // At kAnswerBytes - 1 bytes, the same greeting of another protocol is too short to be read
    // even that far.
    other.resize(kAnswerBytes - 1);
    EXPECT_FALSE(decode(other.data(), other.size(), d, drops));
}

// A missing port becomes 24880, and a port must be digits from 1 to 65535. The IPv6 form ::1, a
// leading '-', an underscore and a space are all refused.
TEST(Protocol, AddressesAreNamesOrIPv4WithAnOptionalPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"127.0.0.1", true, "127.0.0.1", 24880},
        {"127.0.0.1:5000", true, "127.0.0.1", 5000},
        {"duel.example.org:65535", true, "duel.example.org", 65535},
        {"localhost", true, "localhost", 24880},
        {"", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"::1", false, "", 0},
        {"-host", false, "", 0},
        {"bad_name", false, "", 0},
        {"a b", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host, why;
        std::uint16_t port = 0;
        EXPECT_EQ(parse_address(c.text, host, port, why), c.ok) << c.text << ": " << why;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        } else {
            // Every refusal must say why.
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
    std::string host, why;
    std::uint16_t port = 0;
    // The host is all letters and valid apart from its length, so the refusal comes from the 400
    // characters.
    EXPECT_FALSE(parse_address(std::string(400, 'a'), host, port, why));
}

TEST(InputScript, ReadsRunsAndRefusesWhatIsWrongWithTheLine) {
    const std::vector<SideInput> frames = {{1, 0, 0}, {1, 0, 0}, {0, 16, 0}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}};
    const std::string text = online::InputScript::text(frames);
    // Equal neighbouring frames merge into one line of a count followed by the three values: two
    // of {1,0,0}, one of {0,16,0}, three of {3,0,2}, all after a header line.
    EXPECT_EQ(text, "fizzmoor-inputs 1\n2 1 0 0\n1 0 16 0\n3 3 0 2\n");
    // A leading comment and a trailing blank line are accepted. The second argument is the name
    // that appears in error messages, as the prefix check below shows.
    const auto s = online::InputScript::parse("# a comment\n" + text + "\n", "t");
    EXPECT_EQ(s.frames(), 6u);
    for (std::uint32_t f = 0; f < 6; ++f) EXPECT_EQ(s.at(f), frames[f]) << f;
    // Frames past the end read as the default input, even at four billion.
    EXPECT_EQ(s.at(6), SideInput{});
    EXPECT_EQ(s.at(4'000'000'000u), SideInput{});
    struct Bad {
        std::string text;
        const char* says;
    } bad[] = {
        {"", "line 0: empty"},
        {"inputs\n1 0 0 0\n", "line 1: not a Fizzmoor inputs file"},
        {"fizzmoor-inputs 1\n1 0 0\n", "line 2: a line holds four numbers"},
        {"fizzmoor-inputs 1\n1 0 0 0 0\n", "line 2: a line holds four numbers"},
        {"fizzmoor-inputs 1\n0 0 0 0\n", "line 2: COUNT must be from 1 to 1000000"},
        {"fizzmoor-inputs 1\n1000001 0 0 0\n", "line 2: COUNT must be from 1 to 1000000"},
        {"fizzmoor-inputs 1\n1 256 0 0\n", "line 2: a value is not a number from 0 to 255"},
        {"fizzmoor-inputs 1\n1 -1 0 0\n", "line 2: a value is not a number from 0 to 255"},
        {"fizzmoor-inputs 1\n1 64 0 0\n", "line 2: a value holds bits the game never sets"},
        {"fizzmoor-inputs 1\n1 0 0 8\n", "line 2: a value holds bits the game never sets"},
        {"fizzmoor-inputs 1\n" + std::string(11, '\n') + [] {
             // Eleven lines of a million frames each. Every count is within its own limit, but
             // together they make 11,000,000, past the 10,000,000 total. The blank lines before
             // them do not stop the reading.
             std::string s;
             for (int i = 0; i < 11; ++i) s += "1000000 0 0 0\n";
             return s;
         }(),
         "more than 10000000 frames"},
        {std::string(online::kMaxScriptBytes + 1, '#'), "larger than 1 MiB"},
    };
    // Every bad text must throw runtime_error. Its message must start with the fixed prefix and
    // the name given to parse, and must contain the case's text.
    for (const Bad& b : bad) {
        try {
            online::InputScript::parse(b.text, "t");
            // Reached only if parse returned, which no bad case may do.
            ADD_FAILURE() << "taken: " << b.text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("cannot read inputs t: ", 0), 0u) << e.what();
        }
    }
}
