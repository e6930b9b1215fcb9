/*
 * Turns the game's messages into bytes and back: loose datagrams for discovery and the greeting,
 * and the input and desync packets inside the connection, with address parsing and a printable
 * identity beside them. Every writer goes through Out, which keeps each write inside its buffer,
 * and every reader goes through In, which reads zeros past the end instead of past the buffer.
 * Each decoder checks size first, then the kind, then each field. A refusal is counted once in
 * Drops, under the first reason found.
 */
#include "net/protocol.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace net {

namespace {

// Writes little-endian numbers into a fixed buffer. Bytes past cap_ are dropped but still counted,
// so size() is what the form needed. Each encoder sizes its array for its largest form: Datagram
// holds kHelloBytes and Packet holds kMaxPacket.
class Out {
public:
    Out(std::uint8_t* p, std::size_t cap) : p_(p), cap_(cap) {}
    // The count grows even when the byte does not fit.
    void u8(unsigned v) {
        if (n_ < cap_) p_[n_] = static_cast<std::uint8_t>(v);
        ++n_;
    }
    // Low byte first: 0x1234 goes out as 0x34, 0x12. The comma operator fixes that order.
    void u16(unsigned v) { u8(v & 0xFF), u8(v >> 8 & 0xFF); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i) & 0xFF);
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(v >> (8 * i) & 0xFF));
    }
    // The text in a field of `width` bytes, zero-filled.
    void text(const std::string& s, std::size_t width) {
        // A shorter text is padded with zeros, and a longer one is cut at width.
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void zeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) u8(0);
    }
    std::size_t size() const { return n_; }

private:
    std::uint8_t* p_;
    std::size_t cap_;
    std::size_t n_ = 0;
};

// Reads little-endian numbers. Past the end each byte reads as 0 and the position still moves on,
// so a short input decodes to zeros and is never read out of bounds. The decoders check sizes
// themselves.
class In {
public:
    In(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    unsigned u8() { return at_ < n_ ? p_[at_++] : (at_++, 0u); }
    std::uint16_t u16() {
        // The low byte is read in its own statement because the operands of `u8() | u8() << 8` may
        // be evaluated in either order.
        const unsigned low = u8();
        return static_cast<std::uint16_t>(low | u8() << 8);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return v;
    }
    // A text of `length` bytes in a field of `width`: printable ASCII, then
    // zeros to the end of the field.
    bool text(std::size_t length, std::size_t width, std::string& s) {
        s.clear();
        bool ok = length <= width;
        for (std::size_t i = 0; i < width; ++i) {
            const unsigned c = u8();
            if (i < length) {
                ok = ok && c >= 0x20 && c < 0x7F;
                s.push_back(static_cast<char>(c));
            } else {
                ok = ok && c == 0;
            }
        }
        return ok;
    }
    bool zeros(std::size_t n) {
        bool ok = true;
        // u8() comes before && ok so every byte is read even after a failure, which keeps the
        // position right.
        for (std::size_t i = 0; i < n; ++i) ok = u8() == 0 && ok;
        return ok;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// The exact size of each kind in this protocol. The 0 return is only reached for a value outside
// the enum, and known() filters those out before this is called.
std::size_t size_of(Kind k) {
    switch (k) {
        case Kind::Discover: return kDiscoverBytes;
        case Kind::Offer: return kOfferBytes;
        case Kind::Hello: return kHelloBytes;
        case Kind::Welcome:
        case Kind::Refuse: return kAnswerBytes;
    }
    return 0;
}

// Accepts 1 to 253 letters, digits, dots and hyphens, not starting with a dot or hyphen. Dotted
// IPv4 addresses pass as names.
bool valid_name(const std::string& s) {
    if (s.empty() || s.size() > 253) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return s.front() != '-' && s.front() != '.';
}

// Discover (1) through Refuse (5).
bool known(unsigned k) { return k >= 1 && k <= 5; }

// Sizes are checked first, so a refusal names the first thing wrong.
bool sized(std::size_t size, std::size_t want, Drops& drops) {
    if (size < want) return ++drops.truncated, false;
    if (size > want) return ++drops.oversized, false;
    return true;
}

}  // namespace

bool parse_address(const std::string& text, std::string& host, std::uint16_t& port, std::string& why) {
    if (text.empty()) return why = "no address given", false;
    if (text.size() > 300) return why = "the address is too long", false;
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos)
        return why = "only names and IPv4 addresses can be joined", false;
    host = text.substr(0, colon);
    port = kDefaultPort;
    if (colon != std::string::npos) {
        const std::string p = text.substr(colon + 1);
        // At most five digits are allowed before stoi runs, so stoi cannot throw. "0" and "70000"
        // are refused by the range check.
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos || std::stoi(p) < 1 ||
            std::stoi(p) > 65535)
            return why = "the port must be a number from 1 to 65535", false;
        port = static_cast<std::uint16_t>(std::stoi(p));
    }
    if (!valid_name(host)) {
        // The reason quotes the host, cut to 64 characters.
        why = host.substr(0, 64);
        why.insert(0, 1, '\'');
        why += "' is neither a name nor an IPv4 address";
        return false;
    }
    return true;
}

