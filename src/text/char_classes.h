#pragma once
// Character classes of CLIST text, decided on the byte as unsigned. Bytes
// 0x80 to 0xFF are neither blanks, digits nor letters.

#include <cstddef>
#include <string_view>

#include "text/case_fold.h"

namespace korven {

constexpr unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isNameStart(char c) {
    return isLetter(c) || c == '_' || c == '@' || c == '#' || c == '$';
}
constexpr bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// The code-page-437 signs for greater-or-equal and less-or-equal.
constexpr char greaterOrEqualSign = static_cast<char>(0xF2);
constexpr char lessOrEqualSign = static_cast<char>(0xF3);

constexpr bool isDelimiterByte(unsigned char c) {
    switch (c) {
    case 0x00: case '\t': case '\r': case ' ': case '+': case '-': case '/':
    case '*': case '%': case '^': case '=': case '(': case ')': case '&':
    case '|': case '>': case '<': case 0xF2: case 0xF3: case ':': case ',':
        return true;
    default:
        return false;
    }
}

// How a run of plain word bytes ends: at a delimiter, at 0xFF, where a
// marked unit may start, or at 0xC2 and 0xAA, where a not-sign may stand.
enum class RunEnd : unsigned char { None, Delimiter, MarkedUnit, NotSign };

// Words are read a byte at a time: a table costs one load per byte.
struct DelimiterTable {
    bool delimiter[256] = {};
    RunEnd runEnd[256] = {};
    constexpr DelimiterTable() {
        for (int c = 0; c < 256; ++c) {
            delimiter[c] = isDelimiterByte(static_cast<unsigned char>(c));
            runEnd[c] = delimiter[c]             ? RunEnd::Delimiter
                        : c == 0xFF              ? RunEnd::MarkedUnit
                        : c == 0xC2 || c == 0xAA ? RunEnd::NotSign
                                                 : RunEnd::None;
        }
    }
};
inline constexpr DelimiterTable delimiterTable{};

constexpr bool isDelimiter(char c) { return delimiterTable.delimiter[byteOf(c)]; }
constexpr RunEnd runEndAt(char c) { return delimiterTable.runEnd[byteOf(c)]; }

// The text without the blanks before and after it.
constexpr std::string_view trimBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace korven
