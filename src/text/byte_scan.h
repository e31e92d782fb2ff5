#pragma once
// Finding the next byte that needs attention in a run of ordinary text,
// eight bytes at a time, so that copying the run can be one append.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korven {

namespace byte_scan {

constexpr std::uint64_t lowBits = 0x0101010101010101u;
constexpr std::uint64_t highBits = 0x8080808080808080u;

inline std::uint64_t wordAt(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Nonzero when some byte of word equals value (exact as a truth value;
// the bit positions are not used).
constexpr std::uint64_t holdsByte(std::uint64_t word, unsigned char value) {
    std::uint64_t x = word ^ (lowBits * value);
    return (x - lowBits) & ~x & highBits;
}

// Nonzero when some byte of word is 0xFD or above: its low seven bits plus
// 3 reach the high bit only from 0x7D up, and never carry into the next byte.
constexpr std::uint64_t holdsMarkerByte(std::uint64_t word) {
    return ((word & ~highBits) + 3 * lowBits) & word & highBits;
}

}  // namespace byte_scan

// The first position at or after pos whose byte is one of Bytes, or
// text.size() when there is none.
template <unsigned char... Bytes>
std::size_t findAnyOf(std::string_view text, std::size_t pos) {
    const char* data = text.data();
    std::size_t size = text.size();
    for (; pos + 8 <= size; pos += 8) {
        std::uint64_t word = byte_scan::wordAt(data + pos);
        if ((byte_scan::holdsByte(word, Bytes) | ...)) break;
    }
    for (; pos < size; ++pos) {
        auto c = static_cast<unsigned char>(data[pos]);
        if (((c == Bytes) || ...)) return pos;
    }
    return size;
}

// The first position at or after pos holding 0xFD, 0xFE or 0xFF, or
// text.size().
inline std::size_t findMarkerByte(std::string_view text, std::size_t pos = 0) {
    const char* data = text.data();
    std::size_t size = text.size();
    for (; pos + 8 <= size; pos += 8) {
        if (byte_scan::holdsMarkerByte(byte_scan::wordAt(data + pos))) break;
    }
    for (; pos < size; ++pos) {
        if (static_cast<unsigned char>(data[pos]) >= 0xFD) return pos;
    }
    return size;
}

// The same, stopping also at "&".
inline std::size_t findAmpersandOrMarker(std::string_view text, std::size_t pos = 0) {
    const char* data = text.data();
    std::size_t size = text.size();
    for (; pos + 8 <= size; pos += 8) {
        std::uint64_t word = byte_scan::wordAt(data + pos);
        if (byte_scan::holdsMarkerByte(word) | byte_scan::holdsByte(word, '&')) break;
    }
    for (; pos < size; ++pos) {
        auto c = static_cast<unsigned char>(data[pos]);
        if (c >= 0xFD || c == '&') return pos;
    }
    return size;
}

}  // namespace korven
