#pragma once
// Reading a byte form that came from outside (a replay, a saved state):
// little-endian numbers, each read checked against the bytes left. The first
// read past the end, or the first value its reader finds out of bounds,
// fails the whole read with the reason; after that nothing more is read and
// every number is 0.

#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    void fail(const std::string& why) {
        if (reason_.empty()) reason_ = why;
        p_ = end_;
    }
    // The next n bytes, or nullptr (and the read failed) when fewer are left.
    const std::uint8_t* take(std::size_t n) {
        if (left() < n) {
            fail("cut short");
            return nullptr;
        }
        const std::uint8_t* at = p_;
        p_ += n;
        return at;
    }
    unsigned u8() {
        const std::uint8_t* b = take(1);
        return b ? b[0] : 0;
    }
    unsigned u16() { return static_cast<unsigned>(little_endian(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little_endian(4)); }
    std::uint64_t u64() { return little_endian(8); }

private:
    std::uint64_t little_endian(int bytes) {
        const std::uint8_t* b = take(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        for (int i = 0; b && i < bytes; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        return v;
    }
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::string reason_;
};