// The rules are shown as the upper 32 bits of their hash, in eight hex digits. Unprintable version
// characters become '?', and an empty version prints as '?'.
std::string describe(const Identity& who) {
    char rules[24];
    std::snprintf(rules, sizeof rules, "%08" PRIx32, static_cast<std::uint32_t>(who.rules >> 32));
    std::string version;
    for (char c : who.game_version) version.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return "Fizzmoor " + (version.empty() ? std::string("?") : version) + " (protocol " +
           std::to_string(who.protocol) + ", rules " + rules + ")";
}

// The size is checked before memcmp, so data shorter than the mark is never read.
bool marked(const std::uint8_t* data, std::size_t size) {
    return size >= kMark.size() && std::memcmp(data, kMark.data(), kMark.size()) == 0;
}

// Every form starts with the mark, then the kind, then the protocol, then two kind-specific bytes,
// then the nonce at bytes 8 to 11. Decoding relies on this to answer other protocols. Hello fills
// 43 bytes and is padded to 64; Welcome and Refuse fill 47 and are padded to 48.
Datagram encode(const Loose& d) {
    Datagram g;
    Out o(g.bytes.data(), g.bytes.size());
    for (std::uint8_t b : kMark) o.u8(b);
    o.u8(static_cast<unsigned>(d.kind));
    o.u8(d.who.protocol);
    const std::string& v = d.who.game_version;
    switch (d.kind) {
        case Kind::Discover:
            o.zeros(2);
            o.u32(d.nonce);
            o.zeros(kDiscoverBytes - o.size());
            break;
        case Kind::Offer: {
            // An offer holds only 18 version bytes, so the length byte records the cut length.
            const std::string shown = v.substr(0, kOfferVersionBytes);
            o.u8(d.busy ? 1 : 0);
            o.u8(static_cast<unsigned>(shown.size()));
            o.u32(d.nonce);
            o.u16(d.port);
            o.text(shown, kOfferVersionBytes);
            break;
        }
        case Kind::Hello: {
            const std::string shown = v.substr(0, kMaxVersionBytes);
            o.u8(static_cast<unsigned>(shown.size()));
            o.u8(0);
            o.u32(d.nonce);
            o.u64(d.who.rules);
            o.text(shown, kMaxVersionBytes);
            o.zeros(kHelloBytes - o.size());
            break;
        }
        case Kind::Welcome:
        case Kind::Refuse: {
            const std::string shown = v.substr(0, kMaxVersionBytes);
            o.u8(d.kind == Kind::Refuse ? static_cast<unsigned>(d.reason) : 0);
            o.u8(static_cast<unsigned>(shown.size()));
            o.u32(d.nonce);
            o.u32(d.kind == Kind::Welcome ? d.cookie : 0);
            o.u64(d.who.rules);
            o.text(shown, kMaxVersionBytes);
            o.zeros(kAnswerBytes - o.size());
            break;
        }
    }
    g.size = o.size();
    return g;
}

