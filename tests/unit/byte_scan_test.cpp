#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/byte_scan.h"

namespace korven {
namespace {

template <typename Wanted>
std::size_t naiveFind(std::string_view text, std::size_t pos, Wanted wanted) {
    for (; pos < text.size(); ++pos) {
        if (wanted(static_cast<unsigned char>(text[pos]))) return pos;
    }
    return text.size();
}

// Every byte value at every offset of texts around the eight-byte width,
// searched from every start, against a plain loop. The filler bytes sit
// next to the wanted ones (0x7D, 0xFC, 0x25, 0x27, 0x80).
TEST(ByteScan, FindsEveryWantedByteAtEveryOffset) {
    const char fillers[] = {'a', '\x7D', '\xFC', '\x25', '\x27', '\x80'};
    for (char filler : fillers) {
        for (std::size_t length = 0; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text(length, filler);
                    text[at] = static_cast<char>(byte);
                    for (std::size_t start = 0; start <= length; ++start) {
                        auto marker = [](unsigned c) { return c >= 0xFD; };
                        auto ampersandOrMarker = [](unsigned c) { return c >= 0xFD || c == '&'; };
                        auto endOrStart = [](unsigned c) { return c == 0xFE || c == 0xFF; };
                        ASSERT_EQ(findMarkerByte(text, start), naiveFind(text, start, marker)) << byte;
                        ASSERT_EQ(findAmpersandOrMarker(text, start), naiveFind(text, start, ampersandOrMarker)) << byte;
                        ASSERT_EQ((findAnyOf<0xFE, 0xFF>(text, start)), naiveFind(text, start, endOrStart)) << byte;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace korven
