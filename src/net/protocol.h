#pragma once
// The bytes two Fizzmoor games send each other, and their checks. Every
// datagram and packet is untrusted: its size, its type, each field and each
// bit are checked before anything is used, nothing is allocated for it, and
// what fails is counted by its reason.
//
// Two kinds travel:
// - Datagrams outside any connection, on the game's UDP port beside ENet's
//   own: LAN discovery (Discover, answered by Offer) and the greeting before
//   a connection (Hello, answered by Welcome or Refuse). Each starts with a
//   four-byte mark whose first two bytes ENet can never take for one of its
//   own headers (see kMark). A question has a fixed size, and its answer is
//   never larger, so the game can never be used to send a stranger more
//   bytes than the stranger sent.
// - Packets inside the ENet connection: Input on channel 0 (unreliable,
//   sequenced) and Desync on channel 1 (reliable).
//
// Numbers are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/link.h"

namespace net {

constexpr std::uint16_t kDefaultPort = 24880;
// Raised whenever a packet's form changes.
constexpr std::uint8_t kProtocol = 1;

// HOST[:PORT]: a name or an IPv4 address, and a port from 1 to 65535
// (24880 when left out). False with the reason when it is none of those.
bool parse_address(const std::string& text, std::string& host, std::uint16_t& port, std::string& why);

// Who a game is, as the greeting checks it: both sides must agree on all
// three.
struct Identity {
    std::string game_version;  // at most kMaxVersionBytes of printable ASCII
    std::uint8_t protocol = kProtocol;
    std::uint64_t rules = 0;   // a hash of the rules (online::rules_hash)
    bool operator==(const Identity&) const = default;
};
constexpr std::size_t kMaxVersionBytes = 23;
// "Fizzmoor 1.0.0 (protocol 1, rules 0123abcd)"
std::string describe(const Identity& who);

// What was refused, by reason.
struct Drops {
    std::uint64_t truncated = 0;     // shorter than its form
    std::uint64_t unknown_type = 0;  // no such kind, or on the wrong channel
    std::uint64_t oversized = 0;     // longer than its form or than any packet may be
    std::uint64_t bad_value = 0;     // a field or bit out of its bounds
    std::uint64_t damaged = 0;       // ENet's checksum does not match
    std::uint64_t stray = 0;         // from no one we speak with, or an answer to no question
    std::uint64_t bad_cookie = 0;    // a connection asked for without the greeting's cookie
    std::uint64_t overflow = 0;      // more than the game takes in between two frames
    std::uint64_t total() const {
        return truncated + unknown_type + oversized + bad_value + damaged + stray + bad_cookie + overflow;
    }
};

// --- Outside a connection -------------------------------------------------

// Read as an ENet header, 0xF1 0x5A says "compressed" (which our hosts never
// are) and names peer 346 (which they never have): ENet would drop it, so the
// game reads it first and ENet never sees it.
constexpr std::array<std::uint8_t, 4> kMark = {0xF1, 0x5A, 'F', 'Z'};

enum class Kind : std::uint8_t { Discover = 1, Offer = 2, Hello = 3, Welcome = 4, Refuse = 5 };
enum class RefuseReason : std::uint8_t { Versions = 1, Busy = 2 };

constexpr std::size_t kDiscoverBytes = 32;
constexpr std::size_t kOfferBytes = 32;
constexpr std::size_t kHelloBytes = 64;
constexpr std::size_t kAnswerBytes = 48;  // Welcome and Refuse
// The version fits in an offer in this many bytes.
constexpr std::size_t kOfferVersionBytes = 18;

struct Loose {
    Kind kind = Kind::Discover;
    std::uint32_t nonce = 0;   // the asker's, answered back
    Identity who;              // Hello: the joiner; Welcome, Refuse: the host; Offer: the host (no rules)
    RefuseReason reason = RefuseReason::Versions;
    std::uint32_t cookie = 0;  // Welcome: the value the joiner's ENet connect must carry
    bool busy = false;         // Offer: a match is running there
    std::uint16_t port = 0;    // Offer: the host's port
};

struct Datagram {
    std::array<std::uint8_t, kHelloBytes> bytes{};
    std::size_t size = 0;
};

// True when the bytes start with the mark: a datagram of ours, not ENet's.
bool marked(const std::uint8_t* data, std::size_t size);
Datagram encode(const Loose& d);
// Reads a marked datagram. The mark, the kind, the protocol and a question's
// nonce (bytes 8 to 11) keep their places in every protocol, so a Hello or
// Discover of another protocol is read that far (who.protocol, nonce): the
// game answers it that the versions differ, in no more bytes than it came in.
bool decode(const std::uint8_t* data, std::size_t size, Loose& d, Drops& drops);

// --- Inside the connection ------------------------------------------------

enum class PacketKind : std::uint8_t { Input = 0x11, Desync = 0x21 };
constexpr std::uint8_t kInputChannel = 0;
constexpr std::uint8_t kControlChannel = 1;
constexpr std::size_t kChannels = 2;
// Input, sent sixty times a second, is kept small:
//   kind, the first input's frame (u32), the sender's frame less that
//   (i16), the ack less the sender's frame (i16), the advantage (i8), a
//   byte with the number of runs (bits 0 to 6) and bit 7 saying a checksum
//   follows; then each run: a byte
//   with the six actions in bits 0 to 5, bit 6 saying a pads byte follows
//   and bit 7 a keys byte (each nonzero when there), then the run's length
//   (1 to 64); then the checksum's frame (u32) and sum (u32) if flagged.
constexpr std::size_t kInputHeaderBytes = 1 + 4 + 2 + 2 + 1 + 1;
constexpr std::size_t kMinRunBytes = 2;
constexpr std::size_t kMaxRunBytes = 4;
constexpr std::size_t kCheckBytes = 4 + 4;
constexpr std::size_t kMaxInputPacket = kInputHeaderBytes + online::kMaxMessageInputs * kMaxRunBytes + kCheckBytes;
constexpr std::size_t kDesyncBytes = 1 + 4 + 8 + 8;
// The largest packet either side ever sends.
constexpr std::size_t kMaxPacket = kMaxInputPacket;

struct Packet {
    std::array<std::uint8_t, kMaxPacket> bytes{};
    std::size_t size = 0;
};

// Inputs go as runs of equal values: a side's input changes seldom, so a
// message of a dozen frames is mostly one or two runs.
Packet encode(const online::InputMessage& m);
Packet encode(const online::DesyncMessage& m);
bool decode(const std::uint8_t* data, std::size_t size, online::InputMessage& m, Drops& drops);
bool decode(const std::uint8_t* data, std::size_t size, online::DesyncMessage& m, Drops& drops);

}  // namespace net
