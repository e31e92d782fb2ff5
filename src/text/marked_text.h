#pragma once
// Marked text: substituted text with units that later passes, the expression
// test and arithmetic treat specially. Three kinds of unit begin with 0xFF:
//
//   block:   0xFF  0x80+kind  length(6 bytes)  text  0xFE
//   escape:  0xFF  0xC0+n                         (the raw byte 0xFD + n)
//
// In a block header each length byte is 0x80 + six bits of the block's total
// length, least significant first, so no header byte is a delimiter, a blank,
// a letter, NUL or a marker, and a block has no length limit. Kind 6 is a
// ProtectedBlock; kinds 1 to 5 and 7 to 11 are PendingCalls of the built-in
// function with that number. 0xFD alone stands for an ampersand written "&&".
//
// Bytes 0xFD to 0xFF that arrive from outside (a variable's value, a
// statement's text) are written as escapes, so every raw 0xFE in marked text
// ends a block and every 0xFF starts a well-formed unit: no value can end a
// block early or forge one.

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
constexpr std::size_t escapeSize = 2;

enum class UnitKind { None, Protected, Pending, Escape };

struct MarkedUnit {
    UnitKind kind = UnitKind::None;
    int function = 0;        // the block's kind byte value, 1..11
    std::size_t size = 0;    // total bytes, markers included
};

// The unit at pos, which holds 0xFF and is not the last byte.
MarkedUnit markedUnitAfterStart(std::string_view text, std::size_t pos);

// The well-formed unit that starts at pos; kind None (size 0) when there is
// none, for instance at a stray 0xFF in text that did not come from here.
// Most bytes are no unit's start, so that answer costs no call.
inline MarkedUnit markedUnitAt(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != blockStart) return {};
    return markedUnitAfterStart(text, pos);
}
// Its size, or 0 when no unit starts at pos.
inline std::size_t markedUnitSize(std::string_view text, std::size_t pos) { return markedUnitAt(text, pos).size; }

// Appends a ProtectedBlock holding content (marked text).
void appendProtectedBlock(std::string& out, std::string_view content);
// Appends a block header whose length is filled in by closeBlock.
void openBlock(std::string& out, int kind);
// Appends the block end and writes the length into the header at start.
void closeBlock(std::string& out, std::size_t start);
// Turns the closed block at start into a ProtectedBlock with the same text.
inline void markBlockProtected(std::string& out, std::size_t start) {
    out[start + 1] = static_cast<char>(0x80 + protectedKind);
}
// Content of the block of the given size at pos.
inline std::string_view blockContent(std::string_view text, std::size_t pos, std::size_t size) {
    return text.substr(pos + blockHeaderSize, size - blockHeaderSize - 1);
}

// Appends plain text, writing its bytes 0xFD to 0xFF as escapes.
void appendEscaped(std::string& out, std::string_view plain);
std::string escapeMarkers(std::string_view plain);

// A statement's own text as marked text: its bytes 0xFD to 0xFF are data,
// written as escapes like those of a value.
void appendStatementText(std::string& out, std::string_view text);

// Marked text without its markers: block headers and ends removed, escapes
// turned back into their bytes, the literal ampersand into "&".
std::string stripMarkers(std::string_view text);

// The framing of every PendingCall outside ProtectedBlocks removed, so that
// its argument stays as plain text.
std::string flattenPendingCalls(std::string_view text);

// True when the text holds one of "+-*/><=^" or the not-sign outside
// marked units, or a word operator (EQ, AND, ...) between two operands.
bool looksLikeExpression(std::string_view text);

}  // namespace korven
