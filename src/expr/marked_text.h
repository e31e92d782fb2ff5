#pragma once
// Marked text: the substitution result with blocks that later passes, the
// expression test and arithmetic treat specially.
//
//   block:  0xFF  kind  length(6 bytes)  text  0xFE
//
// The kind byte is 0x80 + kind and each length byte 0x80 + six bits of the
// block's total length (least significant first), so no header byte is ever
// a delimiter, a blank, NUL or a marker, and a block has no length limit.
// 0xFD alone stands for an ampersand written "&&".

#include <cstddef>
#include <string>
#include <string_view>

namespace korven {

constexpr char blockStart = static_cast<char>(0xFF);
constexpr char blockEnd = static_cast<char>(0xFE);
constexpr char literalAmpersand = static_cast<char>(0xFD);

constexpr int protectedKind = 6;    // ProtectedBlock
constexpr std::size_t blockLengthDigits = 6;
constexpr std::size_t blockHeaderSize = 2 + blockLengthDigits;

// Total size of the well-formed ProtectedBlock that starts at pos, or 0 when
// no well-formed block starts there (a stray 0xFF byte).
std::size_t markedBlockSize(std::string_view text, std::size_t pos);

// Appends a ProtectedBlock holding content.
void appendProtectedBlock(std::string& out, std::string_view content);

}  // namespace korven