// The checks come in this order: at least the mark plus kind and protocol (otherwise truncated),
// then the mark (otherwise unknown_type), then no longer than the largest form, kHelloBytes
// (otherwise oversized). Only then is anything read.
bool decode(const std::uint8_t* data, std::size_t size, Loose& d, Drops& drops) {
    if (size < kMark.size() + 2) return ++drops.truncated, false;
    if (!marked(data, size)) return ++drops.unknown_type, false;
    if (size > kHelloBytes) return ++drops.oversized, false;
    In in(data + kMark.size(), size - kMark.size());
    const unsigned kind = in.u8();
    if (!known(kind)) return ++drops.unknown_type, false;
    d = Loose{};
    d.kind = static_cast<Kind>(kind);
    d.who.protocol = static_cast<std::uint8_t>(in.u8());
    if (d.who.protocol != kProtocol) {
        // Another protocol's forms may differ past the kind and protocol:
        // only a question big enough for our answer gets one.
        const bool question = d.kind == Kind::Hello || d.kind == Kind::Discover;
        const std::size_t need = d.kind == Kind::Hello ? kAnswerBytes : kOfferBytes;
        if (question && size < need) return ++drops.truncated, false;
        // The nonce keeps its place (bytes 8 to 11) in every protocol.
        if (question) {
            In nonce(data + 8, 4);
            d.nonce = nonce.u32();
        }
        // For another protocol the version's place is unknown, so only the kind, protocol and
        // nonce are returned, and the call succeeds.
        d.who.game_version.clear();
        return true;
    }
    // Within this protocol the size must match the kind exactly.
    if (!sized(size, size_of(d.kind), drops)) return false;
    bool ok = true;
    switch (d.kind) {
        case Kind::Discover:
            ok = in.zeros(2);
            d.nonce = in.u32();
            // Twelve bytes come before the padding: mark 4, kind, protocol, 2 zeros and nonce 4.
            // The other 20 must be zero.
            ok = in.zeros(kDiscoverBytes - 12) && ok;
            break;
        case Kind::Offer: {
            const unsigned busy = in.u8();
            const unsigned length = in.u8();
            d.busy = busy == 1;
            d.nonce = in.u32();
            d.port = in.u16();
            // busy must be 0 or 1, the port nonzero, and the version printable with zero padding.
            ok = busy <= 1 && d.port != 0 && in.text(length, kOfferVersionBytes, d.who.game_version);
            break;
        }
        case Kind::Hello: {
            const unsigned length = in.u8();
            ok = in.u8() == 0;
            d.nonce = in.u32();
            d.who.rules = in.u64();
            ok = in.text(length, kMaxVersionBytes, d.who.game_version) && ok;
            // 43 bytes run from the mark through the version field; the remaining 21 must be zero.
            ok = in.zeros(kHelloBytes - 43) && ok;
            break;
        }
        case Kind::Welcome:
        case Kind::Refuse: {
            const unsigned reason = in.u8();
            const unsigned length = in.u8();
            d.nonce = in.u32();
            d.cookie = in.u32();
            d.who.rules = in.u64();
            ok = in.text(length, kMaxVersionBytes, d.who.game_version);
            ok = in.zeros(1) && ok;
            if (d.kind == Kind::Welcome) {
                // A Welcome needs reason 0 and a nonzero cookie. A Refuse needs a zero cookie and
                // reason 1 or 2.
                ok = ok && reason == 0 && d.cookie != 0;
            } else {
                ok = ok && d.cookie == 0 && (reason == 1 || reason == 2);
                d.reason = static_cast<RefuseReason>(reason);
            }
            break;
        }
    }
    if (!ok) return ++drops.bad_value, false;
    return true;
}

// Example: first 1000, frame 1012 and ack 1009 give frame_off 12 and ack_off -3, each sent as an
// i16. The ack is measured from the reconstructed frame, which is the same value the decoder
// rebuilds.
Packet encode(const online::InputMessage& m) {
    Packet p;
    Out o(p.bytes.data(), p.bytes.size());
    o.u8(static_cast<unsigned>(PacketKind::Input));
    o.u32(m.first);
    // The sender's frame lies near its first unacknowledged input, and its
    // ack near its frame: a session never strays a few dozen frames from
    // either. An ack is never sent larger than it is (acking less is safe).
    const std::int64_t frame_off = std::clamp<std::int64_t>(std::int64_t{m.frame} - m.first, -32768, 32767);
    const std::int64_t frame = std::int64_t{m.first} + frame_off;
    const std::int64_t ack_off = std::clamp<std::int64_t>(std::int64_t{m.ack} - frame, -32768, 32767);
    o.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(frame_off)));
    o.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(ack_off)));
    o.u8(static_cast<std::uint8_t>(m.advantage));
    const std::size_t count = std::min<std::size_t>(m.count, online::kMaxMessageInputs);
    std::size_t runs = 0;
    // A first pass counts the runs, so the runs byte can be written ahead of them. Inputs A,A,A,B
    // make two runs.
    for (std::size_t i = 0; i < count; ++runs)
        for (const online::SideInput v = m.inputs[i]; i < count && m.inputs[i] == v;) ++i;
    o.u8(static_cast<unsigned>(runs) | (m.has_check ? 0x80u : 0u));
    for (std::size_t i = 0; i < count;) {
        const online::SideInput v = m.inputs[i];
        std::size_t n = 0;
        while (i < count && m.inputs[i] == v) ++i, ++n;
        // The pads and keys bytes follow only when nonzero. That gives each input exactly one
        // encoding, and lets the decoder refuse a flagged byte that is zero.
        o.u8((v.actions & input::kActionBits) | (v.pads ? 0x40u : 0u) | (v.keys ? 0x80u : 0u));
        if (v.pads) o.u8(v.pads);
        if (v.keys) o.u8(v.keys);
        o.u8(static_cast<unsigned>(n));
    }
    if (m.has_check) {
        o.u32(m.check_frame);
        o.u32(m.check_sum);
    }
    p.size = o.size();
    return p;
}

// Always kDesyncBytes: kind, frame and two sums.
Packet encode(const online::DesyncMessage& m) {
    Packet p;
    Out o(p.bytes.data(), p.bytes.size());
    o.u8(static_cast<unsigned>(PacketKind::Desync));
    o.u32(m.frame);
    o.u64(m.sender_sum);
    o.u64(m.receiver_sum);
    p.size = o.size();
    return p;
}

bool decode(const std::uint8_t* data, std::size_t size, online::InputMessage& m, Drops& drops) {
    if (size > kMaxPacket) return ++drops.oversized, false;
    if (size < 1) return ++drops.truncated, false;
    if (data[0] != static_cast<std::uint8_t>(PacketKind::Input)) return ++drops.unknown_type, false;
    if (size < kInputHeaderBytes) return ++drops.truncated, false;
    In in(data + 1, size - 1);
    m.first = in.u32();
    // The offsets are read as signed: first 1000 with 0xFFFD gives frame 997. The sums are done in
    // 64 bits so values outside u32 are caught below rather than wrapping.
    const std::int64_t frame = std::int64_t{m.first} + static_cast<std::int16_t>(in.u16());
    const std::int64_t ack = frame + static_cast<std::int16_t>(in.u16());
    m.advantage = static_cast<std::int8_t>(in.u8());
    const unsigned runs_byte = in.u8();
    const unsigned runs = runs_byte & 0x7F;
    if (runs > online::kMaxMessageInputs || frame < 0 || frame > UINT32_MAX || ack < 0 || ack > UINT32_MAX)
        return ++drops.bad_value, false;
    m.frame = static_cast<std::uint32_t>(frame);
    m.ack = static_cast<std::uint32_t>(ack);
    m.has_check = runs_byte & 0x80;
    // The runs' lengths vary: each is read only as far as the bytes go.
    const std::size_t checks = m.has_check ? kCheckBytes : 0;
    std::size_t at = kInputHeaderBytes, count = 0;
    for (unsigned r = 0; r < runs; ++r) {
        // Each run needs its head and length, and the checksum still has to fit after them. So a
        // run that would reach into the checksum counts as truncated.
        if (at + kMinRunBytes + checks > size) return ++drops.truncated, false;
        const unsigned head = data[at++];
        online::SideInput v;
        v.actions = static_cast<std::uint8_t>(head & input::kActionBits);
        const bool pads = head & 0x40, keys = head & 0x80;
        // Checked again once the flags show whether the pads and keys bytes are present.
        if (at + (pads ? 1 : 0) + (keys ? 1 : 0) + 1 + checks > size) return ++drops.truncated, false;
        if (pads) v.pads = data[at++];
        if (keys) v.keys = data[at++];
        const unsigned n = data[at++];
        // m.inputs is written only after this check, so count never passes kMaxMessageInputs. On a
        // refusal, m may already be partly filled.
        if ((pads && v.pads == 0) || (keys && v.keys == 0) || !online::well_formed(v) || n == 0 ||
            count + n > online::kMaxMessageInputs)
            return ++drops.bad_value, false;
        for (unsigned i = 0; i < n; ++i) m.inputs[count++] = v;
    }
    // The loop has already guaranteed at + checks <= size, so this catches trailing bytes as
    // oversized, or a missing checksum when there are no runs.
    if (!sized(size, at + checks, drops)) return false;
    m.count = static_cast<std::uint8_t>(count);
    m.check_frame = 0;
    m.check_sum = 0;
    if (m.has_check) {
        In tail(data + at, checks);
        m.check_frame = tail.u32();
        m.check_sum = tail.u32();
    }
    return true;
}

bool decode(const std::uint8_t* data, std::size_t size, online::DesyncMessage& m, Drops& drops) {
    if (size > kMaxPacket) return ++drops.oversized, false;
    if (size < 1) return ++drops.truncated, false;
    if (data[0] != static_cast<std::uint8_t>(PacketKind::Desync)) return ++drops.unknown_type, false;
    // The sums are taken as they arrive, since no value of theirs is out of bounds.
    if (!sized(size, kDesyncBytes, drops)) return false;
    In in(data + 1, size - 1);
    m.frame = in.u32();
    m.sender_sum = in.u64();
    m.receiver_sum = in.u64();
    return true;
}

}  // namespace net
